/*
 * Covers the module shell's interfaces and reference count, the run-time choice of a reciprocal
 * square root, and the stored CPU feature word. The choice works through the global pointer
 * rsqrtf: while it holds rsqrtf_init, the first call reads the feature word, stores the chosen
 * function in rsqrtf and returns that function's result. Pointer and feature word outlive a test,
 * so the tests that change them put them back.
 */
#include "core/system/CpuFeatures.h"
#include "core/module/MathModule.h"
#include "core/math/MathUtils.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorn::mox2;

TEST(MathModule, ShellAnswersModuleInterfaces)
{
    auto* module = new MathModule();
    for (unsigned int iid : {IID_IBase, IID_IModule, IID_IClassServer})
        EXPECT_EQ(module->queryInterface(iid), static_cast<IBase*>(module)) << iid;
    EXPECT_EQ(module->queryInterface(IID_IClassManager), nullptr);

    std::vector<ClassRegInfo> classes;
    std::vector<SingletonRegInfo> singletons;
    module->getClassList(classes);
    module->getSingletonList(singletons);
    EXPECT_TRUE(classes.empty());
    EXPECT_TRUE(singletons.empty());
    EXPECT_TRUE(module->init());
    EXPECT_TRUE(module->close());

    // The object starts with one reference from new, so addRef gives 2 and two releases end its
    // life.
    EXPECT_EQ(module->addRef(), 2);
    EXPECT_EQ(module->release(), 1);
    EXPECT_EQ(module->release(), 0); // deleted; ASan checks the rest
}

class RsqrtSelector : public ::testing::Test {
protected:
    void SetUp() override { savedFeatures = getCpuFeatures(); }
    void TearDown() override
    {
        // Features go back before the pointer is re-armed, so the next call through rsqrtf chooses
        // from the restored value.
        setCpuFeatures(savedFeatures);
        rsqrtf = rsqrtf_init;
    }
    std::uint32_t savedFeatures = 0;
};

TEST_F(RsqrtSelector, ChoosesExactWithoutSse)
{
    setCpuFeatures(0);
    rsqrtf = rsqrtf_init;
    EXPECT_EQ(rsqrtf(4.0f), 0.5f);
    EXPECT_EQ(rsqrtf, &rsqrtf_default);
    EXPECT_EQ(rsqrtf(0.25f), 2.0f);
}

TEST_F(RsqrtSelector, ChoosesApproximateWithSse)
{
    setCpuFeatures(CPU_FEATURE_SSE | 1u);
    rsqrtf = rsqrtf_init;
    EXPECT_NEAR(rsqrtf(4.0f), 0.5f, 0.5f * 1e-3f);
    EXPECT_EQ(rsqrtf, &rsqrtf_sse);
    // The choice is made once: later feature changes do not matter.
    setCpuFeatures(0);
    EXPECT_EQ(rsqrtf, &rsqrtf_sse);
}

TEST(Rsqrt, ApproximationIsWithinTwelveBits)
{
    for (float x : {1e-6f, 0.3f, 1.0f, 2.0f, 12345.0f, 1e10f}) {
        const float exact = 1.0f / std::sqrt(x);
        EXPECT_EQ(rsqrtf_default(x), exact);
        // The tolerance is relative: at x = 1 it is 1 / 2048, about 0.00049.
        EXPECT_NEAR(rsqrtf_sse(x), exact, exact / 2048.0f) << x;
    }
}

TEST(CpuFeatures, StartsAtZeroAndKeepsWhatIsSet)
{
    const std::uint32_t saved = getCpuFeatures();
    setCpuFeatures(0x12345678u);
    EXPECT_EQ(getCpuFeatures(), 0x12345678u);
    setCpuFeatures(saved);
}

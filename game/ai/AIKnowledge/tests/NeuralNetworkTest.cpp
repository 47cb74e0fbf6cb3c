/*
 * Checks the neural network parts, from single dendrites up to a trained net, mostly against
 * values that can be worked out by hand. Scripted units stand in for real neurons: reading a level
 * changes nothing, while computing one moves the unit on, so a result also shows which of the two
 * calls was made. Tests that draw random weights seed the shared generator first and restore it
 * when their scope ends.
 */
#include "game/ai/AIKnowledge/NeuralNetwork.h"

#include "core/math/Random.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"

#include <gtest/gtest.h>

using namespace vorn::qz::ai;
using vorn::mox2::Rand;

namespace {

// A unit whose next computed values are given by the test.
class ScriptedUnit : public BasicNeuralUnit {
public:
    float computeExcitation() override { return level = next++; }
    float getExcitationLevel() override { return level; }
    float next = 1.0f;
    float level = 0.0f;
};

// Seeds the shared generator for one test and puts its state back after.
class SeededRand {
public:
    // The old state is read in the initialiser list, before the body overwrites it.
    explicit SeededRand(std::int32_t seed) : m_saved(Rand.mState) { Rand.mState = seed; }
    ~SeededRand() { Rand.mState = m_saved; }

private:
    std::int32_t m_saved;
};

} // namespace

TEST(NeuralNetwork, DendritesPassMergeAndDelay)
{
    ScriptedUnit a, b;
    a.level = 2.0f;
    b.level = 3.0f;
    // The dendrite reads the unit's level even when asked to compute; calling the unit's own
    // computeExcitation would give 1 here.
    EXPECT_FLOAT_EQ(DendriteSimple(&a).computeExcitation(), 2.0f);
    EXPECT_FLOAT_EQ(DendriteSimple(nullptr).getExcitationLevel(), 0.0f);
    DendriteMerging merged(&a, &b);
    EXPECT_FLOAT_EQ(merged.getExcitationLevel(), 5.0f);
    EXPECT_FLOAT_EQ(merged.computeExcitation(), 1.0f + 1.0f); // both units compute their next value

    // Delay 3: the first stored value (1) comes back two calls later.
    ScriptedUnit source;
    DendriteDelayed delayed(&source, 3);
    // The source yields 1 to 5 over the five calls, so 4 and 5 are still held back when the loop
    // ends. The level read after it repeats the last output, 3.
    const float expected[] = {0.0f, 0.0f, 1.0f, 2.0f, 3.0f};
    for (float e : expected)
        EXPECT_FLOAT_EQ(delayed.computeExcitation(), e);
    EXPECT_FLOAT_EQ(delayed.getExcitationLevel(), 3.0f);

    ScriptedUnit direct;
    DendriteDelayed once(&direct, 0);
    EXPECT_FLOAT_EQ(once.computeExcitation(), 1.0f) << "a delay below 1 passes the value on at once";
    EXPECT_FLOAT_EQ(DendriteDelayed(nullptr, 4).computeExcitation(), 0.0f);
}

TEST(NeuralNetwork, NeuronAndTreeResponses)
{
    NeuronBasic neuron(0.25f);
    EXPECT_FLOAT_EQ(neuron.getExcitationLevel(), 0.25f);
    EXPECT_FLOAT_EQ(neuron.computeExcitation(0.0f), 0.5f);
    EXPECT_FLOAT_EQ(neuron.computeExcitation(-1.0f), 0.0f);
    // The input is shifted from -1..1 to 0..1 before the curve: (0.5 + 1) / 2 = 0.75.
    EXPECT_FLOAT_EQ(neuron.computeExcitation(0.5f), SCurve::calculate(0.75f));

    ScriptedUnit a, b;
    a.level = 2.0f;
    b.level = -1.0f;
    BasicNeuralUnit* units[] = {&a, &b};
    DTreeMatrix given(2, units, new float[2]{0.5f, 2.0f}, 7.0f);
    EXPECT_FLOAT_EQ(given.getState(), 7.0f);
    // Levels are read, not computed: 0.5 * 2 + 2 * -1 = -1, where computed values would give 0.5 +
    // 2 = 2.5.
    EXPECT_FLOAT_EQ(given.updateInput(), 1.0f - 2.0f);

    SeededRand seed(4242);
    DTreeMatrix drawn(2, units, 0.0f);
    // With levels 1 and 0 the sum is the first drawn weight alone.
    a.level = 1.0f;
    b.level = 0.0f;
    const float w0 = drawn.updateInput();
    EXPECT_GT(w0, -0.5f);
    EXPECT_LE(w0, 0.5f);
}

TEST(NeuralNetwork, AggregateLayerKeepsItsBiasAtOne)
{
    // One row per unit, the last being the bias. Its row would sum to -5 * 0.25 - 5 * 2 = -11.25,
    // so an output of 1 shows that the row has no effect.
    float** weights = new float*[3]{new float[2]{1.0f, 0.0f}, new float[2]{0.0f, 0.25f}, new float[2]{-5.0f, -5.0f}};
    NLayerAggregate layer(3, 2, weights);
    const float in[] = {0.25f, 2.0f};
    const float* out = layer.computeExcitation(in);
    EXPECT_FLOAT_EQ(out[0], SCurve::calculate(0.25f));
    EXPECT_FLOAT_EQ(out[1], SCurve::calculate(0.5f));
    EXPECT_FLOAT_EQ(out[2], 1.0f);
    float levels[] = {0.3f, 0.4f, 0.0f};
    layer.setExcitationLevel(levels);
    EXPECT_FLOAT_EQ(layer.getExcitationLevel()[0], 0.3f);
    EXPECT_FLOAT_EQ(layer.getExcitationLevel()[2], 1.0f);
}

TEST(NeuralNetwork, LayersMustFitTheirNeighbours)
{
    SeededRand seed(99);
    EBPTNet net;
    EXPECT_TRUE(net.addLayerLast(new NLayerAggregate(3, 2)));
    // It takes 4 inputs where the net ends in 3 units, and has 3 units where the net takes 2
    // inputs, so it fits neither end. A refused layer stays the caller's, hence the delete.
    auto* misfit = new NLayerAggregate(3, 4);
    EXPECT_FALSE(net.addLayerLast(misfit));
    EXPECT_FALSE(net.addLayerFirst(misfit));
    delete misfit;
    EXPECT_EQ(net.getLayers().size(), 1u);
    EXPECT_EQ(net.getMaxCount(), 3);
    EXPECT_TRUE(net.addLayerFirst(new NLayerAggregate(2, 5)));
    EXPECT_EQ(net.getLayers().front()->mInputs, 5);

    EBPTNet empty;
    float in[] = {1.0f};
    // This compares pointers: without layers the input array itself comes back.
    EXPECT_EQ(empty.computeExcitation(in), in);
}

TEST(NeuralNetwork, TrainingLowersTheErrorOfATwoLayerNetwork)
{
    SeededRand seed(20261219);
    EBPTNet net;
    ASSERT_TRUE(net.addLayerLast(new NLayerAggregate(3, 2)));
    Neuron* outputs[] = {new NeuronBasic(0.0f)};
    ASSERT_TRUE(net.addLayerLast(new NLayerIndividual(1, 3, outputs)));

    float in[] = {0.8f, 0.6f};
    float target[] = {0.9f};
    float errors[1] = {};
    const float first = net.errorBackPropagate(in, target, 2.0f, errors);
    EXPECT_FLOAT_EQ(errors[0], first);
    float previous = first;
    for (int step = 0; step < 5; ++step) {
        const float error = net.errorBackPropagate(in, target, 2.0f, errors);
        // Each step is held against the one before it, so a rise that later recovers still fails.
        EXPECT_LT(error, previous) << "step " << step;
        previous = error;
    }
    EXPECT_LT(previous, first / 10);
}

TEST(NeuralNetwork, WeightArithmeticOverTheLayersOwnShape)
{
    float** w = new float*[1]{new float[2]{1.0f, 2.0f}};
    NLayerAggregate layer(1, 2, w);
    float row[] = {3.0f, 4.0f};
    float* other[] = {row};
    // Both operations work element by element: {1, 2} + {3, 4} = {4, 6}, then times {3, 4} = {12,
    // 24}. The operand lives on the stack, so the layer may read it but not keep it.
    layer.add(1, 2, other);
    EXPECT_FLOAT_EQ(layer.mWeights[0][1], 6.0f);
    layer.multiply(1, 2, other);
    EXPECT_FLOAT_EQ(layer.mWeights[0][0], 12.0f);
    layer.add(1, 1, other); // too narrow: not read
    EXPECT_FLOAT_EQ(layer.mWeights[0][1], 24.0f);
    layer.setWeights(new float*[1]{new float[2]{0.0f, 0.0f}});
    EXPECT_FLOAT_EQ(layer.mWeights[0][0], 0.0f);
}

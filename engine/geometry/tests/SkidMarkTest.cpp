/*
 * Checks how skid marks grow as strips of vertex pairs and how their template lends them vertex
 * stores. The template owns a ring of stores sized by setNumSkidMarks; a new mark takes the next
 * one, and the mark that held it before is cut off. updateDataBegin lays the first pair, and each
 * updateDataContinous call then moves the loose end pair, fixes it or reports that nothing more
 * fits. Settings per material, such as colour, extra width and intensity clamp, shape the vertices
 * as they are written.
 */
#include <gtest/gtest.h>

#include "GeometryTestSupport.h"
#include "engine/geometry/particles/SkidMark.h"

namespace {

using namespace geomtest;

// Keeps each mark made and releases them before the template, whose release must then return 0. A
// mark that failed to give back its reference would therefore fail any test using this fixture.
struct SkidMarks : ::testing::Test {
    SkidMarkTemplate* t = new SkidMarkTemplate();
    std::vector<IGeometry*> made;
    ~SkidMarks() override
    {
        for (IGeometry* g : made)
            g->release();
        EXPECT_EQ(t->release(), 0);
    }
    // Null when the template has no store to give; such a result is not kept for release.
    SkidMark* mark()
    {
        IGeometry* g = t->createGeometry();
        if (g)
            made.push_back(g);
        return static_cast<SkidMark*>(g);
    }
    // A strip started across x from 0 to width at z = 0.
    SkidMark* started(float width = 1.0f, int material = 0)
    {
        SkidMark* m = mark();
        m->updateDataBegin(Vec3(), Vec3(0, 0, 0), Vec3(width, 0, 0), material, 1.0f);
        return m;
    }
    // Moves the strip's end to z and passes on the answer: false means the strip is full, was
    // never started, has lost its store or was given a refused material.
    static bool step(SkidMark* m, float z, int material = 0, float intensity = 1.0f, float width = 1.0f)
    {
        return m->updateDataContinous(Vec3(), Vec3(0, 0, z), Vec3(width, 0, z), material, intensity);
    }
};

TEST_F(SkidMarks, TemplateSettings)
{
    EXPECT_FLOAT_EQ(t->getPatchSize(), 0.5f);
    t->setPatchSize(2.0f);
    EXPECT_FLOAT_EQ(t->getPatchSize(), 2.0f);
    EXPECT_EQ(t->getNumPatches(), 50u);
    EXPECT_TRUE(t->getShowBump());
    EXPECT_EQ(t->getColor(31), Vec3(1, 1, 1));
    Vec3 red(1, 0, 0);
    t->setColor(5, red);
    EXPECT_EQ(t->getColor(5), red);
    // Materials outside 0..31 are refused.
    t->setColor(32, red);
    t->setColor(-1, red);
    t->setIntensityClamp(99, 0.0f);
    t->setMaterialSkidMarkExtraWidth(-5, 3.0f);
    EXPECT_EQ(t->getColor(32), Vec3());
    EXPECT_EQ(t->getClassID(), CID_SkidMarkTemplate);
    EXPECT_EQ(t->queryInterface(IID_ISkidMarkTemplate), t);
}

TEST_F(SkidMarks, TheRingHandsStoresOnAndOldMarksLoseThem)
{
    EXPECT_EQ(mark(), nullptr) << "no stores before setNumSkidMarks";
    t->setNumSkidMarks(2);
    SkidMark* first = started();
    SkidMark* second = started();
    ASSERT_NE(first->vertices(), nullptr);
    EXPECT_TRUE(step(first, 1.0f));
    // Two vertices from the start and two from the step, which at length 1 exceeds the patch size
    // of 0.5 and so is fixed at once.
    EXPECT_EQ(first->getVertexCount(), 4u);

    SkidMark* third = started(); // takes the first mark's store
    EXPECT_EQ(first->vertices(), nullptr);
    EXPECT_FALSE(step(first, 2.0f)) << "a recycled store reports full";
    // Starting a mark that has lost its store must write nowhere. If it still reached the old
    // store, third would hold more than its own two starting vertices.
    first->updateDataBegin(Vec3(), Vec3(), Vec3(1, 0, 0), 0, 1.0f);
    ASSERT_NE(third->vertices(), nullptr);
    EXPECT_EQ(third->vertices()->size(), 2u) << "the old mark wrote nothing into it";
    EXPECT_TRUE(step(second, 1.0f));

    // Resizing the ring takes every store away from the marks made before.
    t->setNumSkidMarks(1);
    EXPECT_FALSE(step(third, 1.0f));
    // Losing a store does not take a mark off the template's list; only the stores are limited by
    // the ring.
    EXPECT_EQ(t->marks().size(), 3u);
}

TEST_F(SkidMarks, StripsGrowPatchByPatch)
{
    t->setNumSkidMarks(4);
    SkidMark* m = mark();
    EXPECT_FALSE(step(m, 1.0f)) << "never started: full";
    m->updateDataBegin(Vec3(), Vec3(0, 0, 0), Vec3(1, 0, 0), 0, 1.0f);
    const std::vector<SkidVertex>& v = *m->vertices();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_FLOAT_EQ(v[0].position.y, 0.03f);
    // The texture is split into 32 columns, one per material, each 1 / 32 = 0.03125 wide. Material
    // 0 therefore runs from 0 to 0.03125 across the strip.
    EXPECT_FLOAT_EQ(v[1].u, 0.03125f);

    // A step under 0.1 changes nothing.
    EXPECT_TRUE(step(m, 0.05f));
    EXPECT_EQ(v.size(), 2u);
    // Between 0.1 and the patch size the end pair moves but stays loose.
    EXPECT_TRUE(step(m, 0.3f));
    EXPECT_EQ(v.size(), 4u);
    // The store holds the loose pair already, but getVertexCount leaves it out until it is fixed:
    // 4 stored, 2 counted.
    EXPECT_EQ(m->getVertexCount(), 2u);
    EXPECT_TRUE(step(m, 0.4f));
    EXPECT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[2].position.z, 0.4f);
    // Intensity 0 fixes the pair even after a short step.
    EXPECT_TRUE(step(m, 0.45f, 0, 0.0f));
    // 0.45 is still short of the patch size of 0.5, so it is the zero intensity that raises the
    // count from 2 to 4.
    EXPECT_EQ(m->getVertexCount(), 4u);
    EXPECT_EQ(v[2].color >> 24, 0u);
}

TEST_F(SkidMarks, FullAfterNumPatches)
{
    t->setNumPatches(2);
    t->setNumSkidMarks(1);
    SkidMark* m = started();
    EXPECT_TRUE(step(m, 1.0f));
    EXPECT_TRUE(step(m, 2.0f));
    // Two starting vertices plus two for each of the two patches. The third step is refused and
    // must leave these 6 as they are.
    EXPECT_EQ(m->vertices()->size(), 6u);
    EXPECT_FALSE(step(m, 3.0f));
    EXPECT_EQ(m->vertices()->size(), 6u);
}

TEST_F(SkidMarks, TextureRunsAlongTheTrackByHalfItsWidth)
{
    t->setNumSkidMarks(2);
    SkidMark* narrow = started(1.0f);
    ASSERT_TRUE(step(narrow, 1.0f));
    // v grows by the distance over twice the width: 1 / (2 * 1) = 0.5 here, and 1 / (2 * 2) = 0.25
    // for the wide strip.
    EXPECT_NEAR((*narrow->vertices())[2].v, 0.5f, 1e-3f);
    SkidMark* wide = started(2.0f);
    ASSERT_TRUE(step(wide, 1.0f, 0, 1.0f, 2.0f));
    EXPECT_NEAR((*wide->vertices())[2].v, 0.25f, 1e-3f);
}

TEST_F(SkidMarks, AMaterialChangeClosesThePreviousColumn)
{
    t->setNumSkidMarks(1);
    SkidMark* m = started(1.0f, 1);
    ASSERT_TRUE(step(m, 1.0f, 3));
    const std::vector<SkidVertex>& v = *m->vertices();
    // The start gives one pair and the step two: one closes the strip in material 1's column, the
    // other opens material 3's at the same place and the same v, so only u jumps.
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(m->getVertexCount(), 6u);
    EXPECT_FLOAT_EQ(v[2].u, 1 * 0.03125f);
    EXPECT_FLOAT_EQ(v[3].u, 2 * 0.03125f);
    EXPECT_FLOAT_EQ(v[4].u, 3 * 0.03125f);
    EXPECT_FLOAT_EQ(v[5].u, 4 * 0.03125f);
    EXPECT_EQ(v[2].position, v[4].position);
    EXPECT_FLOAT_EQ(v[2].v, v[4].v);
    // Materials outside the table are refused.
    EXPECT_FALSE(step(m, 2.0f, 32));
    EXPECT_FALSE(step(m, 2.0f, -1));
    m->updateDataBegin(Vec3(), Vec3(), Vec3(1, 0, 0), 40, 1.0f);
    EXPECT_EQ(v.size(), 6u);
}

TEST_F(SkidMarks, ColoursAreClampedAndPacked)
{
    t->setNumSkidMarks(1);
    Vec3 colour(1.0f, 0.5f, 0.0f);
    t->setColor(2, colour);
    t->setMaterialSkidMarkExtraWidth(2, 0.25f);
    SkidMark* m = mark();
    m->updateDataBegin(Vec3(), Vec3(0, 0, 0), Vec3(1, 0, 0), 2, 2.0f);
    const std::vector<SkidVertex>& v = *m->vertices();
    // Alpha sits in the top byte, then red, green and blue. Intensity 2 is held to full alpha, and
    // green 0.5 * 255 = 127.5 is cut down to 127, or 7F.
    EXPECT_EQ(v[0].color, 0xFFFF7F00u);
    // The starting pair widens by the material's extra width on both sides.
    EXPECT_FLOAT_EQ(v[0].position.x, -0.25f);
    EXPECT_FLOAT_EQ(v[1].position.x, 1.25f);
    t->setIntensityClamp(2, 0.5f);
    ASSERT_TRUE(step(m, 1.0f, 2, 0.9f));
    // The clamp lowers 0.9 to 0.5, and 0.5 * 255 is again cut down to 127.
    EXPECT_EQ(v[2].color >> 24, 127u);

    EXPECT_EQ(m->getSortMode(), 2);
    EXPECT_TRUE(m->isSupported(nullptr));
    EXPECT_EQ(m->getTemplate(), t);
    EXPECT_EQ(m->queryInterface(IID_ISkidMark), m);
    EXPECT_NEAR(m->getRadius(), std::sqrt(25.0f * 25.0f * 2 + 25.0f), 1e-3f);
}

} // namespace

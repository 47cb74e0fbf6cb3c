// Lights and lens flares: the light template's colour, the lens flare
// template's counts, elements and element setters, a lens flare's
// registration and geometry, the sun, and the draw path run as functions.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/math/RenderView.h"
#include "engine/effects/scene/LensFlare.h"
#include "engine/effects/scene/Light.h"
#include "EffectFakes.h"

namespace {

using namespace effectstest;

// Fixture that keeps what a test makes in two lists and gives it back in TearDown. It brackets
// each test with checks that gLensFlareDB holds no flare, so a flare left registered fails the
// test that left it.
class LensFlareTest : public EffectsTest {
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        // Saved because a test may reset this static counter to get predictable query ids;
        // TearDown writes the saved value back.
        m_savedCounter = LensFlareGeom::mCounterID;
        ASSERT_EQ(gLensFlareDB->getCount(), 0);
    }
    void TearDown() override
    {
        // Flares go before templates: a flare's element pointers are the very records its template
        // holds, so the templates must outlive them. The two database checks that follow depend on
        // these releases having unregistered the flares.
        for (LensFlare* f : m_flares)
            f->release();
        EXPECT_EQ(gLensFlareDB->getCount(), 0);
        EXPECT_TRUE(gLensFlareDB->getLensFlares().empty());
        EffectsTest::TearDown();
        for (SimpleObjectTemplate* t : m_templates)
            t->release();
        LensFlareGeom::mCounterID = m_savedCounter;
    }

    // Makes a T and records it for release in TearDown, so a test must not release the pointer
    // itself.
    template <class T>
    T* makeTemplate()
    {
        auto* t = new T();
        m_templates.push_back(t);
        return t;
    }

    // A template with flares and coronas made.
    LensFlareTemplate* flareTemplate(int flares, int coronas, bool sun = false)
    {
        auto* t = makeTemplate<LensFlareTemplate>();
        // The order matters: initLensFlares builds the elements from the counts, so both must be
        // set before it runs. With counts set afterwards the list would not match them.
        t->setLensFlareCount(flares);
        t->setCoronaCount(coronas);
        t->setIsSun(sun);
        t->initLensFlares();
        return t;
    }

    // Released by the test's end, or earlier through destroyFlare.
    LensFlare* make(const LensFlareTemplate* t)
    {
        // The cast is unchecked, so the template must be one whose createObject yields a
        // LensFlare.
        auto* f = static_cast<LensFlare*>(t->createObject());
        m_flares.push_back(f);
        return f;
    }

    // Releases a flare in mid-test. It must come from make and still be listed, since erasing the
    // end iterator is undefined.
    void destroyFlare(LensFlare* f)
    {
        // Taken off the list first, so that TearDown does not release the same flare a second
        // time.
        m_flares.erase(std::find(m_flares.begin(), m_flares.end(), f));
        f->release();
    }

    std::vector<SimpleObjectTemplate*> m_templates;
    std::vector<LensFlare*> m_flares;
    std::uint32_t m_savedCounter = 0;
};

TEST_F(LensFlareTest, LightTemplateCarriesTheAmbientColour)
{
    auto* t = makeTemplate<LightTemplate>();
    EXPECT_EQ(t->getClassID(), 38010u);
    for (std::uint32_t cid : {38010u, 38014u, 37999u})
        EXPECT_EQ(t->queryImplementation(cid), t) << cid;
    // 38009 is the lens flare template's own class id, so the two sibling templates must not
    // answer for each other, though both answer to 38014 and 37999.
    EXPECT_EQ(t->queryImplementation(38009), nullptr);
    EXPECT_EQ(t->getAmbient(), Vec3(0.25f, 0.25f, 0.25f));

    auto* light = static_cast<Light*>(t->createObject());
    light->init();
    // Set after the light was created: a light that had copied the colour at creation would still
    // report 0.25 for each channel.
    t->setAmbient(Vec3(0.5f, 0.1f, 1.0f));
    EXPECT_EQ(light->getAmbient(), Vec3(0.5f, 0.1f, 1.0f)) << "read through the template";
    EXPECT_EQ(light->m_template, t);
}

TEST_F(LensFlareTest, FreshTemplateAnswersItsClassAndDefaults)
{
    auto* t = makeTemplate<LensFlareTemplate>();
    EXPECT_EQ(t->getClassID(), 38009u);
    for (std::uint32_t cid : {38009u, 38014u, 37999u})
        EXPECT_EQ(t->queryImplementation(cid), t) << cid;
    EXPECT_EQ(t->queryImplementation(38010), nullptr);
    EXPECT_EQ(t->getNumFlares(), 0);
    EXPECT_EQ(t->getNumCoronas(), 0);
    EXPECT_EQ(t->getTotSprites(), 0);
    EXPECT_EQ(t->getFlareScaleDistance(), 15.0f);
    EXPECT_TRUE(t->getEnable());
    EXPECT_FALSE(t->getIsSun());
    t->setBackFlareCount(4);
    EXPECT_EQ(t->getNumBackFlares(), 0);
    t->initLensFlares();
    EXPECT_TRUE(t->getElements().empty()) << "nothing to make while both counts are 0";
}

TEST_F(LensFlareTest, CountsAreSetOnceAndBounded)
{
    // Each row feeds its counts in order to both setters of a fresh template. The first count from
    // 1 to 256 sticks: {3, 5} stays 3, while in {0, 2} the zero leaves the count unset and 2 is
    // taken. A count out of range is dropped rather than clamped, so {257, 6} ends at 6, not 256.
    struct Case {
        const char* what;
        std::vector<int> counts;
        int expected;
    };
    const Case cases[] = {
        {"first count stays", {3, 5}, 3},
        {"zero leaves it settable", {0, 2}, 2},
        {"negative ignored", {-1, 4}, 4},
        {"above the bound refused", {257, 6}, 6},
        {"the bound itself", {256, 7}, 256},
        {"largest int refused", {2147483647}, 0},
    };
    for (const Case& c : cases) {
        auto* t = makeTemplate<LensFlareTemplate>();
        for (int n : c.counts) {
            t->setLensFlareCount(n);
            t->setCoronaCount(n);
        }
        EXPECT_EQ(t->getNumFlares(), c.expected) << c.what;
        EXPECT_EQ(t->getNumCoronas(), c.expected) << c.what;
    }
    // The largest counts make elements without overflow.
    LensFlareTemplate* big = flareTemplate(256, 256);
    // 256 flares and 256 coronas add up to 512 sprites; names count from 0, so the last one is
    // flare511.
    EXPECT_EQ(big->getTotSprites(), 512);
    EXPECT_EQ(big->getElements().back()->name, "flare511");
}

TEST_F(LensFlareTest, InitMakesNamedElementsWithCoronasLast)
{
    auto* t = makeTemplate<LensFlareTemplate>();
    t->setLensFlareCount(2);
    t->setCoronaCount(1);
    // These three setters run before initLensFlares on purpose. The two element setters find no
    // element to write to, and the scale distance of 40 is put back to 15 by the init call, so
    // such values have to be set after it.
    t->setFlareColor(Vec4(1, 2, 3, 4), 0);
    t->setCoronaRot(9.0f, 0);
    t->setFlareScaleDistance(40.0f);
    t->initLensFlares();
    EXPECT_EQ(t->getFlareScaleDistance(), 15.0f);
    EXPECT_EQ(t->getTotSprites(), 3);
    const auto& elements = t->getElements();
    ASSERT_EQ(elements.size(), 3u);
    const char* names[] = {"flare0", "flare1", "flare2"};
    for (int i = 0; i < 3; ++i) {
        const Flare& e = *elements[i];
        EXPECT_EQ(e.name, names[i]);
        // Flag 1 marks a corona. With two flares and one corona, elements 0 and 1 are flares and
        // element 2 is the corona.
        EXPECT_EQ(e.flags, i == 2 ? 1u : 0u) << i;
        // Setters before the elements existed changed nothing.
        EXPECT_EQ(e.color.x, 255.0f) << i;
        EXPECT_EQ(e.color2.w, 255.0f);
        EXPECT_EQ(e.size.x, 1.0f);
        EXPECT_EQ(e.size2.y, 1.0f);
        EXPECT_EQ(e.rotation, 1.0f) << i;
        EXPECT_EQ(e.fadeAngleFactor, 1.0f);
        EXPECT_EQ(e.texture, nullptr);
    }

    // A second call appends a second set.
    t->initLensFlares();
    // The list grows from 3 to 6 and both names and flags start over, so element 3 is flare0 again
    // and element 5 is the second corona. The sprite total stays 3, as it follows the counts and
    // not the list's length.
    ASSERT_EQ(t->getElements().size(), 6u);
    EXPECT_EQ(t->getElements()[3]->name, "flare0");
    EXPECT_EQ(t->getElements()[5]->flags, 1u);
    EXPECT_EQ(t->getTotSprites(), 3);
}

TEST_F(LensFlareTest, ElementSettersReachOnlyTheirElement)
{
    // The lambdas below capture this pointer by reference, so each acts on the template the loop
    // assigns just before calling it. It is still null while the table is built, which is harmless
    // because no setter runs then.
    LensFlareTemplate* t = nullptr; // a fresh one per case
    const Vec4 colour(10, 20, 30, 40);
    const Vec2 size(3, 4);
    struct Case {
        const char* what;
        std::function<void()> set;
        int element; // -1: none changes
        // Tells whether an element carries the new value. Each test value differs from the
        // element's default (255 for colours, 1 for sizes, rotation and fade, null for the
        // texture), so an untouched element answers false.
        std::function<bool(const Flare&)> changed;
    };
    auto colourIs = [&](const Flare& e) { return e.color.y == 20.0f; };
    const Case cases[] = {
        {"corona 0 is element 2", [&] { t->setCoronaColor(colour, 0); }, 2, colourIs},
        {"flare 1", [&] { t->setFlareColor(colour, 1); }, 1, colourIs},
        {"flare 0 second colour", [&] { t->setFlareColor2(colour, 0); }, 0,
         [](const Flare& e) { return e.color2.z == 30.0f; }},
        {"flare size", [&] { t->setFlareSize(size, 0); }, 0, [](const Flare& e) { return e.size.y == 4.0f; }},
        {"corona size 2", [&] { t->setCoronaSize2(size, 0); }, 2, [](const Flare& e) { return e.size2.x == 3.0f; }},
        {"flare rotation", [&] { t->setFlareRot(7.0f, 1); }, 1, [](const Flare& e) { return e.rotation == 7.0f; }},
        {"corona fade", [&] { t->setCoronaFadeAngleFactor(0.5f, 0); }, 2,
         [](const Flare& e) { return e.fadeAngleFactor == 0.5f; }},
        {"flare index at the count", [&] { t->setFlareColor(colour, 2); }, -1, colourIs},
        {"negative flare index", [&] { t->setFlareRot(7.0f, -1); }, -1,
         [](const Flare& e) { return e.rotation == 7.0f; }},
        {"corona index at the count", [&] { t->setCoronaColor(colour, 1); }, -1, colourIs},
        {"texture and distance do nothing", [&] {
             t->setFlareTexture("sun.dds", 0);
             t->setCoronaDistance(3.0f, 0);
             t->setFlareDistance(3.0f, 0);
             t->setCoronaTexture("c.dds", 0);
         }, -1, [](const Flare& e) { return e.texture != nullptr; }},
    };
    for (const Case& c : cases) {
        t = flareTemplate(2, 1);
        c.set();
        // All three elements are checked, not just the target, so a write that lands on a
        // neighbour fails too. With element -1 the right side is false for each i, meaning none
        // may change.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.changed(*t->getElements()[i]), i == c.element) << c.what << ", element " << i;
    }

    // A corona whose element a later flare count moved past the list.
    auto* late = makeTemplate<LensFlareTemplate>();
    // With no flares yet, corona 0 is element 0. Raising the flare count to 3 moves corona 0 to
    // index 3 + 0 = 3 while the list still holds one element, so the setter must write nothing and
    // element 0 keeps 255.
    late->setCoronaCount(1);
    late->initLensFlares();
    late->setLensFlareCount(3);
    late->setCoronaColor(colour, 0);
    EXPECT_EQ(late->getElements()[0]->color.y, 255.0f);
}

TEST_F(LensFlareTest, TemplateWithoutElementsGivesAnInertFlare)
{
    auto* t = makeTemplate<LensFlareTemplate>();
    // A count alone makes no elements, and a flare made from an empty element list gets no
    // geometry, no update flag and no place in the database.
    t->setLensFlareCount(2); // counted but never made
    LensFlare* f = make(t);
    EXPECT_EQ(f->getLensFlareGeom(), nullptr);
    EXPECT_EQ(f->getElementCount(), 0);
    EXPECT_FALSE(f->isEnabled());
    EXPECT_EQ(f->m_flags & OF_HAS_UPDATE, 0u);
    EXPECT_EQ(gLensFlareDB->getCount(), 0);
    // Releasing a flare that was never registered must leave the count at 0 rather than take it
    // below.
    destroyFlare(f);
    EXPECT_EQ(gLensFlareDB->getCount(), 0);
}

TEST_F(LensFlareTest, FlareTakesTheSharedRecordsRegistersAndOwnsItsGeometry)
{
    // Starts the ids at 0 so that the exact query ids checked below can be written out.
    LensFlareGeom::mCounterID = 0;
    LensFlareTemplate* t = flareTemplate(2, 1);
    // The enable switch is read when a flare is made: a stays disabled although the template is
    // enabled again before b is made.
    t->setEnable(false);
    LensFlare* a = make(t);
    t->setEnable(true);
    LensFlare* b = make(t);

    EXPECT_FALSE(a->isEnabled());
    EXPECT_TRUE(b->isEnabled());
    EXPECT_NE(b->m_flags & OF_HAS_UPDATE, 0u);
    EXPECT_EQ(b->getNumFlares(), 2);
    EXPECT_EQ(b->getElementCount(), 3);
    ASSERT_EQ(b->getElements().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a->getElements()[i], t->getElements()[i].get()) << "shared records";
        EXPECT_EQ(b->getElements()[i], a->getElements()[i]);
        // Both flares point at the same records, and making b overwrote the owner a had set.
        // Reaching a flare through an element's owner therefore gives the last flare made from
        // that template.
        EXPECT_EQ(b->getElements()[i]->owner, b) << "the last made owns them";
        EXPECT_EQ(b->getElements()[i]->index, i);
    }
    EXPECT_EQ(gLensFlareDB->getCount(), 2);
    EXPECT_EQ(gLensFlareDB->getLensFlares().front(), a);
    EXPECT_EQ(gLensFlareDB->getSunGeom(), nullptr);
    EXPECT_EQ(b->getGeometry(), nullptr) << "the server hands out none";

    LensFlareGeom* g = a->getLensFlareGeom();
    ASSERT_NE(g, nullptr);
    // Four vertices for each of the three elements.
    EXPECT_EQ(g->vertices().size(), 12u);
    EXPECT_EQ(g->getLastElement(), 2);
    for (int k = 0; k < 4; ++k) {
        // A geometry takes eight consecutive ids, as four pairs. For k = 3, a has 6 and 7 while b
        // has 14 and 15, which leaves the shared counter at 16.
        EXPECT_EQ(g->getQueryId(k, 0), static_cast<std::uint32_t>(2 * k));
        EXPECT_EQ(g->getQueryId(k, 1), static_cast<std::uint32_t>(2 * k + 1));
        EXPECT_EQ(b->getLensFlareGeom()->getQueryId(k, 0), static_cast<std::uint32_t>(8 + 2 * k));
        EXPECT_EQ(b->getLensFlareGeom()->getQueryId(k, 1), static_cast<std::uint32_t>(9 + 2 * k));
        // The bitwise or is 0 just when both counters are 0.
        EXPECT_EQ(g->getCounter(k, 0) | g->getCounter(k, 1), 0u);
    }
    EXPECT_EQ(g->getLensFlare(), a);
    EXPECT_EQ(LensFlareGeom::mCounterID, 16u);

    // The geometry's fixed answers.
    EXPECT_EQ(g->queryInterface(IID_IBase), g);
    EXPECT_EQ(g->queryInterface(geom::IID_IRenderable), g);
    EXPECT_EQ(g->queryInterface(geom::IID_IGeometry), g);
    EXPECT_EQ(g->queryInterface(geom::IID_IStandardMesh), nullptr);
    EXPECT_EQ(g->getSortMode(), 1);
    EXPECT_TRUE(g->isSupported(nullptr));
    EXPECT_EQ(g->getTemplate(), nullptr);
    EXPECT_EQ(g->getRadius(), 100.0f);
    EXPECT_EQ(g->getBoundingBox().min, Vec3(-100, -100, -100));
    EXPECT_EQ(g->getBoundingBox().max, Vec3(100, 100, 100));
    EXPECT_TRUE(g->isBoundingBoxValid());
    EXPECT_EQ(g->getHideFactor(), 1.0f);
    g->setViewIndex(7);
    EXPECT_EQ(g->getHideFactor(), 1.0f) << "a view past the four reads the default";
    EXPECT_FALSE(g->getOcclusionQuadVisible());
    EXPECT_EQ(g->getOcclusionQuadWidth(), 30.0f);
    // Width and height act as half extents: 2 and 3 put the corners at plus or minus 2 and 3, a
    // quad of 4 by 6. The four corners share one position, the x, y and z of the vector set next,
    // and differ in their offsets.
    g->setOcclusionQuadWidthHeight(2.0f, 3.0f);
    g->setOcclusionQuadPos(Vec4(5, 6, 7, 8));
    const Vec2 corners[4] = {Vec2(2, 3), Vec2(-2, 3), Vec2(-2, -3), Vec2(2, -3)};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(g->getOcclusionQuad()[k].position, Vec3(5, 6, 7));
        EXPECT_EQ(g->getOcclusionQuad()[k].offset.x, corners[k].x);
        EXPECT_EQ(g->getOcclusionQuad()[k].offset.y, corners[k].y);
    }

    destroyFlare(a);
    EXPECT_EQ(gLensFlareDB->getCount(), 1);
    EXPECT_EQ(gLensFlareDB->getLensFlares().front(), b);
}

TEST_F(LensFlareTest, TheSunByFlagOrByName)
{
    LensFlare* plain = make(flareTemplate(1, 1));
    LensFlare* sun = make(flareTemplate(1, 1, true));
    EXPECT_TRUE(sun->getIsSun());
    EXPECT_EQ(gLensFlareDB->getSunGeom(), sun->getLensFlareGeom());
    EXPECT_FALSE(plain->isSunFlare());

    // Its geometry goes with it.
    destroyFlare(sun);
    EXPECT_EQ(gLensFlareDB->getSunGeom(), nullptr);

    // The flare was registered before it got this name. Removing and adding it again runs the
    // registration with the name in place, and that makes its geometry the sun's.
    plain->setName("Sun");
    EXPECT_TRUE(plain->isSunFlare());
    gLensFlareDB->removeLensFlareObject(plain);
    gLensFlareDB->addLensFlareObject(plain);
    EXPECT_EQ(gLensFlareDB->getSunGeom(), plain->getLensFlareGeom());
    EXPECT_EQ(gLensFlareDB->getCount(), 1);
}

TEST_F(LensFlareTest, PositionAndRotationFactors)
{
    struct Case {
        Vec2 p;
        float w, h, expected;
    };
    // The expected values match the smaller of the two axis shares, where a share at or past 1 is
    // mirrored as 2 minus itself and the result stops at 0. (50, 25) has shares 0.5 and 0.25,
    // giving 0.25; (150, 50) has 1.5, mirrored to 0.5, and 0.5; (300, 10) has 3, mirrored to -1,
    // giving 0.
    const Case cases[] = {
        {Vec2(50, 25), 100, 100, 0.25f},  // inside: the share of each axis
        {Vec2(150, 50), 100, 100, 0.5f},  // past the width: mirrored
        {Vec2(100, 80), 100, 100, 0.8f},  // on the edge counts as past it
        {Vec2(300, 10), 100, 100, 0.0f},  // far past: never below 0
        {Vec2(-20, 50), 100, 100, 0.0f},
    };
    Flare f;
    for (const Case& c : cases) {
        f.setPosFactor(c.p, c.w, c.h);
        EXPECT_FLOAT_EQ(f.posFactor, c.expected) << c.p.x << "," << c.p.y;
    }
    // The rotation factor is worked out from the stored screen position, so that has to be set
    // first.
    f.screenPos = Vec3(50, 0, 0);
    f.setRotFactor(100.0f);
    EXPECT_FLOAT_EQ(f.rotFactor, 0.75f);
}

TEST_F(LensFlareTest, BuildFlareFillsTheQuads)
{
    LensFlare* f = make(flareTemplate(2, 1));
    for (Flare* e : f->getElements()) {
        e->currentSize = Vec2(2.0f, 1.0f);
        // Chosen to show the conversion to bytes: 255.9 becomes ff, 128.5 becomes 80, and -1 keeps
        // its low eight bits, ff. Alpha 200 still comes out as 0 while the flare is invisible.
        e->currentColor = Vec4(255.9f, 128.5f, -1.0f, 200.0f);
        e->rotFactor = 0.25f; // a quarter turn per unit of rotation
    }
    // A reference to the geometry's own vertices, so what each buildFlare call writes shows up
    // here. Element n starts at vertex 4n.
    const auto& v = f->getLensFlareGeom()->vertices();

    // Invisible: alpha 0; corners (hx, hy), (hx, -hy), (-hx, -hy), (-hx, hy) at the origin.
    f->buildFlare(0);
    EXPECT_EQ(v[0].color, 0x00ff80ffu) << "channels truncated, low eight bits";
    // Half extents are 25 times the current size, so 2 by 1 gives 50 by 25.
    const float corners[4][2] = {{50, 25}, {50, -25}, {-50, -25}, {-50, 25}};
    const float uv[4][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(v[k].position, Vec3());
        EXPECT_EQ(v[k].offset.x, corners[k][0]) << k;
        EXPECT_EQ(v[k].offset.y, corners[k][1]) << k;
        EXPECT_EQ(v[k].uv.x, uv[k][0]);
        EXPECT_EQ(v[k].uv.y, uv[k][1]);
        // Rotation 1 times factor 0.25 is a quarter turn, whose sine is 1 and cosine 0. The
        // tolerance is needed because a float cannot hold that angle exactly.
        EXPECT_NEAR(v[k].sine, 1.0f, 1e-6f);
        EXPECT_NEAR(v[k].cosine, 0.0f, 1e-6f);
    }
    // Visible: alpha scaled by the fade.
    f->visibility = 1.0f;
    f->fadeFactor = 0.5f;
    f->buildFlare(1);
    // Vertex 4 is the first of element 1. Alpha sits in the top byte: 200 × 1 × 0.5 = 100.
    EXPECT_EQ(v[4].color >> 24, 100u);

    // The angle is clamped before its sine is taken.
    f->getElements()[2]->rotation = 1000.0f;
    f->getElements()[2]->rotFactor = 1.0f;
    f->buildFlare(2);
    EXPECT_FLOAT_EQ(v[8].sine, std::sin(1000.0f));
    EXPECT_FLOAT_EQ(v[8].cosine, std::cos(1000.0f));

    // Indexes beyond the elements build nothing.
    f->buildFlare(3);
    f->buildFlare(-1);
}

TEST_F(LensFlareTest, BuildFlareOfTheSun)
{
    // Two flares and two coronas make four elements, so the last two, which the sun treats
    // specially, are 2 and 3. Visibility is not set here, unlike in the plain flare's test, and
    // the alpha is still expected to come through.
    LensFlare* sun = make(flareTemplate(2, 2, true));
    for (Flare* e : sun->getElements()) {
        e->currentSize = Vec2(1.0f, 2.0f);
        e->currentColor = Vec4(0, 0, 0, 200.0f);
        e->screenPos = Vec3(3, 4, 0.5f);
    }
    const auto& v = sun->getLensFlareGeom()->vertices();
    struct Case {
        float fade;
        int element;
        std::uint32_t alpha;
        float hx, hy, z;
    };
    // Size 1 by 2 gives half extents 25 and 50. A fade of 0.5 halves alpha 200 to 100 for elements
    // 0 and 1. Element 2 keeps its alpha and halves its extents to 12.5 and 25, and at 0.2 it
    // collapses to 0 instead of shrinking to 5 by 10. Element 3 keeps both and changes its depth.
    const Case cases[] = {
        {0.5f, 0, 100, 25, 50, 0.5f},  // before the last two: alpha faded
        {0.5f, 1, 100, 25, 50, 0.5f},
        {0.5f, 2, 200, 12.5f, 25, 0.5f}, // second-to-last: size faded
        {0.2f, 2, 200, 0, 0, 0.5f},    // gone below 0.3
        {0.5f, 3, 200, 25, 50, 1.0f},  // last: pushed to depth 1
    };
    for (const Case& c : cases) {
        sun->fadeFactor = c.fade;
        sun->buildFlare(c.element);
        const LensFlareVertex* q = &v[static_cast<std::size_t>(c.element) * 4];
        EXPECT_EQ(q[0].color >> 24, c.alpha) << c.element << " at " << c.fade;
        // The corners run in another order than for a plain flare: the second is (-hx, hy) here
        // and (hx, -hy) there. The quad also sits at the element's screen position instead of the
        // origin. For zero extents, -0 and 0 compare equal.
        const float corners[4][2] = {{c.hx, c.hy}, {-c.hx, c.hy}, {-c.hx, -c.hy}, {c.hx, -c.hy}};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(q[k].position, Vec3(3, 4, c.z)) << c.element;
            EXPECT_EQ(q[k].offset.x, corners[k][0]) << c.element << " corner " << k;
            EXPECT_EQ(q[k].offset.y, corners[k][1]) << c.element << " corner " << k;
        }
    }
}

TEST_F(LensFlareTest, DrawPathReachesOnlyEnabledFlares)
{
    auto* view = new rend::RenderView();
    gLensFlareDB->draw(view, 1); // nothing registered: nothing happens

    LensFlareTemplate* t = flareTemplate(1, 0);
    LensFlare* on = make(t);
    t->setEnable(false);
    LensFlare* off = make(t);
    for (LensFlare* f : {on, off}) {
        // Visibility belongs to each flare, but both share the template's one element, so the
        // colour is written twice to the same record. The two flares then differ in the enable
        // switch alone, and that is what must explain the different vertices below.
        f->visibility = 1.0f;
        f->getElements()[0]->currentColor = Vec4(0, 0, 0, 255.0f);
    }

    gLensFlareDB->draw(view, 2);
    EXPECT_EQ(on->getLensFlareGeom()->getRenderView(), view);
    EXPECT_EQ(on->getLensFlareGeom()->getViewIndex(), 2u);
    EXPECT_EQ(on->getLensFlareGeom()->vertices()[0].color, 0xff000000u) << "built by the update";
    EXPECT_EQ(off->getLensFlareGeom()->getRenderView(), nullptr);
    // Still the colour the vertex started with: no quad was built for the disabled flare.
    EXPECT_EQ(off->getLensFlareGeom()->vertices()[0].color, 0u);

    // The back flare pass also hands the view index on to enabled flares, replacing the 2 from
    // draw, and passes over the disabled one.
    gLensFlareDB->drawBackFlare(view, 3);
    EXPECT_EQ(on->getLensFlareGeom()->getViewIndex(), 3u);
    EXPECT_EQ(off->getLensFlareGeom()->getViewIndex(), 0u);

    // The console's switch is only stored.
    EXPECT_TRUE(gLensFlareDB->getEnable());
    gLensFlareDB->setEnable(false);
    // enable(true) does not touch the value that setEnable stored, so getEnable still reads false.
    gLensFlareDB->enable(true);
    EXPECT_FALSE(gLensFlareDB->getEnable());
    gLensFlareDB->setEnable(true);
    view->release();
}

} // namespace

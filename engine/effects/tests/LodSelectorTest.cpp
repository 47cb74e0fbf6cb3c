// Level-of-detail selectors: the path grammar, the four kinds on the
// worked examples, the path walk over a small object tree with a camera,
// and the templates that make the selectors.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LodTestSupport.h"
#include "engine/effects/lod/LodObject.h"
#include "engine/effects/lod/LodSelectorTemplate.h"

using namespace lodtest;
using worldtest::RecordingObject;

namespace {

using Steps = std::vector<PathLodSelector::PathType>;
// Short forms of the step types that keep the path table below readable.
constexpr auto P = PathLodSelector::PT_Parent;
constexpr auto C = PathLodSelector::PT_Child;
constexpr auto S = PathLodSelector::PT_Sibling;
constexpr auto N = PathLodSelector::PT_Name;

// A template of the kind T, held by the test.
template <class T>
struct Held {
    // Holds the reference that comes with new and gives it back by release(), since the object is
    // counted. A Held must not be copied, because both copies would release the same reference.
    T* t = new T();
    ~Held() { t->release(); }
    T* operator->() const { return t; }
};

} // namespace

TEST(LodPath, SplitsIntoSteps)
{
    // A path is cut at each slash, and names receives one entry per name step, in order.
    // "child/Wheel//sibling" gives the tokens child, Wheel, an empty one and sibling, hence C, N,
    // N, S with the names "Wheel" and "". A leading slash adds no step, while a trailing one adds
    // an empty name.
    const struct {
        const char* path;
        Steps steps;
        std::vector<std::string> names;
    } cases[] = {
        {"child/Wheel//sibling", {C, N, N, S}, {"Wheel", ""}},
        {"../sibling", {P, S}, {}},
        {"", {}, {}},
        {"/child", {C}, {}},
        {"Child/SIBLING", {N, N}, {"Child", "SIBLING"}}, // tokens with case
        {"a/", {N, N}, {"a", ""}},
        {"..//..", {P, N, P}, {""}},
        {"turret/..", {N, P}, {"turret"}},
    };
    for (const auto& c : cases) {
        // Both outputs start empty for each case, so no steps are carried over from the path
        // before.
        Steps steps;
        std::vector<std::string> names;
        parseLodPath(c.path, steps, names);
        EXPECT_EQ(steps, c.steps) << c.path;
        EXPECT_EQ(names, c.names) << c.path;
    }
}

class LodSelectorTest : public LodTest {
protected:
    // An object d units from the camera, with a bounding radius when given.
    RecordingObject* at(float d, float radius = 0.0f)
    {
        RecordingObject* o = rootAt(Vec3(d, 0.0f, 0.0f));
        if (radius > 0.0f) {
            auto* g = new worldtest::FakeGeometry();
            g->radius = radius;
            o->setComponent(geom::IID_IGeometry, g);
            // The object holds its own reference to the geometry after setComponent, so the one
            // from new is given back.
            g->release();
            o->getBoundingRadius(); // the radius counts once it is current
        }
        return o;
    }
};

TEST_F(LodSelectorTest, DistanceLevelsFollowTheSquaredScaledDistance)
{
    Held<DistLodSelectorTemplate> t;
    // Added out of order on purpose: the reads below expect ascending distances.
    t->addLodDistance(50.0f);
    t->addLodDistance(20.0f);
    EXPECT_EQ(t->getLodDistance(0), 20.0f);
    EXPECT_EQ(t->getLodDistance(1), 50.0f);
    EXPECT_EQ(t->getLodDistance(2), 0.0f); // outside the list
    EXPECT_EQ(t->getLodLevelCount(), 3u);
    auto* selector = static_cast<DistLodSelector*>(t->createLodSelector());
    // The selector stores squares, so no square root is needed when it compares distances.
    EXPECT_EQ(selector->getDistances(), (std::vector<float>{400.0f, 2500.0f}));

    // A level changes only when the key exceeds the threshold: at 20 the key 400 equals the first
    // one and stays at level 0, while 20.5 gives 420.25 and level 1. With factor 1.5 a distance of
    // 60 counts as 40, so 1600 falls below 2500 and gives level 1 instead of 2.
    const struct {
        float distance, radius, factor;
        int level;
    } cases[] = {
        {20.0f, 0.0f, 1.0f, 0}, {30.0f, 0.0f, 1.0f, 1}, {60.0f, 0.0f, 1.0f, 2}, {50.0f, 0.0f, 1.0f, 1},
        {20.5f, 0.0f, 1.0f, 1}, {20.5f, 5.0f, 1.0f, 0}, // the radius brings it nearer than 20
        {60.0f, 0.0f, 1.5f, 1},                          // 60 / 1.5 = 40
        {0.0f, 0.0f, 1.0f, 0},
    };
    for (const auto& c : cases) {
        // The factor is a global setting of the current mode. The last case uses 1.0, so the
        // setting ends the loop at that value.
        geom::geometryLodSettings[geom::geometryLodMode].distanceLodFactor = c.factor;
        EXPECT_EQ(selector->getLodLevelRelative(at(c.distance, c.radius)), c.level)
            << c.distance << " radius " << c.radius << " factor " << c.factor;
    }
}

TEST_F(LodSelectorTest, RenderViewScalesTheKeyByTheSquaredFieldOfView)
{
    rend::RenderView view;
    view.setFieldOfView(0.5f);
    // The global points at a local variable, so it has to be cleared before the test returns.
    rend::renderView = &view;
    Held<DistLodSelectorTemplate> t;
    t->addLodDistance(20.0f);
    ILodSelector* selector = t->createLodSelector();
    EXPECT_EQ(selector->getLodLevelRelative(at(30.0f)), 0); // 30 * 0.5 = 15
    // 50 * 0.5 = 25, and 625 is over 400. Without the view, 30 units would already have given
    // level 1 on the line before.
    EXPECT_EQ(selector->getLodLevelRelative(at(50.0f)), 1);
    rend::renderView = nullptr;
}

TEST_F(LodSelectorTest, ComparisonLevelsCompareTheValueWithSquaredThresholds)
{
    Held<CompareLodSelectorTemplate> t;
    // The selector compares with the squares, 1 and 4, but takes the value as it is. So 2.0 lies
    // between them and gives level 1, 4.0 is not yet over the upper one, and 4.5 gives level 2.
    t->addLodComparison(2.0f);
    t->addLodComparison(1.0f);
    ILodSelector* selector = t->createLodSelector();
    EXPECT_EQ(selector->getLodSelectorCompareValue(), 0.0f);
    const struct {
        float value;
        int level;
    } cases[] = {{0.0f, 0}, {1.0f, 0}, {2.0f, 1}, {4.0f, 1}, {4.5f, 2}};
    RecordingObject* far = at(1000.0f); // the object is not used
    for (const auto& c : cases) {
        selector->setLodSelectorCompareValue(c.value);
        EXPECT_EQ(selector->getLodLevelRelative(far), c.level) << c.value;
    }
}

TEST_F(LodSelectorTest, DistanceAndComparisonFallsBackToLevelZeroBeyondTheDistance)
{
    Held<DistCompareLodSelectorTemplate> cockpit;
    // This kind compares the value with the thresholds as given, unlike the plain comparison kind.
    // Below, 3.0 reaches level 2 with a threshold of 2.0, though it would stay under the square,
    // 4.
    cockpit->addLodComparison(0.5f);
    cockpit->addLodDistance(100.0f);
    ILodSelector* single = cockpit->createLodSelector();

    Held<DistCompareLodSelectorTemplate> two;
    two->addLodComparison(2.0f);
    two->addLodComparison(0.5f);
    // At 10 units the key is 100, which is not over the threshold. At 11 units it is 121, and the
    // level drops to 0 whatever the value is.
    two->addLodDistance(100.0f); // compared with the squared key: switches at 10
    ILodSelector* both = two->createLodSelector();
    // Two comparisons make three levels; the distance adds none.
    EXPECT_EQ(two->getLodLevelCount(), 3u);

    const struct {
        ILodSelector* selector;
        float value, distance;
        int level;
    } cases[] = {
        {single, 1.0f, 5.0f, 1},   {single, 1.0f, 500.0f, 1}, // no distance test for one half
        {single, 0.2f, 5.0f, 0},   {both, 1.0f, 5.0f, 1},     {both, 1.0f, 10.0f, 1},
        {both, 1.0f, 11.0f, 0},    {both, 3.0f, 5.0f, 2},     {both, 0.0f, 5.0f, 0},
    };
    for (const auto& c : cases) {
        c.selector->setLodSelectorCompareValue(c.value);
        EXPECT_EQ(c.selector->getLodLevelRelative(at(c.distance)), c.level) << c.value << " at " << c.distance;
    }
}

// The extra levels follow the ones chosen by distance. Two distances give levels 0 to 2. A
// destroyed level, if the template has one, is level 3, and the fired levels repeat the distance
// levels after that: they start at 3 without a destroyed level and at 4 with one.
TEST_F(LodSelectorTest, SecondDistanceAndComparisonHasDestroyedAndFiredLevels)
{
    Held<DistCompareLodSelectorTemplate2> plain, destroyed, fired, firedAndDestroyed;
    for (auto* t : {plain.t, destroyed.t, fired.t, firedAndDestroyed.t}) {
        t->addLodDistance(20.0f);
        t->addLodDistance(10.0f);
    }
    destroyed->setHasDestroyedLod(true);
    fired->setHasFiredLods(true);
    firedAndDestroyed->setHasFiredLods(true);
    firedAndDestroyed->setHasDestroyedLod(true);
    // Two settings have to agree: the template says that it has the extra levels, and the selector
    // says that they are to be used. With the second alone, as in the plain case with both set to
    // true, the distance level stays.
    auto make = [](DistCompareLodSelectorTemplate2* t, bool useDestroyed, bool useFired) {
        auto* s = static_cast<DistCompareLodSelector2*>(t->createLodSelector());
        s->setUseDestroyedLod(useDestroyed);
        s->setUseFiredLods(useFired);
        return s;
    };
    struct Case {
        DistCompareLodSelector2* selector;
        float distance;
        int level;
    };
    // All selectors are made while this array is built, before the shared value is set. One made
    // later would reset the value for the others.
    const Case cases[] = {
        {make(plain.t, false, false), 5.0f, 0},  {make(plain.t, false, false), 15.0f, 1},
        {make(plain.t, false, false), 25.0f, 2}, {make(plain.t, true, true), 25.0f, 2}, // has none of them
        {make(destroyed.t, true, false), 5.0f, 3}, {make(destroyed.t, false, false), 25.0f, 2},
        {make(fired.t, false, true), 5.0f, 3},     {make(fired.t, false, true), 25.0f, 5},
        {make(firedAndDestroyed.t, false, true), 5.0f, 4},
    };
    RecordingObject* near = at(5.0f);
    // Every selector's init resets the shared value: all answer level 0.
    for (const Case& c : cases)
        EXPECT_EQ(c.selector->getLodLevelRelative(near), 0);
    // With the shared value at 1 the distance and the flags count. At 0, as in the loop above,
    // even the destroyed and fired selectors answer level 0.
    DistCompareLodSelector2::m_comparisonLodSelectorValue = 1;
    for (const Case& c : cases)
        EXPECT_EQ(c.selector->getLodLevelRelative(at(c.distance)), c.level) << c.distance;
    // Making one more selector resets the value for every selector of this kind, including those
    // already in use.
    plain->createLodSelector();
    EXPECT_EQ(DistCompareLodSelector2::m_comparisonLodSelectorValue, 0);
}

TEST_F(LodSelectorTest, TemplatesKeepTheirSelectorsWhichCopyTheThresholds)
{
    Held<DistLodSelectorTemplate> t;
    t->setPath("../sibling");
    t->addLodDistance(20.0f);
    auto* first = static_cast<DistLodSelector*>(t->createLodSelector());
    // Added after the first selector was made. That one keeps its single threshold, and only the
    // second sees both.
    t->addLodDistance(50.0f);
    auto* second = static_cast<DistLodSelector*>(t->createLodSelector());
    // The template lists its selectors in the order they were made.
    EXPECT_EQ(t->getSelectors(), (std::vector<ILodSelector*>{first, second}));
    EXPECT_EQ(first->getDistances().size(), 1u);
    EXPECT_EQ(second->getDistances().size(), 2u);
    EXPECT_EQ(first->getPathSteps(), (Steps{P, S}));
    // Taking a selector off the list leaves its reference to the caller, who has to release it.
    t->remove(first);
    EXPECT_EQ(t->getSelectors(), (std::vector<ILodSelector*>{second}));
    first->release(); // the list no longer holds it; it goes back to the pool
}

TEST_F(LodSelectorTest, EachKindAnswersItsOwnIdentities)
{
    Held<DistLodSelectorTemplate> dist;
    Held<CompareLodSelectorTemplate> compare;
    Held<DistCompareLodSelectorTemplate> distCompare;
    Held<DistCompareLodSelectorTemplate2> distCompare2;
    const struct {
        ILodSelectorTemplate* t;
        unsigned int templateClass, ownIid, selectorClass;
    } cases[] = {
        {dist.t, 38058, 50405, 38057},
        {compare.t, 38060, 50408, 38059},
        {distCompare.t, 38061, 50409, 38065},
        {distCompare2.t, 38064, 50410, 38066},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.t->getClassID(), c.templateClass);
        // 50403 and 50407 are the ids of ILodSelectorTemplate and IPathLodSelectorTemplate, so
        // every kind takes a path, even the one that compares no distance.
        for (unsigned int iid : {1u, 2u, 50403u, 50407u, c.ownIid})
            EXPECT_NE(c.t->queryInterface(iid), nullptr) << c.templateClass << " " << iid;
        for (const auto& other : cases)
            if (other.ownIid != c.ownIid) {
                // The kinds do not stand in for each other: a distance-and-comparison template
                // answers neither the distance nor the comparison interface.
                EXPECT_EQ(c.t->queryInterface(other.ownIid), nullptr);
            }
        ILodSelector* s = c.t->createLodSelector();
        EXPECT_EQ(s->getClassID(), c.selectorClass);
        for (unsigned int iid : {1u, 50402u, 50406u})
            EXPECT_NE(s->queryInterface(iid), nullptr);
        // A selector refuses the interface of its template, so the two cannot be mixed up through
        // queryInterface.
        EXPECT_EQ(s->queryInterface(50403), nullptr);
    }
}

// The path walk, over a LOD object in a small tree; distances 20 and 50.
class LodPathTest : public LodSelectorTest {
protected:
    void SetUp() override
    {
        LodSelectorTest::SetUp();
        // This template has no entries, so the levels of the objects here are the ones lodObject()
        // adds by hand.
        m_lodTemplate = new LodObjectTemplate();
    }
    void TearDown() override
    {
        LodSelectorTest::TearDown(); // the objects go first
        m_lodTemplate->release();
    }

    // A LOD object with two levels, measuring along path.
    LodObject* lodObject(const std::string& path, IObject* parent, const Vec3& at)
    {
        ILodSelectorTemplate* t = lodSelectorTemplateManager->getTemplate("DistanceSelector");
        auto* dist = static_cast<IDistLodSelectorTemplate*>(t->queryInterface(IID_IDistLodSelectorTemplate));
        // A count of 1 means that no distances were added yet. The template is shared by the calls
        // within a test, and adding them again would lead to five levels.
        if (dist->getLodLevelCount() == 1) {
            dist->addLodDistance(20.0f);
            dist->addLodDistance(50.0f);
        }
        // The path is set before setLodSelector below, because the selector takes its steps from
        // the template when it is made.
        dist->setPath(path);
        auto* lod = new LodObject(m_lodTemplate);
        if (parent)
            parent->addChild(lod);
        lod->init();
        lod->setAbsolutePosition(at);
        EXPECT_TRUE(lod->setLodSelector("DistanceSelector"));
        // Two levels face three possible answers of the selector, so level 2 has to fall back to
        // the last one.
        childOf(lod, "Level0");
        childOf(lod, "Level1");
        return lod;
    }

    LodObjectTemplate* m_lodTemplate = nullptr;
};

TEST_F(LodPathTest, MeasuresTheObjectThePathLeadsTo)
{
    // ../sibling: the next sibling of the LOD object's parent.
    RecordingObject* root = rootAt(Vec3(0.0f, 0.0f, 0.0f));
    RecordingObject* holder = childOf(root);
    // Made right after holder under the same root, which makes it the next sibling the path looks
    // for.
    RecordingObject* measured = childOf(root);
    // The LOD object itself stands 1 unit from the camera. Measuring it by mistake would give
    // level 0 instead of the 2 expected below.
    LodObject* lod = lodObject("../sibling", holder, Vec3(1.0f, 0.0f, 0.0f));
    measured->setAbsolutePosition(Vec3(0.0f, 0.0f, 60.0f));
    EXPECT_EQ(lod->getLodSelector()->getLodLevel(lod), 2);
    EXPECT_EQ(lod->getChild(), lod->getLodChilds()[1]); // beyond the levels: the last one
    // The squared distance is 900, between 400 and 2500, so level 1 is reached within the list.
    measured->setAbsolutePosition(Vec3(0.0f, 30.0f, 0.0f));
    EXPECT_EQ(lod->getChild(), lod->getLodChilds()[1]);
    measured->setAbsolutePosition(Vec3(0.0f, 10.0f, 0.0f));
    EXPECT_EQ(lod->getChild(), lod->getLodChilds()[0]);
}

TEST_F(LodPathTest, NamedStepsCompareTemplateNamesWithoutCase)
{
    // child/Wheel//sibling: the LOD object's own level (level 0 while it is
    // being chosen), its child named wheel in any case, that one's child
    // whose template has an empty name, and the sibling after it.
    LodObject* lod = lodObject("child/Wheel//sibling", nullptr, Vec3(500.0f, 0.0f, 0.0f));
    IObject* level0 = lod->getLodChilds()[0];
    // Comes before the wheel, so the search by name has to pass over a child that does not match.
    childOf(level0, "Hull");
    RecordingObject* wheel = childOf(level0, "wHEEL");
    // This one has no children, so taking it would break off the walk and give level 0 instead of
    // 1.
    childOf(level0, "Wheel"); // a later match is not taken
    // A default template has the empty name that the step between the two slashes looks for.
    auto unnamed = std::make_unique<worldtest::TestTemplate>();
    auto* blank = new RecordingObject(unnamed.get(), "blank");
    wheel->addChild(blank);
    blank->init();
    // Made after blank, so it is the sibling the last step leads to. At 30 units it gives level 1,
    // although the LOD object stands at 500.
    RecordingObject* measured = childOf(wheel, "Rim");
    measured->setAbsolutePosition(Vec3(30.0f, 0.0f, 0.0f));
    EXPECT_EQ(lod->getLodSelector()->getLodLevel(lod), 1);
    EXPECT_EQ(lod->getChild(), lod->getLodChilds()[1]);
    measured->setAbsolutePosition(Vec3(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(lod->getLodSelector()->getLodLevel(lod), 0);
    blank->immediateDestroy(); // before its template goes
}

TEST_F(LodPathTest, AStepFromAMissingObjectAnswersLevelZero)
{
    // Each path breaks off at some step: the root has no parent or sibling, no child is called
    // Nothing, and Level0 has no children of its own.
    for (const char* path : {"..", "../..", "sibling", "Nothing", "child/child/child", "../sibling/child"}) {
        RecordingObject* root = rootAt(Vec3(0.0f, 0.0f, 0.0f));
        // rfind with position 0 tests whether the path starts with "../". Those paths get a
        // parent, so that the first step succeeds and a later one fails. At 80 units the object
        // itself would be level 2, so the 0 below comes from the broken walk.
        LodObject* lod = lodObject(path, std::string(path).rfind("../", 0) == 0 ? root : nullptr,
                                   Vec3(80.0f, 0.0f, 0.0f));
        EXPECT_EQ(lod->getLodSelector()->getLodLevel(lod), 0) << path;
        EXPECT_EQ(lod->getChild(), lod->getLodChilds()[0]) << path;
    }
    // The empty path measures the LOD object itself.
    LodObject* far = lodObject("", nullptr, Vec3(80.0f, 0.0f, 0.0f));
    EXPECT_EQ(far->getLodSelector()->getLodLevel(far), 2);
}

// Level-of-detail objects: levels from the template's entries, the level
// shown, the tree operations that keep levels out of the sibling chain,
// the template's identities and the level-of-detail face of the simple objects.

#include <gtest/gtest.h>

#include <string>

#include "EffectFakes.h"
#include "LodTestSupport.h"
#include "engine/effects/lod/LodObject.h"
#include "engine/effects/lod/LodSelectorTemplate.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/objects/WorldUtils.h"

using namespace lodtest;
using worldtest::RecordingObject;

namespace {

// Looks for an exact entry in the shared call log. It tells whether a call happened, not how often
// or in which order.
bool logged(const std::string& call)
{
    for (const std::string& c : worldtest::callLog().calls)
        if (c == call)
            return true;
    return false;
}

} // namespace

class LodObjectTest : public LodTest {
protected:
    void SetUp() override
    {
        LodTest::SetUp();
        // Hull0 and Hull2 are registered before each test and "Missing" is not. tankTemplate()
        // counts on that gap.
        objectTemplate("Hull0");
        objectTemplate("Hull2");
    }

    // "Tank": three entries, the middle one's template missing, the last
    // with input id 3; the selector template named when given.
    LodObjectTemplate* tankTemplate(const std::string& selector)
    {
        // The running number gives each template its own name, since several tests make more than
        // one tank.
        IObjectTemplate* made = templates().createTemplate("LodObject", "Tank" + std::to_string(++m_tanks));
        EXPECT_NE(made, nullptr);
        made->release(); // the registry keeps it
        // The concrete class is requested by its class id, because the set-up below works on
        // LodObjectTemplate itself.
        auto* t = static_cast<LodObjectTemplate*>(made->queryImplementation(CID_LodObjectTemplate));
        t->addTemplate("Hull0");
        t->addTemplate("Missing");
        t->addTemplate("Hull2");
        // The arguments are the id, then the entry's index. Entries 0 and 1 keep the default of
        // -1, which stands for the object's own input id.
        t->setInputId(3, 2);
        t->setLodSelector(selector);
        return t;
    }

    // A distance selector template: levels change at 20 and 50.
    void distanceTemplate(const std::string& name)
    {
        // A failed ASSERT leaves this helper only; the calling test would go on.
        ASSERT_NE(lodSelectorTemplateManager->createTemplate(CID_DistLodSelectorTemplate, name), nullptr);
        auto* t = static_cast<IDistLodSelectorTemplate*>(
            lodSelectorTemplateManager->getTemplate(name)->queryInterface(IID_IDistLodSelectorTemplate));
        // The template keeps plain distances. The selectors made from it compare squares, 400 and
        // 2500.
        t->addLodDistance(20.0f);
        t->addLodDistance(50.0f);
    }

    int m_tanks = 0;

    // Positions are measured from a camera at the origin, so the x coordinate given here is the
    // distance the selector sees.
    LodObject* make(LodObjectTemplate* t, const Vec3& at = Vec3())
    {
        // queryInterface answers with the ILodObject part of the object. It has to be cast to that
        // type first, so that the second cast can adjust the address to the whole LodObject.
        auto* lod = static_cast<LodObject*>(static_cast<ILodObject*>(t->createObject()->queryInterface(IID_ILodObject)));
        lod->init();
        lod->setAbsolutePosition(at);
        return lod;
    }
};

TEST_F(LodObjectTest, LevelsComeFromTheEntriesAndAreNoSiblings)
{
    distanceTemplate("TankLod");
    // The selector name differs in case from the template made above and still finds it. At 30
    // units the squared key is 900, between 400 and 2500, which is level 1.
    LodObject* lod = make(tankTemplate("tanklod"), Vec3(30.0f, 0.0f, 0.0f));
    const auto& levels = lod->getLodChilds();
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0]->getChildId(), 0);
    EXPECT_EQ(levels[1]->getChildId(), 2); // the missing entry used up its index
    EXPECT_EQ(levels[0]->m_template->getName(), "Hull0");
    // A level knows its parent, but neither a sibling link nor the parent's m_firstChild leads to
    // it. Code that walks the ordinary child chain therefore does not meet the levels, and the
    // flag below is what tells that there are some.
    for (IObject* level : levels) {
        EXPECT_EQ(level->m_parent, lod);
        EXPECT_EQ(level->m_nextSibling, nullptr);
    }
    EXPECT_EQ(lod->m_firstChild, nullptr);
    EXPECT_TRUE(lod->m_flags & OF_HAS_CHILDREN);
    ASSERT_NE(lod->getLodSelector(), nullptr);
    EXPECT_EQ(lod->getLodSelector()->getClassID(), CID_DistLodSelector);

    EXPECT_EQ(lod->getChild(), levels[1]);
    lod->setAbsolutePosition(Vec3(80.0f, 0.0f, 0.0f)); // level 2: beyond the list, the last level
    EXPECT_EQ(lod->getChild(), levels[1]);
    // The squared distance is 100, under 400, so level 0 is shown.
    lod->setAbsolutePosition(Vec3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(lod->getChild(), levels[0]);
    // The object is moved away again so that the selector would pick the last level. Only then
    // does the forced lookup give a different answer from the normal one.
    lod->setAbsolutePosition(Vec3(80.0f, 0.0f, 0.0f));
    EXPECT_EQ(getHighestLod(lod), levels[0]); // the world's forced lookup
    // The flag is static and shared by every LOD object, so the lookup must leave it cleared.
    EXPECT_FALSE(ILodObject::m_forceHighestLod);
}

TEST_F(LodObjectTest, WithoutSelectorOrLevelsTheAnswersStayInTheList)
{
    LodObject* unnamed = make(tankTemplate(""));
    EXPECT_EQ(unnamed->getLodSelector(), nullptr);
    // Without a selector the first level is shown, forced or not.
    EXPECT_EQ(unnamed->getChild(), unnamed->getLodChilds()[0]);
    ILodObject::m_forceHighestLod = true;
    EXPECT_EQ(unnamed->getChild(), unnamed->getLodChilds()[0]);
    // Left set, the static flag would change the answers of later tests.
    ILodObject::m_forceHighestLod = false;

    // A name that is neither a template nor a type makes no selector.
    LodObject* unknown = make(tankTemplate("NoSuchLod"));
    EXPECT_EQ(unknown->getLodSelector(), nullptr);
    // An empty name makes no selector, and the return value says so.
    EXPECT_FALSE(unknown->setLodSelector(""));

    // A type name makes a template of that name on the way.
    EXPECT_TRUE(unknown->setLodSelector("CompareSelector"));
    EXPECT_EQ(unknown->getLodSelector()->getClassID(), CID_CompareLodSelector);

    auto empty = LodObjectTemplate();
    empty.addRef(); // never released to 0 by the object
    auto* bare = static_cast<LodObject*>(static_cast<ILodObject*>(empty.createObject()->queryInterface(IID_ILodObject)));
    // With no levels there is no index to fall back to, so the answer is null in both modes.
    EXPECT_EQ(bare->getChild(), nullptr);
    ILodObject::m_forceHighestLod = true;
    EXPECT_EQ(bare->getChild(), nullptr);
    ILodObject::m_forceHighestLod = false;
    // The object is released while the stack template it was made from still exists.
    bare->release();
}

// An object hands its input id to its levels, but an entry with an id of its own wins. The entry
// is found by the level's child id, not by its place in the list: the second level has child id 2
// and so gets the 3 set for entry 2.
TEST_F(LodObjectTest, InputIdsFollowTheEntries)
{
    LodObject* lod = make(tankTemplate(""));
    lod->setInputId(5);
    EXPECT_EQ(lod->getInputId(), 5);
    EXPECT_EQ(lod->getLodChilds()[0]->getInputId(), 5); // entry -1: the object's own
    EXPECT_EQ(lod->getLodChilds()[1]->getInputId(), 3);
    // A level with a child id outside the entries is left alone.
    lod->getLodChilds()[0]->setChildId(9);
    // A marker value: had the level been updated, it would read 6 afterwards.
    lod->getLodChilds()[0]->setInputId(1);
    lod->setInputId(6);
    EXPECT_EQ(lod->getLodChilds()[0]->getInputId(), 1);
}

TEST_F(LodObjectTest, AddingAndRemovingLevels)
{
    LodObject* lod = make(tankTemplate(""));
    IObject* first = lod->getLodChilds()[0];
    IObject* second = lod->getLodChilds()[1];
    RecordingObject* stranger = rootAt(Vec3());
    RecordingObject* other = childOf(stranger);
    // The object has a different parent, so the call must not cut it loose from there either.
    lod->removeChild(other); // not a level: nothing changes
    lod->removeChild(nullptr);
    EXPECT_EQ(other->m_parent, stranger);
    EXPECT_EQ(lod->getLodChilds().size(), 2u);

    // Removal detaches a level without destroying it. The same pointers are added again or
    // destroyed further down.
    lod->removeChild(first);
    EXPECT_EQ(first->m_parent, nullptr);
    EXPECT_EQ(lod->getLodChilds(), (std::vector<IObject*>{second})); // later levels move down
    // The flag stays as long as one level is left and is cleared with the last.
    EXPECT_TRUE(lod->m_flags & OF_HAS_CHILDREN);
    lod->removeChild(second);
    EXPECT_TRUE(lod->getLodChilds().empty());
    EXPECT_FALSE(lod->m_flags & OF_HAS_CHILDREN);
    lod->addChild(first);
    EXPECT_TRUE(lod->m_flags & OF_HAS_CHILDREN);
    EXPECT_EQ(first->m_parent, lod);
    EXPECT_EQ(lod->getChild(), first);
    // A child moved from another parent leaves it.
    lod->addChild(other);
    // addChild unlinks the object from its old parent first, so it is not listed in two places.
    EXPECT_EQ(stranger->m_firstChild, nullptr);
    EXPECT_EQ(lod->getLodChilds(), (std::vector<IObject*>{first, other}));
    // This one was removed and not added back, so no parent will destroy it.
    second->immediateDestroy();
}

TEST_F(LodObjectTest, DestroyingRemovesItselfThenEveryLevel)
{
    RecordingObject* root = rootAt(Vec3());
    LodObjectTemplate* t = tankTemplate("");
    // make() is not used because the object has to be under its parent before init().
    auto* lod = static_cast<LodObject*>(static_cast<ILodObject*>(t->createObject()->queryInterface(IID_ILodObject)));
    root->addChild(lod);
    lod->init();
    // Drops the entries from building the tree, so that the matches below come from the
    // destruction.
    worldtest::callLog().calls.clear();
    lod->immediateDestroy();
    EXPECT_EQ(root->m_firstChild, nullptr);
    for (const char* call : {"Hull0.immediateDestroy", "Hull0.deleted", "Hull2.immediateDestroy", "Hull2.deleted"})
        EXPECT_TRUE(logged(call)) << call;
}

TEST_F(LodObjectTest, IdentitiesOfTheObjectAndTheTemplate)
{
    LodObjectTemplate* t = tankTemplate("");
    EXPECT_EQ(t->getClassID(), 38055u);
    // The template is built on the bundle template's implementation, as the next line shows, but
    // does not offer its interface. Code that looks for bundles through queryInterface passes it
    // by.
    EXPECT_EQ(t->queryInterface(IID_IBundleTemplate), nullptr);
    EXPECT_NE(t->queryImplementation(CID_BundleTemplate), nullptr);
    EXPECT_NE(t->queryImplementation(CID_LodObjectTemplate), nullptr);
    EXPECT_NE(t->queryImplementation(CID_ObjectTemplate), nullptr);
    EXPECT_EQ(t->queryInterface(IID_IObjectTemplate), static_cast<IObjectTemplate*>(t));
    EXPECT_EQ(t->queryInterface(IID_ILodObjectTemplate), static_cast<ILodObjectTemplate*>(t));
    // The entry whose template is missing still counts, which keeps the indexes of later entries
    // stable.
    EXPECT_EQ(t->getChildTemplateCount(), 3u);
    EXPECT_EQ(t->getChildTemplateInputId(0), -1);

    LodObject* lod = make(t);
    EXPECT_EQ(lod->getClassID(), 38054u);
    // The class has more than one interface base, so a request for IID_IBase must settle on one of
    // them, here the ILodObject part. Comparing base pointers for identity relies on that.
    EXPECT_EQ(lod->queryInterface(IID_IBase), static_cast<ILodObject*>(lod));
    EXPECT_EQ(lod->queryInterface(IID_ILodObject), static_cast<ILodObject*>(lod));
    EXPECT_EQ(lod->queryInterface(IID_IObject), static_cast<IObject*>(lod));
    EXPECT_EQ(lod->queryInterface(IID_IBundleTemplate), nullptr);
}

TEST_F(LodObjectTest, LodServicesSwitchTheDestroyedLevelAndTheOpacity)
{
    ASSERT_NE(lodServices, nullptr);
    // The selector template must exist before the object is made, or the name "Wreck" would lead
    // to no selector.
    ASSERT_NE(lodSelectorTemplateManager->createTemplate(CID_DistCompareLodSelectorTemplate2, "Wreck"), nullptr);
    RecordingObject* vehicle = rootAt(Vec3());
    LodObjectTemplate* t = tankTemplate("Wreck");
    IObject* lod = t->createObject();
    vehicle->addChild(lod);
    lod->init();
    // The cast is unchecked and holds because "Wreck" is of the second distance-and-comparison
    // kind.
    auto* selector = static_cast<DistCompareLodSelector2*>(static_cast<ILodObject*>(lod->queryInterface(IID_ILodObject))->getLodSelector());
    // The service is given the vehicle, not the LOD object, and finds the selector through the
    // vehicle's child.
    lodServices->setUseDestroyedLod(vehicle, true);
    EXPECT_TRUE(selector->getUseDestroyedLod());
    lodServices->setUseDestroyedLod(vehicle, false);
    EXPECT_FALSE(selector->getUseDestroyedLod());
    // Other selector kinds and objects without a LOD child are left alone.
    lodServices->setUseDestroyedLod(rootAt(Vec3()), true);
    lodServices->setUseDestroyedLod(nullptr, true);

    lodServices->setComparisonLodSelectorValue(1.0f);
    // The value arrives as a float and is stored as a static int that selectors of this kind
    // share. The test ends with it back at 0.
    EXPECT_EQ(DistCompareLodSelector2::m_comparisonLodSelectorValue, 1);
    lodServices->setComparisonLodSelectorValue(0.0f);
    EXPECT_EQ(DistCompareLodSelector2::m_comparisonLodSelectorValue, 0);

    auto* mesh = new effectstest::FakeMesh();
    EXPECT_TRUE(lodServices->setOpacity(mesh, 0.25f));
    // The mesh records each opacity it is given, so this also shows that it was set exactly once.
    EXPECT_EQ(mesh->opacities, (std::vector<float>{0.25f}));
    mesh->release();
    auto* plain = new worldtest::FakeGeometry();
    // Geometry that is not a mesh takes no opacity, and the service reports false, as it does for
    // null.
    EXPECT_FALSE(lodServices->setOpacity(plain, 0.25f));
    plain->release();
    EXPECT_FALSE(lodServices->setOpacity(nullptr, 0.25f));
}

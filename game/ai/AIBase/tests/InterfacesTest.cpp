/*
 * Checks the small shared pieces of the AI base through their visible state: published instance
 * pointers, the debug renderer's lists, the checkpoint ring, the placeholder object classes and
 * the lookups from AI components to world objects. Much of that state is global, so the tests
 * either measure relative to what they find or put it back when done. The world object tests build
 * real objects on registered modules and release by hand what they create, objects before the
 * templates they point to.
 */
#include <gtest/gtest.h>

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/objects/Bundle.h"
#include "engine/world/tests/AIObjectDouble.h"
#include "engine/world/tests/WorldModules.h"
#include "engine/world/faces/IObjectManager.h"
#include "game/ai/AIBase/AIDebugRenderer.h"
#include "game/ai/AIBase/AIObjectLookup.h"
#include "game/ai/AIBase/interfaces/AIRadio.h"
#include "game/ai/AIBase/tests/NullRadio.h"
#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/DummyObject.h"
#include "game/ai/AIBase/interfaces/IAIScriptManager.h"
#include "game/ai/AIBase/tests/NullScriptManager.h"

namespace {

using namespace vorn::mox2;
using namespace vorn::qz::ai;

using NoScripts = vorn::qz::ai::test::NullScriptManager;
using SilentRadio = vorn::qz::ai::test::NullRadio;

// T is named by the caller and Face is deduced from the slot. The slot is taken by reference, so
// each check reads the live pointer and not a copy made before the objects existed.
template <class T, class Face>
void expectLastMadeIsPublishedAndAnyDestroyedClears(Face*& slot)
{
    auto* first = new T();
    // The cast matters because a Face base may sit at another address than the T that holds it.
    EXPECT_EQ(slot, static_cast<Face*>(first));
    auto* second = new T();
    EXPECT_EQ(slot, static_cast<Face*>(second));
    // Destroying the older one still empties the slot.
    delete first;
    EXPECT_EQ(slot, nullptr);
    delete second;
    // The slot was empty already; this shows that destroying the second one does not publish
    // anything again.
    EXPECT_EQ(slot, nullptr);
}

TEST(AIInterfacesTest, InstancePointersFollowConstructionAndDestruction)
{
    expectLastMadeIsPublishedAndAnyDestroyedClears<AIDebugRenderer>(IAIDebugRenderer::instance);
    expectLastMadeIsPublishedAndAnyDestroyedClears<NoScripts>(IAIScriptManager::m_instance);
}

// The radio differs from the classes above: destroying an older one leaves the slot alone when a
// newer one holds it, so it cannot go through the same helper.
TEST(AIInterfacesTest, AReplacedRadioLeavesItsSuccessorPublished)
{
    auto* old = new SilentRadio();
    auto* replacement = new SilentRadio();
    delete old;
    EXPECT_EQ(AIRadio::m_instance, replacement);
    delete replacement;
    EXPECT_EQ(AIRadio::m_instance, nullptr);
}

TEST(AIInterfacesTest, DebugRendererSwitchedOffEmptiesItsListsOnce)
{
    AIDebugRenderer renderer;
    EXPECT_TRUE(renderer.isEnabled());
    // Puts one default entry into each of the four lists, so a size of 1 later means untouched and
    // an empty list means cleared.
    auto fill = [&] {
        renderer.m_lines.emplace_back();
        renderer.m_areaLineStrips.emplace_back();
        renderer.m_sphereOutlines.emplace_back();
        renderer.m_texts.emplace_back();
    };
    fill();
    // Drawing adds nothing on the server.
    renderer.renderLine(Vec3(), Vec3(1, 1, 1), 0xff00, 0.05f);
    renderer.renderText(Vec3(), "x", 0xff00, 0.05f);
    EXPECT_EQ(renderer.m_lines.size(), 1u);
    // Switching on what is already on must not clear anything.
    renderer.setEnable(true);
    EXPECT_EQ(renderer.m_texts.size(), 1u);
    renderer.setEnable(false);
    EXPECT_FALSE(renderer.isEnabled());
    EXPECT_TRUE(renderer.m_lines.empty());
    EXPECT_TRUE(renderer.m_areaLineStrips.empty());
    EXPECT_TRUE(renderer.m_sphereOutlines.empty());
    EXPECT_TRUE(renderer.m_texts.empty());
    // Off already: nothing else happens.
    fill();
    renderer.setEnable(false);
    // The entry survives because the lists are emptied on the change from on to off, not on each
    // call with false.
    EXPECT_EQ(renderer.m_sphereOutlines.size(), 1u);
    // Unlike setEnable(false), reset empties the list even while the renderer is off.
    EXPECT_TRUE(renderer.reset());
    EXPECT_TRUE(renderer.m_sphereOutlines.empty());
}

TEST(AIInterfacesTest, CheckpointRingKeepsTheLastEight)
{
    // The index is global and other code may have moved it, so positions are worked out from where
    // it stands now.
    const int start = currentCheckpoint;
    checkpointPassed("first", 7);
    // The index moves first and the entry is written where it lands, so currentCheckpoint names
    // the newest entry. From the last slot, kCodeCheckpoints - 1, it wraps to 0.
    EXPECT_EQ(currentCheckpoint, (start + 1) % kCodeCheckpoints);
    EXPECT_STREQ(codeCheckpointsStr[currentCheckpoint], "first");
    EXPECT_EQ(codeCheckpointsInt[currentCheckpoint], 7);
    // One full turn of the ring comes back to the slot that held "first" and overwrites it.
    for (int i = 0; i < kCodeCheckpoints; ++i)
        checkpointPassed("later");
    EXPECT_EQ(currentCheckpoint, (start + 1) % kCodeCheckpoints);
    EXPECT_STREQ(codeCheckpointsStr[currentCheckpoint], "later");
    // Leaving out the number stores 0, so the 7 from the earlier pass does not linger beside the
    // new text.
    EXPECT_EQ(codeCheckpointsInt[currentCheckpoint], 0);
}

// The world object classes as the object module has them.
class WorldObjects : public ::testing::Test {
protected:
    // Runs once before the first test of this fixture, so its tests share one registration.
    static void SetUpTestSuite() { worldtest::registerWorldModules(); }
};

TEST_F(WorldObjects, PlaceholderClassesAnswerTheirFacesAndCountOnTheirOwn)
{
    auto* t = new DummyObjectTemplate();
    EXPECT_EQ(t->getClassID(), CID_DummyObjectTemplate);
    EXPECT_EQ(t->queryImplementation(9990003), t);
    EXPECT_EQ(t->queryImplementation(world::CID_SimpleObjectTemplate), nullptr);
    // The template and the object it creates each answer id 1 and one id of their own, and each
    // refuses the other's: 50020 belongs to the template, 50040 to the object.
    for (unsigned iid : {1u, 50020u})
        EXPECT_EQ(t->queryInterface(iid), static_cast<IBase*>(t)) << iid;
    for (unsigned iid : {50040u, 0u, 9990001u})
        EXPECT_EQ(t->queryInterface(iid), nullptr) << iid;

    world::IObject* object = t->createObject();
    ASSERT_NE(dynamic_cast<DummyObject*>(object), nullptr);
    EXPECT_EQ(object->m_template, t);
    for (unsigned iid : {1u, 50040u})
        EXPECT_EQ(object->queryInterface(iid), static_cast<IBase*>(object)) << iid;
    EXPECT_EQ(object->queryInterface(50020u), nullptr);

    // A created object starts with one reference, so addRef gives 2 and two releases bring it to
    // 0. It must not be used after that.
    EXPECT_EQ(object->addRef(), 2);
    EXPECT_EQ(object->release(), 1);
    EXPECT_EQ(object->release(), 0);
    // The count is 2 here, not 3, so the object that was just released has left no reference on
    // its template.
    EXPECT_EQ(t->addRef(), 2);
    EXPECT_EQ(t->release(), 1);
    EXPECT_EQ(t->release(), 0);
}

// An AI component that names its world object.
class OwnedAI : public worldtest::AIObjectDouble {
public:
    explicit OwnedAI(world::IObject* object) : m_object(object) {}
    // The count is constant, so a release never destroys the component. The tests need this
    // because they keep these on the stack.
    int addRef() override { return 1; }
    int release() override { return 1; }
    IBase* queryInterface(unsigned int iid) const override
    {
        // The query is const but hands out a mutable pointer, hence the cast. Other ids get null.
        return iid == IID_IBase || iid == IID_IAIObject ? const_cast<OwnedAI*>(this) : nullptr;
    }
    void setObject(world::IObject* object) override { m_object = object; }
    void init() override {}
    world::IObject* getObject() const override { return m_object; }

private:
    // Not owned: the component neither adds a reference nor releases one.
    world::IObject* m_object;
};

TEST_F(WorldObjects, SameParentMeansOneObjectOrOneTree)
{
    auto* bundleTemplate = new world::BundleTemplate();
    auto* partTemplate = new world::SimpleObjectTemplate();
    auto* vehicle = new world::Bundle(bundleTemplate);
    auto* seat = new world::SimpleObject(partTemplate);
    auto* turret = new world::SimpleObject(partTemplate);
    auto* other = new world::SimpleObject(partTemplate);
    vehicle->addChild(seat);
    vehicle->addChild(turret);

    OwnedAI seatAI(seat), turretAI(turret), vehicleAI(vehicle), otherAI(other), none(nullptr);
    EXPECT_TRUE(seatAI.hasSameParentObject(&turretAI));
    EXPECT_TRUE(seatAI.hasSameParentObject(&seatAI));
    EXPECT_TRUE(vehicleAI.hasSameParentObject(&turretAI));
    EXPECT_FALSE(seatAI.hasSameParentObject(&otherAI));
    // A component without an object matches no component that has one, but two without an object
    // compare as equal, as the last check shows.
    EXPECT_FALSE(none.hasSameParentObject(&seatAI));
    EXPECT_FALSE(seatAI.hasSameParentObject(&none));
    EXPECT_TRUE(none.hasSameParentObject(&none));

    // The tree is taken apart first, so that each of the four objects is released on its own,
    // once; the templates go last.
    vehicle->removeChild(seat);
    vehicle->removeChild(turret);
    for (world::IObject* o : {static_cast<world::IObject*>(vehicle), static_cast<world::IObject*>(seat),
                              static_cast<world::IObject*>(turret), static_cast<world::IObject*>(other)})
        o->release();
    partTemplate->release();
    bundleTemplate->release();
}

TEST_F(WorldObjects, TheActiveObjectsAIComponentOrNone)
{
    // The manager pointer is global, so it is kept here and put back at the end. The checks then
    // add one condition at a time: no manager, no active object, no component, and finally a
    // component to find.
    world::IObjectManager* previous = world::objectManager;
    world::objectManager = nullptr;
    EXPECT_EQ(getActiveObjectAIObjectComponent(), nullptr);
    world::objectManager = static_cast<world::IObjectManager*>(
        classManager->createInstance(world::CID_ObjectManager, world::IID_IObjectManager, nullptr));
    ASSERT_NE(world::objectManager, nullptr);
    EXPECT_EQ(getActiveObjectAIObjectComponent(), nullptr);

    auto* t = new world::SimpleObjectTemplate();
    auto* object = new world::SimpleObject(t);
    world::objectManager->setActiveObject(object);
    EXPECT_EQ(getActiveObjectAIObjectComponent(), nullptr);
    OwnedAI ai(object);
    object->setComponent(IID_IAIObject, &ai);
    EXPECT_EQ(getActiveObjectAIObjectComponent(), &ai);
    // The component lives on this stack frame, so the object has to let go of it before either of
    // them goes away.
    object->setComponent(IID_IAIObject, nullptr);

    // The active object is cleared while the manager still exists and before the object itself is
    // released.
    world::objectManager->setActiveObject(nullptr);
    world::objectManager->release();
    world::objectManager = previous;
    object->release();
    t->release();
}

} // namespace

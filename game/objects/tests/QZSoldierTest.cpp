// The soldier object: what construction builds from the template (slots,
// skeleton copies, parachute, bone-carried parts, cameras, flags), the
// player-control and container answers, enter and exit by a player, the
// registration as player-control object and the pco search.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "BundleTestSupport.h"
#include "PlayerTestSupport.h"
#include "engine/world/cameras/Camera.h"
#include "console/OldConsole.h"
#include "engine/BoneAnimation/AnimModule.h"
#include "engine/BoneAnimation/AnimationStateMachine.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/physics/PhysicsNode.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/module/WorldPref.h"
#include "engine/world/tests/TerrainFake.h"
#include "game/objects/services/DriverServices.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "engine/world/module/WorldIds.h"
#include "game/objects/items/Item.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/vehicles/SeatObject.h"
#include "game/objects/weapons/HandFireArms.h"

namespace bundletest {
namespace {

using vorn::qz::QZPlayer;

// The result keeps the order of the sibling list, which follows the addTemplate calls of the
// template. Tests pick children by that index or take the last one, so the order of those calls
// matters. The object must not be null.
std::vector<IObject*> childrenOf(IObject* o)
{
    std::vector<IObject*> out;
    for (IObject* c = o->getChild(); c; c = c->m_nextSibling)
        out.push_back(c);
    return out;
}

// A geometry that takes a first-person field of view.
class FakeViewModifier : public RefCounted<geom::IGeometry>, public geom::IViewModifier {
public:
    // Both bases bring in addRef and release, so these overrides lead to the one count held by
    // RefCounted, whichever face the caller holds.
    int addRef() override { return RefCounted<geom::IGeometry>::addRef(); }
    int release() override { return RefCounted<geom::IGeometry>::release(); }
    // IBase can be reached through either base, so it is answered by way of the geometry side each
    // time, which keeps the pointer for one object the same. The view modifier has its own
    // address. No reference is added for the caller.
    IBase* queryInterface(unsigned int iid) const override
    {
        auto* self = const_cast<FakeViewModifier*>(this);
        if (iid == IID_IBase || iid == geom::IID_IGeometry)
            return static_cast<geom::IGeometry*>(self);
        if (iid == geom::IID_IViewModifier)
            return static_cast<geom::IViewModifier*>(self);
        return nullptr;
    }
    void draw(vorn::mox2::rend::IRenderView*, geom::IRenderContext*) override {}
    int getSortMode() override { return 0; }
    bool isSupported(geom::IRenderContext*) override { return false; }
    geom::IGeometryTemplate* getTemplate() override { return nullptr; }
    const LocalBoundingBox& getBoundingBox() override { return m_box; }
    float getRadius() override { return 0.0f; }
    void setTransformation(const Mat4&) override {}
    void setIntensity(float, float) override {}
    // Keeps the last value handed in, so a test can read what the soldier set.
    void setFieldOfView(float f) override { fov = f; }
    float getFieldOfView() override { return fov; }

    // 7.0 is a value that no test expects, so a field of view that was not set stands out.
    float fov = 7.0f;

private:
    LocalBoundingBox m_box;
};

class SoldierTest : public BundleTest {
protected:
    // The object manager's camera, made from the world's camera class.
    IObject* managerCamera()
    {
        // The camera class is registered and a template named ObjectManagerCamera made before
        // getCamera is asked. Tests check the result for null before they move it.
        static_cast<ObjectTemplateManager*>(objectTemplateManager)->registerTemplateClass(CID_CameraTemplate, "Camera");
        makeTemplate<CameraTemplate>("ObjectManagerCamera");
        return objectManager->getCamera();
    }
    // Builds the soldier most tests share. Its children come in the order body 0, Parachute 1, gun
    // 2, and the tests rely on these positions. Without a skeleton the gun is not bound to a bone,
    // because a binding needs the skeleton to look the bone up.
    QZSoldierTemplate* soldierTemplate(bool withSkeleton)
    {
        // The children are added below by name, so their templates are made first.
        for (const char* name : {"body", "Parachute", "gun"})
            makeTemplate<SimpleObjectTemplate>(name);
        auto* t = makeTemplate<QZSoldierTemplate>("soldier");
        if (withSkeleton)
            t->createSkeleton("soldier.skl");
        t->setInventorySize(5);
        t->setItemContainerType(3);
        t->setNameTagOffset(Vec3(0.0f, 2.0f, 0.0f));
        t->setRidingWithDistMod(0.5f);
        t->addTemplate("body");
        t->addTemplate("Parachute");
        t->addTemplate("gun");
        // Applies to the child added last, so it has to come after the gun and before any other
        // addTemplate. The 2 becomes the number of bones in the binding.
        t->bindToSkeletonPart("Bip01_R_Hand", 2);
        // No template has this name, so construction meets a kit item that it cannot find. The
        // soldier must still be built, with kit id -1.
        t->addKitItem("no_such_kit");
        return t;
    }
};

TEST_F(SoldierTest, ConstructionBuildsTheBodyFromTheTemplate)
{
    // The same checks run with and without a skeleton, since a soldier has to be complete in both
    // cases; just the bone-carried parts differ.
    for (const bool skeleton : {true, false}) {
        SCOPED_TRACE(skeleton);
        QZSoldierTemplate* t = soldierTemplate(skeleton);
        auto* soldier = build<QZSoldier>(t);
        ASSERT_NE(soldier, nullptr);

        for (unsigned flag : {0x800u, 0x2000u, 0x1000u, 0x4u})
            EXPECT_TRUE(soldier->m_flags & flag) << flag;
        // The inventory size of 5 set in soldierTemplate gives five slots, and -1 marks an empty
        // one.
        EXPECT_EQ(soldier->getItemSlots(), std::vector<int>(5, -1));
        EXPECT_EQ(soldier->getItemContainerType(), 3);
        EXPECT_EQ(soldier->getActiveItemIndex(), -1);
        EXPECT_EQ(soldier->getKitId(), -1);
        EXPECT_FALSE(soldier->isOccupied());
        EXPECT_FALSE(soldier->isSwimming());
        EXPECT_FALSE(soldier->getAutoReload());
        EXPECT_TRUE(soldier->isThirdPerson());

        // Children: body, Parachute (hidden), gun (on the right hand).
        IObject* body = soldier->getChild();
        ASSERT_NE(body, nullptr);
        IObject* chute = body->m_nextSibling;
        ASSERT_NE(chute, nullptr);
        // The Parachute child has the same plain class as the body and the gun, so it is
        // recognised by its name.
        EXPECT_EQ(soldier->getParachute(), chute);
        // Bit 0x1 is the hidden mark in all these tests. The parachute starts hidden because it
        // has not been opened.
        EXPECT_TRUE(chute->m_flags & 0x1);
        EXPECT_FALSE(body->m_flags & 0x1);

        if (skeleton) {
            ASSERT_NE(soldier->getSkeleton(), nullptr);
            ASSERT_NE(soldier->getCollisionSkeleton(), nullptr);
            // The drawn skeleton, the collision skeleton and the one in the template have to be
            // separate objects. With a shared one, posing a single soldier would move the bones of
            // every soldier made from the template.
            EXPECT_NE(soldier->getSkeleton(), soldier->getCollisionSkeleton());
            EXPECT_NE(soldier->getSkeleton(), t->getSkeleton());
            EXPECT_EQ(soldier->getSkeleton()->getBoneCount(), 5);
            ASSERT_EQ(soldier->getSkeletonParts().size(), 1u);
            // The gun is the third child, so it is the sibling after the parachute. Bone 3 is the
            // right hand, and the count of 2 comes from the bind call in soldierTemplate.
            EXPECT_EQ(soldier->getSkeletonParts()[0].child, chute->m_nextSibling);
            EXPECT_EQ(soldier->getSkeletonParts()[0].boneIndex, 3);
            EXPECT_EQ(soldier->getSkeletonParts()[0].boneCount, 2);
        } else {
            EXPECT_EQ(soldier->getSkeleton(), nullptr);
            // The template had no skeleton when the gun was bound, so there is no binding to build
            // a part from.
            EXPECT_TRUE(soldier->getSkeletonParts().empty());
        }
    }
}

TEST_F(SoldierTest, PlayerControlAnswers)
{
    QZSoldierTemplate* t = soldierTemplate(false);
    auto* soldier = build<QZSoldier>(t);
    ASSERT_NE(soldier, nullptr);

    // queryInterface hands back a base pointer. The cast down is valid because the answer to this
    // id is the player-control face itself.
    auto* pco = static_cast<IPlayerControlObject*>(soldier->queryInterface(IID_IPlayerControlObject));
    ASSERT_NE(pco, nullptr);
    EXPECT_EQ(pco->getPreferredPco(), pco);
    // IBase is answered with the object face, so two IBase pointers to one soldier compare equal.
    EXPECT_EQ(soldier->queryInterface(IID_IBase), static_cast<IObject*>(soldier));
    EXPECT_EQ(soldier->queryInterface(IID_IObject), static_cast<IObject*>(soldier));
    EXPECT_EQ(soldier->queryInterface(IID_IItemContainerObject), static_cast<IItemContainerObject*>(soldier));
    EXPECT_EQ(soldier->queryInterface(12345), nullptr);

    EXPECT_EQ(pco->getPcoId(), 0);
    // A soldier without further control objects lists just itself, under its own id 0.
    ASSERT_EQ(pco->getPcos().size(), 1u);
    EXPECT_EQ(pco->getPcos().at(0), pco);
    // -1 in the player id and in the time means that nobody has been in this soldier yet.
    EXPECT_EQ(pco->getLastOccupidePlayer(), -1);
    EXPECT_EQ(pco->getLastOccupideTime(), -1.0f);
    // The id is unsigned, so the -1 for no spawner reads as the largest unsigned value and has to
    // be cast for the comparison.
    EXPECT_EQ(pco->getObjectSpawnerId(), static_cast<unsigned>(-1));
    EXPECT_FALSE(pco->getObjectSpawnerHolding());
    EXPECT_EQ(pco->getActiveCamera(), nullptr); // no cameras
    EXPECT_TRUE(pco->getPcoPosId().empty());
    EXPECT_EQ(pco->getSeat(), nullptr);
    EXPECT_EQ(pco->getNameTagOffset().y, 2.0f);
    EXPECT_EQ(pco->getRidingWithDistMod(), 0.5f);
    pco->setTeam(2);
    EXPECT_EQ(pco->getTeam(), 2);

    // Input objects: no duplicates, the first occurrence removed.
    IObject* a = soldier->getChild();
    IObject* b = a->m_nextSibling;
    pco->addPlayerInputObject(a);
    pco->addPlayerInputObject(b);
    pco->addPlayerInputObject(a);
    // The parachute was added between the two adds of the body. The body keeps its first place and
    // is listed once.
    EXPECT_EQ(soldier->getPlayerInputObjects(), (std::list<IObject*>{a, b}));
    pco->removePlayerInputObject(a);
    // The second removal finds nothing and must leave the rest of the list as it is.
    pco->removePlayerInputObject(a);
    EXPECT_EQ(soldier->getPlayerInputObjects(), (std::list<IObject*>{b}));

    // Held objects; out-of-range indexes give nothing.
    pco->addWeapon(a);
    EXPECT_EQ(pco->getNWeapons(), 1);
    EXPECT_EQ(pco->getWeapon(0), a);
    // One weapon is held, so index 1 is just past the end. The index is signed, and -1 has to be
    // caught as well.
    EXPECT_EQ(pco->getWeapon(1), nullptr);
    EXPECT_EQ(pco->getWeapon(-1), nullptr);
    pco->clearWeapons();
    EXPECT_EQ(pco->getNWeapons(), 0);
}

TEST_F(SoldierTest, EnterAndExitByAPlayer)
{
    QZSoldierTemplate* t = soldierTemplate(true);
    auto* soldier = build<QZSoldier>(t);
    // The new player comes with one reference, which belongs to the test and is given back by
    // release at the end.
    auto* player = new QZPlayer();
    player->setTeam(2);

    // Entering with no player must leave the soldier empty and unmarked.
    soldier->enter(nullptr, false);
    EXPECT_FALSE(soldier->isOccupied());
    EXPECT_EQ(soldier->getOccupingPlayer(), nullptr);

    // The aim is moved away from zero so that the reset done by enter can be seen below.
    soldier->setAim(10.0f, 20.0f);
    soldier->enter(player, false);
    EXPECT_TRUE(soldier->isOccupied());
    EXPECT_EQ(soldier->getOccupingPlayer(), player);
    // Enter writes to both sides: the soldier keeps the player, and the player gets the soldier as
    // its vehicle, its input id and its soldier vehicle. The team goes the other way, from the
    // player to the soldier.
    EXPECT_EQ(player->getVehicle(), soldier);
    EXPECT_EQ(player->getInputId(), 0);
    EXPECT_EQ(player->getSoldierVehicle(), soldier);
    EXPECT_EQ(soldier->getTeam(), 2);
    EXPECT_EQ(soldier->getAimPitch(), 0.0f);
    EXPECT_EQ(soldier->getAimYaw(), 0.0f);

    // exitPlayer leaves the occupied mark; exit clears it.
    EXPECT_FALSE(soldier->exitPlayer());
    EXPECT_TRUE(soldier->isOccupied());
    // The occupying player and the occupied mark are two separate pieces of state, and exitPlayer
    // clears the first alone.
    EXPECT_EQ(soldier->getOccupingPlayer(), nullptr);
    EXPECT_EQ(player->getVehicle(), nullptr);
    soldier->exit(false); // no occupant: nothing
    // With no occupant exit returns before it clears the mark. A soldier left through exitPlayer
    // therefore stays marked until a player enters again and leaves through exit.
    EXPECT_TRUE(soldier->isOccupied());
    soldier->enter(player, false);
    soldier->exit(false);
    EXPECT_FALSE(soldier->isOccupied());
    EXPECT_EQ(player->getVehicle(), nullptr);

    // The reference is dropped after exit, when soldier and player no longer point at each other.
    player->release();
    soldier->destroy();
    objectManager->destroyObjects();
}

TEST_F(SoldierTest, InitRegistersAndDestroyDropsThePlayerControlObject)
{
    QZSoldierTemplate* t = soldierTemplate(false);
    auto* soldier = build<QZSoldier>(t);
    // The id is copied so that the map can be asked after destroy without reading the soldier.
    const auto id = soldier->m_id;
    EXPECT_EQ(objectManager->getPcoMap().count(id), 1u);
    soldier->destroy();
    // The entry is gone as soon as destroy returns, before destroyObjects runs, so a search
    // through the map cannot meet a dying soldier.
    EXPECT_EQ(objectManager->getPcoMap().count(id), 0u);
    objectManager->destroyObjects();
}

TEST_F(SoldierTest, TheTemplateMakesSoldiersAndPreCachesOne)
{
    QZSoldierTemplate* t = soldierTemplate(true);
    // One soldier is built beforehand. The map size of 1 after preCache then shows both that the
    // extra soldier took its own entry away and that it left this one alone.
    auto* soldier = build<QZSoldier>(t);
    const auto before = objectManager->getAllRegisteredObjects().size();
    // The warming soldier is made, registered and gone again.
    t->preCache();
    EXPECT_EQ(objectManager->getAllRegisteredObjects().size(), before);
    EXPECT_EQ(objectManager->getPcoMap().size(), 1u);
    EXPECT_EQ(objectManager->getPcoMap().count(soldier->m_id), 1u);
}

TEST_F(SoldierTest, FindPlayerControlObjectsKeepsTheFirstPerId)
{
    QZSoldierTemplate* t = soldierTemplate(false);
    auto* outer = build<QZSoldier>(t);
    auto* inner = build<QZSoldier>(t);
    // The chain is now outer, its body, then inner, so the search has to go through a plain object
    // to reach the second soldier.
    outer->getChild()->addChild(inner);

    std::map<int, IPlayerControlObject*> found;
    findPlayerControlObjects(nullptr, found);
    EXPECT_TRUE(found.empty());
    findPlayerControlObjects(outer, found);
    ASSERT_EQ(found.size(), 1u);
    // Both soldiers answer the control object id 0 and so compete for one key. The search meets
    // outer first, and inner does not replace it.
    EXPECT_EQ(found.at(0), static_cast<IPlayerControlObject*>(outer));

    // The map is emptied because an entry that is already there keeps its key, and outer would
    // hide the result of the next search.
    found.clear();
    findPlayerControlObjects(outer->getChild(), found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.at(0), static_cast<IPlayerControlObject*>(inner));

}

TEST_F(SoldierTest, CamerasAreCollectedInCameraIdOrder)
{
    // Two of the cameras share the id 1, so the test also covers the order among equal ids.
    for (const auto& [name, id] : {std::pair{"cam2", 2}, std::pair{"cam1", 1}, std::pair{"cam1b", 1}}) {
        auto* camera = makeTemplate<CameraTemplate>(name);
        camera->setCameraId(id);
    }
    makeTemplate<SimpleObjectTemplate>("body");
    auto* t = makeTemplate<QZSoldierTemplate>("watcher");
    for (const char* name : {"cam2", "body", "cam1", "cam1b"})
        t->addTemplate(name);
    auto* soldier = build<QZSoldier>(t);
    const auto children = childrenOf(soldier);
    ASSERT_EQ(children.size(), 4u);
    std::vector<IObject*> order;
    // The camera face and the object face are different bases of one object, so a dynamic_cast is
    // needed to compare them with the children.
    for (ICameraObject* camera : soldier->getCameras())
        order.push_back(dynamic_cast<IObject*>(camera));
    // By camera id; equal ids in the order found.
    EXPECT_EQ(order, (std::vector<IObject*>{children[2], children[3], children[0]}));
    // The active camera is the first of the sorted list, cam1, and not cam2, which was added
    // first.
    EXPECT_EQ(dynamic_cast<IObject*>(soldier->getActiveCamera()), children[2]);
}

// A soldier standing in for a vehicle whose seat holds another soldier.
class RiddenSoldier : public QZSoldier {
public:
    using QZSoldier::QZSoldier;
    // Lets a test choose who sits in the seat. The pointer starts at null for an empty seat, and
    // the rider is not owned by it.
    IObject* getOccupingObject() override { return rider; }
    IObject* rider = nullptr;
};

TEST_F(SoldierTest, AnimatedBundlesPullTheOccupantSoldiersBones)
{
    QZSoldierTemplate* t = soldierTemplate(true);
    auto* rider = build<QZSoldier>(t);
    // Made with new and not through build, so init has to be called by hand.
    auto* vehicle = new RiddenSoldier(t);
    vehicle->init();

    auto* gunTemplate = makeTemplate<AnimatedBundleTemplate>("mountedGun");
    gunTemplate->addSkeletonIK("Bip01_R_Hand", Vec3(0.0f, 1.0f, 0.0f), Vec3());
    // The soldier skeleton has no bone of this name, which gives the failing half of the lookup.
    gunTemplate->addSkeletonIK("Bip01_Tail", Vec3(), Vec3());
    auto* gun = build<AnimatedBundle>(gunTemplate);
    vehicle->addChild(gun);

    // Nobody in the seat: nothing is pulled.
    gun->updateIK();
    // The looked-up bone is kept in the template and not in the gun. The field holds -1 before any
    // lookup, -2 when the skeleton lacks the bone, and otherwise the bone index. An empty seat
    // must leave it at -1, or the later lookup would not take place.
    EXPECT_EQ(gunTemplate->getIkInfos()[0].boneIndex, -1);

    auto* player = new QZPlayer();
    // A remote player occupies the vehicle without switching it to first person, which plays no
    // part here.
    player->setIsRemote(true);
    vehicle->enter(player, false);
    // The override above answers with this soldier, so the handles have to turn up in the rider's
    // skeleton and not in that of the vehicle.
    vehicle->rider = rider;
    gun->updateIK();
    EXPECT_EQ(gunTemplate->getIkInfos()[0].boneIndex, 3);
    EXPECT_EQ(gunTemplate->getIkInfos()[1].boneIndex, -2); // lacking bone: off for good
    // Two bones were asked for, but the one that is lacking makes no handle.
    ASSERT_EQ(rider->getSkeleton()->getIkHandles().size(), 1u);
    EXPECT_EQ(rider->getSkeleton()->getIkHandles()[0].bone, 3);

    vehicle->exit(false);
    player->release();
}

// ---- first person, field of view, level of detail -------------------------

TEST_F(SoldierTest, OnlyALocalHumanOccupantGetsFirstPerson)
{
    QZSoldierTemplate* t = soldierTemplate(true);
    auto* kit = new KitPartTemplate();
    kit->setName("vest");
    // The test gives up its own reference here. The template is used by name from now on, so it
    // must be held elsewhere by this point.
    kit->release();
    t->addTemplate("vest");
    auto* soldier = build<QZSoldier>(t);
    // The vest was added after the three shared children, so it is the last child.
    IObject* vest = childrenOf(soldier).back();

    struct Case {
        const char* who;
        bool remote, ai, firstPerson;
    };
    for (const Case& c : {Case{"local human", false, false, true}, Case{"remote", true, false, false},
                          Case{"bot", false, true, false}}) {
        SCOPED_TRACE(c.who);
        // Remote and AI are set before enter, because enter is where the view is decided.
        auto* player = new QZPlayer();
        player->setIsRemote(c.remote);
        player->setIsAIPlayer(c.ai);
        soldier->enter(player, false);
        EXPECT_EQ(soldier->isFirstPerson(), c.firstPerson);
        EXPECT_EQ(soldier->isThirdPerson(), !c.firstPerson);
        // Kit parts are hidden in first person only.
        EXPECT_EQ((vest->m_flags & 0x1) != 0, c.firstPerson);
        if (c.firstPerson) {
            EXPECT_EQ(soldier->getFovModifierTarget(), 1.0f);
            // The modifier starts at 0.99 and not at its target of 1.0, so the two still differ
            // right after entering.
            EXPECT_EQ(soldier->getFovModifier(), 0.99f);
        }
        soldier->exit(false);
        // Leaving ends in third person with the vest shown in all three cases, also where first
        // person was not entered.
        EXPECT_FALSE(soldier->isFirstPerson());
        EXPECT_FALSE(vest->m_flags & 0x1);
        EXPECT_TRUE(soldier->m_flags & 0x2);
        player->release();
    }

    // A hidden soldier ignores the switch.
    auto* player = new QZPlayer();
    // The first argument of updateFlags sets bits and the second clears them, so this call hides
    // the soldier and the one after the check shows it again.
    soldier->updateFlags(0x1, 0);
    soldier->enter(player, false);
    EXPECT_FALSE(soldier->isFirstPerson());
    soldier->updateFlags(0, 0x1);
    soldier->exit(false);
    player->release();
}

TEST_F(SoldierTest, LevelOfDetailIsTheCameraDistanceOverTheLodDistance)
{
    QZSoldierTemplate* t = soldierTemplate(false);
    // The default is 500. With 100 the expected level is the distance divided by a hundred.
    t->lodDistance = 100.0f;
    auto* soldier = build<QZSoldier>(t);
    IObject* camera = managerCamera();
    ASSERT_NE(camera, nullptr);
    // With the soldier at the origin the camera's x is the distance between them.
    soldier->setAbsolutePosition(Vec3(0.0f, 0.0f, 0.0f));
    // 50 / 100 gives 0.5 and 100 / 100 gives 1.0. 400 / 100 would be 4, but the level is held at
    // 1.0, while the camera distance is still reported in full.
    for (const auto& [distance, lod] : {std::pair{0.0f, 0.0f}, {50.0f, 0.5f}, {100.0f, 1.0f}, {400.0f, 1.0f}}) {
        camera->setAbsolutePosition(Vec3(distance, 0.0f, 0.0f));
        EXPECT_FLOAT_EQ(soldier->getLevelOfDetail(), lod) << distance;
        EXPECT_FLOAT_EQ(soldier->getCameraDistance(), distance);
    }
}

TEST_F(SoldierTest, VisibleSetsFollowTheLevelOfDetailOfEachPart)
{
    // Parts: body (-0.3: far only), Parachute, gun (0.3: near only),
    // hands (first-person part: never in third person).
    for (const char* name : {"body", "Parachute", "gun", "hands"})
        makeTemplate<SimpleObjectTemplate>(name);
    auto* t = makeTemplate<QZSoldierTemplate>("soldier");
    t->lodDistance = 100.0f;
    const std::pair<const char*, float> parts[] = {{"body", -0.3f}, {"Parachute", 1.0f}, {"gun", 0.3f}, {"hands", 1.0f}};
    for (const auto& [name, value] : parts) {
        t->addTemplate(name);
        // The value goes to the child added last, so it has to be set inside the loop, before the
        // next addTemplate.
        t->setLodValue(value);
    }
    // Marks hands, the last part added; the other three stay ordinary parts.
    t->setIsFirstPersonPart(1);
    auto* soldier = build<QZSoldier>(t);
    const auto children = childrenOf(soldier);
    ASSERT_EQ(children.size(), 4u);
    IObject* camera = managerCamera();
    ASSERT_NE(camera, nullptr);
    soldier->setAbsolutePosition(Vec3());

    struct Case {
        float distance;
        bool body, gun, hands;
    };
    // With a lod distance of 100 the levels are 0.1, 0.29, 0.31 and 0.9. The gun at 0.3 is shown
    // below that level. The body at -0.3 is shown above it, as the negative sign turns the test
    // round. 29 and 31 lie just on either side of the switch.
    for (const Case& c : {Case{10.0f, false, true, false}, Case{29.0f, false, true, false},
                          Case{31.0f, true, false, false}, Case{90.0f, true, false, false}}) {
        SCOPED_TRACE(c.distance);
        camera->setAbsolutePosition(Vec3(c.distance, 0.0f, 0.0f));
        // Both bits are cleared on every child first, so what is read afterwards was set by this
        // call and not by the case before.
        for (IObject* child : children)
            child->updateFlags(0, 0x1 | 0x20000);
        soldier->updateVisibleSets();
        EXPECT_EQ(!(children[0]->m_flags & 0x1), c.body);
        EXPECT_EQ(!(children[2]->m_flags & 0x1), c.gun);
        EXPECT_EQ(!(children[3]->m_flags & 0x1), c.hands);
        // The far-only part carries this second bit exactly while it is shown.
        EXPECT_EQ((children[0]->m_flags & 0x20000) != 0, c.body);
        // The parachute is never touched by the level of detail.
        EXPECT_FALSE(children[1]->m_flags & 0x1);
    }
}

TEST_F(SoldierTest, SeatedInFirstPersonTheHandsShowOnlyOnSeatsThatShowWeapons)
{
    for (const char* name : {"body", "hands"})
        makeTemplate<SimpleObjectTemplate>(name);
    auto* t = makeTemplate<QZSoldierTemplate>("soldier");
    t->addTemplate("body");
    t->addTemplate("hands");
    // Hands is the child added last, so it becomes the first-person part and the body does not.
    t->setIsFirstPersonPart(1);
    auto* soldier = build<QZSoldier>(t);
    IObject* hands = childrenOf(soldier).back();
    auto* player = new QZPlayer(); // a local human
    soldier->enter(player, false);
    // The cases below differ in the seat alone; without first person the hands would be hidden in
    // all of them.
    ASSERT_TRUE(soldier->isFirstPerson());

    struct Case {
        const char* where;
        int seatFlags; // -1: on foot
        bool hands;
    };
    for (const Case& c : {Case{"on foot", -1, true}, Case{"seat showing weapons", 0x41, true},
                          Case{"plain seat", 0x01, false}}) {
        SCOPED_TRACE(c.where);
        SeatObject* seat = nullptr;
        if (c.seatFlags >= 0) {
            auto* seatTemplate = makeTemplate<SeatObjectTemplate>(std::string("seat ") + c.where);
            seatTemplate->setSeatFlags(c.seatFlags);
            seat = build<SeatObject>(seatTemplate);
            // The seat is looked for in the parent of the soldier, so the soldier has to hang
            // below it before anything is asked.
            seat->addChild(soldier);
        }
        // Bit 0x40 is the one that lets weapons show: 0x41 has it and 0x01 does not. The test for
        // a value above zero is needed because -1, used for on foot, has every bit set.
        EXPECT_EQ(soldier->parentSeatShowsWeapons(), c.seatFlags > 0 && (c.seatFlags & 0x40));
        // The hands are shown first, so it takes updateVisibleSets to hide them.
        hands->updateFlags(0, 0x1);
        soldier->updateVisibleSets();
        EXPECT_EQ(!(hands->m_flags & 0x1), c.hands);
        // The soldier is taken out again so that the next case can put it below its own seat or
        // leave it on foot.
        if (seat)
            seat->removeChild(soldier);
    }
    soldier->exit(false);
    player->release();
}

TEST_F(SoldierTest, TheFirstPersonFovSkipsKitPartsAndANegativeModifierDoesNothing)
{
    QZSoldierTemplate* t = soldierTemplate(false);
    t->fov1p = 0.5f;
    auto* soldier = build<QZSoldier>(t);
    auto* view = new FakeViewModifier();
    // The geometry goes onto the body, the first child. The cast picks the geometry face, since
    // the fake has two bases.
    soldier->getChild()->setComponent(geom::IID_IGeometry, static_cast<geom::IGeometry*>(view));
    // The component slot keeps the geometry alive, so the view pointer can be read as long as the
    // body exists.
    view->release();

    auto* player = new QZPlayer();
    soldier->enter(player, false);
    ASSERT_TRUE(soldier->isFirstPerson());
    // Entering hands on fov1p itself, although the modifier starts at 0.99.
    EXPECT_FLOAT_EQ(view->fov, 0.5f);
    soldier->applyFovModifier(0.5f);
    // The modifier scales the template value: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(view->fov, 0.25f);
    soldier->applyFovModifier(-1.0f);
    // A negative modifier is dropped before it reaches the geometry, so the last value stays.
    EXPECT_FLOAT_EQ(view->fov, 0.25f);
    soldier->exit(false);
    // On leaving first person the geometry is given -1.0, which is no usable angle and ends the
    // first-person value.
    EXPECT_FLOAT_EQ(view->fov, -1.0f);
    player->release();
}

// Records the first-person field of view the effect face hands on.
class RecordingEffects : public IEffectServices {
public:
    bool getEffectBundleDistance(const IObjectTemplate*, float&) override { return false; }
    // Calls are kept in the order in which they come, together with the object, so both the order
    // and the receiver can be checked.
    void setFirstPersonFov(IObject* object, float fov) override { calls.emplace_back(object, fov); }
    std::vector<std::pair<IObject*, float>> calls;
};

class EffectBundleTemplate : public BundleTemplate {
public:
    // This template differs from a bundle template in its class id alone, so the id is what makes
    // setFirstPersonFov treat the built object as an effect bundle.
    std::uint32_t getClassID() const override { return 38004; }
};

TEST_F(SoldierTest, EffectBundleChildrenGetTheFovThroughTheEffectFace)
{
    makeTemplate<SimpleObjectTemplate>("spark");
    makeTemplate<SimpleObjectTemplate>("smoke");
    auto* effectT = makeTemplate<EffectBundleTemplate>("muzzle");
    effectT->addTemplate("spark");
    effectT->addTemplate("smoke");
    makeTemplate<SimpleObjectTemplate>("plain");
    makeTemplate<SimpleObjectTemplate>("inner");
    auto* plainT = makeTemplate<BundleTemplate>("plainParent");
    plainT->addTemplate("inner");
    IObject* effect = build<IObject>(effectT);
    IObject* plain = build<IObject>(plainT);

    RecordingEffects effects;
    // The service is a global pointer and the recorder is a local object, so the old value is put
    // back before the recorder goes out of scope.
    IEffectServices* saved = effectServices;
    effectServices = &effects;
    setFirstPersonFov(effect, 0.75f);
    setFirstPersonFov(plain, 0.75f);
    effectServices = nullptr;
    setFirstPersonFov(effect, 0.5f); // no face: nothing reaches the children, no crash
    effectServices = saved;

    std::vector<IObject*> children = childrenOf(effect);
    ASSERT_EQ(children.size(), 2u);
    // Two calls for two children: the effect object itself is not reported, and the call made
    // without a service added nothing.
    ASSERT_EQ(effects.calls.size(), 2u); // the plain object's child is no effect child
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(effects.calls[i].first, children[i]);
        EXPECT_FLOAT_EQ(effects.calls[i].second, 0.75f);
    }
}

// ---- animation driving, swimming, parachute ----------------------------------

// Counts the statistics events of one player.
class CountingStats : public vorn::matchmaking::PlayerStats {
public:
    void openParachute() override { ++opened; }
    void closeParachute() override { ++closed; }
    void enterWater() override { ++entered; }
    void exitWater() override { ++exited; }
    void placedExplosive(const IObjectTemplate*) override {}
    void roundsFired(const IObjectTemplate*, int) override {}
    void roundsHit(const IObjectTemplate*, int) override {}
    void setExitTime(double) override {}
    void setOccupied(bool) override {}
    void addDestroyedVehicle() override {}
    // These four events are counted; the other overrides have empty bodies because no test here
    // looks at them.
    int opened = 0, closed = 0, entered = 0, exited = 0;
};

class RecordingDriver : public vorn::qz::IDriverServices, public vorn::matchmaking::StatsRecorder {
public:
    // The recorder is the active driver service for as long as it lives, and its destructor sets
    // the service to null and not to an earlier one. Two recorders must therefore not overlap.
    RecordingDriver() { vorn::qz::setDriverServices(this); }
    ~RecordingDriver() { vorn::qz::setDriverServices(nullptr); }
    std::string getValidSaveSettingsDir(const std::string&) override { return {}; }
    std::string getValidLoadSettingsDir(const std::string&) override { return {}; }
    std::string getCurrentLevel() override { return {}; }
    vorn::matchmaking::StatsRecorder* getStatsRecorder() override { return this; }
    // Statistics exist for player id 4 alone, so a test that wants its events counted has to give
    // its player that id before the soldier reports anything.
    vorn::matchmaking::PlayerStats* getPlayerStats(int id) override { return id == 4 ? &stats : nullptr; }
    CountingStats stats;
};

// Adds an open animation module and a built state machine to the soldier tests. The states are
// created before any soldier is built, because the template looks its default states up when they
// are set and a soldier enters them at construction.
class AnimatedSoldierTest : public SoldierTest {
protected:
    void SetUp() override
    {
        SoldierTest::SetUp();
        // The base SetUp can skip the test, and that does not end this function.
        if (IsSkipped())
            return;
        dropMachine();
        ASSERT_TRUE(module.init());
        // Each line creates a state and makes it the active one.
        auto flagged = [](const char* name, std::uint32_t flag) {
            // setFlag works on the state just created, so the two commands belong together and in
            // this order. The soldier code asks for the flag and not for the name, which is why
            // Lb_Lie counts as lying.
            return std::string("AnimationStateMachine.createState ") + name + "\nAnimationStateMachine.setFlag " +
                   std::to_string(flag) + "\n";
        };
        // The order of these lines sets the state indices. HandSign_Freeze and HandSign_1 to
        // HandSign_6 have to stay together and in sequence, because the speech test expects sign n
        // at the index of the freeze state plus n.
        runScript("AnimationStateMachine.init\n"
                  "AnimationStateMachine.createState Lb_Idle\n"
                  "AnimationStateMachine.createState Ub_Idle\n" +
                  flagged("Lb_Lie", LB_LYING) + flagged("Lb_Swim", LB_SWIMMING) + flagged("Lb_NoAim", LB_NO_AIMING) +
                  "AnimationStateMachine.createState Ub_Fire\n"
                  "AnimationStateMachine.createState Ub_LieFire\n"
                  "AnimationStateMachine.createState Lb_StartSwim\n"
                  "AnimationStateMachine.createState Ub_StartSwim\n"
                  "AnimationStateMachine.createState Lb_EndSwim\n"
                  "AnimationStateMachine.createState Ub_EndSwim\n"
                  "AnimationStateMachine.createState Lb_ParachuteOpen\n"
                  "AnimationStateMachine.createState Ub_ParachuteOpen\n"
                  "AnimationStateMachine.createState Lb_ParachuteHitGround\n"
                  "AnimationStateMachine.createState Ub_ParachuteHitGround\n"
                  "AnimationStateMachine.createState Lb_ParachuteDeadHitGround\n"
                  "AnimationStateMachine.createState Ub_ParachuteDeadHitGround\n"
                  "AnimationStateMachine.createState HandSign_Freeze\n"
                  "AnimationStateMachine.createState HandSign_1\n"
                  "AnimationStateMachine.createState HandSign_2\n"
                  "AnimationStateMachine.createState HandSign_3\n"
                  "AnimationStateMachine.createState HandSign_4\n"
                  "AnimationStateMachine.createState HandSign_5\n"
                  "AnimationStateMachine.createState HandSign_6\n"
                  "AnimationStateMachine.createState Lb_SitInVehicle\n"
                  "AnimationStateMachine.createState Ub_SitInVehicle\n"
                  "AnimationStateMachine.createState Lb_StandInVehicle\n");
    }
    void TearDown() override
    {
        // Takes things down in the reverse order of SetUp, machine before module. The skeleton
        // pools that the close drops are made again for the tests that run without the module.
        dropMachine();
        module.close();
        vorn::anim::Skeleton::initMemory();
        SoldierTest::TearDown();
    }
    static void dropMachine()
    {
        delete vorn::anim::activeAnimationStateMachine;
        vorn::anim::activeAnimationStateMachine = nullptr;
    }
    void runScript(const std::string& text)
    {
        // An unaccepted line shows up as a non-empty result and is printed, but the rest of the
        // script still runs.
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            std::string result;
            console.handleCommand(line, result, totalAccess);
            EXPECT_EQ(result, "") << line;
        }
    }
    // Looks the index up at the time of the call, so states that a test adds with its own script
    // are found as well.
    static int state(const std::string& name)
    {
        return vorn::anim::AnimationStateMachine::getActiveAnimationStateMachine()->findState(name);
    }
    QZSoldier* makeSoldier(bool skeleton = true)
    {
        QZSoldierTemplate* t = soldierTemplate(skeleton);
        // The defaults have to be on the template before build, since the soldier takes them over
        // while it is being made.
        t->setAnimationState(0, "Lb_Idle");
        t->setAnimationState(1, "Ub_Idle");
        return build<QZSoldier>(t);
    }
    // Instance 0 moves the lower body and instance 1 the upper. The hand signs run on instance 3.
    int lower(QZSoldier* s) { return s->animationInstance(0).getCurrentState(); }
    int upper(QZSoldier* s) { return s->animationInstance(1).getCurrentState(); }

    vorn::mox2::io::OldConsole console;
    vorn::mox2::animationTools::AnimModule module;
};

TEST_F(AnimatedSoldierTest, StatesAreSetByNameWithOrWithoutForce)
{
    QZSoldier* soldier = makeSoldier();
    EXPECT_EQ(lower(soldier), state("Lb_Idle"));
    EXPECT_EQ(upper(soldier), state("Ub_Idle"));
    EXPECT_EQ(soldier->animationInstance(1).getDefaultState(), -1);

    // Force does not help an unknown name, and half 2 is refused even with a known one, so both
    // calls leave the lower body idle.
    soldier->setAnimationState(0, "No_Such_State", true);
    soldier->setAnimationState(2, "Lb_Lie", true);
    EXPECT_EQ(lower(soldier), state("Lb_Idle"));

    soldier->setAnimationState(0, "Lb_Lie", false);
    EXPECT_EQ(lower(soldier), state("Lb_Lie"));
    // Starting a state again does not change its index, so the timer is what tells a restart from
    // a call that did nothing.
    const float held = soldier->animationInstance(0).getTimer();
    soldier->setAnimationState(0, "Lb_Lie", false); // same state, no force: nothing
    EXPECT_EQ(soldier->animationInstance(0).getTimer(), held);
    soldier->setAnimationState(0, "Lb_Lie", true); // force restarts it
    EXPECT_NE(soldier->animationInstance(0).getTimer(), held);

    // Lying picks the lying variants and the pose.
    EXPECT_EQ(soldier->getPose(), POSE_LYING);
    // The lower body decides which fire state the upper body gets: Ub_LieFire while the lower
    // state carries the lying flag, Ub_Fire otherwise.
    soldier->triggerFireAnimation();
    EXPECT_EQ(upper(soldier), state("Ub_LieFire"));
    soldier->setAnimationState(0, "Lb_Idle", false);
    EXPECT_EQ(soldier->getPose(), POSE_STANDING);
    soldier->triggerFireAnimation();
    EXPECT_EQ(upper(soldier), state("Ub_Fire"));

    soldier->setAnimationState(0, "Lb_Swim", false);
    // isSwimming reads the flag of the current lower state, so entering Lb_Swim is enough.
    EXPECT_TRUE(soldier->isSwimming());
    EXPECT_FALSE(soldier->getIsSwimming()); // the stored flag is separate
    vorn::mox2::io::PlayerInput input;
    input.setEnabled(vorn::mox2::io::PIAction, true);
    input.setInput(vorn::mox2::io::PIAction, 1.0f);
    // Makes sure that the press went in, or the zero checked after handleSwimAction would prove
    // nothing.
    ASSERT_EQ(input.value(vorn::mox2::io::PIAction), 1.0f);
    Vec3 direction;
    soldier->handleSwimAction(input, direction);
    // A swimming soldier uses the action press up, so code that reads the same input later does
    // not act on it again.
    EXPECT_EQ(input.value(vorn::mox2::io::PIAction), 0.0f);

    // The world time is a static shared by all tests, so it is set back to zero after the check.
    vorn::mox2::WorldPref::mWorldTime = 12.5;
    soldier->triggerFallingAnimation();
    EXPECT_EQ(soldier->getFallStartTime(), 12.5);
    vorn::mox2::WorldPref::mWorldTime = 0.0;
}

TEST_F(AnimatedSoldierTest, TheObjectCommandsDriveTheActiveSoldier)
{
    QZSoldier* soldier = makeSoldier();
    auto* player = new QZPlayer();
    soldier->enter(player, false);
    ASSERT_TRUE(soldier->isFirstPerson());
    // The commands name no soldier; they act on whatever the active object is.
    objectManager->setActiveObject(soldier);

    // Forced: the current state is started again, a lower body of any name.
    EXPECT_EQ(run("Object.setAnimationState 0 Lb_Lie").first, 0);
    EXPECT_EQ(lower(soldier), state("Lb_Lie"));
    // An unknown state still returns 0. The command was carried out as far as the console is
    // concerned, and the soldier stays as it was.
    EXPECT_EQ(run("Object.setAnimationState 0 no_such_state").first, 0);
    EXPECT_EQ(lower(soldier), state("Lb_Lie"));
    EXPECT_EQ(run("Object.setAnimationState 2 Lb_Idle").first, 0);
    EXPECT_EQ(lower(soldier), state("Lb_Lie"));

    // run gives back the result code and the printed text; success is 0, here with no text.
    EXPECT_EQ(run("Object.setFirstPerson 0"), std::make_pair(0, std::string()));
    EXPECT_FALSE(soldier->isFirstPerson());
    EXPECT_EQ(run("Object.setFirstPerson 1").first, 0);
    EXPECT_TRUE(soldier->isFirstPerson());

    // The upper state is remembered because showing the information must not move either body
    // half.
    const int upperBefore = upper(soldier);
    EXPECT_EQ(run("Object.showAnimationStateInfo"), std::make_pair(0, std::string()));
    EXPECT_EQ(upper(soldier), upperBefore);
    EXPECT_EQ(lower(soldier), state("Lb_Lie"));
    // No armour: the damage entry has nothing to change.
    EXPECT_EQ(run("Object.handleDamage 5").first, 0);

    // Without a soldier as the active object none of them acts.
    objectManager->setActiveObject(nullptr);
    // The return code is not 0 this time, so a missing soldier can be told from a state name that
    // is not found.
    EXPECT_NE(run("Object.setFirstPerson 0").first, 0);
    EXPECT_TRUE(soldier->isFirstPerson());
    EXPECT_NE(run("Object.setAnimationState 0 Lb_Idle").first, 0);
    EXPECT_EQ(lower(soldier), state("Lb_Lie"));
    soldier->exit(false);
    player->release();
}

TEST_F(AnimatedSoldierTest, TheItemCommandsArmTheActiveSoldierByTemplateName)
{
    // The item index is the slot that an item goes into when a kit brings it: rifle 3, pistol 2,
    // knife 1.
    for (const auto& [name, index] : {std::pair<const char*, int>{"rifle", 3}, {"pistol", 2}, {"knife", 1}})
        makeTemplate<HandFireArmsTemplate>(name)->setItemIndex(index);
    makeTemplate<KitTemplate>("assault")->addTemplate("rifle");
    makeTemplate<KitTemplate>("scout")->addTemplate("knife");
    QZSoldierTemplate* t = soldierTemplate(true);
    // The shared template has five slots, 0 to 4. Slot 5 is asked for below, and with twelve slots
    // an empty answer there means that nothing was put in, not that the slot does not exist.
    t->setInventorySize(12);
    auto* soldier = build<QZSoldier>(t);
    objectManager->setActiveObject(soldier);

    struct Step {
        const char* line;
        int active;       // the active slot afterwards
        const char* item; // the template in that slot, null for none
    };
    // The steps run on one soldier, so each starts from the result of the last. The assault kit
    // puts the rifle in slot 3, and the pistol then becomes active in slot 2. An unknown kit or
    // item changes nothing. The scout kit replaces the assault kit and makes the knife in slot 1
    // active.
    const Step steps[] = {
        {"Object.addKitByName assault", 3, "rifle"},
        {"Object.addKitByName no_such_kit", 3, "rifle"},
        {"Object.addItem pistol 2", 2, "pistol"},
        {"Object.addItem no_such_item 5", 2, "pistol"},
        {"Object.addKitByName scout", 1, "knife"}, // the old kit goes with its items
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.line);
        // Unknown names return 0 as well, so the slots have to be checked to see whether anything
        // was added.
        EXPECT_EQ(run(step.line).first, 0);
        EXPECT_EQ(soldier->getActiveItemIndex(), step.active);
        IObject* item = soldier->getActiveItem();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->m_template->getName(), step.item);
    }
    EXPECT_EQ(soldier->getItem(5), nullptr);
    EXPECT_EQ(soldier->getItem(3), nullptr) << "the dropped kit took the rifle";

    objectManager->setActiveObject(nullptr);
    EXPECT_NE(run("Object.addItem pistol 4").first, 0);
    // Slot 4 was not used before, so an item in it could have come from this refused command
    // alone.
    EXPECT_EQ(soldier->getItem(4), nullptr);
}

TEST_F(AnimatedSoldierTest, SpeakClampsTheSignAndSpeakLineDoesNot)
{
    QZSoldier* soldier = makeSoldier();
    const int freeze = state("HandSign_Freeze");
    struct Case {
        bool line;
        int sign, expected;
        const char* text;
        std::size_t queued;
    };
    // Signs are held to 0 to 6 by speak: 9 becomes 6 and -3 becomes 0. With speakLine 9 matches no
    // sign, so the earlier freeze + 2 stays. Each character is one queue entry. speak replaces the
    // queue, giving 2 and then 3. speakLine adds to it, 3 + 2 = 5 and 5 + 1 = 6, and the last
    // speak with an empty text leaves 0. The order of the cases matters.
    for (const Case& c : {Case{false, 9, freeze + 6, "ab", 2}, Case{false, -3, freeze, "abc", 3},
                          Case{true, 2, freeze + 2, "de", 5}, Case{true, 9, freeze + 2, "f", 6},
                          Case{false, 4, freeze + 4, "", 0}}) {
        SCOPED_TRACE(c.sign);
        if (c.line)
            soldier->speakLine(c.sign, c.text);
        else
            soldier->speak(c.sign, c.text);
        EXPECT_EQ(soldier->animationInstance(3).getCurrentState(), c.expected);
        EXPECT_EQ(soldier->getFaceQueue().size(), c.queued);
    }
}

TEST_F(AnimatedSoldierTest, FarSoldiersArePosedWithTheReducedMaskAndNearOnesTwist)
{
    IObject* camera = managerCamera();
    ASSERT_NE(camera, nullptr);
    camera->setAbsolutePosition(Vec3(200.0f, 0.0f, 0.0f));
    QZSoldier* far = makeSoldier();
    // The far soldier is given an aim and a strafe bit, so a twist or an aimed bone would show if
    // the far path did not leave them out.
    far->setAim(10.0f, 20.0f);
    far->setStateBits(SB_STRAFING_POSITIVE);
    far->updateVisibleSets();
    far->updateAnimations(1.0f / 30.0f);
    EXPECT_EQ(far->getLastBoneMask(), QZSoldier::kFarBoneLimit);
    EXPECT_EQ(far->getStrafeTwist(), 0.0f);
    // No bone may carry an extra rotation when the soldier is posed with the reduced limit.
    for (int b = 0; b < far->getSkeleton()->getBoneCount(); ++b)
        EXPECT_FALSE(far->getSkeleton()->bone(b).postAbsoluteInUse) << b;

    camera->setAbsolutePosition(Vec3(10.0f, 0.0f, 0.0f));
    QZSoldier* near = makeSoldier();
    near->updateVisibleSets();
    near->setAim(10.0f, 20.0f);
    near->updateAnimations(1.0f / 30.0f);
    // A near soldier is posed with -1, which sets no limit on the bones.
    EXPECT_EQ(near->getLastBoneMask(), -1);
    // Spine, the two bones after it; the fifth after it is not in this
    // skeleton and is left alone.
    for (int b : {1, 2, 3})
        EXPECT_TRUE(near->getSkeleton()->bone(b).postAbsoluteInUse) << b;

    // Strafing alone twists toward 0.8 at 3.0 per second.
    near->setStateBits(SB_STRAFING_POSITIVE);
    // 3.0 per second over a thirtieth of a second is 0.1 for each update, so three updates give
    // 0.3.
    for (int i = 0; i < 3; ++i)
        near->updateAnimations(1.0f / 30.0f);
    EXPECT_NEAR(near->getStrafeTwist(), 0.3f, 1e-5f);
    // Six more updates would make 0.9, but the twist stops at its target of 0.8 and does not swing
    // past it.
    for (int i = 0; i < 6; ++i)
        near->updateAnimations(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(near->getStrafeTwist(), 0.8f);
    // Diagonal movement twists less; going backward turns the sign.
    struct Case {
        std::uint16_t bits;
        float target;
    };
    // The flags are copied into sixteen-bit constants so that their combinations fit the field of
    // the case without a cast.
    constexpr std::uint16_t forward = SB_MOVING_FORWARD, backward = SB_MOVING_BACKWARD;
    constexpr std::uint16_t positive = SB_STRAFING_POSITIVE, negative = SB_STRAFING_NEGATIVE;
    for (const Case& c : {Case{forward | positive, 0.5f}, Case{backward | positive, -0.5f},
                          Case{forward | negative, -0.4f}, Case{backward | negative, 0.4f}, Case{negative, -0.8f},
                          Case{0, 0.0f}}) {
        near->setStateBits(c.bits);
        // Each case starts from the twist of the one before. Thirty updates can move it by 3.0.
        // The longest way, from 0.4 to -0.8, is 1.2 and takes twelve, so the target is reached
        // every time and can be compared closely.
        for (int i = 0; i < 30; ++i)
            near->updateAnimations(1.0f / 30.0f);
        EXPECT_FLOAT_EQ(near->getStrafeTwist(), c.target) << c.bits;
    }

    // Without the biped bones nothing is aimed and nothing breaks.
    QZSoldierTemplate* plain = makeTemplate<QZSoldierTemplate>("plain");
    // This skeleton has none of the bones that init looks for, so the bone indices stay unset, and
    // aiming has to check for that before it touches a bone.
    plain->createSkeleton("two_bones.skl");
    auto* bare = build<QZSoldier>(plain);
    bare->setAim(10.0f, 20.0f);
    bare->updateAnimations(1.0f / 30.0f);
    for (int b = 0; b < bare->getSkeleton()->getBoneCount(); ++b)
        EXPECT_FALSE(bare->getSkeleton()->bone(b).postAbsoluteInUse) << b;
}

TEST_F(AnimatedSoldierTest, InFirstPersonTheSkeletonFollowsTheCameraWithTheHandsOffsetAlongItsAxes)
{
    // Adds one more state to the machine built in SetUp; it is the only one here that sways the
    // camera.
    runScript("AnimationStateMachine.createState Cam_Sway\n"
              "AnimationStateMachine.setCameraShakeLeftRight 0 0.5 10\n");
    makeTemplate<CameraTemplate>("eye");
    QZSoldierTemplate* t = soldierTemplate(true);
    // The eye is the only camera among the children, so it becomes the active one.
    t->addTemplate("eye");
    t->setAnimationState(0, "Lb_Idle");
    t->setAnimationState(1, "Ub_Idle");
    auto* soldier = build<QZSoldier>(t);
    auto* player = new QZPlayer();
    soldier->enter(player, false);
    ASSERT_TRUE(soldier->isFirstPerson());
    auto* camera = dynamic_cast<IObject*>(soldier->getActiveCamera());
    ASSERT_NE(camera, nullptr);

    // A camera turned a quarter about y, its right axis along -z.
    Mat4 view;
    // The rows are the camera's right, up and forward axes in that order, followed by its
    // position. Right is -z and forward is +x, so an offset along the wrong axis cannot pass for
    // the right one.
    view.setRow(0, Vec3(0.0f, 0.0f, -1.0f));
    view.setRow(1, Vec3(0.0f, 1.0f, 0.0f));
    view.setRow(2, Vec3(1.0f, 0.0f, 0.0f));
    view.setPosition(Vec3(0.0f, 1.6f, 0.2f));
    // Poses the soldier once with the given hands offset and returns where the bones ended up. The
    // offset and the camera are both set before the update, because the skeleton is placed from
    // them during it. The view is set again on each call, so nothing from an earlier pose remains
    // in it.
    auto bonesWith = [&](const Vec3& hands) {
        t->center1pHands = hands;
        camera->setRelativeTransformation(view);
        soldier->updateAnimations(1.0f / 30.0f);
        EXPECT_EQ(soldier->getLastBoneMask(), -1);
        std::vector<Vec3> at;
        for (int b = 0; b < soldier->getSkeleton()->getBoneCount(); ++b)
            at.push_back(soldier->getSkeleton()->bone(b).absolute.getPosition());
        return at;
    };
    // The pose with no offset is the reference. Comparing against it takes out the skeleton's own
    // shape, so that the difference is the placement alone.
    const std::vector<Vec3> still = bonesWith(Vec3());
    const std::vector<Vec3> moved = bonesWith(Vec3(0.1f, 0.2f, 0.3f));
    // 0.1 along the camera's right (-z), 0.2 up, 0.3 along its forward (+x).
    const Vec3 shift(0.3f, 0.2f, -0.1f);
    ASSERT_FALSE(still.empty());
    ASSERT_EQ(still.size(), moved.size());
    // The whole skeleton is shifted, so every bone has to move by the same amount and not just the
    // hands.
    for (size_t b = 0; b < still.size(); ++b) {
        EXPECT_NEAR(moved[b].x - still[b].x, shift.x, 1e-5f) << b;
        EXPECT_NEAR(moved[b].y - still[b].y, shift.y, 1e-5f) << b;
        EXPECT_NEAR(moved[b].z - still[b].z, shift.z, 1e-5f) << b;
    }

    // A camera shake sways the view before the camera places it.
    soldier->triggerCameraShake(state("Cam_Sway"));
    // One step is needed before the shake matrix holds a movement; triggering alone does not fill
    // it.
    soldier->updateCameraShake(1.0f / 30.0f);
    const Vec3 sway = soldier->getCameraShakeMatrix().getPosition();
    // With a sway near zero the comparison below would pass even if the shake were ignored.
    ASSERT_GT(std::fabs(sway.x), 0.1f);
    // The hands offset is zero again, so any difference from the reference pose comes from the
    // shake.
    const std::vector<Vec3> swayed = bonesWith(Vec3());
    for (size_t b = 0; b < still.size(); ++b) {
        EXPECT_NEAR(swayed[b].x - still[b].x, 0.0f, 1e-5f) << b;
        EXPECT_NEAR(swayed[b].y - still[b].y, 0.0f, 1e-5f) << b;
        EXPECT_NEAR(swayed[b].z - still[b].z, -sway.x, 1e-5f) << b; // along the camera's right, -z
    }
    soldier->exit(false);
    player->release();
}

TEST_F(AnimatedSoldierTest, SwimmingStartsAndStopsWithTheDepthAndHoldsTheSwimmerAtTheSurface)
{
    QZSoldier* soldier = makeSoldier();
    soldier->setAbsolutePosition(Vec3(0.0f, 5.0f, 0.0f));
    // The soldier is below the later water height, but with no terrain there is no water to ask
    // for, so the state must not change.
    soldier->updateSwimming(0.1f); // no terrain: nothing
    EXPECT_EQ(lower(soldier), state("Lb_Idle"));

    worldtest::FakeTerrain terrain(-50.0f);
    // The ground lies far below at -50, so the water height of 10 alone decides the cases.
    terrain.water = 10.0f;
    struct Case {
        const char* start;
        bool dead;
        float y;
        const char* lowerAfter;
        float yAfter;
    };
    // With water at 10, an idle soldier at 9.70 stays idle and one at 9.66 starts to swim. A
    // swimmer at 8.00 is lifted to 9.70, and one at 9.80 stops. A dead soldier at 4.00 also floats
    // up to 9.70 but keeps its state, and one above the water is left where it is. The start and
    // stop heights differ, so a soldier resting at 9.70 does not flicker between the states.
    for (const Case& c : {Case{"Lb_Idle", false, 9.70f, "Lb_Idle", 9.70f},
                          Case{"Lb_Idle", false, 9.66f, "Lb_StartSwim", 9.66f},
                          Case{"Lb_Swim", false, 9.70f, "Lb_Swim", 9.70f},
                          Case{"Lb_Swim", false, 8.00f, "Lb_Swim", 9.70f},
                          Case{"Lb_Swim", false, 9.80f, "Lb_EndSwim", 9.80f},
                          Case{"Lb_Idle", true, 4.00f, "Lb_Idle", 9.70f},
                          Case{"Lb_Idle", true, 12.0f, "Lb_Idle", 12.0f}}) {
        SCOPED_TRACE(std::string(c.start) + " " + std::to_string(c.y));
        soldier->setAnimationState(0, c.start, false);
        soldier->setDead(c.dead);
        // State, dead mark and height are all set anew, so the cases do not depend on each other.
        soldier->setAbsolutePosition(Vec3(0.0f, c.y, 0.0f));
        soldier->updateSwimming(0.1f);
        EXPECT_EQ(lower(soldier), state(c.lowerAfter));
        EXPECT_NEAR(soldier->getAbsolutePosition().y, c.yAfter, 1e-4f);
    }
}

TEST_F(AnimatedSoldierTest, TheParachuteOpensAndClosesOnce)
{
    RecordingDriver driver;
    QZSoldierTemplate* t = soldierTemplate(true);
    t->setAnimationState(0, "Lb_Idle");
    // The two drag values are far apart, so it is clear which of them the physics node was given.
    t->parachuteDrag = 7.0f;
    t->setDrag(0.5f);
    auto* soldier = build<QZSoldier>(t);
    auto* node = new PhysicsNode();
    soldier->setComponent(IID_IPhysicsNode, node);
    // The soldier holds the node from here on, and the pointer stays good as long as the soldier
    // does.
    node->release();
    auto* player = new QZPlayer();
    // The recorder answers for this id alone; with another one no event would be counted.
    player->setId(4);
    player->setIsRemote(true);
    soldier->enter(player, false);
    IObject* chute = soldier->getParachute();
    ASSERT_NE(chute, nullptr);

    soldier->setIsParachuting(true);
    EXPECT_TRUE(soldier->isParachuting());
    EXPECT_FLOAT_EQ(node->getDrag(), 7.0f);
    EXPECT_FALSE(chute->m_flags & 0x1);
    EXPECT_EQ(lower(soldier), state("Lb_ParachuteOpen"));
    EXPECT_EQ(upper(soldier), state("Ub_ParachuteOpen"));
    soldier->setIsParachuting(true);
    // Opening an open parachute is ignored, so the event is counted once for two calls.
    EXPECT_EQ(driver.stats.opened, 1);

    soldier->setIsParachuting(false);
    EXPECT_FALSE(soldier->isParachuting());
    // Closing puts back the drag of the template, not a value remembered from before the opening.
    EXPECT_FLOAT_EQ(node->getDrag(), 0.5f);
    EXPECT_TRUE(chute->m_flags & 0x1);
    EXPECT_EQ(lower(soldier), state("Lb_ParachuteHitGround"));
    EXPECT_EQ(driver.stats.closed, 1);

    // The dead mark changes which landing states are chosen when the parachute closes; opening and
    // closing are still counted, which brings both counters to 2.
    soldier->setDead(true);
    soldier->setIsParachuting(true);
    soldier->setIsParachuting(false);
    EXPECT_EQ(lower(soldier), state("Lb_ParachuteDeadHitGround"));
    EXPECT_EQ(upper(soldier), state("Ub_ParachuteDeadHitGround"));
    EXPECT_EQ(driver.stats.opened, 2);
    EXPECT_EQ(driver.stats.closed, 2);

    // Water statistics follow changes of the stored flag only.
    soldier->setIsSwimming(true);
    soldier->setIsSwimming(true);
    soldier->setIsSwimming(false);
    // Two calls with true and one with false make one entry and one exit.
    EXPECT_EQ(driver.stats.entered, 1);
    EXPECT_EQ(driver.stats.exited, 1);

    soldier->exit(false);
    player->release();
}

TEST_F(AnimatedSoldierTest, WithoutAParachuteChildOnlyTheStateBitChanges)
{
    makeTemplate<SimpleObjectTemplate>("body");
    auto* t = makeTemplate<QZSoldierTemplate>("bare");
    // The body is the only child, so there is nothing named Parachute to show or hide.
    t->addTemplate("body");
    t->setAnimationState(0, "Lb_Idle");
    auto* soldier = build<QZSoldier>(t);
    ASSERT_EQ(soldier->getParachute(), nullptr);
    soldier->setIsParachuting(true);
    EXPECT_TRUE(soldier->isParachuting());
    // The parachuting mark is set all the same, but the open state is not entered. Code that reads
    // the mark cannot take it as proof that there is a parachute.
    EXPECT_EQ(lower(soldier), state("Lb_Idle"));
    soldier->setIsParachuting(false);
    EXPECT_FALSE(soldier->isParachuting());
    EXPECT_EQ(lower(soldier), state("Lb_Idle"));
}

TEST_F(AnimatedSoldierTest, SeatUseSetsTheStatesTheSeatAsksFor)
{
    using S = QZSoldier;
    // lowerName and upperName are what the seat asks for, with an empty string for no wish; lower
    // and upper are the states expected afterwards.
    struct Case {
        int flags;
        const char *lowerName, *upperName;
        const char *lower, *upper;
        bool firstPerson;
    };
    // Names given by the seat win. Without them a plain seat sits both halves down, and a standing
    // seat changes the lower half to standing. A seat that shows weapons leaves the landing states
    // as they are, unless sitting is forced, which changes the lower half alone. First person
    // follows the show-weapons flag in all five cases.
    for (const Case& c : {Case{S::c_SeatShowWeapons, "", "", "Lb_ParachuteHitGround", "Ub_ParachuteHitGround", true},
                          Case{0, "", "", "Lb_SitInVehicle", "Ub_SitInVehicle", false},
                          Case{S::c_SeatShowStandingSoldier, "", "", "Lb_StandInVehicle", "Ub_SitInVehicle", false},
                          Case{S::c_SeatShowWeapons | S::c_SeatForceSittingSoldier, "", "", "Lb_SitInVehicle", "Ub_ParachuteHitGround", true},
                          Case{0, "Lb_Lie", "Ub_Fire", "Lb_Lie", "Ub_Fire", false}}) {
        SCOPED_TRACE(c.flags);
        QZSoldier* soldier = makeSoldier();
        QZSoldierTemplate* t = soldierTemplate(true);
        auto* vehicle = new RiddenSoldier(t);
        vehicle->init();
        // The soldier has to be a child of the vehicle, as it would be when seated, before
        // setUseSeat is called.
        vehicle->addChild(soldier);
        auto* player = new QZPlayer(); // a local human
        soldier->enter(player, false);
        ASSERT_TRUE(soldier->isFirstPerson());
        // Entering has already switched to first person. It is turned off here, so that a true at
        // the end must have come from setUseSeat.
        soldier->setFirstPerson(false, true, false, false); // as a remote view would start
        player->setIsRemote(false);
        // An open parachute puts both halves into the open states, so the landing states found
        // later show that the seat closed it.
        soldier->setIsParachuting(true);

        // The seat closes the parachute (landing states), then sets what it asks for.
        soldier->setUseSeat(c.flags, c.lowerName, c.upperName);
        EXPECT_FALSE(soldier->isParachuting());
        EXPECT_EQ(lower(soldier), state(c.lower));
        EXPECT_EQ(upper(soldier), state(c.upper));
        EXPECT_EQ(soldier->isFirstPerson(), c.firstPerson);

        // The soldier is taken out of the vehicle before the player leaves, so the next case
        // starts with a new pair.
        vehicle->removeChild(soldier);
        soldier->exit(false);
        player->release();
    }
}

// The soldier a player controls: the controlled object itself, or the first
// soldier below it (a vehicle carrying one); none below a plain object.
TEST_F(SoldierTest, TheSoldierOfAControlledObjectIsFoundBelowIt)
{
    QZSoldierTemplate* t = soldierTemplate(false);
    auto* soldier = build<QZSoldier>(t);
    // A soldier is its own answer, and null is answered with null, so callers need no check of
    // their own before asking.
    EXPECT_EQ(findSoldier(soldier), soldier);
    EXPECT_EQ(findSoldier(nullptr), nullptr);

    auto* carrier = makeTemplate<AnimatedBundleTemplate>("carrier");
    carrier->addTemplate("body");
    // The template made by soldierTemplate is used as a child here, so building the carrier makes
    // a second soldier below it.
    carrier->addTemplate("soldier");
    auto* vehicle = build<AnimatedBundle>(carrier);
    QZSoldier* riding = findSoldier(vehicle);
    ASSERT_NE(riding, nullptr);
    // The search has to stay below the object it is given and not return the other soldier that
    // also exists.
    EXPECT_NE(riding, soldier);
    EXPECT_EQ(riding->m_parent, vehicle);

    auto* empty = makeTemplate<AnimatedBundleTemplate>("empty");
    empty->addTemplate("body");
    // The body is a child but not a soldier, so the search ends with null.
    EXPECT_EQ(findSoldier(build<AnimatedBundle>(empty)), nullptr);

    soldier->destroy();
    vehicle->destroy();
    objectManager->destroyObjects();
}

} // namespace
} // namespace bundletest

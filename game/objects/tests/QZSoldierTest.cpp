// The soldier object: what construction builds from the template (slots,
// skeleton copies, parachute, bone-carried parts, cameras, flags), the
// player-control and container answers, enter and exit by a player, the
// registration as player-control object and the pco search.
#include <gtest/gtest.h>

#include "BundleTestSupport.h"
#include "PlayerTestSupport.h"
#include "engine/world/IObjectManager.h"
#include "game/objects/QZPlayer.h"
#include "game/objects/QZSoldier.h"
#include "game/objects/QZSoldierTemplate.h"

namespace bundletest {
namespace {

using vorn::qz::QZPlayer;

class SoldierTest : public BundleTest {
protected:
    QZSoldierTemplate* soldierTemplate(bool withSkeleton)
    {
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
        t->bindToSkeletonPart("Bip01_R_Hand", 2);
        t->addKitItem("no_such_kit");
        return t;
    }
};

TEST_F(SoldierTest, ConstructionBuildsTheBodyFromTheTemplate)
{
    for (const bool skeleton : {true, false}) {
        SCOPED_TRACE(skeleton);
        QZSoldierTemplate* t = soldierTemplate(skeleton);
        auto* soldier = build<QZSoldier>(t);
        ASSERT_NE(soldier, nullptr);

        for (unsigned flag : {0x800u, 0x2000u, 0x1000u, 0x4u})
            EXPECT_TRUE(soldier->m_flags & flag) << flag;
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
        EXPECT_EQ(soldier->getParachute(), chute);
        EXPECT_TRUE(chute->m_flags & 0x1);
        EXPECT_FALSE(body->m_flags & 0x1);

        if (skeleton) {
            ASSERT_NE(soldier->getSkeleton(), nullptr);
            ASSERT_NE(soldier->getCollisionSkeleton(), nullptr);
            EXPECT_NE(soldier->getSkeleton(), soldier->getCollisionSkeleton());
            EXPECT_NE(soldier->getSkeleton(), t->getSkeleton());
            EXPECT_EQ(soldier->getSkeleton()->getBoneCount(), 5);
            ASSERT_EQ(soldier->getSkeletonParts().size(), 1u);
            EXPECT_EQ(soldier->getSkeletonParts()[0].child, chute->m_nextSibling);
            EXPECT_EQ(soldier->getSkeletonParts()[0].boneIndex, 3);
            EXPECT_EQ(soldier->getSkeletonParts()[0].boneCount, 2);
        } else {
            EXPECT_EQ(soldier->getSkeleton(), nullptr);
            EXPECT_TRUE(soldier->getSkeletonParts().empty());
        }
    }
}

TEST_F(SoldierTest, PlayerControlAnswers)
{
    QZSoldierTemplate* t = soldierTemplate(false);
    auto* soldier = build<QZSoldier>(t);
    ASSERT_NE(soldier, nullptr);

    auto* pco = static_cast<IPlayerControlObject*>(soldier->queryInterface(IID_IPlayerControlObject));
    ASSERT_NE(pco, nullptr);
    EXPECT_EQ(pco->getPreferredPco(), pco);
    EXPECT_EQ(soldier->queryInterface(IID_IBase), static_cast<IObject*>(soldier));
    EXPECT_EQ(soldier->queryInterface(IID_IObject), static_cast<IObject*>(soldier));
    EXPECT_EQ(soldier->queryInterface(IID_IItemContainerObject), static_cast<IItemContainerObject*>(soldier));
    EXPECT_EQ(soldier->queryInterface(12345), nullptr);

    EXPECT_EQ(pco->getPcoId(), 0);
    ASSERT_EQ(pco->getPcos().size(), 1u);
    EXPECT_EQ(pco->getPcos().at(0), pco);
    EXPECT_EQ(pco->getLastOccupidePlayer(), -1);
    EXPECT_EQ(pco->getLastOccupideTime(), -1.0f);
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
    EXPECT_EQ(soldier->getPlayerInputObjects(), (std::list<IObject*>{a, b}));
    pco->removePlayerInputObject(a);
    pco->removePlayerInputObject(a);
    EXPECT_EQ(soldier->getPlayerInputObjects(), (std::list<IObject*>{b}));

    // Held objects; out-of-range indexes give nothing.
    pco->addWeapon(a);
    EXPECT_EQ(pco->getNWeapons(), 1);
    EXPECT_EQ(pco->getWeapon(0), a);
    EXPECT_EQ(pco->getWeapon(1), nullptr);
    EXPECT_EQ(pco->getWeapon(-1), nullptr);
    pco->clearWeapons();
    EXPECT_EQ(pco->getNWeapons(), 0);
}

TEST_F(SoldierTest, EnterAndExitByAPlayer)
{
    QZSoldierTemplate* t = soldierTemplate(true);
    auto* soldier = build<QZSoldier>(t);
    auto* player = new QZPlayer();
    player->setTeam(2);

    soldier->enter(nullptr, false);
    EXPECT_FALSE(soldier->isOccupied());
    EXPECT_EQ(soldier->getOccupingPlayer(), nullptr);

    soldier->setAim(10.0f, 20.0f);
    soldier->enter(player, false);
    EXPECT_TRUE(soldier->isOccupied());
    EXPECT_EQ(soldier->getOccupingPlayer(), player);
    EXPECT_EQ(player->getVehicle(), soldier);
    EXPECT_EQ(player->getInputId(), 0);
    EXPECT_EQ(player->getSoldierVehicle(), soldier);
    EXPECT_EQ(soldier->getTeam(), 2);
    EXPECT_EQ(soldier->getAimPitch(), 0.0f);
    EXPECT_EQ(soldier->getAimYaw(), 0.0f);

    // exitPlayer leaves the occupied mark; exit clears it.
    EXPECT_FALSE(soldier->exitPlayer());
    EXPECT_TRUE(soldier->isOccupied());
    EXPECT_EQ(soldier->getOccupingPlayer(), nullptr);
    EXPECT_EQ(player->getVehicle(), nullptr);
    soldier->exit(false); // no occupant: nothing
    EXPECT_TRUE(soldier->isOccupied());
    soldier->enter(player, false);
    soldier->exit(false);
    EXPECT_FALSE(soldier->isOccupied());
    EXPECT_EQ(player->getVehicle(), nullptr);

    player->release();
    soldier->destroy();
    objectManager->destroyObjects();
}

TEST_F(SoldierTest, InitRegistersAndDestroyDropsThePlayerControlObject)
{
    QZSoldierTemplate* t = soldierTemplate(false);
    auto* soldier = build<QZSoldier>(t);
    const auto id = soldier->m_id;
    EXPECT_EQ(objectManager->getPcoMap().count(id), 1u);
    soldier->destroy();
    EXPECT_EQ(objectManager->getPcoMap().count(id), 0u);
    objectManager->destroyObjects();
}

TEST_F(SoldierTest, TheTemplateMakesSoldiersAndPreCachesOne)
{
    QZSoldierTemplate* t = soldierTemplate(true);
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
    outer->getChild()->addChild(inner);

    std::map<int, IPlayerControlObject*> found;
    findPlayerControlObjects(nullptr, found);
    EXPECT_TRUE(found.empty());
    findPlayerControlObjects(outer, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.at(0), static_cast<IPlayerControlObject*>(outer));

    found.clear();
    findPlayerControlObjects(outer->getChild(), found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.at(0), static_cast<IPlayerControlObject*>(inner));

}

} // namespace
} // namespace bundletest

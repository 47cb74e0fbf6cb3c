// Items and kit parts: template and item fields, switching on and off,
// teams, the spin while an item lies free, pick-up and drop through a test
// container, a kit part's bone and team geometry, and the record a real
// item's networkable writes against the independent encoder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "RecordTestSupport.h"
#include "BundleTestSupport.h"
#include "core/math/MathUtils.h"
#include "engine/BoneAnimation/BoneManager.h"
#include "engine/world/tests/PlayerFakes.h"
#include "io/module/IoModule.h"
#include "game/objects/items/Item.h"
#include "net/bitstream/BitStream.h"
#include "net/networkables/ItemNetworkable.h"
#include "net/networkables/ObjTemplNetworkModule.h"
#include "net/replication/NetworkManager.h"
#include "net/replication/NetworkableInfo.h"

namespace bundletest {
namespace {

// A container that records what it is asked and answers as told.
class TestContainer : public Object, public IItemContainerObject {
public:
    // Both bases declare the reference count calls. These overrides serve the two of them with the
    // single count kept by Object, whichever pointer the caller holds.
    int addRef() override { return Object::addRef(); }
    int release() override { return Object::release(); }
    IBase* queryInterface(unsigned int iid) const override
    {
        // The cast picks the container part of the object, whose address can differ from that of
        // the Object part. Other ids are left to Object, and no reference is added here.
        if (iid == IID_IItemContainerObject)
            return static_cast<IItemContainerObject*>(const_cast<TestContainer*>(this));
        return Object::queryInterface(iid);
    }
    bool isAddItemOk(IObject*, int) override { return true; }
    bool addItem(IObject* item, int slot) override
    {
        // The request is noted before the answer is given, so refused items appear in the list
        // too.
        added.emplace_back(item, slot);
        return accept;
    }
    IObject* getItem(int) override { return nullptr; }
    IObject* removeItem(int) override { return nullptr; }
    IObject* removeItem(IObject* item) override
    {
        removed.push_back(item);
        // A null result is how this container reports that it did not give the item up.
        return accept ? item : nullptr;
    }
    void setItemContainerType(int) override {}
    int getItemContainerType() const override { return -1; }

    // Switches both addItem and removeItem between agreeing and refusing. isAddItemOk ignores it
    // and agrees in either state.
    bool accept = true;
    std::vector<std::pair<IObject*, int>> added;
    std::vector<IObject*> removed;
};

// A player of the given id.
struct TestPlayer : worldtest::FakePlayer {
    explicit TestPlayer(int id) : worldtest::FakePlayer("player", id) {}
};

using ItemTest = BundleTest;

TEST_F(ItemTest, TemplatesHandTheirFieldsToNewItems)
{
    auto* t = makeTemplate<ItemTemplate>("medkit");
    EXPECT_EQ(t->getClassID(), 38034u);
    EXPECT_EQ(t->queryImplementation(38034), t);
    EXPECT_EQ(t->queryInterface(IID_IItemTemplate), static_cast<IItemTemplate*>(t));
    EXPECT_EQ(t->queryInterface(IID_IBundleTemplate), static_cast<IBundleTemplate*>(t));
    EXPECT_FLOAT_EQ(t->getYawSpeed(), 1.0f);
    // For index, type and team, -1 is the value before anything has been set.
    EXPECT_EQ(t->getItemIndex(), -1);
    EXPECT_EQ(t->getItemType(), -1);
    EXPECT_EQ(t->getTeam(), -1);
    EXPECT_FALSE(t->getTeamChange());

    t->setItemType(5);
    t->setTeam(2);
    t->setItemIndex(4);
    // Built after the setters above, because the test expects the item to start with the values
    // its template has at this point.
    auto* item = build<Item>(t);
    EXPECT_EQ(item->getOwnerId(), -1);
    EXPECT_EQ(item->getItemType(), 5);
    EXPECT_EQ(item->getTeam(), 2);
    EXPECT_EQ(item->getItemIndex(), 4);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(item->isReadyToUse());
    // The yaw speed is still at its default of 1, which is enough to ask for updates; the template
    // with speed 0 below is the counterpart.
    EXPECT_TRUE(item->m_flags & OF_HAS_UPDATE);
    EXPECT_EQ(item->queryInterface(IID_IItemObject), static_cast<IItemObject*>(item));
    EXPECT_EQ(item->queryInterface(IID_IObject), static_cast<IObject*>(item));
    // The item does not answer for its template's interface, so code holding an item must go to
    // the template to get it.
    EXPECT_EQ(item->queryInterface(IID_IItemTemplate), nullptr);
    EXPECT_NE(dynamic_cast<IItemFace*>(static_cast<IObject*>(item)), nullptr);

    // A template that does not spin asks for no updates.
    auto* still = makeTemplate<ItemTemplate>("kitLike");
    still->setYawSpeed(0.0f);
    EXPECT_FALSE(build<Item>(still)->m_flags & OF_HAS_UPDATE);
}

TEST_F(ItemTest, EnableDisableAndTeams)
{
    auto* t = makeTemplate<ItemTemplate>("flagLike");
    t->setTeam(1);
    auto* item = build<Item>(t);

    // The return value tells whether the call changed anything: false here, and true after the
    // disable calls below.
    EXPECT_FALSE(item->enable()) << "already enabled";
    item->disable();
    EXPECT_FALSE(item->isEnabled());
    EXPECT_TRUE(item->m_flags & OF_DISABLED);
    item->disable();
    EXPECT_FALSE(item->isEnabled());
    // One enable undoes two disables, so the state is a plain switch and not a counter.
    EXPECT_TRUE(item->enable());
    EXPECT_TRUE(item->isEnabled());
    EXPECT_FALSE(item->m_flags & OF_DISABLED);
    EXPECT_EQ(item->getUpdateFrequencyType(), UFT_DEFAULT);

    item->setTeam(2);
    EXPECT_EQ(item->getTeam(), 1) << "the template allows no team change";
    // Changed on the template after the item was built, and the item follows at once. The
    // permission is therefore looked up at the time of the call and not copied when the item is
    // made.
    t->setTeamChange(true);
    item->setTeam(2);
    EXPECT_EQ(item->getTeam(), 2);
}

TEST_F(ItemTest, AFreeItemTurnsByItsYawSpeedEveryUpdate)
{
    auto* t = makeTemplate<ItemTemplate>("crate");
    t->setYawSpeed(90.0f);
    auto* item = build<Item>(t);
    // Away from the origin, so that a turn about the world's axis would move the item and be
    // caught by the position checks.
    item->setAbsolutePosition(Vec3(5, 1, 2));

    struct Case {
        float dt;
        unsigned flags;
        bool carried;
        bool turns;
    };
    // Flags 0x3 do not stop the turn, while 0x4 does, and so does having a parent. The 10 second
    // step must turn the item as far as the one of a thirtieth.
    for (const Case& c : {Case{1.0f / 30.0f, 0x3, false, true}, Case{10.0f, 0, false, true},
                          Case{1.0f / 30.0f, 0x4, false, false}, Case{1.0f / 30.0f, 0, true, false}}) {
        auto* holder = makeTemplate<ItemTemplate>("holder");
        IObject* parent = c.carried ? build<Item>(holder) : nullptr;
        if (parent)
            parent->addChild(item);
        // Taken after the item got its parent, so that a change caused by attaching it is not
        // mistaken for a turn.
        const Mat4 before = item->getAbsoluteTransformation();
        item->handleUpdate(c.dt, c.flags);
        const Mat4 after = item->getAbsoluteTransformation();
        if (c.turns) {
            // A quarter turn about the up axis per update, whatever dt.
            const Vec3 x = after.getRow(0);
            // A quarter turn swaps the two level axes: from row 0 = (1, 0, 0) and row 2 = (0, 0,
            // 1), the new row 0 is (0, 0, 1) or (0, 0, -1). The absolute values below accept
            // either direction.
            const Vec3 expected = before.getRow(2) * -1.0f;
            EXPECT_NEAR(std::abs(x.x) + std::abs(x.z), 1.0f, 1e-5f);
            EXPECT_NEAR(std::abs(x.x * expected.x + x.z * expected.z), 1.0f, 1e-5f);
            EXPECT_NEAR(after.getPosition().x, 5.0f, 1e-5f);
            EXPECT_NEAR(after.getPosition().z, 2.0f, 1e-5f);
        } else {
            // Covers the three axes and the position, and compares exactly, because an update that
            // does not turn the item should not write to it at all.
            for (int r = 0; r < 4; ++r)
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(after(r, k), before(r, k)) << c.flags << " " << c.carried;
        }
        // Sets the item free again, so that the next case starts without a parent.
        if (parent)
            parent->removeChild(item);
    }
}

TEST_F(ItemTest, PickUpAndDropGoThroughTheContainer)
{
    auto* t = makeTemplate<ItemTemplate>("pistol");
    t->setItemIndex(3);
    auto* item = build<Item>(t);
    TestPlayer player(7);
    TestContainer container;
    Object plain;

    EXPECT_TRUE(item->handlePickup(&player, &container));
    EXPECT_EQ(item->getOwnerId(), 7);
    ASSERT_EQ(container.added.size(), 1u);
    // The slot asked for is the item index from the template, 3, which was set before the item was
    // built.
    EXPECT_EQ(container.added[0], (std::pair<IObject*, int>{item, 3}));
    container.accept = false;
    EXPECT_FALSE(item->handlePickup(&player, &container));
    // Such an object does not answer for the container interface, so the pick-up has to fail
    // without reaching any addItem.
    EXPECT_FALSE(item->handlePickup(&player, &plain)) << "not an item container";
    EXPECT_FALSE(item->handlePickup(&player, nullptr));

    container.accept = true;
    EXPECT_TRUE(item->handleDrop(&player, &container));
    // Dropping takes the item back to owner -1, the same value a new item has.
    EXPECT_EQ(item->getOwnerId(), -1);
    EXPECT_EQ(container.removed, (std::vector<IObject*>{item}));
    EXPECT_FALSE(item->handleDrop(&player, nullptr));
}

TEST_F(ItemTest, KitPartsHangOnABoneAndShowTheirTeamsGeometry)
{
    auto* t = makeTemplate<KitPartTemplate>("backpack");
    EXPECT_EQ(t->getClassID(), 38051u);
    EXPECT_EQ(t->queryImplementation(38051), t);
    EXPECT_EQ(t->getBoneNameIndex(), -1);
    EXPECT_EQ(t->getCopyLinksCount(), 0);
    t->setBoneName("Bip01 Pack Bone");
    // The bone is found by the lower-case spelling too, so the lookup ignores case, while
    // getBoneName below still returns the text as it was given.
    EXPECT_EQ(t->getBoneNameIndex(), vorn::anim::BoneManager::getInstance().getBoneNameIndex("bip01 pack bone"));
    EXPECT_EQ(t->getBoneName(), "Bip01 Pack Bone");
    t->setCopyLinksCount(2);
    EXPECT_EQ(t->getCopyLinksCount(), 2);

    // The result is a pointer to the name, and null means there is none. Callers must test it
    // before using the text.
    EXPECT_EQ(t->getTeamGeometry(1), nullptr);
    t->setTeamGeometry(1, "pack_red");
    t->setTeamGeometry(1, "pack_other"); // the first stays
    // Team 2 has no entry of its own and team 0 is not set yet. Once team 0 is filled in below, it
    // serves as the fallback and team 2 gets "pack_plain".
    EXPECT_EQ(t->getTeamGeometry(2), nullptr) << "neither the team nor team 0";
    t->setTeamGeometry(0, "pack_plain");
    struct Case {
        int team;
        const char* geometry;
    };
    for (const Case& c : {Case{1, "pack_red"}, Case{2, "pack_plain"}, Case{0, "pack_plain"}})
        EXPECT_EQ(*t->getTeamGeometry(c.team), c.geometry) << c.team;

    auto* part = build<KitPart>(t);
    part->setTeam(2);
    // The part accepts the team without a setTeamChange(true) on its template, which the plain
    // item in the earlier test needed.
    EXPECT_EQ(part->getTeam(), 2);

    // Pre-caching looks the team geometries up; there is no geometry
    // registry here, so only the bundle's own answer counts.
    auto* helmet = makeTemplate<KitPartTemplate>("helmet");
    helmet->setTeamGeometry(1, "helmet_red");
    EXPECT_TRUE(helmet->preCache());
}

std::string encodeItem(const std::string& json)
{
    return recordtest::encodeRecord("game_object_record.py", json);
}

using recordtest::written;

TEST_F(ItemTest, ARealItemReplicatesThroughTheItemNetworkable)
{
    // A static local is set up once per process, so the module is registered and initialised a
    // single time even when the test is repeated.
    static ObjTemplNetworkModule* module = [] {
        auto* m = new ObjTemplNetworkModule();
        classManager->registerServer(m);
        m->init();
        return m;
    }();
    (void)module;
    io::NetworkManager registry;
    // The global points at a local object, so it has to be set back to null before this test
    // returns.
    io::networkManager = &registry;
    io::networkableInfoManager = static_cast<io::INetworkableInfoManager*>(
        NetworkableInfoManager::create(io::IID_INetworkableInfoManager, nullptr));
    // The name must be the one given to setNetworkableInfo below. The info has to exist before the
    // item is built, since the networkable is expected to be there straight after.
    io::INetworkableInfo* info = io::networkableInfoManager->createNewInfo("ItemInfo");

    auto* t = makeTemplate<ItemTemplate>("grenades");
    t->setNetworkableInfo("ItemInfo");
    t->setItemType(6);
    t->setTeam(2);
    auto* item = build<Item>(t);
    // Stops here if the item got no networkable or one of another type, as the rest of the test
    // works through that pointer.
    ASSERT_NE(dynamic_cast<ItemNetworkable*>(item->m_networkable), nullptr);
    item->setAbsolutePosition(Vec3(-1.5f, 20.25f, 3.0f));
    TestPlayer player(9);
    TestContainer container;
    // Sets the owner to 9, the player's id, and the disable below gives the 0 for "enabled". Both
    // must come before the record is written.
    ASSERT_TRUE(item->handlePickup(&player, &container));
    item->disable();
    unsigned mask = 0;
    asNetworkableBase(item->m_networkable)->updateStateMask(&mask);

    // Mask 31 is 0x1F, the mask passed to written() below, so the two must change together. The
    // values repeat what was set on the item above.
    const std::string expected =
        encodeItem(R"({"kind": "item", "mask": 31, "position": [-1.5, 20.25, 3.0], "owner": 9, "type": 6, )"
                   R"("enabled": 0, "team": 2})");
    // An empty text means the encoder gave no record, and a comparison against it would say
    // nothing about the item.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(written(item->m_networkable, 0x1F), expected);

    // Without an info name the item stays without a networkable.
    auto* quiet = build<Item>(makeTemplate<ItemTemplate>("quiet"));
    EXPECT_EQ(quiet->m_networkable, nullptr);

    // The item drops its networkable first, while the info manager, the info and the registry
    // still exist; they are taken down after it.
    item->setComponent(io::IID_INetworkable, nullptr);
    io::networkableInfoManager->release();
    io::networkableInfoManager = nullptr;
    info->release();
    io::networkManager = nullptr;
}

} // namespace
} // namespace bundletest

// Kits: the shared kit texts, the children a kit template builds (numbered
// variants, custom combat leaving out disabled weapons), the alternative
// weapon slots, the kit's time to live, pick-up and messages, and the kit
// record a real kit writes against the independent encoder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "RecordTestSupport.h"
#include "RoundTestSupport.h"
#include "game/objects/items/Kit.h"
#include "io/module/IoModule.h"
#include "game/objects/weapons/HandFireArms.h"
#include "net/bitstream/BitStream.h"
#include "net/networkables/ItemNetworkable.h"
#include "net/networkables/ObjTemplNetworkModule.h"
#include "net/replication/NetworkManager.h"
#include "net/replication/NetworkableInfo.h"

namespace roundtest {
namespace {

// Custom combat's answers: the disabled slots, and the questions asked.
class SlotRules : public qz::IGameModeRules {
public:
    // Each question is recorded before it is answered. The answer depends on the slot alone: kit
    // and team are noted but do not change it.
    bool isWeaponEnabled(const std::string& kit, int slot, int team) override
    {
        asked.emplace_back(kit, slot, team);
        return !disabled.count(slot);
    }
    bool changeVehicle(std::string&) override { return true; }
    std::set<int> disabled;
    std::vector<std::tuple<std::string, int, int>> asked;
};

// A soldier that takes kits.
class KitSoldier : public Body, public IKitCarrier {
public:
    using Body::Body;
    // The kit is only noted, so a test can see that the call arrived; nothing is attached to the
    // soldier.
    void pickupKit(Kit* kit) override { taken.push_back(kit); }
    std::vector<Kit*> taken;
};

// Fixture that starts each test with empty kit text tables and leaves no game mode rules set.
// Templates must be complete, and rules and play mode chosen, before kit is called, because the
// children are built at that moment.
class KitTest : public RoundTest {
protected:
    void SetUp() override
    {
        RoundTest::SetUp();
        // The tables are static and keep the first text for a type, so texts from an earlier test
        // would win over those given here.
        KitTemplate::m_kitIconMap.clear();
        KitTemplate::m_kitNameMap.clear();
        KitTemplate::m_kitActiveNameMap.clear();
    }
    void TearDown() override
    {
        // The rules are a global pointer to an object local to a test body, so it must be cleared
        // before other code can ask it.
        qz::setGameModeRules(nullptr);
        RoundTest::TearDown();
    }
    // A kit template over the given child names.
    KitTemplate* kitTemplate(const std::string& name, const std::vector<std::string>& children)
    {
        // Children are given by name only. A name without a template is accepted here and simply
        // yields no child when a kit is built.
        auto* t = makeTemplate<KitTemplate>(name);
        for (const auto& child : children)
            t->addTemplate(child);
        return t;
    }
    Kit* kit(const KitTemplate* t) { return own(static_cast<Kit*>(t->createObject())); }
    // Lists the children in sibling order as name@id. The id exposes gaps: with slot 1 left out,
    // the result is w0@0, w2@2 and not w2@1.
    static std::vector<std::string> childNames(IObject* parent)
    {
        std::vector<std::string> names;
        for (IObject* c = parent->getChild(); c; c = c->m_nextSibling)
            names.push_back(c->m_template->getName() + "@" + std::to_string(c->getChildId()));
        return names;
    }
};

TEST_F(KitTest, KitTextsKeepTheFirstTextGivenForAType)
{
    auto* a = kitTemplate("kitA", {});
    auto* b = kitTemplate("kitB", {});
    auto* silent = kitTemplate("kitC", {});
    a->setKitIcon(2, "a");
    b->setKitIcon(2, "b");
    b->setKitName(2, "name b");
    EXPECT_EQ(a->getKitIcon(), "a");
    EXPECT_EQ(b->getKitIcon(), "a") << "the first icon of type 2 stays";
    EXPECT_EQ(a->getKitName(), "name b") << "the tables are shared";
    // This moves template a from type 2 to type 5. The icon of type 2 stays in the table, but a
    // now looks under 5, where there is none.
    a->setKitActiveName(5, "active");
    EXPECT_EQ(a->getKitIndex(), 5);
    EXPECT_EQ(a->getKitIcon(), "") << "each template answers for the type it was last given";
    EXPECT_EQ(a->getKitActiveName(), "active");
    EXPECT_EQ(silent->getKitIndex(), -1);
    // Joining the three texts checks in one comparison that all are empty for a template without a
    // type.
    EXPECT_EQ(silent->getKitIcon() + silent->getKitName() + silent->getKitActiveName(), "");
    EXPECT_FLOAT_EQ(silent->getTimeToLiveAftherDeath(), 30.0f);
    EXPECT_FLOAT_EQ(silent->getYawSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(silent->getKitAccelFactor(), 999999.0f);
    EXPECT_EQ(static_cast<int>(silent->getType()), 9);
    EXPECT_NE(silent->queryImplementation(CID_ItemTemplate), nullptr);
    EXPECT_EQ(silent->queryImplementation(CID_FlagTemplate), nullptr);
}

TEST_F(KitTest, CustomCombatLeavesOutDisabledWeaponsButKeepsTheFallbackSlot)
{
    for (const char* w : {"w0", "w1", "w2", "w3", "w4", "w5"})
        makeTemplate<FireArmsTemplate>(w);
    makeTemplate<ItemTemplate>("ccombat_dummy");
    // The icons are listed before and after because building a kit also changes the icon list of
    // its template.
    struct Case {
        const char* name;
        int playMode;
        std::vector<std::string> entries;
        std::set<int> disabled;
        std::vector<std::string> icons;
        std::vector<std::string> children;
        std::vector<std::string> iconsAfter;
    };
    const std::vector<std::string> five{"w0", "w1", "w2", "w3", "w4"};
    // In mode 5 disabled weapons go, but slot 4 stays when no earlier weapon is left, so five
    // disabled weapons give w4@4. With w1 enabled that fallback is dropped, and with a real sixth
    // weapon nothing is kept. The padding entry is found whatever its letter case. Icons of
    // removed weapons are blanked and not erased, so the remaining ones keep their slot positions.
    const Case cases[] = {
        {"outside custom combat", 0, five, {0, 1, 2, 3, 4}, {"i0", "i1"},
         {"w0@0", "w1@1", "w2@2", "w3@3", "w4@4"}, {"i0", "i1"}},
        {"five, all disabled", 5, five, {0, 1, 2, 3, 4}, {"i0", "i1", "i2", "i3", "i4"},
         {"w4@4"}, {"", "", "", "", "i4"}},
        {"six with the padding entry", 5, {"w0", "w1", "w2", "w3", "w4", "CCombat_Dummy"}, {0, 1, 2, 3, 4},
         {"i0"}, {"w4@4", "ccombat_dummy@5"}, {""}},
        {"six with a sixth weapon", 5, {"w0", "w1", "w2", "w3", "w4", "w5"}, {0, 1, 2, 3, 4, 5}, {},
         {}, {}},
        {"an earlier weapon enabled", 5, five, {0, 2, 3, 4}, {"i0", "i1", "i2"}, {"w1@1"}, {"", "i1", ""}},
        {"a missing template", 5, {"w0", "nothing", "w2"}, {}, {"i0", "i1"}, {"w0@0", "w2@2"}, {"i0", "i1"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlotRules rules;
        rules.disabled = c.disabled;
        // Rules and play mode have to be in place before the kit is built further down, since that
        // is when weapons are left out.
        qz::setGameModeRules(&rules);
        game.playMode = c.playMode;
        KitTemplate* t = kitTemplate("kit" + std::to_string(n++), c.entries);
        for (const auto& icon : c.icons)
            t->addWeaponIcon(icon);
        Kit* k = kit(t);
        EXPECT_EQ(childNames(k), c.children);
        EXPECT_EQ(t->getWeaponIcons(), c.iconsAfter);
        if (c.playMode == 5 && !rules.asked.empty()) {
            EXPECT_EQ(rules.asked.front(), std::make_tuple(t->getName(), 0, 0)) << "either team asks";
        }
    }
}

TEST_F(KitTest, NumberedVariantsTakeTurnsFromTheSharedCounter)
{
    for (const char* w : {"gun1", "gun2", "gun3"})
        makeTemplate<ItemTemplate>(w);
    // No template is called "gun": the number of the variant is added to the name, and only gun1
    // to gun3 exist.
    KitTemplate* t = kitTemplate("variants", {"gun"});
    t->setRandomGeometries(3, 0);
    // With three variants the picks fit counter % 3 + 1: the counter values 1, 2, 3 and 4 give
    // gun2, gun3, gun1 and gun2.
    randomCounter = 1;
    std::vector<std::string> made;
    for (int i = 0; i < 4; ++i)
        made.push_back(kit(t)->getChild()->m_template->getName());
    EXPECT_EQ(made, (std::vector<std::string>{"gun2", "gun3", "gun1", "gun2"}));
}

TEST_F(KitTest, AWeaponsAlternativeSlotComesFromTheKitsOwnChildren)
{
    auto* knife = makeTemplate<HandFireArmsTemplate>("knife"); // no item index: counted as 1
    auto* rifle = makeTemplate<HandFireArmsTemplate>("rifle");
    rifle->setItemIndex(3);
    (void)knife;
    struct Case {
        const char* altWeapon;
        const char* altWeapon2;
        int altWeaponIndex;
        int expected;
    };
    // The first name found among the children decides, so rifle gives 3, and missing followed by
    // knife gives 1. The number counts only when both names are empty: a name that is not found
    // gives -1 even though 7 is set.
    const Case cases[] = {
        {"rifle", "knife", 7, 3},   {"knife", "", -1, 1},   {"missing", "knife", 7, 1},
        {"missing", "", 7, -1},     {"", "", 7, 7},         {"", "", -1, -1},
        {"", "missing", 7, -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.altWeapon) + "/" + c.altWeapon2 + "/" + std::to_string(c.altWeaponIndex));
        const std::string launcherName = "launcher" + std::to_string(n);
        auto* launcher = makeTemplate<FireArmsTemplate>(launcherName);
        launcher->altWeapon = c.altWeapon;
        launcher->altWeapon2 = c.altWeapon2;
        launcher->altWeaponIndex = c.altWeaponIndex;
        Kit* k = kit(kitTemplate("altkit" + std::to_string(n++), {"knife", "rifle", launcherName}));
        // The launcher was listed third, so it is two siblings after the first child.
        auto* weapon = dynamic_cast<FireArms*>(k->getChild()->m_nextSibling->m_nextSibling);
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(weapon->getAlternativeWeaponIndex(), c.expected);
        for (IObject* child = k->getChild(); child; child = child->m_nextSibling)
            EXPECT_TRUE(child->m_flags & OF_DISABLED) << "a new kit's children wait for the soldier";
    }
}

TEST_F(KitTest, AnEnabledKitLivesItsTimeOnTheServerUntilPickedUp)
{
    makeTemplate<ItemTemplate>("part");
    KitTemplate* t = kitTemplate("timed", {"part"});
    t->setTimeToLiveAftherDeath(12.0f);
    const auto passSeconds = [](float seconds) { objectManager->updateObjects(seconds, UFT_DEFAULT, 3); };
    for (const bool server : {true, false}) {
        SCOPED_TRACE(server ? "server" : "client");
        game.server = server;
        game.destroyed.clear();
        // Two kits of one template run side by side: one is left lying and the other is picked up.
        Kit* lying = kit(t);
        Kit* taken = kit(t);
        EXPECT_FALSE(lying->m_flags & OF_SAVEABLE);
        EXPECT_FALSE(lying->enable()) << "already enabled";
        // A new kit is already enabled and enable does nothing to it, so each is disabled first to
        // make the call a real change.
        for (Kit* k : {lying, taken}) {
            k->disable();
            EXPECT_TRUE(k->enable());
        }
        // Only a soldier picks a kit up, which cancels its time to live.
        EXPECT_FALSE(taken->handlePickup(nullptr, body(&vehicleTemplate, Vec3())));
        auto* soldier = own(new KitSoldier(&soldierTemplate));
        EXPECT_TRUE(taken->handlePickup(nullptr, soldier));
        EXPECT_EQ(soldier->taken, std::vector<Kit*>{taken});
        // 11.5 seconds is short of the 12 allowed, and the next step brings the total to 12.5.
        // Only the lying kit may go then, and only on the server.
        passSeconds(11.5f);
        EXPECT_TRUE(game.destroyed.empty());
        passSeconds(1.0f);
        EXPECT_EQ(game.destroyed, server ? std::vector<IObject*>{lying} : std::vector<IObject*>{});

        // Any message destroys a kit that still has children, on the server only.
        game.destroyed.clear();
        taken->handleMessage(static_cast<TemplateMessage>(0), nullptr);
        // The kit without children gets a message too and must not appear in the destroyed list.
        // Its template name differs in each pass.
        kit(kitTemplate(server ? "bare1" : "bare2", {}))->handleMessage(static_cast<TemplateMessage>(23), nullptr);
        EXPECT_EQ(game.destroyed, server ? std::vector<IObject*>{taken} : std::vector<IObject*>{});
    }
}

std::string encodeKit(const std::string& json)
{
    return recordtest::encodeRecord("game_object_record.py", json);
}

using recordtest::written;

TEST_F(KitTest, ARealKitReplicatesThroughTheKitNetworkableAndRegistersItsWeapons)
{
    // A static initialised by a lambda runs once in the process, so repeating the test does not
    // register the module again.
    static ObjTemplNetworkModule* module = [] {
        auto* m = new ObjTemplNetworkModule();
        classManager->registerServer(m);
        m->init();
        return m;
    }();
    (void)module;
    io::NetworkManager registry;
    io::networkManager = &registry;
    io::networkableInfoManager = static_cast<io::INetworkableInfoManager*>(
        NetworkableInfoManager::create(io::IID_INetworkableInfoManager, nullptr));
    // The info is created before the templates name it and before the kit is built, which is when
    // the networkables are attached.
    io::INetworkableInfo* info = io::networkableInfoManager->createNewInfo("KitInfo");

    auto* rifle = makeTemplate<FireArmsTemplate>("netRifle");
    rifle->setNetworkableInfo("KitInfo");
    makeTemplate<ItemTemplate>("netPart");
    KitTemplate* t = kitTemplate("netKit", {"netRifle", "netPart"});
    t->setNetworkableInfo("KitInfo");
    t->setTeam(1);
    Kit* k = kit(t);
    ASSERT_NE(dynamic_cast<KitNetworkable*>(k->m_networkable), nullptr);
    k->setAbsolutePosition(Vec3(4.0f, 1.5f, -2.25f));
    k->setOwnerId(12);
    k->disable();
    unsigned mask = 0;
    asNetworkableBase(k->m_networkable)->updateStateMask(&mask);
    const std::string expected = encodeKit(
        R"({"kind": "kit", "mask": 15, "position": [4.0, 1.5, -2.25], "owner": 12, "enabled": 0, "team": 1})");
    // An encoder that gave nothing must stop the test here and not be compared with the kit's
    // record.
    ASSERT_FALSE(expected.empty());
    // 0xF is the 15 of the expected record: its four lowest bits are set, and the record carries
    // four values, the position, owner, enabled state and team.
    EXPECT_EQ(written(k->m_networkable, 0xF), expected);

    // The rifle registers under an id of its own and leaves with the kit.
    IObject* weapon = k->getChild();
    ASSERT_NE(weapon->m_networkable, nullptr);
    k->addWeaponsToNetworkManager();
    // The id is copied while the rifle is registered, so the lookup after the removal can still
    // ask for it.
    const std::uint16_t id = asNetworkableBase(weapon->m_networkable)->m_networkId;
    ASSERT_NE(id, 0);
    EXPECT_EQ(registry.getObject(id), weapon);
    k->removeWeaponsFromNetworkManager();
    EXPECT_EQ(registry.getDescriptor(id), nullptr);

    // The networkables are taken off both objects while the registry and the info manager still
    // exist. The global pointers are cleared afterwards because the registry is local to this
    // test.
    k->setComponent(io::IID_INetworkable, nullptr);
    weapon->setComponent(io::IID_INetworkable, nullptr);
    io::networkableInfoManager->release();
    io::networkableInfoManager = nullptr;
    info->release();
    io::networkManager = nullptr;
}

} // namespace
} // namespace roundtest

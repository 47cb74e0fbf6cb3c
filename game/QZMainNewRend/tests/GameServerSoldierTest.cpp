// A real soldier through the server game: spawned with a kit, it fires the
// kit's weapon, the server's own damage kills it in its standing death pose,
// its kit drops and the kill is logged.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>

#include "DriverTestSupport.h"
#include "FiringSupport.h"
#include "GameServerWorldDoubles.h"
#include "engine/BoneAnimation/AnimationStateMachine.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/objects/ObjectManager.h"
#include "game/QZMainNewRend/server/EventLogger.h"
#include "game/objects/items/Kit.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/weapons/HandFireArms.h"
#include "net/replication/NetworkManager.h"
#include "io/module/IoModule.h"

using namespace vorn;
using namespace vorn::mox2::world;
using gametest::Players;
using mox2::Vec3;
using gametest::namedTemplate;

namespace {

// The server game with its own damage, pick-ups and kills; only the
// creation on the clients hands out objects made by the test.
class SoldierServer : public gametest::TestGameServer {
public:
    using vorn::qz::GameServer::m_eventLogger;
    // Hands out the queue's front object whatever template is asked for, and ignores the rotation.
    // The queue must therefore hold the objects in the order the server asks for them: the soldier
    // first, then its kit. Once the queue is empty the caller gets null.
    IObject* createObjectOnAllClients(const IObjectTemplate*, const Vec3& position, const Vec3&, bool,
                                      std::uint16_t) override
    {
        if (toCreate.empty())
            return nullptr;
        IObject* object = toCreate.front();
        toCreate.erase(toCreate.begin());
        object->setAbsolutePosition(position);
        return object;
    }
    void setStatus(int status) { setGameStatus(static_cast<vorn::qz::GameStatus>(status)); }
    // Objects waiting to be handed out. The queue doesn't own them: the fixture's made list does,
    // and TearDown destroys them through it.
    std::vector<IObject*> toCreate;
};

// Hit points that run out.
class SoldierArmor : public worldtest::BasicArmor {
public:
    void damage(float amount) override
    {
        // There is no clamp at zero, so the overshoot stays readable: 100 hit points less a hit of
        // 500 leaves -400. Reaching exactly zero also counts as destroyed.
        hitPoints -= amount;
        destroyed = hitPoints <= 0.0f;
    }
};

// Stands in for the draw a soldier makes when it dies. The fixed answer makes the death pose the
// same on every run, so the tests can name the state they expect.
int neverSlow()
{
    return 1;
}

// Each event of a log file as "name key=value ...", without locations.
std::vector<std::string> loggedEvents(const std::string& path)
{
    std::ifstream in(path);
    // The whole file goes into one string so that a single pass of the expression can walk it,
    // line breaks included. A file that can't be opened gives empty text and so no events.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> events;
    // The first alternative fills group 1 with an event's name; the second fills groups 2 and 3
    // with a parameter's name and value. Only one alternative matches at a time.
    const std::regex line(R"re(<qz:event name="([^"]*)"|<qz:param type="[a-z0-9]*" name="([^"]*)">([^<]*)</qz:param>)re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it) {
        // Group 1 tells the two cases apart. An event starts a new entry, and the parameters after
        // it are appended to that entry until the next event: pickupKit with player_id 1 and kit
        // KillKit becomes "pickupKit player_id=1 kit=KillKit". A parameter before the first event
        // is dropped.
        if ((*it)[1].matched)
            events.push_back((*it)[1]);
        else if (!events.empty() && (*it)[2] != "player_location" && (*it)[2] != "vehicle_pos")
            events.back() += " " + (*it)[2].str() + "=" + (*it)[3].str();
    }
    return events;
}

class ServerSoldier : public ::testing::Test {
protected:
    void SetUp() override
    {
        drivertest::startEngineOnce();
        // The earlier machine is put aside and the pointer cleared before init, so the machine
        // that TearDown deletes is this test's own and not the saved one.
        previousMachine = anim::activeAnimationStateMachine;
        anim::activeAnimationStateMachine = nullptr;
        anim::AnimationStateMachine::init();
        for (const char* name : QZSoldierTemplate::kNamedStates)
            anim::activeAnimationStateMachine->createState(name);
        // The two idle states are the ones spawn gives the soldier template by name, so they have
        // to exist before a soldier is made.
        for (const char* name : {"Lb_Idle", "Ub_Idle", "Ub_Fire", "Ub_LieFire"})
            anim::activeAnimationStateMachine->createState(name);
        QZSoldier::setDeathDraw(neverSlow);

        previousNetwork = mox2::io::networkManager;
        mox2::io::networkManager = &registry;
        previousGame = qz::game;
        qz::game = &server;
        server.init();
        // The status is set after init because init sets a status of its own, which would
        // overwrite this one.
        server.setStatus(1);
        objectManager->initGrid(mox2::Vec2(-1024.0f, -1024.0f), mox2::Vec2(1024.0f, 1024.0f), 0, Vec3());
    }
    void TearDown() override
    {
        // The objects go first, while the server, the registry and the animation machine they were
        // made under are still in place.
        for (IObject* o : made)
            o->immediateDestroy();
        server.close();
        registry.clear();
        mox2::io::networkManager = previousNetwork;
        qz::game = previousGame;
        QZSoldier::setDeathDraw(nullptr);
        // The delete has to come before the earlier pointer is put back, or it would destroy the
        // saved machine.
        delete anim::activeAnimationStateMachine;
        anim::activeAnimationStateMachine = previousMachine;
    }
    // Creates and initialises an object and records it for TearDown. A test must not destroy such
    // an object itself, as the list would still point to it.
    IObject* make(const IObjectTemplate* t)
    {
        IObject* o = t->createObject();
        o->init();
        made.push_back(o);
        return o;
    }
    static int state(const char* name) { return anim::activeAnimationStateMachine->findState(name); }
    // A hand weapon of the kits, firing the networked test shell.
    HandFireArmsTemplate* weapon(const std::string& name, int index, bool shoots = true)
    {
        // The shell template is set up before any weapon refers to it by name.
        ensureShell();
        auto* t = namedTemplate<HandFireArmsTemplate>(name);
        t->setItemIndex(index);
        // A weapon that doesn't shoot, such as the detonator, is given no projectile here.
        if (shoots)
            t->projectileTemplate = "FiringShell";
        t->velocity = 100.0f;
        return t;
    }
    static void ensureShell()
    {
        // The info is looked up by name first, so that several weapons in one test don't create it
        // twice.
        if (!mox2::io::networkableInfoManager->getInfo("FiringShellInfo"))
            mox2::io::networkableInfoManager->createNewInfo("FiringShellInfo");
        firingtest::makeShellTemplate("FiringShell", "FiringShellInfo", 3.0f);
    }
    KitTemplate* kitTemplate(const std::string& name, std::initializer_list<const char*> items)
    {
        auto* t = namedTemplate<KitTemplate>(name);
        // The named template may already hold its items from an earlier call. Adding them only to
        // an empty one keeps the kit from carrying duplicates, but it also means that a second
        // call with other items changes nothing.
        if (t->getNoTemplates() == 0)
            for (const char* item : items)
                t->addTemplate(item);
        return t;
    }
    // Spawns the player of team 1 as a fresh soldier with armour, given the kit.
    QZSoldier* spawn(qz::QZPlayer* player, const KitTemplate* kitT, IObject*& kit)
    {
        auto* soldierT = namedTemplate<QZSoldierTemplate>("KillSoldier");
        // The slots used by these tests are 3, 4 and 5, which fit well within twelve.
        soldierT->setInventorySize(12);
        soldierT->setAnimationState(0, "Lb_Idle");
        soldierT->setAnimationState(1, "Ub_Idle");
        server.setTeamSkin(1, 1, soldierT->getName());
        server.setKit(1, 0, kitT->getName());
        auto* soldier = static_cast<QZSoldier*>(make(soldierT));
        kit = make(kitT);
        auto* armor = new SoldierArmor();
        armor->setMaxHitPoints(100.0f);
        armor->setHitPoints(100.0f);
        soldier->setComponent(IID_IArmor, armor);
        // Gives up the reference from creation. The soldier's component keeps the armour alive,
        // and the tests can still query it later.
        armor->release();
        // The order matters: the first creation during the spawn must receive the soldier and the
        // second the kit.
        server.toCreate = {soldier, kit};
        groups.addPoint(4, Vec3(10.0f, 20.0f, 30.0f));
        // The group's team must match the player's team set below, and group 4 is the one the
        // player asks for. Its single point makes the spawn position certain.
        groups.group(4).m_team = 1;
        player->setTeam(1);
        player->setSpawnGroup(4);
        // These are EXPECT checks because the ASSERT forms return without a value, which a
        // function returning a pointer can't do.
        EXPECT_TRUE(server.spawnPlayer(player));
        EXPECT_EQ(player->getVehicle(), soldier);
        return soldier;
    }
    // The timed messages come due: a drawn weapon takes the fire key.
    static void drawn()
    {
        // checkMessages is called on the concrete manager, so the interface pointer is cast and
        // the cast is checked. A failed ASSERT leaves only this helper, not the test that called
        // it.
        auto* manager = dynamic_cast<ObjectManager*>(objectManager);
        ASSERT_NE(manager, nullptr);
        manager->checkMessages(0.5f);
    }

    SoldierServer server;
    gametest::SpawnGroups groups;
    Players players;
    mox2::io::NetworkManager registry;
    std::vector<IObject*> made;
    anim::AnimationStateMachine* previousMachine = nullptr;
    mox2::io::NetworkManager* previousNetwork = nullptr;
    qz::IGame* previousGame = nullptr;
};

TEST_F(ServerSoldier, ASpawnedKitFiresAndTheServersDamageKillsDropsTheKitAndScores)
{
    // The process id in the name keeps test processes running side by side from writing to the
    // same file.
    const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "-soldier-kill-events.xml";
    std::remove(path.c_str());
    qz::EventLogger log(false);
    ASSERT_TRUE(log.openFile(path));
    // The logger lives on this test's stack and the server only borrows it, so the pointer is
    // cleared before the test ends.
    server.m_eventLogger = &log;

    HandFireArmsTemplate* rifleT = weapon("KillRifle", 3);
    // The check of the recoil step after the shot depends on this recoil setup.
    rifleT->hasRecoilForce = true;
    rifleT->recoilForceUp = {mox2::CRDUniform, 1.0f, 1.0f, false};
    qz::QZPlayer* victim = players.add(1);
    qz::QZPlayer* killer = players.add(2);
    // The killer is on the other team from the victim, so the hit is an enemy kill.
    killer->setTeam(2);
    IObject* kit = nullptr;
    QZSoldier* soldier = spawn(victim, kitTemplate("KillKit", {"KillRifle"}), kit);
    ASSERT_NE(soldier, nullptr);

    // The spawn's kit fills the rifle's slot and arms it.
    EXPECT_EQ(soldier->getKitId(), kit->m_id);
    EXPECT_EQ(soldier->getActiveItemIndex(), 3);
    auto* rifle = dynamic_cast<FireArms*>(soldier->getActiveItem());
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(rifle->m_template, rifleT);

    // Drawn (its timed message), the fire key reaches the weapon through the soldier.
    drawn();
    // The count is taken before the shot and compared relatively, so the check doesn't depend on
    // the magazine's size.
    const int loaded = rifle->getAmmoInActiveMag();
    soldier->handleMessage(static_cast<TemplateMessage>(6), victim);
    EXPECT_EQ(rifle->getAmmoInActiveMag(), loaded - 1);
    EXPECT_EQ(soldier->getRecoilStep(), 20) << "the shot kicks its holder";

    // Standing, hit from the front, not a slow death.
    server.giveDamage(soldier, 500.0f, killer->getId(), killer->getTeam(), static_cast<int>(rifleT->getId()),
                      soldier->getAbsolutePosition(), -1, false, true);
    EXPECT_TRUE(soldier->isDead());
    EXPECT_FALSE(victim->isAlive());
    EXPECT_EQ(soldier->animationInstance(0).getCurrentState(), state("Lb_DieChestStand"));
    EXPECT_EQ(soldier->animationInstance(1).getCurrentState(), state("Ub_DieChestStand"));
    // The kit is left where the soldier fell, with its rifle.
    EXPECT_NE(soldier->getKitId(), kit->m_id);
    // The rifle is moved and not destroyed: slot 3 is empty, the kit has no parent and the rifle
    // is now a child of the kit.
    EXPECT_EQ(soldier->getItem(3), nullptr);
    EXPECT_EQ(kit->m_parent, nullptr);
    EXPECT_EQ(rifle->m_parent, kit);

    // The file is closed before it is read back, so that buffered events have reached it.
    log.closeFile();
    server.m_eventLogger = nullptr;
    const std::vector<std::string> events = loggedEvents(path);
    // The patterns below are anchored at both ends, so an extra or missing parameter fails the
    // check as well as a wrong value.
    const auto has = [&](const std::string& pattern) {
        const std::regex re(pattern);
        return std::any_of(events.begin(), events.end(), [&](const std::string& e) { return std::regex_search(e, re); });
    };
    EXPECT_TRUE(has("^pickupKit player_id=1 kit=KillKit$"));
    EXPECT_TRUE(has("^scoreEvent player_id=2 score_type=Kill victim_id=1 weapon=KillRifle$"));
    std::remove(path.c_str());
    // The player lets go of the soldier before TearDown destroys it, or it would be left pointing
    // to a dead object.
    victim->setVehicle(nullptr, -1);
    victim->setDefaultVehicle(nullptr);
}

// The hit that kills the soldier destroys its body: the death it causes
// gives the body no second lethal hit, so the destruction is logged and
// counted for the killer once.
TEST_F(ServerSoldier, ALethalHitLogsAndCountsTheSoldiersDestructionOnce)
{
    const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "-soldier-destroy-events.xml";
    std::remove(path.c_str());
    qz::EventLogger log(false);
    ASSERT_TRUE(log.openFile(path));
    server.m_eventLogger = &log;

    // This test uses names of its own because kitTemplate leaves a filled template as it is:
    // asking for KillKit again wouldn't put OnceRifle into it.
    HandFireArmsTemplate* rifleT = weapon("OnceRifle", 3);
    qz::QZPlayer* victim = players.add(1);
    qz::QZPlayer* killer = players.add(2);
    killer->setTeam(2);
    IObject* kit = nullptr;
    QZSoldier* soldier = spawn(victim, kitTemplate("OnceKit", {"OnceRifle"}), kit);
    ASSERT_NE(soldier, nullptr);
    IArmor* armor = static_cast<IArmor*>(soldier->queryComponent(IID_IArmor, IID_IArmor));
    ASSERT_NE(armor, nullptr);

    const int rifle = static_cast<int>(rifleT->getId());
    server.giveDamage(soldier, 500.0f, killer->getId(), killer->getTeam(), rifle, soldier->getAbsolutePosition(), -1,
                      false, true);
    EXPECT_FALSE(victim->isAlive());
    EXPECT_TRUE(armor->isDestroyed()) << "the hit itself destroys the body";
    // 100 - 500 = -400. A second hit on the body during the death would push the value lower
    // still.
    EXPECT_FLOAT_EQ(armor->getHitPoints(), -400.0f) << "the body took the hit's damage and nothing more";
    const auto& destroyed = killer->getDestroyedVehicleWithWeapon();
    // The counts are nested: the outer key is the template id of what was destroyed, the inner key
    // is the template id of the weapon, and the value is the number of times.
    const auto byBody = destroyed.find(static_cast<std::int32_t>(soldier->m_template->getId()));
    ASSERT_NE(byBody, destroyed.end());
    EXPECT_EQ(byBody->second, (qz::TemplateCountMap{{rifle, 1}})) << "one destruction counted with the rifle";
    EXPECT_EQ(destroyed.size(), 1u);
    EXPECT_TRUE(victim->getDestroyedVehicleWithWeapon().empty());

    log.closeFile();
    server.m_eventLogger = nullptr;
    const std::vector<std::string> events = loggedEvents(path);
    std::vector<std::string> destructions;
    // Searching backwards from position 0 can only match at the start, so this keeps the events
    // whose name begins with destroyVehicle.
    std::copy_if(events.begin(), events.end(), std::back_inserter(destructions),
                 [](const std::string& e) { return e.rfind("destroyVehicle", 0) == 0; });
    // Comparing the whole list checks the number of entries too: a destruction logged twice would
    // give two and fail.
    EXPECT_EQ(destructions, (std::vector<std::string>{"destroyVehicle player_id=2 vehicle=KillSoldier"}));
    EXPECT_EQ(std::count(events.begin(), events.end(),
                         "scoreEvent player_id=2 score_type=Kill victim_id=1 weapon=OnceRifle"),
              1);
    std::remove(path.c_str());
    victim->setVehicle(nullptr, -1);
    victim->setDefaultVehicle(nullptr);
}

// A detonator fired from its slot sets off the charges laid by the weapon
// of its alternative slot.
TEST_F(ServerSoldier, TheDetonatorSetsOffTheChargesOfItsAlternativeSlot)
{
    weapon("KillCharges", 5);
    weapon("KillDetonator", 4, false)->detonateAltWeapon = true;
    // The alternative weapon is given by name. Once both weapons are in the soldier's slots it
    // resolves to slot 5, which the check of the index confirms.
    namedTemplate<HandFireArmsTemplate>("KillDetonator")->altWeapon = "KillCharges";
    qz::QZPlayer* player = players.add(1);
    IObject* kit = nullptr;
    QZSoldier* soldier = spawn(player, kitTemplate("KillSapperKit", {"KillCharges", "KillDetonator"}), kit);
    ASSERT_NE(soldier, nullptr);
    auto* charges = dynamic_cast<FireArms*>(soldier->getItem(5));
    auto* detonator = dynamic_cast<FireArms*>(soldier->getItem(4));
    ASSERT_NE(charges, nullptr);
    ASSERT_NE(detonator, nullptr);
    ASSERT_EQ(detonator->getAlternativeWeaponIndex(), 5);

    // Each change of weapon needs the timed messages to run before the fire key works, so drawn is
    // called after each enableItem.
    soldier->enableItem(5);
    drawn();
    soldier->handleMessage(static_cast<TemplateMessage>(6), player);
    ASSERT_EQ(charges->getNumAliveProjectiles(), 1) << "a charge is laid";

    soldier->enableItem(4);
    drawn();
    // The same message now reaches the detonator, because slot 4 is active. The charge is counted
    // on the weapon that laid it, so the count of slot 5 falls from 1 to 0.
    soldier->handleMessage(static_cast<TemplateMessage>(6), player);
    EXPECT_EQ(charges->getNumAliveProjectiles(), 0);
    soldier->dropKit(); // as a death does; the kit then takes its weapons with it
    player->setVehicle(nullptr, -1);
    player->setDefaultVehicle(nullptr);
}

} // namespace

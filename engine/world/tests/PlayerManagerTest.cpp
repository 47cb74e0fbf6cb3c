// The player registry: ids and names, team counts and choice, ranking,
// parking of dropped players and the saving of all players.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "core/classes/ClassFactory.h"
#include "core/classes/ClassManager.h"
#include "core/module/ModuleBase.h"
#include "core/tests/TempDir.h"
#include "engine/world/objects/PlayerManager.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"
#include "PlayerFakes.h"

namespace worldtest {
namespace {

// Lets the class manager create FakePlayer by its class id, which the registry's createPlayer
// needs.
class FakePlayerModule : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override
    {
        list.push_back({kFakePlayerClass, "vorn.qz.QZPlayer.Test", &ClassFactory<FakePlayer>::create});
    }
};

// Gives each test a fresh registry. The owned list holds the test's reference to its players, so
// they remain readable after the registry has removed them.
class PlayerManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The class manager outlives the suite, and a repeated run in one process calls this
        // again; the flag keeps the module from being registered twice.
        static bool registered = false;
        if (!registered)
            classManager->registerServer(new FakePlayerModule());
        registered = true;
    }
    void SetUp() override
    {
        // The result is first taken as the interface that was asked for and then narrowed to the
        // concrete class.
        manager = static_cast<PlayerManager*>(
            static_cast<IPlayerManager*>(PlayerManager::create(IID_IPlayerManager, nullptr)));
        // This gives the registry its own name for the class, apart from the name in the class
        // manager. Lookups by class name in the tests match against this one.
        manager->registerPlayerClass(kFakePlayerClass, "QZPlayer");
    }
    void TearDown() override
    {
        // Releases the reference that add or created took over, once per entry, so a player must
        // not be put in the list twice.
        for (FakePlayer* p : owned)
            p->release();
        manager->release();
    }
    // A player added to the registry (the test keeps it).
    FakePlayer* add(const std::string& name, int id, int team = 1)
    {
        auto* p = new FakePlayer(name, id, team);
        owned.push_back(p);
        manager->addPlayer(p);
        return p;
    }
    // Takes over the reference of a player the registry made. A refused creation passes through as
    // null and is not stored.
    FakePlayer* created(IPlayer* p)
    {
        auto* fake = static_cast<FakePlayer*>(p);
        if (fake)
            owned.push_back(fake);
        return fake;
    }

    PlayerManager* manager = nullptr;
    std::vector<FakePlayer*> owned;
};

// The module offers the registry as a class but not as a singleton, so the fixture creates it by
// hand. The literal ids pin the numbers themselves, which a comparison with the constants would
// not do.
TEST_F(PlayerManagerTest, ModulePublishesTheRegistryClass)
{
    PlayerModule module;
    std::vector<ClassRegInfo> classes;
    module.getClassList(classes);
    ASSERT_EQ(classes.size(), 1u);
    EXPECT_EQ(classes[0].classId, 50036u);
    EXPECT_EQ(classes[0].className, "vorn.mox2.world.PlayerManager.Standard");
    std::vector<SingletonRegInfo> singletons;
    module.getSingletonList(singletons);
    EXPECT_TRUE(singletons.empty());
    EXPECT_NE(module.queryInterface(IID_IModule), nullptr);
    EXPECT_EQ(manager->queryInterface(50035), manager);
    EXPECT_EQ(manager->queryInterface(IID_IPlayer), nullptr);
}

TEST_F(PlayerManagerTest, CreationTakesTheLowestFreeIdAndRefusesTakenIdsAndNames)
{
    add("zero", 0);
    add("two", 2);
    // An id of -1 asks for a free one. With 0 and 2 taken the gap at 1 is filled, rather than 3
    // being appended.
    FakePlayer* one = created(manager->createPlayer(kFakePlayerClass, "a", -1));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->getId(), 1);
    EXPECT_EQ(one->getName(), "a");
    EXPECT_EQ(manager->getActivePlayer(), one);
    EXPECT_EQ(manager->getPlayerFromId(1), one);

    // A taken id leaves the active player; a taken name (any case) clears it.
    EXPECT_EQ(manager->createPlayer(kFakePlayerClass, "b", 2), nullptr);
    EXPECT_EQ(manager->getActivePlayer(), one);
    EXPECT_EQ(manager->createPlayer(kFakePlayerClass, "ZERO", 7), nullptr);
    EXPECT_EQ(manager->getActivePlayer(), nullptr);
    EXPECT_EQ(manager->createPlayer(12345u, "c", 8), nullptr);
    // Counts "zero", "two" and "a"; the three refused creations have left nothing behind.
    EXPECT_EQ(manager->getNumberOfPlayers(), 3);

    // By class name: the first class, by id, whose name begins with it.
    manager->registerPlayerClass(kFakePlayerClass + 1, "QZPlayerOther");
    FakePlayer* byName = created(manager->createPlayer("qzplay", "d", 9));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getId(), 9);
    // No registered name begins with "Bot", so nothing is created although name and id are free.
    EXPECT_EQ(manager->createPlayer("Bot", "e", 10), nullptr);
    EXPECT_EQ(manager->getClassNameFromPlayerClassID(kFakePlayerClass + 1), "QZPlayerOther");
    EXPECT_EQ(manager->getClassNameFromPlayerClassID(1), "UnknownPlayerClass");
    PlayerClassList classes;
    manager->getPlayerClasses(classes);
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_EQ(classes.front().first, kFakePlayerClass);
}

TEST_F(PlayerManagerTest, LookupsByNameAndIdAndTheNextId)
{
    FakePlayer* a = add("Alpha", 3);
    FakePlayer* b = add("Bravo", 5);
    FakePlayer* c = add("Charlie", 9);
    EXPECT_EQ(manager->getPlayerFromName("aLPHA"), a);
    EXPECT_EQ(manager->getPlayerFromName("delta"), nullptr);
    EXPECT_EQ(manager->getNextPlayerFromId(3), b);
    EXPECT_EQ(manager->getNextPlayerFromId(5), c);
    // The search wraps around: after the highest id, 9, comes the lowest, 3.
    EXPECT_EQ(manager->getNextPlayerFromId(9), a);
    // Id 4 belongs to nobody, and the answer is null rather than the next higher id, 5.
    EXPECT_EQ(manager->getNextPlayerFromId(4), nullptr);

    manager->setLocalHumanPlayer(5);
    EXPECT_EQ(manager->getLocalHumanPlayer(), b);
    // An unknown id clears the local human instead of keeping the former one.
    manager->setLocalHumanPlayer(6);
    EXPECT_EQ(manager->getLocalHumanPlayer(), nullptr);

    // Removing the player while it is the local human checks that this pointer is dropped along
    // with the name and id entries.
    manager->setLocalHumanPlayer(b);
    manager->removePlayer(b);
    EXPECT_EQ(manager->getPlayerFromName("bravo"), nullptr);
    EXPECT_EQ(manager->getPlayerFromId(5), nullptr);
    EXPECT_EQ(manager->getLocalHumanPlayer(), nullptr);
    EXPECT_EQ(manager->getActivePlayer(), nullptr);
    EXPECT_EQ(manager->getNumberOfPlayers(), 2);
}

// Adding does not refuse a duplicate name, and both spellings share one entry. Removal therefore
// has to check whose entry it is before erasing it, or the first player could no longer be found.
TEST_F(PlayerManagerTest, RemovingASecondHolderOfANameKeepsTheFirstOnesEntry)
{
    FakePlayer* first = add("Same", 1);
    FakePlayer* second = add("same", 2);
    manager->removePlayer(second);
    EXPECT_EQ(manager->getPlayerFromName("SAME"), first);
}

TEST_F(PlayerManagerTest, TeamChoiceFollowsTheRatio)
{
    struct Case {
        float ratio1, ratio2;
        int inTeam1, inTeam2, inTeam3;
        int randomValue;
        int expected;
    };
    // Read a row as ratio, team sizes, random value, expected team. In the 2:1 row with 2 and 1
    // players, joining team 1 gives 3 of 4, or 0.75, against a target of 0.67; joining team 2
    // gives 0.5, which is further off. The random value 1 would pick team 2 in a tie, so an answer
    // of 1 shows that no tie was seen.
    const Case cases[] = {
        {1, 1, 0, 0, 0, 0, 1},   // tie, random even
        {1, 1, 0, 0, 0, 1, 2},   // tie, random odd
        {1, 1, 2, 1, 0, 0, 2},
        {1, 1, 1, 2, 0, 0, 1},
        {2, 1, 2, 1, 0, 1, 1},   // both deviations 0, joining 1 is nearer
        {1, 1, 1, 1, 4, 1, 2},   // spectators do not count, tie
    };
    // Static storage lets the lambda below read the value without a capture.
    static int randomValue = 0;
    manager->setRandomSource([] { return randomValue; });
    // Runs on across the cases, so no id or name is used again while earlier players are still in
    // the owned list.
    int nextId = 0;
    auto addTo = [&](int team) {
        add("p" + std::to_string(nextId), nextId, team);
        ++nextId;
    };
    for (const Case& c : cases) {
        // The owned list keeps growing, so later rounds also remove players that are already gone:
        // before the fifth case it holds six, three of them removed a round earlier. Removing a
        // player twice must stay harmless.
        for (FakePlayer* p : owned)
            manager->removePlayer(p);
        for (int i = 0; i < c.inTeam1; ++i)
            addTo(1);
        for (int i = 0; i < c.inTeam2; ++i)
            addTo(2);
        for (int i = 0; i < c.inTeam3; ++i)
            addTo(3);
        randomValue = c.randomValue;
        EXPECT_EQ(manager->getTeamToAddPlayer(c.ratio1, c.ratio2), c.expected)
            << c.ratio1 << ":" << c.ratio2 << " with " << c.inTeam1 << "/" << c.inTeam2;
    }
}

// The order is score down, kills down, deaths up, connection time down. Here d leads with 12
// points, e follows with 6 kills, c beats b by 50 against 0 in time, and a comes last with 3
// deaths.
TEST_F(PlayerManagerTest, RankingByScoreKillsDeathsAndConnectionTime)
{
    FakePlayer* a = add("a", 0);
    FakePlayer* b = add("b", 1);
    FakePlayer* c = add("c", 2);
    FakePlayer* d = add("d", 3);
    FakePlayer* e = add("e", 4);
    a->score = 10, a->kills = 5, a->deaths = 3;
    b->score = 10, b->kills = 5, b->deaths = 2;
    c->score = 10, c->kills = 5, c->deaths = 2, c->connectionTime = 50.0;
    d->score = 12;
    e->score = 10, e->kills = 6;
    const PlayerList& sorted = manager->getPlayersSortedByScore();
    // Copied at once, because the returned reference belongs to the registry and the list is
    // sorted again further down.
    const std::vector<IPlayer*> order(sorted.begin(), sorted.end());
    EXPECT_EQ(order, (std::vector<IPlayer*>{d, e, c, b, a}));
    // A complete tie keeps the list order.
    c->connectionTime = 0.0;
    const std::vector<IPlayer*> again(manager->getPlayersSortedByScore().begin(),
                                      manager->getPlayersSortedByScore().end());
    EXPECT_EQ(again, (std::vector<IPlayer*>{d, e, b, c, a}));
}

TEST_F(PlayerManagerTest, CountsByTeamKindAndState)
{
    FakePlayer* human1 = add("h1", 0, 1);
    FakePlayer* remote1 = add("r1", 1, 1);
    FakePlayer* bot1 = add("b1", 2, 1);
    FakePlayer* deadRemote2 = add("r2", 3, 2);
    add("s", 4, 3);
    remote1->remote = true;
    bot1->bot = true;
    deadRemote2->remote = true, deadRemote2->connected = true, deadRemote2->alive = false;
    human1->alive = true;
    EXPECT_EQ(manager->getNrOfPlayerInTeam(1), 3);
    EXPECT_EQ(manager->getNumberOfSpectators(), 1);
    EXPECT_EQ(manager->getNumberOfNonSpectators(), 4);
    // Spectators are left out here: h1, r1 and r2 count, the bot does not.
    EXPECT_EQ(manager->getNumberOfHumanPlayers(), 3);
    EXPECT_EQ(manager->getNrOfHumanPlayerInTeam(1), 2);
    // Unlike the count above, this one includes the spectator. Local players count as connected
    // although their connected field is false; r1 is remote and not connected, so it drops out.
    EXPECT_EQ(manager->getNumberOfConnectedHumanPlayers(), 3);  // h1, r2, spectator
    EXPECT_EQ(manager->getNrOfConnectedHumanPlayerInTeam(1), 1);
    EXPECT_EQ(manager->getNrOfChaseablePlayersInTeam(1), 2);
    // The one player of team 2 is connected but dead, which is enough to leave it out.
    EXPECT_EQ(manager->getNrOfChaseablePlayersInTeam(2), 0);
}

TEST_F(PlayerManagerTest, ParkedPlayersAreFoundByNameOnlyAndComeBackAsLocalHumans)
{
    FakePlayer* local = add("local", 0);
    FakePlayer* remote = add("remote", 1);
    remote->remote = true;
    manager->setLocalHumanPlayer(local);
    ASSERT_TRUE(manager->deactivatePlayer(0));
    // The id is no longer active after the first call, so parking it again is refused.
    EXPECT_FALSE(manager->deactivatePlayer(0));
    EXPECT_EQ(manager->getLocalHumanPlayer(), nullptr);
    EXPECT_EQ(manager->getPlayerFromId(0), nullptr);
    EXPECT_EQ(manager->getPlayerFromName("LOCAL"), local);
    // Parked players drop out of the totals and the team counts although their names are still
    // found.
    EXPECT_EQ(manager->getNumberOfPlayers(), 1);
    EXPECT_EQ(manager->getNrOfPlayerInTeam(1), 1);

    EXPECT_FALSE(manager->reactivatePlayer(5));
    ASSERT_TRUE(manager->reactivatePlayer(0));
    EXPECT_EQ(manager->getPlayerFromId(0), local);
    EXPECT_EQ(manager->getLocalHumanPlayer(), local);
    // A returning player is appended, so it does not get its old place in the list back.
    EXPECT_EQ(manager->getPlayers().back(), local);

    // The remote player goes through the same round trip, but its return leaves the local human as
    // it was.
    ASSERT_TRUE(manager->deactivatePlayer(1));
    ASSERT_TRUE(manager->reactivatePlayer(1));
    EXPECT_EQ(manager->getLocalHumanPlayer(), local);
}

// Parking frees the id without reserving it, so coming back has to check both that the id is still
// free and that the parked player still exists.
TEST_F(PlayerManagerTest, ParkedPlayersNeverComeBackFreedOrOverAnotherPlayersId)
{
    FakePlayer* parked = add("parked", 0);
    ASSERT_TRUE(manager->deactivatePlayer(0));
    // A newcomer takes the free id; the parked player cannot return over it.
    FakePlayer* newcomer = created(manager->createPlayer(kFakePlayerClass, "new", -1));
    ASSERT_NE(newcomer, nullptr);
    EXPECT_EQ(newcomer->getId(), 0);
    EXPECT_FALSE(manager->reactivatePlayer(0));
    EXPECT_EQ(manager->getPlayerFromId(0), newcomer);
    EXPECT_EQ(manager->getNumberOfPlayers(), 1);

    // A removed parked player is forgotten.
    manager->removePlayer(newcomer);
    manager->removePlayer(parked);
    EXPECT_FALSE(manager->reactivatePlayer(0));
    EXPECT_EQ(manager->getPlayerFromName("parked"), nullptr);
}

TEST_F(PlayerManagerTest, RenamingRefusesTakenNamesInAnyCase)
{
    FakePlayer* a = add("Alpha", 0);
    add("Bravo", 1);
    EXPECT_FALSE(manager->renamePlayer(a, "BRAVO"));
    EXPECT_EQ(a->getName(), "Alpha");
    EXPECT_TRUE(manager->renamePlayer(a, "Charlie"));
    EXPECT_EQ(a->getName(), "Charlie");
    // The old name must leave the lookup on renaming, or it would stay taken.
    EXPECT_EQ(manager->getPlayerFromName("alpha"), nullptr);
    EXPECT_EQ(manager->getPlayerFromName("charlie"), a);
    // Lives on the stack and was never added. The new name is free, so the refusal is due to the
    // player being unknown to the registry.
    FakePlayer stranger("Stranger", 7);
    EXPECT_FALSE(manager->renamePlayer(&stranger, "Delta"));
}

TEST_F(PlayerManagerTest, UpdatesReachPlayersOfTheClassInListOrder)
{
    FakePlayer* a = add("a", 0);
    FakePlayer* b = add("b", 1);
    FakePlayer* c = add("c", 2);
    // Gives b another update class, so the default pass must skip it.
    b->updateType = static_cast<UpdateFreqencyType>(1);
    // The callback is a plain function pointer, so registry and victim are passed through statics.
    static PlayerManager* registry = nullptr;
    static FakePlayer* victim = nullptr;
    registry = manager;
    victim = a;
    // A player that leaves during its own update does not stop the walk.
    a->onUpdate = [] { registry->removePlayer(victim); };
    manager->updatePlayers(0.1f, UFT_DEFAULT, 1);
    // Reading a after its removal is fine, because the owned list still holds a reference.
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(b->updates, 0);
    EXPECT_EQ(c->updates, 1);
}

TEST_F(PlayerManagerTest, SavingAllPlayersStaysBelowTheRoot)
{
    TempDir dir;
    using namespace vorn::mox2::io;
    IFileSystem* unixFs = static_cast<IFileSystem*>(UnixFileSystem::create(IID_IFileSystem, nullptr));
    IFileManager* files = static_cast<IFileManager*>(FileManager::create(IID_IFileManager, nullptr));
    files->setBaseSystem(unixFs);
    // The global file manager is swapped for one on the real file system and put back before that
    // one is released, so the global does not dangle.
    IFileManager* previous = fileManager;
    fileManager = files;

    add("a", 0);
    TempDir::put("keep.con", "precious\n");
    // A relative name lands in the working directory, as the existence check with the same name
    // confirms.
    EXPECT_TRUE(manager->saveAllPlayers("players.con"));
    EXPECT_TRUE(std::filesystem::exists("players.con"));
    EXPECT_EQ(std::filesystem::file_size("players.con"), 0u);
    // Paths that climb out or start at the root are refused. "a/../../keep.con" enters one
    // directory and goes up two, so it ends above the start although its first part looks
    // harmless.
    for (const char* bad : {"../keep.con", "/tmp/players.con", "a/../../keep.con", ""})
        EXPECT_FALSE(manager->saveAllPlayers(bad)) << bad;

    fileManager = previous;
    files->release();
    unixFs->release();
}

} // namespace
} // namespace worldtest

// The game module: the interfaces it answers, its class list, its command
// list in the registry (also after close), the one current game and how the
// driver finds the server game.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "DriverTestSupport.h"
#include "core/classes/ClassFactory.h"
#include "core/classes/ClassManager.h"
#include "core/classes/RefCounted.h"
#include "game/QZMainNewRend/commands/GameConsoleTypes.h"
#include "game/QZMainNewRend/commands/GameModule.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "game/objects/tests/NullGame.h"

using namespace vorn;

namespace {

// Class ids the tests register: a recording game, and one whose class
// offers no game interface.
constexpr unsigned int kTestGameClass = 129998;
constexpr unsigned int kNoGameClass = 129999;

std::vector<std::string>& events()
{
    static std::vector<std::string> log;
    return log;
}

// A game that answers IID_IGame only, logging when it is made and destroyed.
class TestGame : public mox2::RefCounted<gametest::NullGame> {
public:
    TestGame() : m_number(++made()) { events().push_back("made " + std::to_string(m_number)); }
    ~TestGame() override { events().push_back("gone " + std::to_string(m_number)); }
    mox2::IBase* queryInterface(unsigned int iid) const override
    {
        return iid == mox2::IID_IBase || iid == qz::IID_IGame ? const_cast<TestGame*>(this) : nullptr;
    }
    static int& made()
    {
        static int count = 0;
        return count;
    }

private:
    int m_number;
};

class NotAGame : public mox2::RefCounted<mox2::IBase> {
public:
    NotAGame() { events().push_back("made other"); }
    ~NotAGame() override { events().push_back("gone other"); }
    mox2::IBase* queryInterface(unsigned int iid) const override
    {
        return iid == mox2::IID_IBase ? const_cast<NotAGame*>(this) : nullptr;
    }
};

class TestGameClasses : public mox2::ModuleBase {
public:
    void getClassList(std::vector<mox2::ClassRegInfo>& list) override
    {
        list.push_back({kTestGameClass, "test.gameServer", &mox2::ClassFactory<TestGame>::create});
        list.push_back({kNoGameClass, "test.notAGame", &mox2::ClassFactory<NotAGame>::create});
    }
};

class GameModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        drivertest::startEngineOnce();
        static const bool registered = [] {
            auto* classes = new TestGameClasses();
            mox2::classManager->registerServer(classes);
            classes->release();
            return true;
        }();
        (void)registered;
        events().clear();
    }
    void TearDown() override
    {
        if (qz::game) {
            qz::game->release();
            qz::game = nullptr;
        }
    }
};

} // namespace

TEST_F(GameModule, AnswersTheModuleInterfacesOnly)
{
    auto* module = new qz::Module();
    for (unsigned int iid : {mox2::IID_IBase, mox2::IID_IModule, mox2::IID_IClassServer})
        EXPECT_EQ(module->queryInterface(iid), module) << iid;
    for (unsigned int iid : {qz::IID_IGameServer, qz::IID_IGame, 0u})
        EXPECT_EQ(module->queryInterface(iid), nullptr) << iid;
    // Answering adds no reference.
    EXPECT_EQ(module->addRef(), 2);
    EXPECT_EQ(module->release(), 1);
    EXPECT_EQ(module->release(), 0);
}

TEST_F(GameModule, ClassListKeepsWhatIsAlreadyListedAndNoSingletons)
{
    auto* module = new qz::Module();
    std::vector<mox2::ClassRegInfo> classes{{7, "earlier", nullptr}};
    module->getClassList(classes);
    ASSERT_FALSE(classes.empty());
    EXPECT_EQ(classes.front().classId, 7u);
    EXPECT_EQ(classes.front().className, "earlier");
    ASSERT_EQ(classes.size(), 3u);
    // The server game: made for its interfaces, refused with an outer object.
    EXPECT_EQ(classes[1].classId, 121002u);
    EXPECT_EQ(classes[1].className, "vorn.qz.gameServer");
    mox2::IBase* server = classes[1].create(qz::IID_IGame, nullptr);
    ASSERT_NE(server, nullptr);
    EXPECT_NE(server->queryInterface(qz::IID_IGameServer), nullptr);
    EXPECT_EQ(server->release(), 0);
    EXPECT_EQ(classes[1].create(qz::IID_IGame, module), nullptr);
    // The player record: made for IID_IPlayer, refused with an outer object.
    EXPECT_EQ(classes[2].classId, 50154u);
    EXPECT_EQ(classes[2].className, "vorn.qz.QZPlayer");
    mox2::IBase* player = classes[2].create(50150, nullptr);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->queryInterface(50150), player);
    EXPECT_EQ(player->release(), 0);
    EXPECT_EQ(classes[2].create(50150, module), nullptr);
    EXPECT_EQ(classes[2].create(12345, nullptr), nullptr);
    std::vector<mox2::SingletonRegInfo> singletons;
    module->getSingletonList(singletons);
    EXPECT_TRUE(singletons.empty());
    module->release();
}

TEST_F(GameModule, SetGameReleasesTheOldGameBeforeMakingTheNext)
{
    mox2::IBase* first = qz::setGame(kTestGameClass);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(qz::game, first);
    const int number = TestGame::made();
    mox2::IBase* second = qz::setGame(kTestGameClass);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(qz::game, second);
    EXPECT_EQ(events(), (std::vector<std::string>{"made " + std::to_string(number), "gone " + std::to_string(number),
                                                  "made " + std::to_string(number + 1)}));
    // The current game holds exactly one reference.
    EXPECT_EQ(second->addRef(), 2);
    EXPECT_EQ(second->release(), 1);
}

TEST_F(GameModule, SetGameWithoutAGameClassLeavesNoGame)
{
    ASSERT_NE(qz::setGame(kTestGameClass), nullptr);
    // Nobody offers the client game: the server game is gone all the same.
    EXPECT_EQ(qz::setGame(qz::CID_GameClient), nullptr);
    EXPECT_EQ(qz::game, nullptr);
    ASSERT_EQ(events().size(), 2u);
    EXPECT_EQ(events().back().substr(0, 5), "gone ");
    // A class without the game interface is made and destroyed again.
    events().clear();
    EXPECT_EQ(qz::setGame(kNoGameClass), nullptr);
    EXPECT_EQ(qz::game, nullptr);
    EXPECT_EQ(events(), (std::vector<std::string>{"made other", "gone other"}));
}

TEST_F(GameModule, GameTargetsFollowTheInterfacesTheGameAnswers)
{
    EXPECT_EQ((qz::currentGameAs<qz::IID_IGame>()), nullptr);
    ASSERT_NE(qz::setGame(kTestGameClass), nullptr);
    EXPECT_EQ((qz::currentGameAs<qz::IID_IGame>()), qz::game);
    // The test game is not networked.
    EXPECT_EQ((qz::currentGameAs<qz::IID_IGameNetworked>()), nullptr);
    EXPECT_NE(qz::checksumTable(), nullptr);
}

TEST_F(GameModule, TheServerGameIsMadeThroughItsClass)
{
    ASSERT_NE(qz::setGame(qz::CID_GameServer), nullptr);
    ASSERT_NE(qz::game, nullptr);
    EXPECT_NE(dynamic_cast<qz::GameServer*>(qz::game), nullptr);
    EXPECT_NE((qz::currentGameAs<qz::IID_IGameServer>()), nullptr);
}

TEST_F(GameModule, TheDriverFindsAServerGameThatHasNotRegisteredYet)
{
    qz::Setup driver;
    EXPECT_EQ(driver.runningGameServer(), nullptr);
    ASSERT_NE(qz::setGame(qz::CID_GameServer), nullptr);
    auto* server = dynamic_cast<qz::GameServer*>(qz::game);
    ASSERT_NE(server, nullptr);
    // Made, not started: only the hook the server game registers finds it.
    EXPECT_EQ(driver.getGameServer(), nullptr);
    EXPECT_EQ(driver.runningGameServer(), server->driverLink());
    // A game of another class has no driver side.
    ASSERT_NE(qz::setGame(kTestGameClass), nullptr);
    EXPECT_EQ(driver.runningGameServer(), nullptr);
}

TEST_F(GameModule, CommandsAreFiledAtInitAndStayAfterClose)
{
    // The module table's game module has run its init.
    ASSERT_FALSE(qz::myList().empty());
    auto* module = new qz::Module();
    EXPECT_TRUE(module->close());
    module->release();
    // A name declared twice answers with its first declaration.
    std::map<std::string, mox2::ConsoleObject*> first;
    for (mox2::ConsoleObject* command : qz::myList()) {
        const std::string key = std::string(command->getObjectName()) + command->getFunctionName();
        first.emplace(key, command);
        EXPECT_EQ(mox2::mainConsoleObjects().findInMultiMap(key), first.at(key)) << key;
    }
    EXPECT_EQ(mox2::mainConsoleObjects().getConsoleObject("GAME", "addlevel"),
              mox2::mainConsoleObjects().getConsoleObject("game", "addLevel"));
}

/*
 * Drives the queue of bot placements through the real console script path, with the script text
 * served from memory. A test queues placements for a team, and spawning one runs the script, whose
 * echoes show the arguments it got and whose read adds a waiting bot to the manager. The checks
 * then compare the console history, the result string, the bot count and what is left in the
 * queue.
 */
#include "game/ai/AIBot/BotPlacement.h"

#include <gtest/gtest.h>

#include "BotWorld.h"
#include "console/ConsoleHooks.h"
#include "console/OldConsole.h"
#include "game/ai/AIBot/BotManager.h"

namespace bottest {
namespace {

namespace io = vorn::mox2::io;

// Serves "ai/spawnBot.con", which echoes its arguments 2, 6 and 7 and
// answers its argument count; reading it makes a waiting bot the way the
// mod's script would.
struct SpawnScript : io::ScriptFileSource {
    Result readScript(const std::string& name, std::string& text, std::string& realName, bool& fromArchive) override
    {
        realName = name;
        fromArchive = false;
        if (name != "ai/spawnBot.con")
            return Result::OpenFailed;
        // Argument 7 comes from the placement's last string, and the count in v_result shows
        // whether it was passed at all.
        text = "echo v_arg2\necho v_arg6\necho v_arg7\nv_result = v_noArg\n";
        if (makesBot) {
            players.push_back(std::make_unique<PlayerDouble>());
            // Ids follow the list's size after the push, so with three players already held the
            // new one gets id 4.
            players.back()->setId(static_cast<int>(players.size()));
            manager->addUnspawnedBot(players.back().get(), 2, nullptr, nullptr);
        }
        return Result::Ok;
    }
    BotManager* manager = nullptr;
    bool makesBot = true;
    // Owns the players; the manager is handed plain pointers to them, so entries must stay while
    // its bots are in use.
    std::vector<std::unique_ptr<PlayerDouble>> players;
};

// Swaps the global script source and console for its own during each test.
class BotPlacementTest : public ::testing::Test {
protected:
    BotPlacementTest() : world(1)
    {
        script.manager = &bots;
        previousScripts = io::setScriptFileSource(&script);
        previousConsole = io::mainConsole;
        io::mainConsole = &console;
    }
    ~BotPlacementTest() override
    {
        // Both globals are put back before the members they point to are destroyed.
        io::mainConsole = previousConsole;
        io::setScriptFileSource(previousScripts);
    }
    std::vector<std::string> echoed(std::size_t from) const
    {
        // Takes the lines from index `from` on, which must not exceed the history's size.
        const auto& history = console.getOutputHistory();
        return {history.begin() + static_cast<long>(from), history.end()};
    }

    BotWorld world;
    BotManager bots;
    SpawnScript script;
    io::OldConsole console;
    BotPlacementManager placements;
    io::ScriptFileSource* previousScripts = nullptr;
    io::Console* previousConsole = nullptr;
};

TEST_F(BotPlacementTest, PlacementsOfATeamAreSpawnedFirstInFirstOut)
{
    EXPECT_EQ(BotPlacementManager::m_instance, &placements);
    EXPECT_FALSE(placements.addPlacement("a", Vec3(), Vec3(), "b", 3, "")) << "teams 1 and 2 only";
    EXPECT_FALSE(placements.spawnBot(0));
    ASSERT_TRUE(placements.addPlacement("first", Vec3(12.5f, 0.0f, -3.0f), Vec3(1.0f / 3.0f, 2.0f, 3.0f), "kit", 2,
                                        ""));
    ASSERT_TRUE(placements.addPlacement("second", Vec3(1.0f, 2.0f, 3.0f), Vec3(), "kit", 2, "extra"));
    // Three bots wait beforehand, so the sixth argument reads 3 on the first spawn and 4 on the
    // second, after the script has added one.
    for (int i = 0; i < 3; ++i)
        script.manager->addUnspawnedBot(script.players.emplace_back(std::make_unique<PlayerDouble>()).get(), 1,
                                        nullptr, nullptr);

    // Marks the history's end so that only this spawn's echoes are compared.
    std::size_t mark = console.getOutputHistory().size();
    ASSERT_TRUE(placements.spawnBot(2));
    EXPECT_EQ(echoed(mark), (std::vector<std::string>{"Echo: 12.5/0/-3", "Echo: 3", "Echo: "}));
    EXPECT_EQ(io::Console::result_string, "6") << "an empty seventh argument is not counted";
    EXPECT_EQ(bots.getBotCount(), 4u);

    mark = console.getOutputHistory().size();
    ASSERT_TRUE(placements.spawnBot(2));
    EXPECT_EQ(echoed(mark), (std::vector<std::string>{"Echo: 1/2/3", "Echo: 4", "Echo: extra"}));
    EXPECT_EQ(io::Console::result_string, "7");
    EXPECT_FALSE(placements.spawnBot(2)) << "the queue is empty";
    EXPECT_TRUE(placements.getPlacements(2).empty());
}

TEST_F(BotPlacementTest, OnlyABotTheScriptMadeIsNamed)
{
    script.manager->addUnspawnedBot(script.players.emplace_back(std::make_unique<PlayerDouble>()).get(), 1, nullptr,
                                    nullptr);
    script.players.back()->setName("Kept");
    // The script still reads and runs without error but adds no bot, so the last player stays the
    // one named here.
    script.makesBot = false;
    ASSERT_TRUE(placements.addPlacement("a", Vec3(), Vec3(), "b", 1, ""));
    EXPECT_FALSE(placements.spawnBot(1));
    EXPECT_EQ(script.players.back()->getName(), "Kept");
    EXPECT_TRUE(placements.getPlacements(1).empty()) << "the placement is used up all the same";
}

} // namespace
} // namespace bottest

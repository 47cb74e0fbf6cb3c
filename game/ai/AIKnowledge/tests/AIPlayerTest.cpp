/*
 * Drives AIPlayer through its calls and checks the results on the QZPlayer it wraps: input queued
 * as numbered actions, properties written on one side and read on the other, and the requests made
 * to the game on removal. A bot either holds a player or holds none, and both states are tested,
 * as is changing the player while the bot lives. Input is followed over its whole path, from a
 * filled PlayerInput through addInput into the player's action buffer and back out as a
 * PlayerInput, so loss in packing shows up.
 */
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/AIPlayerAlive.h"
#include "game/ai/AIKnowledge/Weapon.h"

#include "KnowledgeFakes.h"
#include "WorldWeapons.h"

#include "engine/world/objects/SimpleObject.h"
#include "game/objects/services/QZPlayer.h"
#include "io/input/PlayerInput.h"
#include "net/connection/PlayerAction.h"

#include <gtest/gtest.h>

#include <vector>

using namespace knowledgetest;
namespace io = vorn::mox2::io;
namespace world = vorn::mox2::world;
using vorn::qz::ActionBuffer;
using vorn::qz::QZPlayer;

namespace {

// One input the bot sets: its number, its value and whether it is enabled.
struct Set {
    int input;
    float value;
};

// Enables each listed input as well as giving it a value, because a value alone does not travel
// with the action. Inputs that are not listed stay as the default PlayerInput has them.
io::PlayerInput inputOf(const std::vector<Set>& sets)
{
    io::PlayerInput input;
    for (const Set& s : sets) {
        input.setEnabled(s.input, true);
        input.setInput(static_cast<io::PlayerInputMap>(s.input), s.value);
    }
    return input;
}

// Compares without a tolerance: the matrices tested are set to exact ones and zeros, not computed,
// so no rounding can creep in.
bool isIdentity(const Mat4& m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m.m[r][c] != (r == c ? 1.0f : 0.0f))
                return false;
    return true;
}

} // namespace

// What the game reads in the next frame is what a remote client's action
// would carry: axes in 12 bits over +-16, buttons above 0.5, and nothing of
// the inputs a player action does not hold.
TEST(AIPlayer, InputReachesTheGameAsTheNextFramesAction)
{
    // The packed numbers follow from (value + 16) / 32 * 4095 with the fraction cut off. Axis
    // value 8 gives 24 / 32 * 4095 = 3071.25, kept as 3071; a resting axis gives 2047.5, kept as
    // 2047; 40 is first limited to 16 and gives 4095.
    const struct {
        const char* name;
        std::vector<Set> sets;
        int axis0;            // packed axis 0
        std::vector<int> pressed;  // buttons the game reads as pressed
        std::vector<int> released; // buttons it reads as released
    } cases[] = {
        {"axis 8 and fire 0.7", {{0, 8.0f}, {8, 0.7f}}, 3071, {8}, {10, 23, 48}},
        {"axis 40 clamps to the top", {{0, 40.0f}}, 4095, {}, {8}},
        {"a button at exactly 0.5", {{0, 0.0f}, {8, 0.5f}}, 2047, {}, {8}},
        {"dropped inputs", {{6, 1.0f}, {7, 1.0f}, {21, 1.0f}, {34, 1.0f}, {47, 1.0f}, {49, 1.0f}, {54, 1.0f}},
         2047, {}, {6, 7, 21, 34, 47, 49, 54}},
        {"buttons that travel", {{20, 1.0f}, {22, 1.0f}, {33, 1.0f}, {48, 1.0f}}, 2047, {20, 22, 33, 48}, {8}},
        {"a value whose mask bit is clear", {}, 2047, {}, {8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh player for each case keeps actions of earlier cases out of the buffer, which the
        // size check of 1 relies on.
        QZPlayer player;
        AIPlayer bot(&player);
        io::PlayerInput input = inputOf(c.sets);
        // The one case without sets writes the value array directly and so bypasses setEnabled.
        // Going through inputOf would enable the input and lose the point of the case.
        if (c.sets.empty())
            input.m_values[8] = 1.0f; // not enabled: it must not travel
        ASSERT_TRUE(bot.addInput(&input));

        ActionBuffer* buffer = player.getActionBuffer();
        ASSERT_EQ(buffer->size(), 1);
        // This refers to the action inside the buffer, so its axes are checked before
        // consumeOldest changes what the buffer holds.
        const vorn::qz::PlayerAction& queued = buffer->actions().front().action;
        EXPECT_EQ(queued.axes[0], c.axis0);
        // No case enables a travelling input between 1 and 5, so these axes must hold the packed
        // zero and not be left unset.
        for (int axis = 1; axis < 6; ++axis)
            EXPECT_EQ(queued.axes[axis], 2047) << "axis " << axis;

        // The game server's read of the player's next action.
        ASSERT_TRUE(buffer->consumeOldest());
        io::PlayerInput read;
        buffer->lastAction().get(read);
        for (int button : c.pressed)
            EXPECT_TRUE(read.isPressed(button)) << "input " << button;
        for (int button : c.released)
            EXPECT_FALSE(read.isPressed(button)) << "input " << button;
    }
}

TEST(AIPlayer, ActionsAreNumberedInSequence)
{
    QZPlayer player;
    AIPlayer bot(&player);
    io::PlayerInput input = inputOf({{0, 1.0f}});
    ASSERT_TRUE(bot.addInput(&input));
    ASSERT_TRUE(bot.addInput(&input));
    ASSERT_TRUE(bot.addInput(&input));
    // Only the steps between numbers are compared with the first one, which leaves the starting
    // number free.
    std::vector<int> numbers;
    for (const auto& entry : player.getActionBuffer()->actions())
        numbers.push_back(entry.action.number);
    ASSERT_EQ(numbers.size(), 3u);
    EXPECT_EQ(numbers[1], numbers[0] + 1);
    EXPECT_EQ(numbers[2], numbers[0] + 2);
}

TEST(AIPlayer, PlayerPropertiesPassThrough)
{
    QZPlayer player;
    player.setId(7);
    AIPlayer bot(&player);
    bot.setName("Bot 7");
    bot.setSide(2);
    bot.setSpawnGroup(4);
    bot.setSpawnKit(3);
    bot.setIsAlive(true);
    // Values set through the bot are read back from the player too, which shows that the bot
    // passes them on and does not merely remember them.
    EXPECT_EQ(player.getName(), "Bot 7");
    EXPECT_EQ(bot.getName(), "Bot 7");
    EXPECT_EQ(bot.getId(), 7);
    EXPECT_EQ(bot.getSide(), 2);
    EXPECT_EQ(player.getTeam(), 2);
    EXPECT_EQ(bot.getSpawnGroup(), 4);
    EXPECT_EQ(bot.getSpawnKit(), 3);
    EXPECT_TRUE(bot.getIsAlive());
    EXPECT_EQ(bot.getQZPlayer(), &player);
    EXPECT_EQ(bot.getPlayerControlObjectId(), -1);
}

// The game player is found once for the player held and again whenever
// another is held; the inline life test and getIsAlive follow it alike.
TEST(AIPlayer, FollowsThePlayerHeld)
{
    QZPlayer first;
    QZPlayer second;
    first.setIsAlive(true);
    second.setIsAlive(false);
    AIPlayer bot(&first);
    EXPECT_EQ(bot.getQZPlayer(), &first);
    EXPECT_TRUE(bot.getIsAlive());
    EXPECT_TRUE(vorn::qz::ai::playerIsAlive(bot));
    first.setIsAlive(false);
    EXPECT_FALSE(vorn::qz::ai::playerIsAlive(bot)) << "the life is read, not kept";

    bot.setPlayer(&second);
    EXPECT_EQ(bot.getQZPlayer(), &second);
    // The second player was dead when the bot took it over, so a true answer now can only come
    // from reading it afresh.
    second.setIsAlive(true);
    EXPECT_TRUE(bot.getIsAlive());
    EXPECT_TRUE(vorn::qz::ai::playerIsAlive(bot));

    bot.setPlayer(nullptr);
    EXPECT_EQ(bot.getQZPlayer(), nullptr);
    EXPECT_FALSE(bot.getIsAlive());
    EXPECT_FALSE(vorn::qz::ai::playerIsAlive(bot));
}

// Without a player every answer is the empty one and nothing changes; the
// camera queries fall back to the one identity matrix all AI players share.
TEST(AIPlayer, WithoutAPlayerAnswersNone)
{
    AIPlayer a;
    AIPlayer b;
    a.setName("x");
    a.setSide(1);
    a.setIsAlive(true);
    a.setViewDistance(50.0f);
    EXPECT_EQ(a.getId(), -1);
    EXPECT_EQ(a.getName(), "");
    EXPECT_FALSE(a.getIsAlive());
    EXPECT_EQ(a.getSide(), 0);
    EXPECT_EQ(a.getSpawnGroup(), 0);
    EXPECT_EQ(a.getViewDistance(), 0.0f);
    EXPECT_EQ(a.getSoldier(), nullptr);
    EXPECT_EQ(a.getCurrentVehicle(), nullptr);
    EXPECT_EQ(a.getPlayerControlObjectId(), -1);
    io::PlayerInput input;
    EXPECT_FALSE(a.addInput(&input));
    EXPECT_FALSE(a.removePlayerFromGame());

    // Comparing addresses, not contents, proves the sharing: two bots with equal but separate
    // matrices would fail here.
    EXPECT_EQ(&a.getCameraTransformation(), &b.getCameraTransformation());
    EXPECT_EQ(&a.getCameraTransformation(), AIPlayer::identityMatrix);
    EXPECT_TRUE(isIdentity(a.getCameraTransformation()));
    Mat4 out;
    // Spoils one element first, so the identity found below must have been written by the call and
    // cannot be left over from construction.
    out.m[3][0] = 5.0f;
    a.getCameraLookAtTransformation(out);
    EXPECT_TRUE(isIdentity(out));
}

TEST(AIPlayer, ShotsFiredWithTheWeaponsTemplate)
{
    WorldWeapons weapons;
    WeaponTemplate weaponTemplate;
    world::IObject* gun = weapons.gun();
    Weapon* weapon = weaponTemplate.createWeapon(true, gun);
    ASSERT_NE(weapon, nullptr);
    QZPlayer player;
    AIPlayer bot(&player);
    EXPECT_EQ(bot.getNumShotsFired(weapon), 0);
    const auto id = static_cast<std::int32_t>(gun->m_template->getId());
    player.setBulletsFired(id, 3);
    // The count under the neighbouring id is a decoy. The answer must be 3, neither 9 nor the sum
    // 12, so the lookup uses exactly the id of the weapon's object template.
    player.setBulletsFired(id + 1, 9);
    EXPECT_EQ(bot.getNumShotsFired(weapon), 3);
    EXPECT_EQ(AIPlayer().getNumShotsFired(weapon), 0);
    weapon->release();
}

TEST(AIPlayer, RemovalExitsDestroysTheFreeCameraThenThePlayer)
{
    registerWorldModules();
    auto* cameraTemplate = new world::SimpleObjectTemplate();
    auto* freeCamera = new world::SimpleObject(cameraTemplate);
    {
        RecordingGame game;
        QZPlayer player;
        player.setId(3);
        player.setDefaultCamera(freeCamera);
        AIPlayer bot(&player);
        // The three requests must come in this order, with the player last, since the exit and the
        // free camera both still concern that player.
        EXPECT_TRUE(bot.removePlayerFromGame());
        EXPECT_EQ(game.calls, (std::vector<std::string>{"exit plain", "destroy object", "destroy player 3"}));
        EXPECT_EQ(game.exited, &player);
        EXPECT_EQ(game.destroyed, freeCamera);
    }
    // The test's own references go only after the block has ended, when the bot and the player
    // that was given the camera no longer exist.
    freeCamera->release();
    cameraTemplate->release();
}

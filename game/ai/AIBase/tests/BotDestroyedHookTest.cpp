// The bot's one destruction hook: a registered hook hears each bot as it
// goes, and a second subscriber is refused instead of silently replacing
// the first.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/tests/BotStub.h"

namespace {

using vorn::qz::ai::Bot;
using vorn::qz::ai::test::BotStub;

// The bots heard, by address: compared once the bots are gone.
std::vector<std::uintptr_t> firstHeard;
std::vector<std::uintptr_t> secondHeard;

std::uintptr_t addressOf(const Bot* bot) { return reinterpret_cast<std::uintptr_t>(bot); }
void first(Bot* bot) { firstHeard.push_back(addressOf(bot)); }
void second(Bot* bot) { secondHeard.push_back(addressOf(bot)); }

class BotDestroyedHook : public ::testing::Test {
protected:
    void SetUp() override
    {
        firstHeard.clear();
        secondHeard.clear();
    }
    // Whatever a test left registered goes, so the next starts with a free slot.
    void TearDown() override
    {
        Bot::unregisterDestroyedHook(&first);
        Bot::unregisterDestroyedHook(&second);
    }
};

TEST_F(BotDestroyedHook, TheRegisteredHookHearsEachBotUntilItUnregisters)
{
    ASSERT_TRUE(Bot::registerDestroyedHook(&first));
    auto* a = new BotStub(1);
    auto* b = new BotStub(2);
    const std::uintptr_t addressA = addressOf(a);
    const std::uintptr_t addressB = addressOf(b);
    delete b;
    delete a;
    EXPECT_EQ(firstHeard, (std::vector<std::uintptr_t>{addressB, addressA}));

    Bot::unregisterDestroyedHook(&first);
    { BotStub gone(3); }
    EXPECT_EQ(firstHeard.size(), 2u);
}

TEST_F(BotDestroyedHook, ASecondSubscriberIsRefusedAndTheFirstKeepsTheSlot)
{
    ASSERT_TRUE(Bot::registerDestroyedHook(&first));
    EXPECT_FALSE(Bot::registerDestroyedHook(&second));
    EXPECT_FALSE(Bot::registerDestroyedHook(&first)); // one registration, not two calls
    EXPECT_FALSE(Bot::registerDestroyedHook(nullptr));
    // Unregistering a hook that does not hold the slot leaves the holder.
    Bot::unregisterDestroyedHook(&second);
    Bot::unregisterDestroyedHook(nullptr);
    { BotStub gone(1); }
    EXPECT_EQ(firstHeard.size(), 1u);
    EXPECT_TRUE(secondHeard.empty());

    // Once the holder leaves, the slot is free for the next.
    Bot::unregisterDestroyedHook(&first);
    ASSERT_TRUE(Bot::registerDestroyedHook(&second));
    { BotStub gone(2); }
    EXPECT_EQ(firstHeard.size(), 1u);
    EXPECT_EQ(secondHeard.size(), 1u);
}

TEST_F(BotDestroyedHook, ABotGoesQuietlyWithNoHook)
{
    { BotStub gone(1); }
    EXPECT_TRUE(firstHeard.empty());
    EXPECT_TRUE(secondHeard.empty());
}

} // namespace

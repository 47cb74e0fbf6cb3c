#pragma once
// The base of every behaviour pattern: per bot whether the pattern holds
// plan parameters ("initiated"), and the hand-over of a bot's old plan that
// every createPlan performs before it builds. One pattern serves every bot
// of its behaviour; its per-bot arrays are sized once, at construction,
// and a bot id beyond them is refused (never initiated, init stores
// nothing, createPlan drops the plan and answers null). Main thread only.
//
// A pattern derives from BBPPattern (or BBPFire), allocates its own per-bot
// arrays with getNBots() elements, starts every init with
// markInitiated(bot) and every createPlan with planSlot(bot).

#include <cstdint>

#include "game/ai/AIBase/interfaces/PlanGenerator.h"

namespace vorn::qz::ai {

class Bot;

class BBPPattern : public PlanGenerator {
public:
    // behaviourId: the owning behaviour's id, stamped on every statement
    // the pattern builds.
    explicit BBPPattern(int behaviourId);
    ~BBPPattern() override;
    BBPPattern(const BBPPattern&) = delete;
    BBPPattern& operator=(const BBPPattern&) = delete;

    bool isInitiated(Bot* bot) override;
    void unInit(Bot* bot) override;
    void forceInitiated(Bot* bot) override;

    // The length of every per-bot array of the pattern.
    int getNBots() const { return m_nBots; }

    // The old plan goes: deleted with its whole tree, the bot left without.
    static void dropPlan(Bot* bot);
    // The plan state of the old plan goes: the debugger's view of it, then
    // every plan variable of the bot's plan context.
    static void clearPlanState(Bot* bot);

    std::int32_t behaviourId;
    std::uint8_t* initiated;

protected:
    // The bot's row of the per-bot arrays, or -1 beyond them (one warning
    // per pattern).
    int slot(Bot* bot);
    // Marks the bot initiated and answers its row; -1, storing nothing,
    // beyond the arrays.
    int markInitiated(Bot* bot);
    // The bot's row for a createPlan; beyond the arrays the plan is dropped
    // and -1 answered.
    int planSlot(Bot* bot);

private:
    int m_nBots;
    bool m_warned = false;
};

} // namespace vorn::qz::ai

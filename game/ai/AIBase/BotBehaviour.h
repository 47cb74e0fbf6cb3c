#pragma once
// A behaviour: one thing a bot may choose to do. One object serves every bot
// that uses it and keeps per bot the urgency last computed and the one taken
// over at the bot's last decision; a kind computes the urgency and hands its
// plan generator the plan it wants. The per-bot arrays are sized once, at
// construction, and a bot id beyond them has no entry: it reads as urgency 0
// and never changes anything. The AI settings own the behaviours in their
// tables; generator, weights and urge curve belong to whoever made them.

#include <cstdint>
#include <list>

#include "game/ai/AIBase/interfaces/UrgencyGenerator.h"

namespace vorn::qz::ai {

class BotScript;
class Information;
class PlanGenerator;
class UrgeCurve;

class BotBehaviour : public UrgencyGenerator {
public:
    // Per-bot state for nBots bots.
    BotBehaviour(float* weights, UrgeCurve* curve, int nBots);
    // No per-bot state at all.
    BotBehaviour(float* weights, UrgeCurve* curve);
    ~BotBehaviour() override;
    BotBehaviour(const BotBehaviour&) = delete;
    BotBehaviour& operator=(const BotBehaviour&) = delete;

    float getUrgency(Bot* bot) override;
    float getActiveUrgency(Bot* bot) override;
    float updateActiveUrgency(Bot* bot) override;
    bool hasChangedTarget(Bot* bot) override;
    bool quotientChanged(Bot* bot, float lo, float hi) override;
    bool hasChanged(Bot* bot, float lo, float hi) override;
    BotBehaviour* getChosenGenerator() override { return this; }
    void reset(Bot* bot) override;

    // Recomputes the bot's urgency from x (above 0) and answers it; with
    // full false a kind may answer what it stored.
    virtual float calculateUrgency(Bot* bot, bool full, float x) = 0;
    // The plan the bot should run, or null.
    virtual BotScript* generatePlan(Bot* bot);
    virtual bool isParallel(unsigned char code);
    virtual bool isAplicable(Information* info);

    int getNBots() const { return m_nBots; }

    std::uint8_t behaviourId = 0;
    std::uint8_t evaluationGroup = 0;
    std::int32_t* targets = nullptr; // per bot, a kind's own; -1 for none
    PlanGenerator* planGenerator = nullptr;
    std::list<std::uint16_t> codeList;
    float* urgencies = nullptr;
    float* weights; // indexed by behaviour id
    std::uint8_t* targetChanged = nullptr;
    float* activeUrgencies = nullptr;
    UrgeCurve* urgeCurve;

protected:
    // The bot's row of the per-bot arrays, or -1 for a bot beyond them (one
    // warning per behaviour).
    int slot(Bot* bot);

private:
    int m_nBots = 0;
    bool m_warned = false;
};

} // namespace vorn::qz::ai

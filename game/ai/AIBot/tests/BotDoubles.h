#pragma once
// Doubles for the bot tests: urgency generators and behaviours whose
// urgencies, groups and answers the test sets, and a plan generator that
// hands out plans the test counts.

#include <cstdint>
#include <vector>

#include "game/ai/AIBase/BotBehaviour.h"
#include "game/ai/AIBase/interfaces/BotScript.h"
#include "game/ai/AIBase/interfaces/PlanGenerator.h"
#include "game/ai/AIBase/interfaces/PlanInterpreter.h"
#include "game/ai/AIBase/interfaces/UrgencyGenerator.h"

namespace vorn::qz::ai::test {

// Answers what the test sets; taking the active urgency over copies it.
class GeneratorDouble : public UrgencyGenerator {
public:
    explicit GeneratorDouble(float urgency = 0.0f, BotBehaviour* chosen = nullptr)
        : urgency(urgency), chosen(chosen)
    {
    }
    float getUrgency(Bot*) override { return urgency; }
    float getActiveUrgency(Bot*) override { return active; }
    float updateActiveUrgency(Bot*) override
    {
        ++updates;
        active = urgency;
        return active;
    }
    bool hasChangedTarget(Bot*) override
    {
        ++targetAsked;
        return changedTarget;
    }
    bool quotientChanged(Bot*, float, float) override
    {
        ++quotientAsked;
        return quotient;
    }
    bool hasChanged(Bot*, float, float) override { return quotient || changedTarget; }
    BotBehaviour* getChosenGenerator() override { return chosen; }
    void reset(Bot*) override { ++resets; }

    float urgency;
    BotBehaviour* chosen;
    float active = 0.0f;
    bool changedTarget = false;
    bool quotient = false;
    int updates = 0;
    int targetAsked = 0;
    int quotientAsked = 0;
    int resets = 0;
};

// A plain root the tests can tell apart.
class PlanDouble : public BotScript {
public:
    explicit PlanDouble(int tag = 0, int* deaths = nullptr) : tag(tag), deaths(deaths) {}
    ~PlanDouble() override
    {
        if (deaths)
            ++*deaths;
    }
    int tag;
    int* deaths;
};

// Hands out a fresh plan per call while initiated.
class PlanGeneratorDouble : public PlanGenerator {
public:
    explicit PlanGeneratorDouble(int tag = 0) : tag(tag) {}
    BotScript* createPlan(Bot*) override
    {
        ++created;
        return makePlans ? new PlanDouble(tag, &planDeaths) : nullptr;
    }
    bool isInitiated(Bot*) override { return initiated; }
    void unInit(Bot*) override { ++unInits; }
    void forceInitiated(Bot*) override
    {
        ++forced;
        initiated = true;
    }

    int tag;
    bool initiated = true;
    bool makePlans = true;
    int created = 0;
    int unInits = 0;
    int forced = 0;
    int planDeaths = 0;
};

// A behaviour of one id and evaluation group whose urgency is base times the
// value the bot hands it; every calculation is logged.
class BehaviourDouble : public BotBehaviour {
public:
    struct Call {
        std::uint8_t id;
        bool full;
        float x;
    };

    BehaviourDouble(std::uint8_t id, std::uint8_t group, float base, float* weights, UrgeCurve* curve,
                    std::vector<Call>* log, int nBots = 4)
        : BotBehaviour(weights, curve, nBots), base(base), log(log)
    {
        behaviourId = id;
        evaluationGroup = group;
    }
    float calculateUrgency(Bot* bot, bool full, float x) override
    {
        if (log)
            log->push_back({behaviourId, full, x});
        const int i = slot(bot);
        if (i < 0)
            return 0.0f;
        urgencies[i] = base * x;
        return urgencies[i];
    }
    bool isAplicable(Information*) override { return applicable; }

    float base;
    std::vector<Call>* log;
    bool applicable = true;
};

// Answers each step with the flags the test sets.
class InterpreterDouble : public PlanInterpreter {
public:
    bool execute(BotScript* plan, Bot*, bool& s, bool& f) override
    {
        ++steps;
        last = plan;
        s = success;
        f = finished;
        return true;
    }
    int addEntry(BAPEntry*) override { return 0; }
    int addEntry(BotLodLevel, BAPEntry*) override { return 0; }
    int removeEntry(BotLodLevel, BAPEntry*) override { return 0; }
    int activateEntry(BAPStatementType, BotLodLevel) override { return 0; }

    bool success = true;
    bool finished = false;
    int steps = 0;
    BotScript* last = nullptr;
};

} // namespace vorn::qz::ai::test

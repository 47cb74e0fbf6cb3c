// Every behaviour kind and plan generator of the library is listed here:
// a new kind adds its factory to kKinds, a new pattern its line to
// kGenerators.
#include "game/ai/AIBotBehaviour/BehaviourRegistrations.h"

#include <list>
#include <utility>

#include "game/ai/AIBot/BotBehaviourManager.h"
#include "game/ai/AIBotBehaviour/BBAvoid.h"
#include "game/ai/AIBotBehaviour/BBPAirLift.h"
#include "game/ai/AIBotBehaviour/BBPAvoidCollision.h"
#include "game/ai/AIBotBehaviour/BBPFireInfantery.h"

namespace vorn::qz::ai {

namespace {

template <class Pattern>
PlanGenerator* make(int behaviourId)
{
    return new Pattern(behaviourId);
}

const std::pair<const char*, PlanGenerator* (*)(int)> kGenerators[] = {
    {"BBPAirLift", &make<BBPAirLift>},
    {"BBPAvoidCollision2d", &make<BBPAvoidCollision2d>},
    {"BBPAvoidCollision3d", &make<BBPAvoidCollision3d>},
    {"BBPAvoidCollisionInfantery", &make<BBPAvoidCollisionInfantery>},
    {"BBPFireInfantery", &make<BBPFireInfantery>},
};

class BBCreateFunctionAvoid : public BBCreateFunction {
public:
    BotBehaviour* operator()(int id, std::string& generatorName, int second, std::list<unsigned char> codes,
                             UrgeCurve* curve, float* weights) override
    {
        auto* pattern = static_cast<BBPAvoidCollision*>(makeKindGenerator("BBAvoid", generatorName, id));
        return new BBAvoid(static_cast<unsigned char>(id), static_cast<unsigned char>(second), pattern,
                           std::move(codes), curve, weights);
    }
} avoid;

const std::pair<const char*, BBCreateFunction*> kKinds[] = {
    {"BBAvoid", &avoid},
};

void registerWith(BotBehaviourManager& registry)
{
    for (const auto& [kind, factory] : kKinds)
        if (factory)
            registry.registerFactory(kind, factory);
}

// Registered while the library is in the program.
struct Registration {
    Registration()
    {
        BotBehaviourManager::registerLibraryFactories = &registerWith;
        if (BotBehaviourManager::m_instance)
            registerWith(*BotBehaviourManager::m_instance);
    }
    ~Registration()
    {
        BotBehaviourManager::registerLibraryFactories = nullptr;
        if (BotBehaviourManager::m_instance)
            unregisterBehaviourFactories(*BotBehaviourManager::m_instance);
    }
} registration;

} // namespace

PlanGenerator* makePlanGenerator(const std::string& generatorClass, int behaviourId)
{
    for (const auto& [name, maker] : kGenerators)
        if (generatorClass == name)
            return maker(behaviourId);
    return nullptr;
}

PlanGenerator* makeKindGenerator(const std::string& kindName, const std::string& generatorName, int behaviourId)
{
    const char* generatorClass = BotBehaviourManager::generatorClass(kindName, generatorName);
    return generatorClass ? makePlanGenerator(generatorClass, behaviourId) : nullptr;
}

void registerBehaviourFactories(BotBehaviourManager& registry) { registerWith(registry); }

void unregisterBehaviourFactories(BotBehaviourManager& registry)
{
    for (const auto& [kind, factory] : kKinds)
        if (factory)
            registry.registerFactory(kind, nullptr);
}

} // namespace vorn::qz::ai

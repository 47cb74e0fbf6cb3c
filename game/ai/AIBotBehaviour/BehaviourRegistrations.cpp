// Every behaviour kind and plan generator of the library is made here,
// under the ids whose names the registry owns (AIBot/BehaviourNames.h): a
// new kind adds its name there and its factory to kKinds; a new pattern
// needs only its name there.
#include "game/ai/AIBotBehaviour/BehaviourRegistrations.h"

#include <iterator>
#include <list>
#include <utility>

#include "game/ai/AIBot/BotBehaviourManager.h"
#include "game/ai/AIBotBehaviour/behaviours/BBAvoid.h"
#include "game/ai/AIBotBehaviour/behaviours/BBChange.h"
#include "game/ai/AIBotBehaviour/behaviours/BBFire.h"
#include "game/ai/AIBotBehaviour/behaviours/BBFire3d.h"
#include "game/ai/AIBotBehaviour/behaviours/BBFireDriver.h"
#include "game/ai/AIBotBehaviour/behaviours/BBFireLargeBore.h"
#include "game/ai/AIBotBehaviour/behaviours/BBIdle.h"
#include "game/ai/AIBotBehaviour/behaviours/BBMedicAssist.h"
#include "game/ai/AIBotBehaviour/behaviours/BBMoveTo.h"
#include "game/ai/AIBotBehaviour/behaviours/BBRoam.h"
#include "game/ai/AIBotBehaviour/behaviours/BBScout.h"
#include "game/ai/AIBotBehaviour/behaviours/BBTakeCover.h"
#include "game/ai/AIBotBehaviour/behaviours/BBTakeCoverInfantry.h"
#include "game/ai/AIBotBehaviour/patterns/BBPAirLift.h"
#include "game/ai/AIBotBehaviour/patterns/BBPAvoidCollision.h"
#include "game/ai/AIBotBehaviour/patterns/BBPChange.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFire2d.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFire3d.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFireInfantery.h"
#include "game/ai/AIBotBehaviour/patterns/BBPGotoWaypoint.h"
#include "game/ai/AIBotBehaviour/patterns/BBPGotoWaypointSea.h"
#include "game/ai/AIBotBehaviour/patterns/BBPIdle.h"
#include "game/ai/AIBotBehaviour/patterns/BBPMedicAssist.h"
#include "game/ai/AIBotBehaviour/patterns/BBPRoam.h"
#include "game/ai/AIBotBehaviour/patterns/BBPScout.h"
#include "game/ai/AIBotBehaviour/patterns/BBPTakeCover.h"

namespace vorn::qz::ai {

namespace {

template <class Pattern>
PlanGenerator* make(int behaviourId)
{
    return new Pattern(behaviourId);
}

// By generator id: every named generator is made from the class of its name.
PlanGenerator* (*const kGenerators[])(int) = {
#define AI_PLAN_GENERATOR_MAKER(name) &make<name>,
    AI_PLAN_GENERATORS(AI_PLAN_GENERATOR_MAKER)
#undef AI_PLAN_GENERATOR_MAKER
};
static_assert(std::size(kGenerators) == kPlanGeneratorCount);

// A factory that carries the id of the kind it builds.
class KindFactory : public BBCreateFunction {
public:
    explicit KindFactory(BehaviourKindId kind) : m_kind(behaviourKindName(kind)) {}
    const char* kind() const { return m_kind; }

protected:
    const char* m_kind;
};

using K = BehaviourKindId;

class BBCreateFunctionAvoid : public KindFactory {
public:
    BBCreateFunctionAvoid() : KindFactory(K::BBAvoid) {}
    BotBehaviour* operator()(int id, std::string& generatorName, int second, std::list<unsigned char> codes,
                             UrgeCurve* curve, float* weights) override
    {
        auto* pattern = static_cast<BBPAvoidCollision*>(makeKindGenerator(m_kind, generatorName, id));
        return new BBAvoid(static_cast<unsigned char>(id), static_cast<unsigned char>(second), pattern,
                           std::move(codes), curve, weights);
    }
} avoid;

// The vehicle change kinds: the pattern the kind accepts, or none.
template <class Kind, class Pattern>
class BBCreateFunctionVehicle : public KindFactory {
public:
    using KindFactory::KindFactory;
    BotBehaviour* operator()(int id, std::string& generatorName, int second, std::list<unsigned char>,
                             UrgeCurve* curve, float* weights) override
    {
        auto* pattern = static_cast<Pattern*>(makeKindGenerator(m_kind, generatorName, id));
        return new Kind(static_cast<unsigned char>(id), static_cast<unsigned char>(second), pattern, curve, weights);
    }
};

BBCreateFunctionVehicle<BBChange, BBPChangeBase> change(K::BBChange);
BBCreateFunctionVehicle<BBChangeLandingCraft, BBPChangeBase> changeLandingCraft(K::BBChangeLandingCraft);
BBCreateFunctionVehicle<BBChangeTeleport, BBPChangeBase> changeTeleport(K::BBChangeTeleport);
BBCreateFunctionVehicle<BBBailOut, BBPBailOut> bailOut(K::BBBailOut);
BBCreateFunctionVehicle<BBAirLift, PlanGenerator> airLift(K::BBAirLift);

// The fire kinds: the pattern the kind accepts, or none.
template <class Kind, class Pattern>
class BBCreateFunctionFire : public KindFactory {
public:
    using KindFactory::KindFactory;
    BotBehaviour* operator()(int id, std::string& generatorName, int second, std::list<unsigned char> codes,
                             UrgeCurve* curve, float* weights) override
    {
        auto* pattern = dynamic_cast<Pattern*>(makeKindGenerator(m_kind, generatorName, id));
        return new Kind(static_cast<unsigned char>(id), static_cast<unsigned char>(second), pattern,
                        std::move(codes), curve, weights);
    }
};

BBCreateFunctionFire<BBFire, BBPFire> fire(K::BBFire);
BBCreateFunctionFire<BBFire3d, BBPFire3d> fire3d(K::BBFire3d);
BBCreateFunctionFire<BBFireInfantery, BBPFireInfantery> fireInfantery(K::BBFireInfantery);
BBCreateFunctionFire<BBFireLargeBore, BBPFire> fireLargeBore(K::BBFireLargeBore);
BBCreateFunctionFire<BBFireArtilleryDriver, BBPFire2dDriver> fireDriver(K::BBFireDriver);

// Pattern, curve, codes and weights mean nothing to an unarmed bot.
class BBCreateFunctionUnarmed : public KindFactory {
public:
    BBCreateFunctionUnarmed() : KindFactory(K::BBFireUnarmed) {}
    BotBehaviour* operator()(int id, std::string&, int second, std::list<unsigned char>, UrgeCurve*, float*) override
    {
        return new BBFireUnarmed(static_cast<unsigned char>(id), static_cast<unsigned char>(second));
    }
} fireUnarmed;

// The idle and medic kinds are built as the vehicle change kinds, the move
// kind (which takes codes) as the fire kinds; the fixed move has no pattern.
BBCreateFunctionVehicle<BBIdle, BBPIdle> idle(K::BBIdle);
BBCreateFunctionFire<BBMoveTo, BBPGotoWaypoint> moveTo(K::BBMoveTo);

class BBCreateFunctionMoveToFixed : public KindFactory {
public:
    BBCreateFunctionMoveToFixed() : KindFactory(K::BBMoveToFixed) {}
    BotBehaviour* operator()(int id, std::string&, int second, std::list<unsigned char>, UrgeCurve*,
                             float*) override
    {
        return new BBMoveToFixed(static_cast<unsigned char>(id), static_cast<unsigned char>(second));
    }
} moveToFixed;

BBCreateFunctionVehicle<BBMedicAssist, BBPMedicAssist> medicAssist(K::BBMedicAssist);

// The vehicle and aircraft take-cover kinds take codes as the fire kinds do.
BBCreateFunctionFire<BBTakeCover, BBPTakeCover> takeCover(K::BBTakeCover);
BBCreateFunctionFire<BBTakeCover3d, BBPTakeCover3d> takeCover3d(K::BBTakeCover3d);

// Roam and scout take the same arguments as the fire kinds.
BBCreateFunctionFire<BBRoam, BBPRoam> roam(K::BBRoam);
BBCreateFunctionFire<BBScout, BBPScout> scout(K::BBScout);
BBCreateFunctionFire<BBTakeCoverInfantry, BBPTakeCoverInfantry> takeCoverInfantry(K::BBTakeCoverInfantry);

// In the order of their names.
KindFactory* const kKinds[] = {
    &airLift, &avoid, &bailOut, &change, &changeLandingCraft, &changeTeleport, &fire, &fire3d, &fireDriver,
    &fireInfantery, &fireLargeBore, &fireUnarmed, &idle, &medicAssist, &moveTo, &moveToFixed, &roam, &scout,
    &takeCover, &takeCover3d, &takeCoverInfantry,
};
// One factory per named kind; the tests check that each kind gets its own.
static_assert(std::size(kKinds) == kBehaviourKindCount);

void registerWith(BotBehaviourManager& registry)
{
    for (KindFactory* factory : kKinds)
        registry.registerFactory(factory->kind(), factory);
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
    for (int id = 0; id < kPlanGeneratorCount; ++id)
        if (generatorClass == kPlanGeneratorNames[id])
            return kGenerators[id](behaviourId);
    return nullptr;
}

PlanGenerator* makeKindGenerator(const std::string& kindName, const std::string& generatorName, int behaviourId)
{
    const GeneratorChoice* choice = BotBehaviourManager::findGenerator(kindName, generatorName);
    return choice ? kGenerators[static_cast<int>(choice->generator)](behaviourId) : nullptr;
}

void registerBehaviourFactories(BotBehaviourManager& registry) { registerWith(registry); }

void unregisterBehaviourFactories(BotBehaviourManager& registry)
{
    for (KindFactory* factory : kKinds)
        registry.registerFactory(factory->kind(), nullptr);
}

} // namespace vorn::qz::ai

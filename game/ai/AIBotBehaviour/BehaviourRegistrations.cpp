// Every behaviour kind and plan generator of the library is listed here:
// a new kind adds its factory to kKinds, a new pattern its line to
// kGenerators.
#include "game/ai/AIBotBehaviour/BehaviourRegistrations.h"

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

const std::pair<const char*, PlanGenerator* (*)(int)> kGenerators[] = {
    {"BBPAirLift", &make<BBPAirLift>},
    {"BBPAvoidCollision2d", &make<BBPAvoidCollision2d>},
    {"BBPAvoidCollision3d", &make<BBPAvoidCollision3d>},
    {"BBPAvoidCollisionInfantery", &make<BBPAvoidCollisionInfantery>},
    {"BBPBailOut", &make<BBPBailOut>},
    {"BBPChange", &make<BBPChange>},
    {"BBPChangeLandingCraft", &make<BBPChangeLandingCraft>},
    {"BBPChangeTeleport", &make<BBPChangeTeleport>},
    {"BBPFire2d", &make<BBPFire2d>},
    {"BBPFire2dDriver", &make<BBPFire2dDriver>},
    {"BBPFire3d", &make<BBPFire3d>},
    {"BBPFireInfantery", &make<BBPFireInfantery>},
    {"BBPIdle2d", &make<BBPIdle2d>},
    {"BBPIdle3d", &make<BBPIdle3d>},
    {"BBPIdleInfantery", &make<BBPIdleInfantery>},
    {"BBPRoam2d", &make<BBPRoam2d>},
    {"BBPRoam3d", &make<BBPRoam3d>},
    {"BBPScout", &make<BBPScout>},
    {"BBPScoutInfantery", &make<BBPScoutInfantery>},
    {"BBPGotoWaypoint2d", &make<BBPGotoWaypoint2d>},
    {"BBPGotoWaypoint3d", &make<BBPGotoWaypoint3d>},
    {"BBPGotoWaypointBoat", &make<BBPGotoWaypointBoat>},
    {"BBPGotoWaypointSoldier", &make<BBPGotoWaypointSoldier>},
    {"BBPMedicAssist", &make<BBPMedicAssist>},
    {"BBPTakeCover", &make<BBPTakeCover>},
    {"BBPTakeCover3d", &make<BBPTakeCover3d>},
    {"BBPTakeCoverInfantry", &make<BBPTakeCoverInfantry>},
};

// A factory that carries the name of the kind it builds: the name is
// written once, where the factory is made.
class KindFactory : public BBCreateFunction {
public:
    explicit KindFactory(const char* kind) : m_kind(kind) {}
    const char* kind() const { return m_kind; }

protected:
    const char* m_kind;
};

class BBCreateFunctionAvoid : public KindFactory {
public:
    BBCreateFunctionAvoid() : KindFactory("BBAvoid") {}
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

BBCreateFunctionVehicle<BBChange, BBPChangeBase> change("BBChange");
BBCreateFunctionVehicle<BBChangeLandingCraft, BBPChangeBase> changeLandingCraft("BBChangeLandingCraft");
BBCreateFunctionVehicle<BBChangeTeleport, BBPChangeBase> changeTeleport("BBChangeTeleport");
BBCreateFunctionVehicle<BBBailOut, BBPBailOut> bailOut("BBBailOut");
BBCreateFunctionVehicle<BBAirLift, PlanGenerator> airLift("BBAirLift");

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

BBCreateFunctionFire<BBFire, BBPFire> fire("BBFire");
BBCreateFunctionFire<BBFire3d, BBPFire3d> fire3d("BBFire3d");
BBCreateFunctionFire<BBFireInfantery, BBPFireInfantery> fireInfantery("BBFireInfantery");
BBCreateFunctionFire<BBFireLargeBore, BBPFire> fireLargeBore("BBFireLargeBore");
BBCreateFunctionFire<BBFireArtilleryDriver, BBPFire2dDriver> fireDriver("BBFireDriver");

// Pattern, curve, codes and weights mean nothing to an unarmed bot.
class BBCreateFunctionUnarmed : public KindFactory {
public:
    BBCreateFunctionUnarmed() : KindFactory("BBFireUnarmed") {}
    BotBehaviour* operator()(int id, std::string&, int second, std::list<unsigned char>, UrgeCurve*, float*) override
    {
        return new BBFireUnarmed(static_cast<unsigned char>(id), static_cast<unsigned char>(second));
    }
} fireUnarmed;

// The idle and medic kinds are built as the vehicle change kinds, the move
// kind (which takes codes) as the fire kinds; the fixed move has no pattern.
BBCreateFunctionVehicle<BBIdle, BBPIdle> idle("BBIdle");
BBCreateFunctionFire<BBMoveTo, BBPGotoWaypoint> moveTo("BBMoveTo");

class BBCreateFunctionMoveToFixed : public KindFactory {
public:
    BBCreateFunctionMoveToFixed() : KindFactory("BBMoveToFixed") {}
    BotBehaviour* operator()(int id, std::string&, int second, std::list<unsigned char>, UrgeCurve*,
                             float*) override
    {
        return new BBMoveToFixed(static_cast<unsigned char>(id), static_cast<unsigned char>(second));
    }
} moveToFixed;

BBCreateFunctionVehicle<BBMedicAssist, BBPMedicAssist> medicAssist("BBMedicAssist");

// The vehicle and aircraft take-cover kinds take codes as the fire kinds do.
BBCreateFunctionFire<BBTakeCover, BBPTakeCover> takeCover("BBTakeCover");
BBCreateFunctionFire<BBTakeCover3d, BBPTakeCover3d> takeCover3d("BBTakeCover3d");

// Roam and scout take the same arguments as the fire kinds.
BBCreateFunctionFire<BBRoam, BBPRoam> roam("BBRoam");
BBCreateFunctionFire<BBScout, BBPScout> scout("BBScout");
BBCreateFunctionFire<BBTakeCoverInfantry, BBPTakeCoverInfantry> takeCoverInfantry("BBTakeCoverInfantry");

// In the order of their names.
KindFactory* const kKinds[] = {
    &airLift, &avoid, &bailOut, &change, &changeLandingCraft, &changeTeleport, &fire, &fire3d, &fireDriver,
    &fireInfantery, &fireLargeBore, &fireUnarmed, &idle, &medicAssist, &moveTo, &moveToFixed, &roam, &scout,
    &takeCover, &takeCover3d, &takeCoverInfantry,
};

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
    for (KindFactory* factory : kKinds)
        registry.registerFactory(factory->kind(), nullptr);
}

} // namespace vorn::qz::ai

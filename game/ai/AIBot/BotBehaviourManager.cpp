#include "game/ai/AIBot/BotBehaviourManager.h"

#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/curves/UrgeCurve.h"

namespace vorn::qz::ai {

const std::vector<BehaviourKind>& BotBehaviourManager::kinds()
{
    static const std::vector<BehaviourKind> table = {
        {"BBAirLift", "BBAirLift", {{"BBPAirLift", "BBPAirLift"}}, false},
        {"BBAvoid",
         "BBAvoid",
         {{"BBPAvoidCollision2d", "BBPAvoidCollision2d"},
          {"BBPAvoidCollision3d", "BBPAvoidCollision3d"},
          {"BBPAvoidCollisionInfantery", "BBPAvoidCollisionInfantery"}},
         true},
        {"BBMoveTo",
         "BBMoveTo",
         {{"BBPGotoWaypoint2d", "BBPGotoWaypoint2d"},
          {"BBPGotoWaypointBoat", "BBPGotoWaypointBoat"},
          {"BBPGotoWaypoint3d", "BBPGotoWaypoint3d"},
          {"BBPGotoWaypointInfantery", "BBPGotoWaypointSoldier"}},
         true},
        {"BBMoveToFixed", "BBMoveToFixed", {}, false},
        {"BBMedicAssist", "BBMedicAssist", {{"BBPMedicAssist", "BBPMedicAssist"}}, false},
        {"BBIdle",
         "BBIdle",
         {{"BBPIdle2d", "BBPIdle2d"}, {"BBPIdle3d", "BBPIdle3d"}, {"BBPIdleInfantery", "BBPIdleInfantery"}},
         false},
        {"BBScout", "BBScout", {{"BBPScout", "BBPScout"}, {"BBPScoutInfantery", "BBPScoutInfantery"}}, true},
        {"BBFire", "BBFire", {{"BBPFire2d", "BBPFire2d"}, {"BBPFireInfantery", "BBPFireInfantery"}}, true},
        {"BBFire3d", "BBFire3d", {{"BBPFire3d", "BBPFire3d"}}, true},
        {"BBFireInfantery", "BBFireInfantery", {{"BBPFireInfantery", "BBPFireInfantery"}}, true},
        {"BBFireUnarmed", "BBFireUnarmed", {}, false},
        {"BBFireLargeBore",
         "BBFireLargeBore",
         {{"BBPFire2d", "BBPFire2d"}, {"BBPFireInfantery", "BBPFireInfantery"}},
         true},
        {"BBFireDriver", "BBFireArtilleryDriver", {{"BBPFire2dDriver", "BBPFire2dDriver"}}, true},
        {"BBRoam", "BBRoam", {{"BBPRoam2d", "BBPRoam2d"}, {"BBPRoam3d", "BBPRoam3d"}}, true},
        {"BBTakeCover", "BBTakeCover", {{"BBPTakeCover", "BBPTakeCover"}}, true},
        {"BBTakeCoverInfantry", "BBTakeCoverInfantry", {{"BBPTakeCoverInfantry", "BBPTakeCoverInfantry"}}, true},
        {"BBTakeCover3d", "BBTakeCover3d", {{"BBPTakeCover3d", "BBPTakeCover3d"}}, true},
        {"BBBailOut", "BBBailOut", {{"BBPBailOut", "BBPBailOut"}}, false},
        {"BBChange", "BBChange", {{"BBPChange", "BBPChange"}}, false},
        {"BBChangeLandingCraft", "BBChangeLandingCraft", {{"BBPChangeLandingCraft", "BBPChangeLandingCraft"}}, false},
        {"BBChangeTeleport", "BBChangeTeleport", {{"BBPChangeTeleport", "BBPChangeTeleport"}}, false},
    };
    return table;
}

const BehaviourKind* BotBehaviourManager::findKind(const std::string& kindName)
{
    for (const BehaviourKind& kind : kinds())
        if (kindName == kind.name)
            return &kind;
    return nullptr;
}

const char* BotBehaviourManager::generatorClass(const std::string& kindName, const std::string& generatorName)
{
    if (const BehaviourKind* kind = findKind(kindName))
        for (const auto& [name, cls] : kind->generators)
            if (generatorName == name)
                return cls;
    return nullptr;
}

BotBehaviourManager::BotBehaviourManager()
{
    // Every kind is known from the start; the behaviour library sets the
    // factories.
    for (const BehaviourKind& kind : kinds())
        m_factories[kind.name] = nullptr;
    if (registerLibraryFactories)
        registerLibraryFactories(*this);
    m_instance = this;
}

BotBehaviourManager::~BotBehaviourManager()
{
    reset();
    if (m_instance == this)
        m_instance = nullptr;
}

bool BotBehaviourManager::registerFactory(const std::string& kindName, BBCreateFunction* factory)
{
    if (!findKind(kindName))
        return false;
    m_factories[kindName] = factory;
    return true;
}

void BotBehaviourManager::setBehaviourName(int id, std::string name)
{
    // Every behaviour-indexed table has exactly the number of behaviours.
    if (!IAISettings::instance || id < 0 || id >= IAISettings::instance->getNBehaviours())
        return;
    m_names.resize(static_cast<std::size_t>(id) + 1);
    m_names[static_cast<std::size_t>(id)] = name;
    m_ids[name] = id;
}

int BotBehaviourManager::getBehaviourId(std::string name)
{
    const auto it = m_ids.find(name);
    return it == m_ids.end() ? -1 : it->second;
}

std::string BotBehaviourManager::getBehaviourName(int id)
{
    if (id < 0 || static_cast<std::size_t>(id) >= m_names.size())
        return {};
    return m_names[static_cast<std::size_t>(id)];
}

BotBehaviour* BotBehaviourManager::create(std::string behaviourName, std::string kindName, std::string generatorName,
                                          int second, int mask, std::string curveName, float* weights,
                                          std::string& error)
{
    const int id = getBehaviourId(behaviourName);
    if (id == -1) {
        error = "Error: Behaviour '" + behaviourName + "' doesn't exist";
        return nullptr;
    }
    UrgeCurve* curve = getUrgeCurve(curveName);
    std::list<unsigned char> codes;
    const auto bits = static_cast<unsigned>(mask);
    for (unsigned bit = 0; bit < 32; ++bit)
        if ((bits >> bit) & 1u)
            codes.push_back(static_cast<unsigned char>(bit));
    BBCreateFunction*& factory = m_factories[kindName];
    if (!factory) {
        error = "AIConsole::constructBehaviour, internal error";
        return nullptr;
    }
    return (*factory)(id, generatorName, second, codes, curve, weights);
}

UrgeCurve* BotBehaviourManager::getUrgeCurve(const std::string& name)
{
    const auto it = m_curves.find(name);
    return it == m_curves.end() ? nullptr : it->second;
}

void BotBehaviourManager::storeCurve(const std::string& name, UrgeCurve* curve)
{
    UrgeCurve*& slot = m_curves[name];
    if (slot)
        m_replacedCurves.push_back(slot);
    slot = curve;
}

std::string BotBehaviourManager::createUCConstant(std::string& name, float c)
{
    storeCurve(name, new UCConstant(c));
    return "UCConstant created";
}

std::string BotBehaviourManager::createUCLinear(std::string& name, float a, float b)
{
    storeCurve(name, new UCLinear(a, b));
    return "UCLinear created";
}

std::string BotBehaviourManager::createUCXInverse(std::string& name, float a, float b, float c, float d)
{
    storeCurve(name, new UCXInverse(a, b, c, d));
    return "UCXInverse created";
}

bool BotBehaviourManager::reset()
{
    // The behaviours that held replaced curves are gone with the settings'
    // tables by now.
    for (auto& [name, curve] : m_curves)
        delete curve;
    for (UrgeCurve* curve : m_replacedCurves)
        delete curve;
    m_curves.clear();
    m_replacedCurves.clear();
    m_ids.clear();
    m_names.clear();
    return true;
}

} // namespace vorn::qz::ai

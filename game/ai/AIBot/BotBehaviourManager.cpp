/*
 * Turns the names used by level scripts into behaviour objects. A static table fixes which kinds
 * exist and which generators each accepts, while the instance maps behaviour names to ids, kind
 * names to factories and curve names to curves. create joins these: it resolves the id, finds the
 * curve, unpacks the mask into codes and calls the kind's factory. Behaviours must therefore be
 * named, factories registered and curves stored before create uses them. The manager owns the
 * curves and frees them in reset, which the destructor also runs.
 */
#include "game/ai/AIBot/BotBehaviourManager.h"

#include <utility>

#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/curves/UrgeCurve.h"

namespace vorn::qz::ai {

namespace {

using K = BehaviourKindId;
using G = PlanGeneratorId;

// A kind that builds the class of its own name unless another is given.
BehaviourKind kind(K id, std::vector<GeneratorChoice> generators, bool takesCodes, const char* behaviourClass = nullptr)
{
    // In the table below only BBFireDriver names another class: it is looked up as BBFireDriver
    // but stands for BBFireArtilleryDriver.
    return {id, behaviourKindName(id), behaviourClass ? behaviourClass : behaviourKindName(id), std::move(generators),
            takesCodes};
}

} // namespace

// The table is built on the first call and never changes, so the pointers that findKind and
// findGenerator return into it stay valid. A kind with an empty generator list, such as
// BBMoveToFixed, makes findGenerator answer null for every name.
const std::vector<BehaviourKind>& BotBehaviourManager::kinds()
{
    static const std::vector<BehaviourKind> table = {
        kind(K::BBAirLift, {G::BBPAirLift}, false),
        kind(K::BBAvoid, {G::BBPAvoidCollision2d, G::BBPAvoidCollision3d, G::BBPAvoidCollisionInfantery}, true),
        kind(K::BBMoveTo,
             {G::BBPGotoWaypoint2d, G::BBPGotoWaypointBoat, G::BBPGotoWaypoint3d,
              {"BBPGotoWaypointInfantery", G::BBPGotoWaypointSoldier}},
             true),
        kind(K::BBMoveToFixed, {}, false),
        kind(K::BBMedicAssist, {G::BBPMedicAssist}, false),
        kind(K::BBIdle, {G::BBPIdle2d, G::BBPIdle3d, G::BBPIdleInfantery}, false),
        kind(K::BBScout, {G::BBPScout, G::BBPScoutInfantery}, true),
        kind(K::BBFire, {G::BBPFire2d, G::BBPFireInfantery}, true),
        kind(K::BBFire3d, {G::BBPFire3d}, true),
        kind(K::BBFireInfantery, {G::BBPFireInfantery}, true),
        kind(K::BBFireUnarmed, {}, false),
        kind(K::BBFireLargeBore, {G::BBPFire2d, G::BBPFireInfantery}, true),
        kind(K::BBFireDriver, {G::BBPFire2dDriver}, true, "BBFireArtilleryDriver"),
        kind(K::BBRoam, {G::BBPRoam2d, G::BBPRoam3d}, true),
        kind(K::BBTakeCover, {G::BBPTakeCover}, true),
        kind(K::BBTakeCoverInfantry, {G::BBPTakeCoverInfantry}, true),
        kind(K::BBTakeCover3d, {G::BBPTakeCover3d}, true),
        kind(K::BBBailOut, {G::BBPBailOut}, false),
        kind(K::BBChange, {G::BBPChange}, false),
        kind(K::BBChangeLandingCraft, {G::BBPChangeLandingCraft}, false),
        kind(K::BBChangeTeleport, {G::BBPChangeTeleport}, false),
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

// Null means either an unknown kind or a generator that this kind does not list: BBPFire2d is
// found under BBFire but not under BBFire3d.
const GeneratorChoice* BotBehaviourManager::findGenerator(const std::string& kindName,
                                                          const std::string& generatorName)
{
    if (const BehaviourKind* kind = findKind(kindName))
        for (const GeneratorChoice& choice : kind->generators)
            if (generatorName == choice.name)
                return &choice;
    return nullptr;
}

// The name a script uses and the class can differ: for BBMoveTo, BBPGotoWaypointInfantery gives
// BBPGotoWaypointSoldier. Null follows findGenerator.
const char* BotBehaviourManager::generatorClass(const std::string& kindName, const std::string& generatorName)
{
    const GeneratorChoice* choice = findGenerator(kindName, generatorName);
    return choice ? planGeneratorName(choice->generator) : nullptr;
}

BotBehaviourManager::BotBehaviourManager()
{
    // Every kind is known from the start; the behaviour library sets the
    // factories.
    for (const BehaviourKind& kind : kinds())
        m_factories[kind.name] = nullptr;
    // The hook is optional; without it the factories stay null and create fails until
    // registerFactory supplies them. It runs before m_instance is set, so it has to work through
    // the reference it receives.
    if (registerLibraryFactories)
        registerLibraryFactories(*this);
    m_instance = this;
}

BotBehaviourManager::~BotBehaviourManager()
{
    reset();
    // A manager built later may have taken over the pointer, so it is cleared only if it still
    // refers to this one.
    if (m_instance == this)
        m_instance = nullptr;
}

// Only kinds in the table are accepted. Registering again replaces the earlier factory, and a null
// factory makes create fail for that kind.
bool BotBehaviourManager::registerFactory(const std::string& kindName, BBCreateFunction* factory)
{
    if (!findKind(kindName))
        return false;
    m_factories[kindName] = factory;
    return true;
}

BBCreateFunction* BotBehaviourManager::getFactory(const std::string& kindName) const
{
    const auto it = m_factories.find(kindName);
    return it == m_factories.end() ? nullptr : it->second;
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

// -1 marks an unknown name, and create tests for exactly that value.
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

// error is written only on the failures detected here and is otherwise left as passed. An unknown
// curve name is not one of them: the factory then receives a null curve.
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
    // Unsigned, so that shifting a mask with its top bit set brings in zeros. Each set bit yields
    // its position in ascending order: mask 13, binary 1101, gives the codes 0, 2 and 3.
    const auto bits = static_cast<unsigned>(mask);
    for (unsigned bit = 0; bit < 32; ++bit)
        if ((bits >> bit) & 1u)
            codes.push_back(static_cast<unsigned char>(bit));
    // The lookup adds a null entry for an unknown kind, so a misspelt kind and a kind without a
    // factory end in the same error.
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

// Takes ownership of the curve. A replaced curve is set aside rather than deleted, because
// behaviours created earlier may still point to it; those created later get the new one. The same
// pointer must not be stored twice, or reset would delete it twice.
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

// A curve sits either in the map or in the replaced list, so each is deleted once. The factories
// are kept, so after a reset only names and curves have to be set up again.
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

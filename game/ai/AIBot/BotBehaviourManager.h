#pragma once
// The registry through which level scripts give bots their behaviours: the
// 21 behaviour kinds by name, behaviour names and ids, and the named urge
// curves, which it owns. The behaviour library registers one factory per
// kind while it lives; a kind without a factory builds nothing. One registry
// exists for the program's life, published in m_instance.

#include <list>
#include <map>
#include <string>
#include <vector>

#include "game/ai/AIBot/BehaviourNames.h"

namespace vorn::qz::ai {

class BotBehaviour;
class UrgeCurve;

// Builds a behaviour of one kind together with the plan generator named by
// generatorName (no generator for a name the kind does not know).
class BBCreateFunction {
public:
    virtual ~BBCreateFunction() = default;
    virtual BotBehaviour* operator()(int id, std::string& generatorName, int second, std::list<unsigned char> codes,
                                     UrgeCurve* curve, float* weights) = 0;
};

// A generator name a kind accepts and the generator it builds for it: the
// generator's own name unless the kind knows it by another.
struct GeneratorChoice {
    GeneratorChoice(PlanGeneratorId id) : name(planGeneratorName(id)), generator(id) {}
    GeneratorChoice(const char* alias, PlanGeneratorId id) : name(alias), generator(id) {}
    const char* name;
    PlanGeneratorId generator;
};

// One behaviour kind: its name, the class it builds, the generator names it
// accepts, and whether it takes the code list.
struct BehaviourKind {
    BehaviourKindId id;
    const char* name;
    const char* behaviourClass;
    std::vector<GeneratorChoice> generators;
    bool takesCodes;
};

class BotBehaviourManager {
public:
    BotBehaviourManager();
    virtual ~BotBehaviourManager();
    BotBehaviourManager(const BotBehaviourManager&) = delete;
    BotBehaviourManager& operator=(const BotBehaviourManager&) = delete;

    // The 21 kinds, each at its id's place.
    static const std::vector<BehaviourKind>& kinds();
    static const BehaviourKind* findKind(const std::string& kindName);
    // The generator a kind builds for the name, or null.
    static const GeneratorChoice* findGenerator(const std::string& kindName, const std::string& generatorName);
    // The class of that generator, or null.
    static const char* generatorClass(const std::string& kindName, const std::string& generatorName);

    // Sets (or with null clears) a kind's factory; false for an unknown
    // kind. The factory is not owned.
    bool registerFactory(const std::string& kindName, BBCreateFunction* factory);
    // The kind's factory, or null.
    BBCreateFunction* getFactory(const std::string& kindName) const;

    // Names a behaviour id below the number of behaviours; the name array
    // ends at id.
    void setBehaviourName(int id, std::string name);
    int getBehaviourId(std::string name);
    std::string getBehaviourName(int id);

    // The new behaviour belongs to the caller; null with a message in error.
    BotBehaviour* create(std::string behaviourName, std::string kindName, std::string generatorName, int second,
                         int mask, std::string curveName, float* weights, std::string& error);

    // A curve replaced under its name stays alive for the behaviours given it.
    std::string createUCConstant(std::string& name, float c);
    std::string createUCLinear(std::string& name, float a, float b);
    std::string createUCXInverse(std::string& name, float a, float b, float c, float d);
    UrgeCurve* getUrgeCurve(const std::string& name);

    // Deletes the curves and forgets every name; the kinds stay.
    bool reset();

    static inline BotBehaviourManager* m_instance = nullptr;
    // Set by the behaviour library while it lives: registers its factories
    // with a registry, run by every registry made meanwhile.
    static inline void (*registerLibraryFactories)(BotBehaviourManager& registry) = nullptr;

private:
    void storeCurve(const std::string& name, UrgeCurve* curve);

    std::map<std::string, BBCreateFunction*> m_factories;
    std::map<std::string, int> m_ids;
    std::map<std::string, UrgeCurve*> m_curves;
    std::vector<UrgeCurve*> m_replacedCurves;
    std::vector<std::string> m_names;
};

} // namespace vorn::qz::ai

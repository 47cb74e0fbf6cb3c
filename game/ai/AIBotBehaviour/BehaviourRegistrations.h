#pragma once
// What the behaviour registry makes of this library: one factory per
// behaviour kind built here, and the plan generators by class name. They
// are registered with every registry while the library is in the program
// (static initialisation), and taken back at exit.

#include <string>

namespace vorn::qz::ai {

class BotBehaviourManager;
class PlanGenerator;

// A new generator of the class with the owning behaviour's id; null for a
// class this library does not build.
PlanGenerator* makePlanGenerator(const std::string& generatorClass, int behaviourId);
// The kind's generator for the configured name: null for a name the kind
// does not accept.
PlanGenerator* makeKindGenerator(const std::string& kindName, const std::string& generatorName, int behaviourId);

void registerBehaviourFactories(BotBehaviourManager& registry);
void unregisterBehaviourFactories(BotBehaviourManager& registry);

} // namespace vorn::qz::ai

// The library against the registry's names: every kind the registry names
// gets a factory of its own, and every generator a kind accepts is made as
// the class of its name.
#include "game/ai/AIBotBehaviour/BehaviourRegistrations.h"

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

#include "game/ai/AIBase/interfaces/PlanGenerator.h"
#include "game/ai/AIBot/BotBehaviourManager.h"

namespace vorn::qz::ai {
namespace {

// The mangled name holds the class name after its length.
bool isClassNamed(const PlanGenerator& generator, const char* name)
{
    const std::string mangled = typeid(generator).name();
    return mangled.find(std::to_string(std::strlen(name)) + name + "E") != std::string::npos;
}

TEST(BehaviourRegistrationsTest, EveryKindHasAFactoryOfItsOwn)
{
    BotBehaviourManager registry;
    std::set<BBCreateFunction*> factories;
    for (const BehaviourKind& kind : BotBehaviourManager::kinds()) {
        BBCreateFunction* factory = registry.getFactory(kind.name);
        ASSERT_NE(factory, nullptr) << kind.name;
        EXPECT_TRUE(factories.insert(factory).second) << kind.name << " shares another kind's factory";
    }
    unregisterBehaviourFactories(registry);
    for (const BehaviourKind& kind : BotBehaviourManager::kinds())
        EXPECT_EQ(registry.getFactory(kind.name), nullptr) << kind.name;
}

TEST(BehaviourRegistrationsTest, EveryNamedGeneratorIsMadeAsItsClass)
{
    for (int id = 0; id < kPlanGeneratorCount; ++id) {
        const char* name = kPlanGeneratorNames[id];
        std::unique_ptr<PlanGenerator> generator(makePlanGenerator(name, 2));
        ASSERT_NE(generator, nullptr) << name;
        EXPECT_TRUE(isClassNamed(*generator, name)) << name << " made as " << typeid(*generator).name();
    }
    for (const BehaviourKind& kind : BotBehaviourManager::kinds())
        for (const GeneratorChoice& choice : kind.generators) {
            std::unique_ptr<PlanGenerator> generator(makeKindGenerator(kind.name, choice.name, 2));
            ASSERT_NE(generator, nullptr) << kind.name << " " << choice.name;
            EXPECT_TRUE(isClassNamed(*generator, planGeneratorName(choice.generator))) << kind.name << " " << choice.name;
        }
    EXPECT_EQ(makeKindGenerator("BBFire3d", "BBPFire2d", 2), nullptr) << "a name the kind does not accept";
}

} // namespace
} // namespace vorn::qz::ai

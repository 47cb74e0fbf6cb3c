#include "game/ai/AI/AIModule.h"
#include "game/ai/AI/AIConsole.h"
#include "game/ai/AI/AILODManager.h"
#include "game/ai/AI/AIWrappers.h"

#include <set>
#include <vector>

#include "core/classes/ClassFactory.h"
#include "core/console/ConsoleObjects.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "game/ai/AI/AISettings.h"
#include "game/ai/AI/commands/AICommandShape.h"
#include "game/ai/AIBase/geometry/AILandingZoneManager.h"
#include "game/ai/AIBase/DummyObject.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBot/BotBehaviourManager.h"
#include "game/ai/AIKnowledge/AITemplateManagers.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/Weapon.h"
#include "game/ai/AIStrategic/SmartFunctionContainer.h"
#include "game/ai/AIStrategic/StrategyManager.h"
#include "game/ai/AIStrategic/StrategicObjectManager.h"
#include "game/objects/services/IGame.h"

namespace vorn::qz::ai {

AIConsole* aiConsole = nullptr;
AITemplateManager* aiTemplateManager = nullptr;
AITemplatePlugInManager* aiTemplatePlugInManager = nullptr;
WeaponTemplateManager* weaponTemplateManager = nullptr;
KitTemplateManager* kitTemplateManager = nullptr;
BotBehaviourManager* botBehaviourManager = nullptr;
AISettings* aiSettings = nullptr;

namespace {

// The AI's objects of the whole program, made before the entry point in this
// order, each publishing its instance as it is made. The strategy registry,
// the strategic object registry and the console's bot and strategy queries
// live to the end of the program; the others are replaced by "AI.reset" and
// deleted by "AI.kill".
// The registries and the settings, made at start and again by reset.
void makeRegistriesAndSettings()
{
    aiTemplateManager = new AITemplateManager();
    aiTemplatePlugInManager = new AITemplatePlugInManager();
    weaponTemplateManager = new WeaponTemplateManager(WeaponTemplate::kDefaultStrengths);
    kitTemplateManager = new KitTemplateManager();
    botBehaviourManager = new BotBehaviourManager();
    aiSettings = new AISettings();
}

bool makeStartUpObjects()
{
    informationManager = new InformationManager();
    aiConsole = new AIConsole();
    makeRegistriesAndSettings();
    SmartFunctionContainer::programInstance();
    StrategyManager::programInstance();
    StrategicObjectManager::getInstance();
    return true;
}

const bool g_startUpObjectsMade = makeStartUpObjects();

void detachParts(mox2::world::IObject* object)
{
    if (auto* weapon = dynamic_cast<Weapon*>(
            static_cast<IWeapon*>(object->queryComponent(IID_IWeapon, IID_IWeapon)))) {
        weapon->detachFromObject();
        object->setComponent(IID_IWeapon, nullptr);
    }
    if (object->queryComponent(IID_IAIObject, IID_IAIObject))
        object->setComponent(IID_IAIObject, nullptr);
}

} // namespace

void detachAIFromWorld()
{
    if (IAIMain::instance)
        IAIMain::instance->reset();
    mox2::world::IObjectManager* objects = mox2::world::objectManager;
    if (!objects)
        return;
    // The registered objects and every part below them, each once; the
    // walk is taken before any part goes.
    std::vector<mox2::world::IObject*> pending;
    for (const auto& entry : objects->getAllRegisteredObjects())
        pending.push_back(entry.second);
    std::set<mox2::world::IObject*> seen;
    std::vector<mox2::world::IObject*> all;
    while (!pending.empty()) {
        mox2::world::IObject* object = pending.back();
        pending.pop_back();
        if (!object || !seen.insert(object).second)
            continue;
        all.push_back(object);
        for (mox2::world::IObject* child = object->m_firstChild; child; child = child->m_nextSibling)
            pending.push_back(child);
    }
    for (mox2::world::IObject* object : all)
        detachParts(object);
}

void Module::getClassList(std::vector<mox2::ClassRegInfo>& list)
{
    list.push_back({CID_DummyObjectTemplate, "vorn.qz.ai.DummyObject", &mox2::ClassFactory<DummyObjectTemplate>::create});
}

bool Module::init()
{
    mox2::mainConsoleObjects().registerConsoleObjects(aiList());
    if (mox2::world::objectTemplateManager)
        mox2::world::objectTemplateManager->registerTemplateClass(CID_DummyObjectTemplate, "DummyObject");
    addAIWrappers();
    return true;
}

bool Module::close()
{
    // The commands stay registered to the end of the program (the console
    // keeps what it was given).
    return true;
}

std::string Module::kill()
{
    // Nothing alive may point at what goes below: the bots and the objects'
    // AI parts go first.
    detachAIFromWorld();
    // The console object goes next and the AI main object with it, while the
    // settings and managers its parts use still exist.
    delete AIConsole::m_instance;
    aiConsole = nullptr;
    if (AILandingZoneManager::m_instance)
        AILandingZoneManager::m_instance->reset();
    if (AILODManager::m_instance)
        AILODManager::m_instance->reset();
    if (IAISettings::instance)
        IAISettings::instance->reset();
    if (AITemplateManager::m_instance)
        AITemplateManager::m_instance->reset();
    if (AITemplatePlugInManager::m_instance)
        AITemplatePlugInManager::m_instance->reset();
    // The behaviours that use the curves went with the settings' tables.
    if (BotBehaviourManager::m_instance)
        BotBehaviourManager::m_instance->reset();
    if (KitTemplateManager::m_instance)
        KitTemplateManager::m_instance->reset();
    if (StrategyManager::getInstance())
        StrategyManager::getInstance()->reset();
    if (WeaponTemplateManager::m_instance)
        WeaponTemplateManager::m_instance->reset();
    StrategicObjectManager::getInstance()->reset();
    delete aiTemplateManager;
    aiTemplateManager = nullptr;
    delete aiTemplatePlugInManager;
    aiTemplatePlugInManager = nullptr;
    delete weaponTemplateManager;
    weaponTemplateManager = nullptr;
    delete kitTemplateManager;
    kitTemplateManager = nullptr;
    delete botBehaviourManager;
    botBehaviourManager = nullptr;
    delete aiSettings;
    aiSettings = nullptr;
    // The records still stored belong to their AI objects.
    delete informationManager;
    informationManager = nullptr;
    return "AI shut down.";
}

std::string Module::reset()
{
    kill();
    informationManager = new InformationManager();
    makeRegistriesAndSettings();
    aiConsole = new AIConsole();
    if (game)
        game->setIsAiLevel(false);
    return "AI reseted.";
}

} // namespace vorn::qz::ai

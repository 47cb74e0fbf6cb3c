/*
 * Ties the world library to the engine: it names the slots of the world's singletons, registers
 * the console commands, and defines the commands for object templates. Command objects are
 * constructed during static initialisation with the list from worldConsoleObjects(), which init
 * later registers and close withdraws. The helper functions reach the managers through their
 * global slots and answer with empty text or null while a slot is empty. The three set functions
 * swap the instance in a slot for one of another class at run time.
 */
#include "engine/world/WorldModule.h"

#include <cstdlib>

#include "core/ClassManager.h"
#include "core/ConsoleClass.h"
#include "core/Debug.h"
#include "engine/world/IObjectManager.h"
#include "engine/world/IObjectTemplate.h"
#include "engine/world/IPhysicsNodeManager.h"
#include "engine/world/IPhysicsSystem.h"
#include "engine/world/IPlayerManager.h"
#include "engine/world/ObjectFlags.h"
#include "engine/world/ISpawnPointManager.h"
#include "engine/world/Physics.h"
#include "engine/world/PhysicsIds.h"
#include "engine/world/WorldConsoleValues.h"
#include "engine/world/WorldIds.h"
#include "engine/world/WorldWrappers.h"

namespace vorn::mox2 {

// Does not return. The Debug object is a temporary that ends with its statement, so it is finished
// before abort, which runs no destructors for objects still alive.
void flagBitClaimedTwice(unsigned int bit)
{
    {
        Debug(DT_Assert, __FILE__, __LINE__, "!(usedFlags & raise)")
            << "flag bit " << bit << " is already claimed by another flag of the same owner";
    }
    std::abort();
}

} // namespace vorn::mox2

namespace vorn::mox2::world {

// Null until the singleton is created through the entry in getSingletonList or by
// setSpawnPointManager.
ISpawnPointManager* spawnPointManager = nullptr;

// In this order, before any command of the module is declared.
const Flag32Bits<IPlayer> PFIsAi{0};
const Flag32Bits<IPlayer> PFIsNetwork{1};
const Flag32Bits<IPlayer> PFHasUpdate{2};

// The list is a local static, so it exists as soon as the first command asks for it, whatever the
// order in which source files are initialised. A plain global could still be unconstructed at that
// point.
std::list<ConsoleObject*>& worldConsoleObjects()
{
    static std::list<ConsoleObject*> list;
    return list;
}

// Each entry takes the address of a slot, not its value, so the instance can be created later. The
// interface id has to match the slot's pointer type, and the class id selects the implementation.
void Module::getSingletonList(std::vector<SingletonRegInfo>& list)
{
    list.push_back(makeSingletonRegInfo("ObjectManager", &objectManager, IID_IObjectManager, CID_ObjectManager));
    list.push_back(makeSingletonRegInfo("ObjectTemplateManager", &objectTemplateManager,
                                        IID_IObjectTemplateManager, CID_ObjectTemplateManager));
    list.push_back(makeSingletonRegInfo("PlayerManager", &playerManager, IID_IPlayerManager, CID_PlayerManager));
    list.push_back(makeSingletonRegInfo("BasicPhysicsSystem", &basicPhysicsSystem, IID_IPhysicsSystem,
                                        CID_BasicPhysicsSystem));
    list.push_back(makeSingletonRegInfo("PhysicsNodeManager", &physicsNodeManager, IID_IPhysicsNodeManager,
                                        CID_PhysicsNodeManager));
    list.push_back(makeSingletonRegInfo("SpawnPointManager", &spawnPointManager, IID_ISpawnPointManager,
                                        CID_SpawnPointManager));
    list.push_back(makeSingletonRegInfo("ResponsePhysicsManager", &responsePhysicsManager,
                                        IID_IResponsePhysicsManager, CID_ResponsePhysicsManager));
}

bool Module::init()
{
    addWorldWrappers();
    mainConsoleObjects().registerConsoleObjects(worldConsoleObjects());
    // The console shows these types by their script names; a name already
    // converted keeps its first conversion.
    static const char* const kConversions[][2] = {
        {"IObject*", "object"},
        {"world::IObject*", "object"},
        {"IObjectTemplate*", "objectTemplate"},
        {"world::IObjectTemplate*", "objectTemplate"},
        {"const IObjectTemplate*", "objectTemplate"},
        {"const world::IObjectTemplate*", "objectTemplate"},
    };
    // Qualified and unqualified spellings are separate keys, so both are listed: "IObject*" and
    // "world::IObject*" each come out as "object".
    for (const auto& conversion : kConversions)
        mainConsoleObjects().registerTypeConversion(conversion[0], conversion[1]);
    return true;
}

// Withdraws the same list that init registered. The type conversions stay in place.
bool Module::close()
{
    mainConsoleObjects().unregisterConsoleObjects(worldConsoleObjects());
    return true;
}

namespace {

template <class I>
void replaceSingleton(I*& slot, std::uint32_t classId, unsigned int interfaceId)
{
    // The slot is emptied before the old instance goes, so its destructor
    // never sees itself still published.
    if (I* old = slot) {
        slot = nullptr;
        old->release();
    }
    slot = static_cast<I*>(classManager->createInstance(classId, interfaceId, nullptr));
}

// Takes the second member of each pair and ends every name with a line break: the pairs (1, "A")
// and (2, "B") give "A\nB\n". An empty list gives empty text.
template <class List>
std::string namesOfPairs(const List& pairs)
{
    std::string text;
    for (const auto& entry : pairs)
        text += entry.second + "\n";
    return text;
}

} // namespace

// Only the slot is rewritten; a pointer copied from it earlier still refers to the old instance.
// The same holds for the two functions below.
void setPhysicsNodeManager(std::uint32_t classId)
{
    replaceSingleton(physicsNodeManager, classId, IID_IPhysicsNodeManager);
}

void setResponsePhysicsManager(std::uint32_t classId)
{
    replaceSingleton(responsePhysicsManager, classId, IID_IResponsePhysicsManager);
}

void setSpawnPointManager(std::uint32_t classId)
{
    replaceSingleton(spawnPointManager, classId, IID_ISpawnPointManager);
}

std::string objectTemplateManager_listTemplateClasses()
{
    if (!objectTemplateManager)
        return {};
    TemplateClassList classes;
    objectTemplateManager->getTemplateClasses(classes);
    return namesOfPairs(classes);
}

// Lists the registered player classes, not object templates, despite the word in its name.
std::string playerManager_listTemplateClasses()
{
    if (!playerManager)
        return {};
    PlayerClassList classes;
    playerManager->getPlayerClasses(classes);
    return namesOfPairs(classes);
}

std::string playerManager_list()
{
    if (!playerManager)
        return {};
    std::string text;
    // Null entries in the registry's list are skipped, so the text can have fewer lines than the
    // list has entries.
    for (IPlayer* player : playerManager->getPlayers())
        if (player)
            text += player->getName() + "\n";
    return text;
}

IObject* consoleActiveObject()
{
    return objectManager ? objectManager->getActiveObject() : nullptr;
}

// Supplies the target of the template commands below. Null stands both for a missing manager and
// for no active template.
IObjectTemplate* consoleActiveObjectTemplate()
{
    return objectTemplateManager ? objectTemplateManager->getActiveObjectTemplate() : nullptr;
}

IPlayer* consoleActivePlayer()
{
    return playerManager ? playerManager->getActivePlayer() : nullptr;
}

namespace {

// Template commands: flag bit B of the active template's flag word.
template <unsigned int B>
bool templateFlag(IObjectTemplate& t)
{
    // B is a mask, not a bit number: with flags 6 and B 4 the result is true, with B 1 it is
    // false.
    return (t.getFlags() & B) != 0;
}

// The first argument of updateFlags holds the bits to raise, the second those to clear. With B 4,
// switching on passes (4, 0) and switching off (0, 4), so no other flag is named in the call.
template <unsigned int B>
void setTemplateFlag(IObjectTemplate& t, bool on)
{
    if (on)
        t.updateFlags(B, 0);
    else
        t.updateFlags(0, B);
}

// The registry's reference is the one that keeps the template; the
// creation's own goes at once.
IObjectTemplate* createTemplate(IObjectTemplateManager& manager, const std::string& className,
                                const std::string& name)
{
    IObjectTemplate* t = manager.createTemplate(className, name);
    if (t)
        t->release();
    // The returned pointer carries no reference for the caller, who must not release it. A failed
    // creation passes through as null.
    return t;
}

// The flag is a template argument, so each flag gets its own getter and setter pair, and a new
// flag command needs just one definition below.
template <unsigned int B>
using TemplateFlagCommand =
    ConsoleProperty<bool, templateFlag<B>, setTemplateFlag<B>, consoleActiveObjectTemplate>;

using enum vorn::mox2::ConsoleName;

// Has to stay above the commands, which give only their function name and take the class name and
// access from here. Objects in one source file are constructed in the order they are defined.
SetConsoleClassDefaults ObjectTemplatefullAccessSetConsoleClassDefaults("ObjectTemplate", fullAccess);
ConsoleReadOnly<std::string, &IObjectTemplate::getName, consoleActiveObjectTemplate> cmdTemplateName{
    worldConsoleObjects(), Dynamic, "name"};
// The target is the template manager, not the active template, so a template can be created while
// none is active.
ConsoleMethod<IObjectTemplate*(std::string, std::string), createTemplate, consolePointee<objectTemplateManager>>
    cmdCreateTemplate{worldConsoleObjects(), Dynamic, "create"};
// Static, since the function needs no target object and checks for the manager itself.
ConsoleMethod<std::string(), objectTemplateManager_listTemplateClasses> cmdListTemplateClasses{
    worldConsoleObjects(), Static, "listTemplateClasses"};
TemplateFlagCommand<TF_SAVE_IN_SEPARATE_FILE> cmdSaveInSeparateFile{worldConsoleObjects(), Dynamic,
                                                                    "saveInSeparateFile"};
TemplateFlagCommand<TF_CREATE_NOT_IN_GRID> cmdCreateNotInGrid{worldConsoleObjects(), Dynamic, "createNotInGrid"};
TemplateFlagCommand<TF_CREATE_INVISIBLE> cmdCreateInvisible{worldConsoleObjects(), Dynamic, "createInvisible"};
TemplateFlagCommand<TF_CREATE_VISIBLE_IN_EDITOR> cmdCreateVisibleInEditor{worldConsoleObjects(), Dynamic, "createVisibleInEditor"};
TemplateFlagCommand<TF_IS_NOT_SAVEABLE> cmdIsNotSaveable{worldConsoleObjects(), Dynamic, "isNotSaveable"};
TemplateFlagCommand<TF_TEMPLATE_HAS_BEEN_USED> cmdTemplateHasBeenUsed{worldConsoleObjects(), Dynamic, "templateHasBeenUsed"};
TemplateFlagCommand<TF_REMOVE_AT_RESTART> cmdRemoveAtRestart{worldConsoleObjects(), Dynamic, "removeAtRestart"};
TemplateFlagCommand<TF_ALWAYS_USE_COMPLEX_COLLISION_LOD> cmdAlwaysUseComplexCollisionLod{worldConsoleObjects(), Dynamic, "alwaysUseComplexCollisionLod"};
TemplateFlagCommand<TF_HAS_MAP> cmdHasMap{worldConsoleObjects(), Dynamic, "hasMap"};
TemplateFlagCommand<TF_IS_BELOW_GROUND> cmdIsBelowGround{worldConsoleObjects(), Dynamic, "isBelowGround"};
TemplateFlagCommand<TF_IS_ENTRY_POINT> cmdIsEntryPoint{worldConsoleObjects(), Dynamic, "isEntryPoint"};

} // namespace

} // namespace vorn::mox2::world

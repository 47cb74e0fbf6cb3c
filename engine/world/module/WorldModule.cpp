/*
 * Declares the singleton slots of the world, builds the console commands of the world module and
 * holds the functions behind them. The command objects at the end of the file go into the
 * worldConsoleObjects list during static initialisation; init later registers that list and close
 * withdraws it. Commands act on the active object, template or player, or on a manager reached
 * through its global pointer. The grid commands share one measuring step, which gathers object
 * positions and the track's box into an Extent to print or to size the grid with.
 */
#include "engine/world/module/WorldModule.h"

#include <cstdlib>
#include <sstream>

#include "core/classes/ClassManager.h"
#include "core/console/ConsoleClass.h"
#include "core/diagnostics/Debug.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPhysicsNodeManager.h"
#include "engine/world/faces/IPhysicsSystem.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/objects/ObjectFlags.h"
#include "engine/world/faces/ISpawnPointManager.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/physics/PhysicsIds.h"
#include "engine/world/module/WorldConsoleValues.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/objects/WorldUtils.h"
#include "engine/world/module/WorldWrappers.h"
#include "io/commands/IoConsoleValues.h"

namespace vorn::mox2 {

// Ends the program, since two flags on one bit would change each other unnoticed. The message
// statement is complete before abort, which runs no destructors.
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

// The slot is defined here, although the class that fills it can come from another module. It may
// be null, so users have to check it.
ISpawnPointManager* spawnPointManager = nullptr;

// In this order, before any command of the module is declared.
const Flag32Bits<IPlayer> PFIsAi{0};
const Flag32Bits<IPlayer> PFIsNetwork{1};
const Flag32Bits<IPlayer> PFHasUpdate{2};

// The list is a local static because the command objects need it during static initialisation: it
// is built on the first call, whichever source file makes that call.
std::list<ConsoleObject*>& worldConsoleObjects()
{
    static std::list<ConsoleObject*> list;
    return list;
}

// Each entry joins a slot name, the address of the global pointer, the interface that pointer's
// type stands for and the class to create. Interface id and pointer type must match, because the
// slot is used through that type without a further query.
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
    // The spellings without a namespace are the typeName strings of ConsoleValue. Players have no
    // entry, so their type gets no script name here.
    for (const auto& conversion : kConversions)
        mainConsoleObjects().registerTypeConversion(conversion[0], conversion[1]);
    return true;
}

// Withdraws the command list only; the wrappers and type conversions that init added are not
// touched here.
bool Module::close()
{
    mainConsoleObjects().unregisterConsoleObjects(worldConsoleObjects());
    return true;
}

namespace {

// Swaps the published instance for a new one of the given class. The slot is null from before the
// release until the new instance is stored, so whatever runs in a destructor or constructor
// meanwhile must cope with null. Other holders of the old instance keep their own references to
// it.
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

// Takes the second half of each pair, the name, and puts a line break after every one, the last
// included. Two names "A" and "B" give "A\nB\n"; an empty list gives empty text.
template <class List>
std::string namesOfPairs(const List& pairs)
{
    std::string text;
    for (const auto& entry : pairs)
        text += entry.second + "\n";
    return text;
}

} // namespace

// The slot's type picks the template instance, and the interface id passed along must belong to
// that type, as replaceSingleton only casts the result. The two functions below follow the same
// rule.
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

// Without a manager the answer is empty text, the same as for a manager that has no classes.
std::string objectTemplateManager_listTemplateClasses()
{
    if (!objectTemplateManager)
        return {};
    TemplateClassList classes;
    objectTemplateManager->getTemplateClasses(classes);
    return namesOfPairs(classes);
}

std::string playerManager_listTemplateClasses()
{
    if (!playerManager)
        return {};
    PlayerClassList classes;
    playerManager->getPlayerClasses(classes);
    return namesOfPairs(classes);
}

// Players are listed by name, one to a line, in the order the manager holds them. Null entries are
// passed over.
std::string playerManager_list()
{
    if (!playerManager)
        return {};
    std::string text;
    for (IPlayer* player : playerManager->getPlayers())
        if (player)
            text += player->getName() + "\n";
    return text;
}

// This and the two functions below are the targets of the commands on the active object, template
// and player. Null means either no manager or nothing active.
IObject* consoleActiveObject()
{
    return objectManager ? objectManager->getActiveObject() : nullptr;
}

IObjectTemplate* consoleActiveObjectTemplate()
{
    return objectTemplateManager ? objectTemplateManager->getActiveObjectTemplate() : nullptr;
}

IPlayer* consoleActivePlayer()
{
    return playerManager ? playerManager->getActivePlayer() : nullptr;
}

namespace {

// The extent of a level before anything is measured: the first point
// replaces both corners.
struct Extent {
    // Minimum above maximum marks the extent as empty. A first point (5, 2, -3) lies below 100000
    // and above -100000 on each axis, so it becomes both corners. This holds as long as
    // coordinates stay within those limits.
    Vec3 min{100000.0f, 100000.0f, 100000.0f};
    Vec3 max{-100000.0f, -100000.0f, -100000.0f};

    // Each axis is compared on its own, so the corner need not be a point that was passed in: (1,
    // 0, 9) and (4, 0, 2) give the minimum (1, 0, 2).
    void lowerMin(const Vec3& p)
    {
        if (p.x <= min.x)
            min.x = p.x;
        if (p.y <= min.y)
            min.y = p.y;
        if (p.z <= min.z)
            min.z = p.z;
    }
    // The counterpart for the upper corner. It is separate from lowerMin so that a box can be
    // added by its two corners, each to its own side.
    void raiseMax(const Vec3& p)
    {
        if (p.x > max.x)
            max.x = p.x;
        if (p.y > max.y)
            max.y = p.y;
        if (p.z > max.z)
            max.z = p.z;
    }
    // Looks at x and z, the two axes the grid is laid out on. A single measured point leaves
    // minimum equal to maximum and does not count as empty.
    bool isEmpty() const { return min.x > max.x || min.z > max.z; }
};

// "x/y/z x/y/z", minimum corner first.
std::string cornersText(const Vec3& min, const Vec3& max)
{
    std::ostringstream out;
    // Copied into arrays because writeConsoleFloats takes a pointer and a count.
    const float low[3] = {min.x, min.y, min.z};
    const float high[3] = {max.x, max.y, max.z};
    writeConsoleFloats(out, low, 3);
    out << ' ';
    writeConsoleFloats(out, high, 3);
    return out.str();
}

// Without an object manager, or with no saveable object, the result is the untouched start extent,
// which the caller can recognise through isEmpty.
Extent saveableGridExtent()
{
    Extent extent;
    if (!objectManager)
        return extent;
    for (const auto& [id, object] : objectManager->getAllObjectsFromGrid()) {
        if (!object || !(object->m_flags & OF_SAVEABLE))
            continue;
        // Only the position counts, not the geometry, so a large object near the edge can reach
        // beyond the measured extent.
        const Vec3& p = object->getAbsolutePosition();
        extent.lowerMin(p);
        extent.raiseMax(p);
    }
    return extent;
}

// The world box of the object named "track", its rotation left out. A track
// without geometry counts as its position alone.
bool trackBox(Vec3& min, Vec3& max)
{
    // When there is no track the function returns before writing to min or max, so callers may
    // read them only after true.
    IObject* track = objectManager ? objectManager->getObjectFromNameHash("track") : nullptr;
    if (!track)
        return false;
    const Vec3 p = track->getAbsolutePosition();
    min = p;
    max = p;
    if (geom::IGeometry* geometry = getGeometry(track)) {
        // The box is in the track's own frame, so adding the position moves it into the world.
        // With the track at x = 100 and a box from -10 to 10, the result runs from 90 to 110.
        const LocalBoundingBox& box = geometry->getBoundingBox();
        min = p + box.min;
        max = p + box.max;
    }
    return true;
}

} // namespace

// When nothing was measured the start values are printed: 100000 on every axis of the minimum,
// -100000 on the maximum.
std::string getMinMaxObjectInGrid()
{
    const Extent extent = saveableGridExtent();
    return cornersText(extent.min, extent.max);
}

std::string getMinMaxTrack()
{
    Vec3 min;
    Vec3 max;
    if (!trackBox(min, max))
        return "No Track";
    return cornersText(min, max);
}

// Judges every object by its position alone, saveable or not. With a box from 0 to 10 on each
// axis, an object at x = 10 is left out and one at x = 10.5 is listed. If min lies above max on
// some axis, no position can be inside and every object is listed.
std::string listObjectsInGridOutsideMinMax(const Vec3& min, const Vec3& max)
{
    std::string text;
    if (!objectManager)
        return text;
    for (const auto& [id, object] : objectManager->getAllObjectsFromGrid()) {
        if (!object)
            continue;
        const Vec3& p = object->getAbsolutePosition();
        // A point on a face of the box lies inside.
        if (min.x > p.x || min.y > p.y || min.z > p.z || p.x > max.x || p.y > max.y || p.z > max.z)
            text += writeConsoleResult<IObject*>(object) + "\n";
    }
    return text;
}

void autoInitObjectGrid(int count)
{
    if (!objectManager)
        return;
    Extent extent = saveableGridExtent();
    Vec3 trackMin;
    Vec3 trackMax;
    // The track joins the extent whether or not it is saveable, so a level with nothing but a
    // track can still be measured. Its lower corner can only lower the minimum and its upper
    // corner only raise the maximum.
    if (trackBox(trackMin, trackMax)) {
        extent.lowerMin(trackMin);
        extent.raiseMax(trackMax);
    }
    // Nothing measured: the corners are still the start values, minimum above
    // maximum, which the grid cannot span.
    if (extent.isEmpty()) {
        Debug(DT_Warning, __FILE__, __LINE__, "")
            << "ObjectGrid.autoInit: no saveable object in the grid and no object named track; the grid is left as it is";
        return;
    }
    // The grid lies in the horizontal plane, so its corners take x and z, and z becomes the second
    // component of each Vec2. The heights travel apart in the Vec3: an extent from y = 20 to y =
    // 140 gives (20, 140, 640).
    objectManager->initGrid(Vec2(extent.min.x, extent.min.z), Vec2(extent.max.x, extent.max.z), count,
                            Vec3(extent.min.y, extent.max.y, extent.max.y + 500.0f));
}

namespace {

using Vec2Arg = ConsoleAs<Vec2, "Vec2">;
using Vec3Arg = ConsoleAs<Vec3, "Vec3">;

// Object commands: flag bit B of the active object's flag word, alone or over
// the object and everything below it.
template <unsigned int B>
bool objectFlag(IObject& o)
{
    return (o.m_flags & B) != 0;
}

// The first mask names the bits to set, the second the bits to clear. Passing 0 for the other mask
// leaves the remaining flags alone.
template <unsigned int B>
void setObjectFlag(IObject& o, bool on)
{
    if (on)
        o.updateFlags(B, 0);
    else
        o.updateFlags(0, B);
}

template <unsigned int B>
void setObjectFlagRecursive(IObject& o, bool on)
{
    if (on)
        updateFlagsRecursive(&o, B, 0);
    else
        updateFlagsRecursive(&o, 0, B);
}

// Wraps the field in a function so that a command can take it as a template argument. The pointer
// comes back const, which suits a command that only reads.
const IObjectTemplate* templateOfObject(IObject& o)
{
    return o.m_template;
}

template <unsigned int B>
using ObjectFlagCommand = ConsoleProperty<bool, objectFlag<B>, setObjectFlag<B>, consoleActiveObject>;
// A method taking a bool and returning nothing: unlike the property above, it can set the flag but
// not report it, since objects in one tree may differ.
template <unsigned int B>
using ObjectFlagRecursiveCommand = ConsoleMethod<void(bool), setObjectFlagRecursive<B>, consoleActiveObject>;

// Player commands: a player flag of the active player; clearing applies the
// flag with its two masks exchanged, so that no other bit changes.
template <const Flag32Bits<IPlayer>& F>
bool playerFlag(IPlayer& p)
{
    return p.testFlags(F);
}

template <const Flag32Bits<IPlayer>& F>
void setPlayerFlag(IPlayer& p, bool on)
{
    if (on) {
        p.setFlags(F);
        return;
    }
    Flag32Bits<IPlayer> cleared;
    // If F had raise 4 and clear 8, setting it would raise 4 and clear 8; switching it off applies
    // raise 8 and clear 4.
    cleared.raise = F.clear;
    cleared.clear = F.raise;
    p.setFlags(cleared);
}

template <const Flag32Bits<IPlayer>& F>
using PlayerFlagCommand = ConsoleProperty<bool, playerFlag<F>, setPlayerFlag<F>, consoleActivePlayer>;

// The console supplies the two names; the third argument of createPlayer is fixed at -1.
IPlayer* createNamedPlayer(IPlayerManager& manager, const std::string& className, const std::string& name)
{
    return manager.createPlayer(className, name, -1);
}

// Gives setVehicle the shape of a property setter, with one value and no result. The second
// argument is fixed at -1; the command setVehicleWithInputId lets a script choose it.
void enterVehicle(IPlayer& p, IObject* vehicle)
{
    p.setVehicle(vehicle, -1);
}

// Template commands: flag bit B of the active template's flag word.
template <unsigned int B>
bool templateFlag(IObjectTemplate& t)
{
    return (t.getFlags() & B) != 0;
}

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
    // A failed creation passes through as null. Otherwise the caller receives a pointer without a
    // reference of its own, usable only while the registry keeps the template.
    IObjectTemplate* t = manager.createTemplate(className, name);
    if (t)
        t->release();
    return t;
}

template <unsigned int B>
using TemplateFlagCommand =
    ConsoleProperty<bool, templateFlag<B>, setTemplateFlag<B>, consoleActiveObjectTemplate>;

using enum vorn::mox2::ConsoleName;

// Sets the console class and access level for the commands defined after it, up to the next such
// object. Objects in one source file are initialised in the order they are written, so a command
// moved past one of these lines changes its class.
SetConsoleClassDefaults ObjectfullAccessSetConsoleClassDefaults("Object", fullAccess);
ConsoleReadOnly<const IObjectTemplate*, templateOfObject, consoleActiveObject> cmdObjectTemplate{
    worldConsoleObjects(), Dynamic, "template"};
// The arguments are the same four that autoInitObjectGrid works out by itself: lower corner, upper
// corner, count and the three heights.
ConsoleMethod<void(Vec2Arg, Vec2Arg, int, Vec3Arg), &IObjectManager::initGrid, consolePointee<objectManager>>
    cmdInitGrid{worldConsoleObjects(), Dynamic, "initGrid"};
ObjectFlagCommand<OF_VISIBLE> cmdIsVisible{worldConsoleObjects(), Dynamic, "isVisible"};
ObjectFlagCommand<OF_HAS_UPDATE> cmdHasUpdate{worldConsoleObjects(), Dynamic, "hasUpdate"};
ObjectFlagCommand<OF_HAS_COLLISION> cmdHasCollision{worldConsoleObjects(), Dynamic, "hasCollision"};
ObjectFlagCommand<OF_IN_GRID> cmdIsInGrid{worldConsoleObjects(), Dynamic, "isInGrid"};
ObjectFlagCommand<OF_DYNAMIC_SHADOW> cmdHasDynamicShadow{worldConsoleObjects(), Dynamic, "hasDynamicShadow"};
ObjectFlagCommand<OF_SAVEABLE> cmdIsSaveable{worldConsoleObjects(), Dynamic, "isSaveable"};
ObjectFlagCommand<OF_VISIBLE_IN_EDITOR> cmdIsVisibleInEditor{worldConsoleObjects(), Dynamic, "isVisibleInEditor"};
ObjectFlagRecursiveCommand<OF_VISIBLE> cmdSetIsVisibleRecursive{worldConsoleObjects(), Dynamic,
                                                                "setIsVisibleRecursive"};
ObjectFlagRecursiveCommand<OF_SAVEABLE> cmdSetIsSaveableRecursive{worldConsoleObjects(), Dynamic,
                                                                  "setIsSaveableRecursive"};
ObjectFlagRecursiveCommand<OF_DISABLED> cmdSetIsDisabledRecursive{worldConsoleObjects(), Dynamic,
                                                                  "setIsDisabledRecursive"};

SetConsoleClassDefaults ObjectTemplatefullAccessSetConsoleClassDefaults("ObjectTemplate", fullAccess);
ConsoleReadOnly<std::string, &IObjectTemplate::getName, consoleActiveObjectTemplate> cmdTemplateName{
    worldConsoleObjects(), Dynamic, "name"};
ConsoleMethod<IObjectTemplate*(std::string, std::string), createTemplate, consolePointee<objectTemplateManager>>
    cmdCreateTemplate{worldConsoleObjects(), Dynamic, "create"};
// Commands that name no target, like this one, call free functions that check their manager
// themselves.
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

SetConsoleClassDefaults PlayerfullAccessSetConsoleClassDefaults("Player", fullAccess);
ConsoleMethod<IPlayer*(std::string, std::string), createNamedPlayer, consolePointee<playerManager>> cmdCreatePlayer{
    worldConsoleObjects(), Dynamic, "create"};
// An unknown player name reads as null, so writing such a name passes null to setActivePlayer.
ConsoleProperty<IPlayer*, &IPlayerManager::getActivePlayer, &IPlayerManager::setActivePlayer,
                consolePointee<playerManager>>
    cmdActivePlayer{worldConsoleObjects(), Dynamic, "active"};
ConsoleMethod<std::string(), playerManager_listTemplateClasses> cmdListPlayerClasses{worldConsoleObjects(), Static,
                                                                                    "listPlayerClasses"};
ConsoleMethod<std::string(), playerManager_list> cmdListPlayers{worldConsoleObjects(), Static, "list"};
// The registry refuses a file outside the server's root ("0").
ConsoleMethod<bool(std::string), &IPlayerManager::saveAllPlayers, consolePointee<playerManager>> cmdSaveAllPlayers{
    worldConsoleObjects(), Dynamic, "saveAll", "level/players.con"};
PlayerFlagCommand<PFIsAi> cmdIsAi{worldConsoleObjects(), Dynamic, "isAi"};
PlayerFlagCommand<PFIsNetwork> cmdIsNetwork{worldConsoleObjects(), Dynamic, "isNetwork"};
ConsoleReadOnly<std::string, &IPlayer::getName, consoleActivePlayer> cmdPlayerName{worldConsoleObjects(), Dynamic,
                                                                                  "name"};
// The vehicle may be given by name or in the id form, such as id42. A word that finds no object
// reaches setVehicle as null.
ConsoleProperty<IObject*, &IPlayer::getVehicle, enterVehicle, consoleActivePlayer> cmdVehicle{worldConsoleObjects(),
                                                                                          Dynamic, "vehicle"};
ConsoleMethod<bool(IObject*, int), &IPlayer::setVehicle, consoleActivePlayer> cmdSetVehicleWithInputId{
    worldConsoleObjects(), Dynamic, "setVehicleWithInputId"};

SetConsoleClassDefaults PhysicsfullAccessSetConsoleClassDefaults("Physics", fullAccess);
ConsoleProperty<float, &IPhysicsSystem::getGravity, &IPhysicsSystem::setGravity, consolePointee<basicPhysicsSystem>>
    cmdGravity{worldConsoleObjects(), Dynamic, "gravity"};
ConsoleProperty<Vec3Arg, &IPhysicsSystem::getWind, &IPhysicsSystem::setWind, consolePointee<basicPhysicsSystem>>
    cmdWind{worldConsoleObjects(), Dynamic, "wind"};
ConsoleProperty<float, &IPhysicsSystem::getAirDensityZeroAtHeight, &IPhysicsSystem::setAirDensityZeroAtHeight,
                consolePointee<basicPhysicsSystem>>
    cmdAirDensityZeroAtHeight{worldConsoleObjects(), Dynamic, "airDensityZeroAtHeight"};
ConsoleMethod<std::string(), &IPhysicsSystem::listProperties, consolePointee<basicPhysicsSystem>> cmdListProperties{
    worldConsoleObjects(), Dynamic, "listProperties"};

SetConsoleClassDefaults ObjectGridfullAccessSetConsoleClassDefaults("ObjectGrid", fullAccess);
ConsoleMethod<std::string(), getMinMaxObjectInGrid> cmdGetMinMaxObject{worldConsoleObjects(), Static,
                                                                      "getMinMaxObject"};
ConsoleMethod<std::string(), getMinMaxTrack> cmdGetMinMaxTrack{worldConsoleObjects(), Static, "getMinMaxTrack"};
ConsoleMethod<std::string(Vec3Arg, Vec3Arg), listObjectsInGridOutsideMinMax> cmdListObjectsOutsideMinMax{
    worldConsoleObjects(), Static, "listObjectsOutsideMinMax"};
// The 5 at the end is the count used when the script gives none.
ConsoleMethod<void(int), autoInitObjectGrid> cmdAutoInit{worldConsoleObjects(), Static, "autoInit", 5};

} // namespace

} // namespace vorn::mox2::world

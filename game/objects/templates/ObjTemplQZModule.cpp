/*
 * Offers the game's template classes to the engine and sets up what scripts need to use them. The
 * class data comes from a single table: getClassList passes on its ids, class names and create
 * functions, while registerTemplateTypes passes the ids with the script type names. init runs the
 * start-up steps in a fixed sequence, from the projectile memory through console objects, type
 * names and constants to the property wrappers, and reports success without checking any of them.
 * close hands the console objects back to the registry.
 */
#include "game/objects/templates/ObjTemplQZModule.h"

#include "core/classes/ClassFactory.h"
#include "core/console/ConsoleObjects.h"
#include "engine/world/module/ConstantHelper.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "game/objects/items/AnimatedBundle.h"
#include "game/objects/vehicles/PlayerControlObjectTemplate.h"
#include "game/objects/vehicles/SeatObject.h"
#include "game/objects/weapons/FireArms.h"
#include "game/objects/weapons/ClusterProjectileTemplate.h"
#include "game/objects/weapons/FireArmsBundle.h"
#include "game/objects/weapons/HandFireArms.h"
#include "game/objects/weapons/Projectile.h"
#include "game/objects/weapons/ProjectileTemplate.h"
#include "game/objects/templates/GameTemplateIds.h"
#include "game/objects/templates/WorldObjTemplQZWrappers.h"
#include "game/objects/items/Item.h"
#include "game/objects/items/Kit.h"
#include "game/objects/rounds/AreaObject.h"
#include "game/objects/rounds/ControlPoint.h"
#include "game/objects/rounds/Flag.h"
#include "game/objects/rounds/FlagBase.h"
#include "game/objects/rounds/ObjectSpawner.h"
#include "game/objects/rounds/SonarObject.h"
#include "game/objects/rounds/SupplyDepot.h"
#include "game/objects/soldier/QZSoldierTemplate.h"

namespace vorn::mox2::world {

// Built on the first call and kept for the life of the process, so the returned reference and the
// string pointers in it stay valid. Both registration paths read this one table, which keeps a
// class's id the same in each; a new template class needs a single row here. The row order
// matters, since getClassList passes it on unchanged.
const std::vector<GameTemplateClass>& gameTemplateClasses()
{
    // The game's twenty template classes; scripts create templates of them
    // by their type names.
    static const std::vector<GameTemplateClass> classes = {
        {CID_ItemTemplate, "Item", "vorn.mox2.world.ObjectTemplate.Item", &ClassFactory<ItemTemplate>::create},
        {CID_KitTemplate, "Kit", "vorn.mox2.world.ObjectTemplate.Kit", &ClassFactory<KitTemplate>::create},
        {CID_AnimatedBundleTemplate, "AnimatedBundle", "vorn.mox2.world.ObjectTemplate.AnimatedBundle",
         &ClassFactory<AnimatedBundleTemplate>::create},
        {CID_QZSoldierTemplate, "QZSoldier", "vorn.mox2.world.ObjectTemplate.QZSoldier",
         &ClassFactory<QZSoldierTemplate>::create},
        {CID_FireArmsTemplate, "FireArms", "vorn.mox2.world.ObjectTemplate.FireArms",
         &ClassFactory<FireArmsTemplate>::create},
        {CID_HandFireArmsTemplate, "HandFireArms", "vorn.mox2.world.ObjectTemplate.HandFireArms",
         &ClassFactory<HandFireArmsTemplate>::create},
        {CID_ProjectileTemplate, "Projectile", "vorn.mox2.world.ObjectTemplate.Projectile",
         &ClassFactory<ProjectileTemplate>::create},
        {CID_ClusterProjectileTemplate, "ClusterProjectile", "vorn.mox2.world.ObjectTemplate.ClusterProjectile",
         &ClassFactory<ClusterProjectileTemplate>::create},
        {CID_FireArmsBundleTemplate, "FireArmsBundle", "vorn.mox2.world.ObjectTemplate.FireArmsBundle",
         &ClassFactory<FireArmsBundleTemplate>::create},
        {CID_FlagTemplate, "Flag", "vorn.mox2.world.ObjectTemplate.Flag", &ClassFactory<FlagTemplate>::create},
        {CID_FlagBaseTemplate, "FlagBase", "vorn.mox2.world.ObjectTemplate.FlagBase",
         &ClassFactory<FlagBaseTemplate>::create},
        {CID_ObjectSpawnerTemplate, "ObjectSpawner", "vorn.mox2.world.ObjectTemplate.ObjectSpawner",
         &ClassFactory<ObjectSpawnerTemplate>::create},
        {CID_PlayerControlObjectTemplate, "PlayerControlObject", "vorn.mox2.world.ObjectTemplate.PlayerControlObject",
         &ClassFactory<PlayerControlObjectTemplate>::create},
        {CID_SeatObjectTemplate, "SeatObject", "vorn.mox2.world.ObjectTemplate.SeatObject",
         &ClassFactory<SeatObjectTemplate>::create},
        {CID_KitPartTemplate, "KitPart", "vorn.mox2.world.ObjectTemplate.KitPart",
         &ClassFactory<KitPartTemplate>::create},
        {CID_SupplyDepotTemplate, "SupplyDepot", "vorn.mox2.world.ObjectTemplate.SupplyDepot",
         &ClassFactory<SupplyDepotTemplate>::create},
        {CID_ControlPointTemplate, "ControlPoint", "vorn.mox2.world.ObjectTemplate.ControlPoint",
         &ClassFactory<ControlPointTemplate>::create},
        {CID_SonarObjectTemplate, "SonarObject", "vorn.mox2.world.ObjectTemplate.SonarObject",
         &ClassFactory<SonarObjectTemplate>::create},
        {CID_ObstacleTemplate, "Obstacle", "vorn.mox2.world.ObjectTemplate.Obstacle",
         &ClassFactory<ObstacleTemplate>::create},
        {CID_AreaObjectTemplate, "AreaObject", "vorn.mox2.world.ObjectTemplate.AreaObject",
         &ClassFactory<AreaObjectTemplate>::create},
    };
    return classes;
}

// Forwards the id, the long class name and the create function; the short type name is left out
// and reaches the template manager through registerTemplateTypes. CID_KitTemplate, for example,
// goes out as "vorn.mox2.world.ObjectTemplate.Kit", while scripts say "Kit".
void ObjTemplQZModule::getClassList(std::vector<ClassRegInfo>& list)
{
    for (const GameTemplateClass& c : gameTemplateClasses())
        list.push_back({c.classId, c.className, c.create});
}

// Returns true even when registerTemplateTypes finds no template manager and files nothing, so the
// result does not tell whether the type names are known.
bool ObjTemplQZModule::init()
{
    // Weapons build their projectiles from the pool once templates load.
    Projectile::initMemory();
    // Registers whatever has joined the list by now; a command that joins later is not part of
    // this call.
    mainConsoleObjects().registerConsoleObjects(objTemplQZList());
    registerTemplateTypes();
    addScriptConstants();
    // This step works through the global wrapMan, which has to exist by the time init runs.
    addWorldObjTemplQZWrappers();
    return true;
}

// Deals with the console objects alone; the type names, script constants and property wrappers
// that init added have no counterpart call here.
bool ObjTemplQZModule::close()
{
    mainConsoleObjects().unregisterConsoleObjects(objTemplQZList());
    return true;
}

// Walks the table twice so that one class can go first without disturbing the table's own order.
// AnimatedBundle is the third row, so the manager receives AnimatedBundle, Item, Kit, QZSoldier
// and so on, each class once.
void ObjTemplQZModule::registerTemplateTypes()
{
    // Without a template manager the type names are skipped silently; a later call with a manager
    // in place would still file them all.
    if (!objectTemplateManager)
        return;
    const std::vector<GameTemplateClass>& classes = gameTemplateClasses();
    for (const GameTemplateClass& c : classes)
        if (c.classId == CID_AnimatedBundleTemplate)
            objectTemplateManager->registerTemplateClass(c.classId, c.typeName);
    // This test is the exact opposite of the one in the first pass; if the two drifted apart, a
    // class would be registered twice or not at all.
    for (const GameTemplateClass& c : classes)
        if (c.classId != CID_AnimatedBundleTemplate)
            objectTemplateManager->registerTemplateClass(c.classId, c.typeName);
}

// Hands over plain name and number pairs in table order. A number has a meaning only within its
// group: c_QzSoldierLying and c_SstWalk are both 2. The seat flags are single bits and can be
// combined, so c_SeatIsOutside with c_SeatShowWeapons is 8 + 64 = 72.
void ObjTemplQZModule::addScriptConstants()
{
    static const struct {
        const char* name;
        unsigned value;
    } constants[] = {
        // Booleans and soldier poses.
        {"c_True", 1},
        {"c_False", 0},
        {"c_QzSoldierStanding", 0},
        {"c_QzSoldierCrouching", 1},
        {"c_QzSoldierLying", 2},
        // Soldier states (5 and 20 have none).
        {"c_SstStand", 1},
        {"c_SstWalk", 2},
        {"c_SstRun", 3},
        {"c_SstJump", 4},
        {"c_SstToCrouch", 6},
        {"c_SstFromCrouch", 7},
        {"c_SstCrouchMove", 8},
        {"c_SstToCrawl", 9},
        {"c_SstStandUp", 10},
        {"c_SstCrawlMove", 11},
        {"c_SstToSwim", 12},
        {"c_SstSwim", 13},
        {"c_SstSwimStand", 14},
        {"c_SstFromSwim", 15},
        {"c_SstHitDamage", 19},
        {"c_SstKilled", 21},
        {"c_SstHealedByMedic", 22},
        {"c_SstClimbLadder", 23},
        {"c_SstOpenParachute", 16},
        {"c_SstFallingHigh", 17},
        {"c_SstParachuteLand", 18},
        // Animation state flags, play modes and the soldier's two state machines.
        {"c_AsmHideWeapon", 2},
        {"c_AsmLockFreeLook", 4},
        {"c_AsmIsSwimming", 8},
        {"c_AsmIsClimbing", 16},
        {"c_AsmIsCrouching", 32},
        {"c_AsmIsLying", 64},
        {"c_AsmToCrouching", 128},
        {"c_AsmToLying", 256},
        {"c_AsmLooping", 1},
        {"c_AsmPlayLooping", 1},
        {"c_AsmPlayOnce", 0},
        {"c_AsmFaceState", 0},
        {"c_AsmWeaponState", 1},
        // Seat flags.
        {"c_SeatShowHalfBodySoldier", 1},
        {"c_SeatShowFullBodySoldier", 2},
        {"c_SeatShowHeadOfSoldier", 4},
        {"c_SeatShowStandingSoldier", 16},
        {"c_SeatForceSittingSoldier", 32},
        {"c_OnlyAI", 128},
        {"c_SeatIsOutside", 8},
        {"c_SeatShowWeapons", 64},
        // Collision groups.
        {"c_CGLandscape", 1},
        {"c_CGStaticObjects", 2},
        {"c_CGLadders", 4},
        {"c_CGProjectiles", 8},
    };
    // Checks the table's length at compile time: a row added or dropped stops the build until the
    // 51 is changed with it.
    static_assert(std::size(constants) == 51);
    for (const auto& constant : constants)
        addConstantHelper(constant.name, constant.value);
}

} // namespace vorn::mox2::world

// bench-links: QZMainNewRend
// A level's template script: 10,000 lines that create 1,000 templates and
// set their flags, run by the console through the template commands, against
// the same registry calls made directly. A second script of 13,000 lines
// defines 1,000 bundles the way object scripts do (mass, geometry, hit
// points, three children placed and turned), against the template
// accessors called directly. A third script of 96,000 lines defines 2,000
// hand-held weapons (create and every fire arms and hand fire arms setting),
// against the template's fields and setters written directly; "itemType",
// bound for several template classes, is timed against "itemIndex", bound
// for one. Items are script lines.

#include <benchmark/benchmark.h>

#include <string>

#include "console/Console.h"
#include "core/module/ModuleStartup.h"
#include "engine/world/objects/Bundle.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/objects/ObjectFlags.h"
#include "game/objects/weapons/HandFireArms.h"
#include "game/QZMainNewRend/driver/Setup.h"

using namespace vorn;
using namespace vorn::mox2::world;

namespace {

// The line counts must match the scripts built below, because the items per second are computed
// from them and not from the text.
constexpr int kTemplates = 1000;
// The create line, eight flag lines and the name query.
constexpr int kLinesPerTemplate = 10;
// The create line, mass, geometry and hit points make 4, and three children with 3 lines each make
// 9 more.
constexpr int kBundleLinesPerTemplate = 13;
constexpr int kWeapons = 2000;
// The create line and 47 settings; with 2,000 weapons that makes the 96,000 lines.
constexpr int kWeaponLines = 48;
constexpr int kSlotLines = 20000;

// Every setting a weapon script may give, one line each after the create.
const char* const kWeaponSettings[] = {
    "itemIndex 2", "itemType 1", "cantSelectWhenNoAmmo 1", "setTurnDev 4 0.05 0.05 2",
    "setSpeedDev 3 0.1 0.1 1", "setMiscDev 2 0.5 1", "setDevMod 1 0.8 0.5 0.3", "healFactor 25",
    "selfHealFactor 5", "repairFactor 10", "repairDistance 2", "disarmMinesDistance 3", "healDistance 2",
    "setTracerTemplate Tracer CRD_UNIFORM/3/5/0", "alternateAmmoTemplate Grenade", "projectileTemplate Bullet",
    "projectile2Template Bullet2", "visibleDummyProjectileTemplate Dummy", "visibleBarrelTemplate Barrel",
    "projectilePosition 0/0.1/1.2", "fireInDofOffset 0/0/0.5", "weaponLink -1", "magSize 30", "startingMag 2",
    "altFireAmmoPickup 0", "preservePickedUpProjectile 1", "type 1", "magType 1", "ammoType 0", "numOfMag 4",
    "reloadTime 2.5", "singleBulletReloadTime 0.4", "roundOfFire 10", "exhaustRepairTime 100", "inputFire 8",
    "inputReload 24", "autoReload 1", "selfDestroy 0", "fireInRootDof 0", "deployOnGround 0", "fireInCameraDof 1",
    "rotationalSpeed 0/0/30", "velocity 600", "recoilSpeed 2", "recoilSize 1.5", "autoFire 1", "zoomFov 0.6"};
// Stops the build when a setting is added or removed without adjusting kWeaponLines. It does not
// cover the direct version of the weapon benchmark, which has to be changed by hand.
static_assert(std::size(kWeaponSettings) + 1 == kWeaponLines);

// Picked by index modulo 4, both by the script and by the direct calls, so template t5 is a Bundle
// in either.
const char* const kClasses[] = {"SimpleObject", "Bundle", "FreeCamera", "SpawnPoint"};
// Classes that take child entries.
const char* const kBundleClasses[] = {"Bundle", "RotationalBundle", "FreeCamera"};
// Neither the bundle script nor its direct version creates templates with these names. The
// children are only named, so the registry still ends up with 1,000 entries.
const char* const kChildren[] = {"hull", "turret", "wheel"};

// Starts the modules and holds the script texts. All text is put together here, so no benchmark
// times string building for the console runs.
struct Bench {
    Bench()
    {
        // Comes first, because the console and the template manager are used by every benchmark
        // only after this object exists.
        mox2::startModules(qz::driverModules(), {}, {});
        for (int i = 0; i < kTemplates; ++i) {
            // The lines that follow name no template. They act on the active one, so the create
            // line has to come first in each group.
            script += "ObjectTemplate.create " + std::string(kClasses[i % 4]) + " t" + std::to_string(i) + "\n";
            script += "ObjectTemplate.createNotInGrid 1\n"
                      "ObjectTemplate.createInvisible 0\n"
                      "ObjectTemplate.isNotSaveable 1\n"
                      "ObjectTemplate.removeAtRestart 1\n"
                      "ObjectTemplate.hasMap 0\n"
                      "ObjectTemplate.isBelowGround 1\n"
                      "ObjectTemplate.isEntryPoint 0\n"
                      "ObjectTemplate.saveInSeparateFile 1\n"
                      "ObjectTemplate.name\n";
            // The last one, b999, is a plain Bundle since 999 % 3 = 0; the check after the timed
            // loop looks at that template.
            bundleScript += "ObjectTemplate.create " + std::string(kBundleClasses[i % 3]) + " b" + std::to_string(i) +
                            "\n"
                            "ObjectTemplate.mass 40.5\n"
                            "ObjectTemplate.geometry crate_mesh\n"
                            "ObjectTemplate.hitPoints 7.2\n";
            // The position and rotation lines belong to the child added just before them, so these
            // three lines must stay together and in this order.
            for (int c = 0; c < 3; ++c)
                bundleScript += "ObjectTemplate.addTemplate " + std::string(kChildren[c]) +
                                "\n"
                                "ObjectTemplate.position 1.5/0/-2\n"
                                "ObjectTemplate.rotation 90/0/15\n";
        }
        for (int i = 0; i < kWeapons; ++i) {
            weaponScript += "ObjectTemplate.create HandFireArms w" + std::to_string(i) + "\n";
            for (const char* setting : kWeaponSettings)
                weaponScript += "ObjectTemplate." + std::string(setting) + "\n";
        }
        // The same line over and over with no create line: slotLines makes the template active
        // before it runs these.
        for (int i = 0; i < kSlotLines; ++i) {
            itemTypeScript += "ObjectTemplate.itemType 3\n";
            itemIndexScript += "ObjectTemplate.itemIndex 3\n";
        }
    }

    std::string script;
    std::string bundleScript;
    std::string weaponScript;
    std::string itemTypeScript;
    std::string itemIndexScript;
};

Bench& bench()
{
    // Created on the first call, so the modules start once per process whichever benchmark is
    // selected.
    static Bench instance;
    return instance;
}

void countLines(benchmark::State& state, int linesPerTemplate = kLinesPerTemplate)
{
    // The cast comes first so that the whole product is computed in 64 bits. 100 iterations of the
    // first script count as 100 * 1000 * 10 = 1,000,000 lines.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTemplates * linesPerTemplate);
}

void BM_TemplateScriptThroughConsole(benchmark::State& state)
{
    Bench& b = bench();
    std::string result;
    for (auto _ : state) {
        state.PauseTiming();
        // The script creates the same names each time, so the registry is emptied before each run,
        // with the clock stopped to keep the deletion out of the result.
        objectTemplateManager->deleteAll();
        state.ResumeTiming();
        mox2::io::mainConsole->executeLine(b.script, result, false, false, false, true, true);
        benchmark::DoNotOptimize(result);
    }
    // The registry is cleared before a run and not after it, so the templates of the last
    // iteration are still there to be counted. A script that fails would otherwise show up as a
    // very fast one.
    if (objectTemplateManager->getTemplateList().size() != kTemplates)
        state.SkipWithError("the script did not create every template");
    countLines(state);
}
BENCHMARK(BM_TemplateScriptThroughConsole)->Unit(benchmark::kMillisecond);

// The registry calls the lines make, without the console: the floor.
void BM_SameCallsDirectly(benchmark::State& state)
{
    // Called for its side effect: it starts the modules when this benchmark is the first or only
    // one to run.
    bench();
    std::string name;
    for (auto _ : state) {
        state.PauseTiming();
        objectTemplateManager->deleteAll();
        state.ResumeTiming();
        for (int i = 0; i < kTemplates; ++i) {
            IObjectTemplate* t = objectTemplateManager->createTemplate(kClasses[i % 4], "t" + std::to_string(i));
            // Gives back the reference returned by createTemplate. The pointer is still used
            // below, which relies on the registry keeping the template until deleteAll.
            t->release();
            // The first argument holds the flags to set and the second those to clear: the
            // script's "createNotInGrid 1" becomes (flag, 0), and "createInvisible 0" becomes (0,
            // flag).
            t->updateFlags(TF_CREATE_NOT_IN_GRID, 0);
            t->updateFlags(0, TF_CREATE_INVISIBLE);
            t->updateFlags(TF_IS_NOT_SAVEABLE, 0);
            t->updateFlags(TF_REMOVE_AT_RESTART, 0);
            t->updateFlags(0, TF_HAS_MAP);
            t->updateFlags(TF_IS_BELOW_GROUND, 0);
            t->updateFlags(0, TF_IS_ENTRY_POINT);
            t->updateFlags(TF_SAVE_IN_SEPARATE_FILE, 0);
            // Stands for the script's name query, the one line of the ten that reads instead of
            // writing. The string lives outside the loop, so its storage can be reused.
            name = t->getName();
            benchmark::DoNotOptimize(name);
        }
    }
    countLines(state);
}
BENCHMARK(BM_SameCallsDirectly)->Unit(benchmark::kMillisecond);

void BM_BundleScriptThroughConsole(benchmark::State& state)
{
    Bench& b = bench();
    std::string result;
    for (auto _ : state) {
        state.PauseTiming();
        objectTemplateManager->deleteAll();
        state.ResumeTiming();
        mox2::io::mainConsole->executeLine(b.bundleScript, result, false, false, false, true, true);
        benchmark::DoNotOptimize(result);
    }
    // Looks at the last bundle as a sample: if it has all three children and its mass, the script
    // ran through to its end. The null test stands before the first access through the pointer.
    const auto* last = static_cast<const BundleTemplate*>(objectTemplateManager->getTemplate("b999"));
    if (objectTemplateManager->getTemplateList().size() != kTemplates || !last || last->getNoTemplates() != 3 ||
        last->getMass() != 40.5f)
        state.SkipWithError("the script did not define every bundle");
    // 13 lines for each of 1,000 bundles, in place of the default of 10.
    countLines(state, kBundleLinesPerTemplate);
}
BENCHMARK(BM_BundleScriptThroughConsole)->Unit(benchmark::kMillisecond);

// The template calls the bundle lines make, without the console.
void BM_SameBundleCallsDirectly(benchmark::State& state)
{
    bench();
    // The vectors are built once, outside the loop. Turning text such as "1.5/0/-2" into numbers
    // is part of what the console run pays and this one leaves out.
    const mox2::Vec3 position(1.5f, 0.0f, -2.0f);
    const mox2::Vec3 angles(90.0f, 0.0f, 15.0f);
    for (auto _ : state) {
        state.PauseTiming();
        objectTemplateManager->deleteAll();
        state.ResumeTiming();
        for (int i = 0; i < kTemplates; ++i) {
            IObjectTemplate* made =
                objectTemplateManager->createTemplate(kBundleClasses[i % 3], "b" + std::to_string(i));
            made->release();
            // The classes vary with i % 3, so the bundle interface is asked for by class id
            // instead of being assumed from the created type.
            auto* t = static_cast<BundleTemplate*>(made->queryImplementation(CID_BundleTemplate));
            t->setMass(40.5f);
            t->setGeometry("crate_mesh");
            t->setHitPoints(7.2f);
            for (const char* child : kChildren) {
                t->addTemplate(child);
                // The active member id is read after addTemplate, so that position and rotation go
                // to the child just added. Moving these calls ahead of it would address another
                // child.
                t->setPosition(position, BundleTemplate::mActiveMemberId);
                t->setRotation(angles, BundleTemplate::mActiveMemberId);
            }
            benchmark::DoNotOptimize(t);
        }
    }
    countLines(state, kBundleLinesPerTemplate);
}
BENCHMARK(BM_SameBundleCallsDirectly)->Unit(benchmark::kMillisecond);

void BM_WeaponScriptThroughConsole(benchmark::State& state)
{
    Bench& b = bench();
    std::string result;
    for (auto _ : state) {
        state.PauseTiming();
        objectTemplateManager->deleteAll();
        state.ResumeTiming();
        mox2::io::mainConsole->executeLine(b.weaponScript, result, false, false, false, true, true);
        benchmark::DoNotOptimize(result);
    }
    // Checks the last weapon by its first and last settings, itemIndex and zoomFov, so a script
    // that stopped halfway is noticed. The class id is compared before any field that only hand
    // fire arms have is read.
    const auto* last = static_cast<const HandFireArmsTemplate*>(objectTemplateManager->getTemplate("w1999"));
    if (objectTemplateManager->getTemplateList().size() != kWeapons || !last || last->getClassID() != CID_HandFireArmsTemplate ||
        last->zoomFov != 0.6f || last->itemIndex != 2)
        state.SkipWithError("the script did not define every weapon");
    // Computed here because countLines is tied to the 1,000 templates of the other scripts. One
    // iteration is 2000 * 48 = 96,000 items.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kWeapons * kWeaponLines);
}
BENCHMARK(BM_WeaponScriptThroughConsole)->Unit(benchmark::kMillisecond);

// The template writes the weapon lines make, without the console.
void BM_SameWeaponCallsDirectly(benchmark::State& state)
{
    // Makes sure the modules are running before the template manager is used; the result is not
    // needed.
    bench();
    for (auto _ : state) {
        state.PauseTiming();
        objectTemplateManager->deleteAll();
        state.ResumeTiming();
        for (int i = 0; i < kWeapons; ++i) {
            IObjectTemplate* made = objectTemplateManager->createTemplate("HandFireArms", "w" + std::to_string(i));
            made->release();
            // The fields below exist only on this class, so the general template pointer is turned
            // into the concrete one first.
            auto* t = static_cast<HandFireArmsTemplate*>(made->queryImplementation(CID_HandFireArmsTemplate));
            // The values repeat those in kWeaponSettings. Changing a value in one place only would
            // make the two benchmarks do different work. Setters are called where they are used
            // for a setting, and the other settings are plain field writes.
            t->setItemIndex(2);
            t->setItemType(1);
            t->cantSelectWhenNoAmmo = true;
            t->setTurnDev(4, 0.05f, 0.05f, 2);
            t->setSpeedDev(3, 0.1f, 0.1f, 1);
            t->setMiscDev(2, 0.5f, 1);
            t->setDevMod(1, 0.8f, 0.5f, 0.3f);
            t->healFactor = 25, t->selfHealFactor = 5, t->repairFactor = 10, t->repairDistance = 2;
            t->disarmMinesDistance = 3, t->healDistance = 2;
            // The same distribution as the script's text CRD_UNIFORM/3/5/0, already in its parsed
            // form.
            t->setTracerTemplate("Tracer", {mox2::CRDUniform, 3, 5, false});
            t->alternateAmmoTemplate = "Grenade", t->projectileTemplate = "Bullet", t->projectile2Template = "Bullet2";
            t->visibleDummyProjectileTemplate = "Dummy", t->visibleBarrelTemplate = "Barrel";
            t->projectilePosition = mox2::Vec3(0, 0.1f, 1.2f), t->fireInDofOffset = mox2::Vec3(0, 0, 0.5f);
            t->weaponLink = -1, t->magSize = 30, t->startingMag = 2, t->altFireAmmoPickup = false;
            t->preservePickedUpProjectile = true, t->type = 1, t->type = 1, t->ammoType = 0, t->numOfMag = 4;
            t->reloadTime = 2.5f, t->singleBulletReloadTime = 0.4f, t->roundOfFire = 10, t->exhaustRepairTime = 100;
            t->inputFire = 8, t->inputReload = 24, t->autoReload = true, t->selfDestroy = false;
            t->fireInRootDof = false, t->deployOnGround = false, t->fireInCameraDof = true;
            t->rotationalSpeed = mox2::Vec3(0, 0, 30), t->velocity = 600, t->recoilSpeed = 2, t->recoilSize = 1.5f;
            t->autoFire = true, t->zoomFov = 0.6f;
            benchmark::DoNotOptimize(t);
        }
    }
    // Counted as script lines although no script runs, so the rate can be set directly against
    // that of the console run.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kWeapons * kWeaponLines);
}
BENCHMARK(BM_SameWeaponCallsDirectly)->Unit(benchmark::kMillisecond);

// One line on a hand fire arms template: the name bound for several
// classes, then the name bound for one.
void slotLines(benchmark::State& state, const std::string& script)
{
    bench();
    // Removes whatever an earlier benchmark left, so the lines run against a registry that holds a
    // single template.
    objectTemplateManager->deleteAll();
    IObjectTemplate* made = objectTemplateManager->createTemplate("HandFireArms", "slot");
    made->release();
    // Needed because the script has no create line of its own; without an active template its
    // lines would have nothing to set.
    objectTemplateManager->setActiveObjectTemplate(made);
    std::string result;
    for (auto _ : state) {
        mox2::io::mainConsole->executeLine(script, result, false, false, false, true, true);
        benchmark::DoNotOptimize(result);
    }
    // 20,000 lines per iteration, the count both scripts are built with.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSlotLines);
}
// The script is passed by reference, which stays valid because the Bench object is static.
void BM_ItemTypeSeveralBindings(benchmark::State& state) { slotLines(state, bench().itemTypeScript); }
BENCHMARK(BM_ItemTypeSeveralBindings)->Unit(benchmark::kMillisecond);
// Differs from the run above only in the setting's name, so the gap between the two rates comes
// from how that name is bound and set.
void BM_ItemIndexOneBinding(benchmark::State& state) { slotLines(state, bench().itemIndexScript); }
BENCHMARK(BM_ItemIndexOneBinding)->Unit(benchmark::kMillisecond);

} // namespace

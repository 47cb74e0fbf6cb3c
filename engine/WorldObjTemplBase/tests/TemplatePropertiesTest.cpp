// The value bindings of the base templates: every property reads what its
// write stored through the template's accessors, group properties act on the
// template itself, no value is bounded, virtual accessors reach overrides,
// and a binding handed an object of another class answers without acting.

#include <algorithm>
#include <limits>
#include <set>

#include "TemplBaseTestSupport.h"
#include "engine/WorldObjTemplBase/WorldObjTemplBaseWrappers.h"
#include "engine/world/objects/Bundle.h"
#include "engine/world/cameras/Camera.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "engine/world/objects/RotationalBundle.h"
#include "engine/world/objects/SpawnPoint.h"
#include "reflection/wrappers/SimpleWrapperMan.h"

namespace templbasetest {
namespace {

using vorn::WNodePtr;
using vorn::Wrapper;
using Groups = WorldObjTemplBaseWrappers;

// The registry keeps the template after this release, so the result can be used until the
// fixture's deleteAll() and must not be released again by the caller.
template <class T>
T* make(const char* className, const char* name)
{
    IObjectTemplate* t = objectTemplateManager->createTemplate(className, name);
    EXPECT_NE(t, nullptr) << name;
    t->release();
    return dynamic_cast<T*>(t);
}

// A dotted path through the reflection console front end.
bool path(std::vector<std::string> names, std::vector<std::string> args, std::string& answer)
{
    // Clears what an earlier call left, so a text found afterwards belongs to this call.
    answer.clear();
    return vorn::mox2::simpleWrapperMan().execute(names, args, answer);
}

// Reads a path without arguments. A failure is turned into a marked text, so it shows up in the
// comparison instead of passing as an empty value.
std::string path(std::vector<std::string> names)
{
    std::string answer;
    return path(std::move(names), {}, answer) ? answer : "<failed: " + answer + ">";
}

class TemplateProperties : public TemplBaseTest {};

// Writes each property as text and reads it back at once, then looks at the same values through
// the accessors. Both views are needed: a binding that kept its own copy would pass the first half
// alone.
TEST_F(TemplateProperties, EveryPropertyReadsWhatItsWriteStored)
{
    auto* camera = make<CameraTemplate>("Camera", "eye");
    // Both switches come before the rows: dotted paths reach the physics and armor groups only
    // once their switch is on.
    camera->setHasMobilePhysics(true);
    camera->setHasArmor(true);
    // Gives the camera one child, so that getInfo(0) has something to return for the info rows.
    camera->addTemplate("eye");
    auto* entry = make<EntryPointTemplate>("EntryPoint", "door");
    auto* spawn = make<SpawnPointTemplate>("SpawnPoint", "spawn");
    // nodeOf() records the static type of its argument, so the same camera is passed under its
    // base type to test the bindings filed there.
    SimpleObjectTemplate* simple = camera;
    const WNodePtr cam = nodeOf(camera);
    const WNodePtr tmpl = nodeOf(simple);
    // A group is a view of the template and no object of its own; values written through it land
    // in the camera's accessors, as the checks after the loop show.
    const WNodePtr physics = nodeOf(Groups::getPhysicsGroup(simple));
    const WNodePtr armor = nodeOf(Groups::getArmorGroup(simple));
    const WNodePtr info = nodeOf(camera->getInfo(0));
    const WNodePtr point = nodeOf(entry);
    const WNodePtr sp = nodeOf(spawn);
    // Text in and text out may differ. Booleans written as "1" read as "true", hit points go up to
    // the next whole number (99.2 gives 100, 2.5 gives 3), and grip keeps only its low byte.
    // 3000000000 lies above the largest signed 32-bit value, so the collision group must be
    // handled as unsigned.
    const struct {
        WNodePtr node;
        const char* name;
        const char* text;
        const char* expected;
    } rows[] = {
        {nodeOf(static_cast<ObjectTemplate*>(camera)), "networkableInfo", "CamInfo", "CamInfo"},
        {nodeOf(static_cast<ObjectTemplate*>(camera)), "canConvertToAmmo", "1", "true"},
        {tmpl, "hasCollisionPhysics", "1", "true"},
        {tmpl, "staticOnGround", "true", "true"},
        {tmpl, "hasDynamicShadow", "1", "true"},
        {tmpl, "hasDecalEmitter", "1", "true"},
        {tmpl, "geometry", "tank_body", "tank_body"},
        {tmpl, "aiTemplate", "tank_ai", "tank_ai"},
        {tmpl, "material", "-5", "-5"},
        {tmpl, "timeToLiveAfterDeath", "12.5", "12.5"},
        {tmpl, "fadeAtTimeToLiveAfterDeath", "0", "false"},
        {tmpl, "timeToStartFadeAfterDeath", "3", "3"},
        {tmpl, "resetWhenRemoved", "1", "true"},
        {tmpl, "waterDamageDelay", "0.25", "0.25"},
        // The world's sinking-speed setter keeps nothing.
        {tmpl, "sinkInToLandAfterDeathSpeed", "1.5", "0"},
        {tmpl, "destroyed", "1", "true"},
        {tmpl, "noCollisionAsDestroyed", "1", "true"},
        {tmpl, "stayAsDestroyed", "1", "true"},
        {tmpl, "isPortalPassing", "1", "true"},
        {tmpl, "portalPassingPosition", "1/-2/3.5", "1/-2/3.5"},
        {tmpl, "collisionGroup", "3000000000", "3000000000"},
        {physics, "physicsFrequency", "-4", "-4"},
        {physics, "drag", "0.75", "0.75"},
        {physics, "dragOffset", "0/1/2", "0/1/2"},
        {physics, "hasPointPhysics", "1", "true"},
        {physics, "mass", "1e+30", "1e+30"},
        {physics, "inertiaModifier", "4/5/6", "4/5/6"},
        {physics, "grip", "513", "1"},
        {armor, "maxHitPoints", "99.2", "100"},
        {armor, "hitPoints", "2.5", "3"},
        {armor, "damageMod", "2", "2"},
        {armor, "damageFromWater", "1", "true"},
        {armor, "speedMod", "0.5", "0.5"},
        {armor, "criticalDamage", "7", "7"},
        {armor, "angleMod", "-1", "-1"},
        {armor, "explosionRadius", "8", "8"},
        {armor, "explosionMaterial", "-2147483648", "-2147483648"},
        {armor, "explosionDamage", "9", "9"},
        {armor, "explosionForce", "10", "10"},
        {armor, "explosionForceMod", "11", "11"},
        {armor, "explosionForceMax", "12", "12"},
        {armor, "hpLostWhileCriticalDamage", "13", "13"},
        {armor, "hpLostWhileUpSideDown", "14", "14"},
        {armor, "hpLostWhileDamageFromWater", "15", "15"},
        {armor, "canBeRepairedAndDestroyed", "0", "false"},
        {armor, "hpLostWhileDamageFromDeepWater", "16", "16"},
        {armor, "damageFromDeepWater", "1", "true"},
        {armor, "deepWaterLevel", "-3", "-3"},
        {armor, "deepWaterDamageDelay", "17", "17"},
        {cam, "explodePartAtDestroy", "1", "true"},
        {info, "name", "wheel", "wheel"},
        {info, "position", "1/2/3", "1/2/3"},
        {info, "rotation", "90/0/0", "90/0/0"},
        {info, "randomGeometries", "4", "4"},
        {cam, "minRotation", "-1/-2/-3", "-1/-2/-3"},
        {cam, "maxRotation", "1/2/3", "1/2/3"},
        {cam, "pivotPosition", "0/1/0", "0/1/0"},
        {cam, "maxSpeed", "5/5/5", "5/5/5"},
        {cam, "acceleration", "6/6/6", "6/6/6"},
        {cam, "continousRotationSpeed", "0/7/0", "0/7/0"},
        {cam, "inputToYaw", "3", "3"},
        {cam, "inputToPitch", "4", "4"},
        {cam, "inputToRoll", "-1", "-1"},
        {cam, "automaticReset", "1", "true"},
        {cam, "rememberExcessInput", "1", "true"},
        {cam, "lesserYawAtSpeed", "20", "20"},
        {cam, "automaticYawStabilization", "1", "true"},
        {cam, "automaticPitchStabilization", "1", "true"},
        {cam, "hasTarget", "1", "true"},
        {cam, "pcoId", "21", "21"},
        {cam, "cameraId", "22", "22"},
        {cam, "CVMInside", "1", "true"},
        {cam, "CVMChase", "1", "true"},
        {cam, "CVMFrontChase", "1", "true"},
        {cam, "CVMFlyBy", "1", "true"},
        {cam, "CVMTrace", "1", "true"},
        {cam, "CVMExternTrace", "1", "true"},
        {cam, "CVMTrackObject", "1", "true"},
        {cam, "forceCVMTrackObjectOnEnter", "1", "true"},
        {cam, "toggleMouseLook", "1", "true"},
        {cam, "outsideHudOffset", "0/0.5/-1", "0/0.5/-1"},
        {cam, "cameraHeightTolerance", "0.125", "0.125"},
        {point, "entryRadius", "-1e+30", "-1e+30"},
        {sp, "spawnRotation", "1/0/0", "1/0/0"},
        {sp, "spawnPositionOffset", "0/0/9", "0/0/9"},
        {sp, "spawnPreventionDelay", "2.5", "2.5"},
        {sp, "spawnId", "4000000000", "4000000000"},
        {sp, "allowSpawningBelowGround", "1", "true"},
    };
    // The rows run in order on shared objects, and each value is read before the next write. This
    // matters for fadeAtTimeToLiveAfterDeath: it reads false in its own row, and the following
    // row, timeToStartFadeAfterDeath, turns it on again.
    for (const auto& r : rows) {
        write(r.node, r.name, r.text);
        EXPECT_EQ(read(r.node, r.name), r.expected) << r.name;
    }
    // The accessors themselves hold the values: no copy, no bounds.
    EXPECT_EQ(camera->getNetworkableInfo(), "CamInfo");
    EXPECT_EQ(camera->getAITemplate(), "tank_ai");
    EXPECT_EQ(camera->getMaterial(), -5);
    EXPECT_FLOAT_EQ(camera->getMass(), 1e30f);
    // 513 is 2 * 256 + 1, so the low byte that remains is 1.
    EXPECT_EQ(camera->getGrip(), 513 & 0xff);
    EXPECT_FLOAT_EQ(camera->getHitPoints(), 3.0f);
    EXPECT_EQ(camera->getExplosionMaterial(), std::numeric_limits<int>::min());
    EXPECT_FALSE(camera->getCanBeRepairedAndDestroyed());
    EXPECT_TRUE(camera->getHasPointPhysics());
    EXPECT_TRUE(camera->getHasMobilePhysics());
    EXPECT_EQ(camera->getInfo(0)->m_name, "wheel");
    EXPECT_EQ(camera->getInfo(0)->getPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(camera->getContinousRotationSpeed(), Vec3(0, 7, 0));
    EXPECT_EQ(camera->getInputToRoll(), -1);
    EXPECT_EQ(camera->getPcoId(), 21);
    EXPECT_FLOAT_EQ(entry->getEntryRadius(), -1e30f);
    // 4000000000 is beyond a signed 32-bit int; the cast makes the comparison unsigned.
    EXPECT_EQ(static_cast<unsigned int>(spawn->getSpawnId()), 4000000000u);
    EXPECT_EQ(spawn->getSpawnPositionOffset(), Vec3(0, 0, 9));
    // The fade start turned fading on again after it was switched off.
    EXPECT_TRUE(camera->getFadeAtTimeToLiveAfterDeath());
}

// A dotted path walks from the current template through a group to a property. The group values
// are then read from the template itself, which shows that the group stores nothing.
TEST_F(TemplateProperties, GroupPropertiesActOnTheTemplateThroughDottedPaths)
{
    auto* t = make<SimpleObjectTemplate>("SimpleObject", "probe");
    std::string answer;
    // Both groups are closed at first: without hasArmor and hasMobilePhysics the path fails, and
    // the same two paths succeed once the switch is set.
    EXPECT_FALSE(path({"objectTemplate", "armor", "hitPoints"}, {"2.5"}, answer));
    EXPECT_FALSE(path({"objectTemplate", "physics", "mass"}, {"7"}, answer));
    EXPECT_TRUE(path({"ObjectTemplate", "hasArmor"}, {"1"}, answer)) << answer;
    EXPECT_TRUE(path({"objectTemplate", "armor", "hitPoints"}, {"2.5"}, answer)) << answer;
    EXPECT_EQ(path({"objectTemplate", "armor", "hitPoints"}), "3");
    EXPECT_TRUE(path({"ObjectTemplate", "hasMobilePhysics"}, {"1"}, answer)) << answer;
    // Property names are matched without regard to case, so MASS sets the value that mass reads
    // below.
    EXPECT_TRUE(path({"objectTemplate", "physics", "MASS"}, {"7"}, answer)) << answer;
    EXPECT_EQ(path({"objectTemplate", "physics", "mass"}), "7");
    EXPECT_FLOAT_EQ(t->getMass(), 7.0f);
    EXPECT_FLOAT_EQ(t->getHitPoints(), 3.0f);
    // Physics settings hang on the group only.
    EXPECT_FALSE(path({"objectTemplate", "mass"}, {}, answer));

    // The root manager is read only; the precache switch reads and sets.
    EXPECT_FALSE(path({"objectTemplateManager"}, {"x"}, answer));
    EXPECT_EQ(answer, "Error to many arguments passed to function objectTemplateManager");
    // The switch is a static member shared by the whole process, so its value is saved here and
    // put back at the end, or later tests would run with precaching off.
    const bool before = ObjectTemplate::allowPrecaching;
    EXPECT_TRUE(path({"allowPrecache"}, {"0"}, answer));
    EXPECT_FALSE(ObjectTemplate::allowPrecaching);
    EXPECT_EQ(path({"allowPrecache"}), "false");
    ObjectTemplate::allowPrecaching = before;
}

// Zero and negative values are ignored, not stored as "off". The first two rows leave 0 and unset,
// 2.5 is stored and sets the flag, and the later 0 and -3 change neither. Once set, the property
// cannot be switched off by a write.
TEST_F(TemplateProperties, LesserYawTakesOnlyValuesAboveZero)
{
    auto* t = make<RotationalBundleTemplate>("RotationalBundle", "turret");
    const WNodePtr node = nodeOf(t);
    const struct {
        const char* text;
        float stored;
        bool on;
    } rows[] = {{"0", 0.0f, false}, {"-1", 0.0f, false}, {"2.5", 2.5f, true}, {"0", 2.5f, true}, {"-3", 2.5f, true}};
    // All rows act on one template, so each result depends on the rows before it.
    for (const auto& r : rows) {
        write(node, "lesserYawAtSpeed", r.text);
        EXPECT_FLOAT_EQ(t->getLesserYawAtSpeed(), r.stored) << r.text;
        EXPECT_EQ(t->getLesserYawAtSpeedSet(), r.on) << r.text;
    }
}

// A child is held by name and its template is looked up when the property is read. The test reads
// it before and after a template of that name exists, then replaces it by a write.
TEST_F(TemplateProperties, ChildTemplateIsCachedAndReachedAsItsOwnClass)
{
    auto* bundle = make<BundleTemplate>("Bundle", "house");
    bundle->addTemplate("eye");
    BundleTemplate::TemplateInfo* info = bundle->getInfo(0);
    const WNodePtr node = nodeOf(info);
    Wrapper* w = vorn::wrapMan->wrapper(node, "template");
    ASSERT_NE(w, nullptr);
    // No template called "eye" has been made yet, so the read answers with a null pointer and its
    // type.
    EXPECT_EQ(read(node, "template"), "[0](N4vorn4mox25world15IObjectTemplateE)");

    auto* camera = make<CameraTemplate>("Camera", "eye");
    // The same binding is read again now that the camera exists, and the name resolves to it.
    // Without a text to fill, the result is fetched through returnedObject().
    w->execute(0, node, nullptr);
    IObjectTemplate* found = static_cast<IObjectTemplate*>(w->returnedObject());
    EXPECT_EQ(found, static_cast<IObjectTemplate*>(camera));
    // The pointer is only known as IObjectTemplate. The returned node is marked for downcasting,
    // which is what lets CVMInside, a camera property, be found on it.
    const WNodePtr child = w->returnedNode(found);
    EXPECT_TRUE(child.m_downcast);
    EXPECT_NE(vorn::wrapMan->wrapper(child, "CVMInside"), nullptr);

    // A write stores the pointer given as the cached template.
    auto* other = make<SimpleObjectTemplate>("SimpleObject", "rock");
    // The argument is an interface pointer passed by its address, so the rock is first stored in a
    // variable of exactly that type.
    IObjectTemplate* given = other;
    w->arg(0)->setVal(&given);
    w->execute(1, node, nullptr);
    EXPECT_EQ(info->m_cachedTemplate, given);
    // The write replaces only the cached pointer: the child is still named "eye" while its
    // template is now the rock.
    EXPECT_EQ(info->m_name, "eye");
    // Text cannot name a template.
    write(node, "template", "eye");
    // The text "eye" matches a template that exists, yet the cached pointer is still the rock.
    EXPECT_EQ(info->m_cachedTemplate, given);
}

// Keeps apart the two outputs of a read, the text and the value behind returnVal(). A null text
// pointer is accepted and the value is filled all the same.
TEST_F(TemplateProperties, ReadWithoutTextFillsOnlyTheResult)
{
    auto* t = make<SimpleObjectTemplate>("SimpleObject", "rock");
    t->setPortalPassingPosition(Vec3(1, 2, 3));
    const WNodePtr node = nodeOf(t);
    Wrapper* w = vorn::wrapMan->wrapper(node, "portalPassingPosition");
    ASSERT_NE(w, nullptr);
    w->execute(0, node, nullptr);
    // returnVal() is untyped, so the cast has to name the property's value type.
    EXPECT_EQ(*static_cast<const Vec3*>(w->returnVal()), Vec3(1, 2, 3));
    // The result is a copy: later writes to the template do not show in it.
    t->setPortalPassingPosition(Vec3(4, 5, 6));
    EXPECT_EQ(*static_cast<const Vec3*>(w->returnVal()), Vec3(1, 2, 3));
    // A write leaves the result as it was.
    write(node, "portalPassingPosition", "7/8/9");
    // The result still shows the position from the one read, 1/2/3, although the template has
    // since gone through 4/5/6 to 7/8/9. Whoever wants the current value has to execute a read
    // again.
    EXPECT_EQ(*static_cast<const Vec3*>(w->returnVal()), Vec3(1, 2, 3));
    EXPECT_EQ(t->getPortalPassingPosition(), Vec3(7, 8, 9));
}

// A template class of another library that overrides the virtual setters.
class CountingTemplate : public SimpleObjectTemplate {
public:
    void setGeometry(const std::string& name) override
    {
        ++geometries;
        // The suffix makes the override visible in the stored value: a binding that called the
        // base setter directly would leave "tank" instead of "tank_lod0".
        SimpleObjectTemplate::setGeometry(name + "_lod0");
    }
    void setNetworkableInfo(const std::string& name) override
    {
        ++infos;
        SimpleObjectTemplate::setNetworkableInfo(name);
    }
    // Returns its own text whatever was set, so a read that gives "overridden" must have gone
    // through this getter.
    const std::string& getNetworkableInfo() const override { return shown; }
    int geometries = 0;
    int infos = 0;
    std::string shown = "overridden";
};

// Bindings are filed for the base classes and know nothing of CountingTemplate, so only virtual
// calls can reach its versions. The counters show that each setter ran exactly once per write.
TEST_F(TemplateProperties, VirtualAccessorsReachOverrides)
{
    // Made directly and never registered, so the test holds the only reference it knows of and
    // drops it at the end, after the last use of the node.
    auto* t = new CountingTemplate;
    const WNodePtr node = nodeOf(static_cast<SimpleObjectTemplate*>(t));
    write(node, "geometry", "tank");
    EXPECT_EQ(t->geometries, 1);
    EXPECT_EQ(read(node, "geometry"), "tank_lod0");
    write(node, "networkableInfo", "TankInfo");
    EXPECT_EQ(t->infos, 1);
    EXPECT_EQ(read(node, "networkableInfo"), "overridden");
    t->release();
}

// Declares the same base and derived link twice more and expects the list of wrappers seen from
// the interface to stay as it was.
TEST_F(TemplateProperties, RepeatedInheritanceKeepsOneLinkEachWay)
{
    const WNodePtr manager(objectTemplateManager, typeid(IObjectTemplateManager*), true, nullptr,
                           typeid(IObjectTemplateManager));
    std::vector<Wrapper*> before;
    vorn::wrapMan->wrappers(manager, before);
    // The list was taken before this call, so the comparison also shows that the first of the two
    // declarations adds nothing.
    vorn::wrapMan->addInheritance<IObjectTemplateManager, ObjectTemplateManager>();
    vorn::wrapMan->addInheritance<IObjectTemplateManager, ObjectTemplateManager>();
    std::vector<Wrapper*> after;
    vorn::wrapMan->wrappers(manager, after);
    EXPECT_EQ(after, before);
    // Equality alone would miss an entry that was doubled from the start, because it would stand
    // in both lists. The count rules that out.
    EXPECT_EQ(std::count(after.begin(), after.end(), vorn::wrapMan->wrapper(manager, "objectTemplates")), 1);
}

// Finds each binding through an object of the right class and then runs it on a node of another
// class. The binding has to check the object's type itself, since the caller here bypasses the
// lookup that would normally match them.
TEST_F(TemplateProperties, ObjectOfAnotherClassIsAnsweredAndLeftAlone)
{
    auto* t = make<BundleTemplate>("Bundle", "house");
    t->setHasArmor(true);
    t->setHasMobilePhysics(true);
    // The child and the armour effect are there only so that nodes for their own bindings can be
    // built below.
    t->addTemplate("house");
    t->addArmorEffect(1, "smoke", Vec3());
    auto* spawn = make<SpawnPointTemplate>("SpawnPoint", "spawn");
    const WNodePtr simple = nodeOf(static_cast<SimpleObjectTemplate*>(t));
    // Each binding as the registry files it, run on the template manager.
    const struct {
        WNodePtr owner;
        const char* name;
    } bindings[] = {
        {nodeOf(static_cast<ObjectTemplate*>(t)), "networkableInfo"},
        {nodeOf(static_cast<ObjectTemplate*>(t)), "canConvertToAmmo"},
        {simple, "hasArmor"},
        {simple, "staticOnGround"},
        {simple, "physics"},
        {simple, "armor"},
        {nodeOf(Groups::getPhysicsGroup(t)), "mass"},
        {nodeOf(Groups::getArmorGroup(t)), "hitPoints"},
        {nodeOf(t), "explodePartAtDestroy"},
        {nodeOf(t->getInfo(0)), "name"},
        {nodeOf(t->getInfo(0)), "position"},
        {nodeOf(t->armorEffects()[0]), "hp"},
        {nodeOf(spawn), "spawnId"},
    };
    const WNodePtr wrong(objectTemplateManager, typeid(IObjectTemplateManager*), false, nullptr,
                         typeid(IObjectTemplateManager));
    for (const auto& b : bindings) {
        Wrapper* w = vorn::wrapMan->wrapper(b.owner, b.name);
        ASSERT_NE(w, nullptr) << b.name;
        // Starts with a text no binding gives, so the check proves that the answer was really
        // written.
        std::string answer = "untouched";
        w->execute(0, wrong, &answer);
        if (b.owner.m_typeId == &typeid(Groups::PhysicsGroup*) || b.owner.m_typeId == &typeid(Groups::ArmorGroup*)) {
            // A group view is never typed: the address is taken as the template's.
            continue;
        }
        EXPECT_EQ(answer, std::string("Error function ") + b.name + " has no object");
        // Bindings with one argument can be written too, so they are run again in mode 1 and must
        // give the same answer; the others are checked for reading only.
        if (w->numArgs() == 1) {
            w->setArgs({"1"});
            answer = "untouched";
            w->execute(1, wrong, &answer);
            EXPECT_EQ(answer, std::string("Error function ") + b.name + " has no object");
        }
    }
    // The house and the spawn point are both still registered after all the calls on the manager.
    EXPECT_EQ(objectTemplateManager->getTemplateList().size(), 2u);

    // Lists answer an empty list and refuse changes.
    auto* children = dynamic_cast<vorn::ListWrapper*>(vorn::wrapMan->wrapper(nodeOf(t), "children"));
    ASSERT_NE(children, nullptr);
    EXPECT_EQ(children->numItems(wrong), 0);
    EXPECT_FALSE(children->activateFirstItem(wrong));
    EXPECT_FALSE(children->activateItem(wrong, 0));
    // A null item is a valid value for this list, as adding one to a bundle shows, so the refusal
    // comes from the owner and not from the item.
    BundleTemplate::TemplateInfo* none = nullptr;
    EXPECT_FALSE(children->addItem(wrong, &none));
    EXPECT_FALSE(children->removeActiveItem(wrong));
    children->removeAll(wrong);
    // The house keeps its one child, so removeAll() on the wrong node did not fall back to the
    // object the wrapper was found through.
    EXPECT_EQ(t->getNoTemplates(), 1);
}

} // namespace
} // namespace templbasetest

// The base templates in the reflection tree: groups that follow their
// flags, list item names, creators, flags of the bindings, and a tree saved
// from "objectTemplateManager" and read back.

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "TemplBaseTestSupport.h"
#include "core/tests/TempDir.h"
#include "engine/WorldObjTemplBase/WorldObjTemplBaseWrappers.h"
#include "engine/world/objects/Bundle.h"
#include "engine/world/cameras/Camera.h"
#include "engine/world/cameras/FreeCamera.h"
#include "engine/world/objects/RotationalBundle.h"
#include "engine/world/objects/SpawnPoint.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "reflection/trees/TreeFiles.h"

namespace templbasetest {
namespace {

using vorn::ListWrapper;
using vorn::WNodePtr;
using vorn::Wrapper;
using Groups = WorldObjTemplBaseWrappers;

// Tests the registration of the base templates from the outside: which bindings a node shows, how
// list items are named, what creators make and give back, and how a saved tree comes back.
// Templates are made in the global manager through make, and nodes on them are then read and
// written by binding name. The physics and armour groups are views of a template that exist only
// while its flag is on, so tests set the flags before they ask for a group. The last test also
// sets up the file callbacks.
template <class T>
T* make(const char* className, const char* name)
{
    IObjectTemplate* t = objectTemplateManager->createTemplate(className, name);
    EXPECT_NE(t, nullptr) << name;
    t->release();
    // Asks the template for the implementation behind its own class ID and casts that without a
    // runtime check, so T has to be the class that className creates.
    return static_cast<T*>(t->queryImplementation(t->getClassID()));
}

// Gives null both for an unknown name and for a binding that is no list, so callers check the
// result before using it.
ListWrapper* listOf(const WNodePtr& owner, const char* name)
{
    return dynamic_cast<ListWrapper*>(vorn::wrapMan->wrapper(owner, name));
}

std::vector<std::string> itemNames(ListWrapper* list, const WNodePtr& owner)
{
    std::vector<std::string> names;
    // listItem() speaks for the item that is active at the moment, so each name is copied before
    // the next one is activated. If no first item can be activated, the result is empty.
    for (bool on = list->activateFirstItem(owner); on; on = list->activateNextItem(owner))
        names.push_back(list->listItem()->name());
    return names;
}

class Reflection : public TemplBaseTest {};

TEST_F(Reflection, GroupsFollowTheirFlagsAndReachTheTemplateItself)
{
    auto* t = make<SimpleObjectTemplate>("SimpleObject", "tank");
    const WNodePtr node = nodeOf(t);
    EXPECT_EQ(Groups::getPhysicsGroup(t), nullptr);
    EXPECT_EQ(Groups::getArmorGroup(t), nullptr);
    // Group settings hang on the group only.
    EXPECT_EQ(read(node, "mass"), "<none>");
    EXPECT_EQ(read(node, "hitPoints"), "<none>");

    t->setHasPointPhysics(true);
    t->setHasCollisionPhysics(true);
    // Point and collision physics are on by now, but the group waits for mobile physics.
    EXPECT_EQ(Groups::getPhysicsGroup(t), nullptr);
    write(node, "hasMobilePhysics", "1");
    write(node, "hasArmor", "1");
    Groups::PhysicsGroup* physics = Groups::getPhysicsGroup(t);
    Groups::ArmorGroup* armor = Groups::getArmorGroup(t);
    // The types differ, so the addresses are compared as void*. They are equal: a group is the
    // template seen as another type, and there is nothing extra to free.
    ASSERT_EQ(static_cast<void*>(physics), static_cast<void*>(t));
    ASSERT_EQ(static_cast<void*>(armor), static_cast<void*>(t));

    const WNodePtr physicsNode = nodeOf(physics);
    // The mass has not been set yet, so 1 is its default.
    EXPECT_EQ(read(physicsNode, "mass"), "1");
    // The upper case is deliberate: bindings are found whatever the case of the name.
    write(physicsNode, "MASS", "7.5");
    EXPECT_FLOAT_EQ(t->getMass(), 7.5f);
    write(physicsNode, "grip", "300");
    // Grip keeps only the low eight bits: 300 - 256 leaves 44.
    EXPECT_EQ(t->getGrip(), 300 & 0xff);
    // A group shows its own settings only, so the armour value is missing here even though armour
    // is on.
    EXPECT_EQ(read(physicsNode, "hitPoints"), "<none>");

    const WNodePtr armorNode = nodeOf(armor);
    // Hit points are whole counts: rounded up, below 0 stored as 0, beyond
    // the count's range its largest value.
    const struct {
        const char* text;
        // The largest count has no exact float, so this literal rounds to 4294967296, and the
        // comparison is made with that rounded value.
        float stored;
    } hitPoints[] = {{"2.1", 3.0f}, {"3", 3.0f}, {"0.0001", 1.0f}, {"-0.5", 0.0f}, {"-1", 0.0f},
                     {"5e9", 4294967295.0f}};
    for (const auto& hp : hitPoints) {
        // 7 is none of the expected results, so a write that did nothing would be noticed.
        t->setHitPoints(7.0f);
        write(armorNode, "hitPoints", hp.text);
        EXPECT_EQ(t->getHitPoints(), hp.stored) << hp.text;
        // The maximum follows the same rule when set directly: 2.1 becomes 3, and -0.5 becomes 0.
        t->setMaxHitPoints(std::strtof(hp.text, nullptr));
        EXPECT_EQ(t->getMaxHitPoints(), hp.stored) << hp.text;
    }
    // NaN compares false with everything, so a plain range check could miss it; both odd values
    // have to end as 0.
    for (float odd : {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()}) {
        t->setMaxHitPoints(odd);
        EXPECT_EQ(t->getMaxHitPoints(), 0.0f);
    }
    t->setMaxHitPoints(std::numeric_limits<float>::infinity());
    EXPECT_EQ(t->getMaxHitPoints(), 4294967295.0f);

    t->setHasArmor(false);
    EXPECT_EQ(Groups::getArmorGroup(t), nullptr);
}

TEST_F(Reflection, ListItemsAreNamedByPositionAndTemplatesByName)
{
    auto* bundle = make<BundleTemplate>("Bundle", "house");
    // Only "wall" gets a template. The children "roof" and "door" are mere names.
    make<SimpleObjectTemplate>("SimpleObject", "wall");
    for (const char* child : {"wall", "roof", "door"})
        bundle->addTemplate(child);
    const WNodePtr node = nodeOf(bundle);
    ListWrapper* children = listOf(node, "children");
    ASSERT_NE(children, nullptr);
    EXPECT_TRUE(children->isMutable());
    EXPECT_EQ(itemNames(children, node), (std::vector<std::string>{"child0", "child1", "child2"}));
    // Removes by index, so "wall" goes and "roof" becomes child 0. An item name such as "child1"
    // therefore does not stay with one record.
    bundle->removeTemplate(0);
    EXPECT_EQ(itemNames(children, node), (std::vector<std::string>{"child0", "child1"}));
    EXPECT_EQ(bundle->getTemplate(0), "roof");

    bundle->addArmorEffect(5, "smoke", Vec3(1, 2, 3));
    bundle->addArmorEffect(2, "fire", Vec3());
    ListWrapper* effects = listOf(node, "armorEffects");
    ASSERT_NE(effects, nullptr);
    // Unlike the children, the armour effects can't be added or removed through the tree.
    EXPECT_FALSE(effects->isMutable());
    EXPECT_EQ(itemNames(effects, node), (std::vector<std::string>{"armorEffect0", "armorEffect1"}));

    auto* manager = static_cast<ObjectTemplateManager*>(objectTemplateManager);
    const WNodePtr managerNode = nodeOf(manager);
    ListWrapper* all = listOf(managerNode, "objectTemplates");
    ASSERT_NE(all, nullptr);
    EXPECT_FALSE(all->isMutable());
    // Here the items carry the templates' own names. "roof" and "door" are absent, since naming a
    // child registers no template.
    EXPECT_EQ(itemNames(all, managerNode), (std::vector<std::string>{"house", "wall"}));
}

TEST_F(Reflection, CreatorsMakeUnlistedObjectsAndReleaseTemplatesThroughTheirCount)
{
    // Creators go by the class name with "Template" at the end, not by the shorter name that
    // createTemplate takes.
    for (const char* name : {"SimpleObjectTemplate", "BundleTemplate", "RotationalBundleTemplate", "CameraTemplate",
                             "FreeCameraTemplate", "EntryPointTemplate", "SpawnPointTemplate"}) {
        Wrapper* creator = vorn::wrapMan->objectCreator(name);
        ASSERT_NE(creator, nullptr) << name;
    }
    auto* creator = dynamic_cast<vorn::ObjectCreator*>(vorn::wrapMan->objectCreator("freecameratemplate"));
    ASSERT_NE(creator, nullptr);
    // create() returns the address of a stored pointer, hence the cast to a pointer to a pointer
    // and the dereference.
    auto* made = *static_cast<FreeCameraTemplate* const*>(creator->create());
    ASSERT_NE(made, nullptr);
    // Unlike createTemplate, the creator leaves the manager's list alone.
    EXPECT_TRUE(objectTemplateManager->getTemplateList().empty());
    // Keeps the object alive through destroy, so its count can still be checked: the creator's
    // reference and this one make two, destroy leaves one, and the release below leaves none.
    made->addRef();
    EXPECT_TRUE(creator->destroy(nodeOf(made)));
    // The creator gave its reference back; the one taken above is the last.
    EXPECT_EQ(made->release(), 0);

    auto* info = dynamic_cast<vorn::ObjectCreator*>(vorn::wrapMan->objectCreator("BTTemplateInfo"));
    ASSERT_NE(info, nullptr);
    // The record is taken without a further reference, so it must not be used once destroy has
    // run.
    auto* record = *static_cast<BundleTemplate::TemplateInfo* const*>(info->create());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_name, "");
    EXPECT_TRUE(info->destroy(nodeOf(record)));

    auto* effect = dynamic_cast<vorn::ObjectCreator*>(vorn::wrapMan->objectCreator("ArmorEffect"));
    ASSERT_NE(effect, nullptr);
    auto* e = *static_cast<SimpleObjectTemplate::ArmorEffect* const*>(effect->create());
    ASSERT_NE(e, nullptr);
    // These are the values of an effect that nobody has filled in yet.
    EXPECT_EQ(e->name, "noName");
    EXPECT_EQ(e->hp, 0);
    EXPECT_TRUE(effect->destroy(nodeOf(e)));
}

TEST_F(Reflection, BindingsCarryTheirFlags)
{
    auto* bundle = make<BundleTemplate>("Bundle", "house");
    // Added while no template called "wall" exists; the lookup near the end of this test depends
    // on that order.
    bundle->addTemplate("wall");
    const WNodePtr node = nodeOf(bundle);
    const WNodePtr child = nodeOf(bundle->getInfo(0));
    const struct {
        WNodePtr node;
        const char* name;
        // The whole set of flags as one number, so a flag too many fails just as a missing one
        // does.
        unsigned bits;
    } cases[] = {
        {Wrapper::RootNodePtr, "objectTemplateManager", 0x06},
        {Wrapper::RootNodePtr, "allowPrecache", 0x05},
        {node, "networkableInfo", 0x15},
        {node, "canConvertToAmmo", 0x15},
        {node, "physics", 0x14},
        {node, "armor", 0x14},
        {node, "staticOnGround", 0x15},
        {node, "geometry", 0x15},
        {node, "explodePartAtDestroy", 0x15},
        {child, "name", 0x15},
        {child, "position", 0x15},
        {child, "template", 0x13},
        {child, "randomGeometries", 0x15},
    };
    for (const auto& c : cases) {
        Wrapper* w = vorn::wrapMan->wrapper(c.node, c.name);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->m_flags.bits(), c.bits) << c.name;
    }
    // "template" finds the record's template, most derived.
    auto* wall = make<BundleTemplate>("Bundle", "wall");
    // The record was made before this template and still finds it: the name is resolved when asked
    // for, not when the child is added.
    EXPECT_EQ(bundle->getInfo(0)->getCachedObjectTemplate(), static_cast<IObjectTemplate*>(wall));
    // The free camera shows what its bases offer.
    auto* camera = make<FreeCameraTemplate>("FreeCamera", "cam");
    EXPECT_NE(vorn::wrapMan->wrapper(nodeOf(camera), "children"), nullptr);
    EXPECT_NE(vorn::wrapMan->wrapper(nodeOf(camera), "hasMobilePhysics"), nullptr);
    EXPECT_NE(vorn::wrapMan->wrapper(nodeOf(camera), "networkableInfo"), nullptr);
    EXPECT_NE(vorn::wrapMan->wrapper(nodeOf(camera), "cullRadiusScale"), nullptr);
    // CVMInside comes with the camera class, which is not a base of the free camera.
    EXPECT_EQ(vorn::wrapMan->wrapper(nodeOf(camera), "CVMInside"), nullptr);
}

// Every binding each kind of base template node shows, in the order the
// tree lists them, with its flags: the whole registration, pinned.
TEST_F(Reflection, EveryBindingOfTheBaseTemplatesInTheTreesOrder)
{
    auto* simple = make<SimpleObjectTemplate>("SimpleObject", "crate");
    // Both flags must be on before the node table is built, because the groups are null without
    // them.
    simple->setHasMobilePhysics(true);
    simple->setHasArmor(true);
    // The table takes a node of effect 0, so there has to be one. The list holds plain pointers,
    // and the new effect is handed to it.
    simple->armorEffects().push_back(new SimpleObjectTemplate::ArmorEffect());
    auto* bundle = make<BundleTemplate>("Bundle", "house");
    bundle->addTemplate("crate");
    // The labels only serve the listing. The order of the rows is the order of the golden file, so
    // a new row changes both.
    const std::pair<const char*, WNodePtr> nodes[] = {
        {"root", Wrapper::RootNodePtr},
        {"manager", nodeOf(static_cast<ObjectTemplateManager*>(objectTemplateManager))},
        {"SimpleObject", nodeOf(simple)},
        {"physics", nodeOf(Groups::getPhysicsGroup(simple))},
        {"armor", nodeOf(Groups::getArmorGroup(simple))},
        {"ArmorEffect", nodeOf(simple->armorEffects()[0])},
        {"Bundle", nodeOf(bundle)},
        {"BTTemplateInfo", nodeOf(bundle->getInfo(0))},
        {"RotationalBundle", nodeOf(make<RotationalBundleTemplate>("RotationalBundle", "turret"))},
        {"Camera", nodeOf(make<CameraTemplate>("Camera", "view"))},
        {"FreeCamera", nodeOf(make<FreeCameraTemplate>("FreeCamera", "free"))},
        {"EntryPoint", nodeOf(make<EntryPointTemplate>("EntryPoint", "door"))},
        {"SpawnPoint", nodeOf(make<SpawnPointTemplate>("SpawnPoint", "spawn"))},
    };
    std::ostringstream listing;
    for (const auto& [label, node] : nodes) {
        // A new vector for each node keeps the bindings of the node before out of its listing.
        std::vector<Wrapper*> found;
        vorn::wrapMan->wrappers(node, found);
        // Writes one line per binding: label, name and flags in hexadecimal, so flags of 0x15 on a
        // bundle's geometry read "Bundle geometry 15". The cast to unsigned makes sure a number is
        // printed.
        for (Wrapper* w : found)
            listing << label << ' ' << w->name() << ' ' << std::hex << static_cast<unsigned>(w->m_flags.bits()) << std::dec << '\n';
    }
    const char* src = std::getenv("GAMEHOST_SOURCE_DIR");
    // If the file can't be opened, the expected text stays empty and the comparison fails.
    std::ifstream golden(std::string(src ? src : ".") + "/engine/WorldObjTemplBase/tests/golden/bindings.txt");
    std::ostringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(listing.str(), expected.str());
}

// Reads and writes the tree files in the current folder.
bool saveFile(const char* name, const char* data, unsigned size)
{
    // Truncating matters when a name is saved twice: a shorter tree must not keep the tail of a
    // longer one.
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(data, size);
    return static_cast<bool>(out);
}

// On success the buffer comes from new[] and passes to the caller; on failure neither output is
// set.
bool loadFile(const char* name, char*& data, unsigned& size)
{
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return false;
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    // One byte more than the text, left unset; only size tells where the data ends.
    data = new char[s.size() + 1];
    s.copy(data, s.size());
    size = static_cast<unsigned>(s.size());
    return true;
}

bool noCrypt(char*&, unsigned&, const char*)
{
    return true;
}

TEST_F(Reflection, TreeSavedFromTheRegistryReadsBack)
{
    // Comes first, since the callbacks write relative to the current folder, and as the first
    // local it is also destroyed last.
    TempDir dir;
    vorn::setWrapperFileCallbacks(&saveFile, &loadFile, &noCrypt);
    vorn::setEnableBinarySave(false);
    vorn::setEnableBinaryLoad(false);

    auto* rock = make<SimpleObjectTemplate>("SimpleObject", "rock");
    rock->setHasMobilePhysics(true);
    rock->setMass(7.0f);
    rock->setHasArmor(true);
    rock->setHitPoints(40.0f);
    rock->setNetworkableInfo("RockInfo");
    rock->addArmorEffect(3, "dust", Vec3(1, 2, 3));
    rock->setTimeToLiveAfterDeath(20.0f);
    rock->setTimeToStartFadeAfterDeath(5.0f);
    // Has to follow the fade start, whose setter switches fading on; in the other order the
    // template would be saved with fading on.
    rock->setFadeAtTimeToLiveAfterDeath(false);
    rock->setResetWhenRemoved(true);
    // Set after the reset-when-removed flag for the same reason: that setter changes this value.
    rock->setCanBeRepairedAndDestroyed(false);
    auto* house = make<BundleTemplate>("Bundle", "house");
    house->addTemplate("rock");
    // The last argument is the child's index, so only the first of the two equal children gets a
    // position.
    house->setPosition(Vec3(4, 5, 6), 0);
    house->addTemplate("rock");

    auto* manager = static_cast<ObjectTemplateManager*>(objectTemplateManager);
    ASSERT_TRUE(vorn::saveWrapTree("templates", manager, "objectTemplateManager/", true, nullptr));
    std::ifstream in("templates.wst");
    std::stringstream saved;
    saved << in.rdbuf();
    const std::string text = saved.str();
    EXPECT_NE(text.find("<armorEffect0"), std::string::npos) << text;
    EXPECT_NE(text.find("BTTemplateInfo"), std::string::npos);
    // The space after the word matters: it singles out the binding "template" from longer names
    // such as "templates".
    EXPECT_EQ(text.find("template "), std::string::npos) << text;

    rock->setMass(1.0f);
    rock->setHitPoints(1.0f);
    rock->setNetworkableInfo("");
    // The effect is changed in place, so the reload still finds a record to fill with the saved 3.
    rock->armorEffects()[0]->hp = 0;
    house->clearTemplateList();
    // A wrong child for the load to clear away: the list must come back with two entries, not
    // three.
    house->addTemplate("other");

    ASSERT_TRUE(vorn::loadWrapTree("templates", true));
    EXPECT_FLOAT_EQ(rock->getMass(), 7.0f);
    EXPECT_FLOAT_EQ(rock->getHitPoints(), 40.0f);
    EXPECT_EQ(rock->getNetworkableInfo(), "RockInfo");
    EXPECT_EQ(rock->getArmorEffects()[0]->hp, 3);
    ASSERT_EQ(house->getNoTemplates(), 2);
    // Both children have the same name, so the position is what shows that they came back in
    // order.
    EXPECT_EQ(house->getTemplate(0), "rock");
    EXPECT_EQ(house->getPosition(0), Vec3(4, 5, 6));
    EXPECT_EQ(house->getTemplate(1), "rock");

    // Setters with side effects run in the file's order (names sorted,
    // groups after the template's own values). The death timing comes after
    // the sinking speed that resets it, the repair flag after the
    // reset-when-removed flag that sets it; but the fade start comes after
    // the fade flag and turns it on again: a template saved with a fade
    // start and fading off reloads with fading on.
    EXPECT_FLOAT_EQ(rock->getTimeToLiveAfterDeath(), 20.0f);
    EXPECT_FLOAT_EQ(rock->getTimeToStartFadeAfterDeath(), 5.0f);
    EXPECT_FALSE(rock->getCanBeRepairedAndDestroyed());
    // Saved as false and read back as true: the file sets the fade start later than the flag.
    EXPECT_TRUE(rock->getFadeAtTimeToLiveAfterDeath());
    vorn::setWrapperFileCallbacks(nullptr, nullptr, nullptr);
}

} // namespace
} // namespace templbasetest

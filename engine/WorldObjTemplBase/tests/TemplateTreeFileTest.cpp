// A tree saved from "objectTemplateManager": a bundle with three children
// and a template with two armour effects, written as a text tree, compared
// with a golden file, then read back over changed templates.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <type_traits>

#include "TemplBaseTestSupport.h"
#include "core/tests/TempDir.h"
#include "engine/world/objects/Bundle.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "reflection/trees/TreeFiles.h"

namespace templbasetest {
namespace {

// Builds two templates in the global manager, saves them as a text tree and loads that text back
// over changed values. makeFixture supplies the templates, and fields flattens their values into
// strings, so two states can be compared in one check. The TemplateTreeFile class sends the tree's
// file access through the three plain callbacks below, which must be in place before a save or
// load. The tests keep the template pointers from makeFixture across a load and expect the load to
// write into those same objects.
bool saveFile(const char* name, const char* data, unsigned size)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(data, size);
    return static_cast<bool>(out);
}

// Hands the caller a new[] buffer to own. When the file can't be opened it returns false and
// leaves data and size as they were.
bool loadFile(const char* name, char*& data, unsigned& size)
{
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return false;
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    // The extra byte is neither filled nor counted: a file of 10 bytes gives a buffer of 11 and a
    // size of 10, so a reader must go by size and not look for a terminator.
    data = new char[s.size() + 1];
    s.copy(data, s.size());
    size = static_cast<unsigned>(s.size());
    return true;
}

// Reports success without touching the buffer, so the text on disk stays readable and can be
// compared with the golden file.
bool noCrypt(char*&, unsigned&, const char*)
{
    return true;
}

// A file that can't be opened gives an empty string and no error, so it is the later comparison
// that fails.
std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fixture: a simple template with physics, armour and two armour
// effects, and a bundle with three children.
struct Fixture {
    // Both pointers are borrowed: makeFixture gives its own references back, so they hold only
    // while the manager keeps the templates.
    SimpleObjectTemplate* rock;
    BundleTemplate* house;
};

Fixture makeFixture()
{
    IObjectTemplate* r = objectTemplateManager->createTemplate("SimpleObject", "rock");
    // Gives back the reference that came with creation. The manager's list still holds the
    // template, which is why r can be used below.
    r->release();
    auto* rock = dynamic_cast<SimpleObjectTemplate*>(r);
    rock->setNetworkableInfo("RockInfo");
    rock->setGeometry("rock_mesh");
    // Mass and grip belong to the physics group, which exists only while this flag is on; without
    // it the tree would not carry them.
    rock->setHasMobilePhysics(true);
    rock->setMass(7.0f);
    rock->setDragOffset(Vec3(0, 1, 0));
    rock->setGrip(3);
    rock->setHasArmor(true);
    rock->setMaxHitPoints(50.0f);
    rock->setHitPoints(40.0f);
    rock->setCollisionGroup(3);
    // The first argument is the hit point value at which the effect is filed: this one ends up
    // with hp 3.
    rock->addArmorEffect(3, "dust", Vec3(1, 2, 3));
    rock->addArmorEffect(7, "fire", Vec3(0, 0.5f, 0));

    IObjectTemplate* h = objectTemplateManager->createTemplate("Bundle", "house");
    h->release();
    auto* house = dynamic_cast<BundleTemplate*>(h);
    house->setExplodePartAtDestroy(true);
    // The same name appears twice, and no template called "door" is created: children are told
    // apart by position, and a child may name a template that does not exist.
    const char* names[] = {"rock", "door", "rock"};
    for (int i = 0; i < 3; ++i) {
        house->addTemplate(names[i]);
        BundleTemplate::TemplateInfo* info = house->getInfo(i);
        // The values grow with the index, so the two rocks differ: child 2 gets position (2, 0,
        // -2.5), rotation (0, 180, 0) and random geometries 2.
        info->setPosition(Vec3(static_cast<float>(i), 0, -2.5f));
        info->setRotation(Vec3(0, 90.0f * static_cast<float>(i), 0));
        info->m_randomGeometries = i;
    }
    return {rock, house};
}

// Every value the tree holds, read through the accessors.
std::vector<std::string> fields(const Fixture& f)
{
    std::vector<std::string> out;
    // Picks the format at compile time, since Vec3 is written part by part: the fixture gives
    // "mass=7" and "dragOffset=0/1/0".
    auto add = [&out](const std::string& name, const auto& value) {
        std::ostringstream s;
        s << name << '=';
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, Vec3>)
            s << value.x << '/' << value.y << '/' << value.z;
        else
            s << value;
        out.push_back(s.str());
    };
    const SimpleObjectTemplate& r = *f.rock;
    add("networkableInfo", r.getNetworkableInfo());
    add("geometry", r.getGeometry());
    add("hasMobilePhysics", r.getHasMobilePhysics());
    add("mass", r.getMass());
    add("dragOffset", r.getDragOffset());
    // The cast makes the stream write a number; a character type would be written as a character.
    add("grip", int(r.getGrip()));
    add("hasArmor", r.getHasArmor());
    add("maxHitPoints", r.getMaxHitPoints());
    add("hitPoints", r.getHitPoints());
    add("collisionGroup", r.getCollisionGroup());
    add("effects", r.getArmorEffects().size());
    for (const SimpleObjectTemplate::ArmorEffect* e : r.getArmorEffects()) {
        add("effect.name", e->name);
        add("effect.position", e->position);
        add("effect.hp", e->hp);
    }
    add("explodePartAtDestroy", f.house->getExplodePartAtDestroy());
    add("children", f.house->getNoTemplates());
    for (int i = 0; i < f.house->getNoTemplates(); ++i) {
        const BundleTemplate::TemplateInfo* info = f.house->getInfo(i);
        add("child.name", info->m_name);
        add("child.position", info->getPosition());
        add("child.rotation", info->getRotation());
        add("child.randomGeometries", info->m_randomGeometries);
    }
    return out;
}

class TemplateTreeFile : public TemplBaseTest {
protected:
    void SetUp() override
    {
        TemplBaseTest::SetUp();
        vorn::setWrapperFileCallbacks(&saveFile, &loadFile, &noCrypt);
        // Binary is switched off in both directions, so the saved file is text that the golden
        // comparison can read.
        vorn::setEnableBinarySave(false);
        vorn::setEnableBinaryLoad(false);
    }
    void TearDown() override
    {
        // The callbacks are set for the whole process, so they are cleared before the next test
        // can use them.
        vorn::setWrapperFileCallbacks(nullptr, nullptr, nullptr);
        TemplBaseTest::TearDown();
    }
    bool save()
    {
        auto* manager = static_cast<ObjectTemplateManager*>(objectTemplateManager);
        return vorn::saveWrapTree("templates", manager, "objectTemplateManager/", true, nullptr);
    }
    // As a member it is built before SetUp and destroyed after TearDown, so the folder outlasts
    // every file access of a test.
    TempDir m_dir;
};

TEST_F(TemplateTreeFile, SavedTreeMatchesTheGoldenTextAndReloadsFieldByField)
{
    const Fixture f = makeFixture();
    const std::vector<std::string> before = fields(f);
    ASSERT_TRUE(save());
    const std::string saved = fileText("templates.wst");
    const char* src = std::getenv("GAMEHOST_SOURCE_DIR");
    const std::string golden =
        fileText(std::string(src ? src : ".") + "/engine/WorldObjTemplBase/tests/golden/templates.wst");
    EXPECT_EQ(saved, golden);
    // The cached child template is never written.
    EXPECT_EQ(saved.find("template ="), std::string::npos);

    // Change every value, drop an effect's values and a child.
    f.rock->setNetworkableInfo("");
    // The changes are made through setters on the live objects, so the reload has something to
    // correct in each.
    f.rock->setGeometry("");
    f.rock->setMass(1.0f);
    f.rock->setDragOffset(Vec3());
    f.rock->setGrip(0);
    f.rock->setMaxHitPoints(1.0f);
    f.rock->setHitPoints(1.0f);
    f.rock->setCollisionGroup(0);
    for (SimpleObjectTemplate::ArmorEffect* e : f.rock->armorEffects())
        *e = SimpleObjectTemplate::ArmorEffect();
    f.house->setExplodePartAtDestroy(false);
    // The child list is emptied and given one wrong entry: the reload has to end with the three
    // saved children, not four.
    f.house->clearTemplateList();
    f.house->addTemplate("other");

    ASSERT_TRUE(vorn::loadWrapTree("templates", true));
    // Reading through the old pointers shows that the load filled the existing templates; the
    // count of 2 shows that it registered no further ones.
    EXPECT_EQ(fields(f), before);
    EXPECT_EQ(objectTemplateManager->getTemplateList().size(), 2u);
    // Saved again, the tree is the same text.
    ASSERT_TRUE(save());
    EXPECT_EQ(fileText("templates.wst"), saved);
}

TEST_F(TemplateTreeFile, ChildrenRenameAfterARemovalAndTheTreeFollows)
{
    const Fixture f = makeFixture();
    const vorn::WNodePtr node = nodeOf(f.house);
    auto* children = dynamic_cast<vorn::ListWrapper*>(vorn::wrapMan->wrapper(node, "children"));
    ASSERT_NE(children, nullptr);
    ASSERT_TRUE(children->activateItem(node, 0));
    // Must be fetched before the removal, because afterwards index 0 is the next record.
    BundleTemplate::TemplateInfo* first = f.house->getInfo(0);
    ASSERT_TRUE(children->removeActiveItem(node));
    // Removal only takes the record off the list, so the test has to delete it.
    delete first;
    std::vector<std::string> names;
    for (bool on = children->activateFirstItem(node); on; on = children->activateNextItem(node))
        names.push_back(children->listItem()->name());
    // Item names come from the position: what were child1 and child2 are now child0 and child1.
    EXPECT_EQ(names, (std::vector<std::string>{"child0", "child1"}));
    EXPECT_EQ(f.house->getInfo(0)->m_name, "door");

    ASSERT_TRUE(save());
    f.house->clearTemplateList();
    ASSERT_TRUE(vorn::loadWrapTree("templates", true));
    ASSERT_EQ(f.house->getNoTemplates(), 2);
    EXPECT_EQ(f.house->getInfo(0)->m_name, "door");
    // "door" was made with index 1, hence x = 1: the record kept its own values when it moved up.
    EXPECT_EQ(f.house->getInfo(0)->getPosition(), Vec3(1, 0, -2.5f));
    EXPECT_EQ(f.house->getInfo(1)->m_name, "rock");
    EXPECT_EQ(f.house->getInfo(1)->m_randomGeometries, 2);
}

TEST_F(TemplateTreeFile, TreeThatRenamesATemplateWhileLoadingIsSafe)
{
    const Fixture f = makeFixture();
    ASSERT_TRUE(save());
    std::string text = fileText("templates.wst");
    // The file names the template "rock" but gives it another name: the
    // registry moves it to its list's end in the middle of the walk.
    const std::string from = "name = \"rock\"";
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    // Only the first match is replaced; any later line with the same text keeps the old name.
    text.replace(at, from.size(), "name = \"stone\"");
    ASSERT_TRUE(saveFile("renamed.wst", text.data(), static_cast<unsigned>(text.size())));
    // The mass shows that the renamed template still gets the rest of its values, the bundle's
    // flag that the walk still reaches the other template.
    f.rock->setMass(1.0f);
    f.house->setExplodePartAtDestroy(false);
    ASSERT_TRUE(vorn::loadWrapTree("renamed", true));
    EXPECT_EQ(f.rock->getName(), "stone");
    EXPECT_FLOAT_EQ(f.rock->getMass(), 7.0f);
    EXPECT_TRUE(f.house->getExplodePartAtDestroy());
    // The new name leads to the same object and the count stays 2, so the template was renamed and
    // not copied.
    EXPECT_EQ(objectTemplateManager->getTemplate("stone"), static_cast<IObjectTemplate*>(f.rock));
    EXPECT_EQ(objectTemplateManager->getTemplateList().size(), 2u);
}

} // namespace
} // namespace templbasetest

// The template catalogue: the folders of a working path, the main and sub
// group a path files into, groups that differ only in case, templates the
// object template manager creates, refuses and deletes, and geometry
// templates beside object templates in one sub group.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/OldConsole.h"
#include "engine/WorldObjTemplTarvish/ObjectWrapperManager.h"
#include "engine/world/tests/WorldTestEnvironment.h"

namespace {

using namespace vorn::mox2;
using namespace vorn::mox2::world;
using Catalogue = ObjectWrapperManager;

// Checks how a script's folder decides the main and sub group a template is filed under, and that
// the lists follow templates as they come and go. filedAs gets the sub group for a path, then
// looks for that same address among all main groups to learn which one holds it. The first tests
// use a catalogue of their own. The FiledTemplates fixture puts one into the global slot beside a
// console with a settable path, so templates made by the object template manager are filed without
// a direct call.
std::string filedAs(Catalogue& c, const std::string& path)
{
    Catalogue::SubGroup& sub = c.findSubGroup(path);
    for (const auto& main : c.mainGroups())
        for (const auto& s : main->m_subGroups)
            if (s == &sub)
                return main->name + "/" + sub.name;
    return "lost";
}

TEST(ObjectWrapperCatalogue, FoldersAreThePartsBeforeEachSlash)
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"", {}},
        {"file.con", {}},
        {"a/b/file.con", {"a", "b"}},
        {"a/b/", {"a", "b"}},
        {"/a//b/", {"", "a", "", "b"}},
    };
    for (const auto& [path, expected] : cases) {
        // The entry "kept" shows that extractFolders appends and does not clear the vector. For
        // "a/b/file.con" the result is kept, a, b, and the first is removed before comparing.
        std::vector<std::string> folders{"kept"};
        Catalogue::extractFolders(path, folders);
        folders.erase(folders.begin());
        EXPECT_EQ(folders, expected) << path;
    }
}

TEST(ObjectWrapperCatalogue, PathsFileIntoTheirGroups)
{
    // The sub group is the last folder, so Tanks/Heavy gives heavy. Below objects/vehicles the
    // third folder joins the main name. Three folders that do not begin with objects give level,
    // which is why "/x/Yard/", with its empty first folder, lands there. The paths with fewer than
    // three folders fall to others.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Objects/Vehicles/Air/Transport/", "vehiclesAir/transport"},
        {"objects/weapons/rifle/", "weapons/rifle"},
        {"OBJECTS/Weapons/Rifle/", "weapons/rifle"},
        {"Objects/Vehicles/Land/Tanks/Heavy/", "vehiclesLand/heavy"},
        {"Levels/Island/Bridges/", "level/bridges"},
        {"Levels/Island/Bridges/bridge.con", "level/bridges"},
        {"Common/Sounds/", "others/others"},
        {"NoSlashAtAll", "others/others"},
        {"", "others/others"},
        {"Objects/Vehicles/", "others/others"},
        {"/x/Yard/", "level/yard"},
    };
    Catalogue c;
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(filedAs(c, path), expected) << path;
}

TEST(ObjectWrapperCatalogue, OnlyTheFirstLetterIsLoweredAndNamesCompareWithoutCase)
{
    Catalogue c;
    // The first spelling stays: AIR keeps its capitals in vehiclesAIR. The later TRANSPORT would
    // become tRANSPORT, which matches transport only when case is ignored.
    Catalogue::SubGroup& first = c.findSubGroup("Objects/Vehicles/AIR/Transport/");
    Catalogue::SubGroup& second = c.findSubGroup("objects/vehicles/air/TRANSPORT/");
    EXPECT_EQ(&first, &second);
    ASSERT_EQ(c.mainGroups().size(), 1u);
    EXPECT_EQ(c.mainGroups()[0]->name, "vehiclesAIR");
    EXPECT_EQ(first.name, "transport");
    c.findSubGroup("Objects/Vehicles/Air/Jets/");
    c.findSubGroup("Levels/A/Ships/");
    ASSERT_EQ(c.mainGroups().size(), 2u);
    EXPECT_EQ(c.mainGroups()[0]->m_subGroups.size(), 2u);
    EXPECT_EQ(c.mainGroups()[1]->name, "level");
}

// A console in the middle of a script in a folder.
class ScriptConsole : public io::OldConsole {
public:
    const std::string& getWorkingPath() const override { return path; }
    std::string path;
};

class FiledTemplates : public worldtest::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // The previous console is kept so that TearDown can put it back for other tests.
        m_previousConsole = io::mainConsole;
        io::mainConsole = &console;
        objectWrapperManager = &catalogue;
    }
    void TearDown() override
    {
        // The catalogue must still be in its slot here. Otherwise it would keep pointers to
        // deleted templates and the check below would fail.
        WorldTest::TearDown(); // deletes every template: the catalogue hears of it
        EXPECT_TRUE(catalogue.findSubGroup(kFolder).m_objectTemplates.empty());
        objectWrapperManager = nullptr;
        io::mainConsole = m_previousConsole;
    }
    static constexpr const char* kFolder = "Objects/Weapons/Rifle/";
    ScriptConsole console;
    Catalogue catalogue;
    io::Console* m_previousConsole = nullptr;
};

TEST_F(FiledTemplates, CreatedTemplatesAreFiledByTheScriptsFolderAndRefusedOnesAreNot)
{
    console.path = kFolder;
    // No path is passed: the folder comes from the working path of the main console, so it has to
    // be set before the call.
    IObjectTemplate* rifle = templates().createTemplate(CID_SimpleObjectTemplate, "rifle");
    ASSERT_NE(rifle, nullptr);
    rifle->release(); // the registry keeps it
    // The name is taken already, compared without case. Nothing is filed for it, so the sub group
    // below holds one template.
    EXPECT_EQ(templates().createTemplate(CID_SimpleObjectTemplate, "RIFLE"), nullptr);
    console.path = "Levels/Island/Bridges/";
    // Its creation's reference stays ours: deleting takes both.
    IObjectTemplate* bridge = templates().createTemplate(CID_SimpleObjectTemplate, "bridge");
    ASSERT_NE(bridge, nullptr);

    // A geometry template of the same folder: only its address is filed.
    int meshStandIn = 0;
    // This points at an int, so nothing may ever follow the pointer.
    auto* mesh = reinterpret_cast<geom::IGeometryTemplate*>(&meshStandIn);
    catalogue.addGeometryTemplate(mesh, kFolder);

    Catalogue::SubGroup& rifles = catalogue.findSubGroup(kFolder);
    EXPECT_EQ(rifles.m_objectTemplates, (std::vector<IObjectTemplate*>{rifle}));
    EXPECT_EQ(rifles.m_geometryTemplates, (std::vector<geom::IGeometryTemplate*>{mesh}));
    EXPECT_EQ(catalogue.findSubGroup("Levels/Island/Bridges/").m_objectTemplates,
              (std::vector<IObjectTemplate*>{bridge}));

    // Deleted templates leave; the groups stay.
    EXPECT_TRUE(templates().deleteTemplate(bridge));
    EXPECT_TRUE(catalogue.findSubGroup("Levels/Island/Bridges/").m_objectTemplates.empty());
    // No path is given, so the catalogue has to find the entry by its address.
    catalogue.removeGeometryTemplate(mesh);
    EXPECT_TRUE(rifles.m_geometryTemplates.empty());
    // One main group is weapons and the other level, and both remain although the bridge's sub
    // group is empty.
    EXPECT_EQ(catalogue.mainGroups().size(), 2u);
}

} // namespace

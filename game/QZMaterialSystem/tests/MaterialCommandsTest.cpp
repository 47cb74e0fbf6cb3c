// The material system module and its "MaterialManager" commands, as the
// mod's material settings script and a console caller use them, and the
// table's dump read back as a script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "MaterialTestSupport.h"
#include "console/ConsoleHooks.h"
#include "console/OldConsole.h"
#include "core/console/ConsoleObjects.h"
#include "core/tests/FakeConsoleCaller.h"
#include "core/tests/TempDir.h"
#include "game/QZMaterialSystem/Armor.h"
#include "game/QZMaterialSystem/MaterialManager.h"
#include "game/QZMaterialSystem/QZMaterialSystemModule.h"
#include "io/files/File.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"

namespace {

using namespace materialtest;
using vorn::mox2::testing::FakeConsoleCaller;

// Fixture for the commands as a console caller meets them. Calls go by name through the registered
// console objects, so argument reading, the active state and the access check all take part, and
// values as well as refusals come back as text. The tests then look at the table directly to see
// what a command really changed.
struct MaterialCommands : MaterialTest {
    FakeConsoleCaller caller{mainConsoleObjects()};

    std::string call(const std::string& function, std::vector<std::string> args = {})
    {
        // The commands register under "materialManager", with a small first letter. The lookup
        // must not depend on that letter, as the scripts below use both spellings.
        return caller.call("MaterialManager", function, std::move(args));
    }
};

// A file that cannot be opened gives an empty string, so a dump that is missing shows up as a
// failed comparison and not as an error of its own.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Scripts read whole through the file manager, as the server reads them.
struct FileScripts : io::ScriptFileSource {
    Result readScript(const std::string& name, std::string& text, std::string& realName, bool& fromArchive) override
    {
        io::File file;
        if (!file.open(name, io::FMOpen, io::FARead, 0))
            return Result::OpenFailed;
        realName = name;
        fromArchive = false;
        // The text gets its full size first and is then filled by a single read. Fewer bytes than
        // that count as a failed read, so a script cut short is not run.
        text.assign(file.getSize(), '\0');
        return file.read(text.data(), static_cast<unsigned>(text.size())) == text.size() ? Result::Ok
                                                                                            : Result::ReadFailed;
    }
};

// The real file manager over a fresh working folder, for the scripts and
// the dump.
struct ScriptFolder {
    TempDir dir;
    FileScripts scripts;
    // Installs the source above and keeps the one it replaces. The members are initialised in the
    // order they are declared, so scripts exists before its address is handed out.
    io::ScriptFileSource* previous = io::setScriptFileSource(&scripts);
    ScriptFolder()
    {
        // The global file manager has to exist before a script is read or a dump is written, which
        // is why the tests make a ScriptFolder before they use the console.
        io::fileManager = static_cast<io::IFileManager*>(io::FileManager::create(io::IID_IFileManager, nullptr));
        auto* unix = static_cast<io::IFileSystem*>(io::UnixFileSystem::create(io::IID_IFileSystem, nullptr));
        io::fileManager->setBaseSystem(unix);
        // The manager keeps the file system from here on, so the reference made by create is given
        // back.
        unix->release();
        // The dump is written into this folder. The last test takes it away to make the writing
        // fail.
        std::filesystem::create_directories(dir.path() / "logs");
    }
    ~ScriptFolder()
    {
        // The old source comes back first, so nothing can reach the local one or the file manager
        // after they are gone.
        io::setScriptFileSource(previous);
        io::fileManager->release();
        io::fileManager = nullptr;
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the console reads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir.path() / name) << text; }
    std::string dump() const { return readFile(dir.path() / "logs" / "materiallist.con"); }
};

TEST(QZMaterialSystemModule, OffersBothClassesAndFourteenCommands)
{
    QZMaterialSystemModule m;
    m.addRef();
    EXPECT_EQ(m.queryInterface(IID_IBase), &m);
    EXPECT_EQ(m.queryInterface(IID_IClassServer), &m);
    EXPECT_EQ(m.queryInterface(IID_IModule), &m);
    EXPECT_EQ(m.queryInterface(IID_IMaterialManager), nullptr);
    std::vector<ClassRegInfo> classes;
    m.getClassList(classes);
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_EQ(classes[0].classId, 50341u);
    EXPECT_EQ(classes[0].className, "vorn.mox2.world.Armor");
    EXPECT_EQ(classes[0].create, &Armor::create);
    EXPECT_EQ(classes[1].classId, 50351u);
    EXPECT_EQ(classes[1].className, "vorn.mox2.world.MaterialManager");
    EXPECT_EQ(classes[1].create, &MaterialManager::create);
    std::vector<SingletonRegInfo> singletons;
    // The module reports no singletons, because the table is made on demand by setMaterialManager.
    m.getSingletonList(singletons);
    EXPECT_TRUE(singletons.empty());

    // What a command must report about itself. The argument types are compared up to maxArgs, so
    // the unused places may stay null.
    struct Expected {
        const char* name;
        int kind;
        int minArgs, maxArgs;
        const char* argTypes[3];
        const char* returns;
    };
    // In the order of registration, since the list is walked side by side with this table. A
    // property takes no argument to be read and one to be written; a method states its own least
    // and greatest number.
    const Expected expected[] = {
        {"material", kConsoleProperty, 0, 1, {"unsigned int"}, "unsigned int"},
        {"materialDefGroup", kConsoleProperty, 0, 1, {"int"}, "int"},
        {"materialAttGroup", kConsoleProperty, 0, 1, {"int"}, "int"},
        {"materialDamage", kConsoleProperty, 0, 1, {"float"}, "float"},
        {"materialFriction", kConsoleProperty, 0, 1, {"float"}, "float"},
        {"materialElasticity", kConsoleProperty, 0, 1, {"float"}, "float"},
        {"materialResistance", kConsoleProperty, 0, 1, {"float"}, "float"},
        {"attGroup", kConsoleProperty, 0, 1, {"unsigned int"}, "unsigned int"},
        {"defGroup", kConsoleProperty, 0, 1, {"unsigned int"}, "unsigned int"},
        {"damageMod", kConsoleProperty, 0, 1, {"float"}, "float"},
        {"getDamageMod", kConsoleMethod, 2, 2, {"unsigned int", "unsigned int"}, "float"},
        {"setEffectTemplate", kConsoleMethod, 1, 2, {"std::string", "float"}, "void"},
        {"setCell", kConsoleMethod, 2, 3, {"unsigned int", "float", "std::string"}, "void"},
        {"dumpMaterialList", kConsoleMethod, 0, 0, {}, "void"},
    };
    const auto& list = QZMaterialManagerList();
    // This has to stop the test on a mismatch, because the loop below moves through the list
    // without checking for its end.
    ASSERT_EQ(list.size(), std::size(expected));
    auto it = list.begin();
    for (const Expected& e : expected) {
        const ConsoleObject& c = **it++;
        SCOPED_TRACE(e.name);
        EXPECT_STREQ(c.getObjectName(), "materialManager");
        EXPECT_STREQ(c.getFunctionName(), e.name);
        EXPECT_EQ(c.getType(), e.kind);
        EXPECT_EQ(c.getAccess(), fullAccess);
        EXPECT_EQ(c.getMinNoArgs(), e.minArgs);
        EXPECT_EQ(c.getMaxNoArgs(), e.maxArgs);
        for (int i = 0; i < e.maxArgs; ++i)
            EXPECT_STREQ(c.getArgType(i), e.argTypes[i]);
        EXPECT_STREQ(c.getReturnType(), e.returns);
        EXPECT_FALSE(c.hasRange());
        EXPECT_TRUE(c.isDynamic());
    }
}

TEST_F(MaterialCommands, MaterialValuesAreReadAndWrittenOnTheActiveRecord)
{
    EXPECT_EQ(call("materialFriction", {"0.5"}), "Method is not active!") << "no material chosen yet";
    // With nothing chosen the command still answers: it gives the largest unsigned int, which is
    // -1 stored without a sign. The value commands, in contrast, are inactive until a material is
    // chosen.
    EXPECT_EQ(call("material"), "4294967295");
    // Choosing a material also makes its record when the table has none, which is why the lookup
    // of 3 further down finds one.
    EXPECT_EQ(call("material", {"3"}), "");
    EXPECT_EQ(call("material"), "3");
    EXPECT_EQ(call("materialDamage", {"7.9"}), "");
    EXPECT_EQ(call("materialDamage"), "7");
    // Damage is kept as a whole number, rounded down: 7.9 becomes 7 and -0.5 becomes -1, where
    // cutting off the decimals would give 0.
    EXPECT_EQ(call("materialDamage", {"-0.5"}), "");
    EXPECT_EQ(call("materialDamage"), "-1") << "floor, not truncation";
    EXPECT_EQ(call("materialDefGroup", {"-1"}), "");
    EXPECT_EQ(call("materialAttGroup", {"12"}), "");
    EXPECT_EQ(call("materialFriction", {"0.25"}), "");
    EXPECT_EQ(call("materialElasticity", {"0.5"}), "");
    EXPECT_EQ(call("materialResistance", {"2"}), "");
    // The record is read straight from the table, so the checks do not rest on the same commands
    // that wrote the values.
    const Material* m = table().getMaterialPtr(3);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m_defGroup, -1);
    EXPECT_EQ(m->m_attGroup, 12);
    EXPECT_EQ(m->m_friction, 0.25f);
    EXPECT_EQ(m->m_elasticity, 0.5f);
    EXPECT_EQ(m->m_resistance, 2.0f);
    // An argument that does not read keeps the value.
    call("materialFriction", {"slippery"});
    EXPECT_EQ(m->m_friction, 0.25f);
    call("materialAttGroup", {"four"});
    EXPECT_EQ(m->m_attGroup, 12);
}

TEST_F(MaterialCommands, CellCommandsNeedTheirGroups)
{
    EXPECT_EQ(call("damageMod", {"2"}), "Method is not active!");
    // Unlike damageMod, setCell is active without an attack group and gives no error. A script
    // that forgets attGroup gets no sign that its cells were dropped, and no cell is made under
    // the "no group" value either.
    EXPECT_EQ(call("setCell", {"4", "2"}), "") << "runs, but changes nothing without an attack group";
    EXPECT_EQ(table().getCell(kNoMaterialGroup, 4), nullptr);
    EXPECT_EQ(call("attGroup", {"2"}), "");
    EXPECT_EQ(call("damageMod", {"2"}), "Method is not active!") << "only the attack group";
    EXPECT_EQ(table().getCell(2, kNoMaterialGroup), nullptr);
    EXPECT_EQ(call("defGroup", {"5"}), "");
    EXPECT_EQ(call("defGroup"), "5");
    // Now that both groups are chosen, writing the modifier makes the cell for attack group 2 and
    // defence group 5.
    EXPECT_EQ(call("damageMod", {"2.5"}), "");
    ASSERT_NE(table().getCell(2, 5), nullptr);
    EXPECT_EQ(table().getCell(2, 5)->m_damageMod, 2.5f);
    EXPECT_EQ(call("damageMod"), "2.5");

    TestTemplate* spark = addTemplate("Spark");
    TestTemplate* dust = addTemplate("Dust");
    EXPECT_EQ(call("setEffectTemplate", {"Spark"}), "");
    EXPECT_EQ(call("setEffectTemplate", {"Dust", "0.25"}), "");
    // An unknown template name gives no error and adds no entry, so the map below has two effects
    // and not three.
    EXPECT_EQ(call("setEffectTemplate", {"Missing", "0.5"}), "");
    const auto& effects = table().getCell(2, 5)->m_effectTemplates;
    EXPECT_EQ(effects, (std::map<float, const IObjectTemplate*>{{0.25f, dust}, {1.0f, spark}}))
        << "the key is 1.0 when left out";

    // setCell takes its defence group as an argument and uses the chosen attack group 2, so these
    // calls make the cells (2, 6) and (2, 7). The template name is optional; when it is given, the
    // effect goes in under key 1.0.
    EXPECT_EQ(call("setCell", {"6", "0.5"}), "");
    EXPECT_EQ(call("setCell", {"7", "3", "Spark"}), "");
    EXPECT_EQ(table().getCell(2, 6)->m_damageMod, 0.5f);
    EXPECT_TRUE(table().getCell(2, 6)->m_effectTemplates.empty());
    EXPECT_EQ(table().getCell(2, 7)->m_effectTemplates.at(1.0f), spark);

    // Gives material 12 the attack group 2 and material 40 the defence group 7. getDamageMod takes
    // the attacking material first, so 12 against 40 finds cell (2, 7) with its 3. The other way
    // round the materials have no group for their part, no cell is found and the answer is 0.
    table().setMaterial(12);
    table().getMaterialPtr()->m_attGroup = 2;
    table().setMaterial(40);
    table().getMaterialPtr()->m_defGroup = 7;
    EXPECT_EQ(call("getDamageMod", {"12", "40"}), "3");
    EXPECT_EQ(call("getDamageMod", {"40", "12"}), "0") << "the default modifier";
    EXPECT_EQ(call("getDamageMod", {"12"}), "Too few arguments, the min no of arguments is 2!");
}

TEST_F(MaterialCommands, EveryCommandIsInactiveWithoutATable)
{
    releaseMaterialManager();
    // Two arguments are passed even to commands that take one or none. The answer is still that
    // the method is not active, so that check comes before the one for too many arguments.
    for (const char* name : {"material", "materialDamage", "attGroup", "defGroup", "damageMod", "getDamageMod",
                             "setEffectTemplate", "setCell", "dumpMaterialList"})
        EXPECT_EQ(call(name, {"1", "1"}), "Method is not active!") << name;
    FakeConsoleCaller endUser{mainConsoleObjects(), endUserAccess};
    // A table is needed again, so that the refusal below comes from the caller's access level and
    // not from an inactive command.
    ASSERT_NE(setMaterialManager(CID_MaterialManager), nullptr);
    EXPECT_EQ(endUser.call("MaterialManager", "material", {"1"}), "Unauthorized method!");
}

// A script written here runs through the console; the dump of material 3
// alone is the seven lines of its defaults, and a fuller table's dump run
// again as a script rebuilds its materials and cells.
TEST_F(MaterialCommands, ScriptFillsTheTableAndItsDumpReplays)
{
    ScriptFolder folder;
    io::OldConsole console;
    // Choosing material 3 is enough to put it into the table, so the dump shows the values a new
    // record starts with.
    folder.write("one.con", "MaterialManager.material 3\nMaterialManager.dumpMaterialList\n");
    std::string result;
    ASSERT_TRUE(console.run("one.con", false, "", "", "", "", "", "", "", "", result)) << result;
    EXPECT_EQ(folder.dump(), "MaterialManager.material 3\n"
                             "MaterialManager.materialDefGroup -1\n"
                             "MaterialManager.materialAttGroup -1\n"
                             "MaterialManager.materialDamage 0.000000\n"
                             "MaterialManager.materialFriction 1.000000\n"
                             "MaterialManager.materialElasticity 0.000000\n"
                             "MaterialManager.materialResistance 0.010000\n");

    // The template must exist before the script runs, because setCell looks the name up when it is
    // called.
    addTemplate("Spark");
    // This runs on the table that already holds material 3. The materials are entered as 21 and
    // then 5 and the attack groups as 1 and then 0, to show that the dump sorts them and does not
    // keep the order of entry.
    folder.write("settings.con", "materialManager.material 21\n"
                                 "MaterialManager.materialDefGroup 2\n"
                                 "MaterialManager.materialAttGroup 1\n"
                                 "MaterialManager.materialDamage 12.75\n"
                                 "MaterialManager.materialFriction 0.8\n"
                                 "MaterialManager.material 5\n"
                                 "MaterialManager.materialDefGroup 1\n"
                                 "MaterialManager.attGroup 1\n"
                                 "MaterialManager.setCell 2 1.5\n"
                                 "MaterialManager.setCell 1 0.25 Spark\n"
                                 "MaterialManager.attGroup 0\n"
                                 "MaterialManager.setCell 1 4\n"
                                 "MaterialManager.dumpMaterialList\n");
    ASSERT_TRUE(console.run("settings.con", false, "", "", "", "", "", "", "", "", result)) << result;
    // Materials come first, by rising index, then the cells by attack group and defence group,
    // with one attGroup line ahead of the cells it covers. The damage of 12.75 was rounded down
    // when it was set, so it is written as 12.000000. The effect has a line of its own after its
    // cell, with the key 1.0 that setCell gave it.
    const std::string expected = "MaterialManager.material 3\n"
                                 "MaterialManager.materialDefGroup -1\n"
                                 "MaterialManager.materialAttGroup -1\n"
                                 "MaterialManager.materialDamage 0.000000\n"
                                 "MaterialManager.materialFriction 1.000000\n"
                                 "MaterialManager.materialElasticity 0.000000\n"
                                 "MaterialManager.materialResistance 0.010000\n"
                                 "MaterialManager.material 5\n"
                                 "MaterialManager.materialDefGroup 1\n"
                                 "MaterialManager.materialAttGroup -1\n"
                                 "MaterialManager.materialDamage 0.000000\n"
                                 "MaterialManager.materialFriction 1.000000\n"
                                 "MaterialManager.materialElasticity 0.000000\n"
                                 "MaterialManager.materialResistance 0.010000\n"
                                 "MaterialManager.material 21\n"
                                 "MaterialManager.materialDefGroup 2\n"
                                 "MaterialManager.materialAttGroup 1\n"
                                 "MaterialManager.materialDamage 12.000000\n"
                                 "MaterialManager.materialFriction 0.800000\n"
                                 "MaterialManager.materialElasticity 0.000000\n"
                                 "MaterialManager.materialResistance 0.010000\n"
                                 "MaterialManager.attGroup 0\n"
                                 "MaterialManager.setCell 1 4.000000\n"
                                 "MaterialManager.attGroup 1\n"
                                 "MaterialManager.setCell 1 0.250000\n"
                                 "MaterialManager.setEffectTemplate Spark 1.000000\n"
                                 "MaterialManager.setCell 2 1.500000\n";
    EXPECT_EQ(folder.dump(), expected);
    // Material 21 attacks with group 1 and material 5 defends with group 1, so cell (1, 1)
    // applies.
    EXPECT_EQ(table().getDamageMod(21, 5), 0.25f);

    // Replayed into an empty table: the same dump but for the effect, whose
    // line names no defence group and so finds no cell.
    std::filesystem::rename(folder.dir.path() / "logs" / "materiallist.con", folder.dir.path() / "replay.con");
    // Makes a new, empty table, so what the second dump shows can only come from the replay.
    ASSERT_NE(setMaterialManager(CID_MaterialManager), nullptr);
    folder.write("dumpagain.con", "MaterialManager.dumpMaterialList\n");
    ASSERT_TRUE(console.run("replay.con", false, "", "", "", "", "", "", "", "", result)) << result;
    ASSERT_TRUE(console.run("dumpagain.con", false, "", "", "", "", "", "", "", "", result)) << result;
    // The expected text is the first dump with the effect line cut out, so every other line must
    // come back exactly the same, down to the decimals.
    std::string withoutEffect = expected;
    const std::string effectLine = "MaterialManager.setEffectTemplate Spark 1.000000\n";
    withoutEffect.erase(withoutEffect.find(effectLine), effectLine.size());
    EXPECT_EQ(folder.dump(), withoutEffect);
}

TEST_F(MaterialCommands, ADumpThatCannotBeWrittenWritesNothing)
{
    ScriptFolder folder;
    std::filesystem::remove_all(folder.dir.path() / "logs");
    // A plain file under the folder's name makes it impossible to create the dump inside it.
    std::ofstream(folder.dir.path() / "logs") << "a file where the folder should be";
    table().setMaterial(1);
    // The command reports nothing to its caller when the dump cannot be opened; the text of the
    // blocking file below shows that it was left alone.
    EXPECT_EQ(call("dumpMaterialList"), "");
    EXPECT_EQ(readFile(folder.dir.path() / "logs"), "a file where the folder should be");
}

} // namespace

// The edition's object module started as the driver starts it: its five
// classes and factories, the template type names scripts create templates
// by, the managers it puts into their slots and empties again, and the
// reflection bindings, including the music players' list.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/classes/ClassManager.h"
#include "core/tests/ModuleTestHelpers.h"
#include "engine/WorldObjTemplTarvish/HeatManager.h"
#include "engine/WorldObjTemplTarvish/MusicManager.h"
#include "engine/WorldObjTemplTarvish/MusicPlayer.h"
#include "engine/WorldObjTemplTarvish/ObjTemplTarvishModule.h"
#include "engine/WorldObjTemplTarvish/ObjectWrapperManager.h"
#include "engine/WorldObjTemplTarvish/Turbulence.h"
#include "engine/WorldObjTemplTarvish/Winch.h"
#include "engine/WorldObjTemplVehicle/VehicleServices.h"
#include "reflection/wrappers/Wrapper.h"
#include "reflection/wrappers/WrapperMan.h"
#include "reflection/tests/WrapperAccess.h"
#include "reflection/templates/FileHandling.h"
#include "engine/geometry/module/ObjectWrapperManager.h"
#include "engine/world/tests/WorldTestEnvironment.h"

namespace {

using namespace vorn::mox2;
using namespace vorn::mox2::world;
using vorn::WNodePtr;
using wrappertest::node;
using wrappertest::read;
using wrappertest::write;

// Starts the object module through the class manager and checks what it then offers: classes to
// create by id or name, managers in global slots, and bindings that read and write fields as text.
// Each test gets a module that SetUp registers and initialises and TearDown closes. init fills the
// manager slots and close empties them, but the managers themselves are single instances that
// outlive a test. A test therefore has to take out the groups, players and templates it put in, or
// later tests would find them.
class TarvishModuleTest : public worldtest::WorldTest {
protected:
    // The value types come from the reflection library's own start-up.
    static void SetUpTestSuite() { vorn::addWrapperSystemWrappers(); }
    void SetUp() override
    {
        WorldTest::SetUp();
        module = new ObjTemplTarvishModule();
        classManager->registerServer(module);
        ASSERT_TRUE(module->init());
    }
    void TearDown() override
    {
        // The module closes first, while the test world is still up.
        module->close();
        WorldTest::TearDown();
    }

    // Each test registers a module of its own; the class manager keeps it.
    ObjTemplTarvishModule* module = nullptr;
};

TEST_F(TarvishModuleTest, ClassesFactoriesAndTypeNames)
{
    // The order is compared too, and it does not follow the numbers: 38078 comes before 38077.
    const std::vector<std::pair<unsigned, std::string>> expected = {
        {38074, "vorn.mox2.world.ObjectTemplate.Winch"},      {38075, "vorn.mox2.world.ObjectTemplate.Hook"},
        {38076, "vorn.mox2.world.ObjectTemplate.WireLink"},   {38078, "vorn.mox2.world.ObjectTemplate.Turbulence"},
        {38077, "vorn.mox2.world.ObjectTemplate.MusicPlayer"},
    };
    EXPECT_EQ(moduletest::listedClasses(*module), expected);
    std::vector<SingletonRegInfo> singletons;
    module->getSingletonList(singletons);
    // The managers are not offered as singletons of the module; they are reached through their
    // slots.
    EXPECT_TRUE(singletons.empty());

    for (const auto& [classId, name] : expected) {
        SCOPED_TRACE(name);
        WinchTemplate outer;
        // An outer object asks for the new one to be built as part of it. The factories refuse
        // that and return null.
        EXPECT_EQ(classManager->createInstance(classId, IID_IObjectTemplate, static_cast<IObjectTemplate*>(&outer)),
                  nullptr);
        IBase* made = classManager->createInstance(name.c_str(), IID_IObjectTemplate, nullptr);
        ASSERT_NE(made, nullptr);
        // The cast from IBase is valid because IObjectTemplate is the interface that was asked
        // for.
        EXPECT_EQ(static_cast<IObjectTemplate*>(made)->getClassID(), classId);
        made->release();
    }

    // What a script's "ObjectTemplate.create <type> <name>" does.
    const std::pair<const char*, std::uint32_t> types[] = {
        {"Winch", CID_WinchTemplate},           {"Hook", CID_HookTemplate},
        {"WireLink", CID_WireLinkTemplate},     {"Turbulence", CID_TurbulenceTemplate},
        {"MusicPlayer", CID_MusicPlayerTemplate},
    };
    for (const auto& [type, classId] : types) {
        IObjectTemplate* t = templates().createTemplate(type, std::string("my") + type);
        ASSERT_NE(t, nullptr) << type;
        EXPECT_EQ(t->getClassID(), classId);
        EXPECT_EQ(templates().getClassIDFromTemplateClassName(type), classId);
        // This gives back only the reference from the creation; the registry holds its own.
        t->release();
    }
}

TEST_F(TarvishModuleTest, ManagersStayInTheirSlotsUntilClose)
{
    EXPECT_EQ(heatManager, &HeatManager::instance());
    EXPECT_EQ(objectWrapperManager, &ObjectWrapperManager::instance());
    EXPECT_EQ(musicManager, &MusicManager::instance());
    musicManager->createGroup("US");
    // The template's default playlist is "US", the group created just above.
    auto* t = new MusicPlayerTemplate();
    auto* p = static_cast<MusicPlayer*>(t->createObject());
    EXPECT_EQ(musicManager->playerCount(), 1u);
    // The module closes while a player still exists, so the manager has to let go of it without
    // waiting for its release.
    module->close();
    EXPECT_EQ(heatManager, nullptr);
    EXPECT_EQ(objectWrapperManager, nullptr);
    EXPECT_EQ(musicManager, nullptr);
    EXPECT_EQ(MusicManager::instance().playerCount(), 0u) << "close cleans the music manager";
    // The player is released with musicManager already null, so its end must not depend on a
    // manager being there.
    p->release();
    t->release();
    // The manager is reached through instance() because its slot is empty now.
    MusicManager::instance().removeGroup("US");
    // A closed module can be started again, and TearDown then has an open one to close.
    ASSERT_TRUE(module->init());
}

TEST_F(TarvishModuleTest, BindingsAndTheMusicPlayerList)
{
    WinchTemplate winch;
    EXPECT_EQ(read(&winch, "nbrLinks"), "15");
    // Values are written as text and then checked in the C++ field itself, which proves that the
    // binding reaches that field and converts the type.
    write(&winch, "inputToDropWire", "7");
    EXPECT_EQ(winch.inputToDropWire, 7);
    write(&winch, "wireLinkTemplateName", "rope");
    EXPECT_EQ(winch.wireLinkTemplateName, "rope");
    write(&winch, "hookUpAtFullLength", "1");
    EXPECT_TRUE(winch.hookUpAtFullLength);

    HookTemplate hook;
    EXPECT_EQ(read(&hook, "towingMass"), "1000");
    write(&hook, "inputToRelease", "9");
    EXPECT_EQ(hook.inputToRelease, 9);
    write(&hook, "hookWidth", "2.5");
    EXPECT_EQ(hook.hookWidth, 2.5f);

    WireLinkTemplate link;
    write(&link, "length", "0.5");
    EXPECT_EQ(link.getLength(), 0.5f);

    TurbulenceTemplate turbulence;
    write(&turbulence, "EffectID", "12");
    EXPECT_EQ(turbulence.EffectID, 12);

    MusicPlayerTemplate music;
    EXPECT_EQ(read(&music, "playlist"), "US");

    for (const char* creator :
         {"WinchTemplate", "HookTemplate", "WireLinkTemplate", "TurbulenceTemplate", "MusicPlayerTemplate"})
        EXPECT_NE(vorn::wrapMan->objectCreator(creator), nullptr) << creator;
    // The base class comes first and the derived one second, both given as pointer types.
    EXPECT_TRUE(vorn::wrapMan->derivesFrom(typeid(BundleTemplate*), typeid(WinchTemplate*)));
    EXPECT_TRUE(vorn::wrapMan->derivesFrom(typeid(SimpleObjectTemplate*), typeid(MusicPlayerTemplate*)));

    // The tree lists the players in the order they registered.
    musicManager->createGroup("US");
    auto* t = new MusicPlayerTemplate();
    auto* first = static_cast<MusicPlayer*>(t->createObject());
    auto* second = static_cast<MusicPlayer*>(t->createObject());
    MusicManager* manager = musicManager;
    // The cast gives null both when there is no such binding and when it is not a list.
    auto* players = dynamic_cast<vorn::ListWrapper*>(vorn::wrapMan->wrapper(node(manager), "musicPlayers"));
    ASSERT_NE(players, nullptr);
    EXPECT_EQ(players->numItems(node(manager)), 2);
    std::vector<std::string> names;
    // The wrapper keeps one active item at a time, so each name is copied before moving on. An
    // empty list ends the loop at once.
    for (bool on = players->activateFirstItem(node(manager)); on; on = players->activateNextItem(node(manager)))
        names.push_back(players->listItem()->name());
    EXPECT_EQ(names, (std::vector<std::string>{"musicPlayer0", "musicPlayer1"}));
    EXPECT_EQ(manager->m_playerOrder, (std::vector<MusicPlayer*>{first, second}));
    write(first, "songId", "3");
    EXPECT_EQ(first->songId, 3);
    // A bool reads back as a word, although "1" is accepted when writing.
    EXPECT_EQ(read(first, "playing"), "false");
    first->release();
    // The list is read from the manager each time, so a released player is gone from it at once.
    EXPECT_EQ(players->numItems(node(manager)), 1);
    second->release();
    t->release();
    manager->clean();
    manager->removeGroup("US");
}

TEST_F(TarvishModuleTest, TheTemplateCatalogueInTheTree)
{
    using OWM = ObjectWrapperManager;
    auto* manager = static_cast<OWM*>(objectWrapperManager);
    ASSERT_EQ(manager, &OWM::instance());
    // A node with neither object nor class stands for the global level, where the manager is
    // looked up by name.
    const WNodePtr globals(nullptr, vorn::WrapperBase::NoClassTypeId, false, nullptr, vorn::WrapperBase::NoClassTypeId);
    ASSERT_NE(vorn::wrapMan->wrapper(globals, "objectWrapperManager"), nullptr);

    auto* crate = new SimpleObjectTemplate();
    crate->setName("crate");
    crate->release(); // the registry keeps it
    OWM::SubGroup& sub = manager->findSubGroup("Objects/Vehicles/Air/Heli/");
    // The list is filled directly, which also allows a null entry. It is expected to show up as
    // "NULL" and not be skipped.
    sub.m_objectTemplates.push_back(crate);
    sub.m_objectTemplates.push_back(nullptr);
    OWM::MainGroup* main = nullptr;
    // findSubGroup returns only the sub group, so the main group above it is searched for by name.
    for (OWM::MainGroup* g : manager->mainGroups())
        if (g->name == "vehiclesAir")
            main = g;
    ASSERT_NE(main, nullptr);

    auto names = [](vorn::ListWrapper* list, const WNodePtr& at) {
        std::vector<std::string> out;
        for (bool on = list->activateFirstItem(at); on; on = list->activateNextItem(at))
            out.push_back(list->listItem()->name());
        return out;
    };
    auto* groups = dynamic_cast<vorn::ListWrapper*>(vorn::wrapMan->wrapper(node(manager), "mainGroups"));
    ASSERT_NE(groups, nullptr);
    const std::vector<std::string> mainNames = names(groups, node(manager));
    // Only presence is checked, since the shared catalogue may hold further main groups.
    EXPECT_NE(std::find(mainNames.begin(), mainNames.end(), "vehiclesAir"), mainNames.end());
    auto* subs = dynamic_cast<vorn::ListWrapper*>(vorn::wrapMan->wrapper(node(main), "subGroups"));
    ASSERT_NE(subs, nullptr);
    EXPECT_EQ(names(subs, node(main)), std::vector<std::string>{"heli"});
    auto* templatesList = dynamic_cast<vorn::ListWrapper*>(vorn::wrapMan->wrapper(node(&sub), "objectTemplates"));
    ASSERT_NE(templatesList, nullptr);
    EXPECT_EQ(names(templatesList, node(&sub)), (std::vector<std::string>{"crate", "NULL"}));
    EXPECT_NE(vorn::wrapMan->wrapper(node(&sub), "geometryTemplates"), nullptr);
    EXPECT_EQ(read(main, "name"), "vehiclesAir");
    EXPECT_NE(vorn::wrapMan->objectCreator("OWMMainGroup"), nullptr);
    EXPECT_NE(vorn::wrapMan->objectCreator("OWMSubGroup"), nullptr);

    // Each group keeps a tree file below "wrapperTest/", whatever its name.
    auto* file = dynamic_cast<vorn::FileHandlingWrapper*>(vorn::wrapMan->wrapper(node(main), "FILE"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->fileInfo()->filename(node(main)), "wrapperTest/vehiclesAir");
    struct Case {
        const char* name;
        const char* file;
    };
    // A slash, a backslash, a control character and a pair of dots each become one underscore. So
    // "a/../b" turns into a, three underscores and b, and "..\x" into two underscores and x. An
    // empty name and a single dot give one underscore, so a file name always remains. The literal
    // with \x01 is split because the letters a and b would otherwise be read as more hex digits.
    const std::vector<Case> cases = {
        {"..", "wrapperTest/_"},         {"", "wrapperTest/_"},           {".", "wrapperTest/_"},
        {"a/../b", "wrapperTest/a___b"}, {"..\\x", "wrapperTest/__x"},   {"t\x01" "ab\n", "wrapperTest/t_ab_"},
        {"level", "wrapperTest/level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A group outside the catalogue will do, because the file name is worked out from the
        // object in the node. The wrapper found for the first main group serves this one too.
        OWM::MainGroup g(c.name);
        EXPECT_EQ(file->fileInfo()->filename(node(&g)), c.file);
        OWM::SubGroup s(c.name);
        auto* subFile = dynamic_cast<vorn::FileHandlingWrapper*>(vorn::wrapMan->wrapper(node(&s), "FILE"));
        ASSERT_NE(subFile, nullptr);
        EXPECT_EQ(subFile->fileInfo()->filename(node(&s)), c.file);
    }
    // The shared catalogue outlives this test, so both entries are taken out by hand. Passing null
    // removes the null entry.
    manager->removeObjectTemplate(crate);
    manager->removeObjectTemplate(nullptr);
    EXPECT_TRUE(sub.m_objectTemplates.empty());
}

} // namespace

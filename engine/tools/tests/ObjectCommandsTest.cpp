// The editing commands as the console and scripts see them: their
// registration records, their answers through the interpreter, the access
// they need, and the keys they share with the game template commands.

#include <algorithm>
#include <cstring>

#include "ObjectAdminTestWorld.h"
#include "console/Console.h"
#include "core/console/ConsoleClass.h"
#include "core/console/ConsoleObjects.h"
#include "engine/tools/ObjectAdmin.h"
#include "engine/tools/ObjectModule.h"

namespace tooltest {
namespace {

class ObjectCommands : public ToolWorld {};

// A plain TEST without the fixture: it reads only the registration records and runs no command, so
// it needs no managers.
TEST(ObjectCommandRecords, TwentyTwoStaticFullAccessCommandsInTableOrder)
{
    // One expected record. In the table, kind is 1 for createDistanceFromCamera and the two active
    // commands, which read without an argument and write with one. The args field holds the
    // argument types joined by commas.
    struct Row {
        const char* group;
        const char* name;
        int kind;
        int min, max;
        const char* result;
        const char* args;
    };
    const char* obj = "world::IObject*";
    const char* tpl = "const world::IObjectTemplate*";
    // Rows are compared with the module's list by position, so a new command needs its row at the
    // same place. A min of 1 marks the two commands that cannot be called without an argument.
    const Row rows[] = {
        {"Object", "create", 0, 0, 3, obj, "const world::IObjectTemplate*,Vec3,Vec3"},
        {"Object", "createDistanceFromCamera", 1, 0, 1, "float", "float"},
        {"Object", "active", 1, 0, 1, obj, obj},
        {"Object", "info", 0, 0, 1, "std::string", obj},
        {"Object", "delete", 0, 0, 1, "void", obj},
        {"Object", "deleteAll", 0, 0, 0, "std::string", ""},
        {"Object", "list", 0, 0, 0, "std::string", ""},
        {"Object", "printScript", 0, 0, 1, "std::string", obj},
        {"Object", "listObjectsOfTemplate", 0, 0, 1, "std::string", tpl},
        {"Object", "start", 0, 0, 1, "void", obj},
        {"Object", "stop", 0, 0, 1, "void", obj},
        {"Object", "loadAll", 0, 0, 1, "bool", "std::string"},
        {"Object", "setObjectToGround", 0, 1, 1, "Vec3", obj},
        {"Object", "getGroundPos", 0, 1, 1, "Vec3", "Vec3"},
        {"ObjectTemplate", "active", 1, 0, 1, tpl, tpl},
        {"ObjectTemplate", "info", 0, 0, 1, "std::string", tpl},
        {"ObjectTemplate", "delete", 0, 0, 1, "void", tpl},
        {"ObjectTemplate", "update", 0, 0, 1, "void", tpl},
        {"ObjectTemplate", "updateAll", 0, 0, 0, "void", ""},
        {"ObjectTemplate", "list", 0, 0, 1, "std::string", "std::string"},
        {"ObjectTemplate", "loadAll", 0, 0, 0, "bool", ""},
        {"ObjectTemplate", "type", 0, 0, 1, "std::string", tpl},
    };
    const auto& list = tool::objectModuleList();
    // Has to be fatal: the loop below advances the list iterator once per row without checking for
    // the end.
    ASSERT_EQ(list.size(), std::size(rows));
    auto it = list.begin();
    for (const Row& row : rows) {
        const ConsoleObject* c = *it++;
        SCOPED_TRACE(std::string(row.group) + "." + row.name);
        EXPECT_STREQ(c->getObjectName(), row.group);
        EXPECT_STREQ(c->getFunctionName(), row.name);
        EXPECT_EQ(c->getType(), row.kind);
        EXPECT_EQ(c->getMinNoArgs(), row.min);
        EXPECT_EQ(c->getMaxNoArgs(), row.max);
        EXPECT_STREQ(c->getReturnType(), row.result);
        std::string args;
        // Joins the types up to the maximum count, so Object.create gives three types with two
        // commas, and a command with max 0 leaves the text empty.
        for (int i = 0; i < row.max; ++i)
            args += std::string(i ? "," : "") + c->getArgType(i);
        EXPECT_EQ(args, row.args);
        EXPECT_EQ(c->getAccess(), static_cast<unsigned int>(fullAccess));
        EXPECT_FALSE(c->isDynamic());
        EXPECT_TRUE(c->isActive());
        EXPECT_FALSE(c->hasRange());
    }
}

// The steps build on each other: each one relies on the active object, active template and
// distance left by those before it.
TEST_F(ObjectCommands, CreateDistanceAndActiveThroughTheConsole)
{
    makeTemplate("crate", 1.0f);
    SizedTemplate* big = makeTemplate("tower", 4.0f);
    // Cleared so that Object.create without an argument has no template to fall back on.
    objectTemplateManager->setActiveObjectTemplate(nullptr);
    EXPECT_EQ(run("Object.createDistanceFromCamera"), "5");
    // No template: nothing made, no active object.
    EXPECT_EQ(run("Object.create"), "NoObject");
    EXPECT_EQ(run("Object.active"), "NoObject");

    const std::string created = run("Object.create crate 10/20/30 90/0/0");
    ASSERT_NE(objectManager->getActiveObject(), nullptr);
    EXPECT_EQ(created, "id" + std::to_string(objectManager->getActiveObject()->m_id));
    // The distance decides where the object lands, not the position argument: the camera's x of 1
    // plus 5 gives 6, although the line says 10.
    EXPECT_NEAR(objectManager->getActiveObject()->getAbsolutePosition().x, kCameraPosition.x + 5.0f, 1e-4f);
    // Creating from a named template also makes that template the active one.
    EXPECT_EQ(run("ObjectTemplate.active"), "crate");
    run("Object.createDistanceFromCamera 12.5");
    EXPECT_EQ(lastStatus, 0);
    EXPECT_EQ(run("Object.createDistanceFromCamera"), "12.5");
    // The get form reaches the same command as the bare name.
    EXPECT_EQ(run("Object.getCreateDistanceFromCamera"), "12.5");
    // Without a template argument the active one is used.
    run("Object.create");
    EXPECT_NEAR(objectManager->getActiveObject()->getAbsolutePosition().x, kCameraPosition.x + 12.5f, 1e-4f);
    run("ObjectTemplate.active tower");
    EXPECT_EQ(objectTemplateManager->getActiveObjectTemplate(), big);
    run("Object.create tower 1/2/3");
    IObject* tall = objectManager->getActiveObject();
    tall->setName("tall");
    // A named object is answered by its name; the unnamed crate above was answered as "id" and its
    // number.
    EXPECT_EQ(run("Object.active"), "tall");
    // The tower's radius of 4 adds nothing to the distance: x is 1 + 12.5 = 13.5, as for the crate
    // of radius 1.
    EXPECT_NEAR(tall->getAbsolutePosition().x, kCameraPosition.x + 12.5f, 1e-4f);

    // A word naming no object leaves none active and the template as it was.
    EXPECT_EQ(run("Object.active nothing"), "");
    EXPECT_EQ(objectManager->getActiveObject(), nullptr);
    EXPECT_EQ(objectTemplateManager->getActiveObjectTemplate(), big);
    run("Object.setActive tall");
    EXPECT_EQ(objectManager->getActiveObject(), tall);
    // An unknown template name clears the active template but leaves the active object alone.
    run("ObjectTemplate.active nothing");
    EXPECT_EQ(objectTemplateManager->getActiveObjectTemplate(), nullptr);
    EXPECT_EQ(run("ObjectTemplate.active"), "NoObjectTemplate");
    EXPECT_EQ(objectManager->getActiveObject(), tall);
}

TEST_F(ObjectCommands, IdWordsNameObjectIds)
{
    SizedTemplate* crate = makeTemplate("crate", 1.0f);
    IObject* object = tool::objectTemplateAdm.createObject(crate);
    object->setName("idle");
    const std::string id = std::to_string(object->m_id);
    const std::string info = "\"idle\" with ID " + id + " of template \"crate\" of primitive SimpleObject";
    // The prefix is matched in either case and characters after the digits are ignored, so for id
    // 7 the words id7, ID7 and iD7x would all name the same object.
    for (const std::string& word : {"id" + id, "ID" + id, "iD" + id + "x"})
        EXPECT_EQ(run("Object.info " + word), info) << word;
    // "idle" begins with "id": it is read as id 0, which names no object.
    EXPECT_EQ(run("Object.info idle"), "No object");
}

TEST_F(ObjectCommands, TextsAnswersAndDefaults)
{
    objectTemplateManager->setActiveObjectTemplate(nullptr);
    EXPECT_EQ(run("Object.info"), "No object");
    EXPECT_EQ(run("ObjectTemplate.info"), "No object template");
    EXPECT_EQ(run("ObjectTemplate.type"), "No object template");
    // A word that names no object gives the zero vector instead of an error.
    EXPECT_EQ(run("Object.setObjectToGround nothing"), "0/0/0");
    // No ground has been set up in this world, so the position comes back unchanged.
    EXPECT_EQ(run("Object.getGroundPos 10/0/20"), "10/0/20");
    run("Object.setObjectToGround");
    // Status 2 because this command needs at least one argument; it does not fall back on the
    // active object.
    EXPECT_EQ(lastStatus, 2);

    makeTemplate("Crate", 1.0f);
    makeTemplate("barrel", 1.0f);
    run("Object.create barrel");
    EXPECT_EQ(run("ObjectTemplate.type"), "SimpleObject");
    EXPECT_EQ(run("ObjectTemplate.info"), "\"barrel\" of primitive SimpleObject");
    // The filter ignores case: "cr" finds "Crate" and leaves out "barrel".
    EXPECT_EQ(run("ObjectTemplate.list cr"), "Crate\n");
    const std::string listed = run("Object.list");
    EXPECT_EQ(listed, "id" + std::to_string(objectManager->getActiveObject()->m_id) + "\n");
    EXPECT_EQ(run("Object.listObjectsOfTemplate Crate"), "");
    EXPECT_EQ(run("Object.printScript"), "");
    EXPECT_EQ(run("Object.deleteAll"), "");
    EXPECT_EQ(lastStatus, 0);
    EXPECT_EQ(objectManager->getActiveObject(), nullptr);
    // Deletion is deferred. The active object is cleared at once, but the list is checked only
    // after the pending objects have been destroyed.
    destroyPending();
    EXPECT_EQ(run("Object.list"), "");
    run("ObjectTemplate.delete barrel");
    // The first name is a template this test never made; it is present besides the test's own.
    // Without a filter, both are listed.
    EXPECT_EQ(run("ObjectTemplate.list"), "ObjectManagerCamera\nCrate\n");
}

TEST_F(ObjectCommands, LoadAllRunsScriptsInsideTheirFoldersOnly)
{
    SizedTemplate* crate = makeTemplate("crate", 1.0f);
    scripts.files["level/x.con"] = "Object.create crate\nObject.create crate\n";
    // This object exists before the script runs, so the count of two further down shows that
    // loadAll removed it.
    tool::objectTemplateAdm.createObject(crate);
    EXPECT_EQ(run("Object.loadAll x.con"), "1");
    destroyPending();
    // The name is taken relative to the level folder: x.con is opened as level/x.con.
    EXPECT_EQ(scripts.opened, std::vector<std::string>{"level/x.con"});
    // The old object went, the script made two; none is left active.
    const std::string made = run("Object.list");
    EXPECT_EQ(std::count(made.begin(), made.end(), '\n'), 2);
    EXPECT_EQ(objectManager->getActiveObject(), nullptr);

    EXPECT_EQ(run("Object.loadAll"), "1"); // "Objects.con", missing
    EXPECT_EQ(scripts.opened.back(), "level/Objects.con");
    // The previous loadAll removed the script's two objects, so this one is the only object that
    // the refused calls below could lose.
    run("Object.create crate");
    destroyPending();
    scripts.opened.clear();
    // Three ways out of the folder: a direct step up, a path that goes down one level and then up
    // two, and an absolute path.
    for (const char* outside : {"../x.con", "a/../../x.con", "/etc/passwd"})
        EXPECT_EQ(run(std::string("Object.loadAll ") + outside), "0") << outside;
    // A refused name is turned away before a script is opened or an object deleted, which is why
    // one object is still listed below.
    EXPECT_TRUE(scripts.opened.empty());
    const std::string kept = run("Object.list");
    EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 1);

    EXPECT_EQ(run("ObjectTemplate.loadAll"), "1");
    // The list was cleared before the refused names and they opened nothing, so this fixed path is
    // the only entry.
    EXPECT_EQ(scripts.opened, std::vector<std::string>{"object/ObjectTemplates.con"});
    EXPECT_EQ(objectTemplateManager->getActiveObjectTemplate(), nullptr);
}

// Reading is refused as well as changing: the createDistanceFromCamera line has no argument and
// would only report the value. The status is 2, the same as for a missing argument.
TEST_F(ObjectCommands, EndUsersAreRefused)
{
    for (const char* line : {"Object.info", "Object.create", "ObjectTemplate.list", "Object.createDistanceFromCamera"}) {
        EXPECT_EQ(run(line, endUserAccess), "Unauthorized method!") << line;
        EXPECT_EQ(lastStatus, 2);
    }
}

// Stand-ins for the game template commands that share keys with these:
// a fire-arms "type" and an object spawner's "setActive".
constexpr std::uint32_t kFireArms = 38036;
// Tests pass these IDs to makeTemplate, so that a SizedTemplate is accepted by the two lookup
// functions below.
constexpr std::uint32_t kSpawner = 38049;

IObjectTemplate* fireArmsTemplate()
{
    IObjectTemplate* t = objectTemplateManager ? objectTemplateManager->getActiveObjectTemplate() : nullptr;
    return t && t->getClassID() == kFireArms ? t : nullptr;
}
// The same for "setActive", judged by the active object; an object without a template does not
// count as a spawner.
IObject* spawner()
{
    IObject* o = objectManager ? objectManager->getActiveObject() : nullptr;
    return o && o->m_template && o->m_template->getClassID() == kSpawner ? o : nullptr;
}
std::string fireArmsType(IObjectTemplate&) { return "fire arms"; }
int spawnerCalls = 0;
void spawnerSetActive(IObject&, bool) { ++spawnerCalls; }

// A function-local static is built on first use, so the list exists by the time the command
// objects below add themselves during static initialisation.
std::list<ConsoleObject*>& standIns()
{
    static std::list<ConsoleObject*> list;
    return list;
}
using enum vorn::mox2::ConsoleName;
// Supplies the group and access for the command defined after it, which gives only its own name.
// The order of these four definitions therefore matters.
SetConsoleClassDefaults StandInObjectSetConsoleClassDefaults("Object", fullAccess);
ConsoleMethod<void(bool), spawnerSetActive, spawner> cmdSpawnerSetActive{standIns(), Static, "setActive"};
SetConsoleClassDefaults StandInTemplateSetConsoleClassDefaults("ObjectTemplate", fullAccess);
ConsoleReadOnly<std::string, fireArmsType, fireArmsTemplate> cmdFireArmsType{standIns(), Dynamic, "type"};

TEST_F(ObjectCommands, GameTemplateCommandsRegisteredFirstWinWhileActive)
{
    ConsoleObjects registry;
    registry.registerConsoleObjects(standIns());
    registry.registerConsoleObjects(tool::objectModuleList());
    // Both lambdas search again on each call, because the result depends on what is active at that
    // moment.
    auto typeCommand = [&] { return registry.getConsoleObject("ObjectTemplate", "type"); };
    auto setActiveCommand = [&] { return registry.getConsoleObject("Object", "setActive"); };

    SizedTemplate* gun = makeTemplate("gun", 1.0f, kFireArms);
    SizedTemplate* spawn = makeTemplate("spawn", 1.0f, kSpawner);
    SizedTemplate* crate = makeTemplate("crate", 1.0f);

    objectTemplateManager->setActiveObjectTemplate(gun);
    EXPECT_EQ(typeCommand(), &cmdFireArmsType);
    // With a crate active, fireArmsTemplate returns null, so the same key now leads to the
    // editor's command.
    objectTemplateManager->setActiveObjectTemplate(crate);
    ASSERT_NE(typeCommand(), nullptr);
    EXPECT_EQ(typeCommand()->execute(nullptr, 0), "SimpleObject");

    // With no spawner active the set form reaches the editor's "active".
    IObject* box = tool::objectTemplateAdm.createObject(crate);
    ConsoleObject* found = setActiveCommand();
    ASSERT_NE(found, nullptr);
    // The editor's list has no command called setActive; the lookup drops "set" and finds
    // "active".
    EXPECT_STREQ(found->getFunctionName(), "active");
    std::string none = "nothing";
    found->execute(&none, 1);
    EXPECT_EQ(objectManager->getActiveObject(), nullptr);
    // The box was given no name, so it is addressed by its id.
    std::string name = "id" + std::to_string(box->m_id);
    found->execute(&name, 1);
    EXPECT_EQ(objectManager->getActiveObject(), box);

    // The new object becomes the active one, so spawner() finds it and the exact name wins over
    // the set form.
    tool::objectTemplateAdm.createObject(spawn);
    EXPECT_EQ(setActiveCommand(), &cmdSpawnerSetActive);
    std::string on = "1";
    setActiveCommand()->execute(&on, 1);
    EXPECT_EQ(spawnerCalls, 1);
    // Neither active: the inactive exact binding, refused by the interpreter.
    EXPECT_EQ(registry.getConsoleObject("Object", "getActive")->getFunctionName(), std::string("active"));
    objectManager->setActiveObject(nullptr);
    ConsoleObjects alone;
    alone.registerConsoleObjects(standIns());
    // An inactive command is still returned when nothing else matches, so a result other than null
    // does not mean that the command can run.
    EXPECT_EQ(alone.getConsoleObject("Object", "setActive"), &cmdSpawnerSetActive);
}

// Repeats the setActive case through the real console. The registration is a static local, so it
// happens once per process and stays in place for later tests.
TEST_F(ObjectCommands, SetFormReachesActiveThroughTheInterpreter)
{
    // The stand-in lies in the process's registry beside the editor's.
    static const bool registered = mainConsoleObjects().registerConsoleObjects(standIns());
    (void)registered;
    SizedTemplate* crate = makeTemplate("crate", 1.0f);
    IObject* box = tool::objectTemplateAdm.createObject(crate);
    box->setName("box");
    // Clears the active object so that the last check can pass only through the command's own
    // work.
    objectManager->setActiveObject(nullptr);
    EXPECT_EQ(run("Object.setActive box"), "");
    EXPECT_EQ(lastStatus, 0);
    EXPECT_EQ(objectManager->getActiveObject(), box);
}

TEST_F(ObjectCommands, PreCacheScriptLinesRunAsCommands)
{
    // The lines the game writes for its pre-cache script.
    makeTemplate("crate", 1.0f);
    makeTemplate("tower", 4.0f);
    // Rem lines and blank lines do nothing. The word after Object.active names no object and so
    // clears the active one, while Object.delete without an argument takes the object just
    // created.
    scripts.files["level/PreCache.con"] = "Rem\nRem PreCache Objects\nRem\n\nObject.active __QZ_NONE__\n"
                                          "Object.create crate\nObject.delete\nObject.create tower\nObject.delete\n"
                                          "Object.active __QZ_NONE__\n";
    ASSERT_TRUE(io::mainConsole->run("level/PreCache.con"));
    destroyPending();
    EXPECT_EQ(run("Object.list"), "");
    EXPECT_EQ(objectManager->getActiveObject(), nullptr);
    // Deleting objects or clearing the active one leaves the active template alone, so the
    // template of the last create remains.
    EXPECT_EQ(run("ObjectTemplate.active"), "tower");
}

} // namespace
} // namespace tooltest

// The spawn system module and its commands, as a level script uses them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "SpawnTestSupport.h"
#include "console/OldConsole.h"
#include "core/console/ConsoleObjects.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/objects/ObjectFlags.h"
#include "engine/world/templates/ObjectTemplate.h"
#include "game/QZSpawnSystem/QZSpawnSystemModule.h"
#include "game/objects/rounds/ControlPoint.h"

namespace {

using namespace spawntest;
using vorn::qz::QZSpawnSystemModule;

// Drives the spawn commands as script text. Each test gets its own console on top of the manager,
// template and point helpers inherited from SpawnTest.
class SpawnCommands : public SpawnTest {
protected:
    // Runs each line of a script and answers the results, one per line.
    std::string run(const std::string& script, AccessType access = fullAccess)
    {
        std::istringstream lines(script);
        std::string line, results;
        while (std::getline(lines, line)) {
            std::string result;
            // The return value is dropped on purpose for these checks: a refused or inactive
            // command shows itself through the text in result.
            m_console.handleCommand(line, result, access);
            // A command that answers nothing still adds its newline, so the expected strings hold
            // one entry per script line. A set followed by a read of 1 gives "\n1\n".
            results += result + "\n";
        }
        return results;
    }

    io::OldConsole m_console;
};

// Pins what the module offers to the outside: its interfaces, its class ids and names, and the
// signature of each command.
TEST(QZSpawnSystemModule, OffersBothClassesAndTwentyEightCommands)
{
    QZSpawnSystemModule m;
    m.addRef();
    EXPECT_EQ(m.queryInterface(IID_IBase), &m);
    EXPECT_EQ(m.queryInterface(IID_IModule), &m);
    EXPECT_EQ(m.queryInterface(IID_IClassServer), &m);
    std::vector<ClassRegInfo> classes;
    m.getClassList(classes);
    ASSERT_EQ(classes.size(), 2u);
    // The ids are written as plain numbers rather than through the constants, so changing a
    // constant by accident makes the test fail.
    EXPECT_EQ(classes[0].classId, 38045u);
    EXPECT_EQ(classes[0].className, "vorn.qz.QZSpawnPoint");
    EXPECT_EQ(classes[1].classId, 50312u);
    EXPECT_EQ(classes[1].className, "vorn.qz.QZSpawnPointManager");
    std::vector<SingletonRegInfo> singletons;
    m.getSingletonList(singletons);
    // The manager is created through the world's setSpawnPointManager, so it must not be offered
    // as a singleton as well.
    EXPECT_TRUE(singletons.empty());

    // One row per command. A property takes 0 to 1 arguments, none to read and one to set. argType
    // is null for commands without arguments.
    struct Expected {
        const char* group;
        const char* name;
        int kind, minArgs, maxArgs;
        const char* argType;
        const char* returns;
    };
    // The registered names start with a lower-case letter although the module passes
    // "SpawnPointManager" and "ObjectTemplate". Scripts may write either form, and the tests below
    // mix them.
    const char* M = "spawnPointManager";
    const char* T = "objectTemplate";
    const int P = kConsoleProperty, F = kConsoleMethod;
    // The rows stand in the order in which the module declares its commands, since the list is
    // walked in step with this table. A new command needs its row at the matching place.
    const Expected expected[] = {
        {M, "group", P, 0, 1, "unsigned int", "unsigned int"},
        {M, "groupTeam", P, 0, 1, "int", "int"},
        {M, "groupPos", P, 0, 1, "Math::Vec3", "Math::Vec3"},
        {M, "groupIcon", P, 0, 1, "std::string", "std::string"},
        {M, "groupActive", P, 0, 1, "bool", "bool"},
        {M, "groupEnableToChangeTeam", P, 0, 1, "bool", "bool"},
        {M, "onlyForAI", P, 0, 1, "bool", "bool"},
        {M, "onlyForHuman", P, 0, 1, "bool", "bool"},
        {M, "showDummy", F, 1, 1, "bool", "void"},
        {M, "createLines", F, 0, 0, nullptr, "void"},
        {M, "listSpawnPoints", F, 0, 0, nullptr, "std::string"},
        {M, "listControlPoints", F, 0, 0, nullptr, "std::string"},
        {M, "listObjectSpawners", F, 0, 0, nullptr, "std::string"},
        {T, "setSpawnRotation", F, 1, 1, "Math::Vec3", "void"},
        {T, "setSpawnPositionOffset", F, 1, 1, "Math::Vec3", "void"},
        {T, "setSpawnPreventionDelay", F, 1, 1, "float", "void"},
        {T, "setSpawnId", F, 1, 1, "unsigned int", "void"},
        {T, "setGroup", F, 1, 1, "int", "void"},
        {T, "getSpawnId", F, 0, 0, nullptr, "unsigned int"},
        {T, "getGroup", F, 0, 0, nullptr, "int"},
        {T, "setSpawnAsParaTroper", F, 1, 1, "bool", "void"},
        {T, "setAIEnterOnSpawn", F, 1, 1, "bool", "void"},
        {T, "setEnterOnSpawn", F, 1, 1, "bool", "void"},
        {T, "setUseRollingSpawnGroup", F, 1, 1, "bool", "void"},
        {T, "allowSpawningBelowGround", P, 0, 1, "bool", "bool"},
        {T, "aiSpawnIfVehicles", P, 0, 1, "bool", "bool"},
        {T, "aiMovingSpawn", P, 0, 1, "bool", "bool"},
        {T, "rollingSpawnTeam", P, 0, 1, "int", "int"},
    };
    const auto& list = vorn::qz::spawnSystemConsoleObjects();
    // Has to stop the test on a mismatch: the loop below advances the list iterator without
    // checking for the end.
    ASSERT_EQ(list.size(), std::size(expected));
    auto it = list.begin();
    for (const Expected& e : expected) {
        // Takes the object behind the stored pointer, then moves on to the next list entry.
        const ConsoleObject& c = **it++;
        SCOPED_TRACE(e.name);
        EXPECT_STREQ(c.getObjectName(), e.group);
        EXPECT_STREQ(c.getFunctionName(), e.name);
        EXPECT_EQ(c.getType(), e.kind);
        EXPECT_EQ(c.getAccess(), fullAccess);
        EXPECT_EQ(c.getMinNoArgs(), e.minArgs);
        EXPECT_EQ(c.getMaxNoArgs(), e.maxArgs);
        // Commands without arguments have no argument 0 to ask about.
        if (e.argType) {
            EXPECT_STREQ(c.getArgType(0), e.argType);
        }
        EXPECT_STREQ(c.getReturnType(), e.returns);
        EXPECT_FALSE(c.hasRange());
        EXPECT_TRUE(c.isDynamic());
    }
}

// Follows a level script through selecting, configuring and reading a group, first without points
// and then with one.
TEST_F(SpawnCommands, ALevelScriptSetsUpItsGroups)
{
    // A fresh manager's current group 0 does not exist yet.
    EXPECT_EQ(run("SpawnPointManager.groupTeam"), "Method is not active!\n");
    // The first groupTeam 2 meets a locked group, so the read still gives -1. After unlocking, the
    // same command gives 2. The word "two" is no number: it changes nothing and the next read is 2
    // again. Sixteen commands give sixteen result lines, empty ones for the sets.
    EXPECT_EQ(run("SpawnPointManager.group 7\n"
                  "SpawnPointManager.groupTeam\n"
                  "SpawnPointManager.group\n"
                  "spawnPointManager.groupIcon flag_blue.tga\n"
                  "SpawnPointManager.groupIcon\n"
                  "SpawnPointManager.groupEnableToChangeTeam 0\n"
                  "SpawnPointManager.groupTeam 2\n"
                  "SpawnPointManager.groupTeam\n"
                  "SpawnPointManager.groupEnableToChangeTeam 1\n"
                  "SpawnPointManager.groupTeam 2\n"
                  "SpawnPointManager.groupTeam\n"
                  "SpawnPointManager.groupTeam two\n"
                  "SpawnPointManager.groupTeam\n"
                  "SpawnPointManager.onlyForAI 1\n"
                  "SpawnPointManager.onlyForAI\n"
                  "SpawnPointManager.onlyForAI 0\n"),
              "\n-1\n7\n\nflag_blue.tga\n\n\n-1\n\n\n2\n\n2\n\n1\n\n");

    // A group without points is never usable and sits at their mean.
    EXPECT_EQ(run("SpawnPointManager.groupActive 1\n"
                  "SpawnPointManager.groupActive\n"
                  "SpawnPointManager.groupPos 10/20/30\n"
                  "SpawnPointManager.groupPos\n"),
              "\n0\n\n0/0/0\n");
    QZSpawnGroup* seven = manager().getSpawnGroup(7);
    ASSERT_NE(seven, nullptr);
    // The point's template names group 7, so creating it makes it a member. With a single member
    // the mean is that point's position, hence 10/2.5/-3 and not the 10/20/30 written before, and
    // the group now reads as active.
    makePoint(makeTemplate(7), Vec3(10.0f, 2.5f, -3.0f));
    manager().setGroup(7);
    EXPECT_EQ(run("SpawnPointManager.groupActive\nSpawnPointManager.groupPos\n"), "1\n10/2.5/-3\n");
    // The flag wins over the members: switched off, the group reads 0 although it has a usable
    // point.
    EXPECT_EQ(run("SpawnPointManager.groupActive 0\nSpawnPointManager.groupActive\n"), "\n0\n");

    // Configuration needs full access.
    EXPECT_NE(run("SpawnPointManager.group 8", endUserAccess), "\n");
    // The selection is still 7, so the call with lower access was really refused and did not
    // merely answer with a message.
    EXPECT_EQ(manager().getGroup(), 7);
}

// Checks that the script name leads to the game's template class and that the commands write to
// whichever such template is active.
TEST_F(SpawnCommands, TemplateCommandsActOnTheActiveSpawnPointTemplate)
{
    IObjectTemplate* t = objectTemplateManager->createTemplate("SpawnPoint", "BlueBase");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getClassID(), 38045u) << "the script name makes the game's template";
    // Gives back the reference that createTemplate handed out. The template is used further on, so
    // this relies on the template manager keeping it alive.
    t->release();
    objectTemplateManager->setActiveObjectTemplate(t);
    // A new template has group -1. "setGroup x" cannot be read as a number, so the group stays 3.
    // The last nine commands only set values and give empty lines; their effect is checked on the
    // fields below.
    EXPECT_EQ(run("ObjectTemplate.getGroup\n"
                  "ObjectTemplate.setGroup 3\n"
                  "ObjectTemplate.getGroup\n"
                  "ObjectTemplate.setGroup x\n"
                  "ObjectTemplate.getGroup\n"
                  "ObjectTemplate.aiMovingSpawn\n"
                  "ObjectTemplate.aiMovingSpawn 1\n"
                  "ObjectTemplate.aiMovingSpawn\n"
                  "ObjectTemplate.setSpawnId 12\n"
                  "ObjectTemplate.getSpawnId\n"
                  "ObjectTemplate.rollingSpawnTeam 2\n"
                  "ObjectTemplate.rollingSpawnTeam\n"
                  "objectTemplate.setSpawnRotation 1/2/3\n"
                  "ObjectTemplate.setSpawnPositionOffset 5\n"
                  "ObjectTemplate.setSpawnPreventionDelay 2.5\n"
                  "ObjectTemplate.setEnterOnSpawn 1\n"
                  "ObjectTemplate.setAIEnterOnSpawn 1\n"
                  "ObjectTemplate.setSpawnAsParaTroper 1\n"
                  "ObjectTemplate.setUseRollingSpawnGroup 1\n"
                  "ObjectTemplate.allowSpawningBelowGround 1\n"
                  "ObjectTemplate.aiSpawnIfVehicles 1\n"),
              "-1\n\n3\n\n3\n0\n\n1\n\n12\n\n2\n\n\n\n\n\n\n\n\n\n");
    // Most of these settings have no matching read command, so the test looks at the fields
    // directly. The class id compared above is what makes the cast valid.
    const auto* s = static_cast<const QZSpawnPointTemplate*>(t);
    EXPECT_EQ(s->m_spawnRotation, Vec3(1.0f, 2.0f, 3.0f));
    // A single number given for a vector fills all three components, so "5" becomes 5/5/5.
    EXPECT_EQ(s->m_spawnPositionOffset, Vec3(5.0f, 5.0f, 5.0f));
    EXPECT_FLOAT_EQ(s->m_spawnPreventionDelay, 2.5f);
    EXPECT_TRUE(s->m_enterOnSpawn && s->m_aiEnterOnSpawn && s->m_spawnAsParaTroper && s->m_useRollingSpawnGroup &&
                s->m_allowSpawningBelowGround && s->m_aiSpawnIfVehicles);

    // Another kind of template leaves these commands inactive.
    struct Other : ObjectTemplate {
        // An id other than the game's own template id, which is enough for the command's finder to
        // turn the template down.
        std::uint32_t getClassID() const override { return CID_SpawnPointTemplate; }
        IObject* createObject() const override { return nullptr; }
    } other;
    objectTemplateManager->setActiveObjectTemplate(&other);
    EXPECT_EQ(run("ObjectTemplate.setSpawnId 4"), "Method is not active!\n");
    // The other template lives on the stack, so it must stop being the active one before this test
    // ends.
    objectTemplateManager->setActiveObjectTemplate(nullptr);
    // The refused "setSpawnId 4" did not fall back to the template that was active before: it
    // still holds 12.
    EXPECT_EQ(s->m_spawnId, 12u);
}

// An object of a chosen template class in the object grid.
class ClassTemplate : public ObjectTemplate {
public:
    // The id is chosen per instance, so one class can stand in for control points and object
    // spawners alike. In updateFlags the first argument sets flags and the second clears them.
    explicit ClassTemplate(std::uint32_t id, std::uint32_t flags = 0) : m_id(id) { updateFlags(flags, 0); }
    std::uint32_t getClassID() const override { return m_id; }
    // Makes a plain Object. The listings can tell its kind only by the class id of its template.
    IObject* createObject() const override { return new Object(this); }

private:
    std::uint32_t m_id;
};

// Covers the three listings and the showing and hiding of dummies, which reaches object spawners
// as well as spawn points.
TEST_F(SpawnCommands, ListingsAndDummies)
{
    EXPECT_EQ(run("SpawnPointManager.listSpawnPoints"), "\n");
    QZSpawnPoint* a = makePoint(makeTemplate(1));
    QZSpawnPoint* b = makePoint(makeTemplate(2));
    // The listing ends each id with a newline and run adds another, so the text ends in two. The
    // ids come in the order in which the points were made.
    EXPECT_EQ(run("SpawnPointManager.listSpawnPoints"),
              "id" + std::to_string(a->m_id) + "\nid" + std::to_string(b->m_id) + "\n\n");

    ClassTemplate controlPoint(vorn::qz::CID_ControlPointTemplate);
    ClassTemplate spawner(vorn::qz::CID_ObjectSpawnerTemplate);
    IObject* cp = controlPoint.createObject();
    IObject* os = spawner.createObject();
    cp->updateFlags(OF_HAS_COLLISION, 0);
    cp->init();
    os->init();
    // Hidden first, so that showDummy 1 has to set the flag itself for the check below to pass.
    os->updateFlags(0, OF_VISIBLE);
    EXPECT_EQ(run("SpawnPointManager.listControlPoints"), "id" + std::to_string(cp->m_id) + "\n\n");
    EXPECT_EQ(run("SpawnPointManager.listObjectSpawners"), "id" + std::to_string(os->m_id) + "\n\n");

    a->updateFlags(0, OF_VISIBLE);
    run("SpawnPointManager.showDummy 1");
    EXPECT_TRUE(manager().getShowDummy());
    EXPECT_TRUE(a->m_flags & OF_VISIBLE);
    EXPECT_TRUE(os->m_flags & OF_VISIBLE);
    run("SpawnPointManager.showDummy 0");
    // b was never hidden by the test, so its cleared flag can come only from showDummy 0, which
    // must reach each registered point.
    EXPECT_FALSE(a->m_flags & OF_VISIBLE);
    EXPECT_FALSE(b->m_flags & OF_VISIBLE);
    EXPECT_FALSE(os->m_flags & OF_VISIBLE);

    run("SpawnPointManager.createLines");
    // The object cp is found by its template's class id in the listing, but it was never given to
    // objectManager through addControlPoint, and the lines start only from control points held
    // there.
    EXPECT_TRUE(manager().lines().empty()) << "no control point is listed";
    // Both objects refer to templates on this stack frame, so they have to go before the templates
    // do.
    cp->immediateDestroy();
    os->immediateDestroy();
}

// Checks which control points get lines, where the lines lead, and that asking twice does not
// double them.
TEST_F(SpawnCommands, LinesRunFromEachControlPointToTheMembersOfItsFirstGroup)
{
    using vorn::mox2::world::ControlPoint;
    using vorn::mox2::world::ControlPointTemplate;
    // Two members in group 1 give two lines. The third point, in group 2, is there to show up as
    // an extra line if later groups were counted too.
    QZSpawnPoint* a = makePoint(makeTemplate(1), Vec3(10.0f, 0.0f, 0.0f));
    QZSpawnPoint* b = makePoint(makeTemplate(1), Vec3(20.0f, 0.0f, 0.0f));
    makePoint(makeTemplate(2), Vec3(30.0f, 0.0f, 0.0f));
    ASSERT_NE(manager().getSpawnGroup(1), nullptr);

    // First group 1 then 2: only the first counts. Then a point naming a
    // missing group and one naming none.
    struct Case {
        std::vector<int> groups;
    };
    // The inner braces are element lists: {99} is one group numbered 99, not 99 entries, and the
    // last case has no group at all.
    const Case cases[] = {{{1, 2}}, {{99}}, {{}}};
    std::vector<ControlPointTemplate*> templates;
    std::vector<ControlPoint*> points;
    for (const Case& c : cases) {
        auto* t = new ControlPointTemplate();
        for (int g : c.groups)
            t->addSpawnGroupId(g);
        auto* point = new ControlPoint(t);
        // points.size() is read before the push, so the control points stand at z 0, 5 and 10.
        point->setAbsolutePosition(Vec3(0.0f, 0.0f, 5.0f * static_cast<float>(points.size())));
        // Registered by hand, because createLines takes its starting points from this list.
        objectManager->addControlPoint(point);
        templates.push_back(t);
        points.push_back(point);
    }

    // The second call must leave the lines alone; drawing again would give four instead of two.
    run("SpawnPointManager.createLines\nSpawnPointManager.createLines");
    const auto& lines = manager().lines();
    ASSERT_EQ(lines.size(), 2u) << "one line per member of group 1, drawn once";
    // Compares addresses, not coordinates: a line holds pointers to the positions inside the
    // objects and no copies, so it follows an object that moves.
    EXPECT_EQ(lines[0].from, &points[0]->getAbsolutePosition());
    EXPECT_EQ(lines[0].to, &a->getAbsolutePosition());
    EXPECT_EQ(lines[1].to, &b->getAbsolutePosition());
    for (const auto& line : lines)
        EXPECT_EQ(line.colour, 0xff0000u);

    for (ControlPoint* point : points) {
        // Taken off the list before the reference is given up, so that objectManager is not left
        // with a pointer to a released point.
        objectManager->removeControlPoint(point);
        point->release();
    }
    // Released last, since the control points were built on these templates.
    for (ControlPointTemplate* t : templates)
        t->release();
}

} // namespace

// The round objects as scripts define and set them up: object spawner, flag,
// flag base and control point template commands, and the commands of a
// placed object spawner, over real templates and console lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NullGame.h"
#include "engine/world/module/WorldIds.h"
#include "TemplateTestSupport.h"
#include "game/objects/rounds/AreaObject.h"
#include "game/objects/rounds/ControlPoint.h"
#include "game/objects/rounds/Flag.h"
#include "game/objects/rounds/FlagBase.h"
#include "game/objects/rounds/ObjectSpawner.h"
#include "game/objects/weapons/FireArms.h"
#include "game/objects/services/GameModeRules.h"
#include "game/objects/services/SpawnPointManagerFace.h"

namespace {

using namespace templatetest;
namespace qz = vorn::qz;

// The mode value that turns on the custom combat rules. The tests set it against mode 1, where the
// same console lines store their arguments unchanged.
constexpr int kCustomCombat = 5;

// The game that the commands ask for mode and status. Both are plain ints, cast on each call, so a
// test can change them between two console lines and the next line sees the new value.
class ModeGame : public gametest::NullGame {
public:
    // The object is a member of the fixture, so the count is a constant and release never deletes
    // it.
    int addRef() override { return 1; }
    int release() override { return 1; }
    IBase* queryInterface(unsigned int) const override { return nullptr; }
    qz::GamePlayMode getGamePlayMode() override { return static_cast<qz::GamePlayMode>(mode); }
    qz::GameStatus getGameStatus() override { return static_cast<qz::GameStatus>(status); }
    int mode = 0;
    // Starts as the playing status, so a test that doesn't touch it runs as in a started game.
    int status = 1;
};

// Custom combat's vehicle table: one vehicle removed, one replaced.
class VehicleTable : public qz::IGameModeRules {
public:
    bool isWeaponEnabled(const std::string&, int, int) override { return true; }
    // The name is changed in place, and the result says whether the vehicle stays at all. False
    // makes the command store nothing for that team; a name the table doesn't know, such as tank,
    // passes through unchanged.
    bool changeVehicle(std::string& name) override
    {
        if (name == "buggy") // its alternative is "MENU_NONE"
            return false;
        if (name == "jeep")
            name = "heavy_jeep";
        return true;
    }
};

// Records the spawners that register and answers the other questions as if nothing were there. The
// recorded pointers are for comparing only; the registry holds no reference to them.
class SpawnerRegistry : public qz::ISpawnPointManagerFace {
public:
    qz::QZSpawnGroup* getSpawnGroup(std::int32_t) override { return nullptr; }
    std::int32_t getSpawnGroupTeam(const qz::QZSpawnGroup*) const override { return 0; }
    void setSpawnGroupTeam(qz::QZSpawnGroup*, std::int32_t) override {}
    bool getSpawnGroupEnableToChangeTeam(const qz::QZSpawnGroup*) const override { return false; }
    ObjectSpawnerList* getObjectSpawner(std::uint32_t) override { return nullptr; }
    // Repeated ids and repeated spawners are all kept in the order of the calls, so the size of
    // the list counts registrations, not distinct ids.
    void addObjectSpawner(std::uint32_t id, ObjectSpawner* spawner) override { added.push_back({id, spawner}); }
    // Leaves the list alone, so it is a history of what was added and can still name a spawner
    // that has since gone.
    void removeObjectSpawner(ObjectSpawner*) override {}
    bool getSpawnPointEnabled(const ISpawnPoint*) const override { return false; }
    void setSpawnPointEnabled(ISpawnPoint*, bool) override {}
    std::vector<std::pair<std::uint32_t, ObjectSpawner*>> added;
};

// Gives the object manager something to make its camera from. A plain Object is enough, because
// the outline test only moves the camera.
class CameraTemplate : public ClassTemplate {
public:
    CameraTemplate() : ClassTemplate(CID_CameraTemplate) {}
    IObject* createObject() const override { return new Object(this); }
};

// One console line and the exact text it must answer. Both are borrowed pointers, so a text built
// at run time has to live until expectLines returns. A setter answers with empty text, but so does
// a count refused for its range, so an empty answer alone doesn't prove that the value was taken.
struct Line {
    const char* text;
    const char* answer;
};

// Runs console lines against two targets. ObjectTemplate lines act on the active template, which
// create sets; Object lines act on the active object, which place sets. Whatever these two helpers
// make is released in TearDown.
class RoundCommandsTest : public TemplateTest {
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so the global pointers set here live inside
        // its span.
        TemplateTest::SetUp();
        qz::game = &game;
    }
    void TearDown() override
    {
        // Both active pointers are cleared before any release, so that neither manager still names
        // something the loops below may destroy.
        objectManager->setActiveObject(nullptr);
        objectTemplateManager->setActiveObjectTemplate(nullptr);
        // Objects go before templates, because each was built on a pointer to its template. The
        // registry is still installed here, so a spawner that leaves it while being destroyed
        // finds it.
        for (IObject* o : placed)
            o->release();
        for (IObjectTemplate* t : made)
            t->release();
        // These globals can point at members of the fixture, which gtest destroys after the test,
        // so they must not keep their values into the next one.
        qz::setGameModeRules(nullptr);
        qz::setSpawnPointManagerFace(nullptr);
        qz::game = nullptr;
        TemplateTest::TearDown();
    }
    // A template made by its type name, as scripts make it, then active.
    template <class T>
    T* create(const std::string& type, const std::string& name)
    {
        // The reference that createTemplate hands over is kept in the list below, even when the
        // cast fails, so a template of the wrong class is still released.
        IObjectTemplate* created = objectTemplateManager->createTemplate(type, name);
        if (created)
            made.push_back(created);
        auto* t = dynamic_cast<T*>(created);
        // Not fatal: a missing or wrong type is reported with its name, the active template
        // becomes null and the caller gets null.
        EXPECT_NE(t, nullptr) << type;
        objectTemplateManager->setActiveObjectTemplate(t);
        return t;
    }
    // Runs the lines in order, as one script, so a query sees every setter above it. A mismatch is
    // reported with its line and the rest still run.
    static void expectLines(std::initializer_list<Line> lines)
    {
        for (const Line& l : lines)
            EXPECT_EQ(run(l.text).second, l.answer) << l.text;
    }
    // Each call moves the target of Object lines to the new spawner. After a second call the first
    // spawner can only be reached through its pointer.
    ObjectSpawner* place(ObjectSpawnerTemplate* t)
    {
        auto* s = static_cast<ObjectSpawner*>(t->createObject());
        placed.push_back(s);
        objectManager->setActiveObject(s);
        return s;
    }

    // Read through qz::game from SetUp to TearDown, so it has to live as long as the fixture.
    ModeGame game;
    // Outlives the spawners, which leave it when they go.
    SpawnerRegistry registry;
    // This list and the next hold one reference for each entry, dropped in TearDown. Something a
    // test makes with new and releases itself must not be added, or it would be released twice.
    std::vector<IObject*> placed;
    std::vector<IObjectTemplate*> made;
};

// The first three queries run before any setter and so pin the defaults. spawnDelay can only be
// written: given 12 it moves both bounds to 12, and without an argument it complains instead of
// answering. The console shows the team unsigned, so -1 reads back as 2^32 - 1.
TEST_F(RoundCommandsTest, SpawnerTemplateValuesReadBackAsTypedAndDelaysSetBothBounds)
{
    auto* t = create<ObjectSpawnerTemplate>("ObjectSpawner", "tankSpawner");
    expectLines({
        {"ObjectTemplate.timeToLive", "30"},
        {"ObjectTemplate.maxNrOfObjectSpawned", "1"},
        {"ObjectTemplate.nrOfObjectToSpawn", "-1"},
        {"ObjectTemplate.spawnDelay 12", ""},
        {"ObjectTemplate.minSpawnDelay", "12"},
        {"ObjectTemplate.maxSpawnDelay", "12"},
        {"ObjectTemplate.setSpawnDelay 20", ""},
        {"ObjectTemplate.minSpawnDelay", "20"},
        // No order check between the bounds.
        {"ObjectTemplate.maxSpawnDelay 60", ""},
        {"ObjectTemplate.minSpawnDelay 90", ""},
        {"ObjectTemplate.minSpawnDelay", "90"},
        {"ObjectTemplate.maxSpawnDelay", "60"},
        {"ObjectTemplate.spawnDelay", "Too few arguments, the min no of arguments is 1!"},
        {"ObjectTemplate.team -1", ""},
        {"ObjectTemplate.team", "4294967295"},
        {"ObjectTemplate.maxNrOfObjectSpawned 3", ""},
        {"ObjectTemplate.nrOfObjectToSpawn -2", ""},
        {"ObjectTemplate.spawnDelayAtStart 4.5", ""},
        {"ObjectTemplate.timeToLive 45", ""},
        {"ObjectTemplate.distance 250", ""},
        {"ObjectTemplate.useButtonRadius 3", ""},
        {"ObjectTemplate.effectOnSpawn e_spawnSmoke", ""},
        {"ObjectTemplate.effectOnSpawn", "e_spawnSmoke"},
        {"ObjectTemplate.spawnOffset 0/2/0", ""},
        {"ObjectTemplate.spawnOffset", "0/2/0"},
        {"ObjectTemplate.damageWhenLost 0.5", ""},
        {"ObjectTemplate.holdObject 1", ""},
        {"ObjectTemplate.teamOnVehicle 1", ""},
        {"ObjectTemplate.radius 7", ""},
    });
    EXPECT_EQ(t->getTeam(), -1); // the spawner reads it signed
    // The remaining values were set above without a query, so the getters show that each command
    // reached its own member. nrOfObjectToSpawn keeps -2 as typed; it isn't raised to its default
    // of -1.
    EXPECT_EQ(t->getMaxNrOfObjectSpawned(), 3);
    EXPECT_EQ(t->getNrOfObjectToSpawn(), -2);
    EXPECT_FLOAT_EQ(t->getSpawnDelayAtStart(), 4.5f);
    EXPECT_FLOAT_EQ(t->getTimeToLive(), 45.0f);
    EXPECT_FLOAT_EQ(t->getDistance(), 250.0f);
    EXPECT_FLOAT_EQ(t->getUseButtonRadius(), 3.0f);
    EXPECT_FLOAT_EQ(t->getDamageWhenLost(), 0.5f);
    EXPECT_TRUE(t->getHoldObject());
    EXPECT_TRUE(t->getTeamOnVehicle());
    EXPECT_FLOAT_EQ(t->getRadius(), 7.0f);
}

// The hook is a lambda without captures and can't reach a local variable, so the list has static
// storage. It therefore outlives each case, and the loop has to clear it before the line it
// checks.
std::vector<std::string>& countWarnings()
{
    static std::vector<std::string> warnings;
    return warnings;
}

// Counts that size what every placed object makes (magazine lists, round
// pools, spawner slots) are refused outside their range, with one warning,
// and the template keeps its value.
TEST_F(RoundCommandsTest, CountsThatSizePlacedObjectsAreRefusedOutsideTheirRange)
{
    // The hook is shared by the whole process, so the one in place before is kept and put back at
    // the end.
    const ConsoleWarningHook previous =
        setConsoleWarningHook([](const std::string& m) { countWarnings().push_back(m); });
    // Each row runs on a new template, so `kept` is the default: 3 magazines, 30 rounds, 1 spawned
    // object. Rows sit on both sides of a bound, as 1000 taken and 1001 refused, or -1 taken and
    // -2 refused, and the extremes of int check values far outside.
    const struct {
        const char* type;
        const char* command;
        const char* value;
        const char* kept; // empty: the value is taken
        // Compared word for word as the end of the warning; empty where no warning is expected.
        const char* range;
    } cases[] = {
        {"FireArms", "numOfMag", "2147483647", "3", "-1 to 1000"},
        {"FireArms", "numOfMag", "1001", "3", "-1 to 1000"},
        {"FireArms", "numOfMag", "-2", "3", "-1 to 1000"},
        {"FireArms", "numOfMag", "-2147483648", "3", "-1 to 1000"},
        {"FireArms", "numOfMag", "1000", "", ""},
        {"FireArms", "numOfMag", "-1", "", ""},
        {"FireArms", "magSize", "2147483647", "30", "-1 to 1000"},
        {"FireArms", "magSize", "-2", "30", "-1 to 1000"},
        {"FireArms", "magSize", "1000", "", ""},
        {"FireArms", "magSize", "-1", "", ""},
        {"FireArms", "magSize", "0", "", ""}, // no magazines, as -1
        {"FireArms", "numOfMag", "0", "", ""},
        {"ObjectSpawner", "maxNrOfObjectSpawned", "2147483647", "1", "0 to 1024"},
        {"ObjectSpawner", "maxNrOfObjectSpawned", "-1", "1", "0 to 1024"}, // reads as 4294967295
        {"ObjectSpawner", "maxNrOfObjectSpawned", "1025", "1", "0 to 1024"},
        {"ObjectSpawner", "maxNrOfObjectSpawned", "1024", "", ""},
        {"ObjectSpawner", "maxNrOfObjectSpawned", "0", "", ""},
    };
    // Numbers the templates counted1, counted2 and so on, so that no case sees a value left by an
    // earlier one. It hides the fixture's list of the same name, which create still fills.
    int made = 0;
    for (const auto& c : cases) {
        const std::string line = std::string("ObjectTemplate.") + c.command + " " + c.value;
        SCOPED_TRACE(line);
        // The template class is a compile-time argument of create, so the row's type text has to
        // choose the call.
        if (std::string(c.type) == "FireArms")
            create<FireArmsTemplate>(c.type, "counted" + std::to_string(++made));
        else
            create<ObjectSpawnerTemplate>(c.type, "counted" + std::to_string(++made));
        countWarnings().clear();
        // A refused value gets the same empty answer as an accepted one; only the read back and
        // the warning tell them apart.
        EXPECT_EQ(run(line).second, "");
        EXPECT_EQ(run(std::string("ObjectTemplate.") + c.command).second, c.kept[0] ? c.kept : c.value);
        if (c.kept[0]) {
            // The only refused -1 belongs to maxNrOfObjectSpawned, which the console handles as
            // unsigned, so the warning shows it converted. The -1 rows of the weapon counts are
            // accepted and don't come here, and their refused -2 is shown as typed.
            const std::string shown = std::string(c.value) == "-1" ? "4294967295" : c.value;
            // Fatal, because the next check reads the first element.
            ASSERT_EQ(countWarnings().size(), 1u);
            // For the second row the whole text is "ObjectTemplate.numOfMag 1001 refused: it lies
            // in -1 to 1000".
            EXPECT_EQ(countWarnings()[0],
                      std::string("ObjectTemplate.") + c.command + " " + shown + " refused: it lies in " + c.range);
        } else {
            EXPECT_TRUE(countWarnings().empty());
        }
    }
    // Without this, warnings from later tests would still go into the list above.
    setConsoleWarningHook(previous);
}

// A team keeps its first name, so "1 other" is dropped. The answer lists one name to a line by
// team, not by order of the calls: tankB was set first but follows tankA. objectTemplate with just
// a name means team 0, which is why "first" comes before tankA and "second" finds its place taken.
TEST_F(RoundCommandsTest, SpawnerNamesKeepTheFirstPerTeamAndReadInTeamOrder)
{
    auto* t = create<ObjectSpawnerTemplate>("ObjectSpawner", "mixed");
    expectLines({
        {"ObjectTemplate.objectTemplate", ""},
        {"ObjectTemplate.setObjectTemplate 2 tankB", ""},
        {"ObjectTemplate.setObjectTemplate 1 tankA", ""},
        {"ObjectTemplate.setObjectTemplate 1 other", ""},
        {"ObjectTemplate.objectTemplate", "tankA\ntankB\n"},
        // Team -1 is the highest key.
        {"ObjectTemplate.setObjectTemplate -1 last", ""},
        {"ObjectTemplate.objectTemplate first", ""},
        {"ObjectTemplate.objectTemplate second", ""},
        {"ObjectTemplate.objectTemplate", "first\ntankA\ntankB\nlast\n"},
        // The full name exists, so one argument is refused, not read as objectTemplate.
        {"ObjectTemplate.setObjectTemplate third", "Too few arguments, the min no of arguments is 2!"},
    });
    EXPECT_EQ(t->getObjectTemplates().count(4294967295u), 1u);
    // Six names were accepted as lines, but "other" and "second" met a team already filled, which
    // leaves teams 0, 1, 2 and 4294967295.
    EXPECT_EQ(t->getObjectTemplates().size(), 4u);
}

// The table is asked when a name is set, not when it is read, so the template already holds the
// final names. In mode 5 buggy is left out and jeep is stored as heavy_jeep; in mode 1 the same
// table is installed but has no effect.
TEST_F(RoundCommandsTest, CustomCombatSubstitutesVehiclesAsTheLineRuns)
{
    // Local to this test, so the global pointer to it is cleared again before the body ends.
    VehicleTable table;
    qz::setGameModeRules(&table);
    struct Case {
        int mode;
        const char* stored; // team 1 buggy, team 2 jeep, team 3 tank
    };
    const Case cases[] = {
        {kCustomCombat, "heavy_jeep\ntank\n"},
        {1, "buggy\njeep\ntank\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The mode has to be set before the lines run. Each mode also needs a new template,
        // because a name already stored for a team wouldn't be replaced.
        game.mode = c.mode;
        create<ObjectSpawnerTemplate>("ObjectSpawner", "cc" + std::to_string(c.mode));
        expectLines({
            {"ObjectTemplate.setObjectTemplate 1 buggy", ""},
            {"ObjectTemplate.setObjectTemplate 2 jeep", ""},
            {"ObjectTemplate.setObjectTemplate 3 tank", ""},
        });
        EXPECT_EQ(run("ObjectTemplate.objectTemplate").second, c.stored);
    }
    // Without a game-mode manager custom combat keeps every name.
    qz::setGameModeRules(nullptr);
    // The mode alone changes nothing: buggy, which the table removed above, is now stored.
    game.mode = kCustomCombat;
    create<ObjectSpawnerTemplate>("ObjectSpawner", "ccAlone");
    expectLines({{"ObjectTemplate.objectTemplate buggy", ""}, {"ObjectTemplate.objectTemplate", "buggy\n"}});
}

// The same command text goes to a different member depending on the class of the active template.
// Here radius and team are first sent to a spawner and then to a flag, and each must keep its own
// values.
TEST_F(RoundCommandsTest, OneLineReachesTheMemberOfTheActiveClass)
{
    auto* spawner = create<ObjectSpawnerTemplate>("ObjectSpawner", "s");
    EXPECT_EQ(run("ObjectTemplate.radius 3").second, "");
    EXPECT_EQ(run("ObjectTemplate.team 2").second, "");
    EXPECT_EQ(run("ObjectTemplate.setRadius 4").second, ""); // the set prefix reaches properties
    // Made with new instead of create, so it isn't in the fixture's list and the test has to
    // release it itself.
    auto* flag = new FlagTemplate();
    flag->setName("flag");
    objectTemplateManager->setActiveObjectTemplate(flag);
    // The flag's radius still reads 0 after the spawner's was set, so the two classes don't share
    // the value.
    expectLines({
        {"ObjectTemplate.radius", "0"},
        {"ObjectTemplate.timeToReSpawn", "-1"},
        {"ObjectTemplate.radius 3", ""},
        {"ObjectTemplate.timeToReSpawn 20", ""},
        {"ObjectTemplate.team 2", ""}, // the item template's team
        {"ObjectTemplate.team", "2"},
    });
    // The spawner ends at 4, from setRadius. A 3 here would mean that the flag's later line had
    // reached the spawner.
    EXPECT_FLOAT_EQ(spawner->getRadius(), 4.0f);
    EXPECT_EQ(spawner->getTeam(), 2);
    EXPECT_FLOAT_EQ(flag->getRadius(), 3.0f);
    EXPECT_FLOAT_EQ(flag->getTimeToReSpawn(), 20.0f);
    EXPECT_EQ(flag->getTeam(), 2);
    // The flag stops being the active template before the test gives up its reference.
    objectTemplateManager->setActiveObjectTemplate(nullptr);
    flag->release();
    // Nothing of this kind active: refused.
    create<ObjectSpawnerTemplate>("ObjectSpawner", "s2");
    // The command exists, as the flag just used it, so the refusal concerns the class of the
    // active template, not an unknown name.
    EXPECT_EQ(run("ObjectTemplate.timeToReSpawn").second, "Method is not active!");
}

TEST_F(RoundCommandsTest, PlacedSpawnerTeamsIdsOffsetsAndGround)
{
    // Installed before the ids are set, so that the setOSId lines below have somewhere to
    // register.
    qz::setSpawnPointManagerFace(&registry);
    auto* t = create<ObjectSpawnerTemplate>("ObjectSpawner", "placed");
    expectLines({{"ObjectTemplate.team 1", ""}, {"ObjectTemplate.spawnOffset 1/0/1", ""}});
    game.status = 1; // playing
    ObjectSpawner* s = place(t);
    // Object.team reads and writes the start team. In a running game setTeam 2 therefore leaves
    // the answer at 1, while "Object.team 2" changes it directly.
    expectLines({
        {"Object.getOSId", "-1"},
        {"Object.allowSpawningBelowGround", "0"},
        {"Object.team", "1"},
        {"Object.setTeam 2", ""},
        {"Object.team", "1"}, // a running game keeps the start team
        {"Object.team 2", ""},
        {"Object.team", "2"},
        {"Object.setOSId 0", ""},
        {"Object.getOSId", "0"},
        {"Object.setOSId 3", ""},
        {"Object.getOSId", "3"},
        {"Object.spawnOffset", "1/0/1"},
        {"Object.spawnOffset 0/2/0", ""},
        {"Object.spawnOffset", "0/2/0"},
        {"Object.allowSpawningBelowGround 1", ""},
        {"Object.allowSpawningBelowGround", "1"},
        {"Object.setActive 0", ""},
        {"Object.getOSId 4", "Too many arguments, the max no of arguments is 0!"},
    });
    EXPECT_EQ(s->getTeam(), 2);
    EXPECT_FALSE(s->getActive());
    EXPECT_TRUE(s->getAllowSpawningBelowGround());
    ASSERT_EQ(registry.added.size(), 1u) << "only an id above 0 registers";
    // Id 0 was stored and read back as 0 but didn't register, so the single entry is id 3 with
    // this spawner.
    EXPECT_EQ(registry.added[0], std::make_pair(3u, s));
    // The offset belongs to that spawner only.
    EXPECT_EQ(t->getSpawnOffset().y, 0.0f);
    // A second spawner from the same template starts at the template's 1/0/1, although the first
    // one was moved to 0/2/0, and with its ground setting off.
    ObjectSpawner* other = place(t);
    EXPECT_EQ(run("Object.spawnOffset").second, "1/0/1");
    EXPECT_FALSE(other->getAllowSpawningBelowGround());

    // Before the game starts setTeam moves the start team too.
    game.status = 3;
    // The lines reach the second spawner, the last one placed. Its start team was 1 from the
    // template, so the answer 2 can only come from setTeam.
    expectLines({{"Object.setTeam 2", ""}, {"Object.team", "2"}});
}

// With no spawner active, setters and queries are refused in the same words. The check goes by the
// template's own class, so implementing the spawner's class isn't enough.
TEST_F(RoundCommandsTest, SpawnerCommandsNeedASpawnerAsTheActiveObject)
{
    const char* lines[] = {"Object.setTeam 1", "Object.team", "Object.setActive 1", "Object.setOSId 2",
                           "Object.getOSId", "Object.spawnOffset", "Object.allowSpawningBelowGround"};
    // A soldier's template, and a template that only implements the spawner's class.
    ClassTemplate soldier(38035);
    // Its own class id is 38000; 38049 is only in the list of classes it implements.
    ClassTemplate spawnerLike(38000, {38049});
    for (ClassTemplate* t : {&soldier, &spawnerLike}) {
        Object object(t);
        objectManager->setActiveObject(&object);
        for (const char* line : lines)
            EXPECT_EQ(run(line).second, "Method is not active!") << line << " on " << t->getClassID();
        // The object lives on the stack for one pass of the loop, so it must stop being the active
        // object before the pass ends.
        objectManager->setActiveObject(nullptr);
    }
}

// Several commands here don't read back what was last set. spawnGroupId adds to a list but answers
// its first entry, setAreaValue writes both teams at once, and conversionTime answers 9 after
// being given 10.
TEST_F(RoundCommandsTest, ControlPointSpawnGroupsAreaValuesAndConversionTime)
{
    auto* t = create<ControlPointTemplate>("ControlPoint", "hill");
    expectLines({
        {"ObjectTemplate.conversionTime", "4"},
        {"ObjectTemplate.spawnGroupId", "-1"},
        {"ObjectTemplate.radius", "10"},
        {"ObjectTemplate.objectSpawnerId", "-1"},
        {"ObjectTemplate.flagHeightOn3dMap", "8.7"},
        {"ObjectTemplate.freeCamOffset", "15/25/15"},
        {"ObjectTemplate.spawnGroupId 3", ""},
        {"ObjectTemplate.spawnGroupId 5", ""},
        {"ObjectTemplate.spawnGroupId", "3"},
        {"ObjectTemplate.addSpawnGroupId 3", ""},
        {"ObjectTemplate.setAreaValue 200", ""},
        {"ObjectTemplate.areaValueTeam1", "200"},
        {"ObjectTemplate.areaValueTeam2", "200"},
        {"ObjectTemplate.areaValueTeam1 50", ""},
        {"ObjectTemplate.areaValue 70", ""},
        {"ObjectTemplate.areaValueTeam2 -1", ""},
        {"ObjectTemplate.areaValueTeam2", "4294967295"},
        {"ObjectTemplate.conversionTime 10", ""},
        {"ObjectTemplate.conversionTime", "9"},
        {"ObjectTemplate.onlyTakeableByTeam 2", ""},
        {"ObjectTemplate.onlyAffectedByTeam 1", ""},
        {"ObjectTemplate.controlPointName Hill_1", ""},
        {"ObjectTemplate.controlPointName", "Hill_1"},
        {"ObjectTemplate.team 2", ""},
        {"ObjectTemplate.radius 3", ""},
        {"ObjectTemplate.objectSpawnerId 4", ""},
    });
    // Both commands append and duplicates stay: 3, then 5, then 3 again from addSpawnGroupId.
    EXPECT_EQ(t->getSpawnGroupIds(), (std::vector<int>{3, 5, 3}));
    // areaValue 70 ran after areaValueTeam1 50 and replaced it; the later -1 went to team 2 alone.
    EXPECT_EQ(t->getAreaValueTeam1(), 70);
    EXPECT_FLOAT_EQ(t->getConversionTime(), 10.0f); // stored as set
    EXPECT_EQ(t->getOnlyTakeableByTeam(), 2);
    EXPECT_EQ(t->getOnlyAffectedByTeam(), 1);
    EXPECT_EQ(t->getTeam(), 2);
    EXPECT_FLOAT_EQ(t->getRadius(), 3.0f);
    EXPECT_EQ(t->getObjectSpawnerId(), 4);
}

// Names are settled as each setTeamGeometry line runs, and a team keeps its first, so cp_other is
// dropped. Custom combat puts fixed names in place of the given ones for teams 1 and 2, while team
// 3 keeps cp_neutral.
TEST_F(RoundCommandsTest, ControlPointTeamGeometriesKeepTheFirstAndCustomCombatShowsFixedFlags)
{
    struct Case {
        int mode;
        const char* wallHanging; // set before the geometries
        const char* team1;
        const char* team2;
    };
    // The colours change sides between the two custom combat rows: team 1 has blue in the first
    // and red with wall hangings. The order is what the template stores, so the rows must not be
    // made alike.
    const Case cases[] = {
        {1, "0", "cp_blue", "cp_red"},
        {kCustomCombat, "0", "o_blueflag_m1", "o_redflag_m1"},
        {kCustomCombat, "1", "O_tunnel_flag_red_m1", "O_tunnel_flag_blue_m1"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        game.mode = c.mode;
        auto* t = create<ControlPointTemplate>("ControlPoint", "cp" + std::to_string(n++));
        // The text of the first line belongs to a temporary string, which lives until this call
        // has returned.
        expectLines({
            {(std::string("ObjectTemplate.useWallHangingAsCustomCombatFlag ") + c.wallHanging).c_str(), ""},
            {"ObjectTemplate.setTeamGeometry 1 cp_blue", ""},
            {"ObjectTemplate.setTeamGeometry 1 cp_other", ""},
            {"ObjectTemplate.setTeamGeometry 2 cp_red", ""},
            {"ObjectTemplate.setTeamGeometry 3 cp_neutral", ""},
            // A later switch leaves the stored names.
            {"ObjectTemplate.useWallHangingAsCustomCombatFlag 1", ""},
        });
        // The getter returns a pointer, so a null has to end the test before the names are read
        // through it.
        ASSERT_NE(t->getTeamGeometry(1), nullptr);
        ASSERT_NE(t->getTeamGeometry(2), nullptr);
        ASSERT_NE(t->getTeamGeometry(3), nullptr);
        EXPECT_EQ(*t->getTeamGeometry(1), c.team1);
        EXPECT_EQ(*t->getTeamGeometry(2), c.team2);
        EXPECT_EQ(*t->getTeamGeometry(3), "cp_neutral");
    }
}

// The control point's template accepts these commands too. State and distance must be stored; the
// other three lines only have to run without an answer.
TEST_F(RoundCommandsTest, ControlPointBundleCommandsActAsOnAnAnimatedBundle)
{
    auto* t = create<ControlPointTemplate>("ControlPoint", "animated");
    expectLines({
        {"ObjectTemplate.setAnimationState Raise", ""},
        {"ObjectTemplate.setCheckBoneDistance 2", ""},
        {"ObjectTemplate.setAnimatedTextureSpeed 1/2", ""},
        {"ObjectTemplate.useSkeletonPartAsMain anything", ""},
        {"ObjectTemplate.setBoneOriginOffset 1/1/1", ""}, // no bone yet: nothing
    });
    EXPECT_EQ(t->getAnimationState(), "Raise");
    EXPECT_FLOAT_EQ(t->getCheckBoneDistance(), 2.0f);
}

// The flag is kept as a bare name, so one that no template has is accepted and read back. The team
// is signed here: -2 reads as -2, unlike on the object spawner, where -1 reads as 4294967295.
TEST_F(RoundCommandsTest, FlagBaseKeepsItsFlagTemplateRadiusTeamAndFlagPlace)
{
    auto* t = create<FlagBaseTemplate>("FlagBase", "base");
    expectLines({
        {"ObjectTemplate.radius", "0"},
        {"ObjectTemplate.team", "0"},
        {"ObjectTemplate.flagTemplate", ""},
        {"ObjectTemplate.flagTemplate NoSuchFlag", ""},
        {"ObjectTemplate.flagTemplate", "NoSuchFlag"},
        {"ObjectTemplate.radius 3", ""},
        {"ObjectTemplate.team -2", ""},
        {"ObjectTemplate.team", "-2"},
        {"ObjectTemplate.setFlagLocation 0/2/0 90/0/0", ""},
        {"ObjectTemplate.setFlagLocation 1/1/1", "Too few arguments, the min no of arguments is 2!"},
    });
    EXPECT_FLOAT_EQ(t->getRadius(), 3.0f);
    // The first vector of setFlagLocation is the offset and the second the rotation. The later
    // line with one argument was refused as a whole; had it been used, y would be 1.
    EXPECT_EQ(t->getFlagOffset().y, 2.0f);
    EXPECT_EQ(t->getFlagOffset().x, 0.0f);
    EXPECT_EQ(t->getFlagRotation().x, 90.0f);
    EXPECT_EQ(t->getFlagRotation().y, 0.0f);
}

TEST_F(RoundCommandsTest, AreaOutlinesFollowTheCameraAndTheirLinesAnswerWithoutATarget)
{
    // The flag is static and would stay on for later tests, so its value is put back after the
    // check. No object is active yet, which shows that renderLines needs no target.
    const bool before = AreaObject::m_render;
    expectLines({{"Object.renderLines", "0"}, {"Object.renderLines 1", ""}, {"Object.renderLines", "1"}});
    EXPECT_TRUE(AreaObject::m_render);
    AreaObject::m_render = before;

    auto* t = create<AreaObjectTemplate>("AreaObject", "area");
    IObject* area = t->createObject();
    // Listed before the fatal checks below, so TearDown releases the area even if one of them ends
    // the test early.
    placed.push_back(area);
    area->setAbsolutePosition(Vec3(10, 0, 10));
    // The world's camera, from the template it looks for.
    objectTemplateManager->registerTemplateClass(CID_CameraTemplate, "Camera");
    auto* cameraTemplate = new CameraTemplate();
    cameraTemplate->setName("ObjectManagerCamera");
    // The test's own reference ends here and the template isn't put in the fixture's list;
    // getCamera below depends on it still being found.
    cameraTemplate->release();
    IObject* camera = objectManager->getCamera();
    ASSERT_NE(camera, nullptr);
    camera->setAbsolutePosition(Vec3(13, 5, 6));
    // The camera is ready but no object is active, so the line is refused: unlike renderLines, it
    // needs a target.
    EXPECT_EQ(run("Object.addAbsolutePoint").second, "Method is not active!");
    objectManager->setActiveObject(area);
    EXPECT_EQ(run("Object.addAbsolutePoint").second, "");
    // Without a "DirectionArrow" template the point is still kept: x and z
    // from the area to the camera.
    ASSERT_EQ(t->getLinePoints().size(), 1u);
    // The area is at 10/0/10 and the camera at 13/5/6, so x is 13 - 10 = 3 and the point's y holds
    // the z distance, 6 - 10 = -4. The camera's height of 5 is dropped. The point is kept by the
    // template, not by the placed area.
    EXPECT_EQ(t->getLinePoints()[0].x, 3.0f);
    EXPECT_EQ(t->getLinePoints()[0].y, -4.0f);
}

} // namespace

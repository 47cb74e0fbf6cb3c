// The editing service: placement in front of the camera, activation,
// texts, deletion, ground, layers, folders and script flattening.

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "ObjectAdminTestWorld.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/terrain/NullTerrain.h"
#include "engine/tools/ObjectAdmin.h"
#include "engine/world/objects/ObjectServices.h"
#include "io/files/File.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"

namespace tooltest {
namespace {

using tool::objectTemplateAdm;
using tool::ObjectTemplateAdm;

// Adds nothing to ToolWorld; it exists because TEST_F takes the suite's name from the fixture
// class.
class ObjectAdmin : public ToolWorld {};

// Compares by component, so that a failure names the axis; the tolerance takes up float rounding
// from the matrix work.
void expectNear(const Vec3& got, const Vec3& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST_F(ObjectAdmin, CreatedObjectsStandUprightInFrontOfTheCameraWhateverTheGivenPlacement)
{
    struct Case {
        float radius;
        float leastDistance;
        float expected;
    };
    // The expected distances fit the larger of three radii and the least distance: radius 4 gives
    // 12, which beats 5 but yields to 12.5, while radius 1 gives 3 and yields to both.
    for (const Case& c : {Case{1.0f, 5.0f, 5.0f}, Case{4.0f, 5.0f, 12.0f}, Case{1.0f, 12.5f, 12.5f},
                          Case{4.0f, 12.5f, 12.5f}}) {
        SCOPED_TRACE(c.radius);
        tool::global_setNoRadiusCreateDistanceFromCamera(c.leastDistance);
        // Both numbers go into the name because each radius and each distance occurs twice; a name
        // from one alone would clash with an earlier case.
        SizedTemplate* t = makeTemplate("r" + std::to_string(c.radius) + "_" + std::to_string(c.leastDistance),
                                        c.radius);
        // Cleared first, so that the last check of the loop shows createObject itself making the
        // template active.
        objectTemplateManager->setActiveObjectTemplate(nullptr);
        IObject* object = objectTemplateAdm.createObject(t, Vec3(10, 20, 30), Vec3(45, 10, 5));
        ASSERT_NE(object, nullptr);
        const Mat4& m = object->getAbsoluteTransformation();
        // The position and rotation passed in leave no trace: the place comes from the camera
        // alone and the rows below are those of an unrotated object.
        expectNear(m.getPosition(), kCameraPosition + kCameraForward * c.expected);
        expectNear(m.getRow(0), Vec3(1, 0, 0));
        expectNear(m.getRow(1), Vec3(0, 1, 0));
        expectNear(m.getRow(2), Vec3(0, 0, 1));
        EXPECT_NE(object->m_flags & 0x10000u, 0u);
        EXPECT_EQ(objectManager->getActiveObject(), object);
        EXPECT_EQ(objectTemplateManager->getActiveObjectTemplate(), t);
    }
}

TEST_F(ObjectAdmin, ActivationRules)
{
    SizedTemplate* t = makeTemplate("crate", 1.0f);
    // Creation leaves the new object active, which is why the first toggle below clears it instead
    // of setting it.
    IObject* object = objectTemplateAdm.createObject(t);
    ASSERT_NE(object, nullptr);
    // Toggling the active object clears it; toggling again sets it.
    EXPECT_TRUE(objectTemplateAdm.activateObject(object, true));
    EXPECT_EQ(objectManager->getActiveObject(), nullptr);
    EXPECT_TRUE(objectTemplateAdm.activateObject(object, true));
    EXPECT_EQ(objectManager->getActiveObject(), object);

    // An object without a template changes nothing.
    SizedObject bare(nullptr);
    // Emptied so that a change of the active template by the refused call would show; the active
    // object is still the crate's.
    objectTemplateManager->setActiveObjectTemplate(nullptr);
    EXPECT_FALSE(objectTemplateAdm.setActiveObject(&bare));
    EXPECT_EQ(objectManager->getActiveObject(), object);
    EXPECT_EQ(objectTemplateManager->getActiveObjectTemplate(), nullptr);

    // No template: nothing made and no active object.
    EXPECT_EQ(objectTemplateAdm.createObject(nullptr), nullptr);
    // The crate's object was active until this failed creation, so a null template clears the
    // active object as well as making nothing.
    EXPECT_EQ(objectManager->getActiveObject(), nullptr);
}

TEST_F(ObjectAdmin, InfoAndListTexts)
{
    SizedTemplate* crate = makeTemplate("Crate", 1.0f);
    SizedTemplate* barrel = makeTemplate("barrel", 1.0f);
    IObject* named = objectTemplateAdm.createObject(crate);
    named->setName("left");
    IObject* unnamed = objectTemplateAdm.createObject(crate);
    IObject* other = objectTemplateAdm.createObject(barrel);
    other->setName("keg");

    // Ids are given out at run time, so the expected texts are put together from the object's own
    // id.
    const std::string id = std::to_string(unnamed->m_id);
    EXPECT_EQ(objectTemplateAdm.getObjectInfo(named),
              "\"left\" with ID " + std::to_string(named->m_id) + " of template \"Crate\" of primitive SimpleObject");
    // An object without a name is "Untitled" in its info text, but in the object list below it
    // appears as "id" followed by its number.
    EXPECT_EQ(objectTemplateAdm.getObjectInfo(unnamed),
              "\"Untitled\" with ID " + id + " of template \"Crate\" of primitive SimpleObject");
    EXPECT_EQ(objectTemplateAdm.getObjectInfo(nullptr), "No object");
    EXPECT_EQ(objectTemplateAdm.getObjectTemplateInfo(nullptr), "No object template");
    EXPECT_EQ(objectTemplateAdm.getTemplateType(nullptr), "No object template");
    EXPECT_EQ(objectTemplateAdm.getTemplateType(barrel), "SimpleObject");

    // Grid order is id order; the camera is kept out of the grid.
    EXPECT_EQ(objectTemplateAdm.listObjects(), "left\nid" + id + "\nkeg\n");
    // One line for each object of the template, in the same words as getObjectInfo.
    EXPECT_EQ(objectTemplateAdm.listObjectsOfTemplate(barrel),
              objectTemplateAdm.getObjectInfo(other) + "\n");
    EXPECT_EQ(objectTemplateAdm.listObjectsOfTemplate(nullptr), "");

    // Searched and not compared whole, because an empty filter also lists templates the test did
    // not make, such as the camera's.
    const std::string all = objectTemplateAdm.listTemplates("");
    EXPECT_NE(all.find("Crate\n"), std::string::npos);
    EXPECT_NE(all.find("barrel\n"), std::string::npos);
    // The filter ignores case and is matched against the start of the name here: "cr" finds
    // "Crate" and "BAR" finds "barrel", while "crates" is longer than the name and finds nothing.
    EXPECT_EQ(objectTemplateAdm.listTemplates("cr"), "Crate\n");
    EXPECT_EQ(objectTemplateAdm.listTemplates("BAR"), "barrel\n");
    EXPECT_EQ(objectTemplateAdm.listTemplates("crates"), "");
}

TEST_F(ObjectAdmin, DeletingClearsWhatWasActive)
{
    SizedTemplate* crate = makeTemplate("crate", 1.0f);
    SizedTemplate* barrel = makeTemplate("barrel", 1.0f);
    IObject* first = objectTemplateAdm.createObject(crate);
    IObject* second = objectTemplateAdm.createObject(barrel);
    // A second barrel whose pointer is not needed: deleting the template further down has to take
    // both barrels with it.
    objectTemplateAdm.createObject(barrel);

    // The last object created is the active one, so the first has to be made active again before
    // its deletion can show that the active object is cleared.
    objectTemplateAdm.setActiveObject(first);
    objectTemplateAdm.deleteObject(first);
    EXPECT_EQ(objectManager->getActiveObject(), nullptr);
    // Deletion clears the active object at once, but the object itself goes in this destroy cycle,
    // so the lists are read after it.
    destroyPending();
    EXPECT_EQ(objectTemplateAdm.listObjectsOfTemplate(crate), "");

    objectTemplateAdm.setActiveObject(second);
    objectTemplateAdm.deleteTemplate(barrel);
    destroyPending();
    // The crate's object went in the earlier cycle and both barrels in this one, which leaves the
    // list empty.
    EXPECT_EQ(objectTemplateAdm.listObjects(), "");
    EXPECT_EQ(objectTemplateManager->getTemplate("barrel"), nullptr);
    EXPECT_EQ(objectTemplateManager->getActiveObjectTemplate(), nullptr);

    objectTemplateAdm.setActiveObjectTemplate(crate);
    objectTemplateAdm.deleteAllTemplates();
    EXPECT_EQ(objectTemplateManager->getActiveObjectTemplate(), nullptr);
    // Even the template of the manager's camera is gone from the list by now.
    EXPECT_EQ(objectTemplateAdm.listTemplates(""), "");
}

// Counts its living instances; holds another template by a plain pointer,
// as an emitter holds its particles' template.
class CountedTemplate : public SizedTemplate {
public:
    // Constructor and destructor keep the count between them, so alive tells whether a removed
    // template has really been destroyed or has only left the registry.
    CountedTemplate() { ++alive; }
    ~CountedTemplate() override { --alive; }
    static int alive;
    const IObjectTemplate* held = nullptr;
};
int CountedTemplate::alive = 0;

// Gives up the creator's reference before returning. The pointer stays good because the registry,
// which finds the template by name from here on, keeps it alive; callers must not release it
// again.
CountedTemplate* makeCounted(const std::string& name)
{
    auto* t = new CountedTemplate();
    t->setName(name);
    t->release();
    return t;
}

TEST_F(ObjectAdmin, RemovedTemplatesLiveOnForWhatStillPointsAtThem)
{
    // The checks below are relative to this count, so instances left by other tests would not
    // upset them.
    const int before = CountedTemplate::alive;
    CountedTemplate* car = makeCounted("car");
    CountedTemplate* smoke = makeCounted("smoke");
    CountedTemplate* spark = makeCounted("spark");
    smoke->held = spark; // no object is made of spark
    IObject* driven = objectTemplateAdm.createObject(car);
    IObject* emitter = objectTemplateAdm.createObject(smoke);

    // The car goes at the next destroy cycle: until then, and after, its
    // template can still be read.
    objectTemplateAdm.deleteTemplate(car);
    // The name is free at once, although an object of the template is still about.
    EXPECT_EQ(objectTemplateManager->getTemplate("car"), nullptr);
    // Compared whole: the camera's template is listed along with the two that remain.
    EXPECT_EQ(objectTemplateAdm.listTemplates(""), "ObjectManagerCamera\nsmoke\nspark\n");
    EXPECT_EQ(driven->m_template->getName(), "car");
    destroyPending();
    EXPECT_EQ(car->getName(), "car");
    // Made active again (as an object of it still about makes it), it is
    // deleted again without a reference going that nobody gave.
    objectTemplateAdm.setActiveObjectTemplate(car);
    objectTemplateAdm.deleteTemplate(car);
    EXPECT_EQ(objectTemplateManager->getActiveObjectTemplate(), nullptr);
    // addRef returns the new count, so 2 means that exactly one reference was held before, in
    // spite of the two deletions. The release that follows restores it.
    EXPECT_EQ(car->addRef(), 2);
    car->release();

    // Every template leaves the registry; those of the living emitter and
    // the one it holds stay readable.
    objectTemplateAdm.deleteAllTemplates();
    EXPECT_EQ(objectTemplateAdm.listTemplates(""), "");
    EXPECT_EQ(objectTemplateManager->getTemplate("smoke"), nullptr);
    EXPECT_EQ(emitter->m_template->getName(), "smoke");
    // Follows the chain from the emitter to smoke and on to spark, which no object uses and which
    // is reached through a plain pointer that holds no reference.
    EXPECT_EQ(static_cast<const CountedTemplate*>(emitter->m_template)->held->getName(), "spark");
    // Car, smoke and spark: all three are out of the registry and none has been destroyed.
    EXPECT_EQ(CountedTemplate::alive, before + 3);

    // A new template of a removed one's name is a template of its own.
    CountedTemplate* again = makeCounted("smoke");
    // The old smoke is still alive, so its address cannot have been reused and comparing the
    // pointers means something.
    EXPECT_NE(again, smoke);
    EXPECT_EQ(objectTemplateManager->getTemplate("smoke"), again);
    objectTemplateAdm.createObject(again);
    EXPECT_NE(objectTemplateAdm.listObjectsOfTemplate(again), "");

    // At shutdown the removed ones go, each once.
    objectTemplateAdm.deleteAllObjects();
    destroyPending();
    objectTemplateAdm.releaseRetired();
    // Four were made and the three retired ones are gone; the one left is the second smoke, which
    // is still registered.
    EXPECT_EQ(CountedTemplate::alive, before + 1);
}

// The running game as the objects see it: records what it destroys.
class DestroyingGame : public IObjectGame {
public:
    bool getIsAiLevel() override { return false; }
    bool isGameServer() override { return true; }
    void giveDamage(IObject*, double, int, int, int, const Vec3&, int, bool, bool) override {}
    // Notes the object and then marks it through destroy, so that destroyPending can collect it
    // and a later deletion can tell that it is already on its way.
    void destroyObject(IObject* object) override
    {
        destroyed.push_back(object);
        object->destroy();
    }
    void handleCollision(IObject*, IObject*, const Vec3&, const Vec3&, const Vec3&, int, int) override {}
    void handleCollisionForProjectile(IObject*, IObject*, const Vec3&, const Vec3&, const Vec3&, int, int) override {}
    void playEffect(const Vec3&, const IObjectTemplate*, const Vec3&) override {}
    // The interface returns a reference, so an empty member that outlives the call stands behind
    // it.
    std::vector<IObject*>& spawnMultipleObjects(const IObjectTemplate*, int) override { return spawned; }
    IObject* spawnObject(const IObjectTemplate*, const Vec3&, const Vec3&) override { return nullptr; }
    std::vector<IObject*> destroyed, spawned;
};

TEST_F(ObjectAdmin, DeletionsGoThroughTheRunningGame)
{
    DestroyingGame game;
    // The game lives on this test's stack, so the global pointer has to be put back at the end.
    // The checks in between are EXPECTs, which carry on after a failure; a failing ASSERT would
    // leave early and skip the restoring line.
    IObjectGame* previous = objectGame;
    objectGame = &game;
    SizedTemplate* crate = makeTemplate("crate", 1.0f);
    SizedTemplate* barrel = makeTemplate("barrel", 1.0f);
    IObject* first = objectTemplateAdm.createObject(crate);
    IObject* second = objectTemplateAdm.createObject(crate);
    IObject* third = objectTemplateAdm.createObject(barrel);

    objectTemplateAdm.deleteObject(first);
    EXPECT_EQ(game.destroyed, std::vector<IObject*>{first});
    // The crate already on its way is not destroyed twice.
    objectTemplateAdm.deleteTemplate(crate);
    // Only the second crate is added: the first was destroyed above and has not been collected
    // yet.
    EXPECT_EQ(game.destroyed, (std::vector<IObject*>{first, second}));
    objectTemplateAdm.deleteAllObjects();
    // The same holds for both crates here, which leaves the barrel as the one new entry.
    EXPECT_EQ(game.destroyed, (std::vector<IObject*>{first, second, third}));
    destroyPending();
    EXPECT_EQ(objectTemplateAdm.listObjects(), "");
    objectGame = previous;
}

TEST_F(ObjectAdmin, StartAndStopSendTemplateMessagesZeroAndOne)
{
    SizedTemplate* crate = makeTemplate("crate", 1.0f);
    IObject* object = objectTemplateAdm.createObject(crate);
    objectTemplateAdm.start(object);
    objectTemplateAdm.stop(object);
    // A null object is passed over, as the list of exactly two messages below confirms.
    objectTemplateAdm.start(nullptr);
    EXPECT_EQ(crate->messages, (std::vector<TemplateMessage>{TemplateMessage(0), TemplateMessage(1)}));
    // Nothing writes console scripts in this system.
    EXPECT_EQ(objectTemplateAdm.printObjectCreationScript(object), "");
}

// The two axes weigh differently, so swapped arguments would show: (10, 20) gives 10 + 40 = 50,
// the other way round 40.
class SlopeTerrain : public geom::NullTerrain {
public:
    float getHeight(float x, float z) const override { return x + 2.0f * z; }
};

TEST_F(ObjectAdmin, GroundFollowsTheTerrainWhenThereIsOne)
{
    SizedTemplate* crate = makeTemplate("crate", 1.0f);
    IObject* object = objectTemplateAdm.createObject(crate);
    object->setAbsolutePosition(Vec3(10, 7, 20));
    geom::ITerrain* previous = geom::terrainBase;
    // Without a terrain the height is left as it is: the object stays at 7, and getGroundPos
    // returns the point it was given.
    geom::terrainBase = nullptr;
    expectNear(objectTemplateAdm.setObjectToGround(object), Vec3(10, 7, 20));
    expectNear(object->getAbsolutePosition(), Vec3(10, 7, 20));
    expectNear(objectTemplateAdm.getGroundPos(Vec3(10, 0, 20)), Vec3(10, 0, 20));
    // A null object yields the zero vector.
    expectNear(objectTemplateAdm.setObjectToGround(nullptr), Vec3(0, 0, 0));

    SlopeTerrain terrain;
    geom::terrainBase = &terrain;
    // With the slope in place the height of 7 is replaced by 50, both in the returned position and
    // in the object; x and z stay.
    expectNear(objectTemplateAdm.setObjectToGround(object), Vec3(10, 50, 20));
    expectNear(object->getAbsolutePosition(), Vec3(10, 50, 20));
    expectNear(objectTemplateAdm.getGroundPos(Vec3(1, 0, 2)), Vec3(1, 5, 2));
    // The terrain is a local object, so the global must not keep pointing at it after the test.
    geom::terrainBase = previous;
}

TEST(ObjectAdminLayers, LayerTable)
{
    ObjectTemplateAdm adm;
    // The active layer is static and shared by all instances, so a new object does not reset it;
    // name and id are set by hand to make the test independent of what ran before.
    ObjectTemplateAdm::mActiveLayer = "None";
    ObjectTemplateAdm::mActiveLayerId = -1;
    // A new table already has "main" in slot 0. A layer without marks ends in a space before the
    // line break, which the listings below repeat.
    EXPECT_EQ(adm.listLayers(), "0 main \n");
    adm.setActiveLayer("main");
    EXPECT_EQ(adm.listLayers(), "0 main is active\n");

    struct Step {
        const char* what;
        std::function<void()> act;
        const char* listing;
    };
    // The steps share one table and each starts from what the previous one left, so they cannot be
    // reordered or taken out singly. For example, the wrap to slot 0 needs slot 2 active and
    // nothing after it, as the step before leaves it.
    const Step steps[] = {
        {"slot 0 is kept by name", [&] { adm.removeLayer("main"); adm.renameLayer("x", "main"); },
         "0 main is active\n"},
        {"a new layer takes slot 1, active", [&] { adm.createNewLayer("roads"); },
         "0 main \n1 roads is active\n"},
        {"hidden", [&] { adm.hideLayer("roads"); }, "0 main \n1 roads is hidden is active\n"},
        {"rename takes the new name first", [&] { adm.renameLayer("streets", "roads"); },
         "0 main \n1 streets is hidden is active\n"},
        {"a second main goes to the next free slot", [&] { adm.createNewLayer("main"); },
         "0 main \n1 streets is hidden \n2 main is active\n"},
        {"next wraps to slot 0", [&] { adm.activateNextLayer(); }, "0 main is active\n1 streets is hidden \n2 main \n"},
        {"removing keeps the active values", [&] { adm.removeLayer("streets"); }, "0 main is active\n2 main \n"},
        {"after deleting all, slot 0 is taken first", [&] { adm.deleteAllLayers(); adm.createNewLayer("a"); },
         "0 a is active\n"},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(adm.listLayers(), step.listing) << step.what;
    }
    // Deleting all layers freed slot 0 as well, so "a" took it over from "main"; an unknown name
    // gives -1.
    EXPECT_EQ(adm.getLayerId("a"), 0);
    EXPECT_EQ(adm.getLayerId("nothing"), -1);
    std::string name;
    EXPECT_FALSE(adm.getLayerName(128, name));
    EXPECT_TRUE(adm.getLayerName(0, name));
    EXPECT_EQ(name, "a");
    // The id that stands for no layer is answered with false.
    EXPECT_FALSE(adm.isLayerHidden(-1));
    EXPECT_TRUE(adm.isLayerHidden(1)); // the hidden flag stays with the slot
}

// A temporary folder that becomes the working directory for one test.
class TempTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's final name into this array, so it has to be a writable copy
        // and not a pointer to a literal.
        char pattern[] = "/tmp/tooltreeXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        previous = std::filesystem::current_path();
        // The tests use relative paths, which resolve inside the new folder from here on.
        std::filesystem::current_path(root);
        io::fileManager = static_cast<io::IFileManager*>(io::FileManager::create(io::IID_IFileManager, nullptr));
        auto* unix = static_cast<io::IFileSystem*>(io::UnixFileSystem::create(io::IID_IFileSystem, nullptr));
        io::fileManager->setBaseSystem(unix);
        // Gives up the creator's reference, leaving the file system to the manager that has just
        // been given it.
        unix->release();
    }
    void TearDown() override
    {
        io::fileManager->release();
        io::fileManager = nullptr;
        // Steps out of the folder before it is removed, so that the process is not left in a
        // working directory that no longer exists.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(root);
    }
    // Makes the missing folders first. Binary mode keeps the CR-LF of the text as given, and the
    // temporary stream closes at the end of the statement, so the file is complete on return.
    void put(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Reads the bytes unchanged, so doubled carriage returns can be checked; a file that cannot be
    // opened gives an empty text.
    std::string get(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path root;
    std::filesystem::path previous;
};

TEST_F(TempTree, MakeDirectoryCreatesTheFoldersBeforeTheLastSeparatorOnly)
{
    tool::makeDirectory("one/two/file.con");
    // Backslashes separate folders just as slashes do, as the check for back/slash shows.
    tool::makeDirectory("back\\slash\\file.con");
    EXPECT_TRUE(std::filesystem::is_directory("one/two"));
    EXPECT_FALSE(std::filesystem::exists("one/two/file.con"));
    EXPECT_TRUE(std::filesystem::is_directory("back/slash"));
    // The working directory has to be the same after the calls as before them, or the relative
    // checks would look in the wrong place.
    EXPECT_EQ(std::filesystem::current_path(), root);

    // Outside the working directory nothing is made.
    tool::makeDirectory("../escaped/file.con");
    // Starts inside but climbs out: "a/.." is back at the root and the second ".." is its parent.
    tool::makeDirectory("a/../../escaped2/file.con");
    // An absolute path is refused even though it points into the working directory.
    tool::makeDirectory(root.string() + "/abs/file.con");
    tool::makeDirectory("nofolder");
    EXPECT_FALSE(std::filesystem::exists(root.parent_path() / "escaped"));
    EXPECT_FALSE(std::filesystem::exists(root.parent_path() / "escaped2"));
    EXPECT_FALSE(std::filesystem::exists(root / "abs"));
    EXPECT_EQ(std::filesystem::current_path(), root);
}

TEST_F(TempTree, AddFileExpandsIncludesAndDropsRemarks)
{
    // Covers a remark in either case, an empty line, an include that returns to the including
    // file, an include without a name and one that leads into a file including itself.
    put("x/main.con", "rem a remark\r\nObject.create a\r\n\r\nREM another\r\ninclude y.con\r\nObject.delete\r\n"
                      "include\r\ninclude self.con\r\n");
    put("x/y.con", "Object.create b\r\n");
    // Includes itself: expanded to the depth limit, not forever.
    put("x/self.con", "s\r\ninclude self.con\r\n");
    {
        // The block closes the output file before its contents are read back below.
        io::File out;
        ASSERT_TRUE(out.open("flat.con", io::FMCreate, io::FAWrite, 0));
        tool::addFile("x/main.con", out);
        // Neither a missing file nor an empty name stops the run or adds a command line to the
        // output.
        tool::addFile("x/missing.con", out);
        tool::addFile("", out);
    }
    // A line naming the folder opens each file and is written again after an included one, as
    // between "Object.create b" and "Object.delete".
    const std::string wp = "console.workingPath x/\r\n";
    std::string selfPart;
    for (int depth = 1; depth < 32; ++depth)
        selfPart += wp + "s\r\r\n";
    for (int depth = 1; depth < 32; ++depth)
        selfPart += wp;
    // A written line keeps its own carriage return before the added CR-LF.
    EXPECT_EQ(get("flat.con"), wp + "Object.create a\r\r\n" + wp + "Object.create b\r\r\n" + wp +
                                   "Object.delete\r\r\n" + selfPart + wp);
}

TEST(ObjectAdminPredicates, ClassifyByTemplateClass)
{
    // The last one keeps its default class id and serves as the template that none of the three
    // predicates may accept.
    SizedTemplate spawner, control, spawnPoint, plain;
    spawner.classId = 38049;
    control.classId = 38053;
    spawnPoint.classId = 38045;
    EXPECT_TRUE(tool::isObjectSpawnerTemplate(&spawner));
    EXPECT_TRUE(tool::isControlPointTemplate(&control));
    EXPECT_TRUE(tool::isSpawnPointTemplate(&spawnPoint));
    // The casts give both entries the same type, which the braced list needs; null has to be
    // answered with false like an ordinary template.
    for (const IObjectTemplate* t : {static_cast<const IObjectTemplate*>(&plain), static_cast<const IObjectTemplate*>(nullptr)}) {
        EXPECT_FALSE(tool::isObjectSpawnerTemplate(t));
        EXPECT_FALSE(tool::isControlPointTemplate(t));
        EXPECT_FALSE(tool::isSpawnPointTemplate(t));
    }
    // The category is 0 even for a template that the spawner predicate recognises.
    EXPECT_EQ(objectTemplateAdm.getTemplateCategory(&spawner), 0);
    EXPECT_FALSE(tool::makeConsoleScript(nullptr, nullptr));
}

} // namespace
} // namespace tooltest

/*
 * These tests build LocalMap grids from fake terrain and boxes, then compare single cells and
 * whole-map counts with values worked out by hand. Fixtures set up the grid, terrain, object
 * manager and running game that a build depends on, and put back the globals they replace. A
 * typical test places its objects, constructs a map, runs one update through a build helper, and
 * reads cells back with at and countSet. Scopes and fakes must outlive the maps that use them, so
 * they sit in the fixture or ahead of the map. The last tests call the flood fill, convex hull and
 * face clipping functions directly.
 */
#include <cmath>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PathFixtures.h"
#include "core/diagnostics/Debug.h"
#include "core/memory/MemoryPool.h"
#include "engine/GeomCollision/SimpleCollisionMesh.h"
#include "engine/geometry/faces/IPortal.h"
#include "engine/world/objects/Object.h"
#include "engine/world/objects/ObjectFlags.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/tests/BoxGeometry.h"
#include "engine/world/tests/TerrainFake.h"
#include "engine/world/tests/WorldFakes.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"
#include "game/ai/AIPathFinding/LocalMap.h"
#include "game/objects/tests/NullGame.h"
#include "net/replication/GameNetworked.h"

namespace {

using namespace vorn;
using namespace vorn::qz::ai;
using namespace vorn::qz::ai::localmap;

// Passed for both grid directions, so a level zero map has 256 x 256 cells with coordinates 0 to
// 255.
constexpr int kBits = 8;
constexpr int kSize = 1 << kBits;

// With a single cell as brush, an outline marks only the cells it crosses, which lets tests expect
// exact counts.
Brush dot()
{
    Brush b(1, 1);
    b.set(0, 0);
    return b;
}

// The stamp is centred: a hit at (40, 40) marks 39 to 41 both ways, nine cells in all.
Brush square3()
{
    Brush b(3, 3);
    for (unsigned j = 0; j < 3; ++j)
        for (unsigned i = 0; i < 3; ++i)
            b.set(i, j);
    return b;
}

int countSet(const CellMap& map) { return pathtest::countSet(map, kSize); }

// Coordinates stay in level zero units at any level. Reading level 2 at (4, 4) gives the pixel
// that covers units 4 to 7 in both directions.
unsigned at(const LocalMap& map, int level, int x, int z) { return map.getLevelMap(level)->getPixel(MapPos{x, 0, z}); }

// A game server whose only answer is its damaging material.
class DamageServer : public gametest::NullGameServer {
public:
    // The instance lives on a test's stack, so addRef and release return a constant and never
    // delete it.
    explicit DamageServer(std::uint8_t material) : m_material(material) {}
    int addRef() override { return 1; }
    int release() override { return 1; }
    mox2::IBase* queryInterface(unsigned int iid) const override
    {
        return iid == qz::IID_IGameServer ? const_cast<DamageServer*>(this) : nullptr;
    }
    std::uint8_t getMaterialToGiveDamage() override { return m_material; }

private:
    std::uint8_t m_material;
};

// The running game, answering for its server when it has one.
class DamageGame : public gametest::NullGame {
public:
    // The server may be null. The query for IID_IGameServer then returns null as well, which is
    // how a game without a server is played.
    explicit DamageGame(DamageServer* server) : m_server(server) {}
    int addRef() override { return 1; }
    int release() override { return 1; }
    mox2::IBase* queryInterface(unsigned int iid) const override
    {
        return iid == qz::IID_IGameServer ? m_server : nullptr;
    }

private:
    DamageServer* m_server;
};

// Swaps the global game for one block. The member initializer saves the old pointer before the
// constructor body overwrites it, and the destructor puts it back even when an assertion leaves
// the test early.
struct GameScope {
    qz::IGame* previous = qz::game;
    DamageGame current;
    explicit GameScope(DamageServer* server) : current(server) { qz::game = &current; }
    ~GameScope() { qz::game = previous; }
};

class LocalMapTerrainTest : public ::testing::Test {
protected:
    pathtest::GridScope grid{kBits, kBits};
    // The fixture owns one reference and drops it in the destructor. Maps are locals of the test
    // body, so they are gone by then.
    worldtest::FakeTerrain* terrain = new worldtest::FakeTerrain(0.0f);
    float heights[2] = {0.4f, 1.5f};
    ~LocalMapTerrainTest() override { terrain->release(); }

    // Both positions are the default MapPos, and the tests expect the whole grid to be built from
    // that. Only the landscape flag is set, so no object takes part.
    void build(LocalMap& map, const Brush& brush = dot())
    {
        map.update(MapPos{}, MapPos{}, brush, {}, heights, 2, 0, LocalMap::FlagLandscape, false);
    }
};

TEST_F(LocalMapTerrainTest, PositionsFailByWaterMaterialAndSlope)
{
    // Declared outside the loop because each GameScope keeps only a pointer to it. Material 7 is
    // the one that blocks; the material case uses 3 as its harmless counterpart.
    DamageServer server(7);
    // Each row shapes the terrain, then states through blocked which cells must be set. The same
    // depth of 0.5 works in opposite directions: a land map blocks water deeper than it, a water
    // map blocks where the water is shallower.
    struct Case {
        const char* what;
        bool waterMap;
        float depth;
        float maxSlopeDegrees;
        std::function<void(worldtest::FakeTerrain&)> shape;
        bool withServer;
        std::function<bool(int, int)> blocked;
    } cases[] = {
        {"flat dry land", false, 0.5f, 30, [](auto&) {}, true, [](int, int) { return false; }},
        {"slope 0 blocks all", false, 0.5f, 0, [](auto&) {}, true, [](int, int) { return true; }},
        {"deep water", false, 0.5f, 30, [](auto& t) { t.waterAt = [](float x, float) { return x < 10 ? 2.0f : -5.0f; }; },
         true, [](int x, int) { return x < 10; }},
        {"water shallower than the depth", false, 0.5f, 30, [](auto& t) { t.water = 0.3f; }, true,
         [](int, int) { return false; }},
        {"water map needs water above its depth", true, 0.5f, 30,
         [](auto& t) { t.waterAt = [](float x, float) { return x < 10 ? 2.0f : 0.4f; }; }, true,
         [](int x, int) { return x >= 10; }},
        {"water map ignores slope 0", true, 0.5f, 0, [](auto& t) { t.water = 1.0f; }, true,
         [](int, int) { return false; }},
        {"damaging material", false, 0.5f, 30,
         [](auto& t) { t.materialAt = [](float, float z) { return z < 5 ? 7 : 3; }; }, true,
         [](int, int z) { return z < 5; }},
        {"no game server, no damaging material", false, 0.5f, 30,
         [](auto& t) { t.materialAt = [](float, float) { return 0; }; }, false, [](int, int) { return false; }},
        // Samples at x + 0, 0.25, 0.5, 0.75: x = 19 stays below 20.
        {"steep band", false, 0.5f, 30,
         [](auto& t) { t.slopeAt = [](float x, float) { return x >= 20 && x < 30 ? 0.6f : 0.5f; }; }, true,
         [](int x, int) { return x >= 20 && x < 30; }},
    };
    for (const Case& c : cases) {
        // The terrain is shared by all rows, so every field a row may change is reset first. A
        // water level of -1000 keeps the ground at height 0 dry.
        terrain->water = -1000.0f;
        terrain->waterAt = nullptr;
        terrain->slopeAt = nullptr;
        terrain->materialAt = nullptr;
        c.shape(*terrain);
        // Installed before the map is constructed, so both construction and build see this row's
        // game.
        GameScope game(c.withServer ? &server : nullptr);
        LocalMap map("M", terrain, c.waterMap, c.depth, c.maxSlopeDegrees, 0, 1, kBits, kBits);
        build(map);
        int wrong = 0;
        // Mismatches are summed over all 65536 cells, so a broken rule gives one failure per row
        // rather than thousands.
        for (int z = 0; z < kSize; ++z)
            for (int x = 0; x < kSize; ++x)
                wrong += (at(map, 0, x, z) != 0) != c.blocked(x, z);
        EXPECT_EQ(wrong, 0) << c.what;
        EXPECT_EQ(terrain->lastWaterQueryY, 100.0f) << c.what;
    }
}

// With 2 as both minimum and maximum level, one pixel covers 4 x 4 units. The unit at (5, 6) falls
// into the pixel starting at (4, 4), and that one failing unit blocks the whole pixel. Levels 0
// and 1 must be null again after the update.
TEST_F(LocalMapTerrainTest, CoarseMinimumLevelBlocksWholePixelsAndDropsItsTemporaryLevels)
{
    terrain->slopeAt = [](float x, float z) { return x == 5 && z == 6 ? 1.0f : 0.0f; };
    LocalMap map("M", terrain, false, 0.5f, 30, 2, 2, kBits, kBits);
    map.update(MapPos{}, MapPos{}, dot(), {}, heights, 2, 0, LocalMap::FlagLandscape, false);
    EXPECT_EQ(at(map, 2, 4, 4), 1u) << "one failing unit of the 4 x 4 pixel";
    EXPECT_EQ(countSet(*map.getLevelMap(2)), 1);
    EXPECT_EQ(map.getLevelMap(0), nullptr);
    EXPECT_EQ(map.getLevelMap(1), nullptr);
    EXPECT_FALSE(map.isBusy());
    EXPECT_EQ(map.getFlags(), unsigned{LocalMap::FlagLandscape});

    // The brush stamps around the pixel's first unit.
    terrain->slopeAt = [](float x, float z) { return x == 40 && z == 40 ? 1.0f : 0.0f; };
    LocalMap fine("M", terrain, false, 0.5f, 30, 0, 1, kBits, kBits);
    build(fine, square3());
    EXPECT_EQ(countSet(*fine.getLevelMap(0)), 9);
    EXPECT_EQ(at(fine, 0, 39, 39), 1u);
    EXPECT_EQ(at(fine, 0, 41, 41), 1u);
}

// An AI object the world object's AI slot takes.
class SlotAIObject : public knowledgetest::FakeAIObject {
public:
    // Returns the object without adding a reference. The fixture's list owns it, not the slot.
    mox2::IBase* queryInterface(unsigned int iid) const override
    {
        return iid == IID_IAIObject ? const_cast<SlotAIObject*>(this) : nullptr;
    }
};

// A box that also offers a portal mesh.
class PortalBox : public worldtest::BoxGeometry, public mox2::geom::IPortalMesh {
public:
    // Both bases carry a reference count interface, so addRef and release forward to BoxGeometry
    // and one count governs the whole object.
    PortalBox(float half, std::vector<Vec3> portal) : BoxGeometry(half), m_portal(std::move(portal)) {}
    int addRef() override { return BoxGeometry::addRef(); }
    int release() override { return BoxGeometry::release(); }
    mox2::IBase* queryInterface(unsigned int iid) const override
    {
        // The cast selects the IPortalMesh side before the pointer becomes an IBase, as the caller
        // asked for that interface.
        if (iid == mox2::geom::IID_IPortalMesh)
            return static_cast<mox2::geom::IPortalMesh*>(const_cast<PortalBox*>(this));
        return BoxGeometry::queryInterface(iid);
    }
    unsigned getPortalCount() const override { return 1; }
    unsigned getPortalVertexCount(unsigned) const override { return static_cast<unsigned>(m_portal.size()); }
    void getPortal(unsigned, std::vector<Vec3>& out) const override { out = m_portal; }
    const Vec3& getPortalVertex(unsigned, unsigned v) const override { return m_portal[v]; }

private:
    std::vector<Vec3> m_portal;
};

// Replaces the global object manager and owns everything a test places in the world. AI objects
// are held in a std::list because the objects' slots keep their addresses, and a list does not
// move its elements when it grows.
class LocalMapObjectTest : public ::testing::Test {
public:
    pathtest::GridScope grid{kBits, kBits};
    mox2::world::IObjectManager* previousManager = mox2::world::objectManager;
    mox2::world::ObjectManager* manager = new mox2::world::ObjectManager();
    float heights[2] = {0.4f, 1.5f};
    std::vector<mox2::world::Object*> objects;
    std::list<std::unique_ptr<AITemplate>> aiTemplates;
    std::list<SlotAIObject> aiObjects;
    std::list<worldtest::TestTemplate*> templates;
    std::uint32_t nextId = 1;

    // The matrix pool is created only if none exists and is left in place afterwards, so later
    // tests reuse it.
    LocalMapObjectTest()
    {
        mox2::world::objectManager = manager;
        // Children keep their relative matrix in the world's pool.
        if (!mox2::world::mMat4MemoryPool)
            mox2::world::mMat4MemoryPool = new mox2::MemoryPool("Mat4", sizeof(mox2::Mat4), 64 * 1024, false, false);
    }
    // The order matters. AI slots are emptied while the AI objects still exist, since those
    // members are destroyed only after this body. Objects are then released newest first, which
    // puts children before the parents they were attached to. Templates follow once no object of
    // the fixture uses them, and the manager goes last.
    ~LocalMapObjectTest() override
    {
        mox2::world::objectManager = previousManager;
        for (auto* o : objects)
            o->setComponent(IID_IAIObject, nullptr);
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            (*it)->release();
        for (auto* t : templates)
            t->release();
        manager->release();
    }

    // A box of half size half at position, in the grid unless it is a child.
    mox2::world::Object* box(const Vec3& position, float half = 2.0f, mox2::world::Object* parent = nullptr,
                             mox2::geom::IGeometry* geometry = nullptr)
    {
        // Children are not put in the grid, so a build can reach them only through their parent.
        // The position is absolute in both cases, so a child may lie far from its parent.
        auto* object = new mox2::world::Object();
        object->init();
        object->m_id = nextId++;
        auto* g = geometry ? geometry : new worldtest::BoxGeometry(half);
        object->setComponent(mox2::geom::IID_IGeometry, g);
        // The object holds its own reference from setComponent, so this drops the creating one. It
        // also applies to a geometry passed in: the caller hands over its reference and must not
        // release it.
        g->release();
        if (parent) {
            parent->addChild(object);
        } else {
            object->m_flags |= mox2::world::OF_HAS_COLLISION;
            manager->addObjectToGrid(object);
        }
        object->setAbsolutePosition(position);
        objects.push_back(object);
        return object;
    }
    // Gives the object an AI template with the listed type numbers and plug-ins. The fixture keeps
    // template and AI object until its end, so callers may ignore the result.
    AITemplate* ai(mox2::world::Object* object, std::vector<int> types, std::vector<AITemplatePlugIn*> plugIns = {})
    {
        aiTemplates.push_back(std::make_unique<AITemplate>("t"));
        AITemplate* t = aiTemplates.back().get();
        for (int type : types)
            t->addType(type);
        for (AITemplatePlugIn* p : plugIns)
            t->addPlugIn(p);
        aiObjects.emplace_back();
        aiObjects.back().m_aiTemplate = t;
        aiObjects.back().world = object;
        object->setComponent(IID_IAIObject, &aiObjects.back());
        return t;
    }
    // The class id decides how the object is treated, as with the obstacle template. The fixture
    // holds the reference and releases it after the objects.
    worldtest::TestTemplate* objectTemplate(mox2::world::Object* object, const std::string& name,
                                            std::uint32_t classId = mox2::world::CID_ObjectTemplate)
    {
        auto* t = new worldtest::TestTemplate(classId);
        t->setName(name);
        templates.push_back(t);
        object->m_template = t;
        return t;
    }
    void build(LocalMap& map, const Brush& brush, unsigned flags, bool structurePass)
    {
        map.update(MapPos{}, MapPos{}, brush, {}, heights, 2, 0, flags, structurePass);
    }
};

// The box spans y -2 to 2, so the cuts lie at -1.6 and -0.5. Both give the same 5 x 5 square
// outline, and 4 * 5 - 4 corners counted twice leaves 16 cells.
TEST_F(LocalMapObjectTest, CollisionMeshesLeaveTheirOutlineAtTheCutHeights)
{
    box(Vec3(50, 0, 50));
    LocalMap map("M", nullptr, false, 0.5f, 30, 0, 1, kBits, kBits);
    build(map, dot(), LocalMap::FlagObjects, false);
    // The faces of a 4 x 4 box cut at 0.4 and 1.5 above its bottom: the
    // square from 48 to 52, hollow.
    EXPECT_EQ(countSet(*map.getLevelMap(0)), 16);
    for (int i = 48; i <= 52; ++i) {
        EXPECT_EQ(at(map, 0, i, 48), 1u) << i;
        EXPECT_EQ(at(map, 0, i, 52), 1u) << i;
        EXPECT_EQ(at(map, 0, 48, i), 1u) << i;
        EXPECT_EQ(at(map, 0, 52, i), 1u) << i;
    }
    EXPECT_EQ(at(map, 0, 50, 50), 0u);
    EXPECT_EQ(at(map, 1, 48, 48), 1u);
    // This level 1 pixel covers units 50 and 51, which lie inside the walls at 48 and 52.
    EXPECT_EQ(at(map, 1, 50, 50), 0u);

    LocalMap none("M", nullptr, false, 0.5f, 30, 0, 1, kBits, kBits);
    build(none, dot(), LocalMap::FlagLandscape | LocalMap::FlagFlooding, false);
    EXPECT_EQ(countSet(*none.getLevelMap(0)), 0) << "no object pass without its flags";
}

// In world space the triangle's corners are (47, 47), (51, 47) and (47, 51), so its slanted edge
// follows x + z = 98. It meets the west wall x = 48 up to z = 50 and the south wall z = 48 up to x
// = 50.
TEST_F(LocalMapObjectTest, AnAIMeshCutsTheCollisionMeshInsteadOfTheHeights)
{
    // One level triangle through the box's middle, reaching past its walls
    // only on the west and south.
    auto* plane = new mox2::geom::SimpleCollisionMesh();
    plane->beginCreation();
    plane->addVertex(Vec3(-3, 0, -3));
    plane->addVertex(Vec3(1, 0, -3));
    plane->addVertex(Vec3(-3, 0, 1));
    plane->addFace(0, 1, 2, 1);
    plane->endCreation();
    {
        // The inner block ends the loader and the map before the test gives up its reference to
        // the mesh.
        pathtest::OneMeshLoader loader(plane);
        box(Vec3(50, 0, 50));
        LocalMap map("M", nullptr, false, 0.5f, 30, 0, 1, kBits, kBits);
        // A height count of 0 turns off the height cuts, so any cell set here comes from the mesh.
        map.update(MapPos{}, MapPos{}, dot(), {}, heights, 0, 0, LocalMap::FlagObjects, false);
        EXPECT_EQ(at(map, 0, 48, 48), 1u);
        EXPECT_EQ(at(map, 0, 48, 50), 1u) << "west wall inside the triangle";
        EXPECT_EQ(at(map, 0, 50, 48), 1u) << "south wall inside the triangle";
        EXPECT_EQ(at(map, 0, 48, 52), 0u) << "the triangle ends before the north-west corner";
        EXPECT_EQ(at(map, 0, 52, 50), 0u) << "the east wall is outside the triangle";
    }
    plane->release();
}

TEST_F(LocalMapObjectTest, LandscapeRemovalClearsTheFootprintOfTheFaces)
{
    mox2::world::Object* object = box(Vec3(50, 0, 50));
    LocalMap map("M", nullptr, false, 0.5f, 30, 0, 1, kBits, kBits);
    CellMap& zero = *map.getLevelMap(0);
    // The tiles are unpacked for writing and packed again once filled. Packing lets full tiles
    // share storage, so the removal has to clear its cells without changing the other full tiles.
    zero.unPack(MapPos{}, MapPos{});
    for (int z = 0; z < kSize; ++z)
        for (int x = 0; x < kSize; ++x)
            zero.setPixel(MapPos{x, 0, z}, 1);
    zero.pack(MapPos{}, MapPos{});
    map.objectLandscapeRemoval(object);
    // Rows 48 to 51, columns 48 to 51: upright faces cover no cell.
    EXPECT_EQ(countSet(zero), kSize * kSize - 16);
    EXPECT_EQ(zero.getPixel(MapPos{48, 0, 48}), 0u);
    EXPECT_EQ(zero.getPixel(MapPos{51, 0, 51}), 0u);
    EXPECT_EQ(zero.getPixel(MapPos{52, 0, 50}), 1u);
    EXPECT_EQ(zero.getPixel(MapPos{200, 0, 200}), 1u) << "the shared full tile is untouched";
}

// Each row restricts the parent in one way and checks the two boxes separately, because a rule may
// hide the parent, its child or both. The track row hides only the parent, type 21 only the child,
// and type 20 both.
TEST_F(LocalMapObjectTest, WalksSkipWhatTheTypesAndTemplatesExclude)
{
    struct Case {
        const char* what;
        std::function<void(LocalMapObjectTest&, mox2::world::Object* parent)> setup;
        bool structurePass;
        bool parentDrawn;
        bool childDrawn;
    } cases[] = {
        {"plain", [](auto&, auto*) {}, false, true, true},
        {"track", [](auto&, auto* p) { p->setName("track"); }, false, false, true},
        {"no render", [](auto& t, auto* p) { t.ai(p, {20}); }, false, false, false},
        {"mobile plug-in", [](auto& t, auto* p) { t.ai(p, {}, {new AITemplateMobile()}); }, false, false, false},
        {"no child render", [](auto& t, auto* p) { t.ai(p, {21}); }, false, true, false},
        {"obstacle", [](auto& t, auto* p) { t.objectTemplate(p, "rock", mox2::world::CID_ObstacleTemplate); }, false,
         false, false},
        {"obstacle in the structure pass", [](auto& t, auto* p) {
             t.objectTemplate(p, "rock", mox2::world::CID_ObstacleTemplate);
         }, true, true, true},
    };
    for (const Case& c : cases) {
        mox2::world::Object* parent = box(Vec3(50, 0, 50));
        box(Vec3(100, 0, 100), 2.0f, parent);
        c.setup(*this, parent);
        LocalMap map("M", nullptr, false, 0.5f, 30, 0, 1, kBits, kBits);
        build(map, dot(), LocalMap::FlagObjects, c.structurePass);
        // These cells lie on the west walls: 50 - 2 for the parent and 100 - 2 for the child.
        EXPECT_EQ(at(map, 0, 48, 50), c.parentDrawn ? 1u : 0u) << c.what;
        EXPECT_EQ(at(map, 0, 98, 100), c.childDrawn ? 1u : 0u) << c.what;
        // Takes this row's pair out of the next row's build, which uses the same places. The
        // fixture still releases the objects at the end.
        manager->removeObjectFromGrid(parent);
    }
}

// The parent of type 22 and its child are stamped with a 2-wide brush, while the separate box at
// 150 keeps the full width. Its west wall at 148 reaches 146; the child's wall at 98 reaches only
// 97, so 96 stays open.
TEST_F(LocalMapObjectTest, ScaleRenderHalvesTheBrushForItselfAndLaterObjects)
{
    mox2::world::Object* parent = box(Vec3(50, 0, 50));
    ai(parent, {22});
    box(Vec3(100, 0, 100), 2.0f, parent);
    box(Vec3(150, 0, 150));
    Brush wide(4, 1);
    for (unsigned i = 0; i < 4; ++i)
        wide.set(i, 0);
    LocalMap map("M", nullptr, false, 0.5f, 30, 0, 1, kBits, kBits);
    build(map, wide, LocalMap::FlagObjects, false);
    // The 4-wide stamp on the west wall reaches x - 2 .. x + 1, the halved
    // one x - 1 .. x.
    EXPECT_EQ(at(map, 0, 146, 150), 1u);
    EXPECT_EQ(at(map, 0, 47, 50), 1u);
    EXPECT_EQ(at(map, 0, 46, 50), 0u);
    EXPECT_EQ(at(map, 0, 96, 100), 0u) << "the child keeps the halved brush";
    EXPECT_EQ(at(map, 0, 97, 100), 1u);
}

// The portal lies at world x = 52 from z = 49 to 51. The small box, widened by the 3 x 3 brush,
// covers those cells too, so they can be open only if the structure opens its portal after
// ordinary objects are drawn.
TEST_F(LocalMapObjectTest, StructuresComeLastWithoutBrushAndOpenTheirPortals)
{
    // A portal across the east wall (x = 2) between z = -1 and 1.
    auto* geometry = new PortalBox(2.0f, {Vec3(2, -2, -1), Vec3(2, -2, 1), Vec3(2, 2, 1), Vec3(2, 2, -1)});
    mox2::world::Object* structure = box(Vec3(50, 0, 50), 2.0f, nullptr, geometry);
    auto* cover = new AITemplateCover();
    // Centre and normal are in the box's own space, like the portal's vertices: (2, 0, 0) is the
    // middle of the east wall.
    cover->m_portals = new AITemplateCover::PortalInfo(1);
    cover->m_portals->m_centers[0] = Vec3(2, 0, 0);
    cover->m_portals->m_normals[0] = Vec3(1, 0, 0);
    ai(structure, {14}, {cover});
    // Drawn later in the grid, with the brush, over the portal.
    box(Vec3(53, 0, 50), 0.5f);

    LocalMap map("M", nullptr, false, 0.5f, 30, 0, 1, kBits, kBits);
    build(map, square3(), LocalMap::FlagObjects, true);
    EXPECT_EQ(at(map, 0, 47, 50), 0u) << "no brush for the structure";
    EXPECT_EQ(at(map, 0, 48, 50), 1u);
    for (int z = 49; z <= 51; ++z)
        EXPECT_EQ(at(map, 0, 52, z), 0u) << "portal cell " << z;
    EXPECT_EQ(at(map, 0, 52, 48), 1u);
    EXPECT_EQ(at(map, 0, 53, 50), 1u) << "the small box's cells beside the portal";

    LocalMap ordinary("M", nullptr, false, 0.5f, 30, 0, 1, kBits, kBits);
    build(ordinary, square3(), LocalMap::FlagObjects, false);
    EXPECT_EQ(at(ordinary, 0, 47, 50), 1u) << "outside the structure pass it is an ordinary object";
    EXPECT_EQ(at(ordinary, 0, 52, 50), 1u);
}

// Slope 0 first blocks every cell. The faces on top then clear the ground below, and the outline
// is drawn again over the edge. Of the 5 x 5 square, 16 cells are outline, which leaves the 9
// inner ones open.
TEST_F(LocalMapObjectTest, WalkableTopsReopenTerrainUnderThemAtTheCoarsestCollisionLevel)
{
    worldtest::FakeTerrain terrain(0.0f);
    auto* geometry = new worldtest::BoxGeometry(2.0f, 3);
    box(Vec3(50, 0, 50), 2.0f, nullptr, geometry);
    LocalMap map("M", &terrain, false, 0.5f, 0, 0, 1, kBits, kBits); // slope 0: all blocked
    build(map, dot(), LocalMap::FlagLandscape | LocalMap::FlagObjects | LocalMap::FlagTriangleRemoval, false);
    for (int z = 49; z <= 51; ++z)
        for (int x = 49; x <= 51; ++x)
            EXPECT_EQ(at(map, 0, x, z), 0u) << x << "," << z;
    EXPECT_EQ(at(map, 0, 48, 50), 1u) << "the outline comes back";
    EXPECT_EQ(at(map, 0, 45, 50), 1u);
    EXPECT_EQ(countSet(*map.getLevelMap(0)), kSize * kSize - 9);
    // Without this check the loop below would pass when no face had been tested at all.
    ASSERT_FALSE(geometry->leveled->testedAt.empty());
    for (int lod : geometry->leveled->testedAt)
        EXPECT_EQ(lod, 2);
    // The collision level belongs to the shared mesh, so a build that switches to level 2 must set
    // it back to 1.
    EXPECT_EQ(geometry->leveled->getCollisionLod(), 1) << "restored";

    LocalMap kept("M", &terrain, false, 0.5f, 0, 0, 1, kBits, kBits);
    build(kept, dot(), LocalMap::FlagLandscape | LocalMap::FlagObjects, false);
    EXPECT_EQ(countSet(*kept.getLevelMap(0)), kSize * kSize) << "no reopening without triangle removal";
}

class LocalMapImageTest : public LocalMapObjectTest {
protected:
    pathtest::FileScope files;
};

// The debug callback is a plain function and carries no state, so the text is kept in a static. It
// survives between tests and must be cleared before use.
std::string& warnings()
{
    static std::string text;
    return text;
}

void catchWarning(mox2::DebugType, const std::string&, const std::string&, int, const std::string&,
                  const std::string& message, const std::string&)
{
    // One line break per message lets the test count warnings by counting line breaks.
    warnings() += message + "\n";
}

// Of the three template names only the plain one may become a file. One with path parts and one
// starting with a dot must leave no image, and their names must not show up in the warnings.
TEST_F(LocalMapImageTest, ObjectImagesAreWrittenOnlyUnderPlainTemplateNames)
{
    // The file system keeps names in lower case.
    std::filesystem::create_directories("objectimages");
    objectTemplate(box(Vec3(50, 0, 50)), "Crate");
    objectTemplate(box(Vec3(100, 0, 100)), "../../escape");
    objectTemplate(box(Vec3(150, 0, 150)), ".hidden");
    warnings().clear();
    mox2::setDebugCallback(mox2::DT_Warning, &catchWarning);
    LocalMap map("M", nullptr, false, 0.5f, 30, 0, 1, kBits, kBits);
    build(map, dot(), LocalMap::FlagObjectLocal, false);
    // Restored before the first assertion, because a failing ASSERT returns at once and would
    // leave the catcher installed for later tests.
    mox2::setDebugCallback(mox2::DT_Warning, mox2::defaultCallback);

    const std::string image = TempDir::get("objectimages/crate8bitpow2.raw");
    // A box 4 wide: 2^(trunc(log2 4) + 1) = 8 pixels a side.
    ASSERT_EQ(image.size(), 64u);
    // The cut square from the box corner (0, 0) to (4, 4), clipped to 8 x 8.
    EXPECT_EQ(static_cast<unsigned char>(image[0]), 127);
    // One byte per pixel, at x + z * 8: (4, 4) is byte 36 on the outline, and (2, 2) is byte 18 in
    // the hollow middle.
    EXPECT_EQ(static_cast<unsigned char>(image[4 + 4 * 8]), 127);
    EXPECT_EQ(static_cast<unsigned char>(image[2 + 2 * 8]), 0);
    EXPECT_EQ(countSet(*map.getLevelMap(0)), 0) << "images only: no outline";

    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::current_path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
    // The walk above sees only the current directory and below. From objectimages, the name
    // "../../escape" would land one level above it, so that place is checked by itself.
    EXPECT_FALSE(std::filesystem::exists("../escape8BitPow2.raw"));
    EXPECT_EQ(std::count(warnings().begin(), warnings().end(), '\n'), 1) << warnings();
    EXPECT_EQ(warnings().find("escape"), std::string::npos);
    EXPECT_EQ(warnings().find("hidden"), std::string::npos);
}

// The wall at x = 100 leaves 100 open columns to its left and 155 to its right, each 256 cells
// high. An empty seed list leaves the map as it is. A list whose seeds are all unusable still
// counts as a flood that reached nothing, so every open cell becomes blocked.
TEST(LocalMapFloodTest, UnreachedCellsBecomeBlocked)
{
    pathtest::GridScope grid(kBits, kBits);
    struct Case {
        const char* what;
        std::list<Vec2> seeds;
        int leftOpen;  // cells left of the wall still open
        int rightOpen; // and right of it
    } cases[] = {
        {"no seeds change nothing", {}, 100 * kSize, 155 * kSize},
        {"one seed, the other area blocked", {Vec2(10.5f, 20.9f)}, 100 * kSize, 0},
        {"a seed in each area", {Vec2(10, 20), Vec2(200, 3)}, 100 * kSize, 155 * kSize},
        {"a seed on a blocked cell visits nothing", {Vec2(100, 5)}, 0, 0},
        {"seeds outside the grid are skipped", {Vec2(-1, 5), Vec2(5, kSize)}, 0, 0},
    };
    for (const Case& c : cases) {
        LocalMap map("M", nullptr, false, 0.5f, 30, 0, 1, kBits, kBits);
        CellMap& zero = *map.getLevelMap(0);
        zero.unPack(MapPos{}, MapPos{});
        for (int z = 0; z < kSize; ++z)
            zero.setPixel(MapPos{100, 0, z}, 1);
        // Called while the map is still unpacked from the wall being drawn.
        map.floodLevelZeroMap(c.seeds);
        int left = 0, right = 0;
        for (int z = 0; z < kSize; ++z)
            for (int x = 0; x < kSize; ++x)
                if (!zero.getPixel(MapPos{x, 0, z}))
                    (x < 100 ? left : right) += 1;
        EXPECT_EQ(left, c.leftOpen) << c.what;
        EXPECT_EQ(right, c.rightOpen) << c.what;
        EXPECT_EQ(zero.getPixel(MapPos{100, 0, 7}), 1u) << c.what;
    }

    CellMap open("o", 0, 0, 6, kBits, kBits);
    unsigned counter = 5;
    // The fill starts at (3, 3) and stops at the limits 10 and 4, so it visits 10 * 4 = 40 cells.
    // The counter is added to, not reset: 5 + 40 = 45.
    EXPECT_EQ(flooder(3, 3, 10, 4, open, counter, nullptr), 40u) << "bounded by width and height";
    EXPECT_EQ(counter, 45u);
}

// The centre is dropped and the corners come back in a fixed order from (0, 0), running opposite
// to the input. The comparison is by index, so a change of direction fails too.
TEST(LocalMapGeometryTest, ConvexHullOfASquareAndItsCentre)
{
    std::list<Vec3> points{Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 0, 1), Vec3(0, 0, 1), Vec3(0.5f, 0, 0.5f)};
    calculateConvexHullXZ(points);
    const std::vector<Vec3> hull(points.begin(), points.end());
    const std::vector<Vec3> expected{Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(1, 0, 1), Vec3(1, 0, 0)};
    ASSERT_EQ(hull.size(), expected.size());
    for (std::size_t i = 0; i < hull.size(); ++i) {
        EXPECT_EQ(hull[i].x, expected[i].x) << i;
        EXPECT_EQ(hull[i].z, expected[i].z) << i;
    }
    // The points are 0.01 apart in x and 5 in y. Height is ignored and the small gap counts as the
    // same place, so nothing is left to form a hull.
    std::list<Vec3> alone{Vec3(3, 0, 3), Vec3(3.01f, 5, 3)};
    calculateConvexHullXZ(alone);
    EXPECT_TRUE(alone.empty()) << "no point apart from the pivot";
}

// The cut plane is y = 1. A face lying in it gives no segment, while one with a single corner on
// it does. The end points follow the edges in order: for the upright face, v1 to v2 gives (1, 1,
// 0) and v2 to v0 gives (0, 1, 0).
TEST(LocalMapGeometryTest, FacesCutAtAPlane)
{
    struct Case {
        const char* what;
        Vec3 v0, v1, v2;
        bool cut;
        Vec3 a, b;
    } cases[] = {
        {"face in the cut plane", {0, 1, 0}, {1, 1, 0}, {0, 1, 1}, false, {}, {}},
        {"face above", {0, 2, 0}, {1, 3, 0}, {0, 2, 1}, false, {}, {}},
        {"upright face", {0, 0, 0}, {2, 0, 0}, {0, 2, 0}, true, {1, 1, 0}, {0, 1, 0}},
        {"corner on the plane", {0, 1, 0}, {1, 0, 0}, {1, 2, 0}, true, {0, 1, 0}, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        Vec3 a, b;
        ASSERT_EQ(clipFaceToPlane(c.v0, c.v1, c.v2, 1.0f, a, b), c.cut) << c.what;
        if (!c.cut)
            continue;
        EXPECT_NEAR((a - c.a).length(), 0.0f, 1e-5f) << c.what;
        EXPECT_NEAR((b - c.b).length(), 0.0f, 1e-5f) << c.what;
    }

    // A floor triangle and an upright one crossing it share a segment.
    const Triangle floor(Vec3(0, 0, 0), Vec3(4, 0, 0), Vec3(0, 0, 4));
    // At y = 0 this triangle spans z = -0.25 to 4.25, wider than the floor's 0 to 3 at x = 1, so
    // the floor sets the length.
    const Triangle wall(Vec3(1, -1, -1), Vec3(1, -1, 5), Vec3(1, 3, 2));
    Vec3 p0, p1;
    ASSERT_TRUE(clipFaceToFace(floor, wall, p0, p1));
    EXPECT_NEAR(p0.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p1.x, 1.0f, 1e-5f);
    // The absolute value leaves open which end comes first.
    EXPECT_NEAR(std::fabs(p1.z - p0.z), 3.0f, 1e-4f) << "the floor's extent at x = 1";
    EXPECT_FALSE(clipFaceToFace(floor, Triangle(Vec3(0, 1, 0), Vec3(4, 1, 0), Vec3(0, 1, 4)), p0, p1)) << "parallel";
}

} // namespace

/*
 * Checks AI templates and the AI objects they create: default values, control and plug-in masks,
 * cover mesh bytes, and how information records move between sides and grids. Plain tests exercise
 * templates alone, while the fixture-based ones build world objects, attach an AI object made by a
 * template and then look up handles in the record pool and in each side's grid. The fixture owns
 * the world objects and shares one pool, timer, settings and set of grids between the helpers. An
 * AI object has to be released while its template is still alive, so tests with a short-lived
 * template detach the component first.
 */
#include "game/ai/AIKnowledge/AIInformationGrid.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplate.h"

#include "KnowledgeFakes.h"
#include "WorldWeapons.h"

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "core/tests/TempDir.h"
#include "engine/geometry/faces/GeometryIds.h"
#include "engine/geometry/faces/IPortal.h"
#include "engine/geometry/meshes/StandardMeshTemplate.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/objects/Bundle.h"
#include "engine/world/objects/SimpleObject.h"
#include "io/files/FileManager.h"
#include "io/files/FileSystem.h"
#include "io/files/UnixFileSystem.h"
#include "io/module/IoSingletons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace knowledgetest;
namespace world = vorn::mox2::world;
namespace geom = vorn::mox2::geom;
namespace io = vorn::mox2::io;
using vorn::mox2::LocalBoundingBox;

namespace {

// A geometry with a chosen local box and, when given, a portal mesh.
class FakeGeometry : public geom::IGeometry {
public:
    // Constant counts keep the object from deleting itself, so a test can put it on the stack and
    // still hand it to code that counts references.
    int addRef() override { return 1; }
    int release() override { return 1; }
    vorn::mox2::IBase* queryInterface(unsigned int iid) const override
    {
        // With no portals set, this gives null, which tells the caller that the geometry has no
        // portal mesh.
        if (iid == geom::IID_IPortalMesh)
            return portals;
        return iid == geom::IID_IGeometry ? const_cast<FakeGeometry*>(this) : nullptr;
    }
    void draw(vorn::mox2::rend::IRenderView*, geom::IRenderContext*) override {}
    int getSortMode() override { return 0; }
    bool isSupported(geom::IRenderContext*) override { return true; }
    geom::IGeometryTemplate* getTemplate() override { return meshTemplate; }
    const LocalBoundingBox& getBoundingBox() override { return box; }
    float getRadius() override { return 2.5f; }
    void setTransformation(const Mat4&) override {}
    void setIntensity(float, float) override {}

    LocalBoundingBox box;
    geom::IGeometryTemplate* meshTemplate = nullptr;
    geom::IPortalMesh* portals = nullptr;
};

class FakePortals : public geom::IPortalMesh {
public:
    int addRef() override { return 1; }
    int release() override { return 1; }
    vorn::mox2::IBase* queryInterface(unsigned int) const override { return nullptr; }
    unsigned getPortalCount() const override { return static_cast<unsigned>(portals.size()); }
    unsigned getPortalVertexCount(unsigned p) const override { return static_cast<unsigned>(portals[p].size()); }
    // Replaces whatever the caller's vector held, so one vector can be reused from portal to
    // portal.
    void getPortal(unsigned p, std::vector<Vec3>& out) const override { out = portals[p]; }
    const Vec3& getPortalVertex(unsigned p, unsigned v) const override { return portals[p][v]; }

    std::vector<std::vector<Vec3>> portals;
};

// The first geometry is the object's own.
class GeometryEnvironment : public FakeEnvironment {
public:
    // Returns exactly what a test set as the geometry component, or null for an object without
    // one.
    geom::IGeometry* getFirstGeometry(world::IObject* object) override { return object->m_geometry; }
};

// World objects with AI objects over a record pool, a clock, settings and
// real grids for sides 0 to 2.
class AIObjects : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerWorldModules(); }

    // The body runs before the members are destroyed, so the objects and their AI objects go while
    // the templates, grids and record pool still exist.
    ~AIObjects() override
    {
        for (world::IObject* o : objects)
            o->release();
        partTemplate->release();
        bundleTemplate->release();
    }

    world::IObject* simple()
    {
        // The creation reference stays in the list until the fixture ends, so tests use the
        // returned pointer without releasing it.
        objects.push_back(new world::SimpleObject(partTemplate));
        return objects.back();
    }
    world::IObject* bundle()
    {
        objects.push_back(new world::Bundle(bundleTemplate));
        return objects.back();
    }
    // Made by the template and held by the object as its component.
    AIObject* attach(AITemplate& t, int side, world::IObject* object)
    {
        AIObject* ai = t.createObject(side, object);
        object->setComponent(IID_IAIObject, ai);
        // Drops the creation reference and leaves the component as the holder. The returned
        // pointer is therefore borrowed, and clearing the component ends its use.
        ai->release();
        return ai;
    }
    AIInformationGrid& grid(int side) { return grids(side, 0); }
    static bool inGrid(AIInformationGrid& g, int handle)
    {
        std::vector<std::uint32_t> all;
        g.getAllInformation(all, nullptr, nullptr);
        return std::find(all.begin(), all.end(), static_cast<std::uint32_t>(handle)) != all.end();
    }

    // Declared first and so destroyed last: the grids and AI objects work with handles into this
    // pool.
    PoolScope pools;
    FakeAITimer timer;
    FakeAISettings settings;
    GeometryEnvironment environment;
    SideGrids grids{environment, 4, Vec2(-1000, -1000), Vec2(2000, 2000)};
    world::SimpleObjectTemplate* partTemplate = new world::SimpleObjectTemplate();
    world::BundleTemplate* bundleTemplate = new world::BundleTemplate();
    std::vector<world::IObject*> objects;
    // AI templates of a test: they outlive the world objects whose AI
    // objects read them, which the destructor releases first.
    std::vector<std::unique_ptr<AITemplate>> templates;
    AITemplate& keep(const char* name)
    {
        // Each template is allocated on its own, so a returned reference stays valid when a later
        // call makes the vector grow.
        templates.push_back(std::make_unique<AITemplate>(name));
        return *templates.back();
    }
};

// The Python writer's cover mesh file, or false when it cannot run.
bool writeAim(const std::string& out, int declared, const std::vector<float>& values)
{
    const char* source = std::getenv("GAMEHOST_SOURCE_DIR");
    if (!source)
        return false;
    std::string command = "python3 '" + std::string(source) + "/game/ai/AIKnowledge/tests/write_aim.py' '" + out +
                          "' " + std::to_string(declared);
    // The decimal text has six places, which is exact for the small whole numbers used here.
    for (float v : values)
        command += " " + std::to_string(v);
    // A missing interpreter and a failing script both give a non-zero status, so the caller sees
    // one kind of failure.
    return std::system(command.c_str()) == 0;
}

} // namespace

TEST(AITemplates, DefaultsAndSetters)
{
    AITemplateMobile mobile;
    AITemplateUnit unit;
    AITemplateControlInfo control;
    AITemplateControlInfo3d aircraft;
    // Integers and enums are cast to float so that one table can hold every field; the values are
    // small enough to convert exactly.
    const struct {
        float value, expected;
    } defaults[] = {
        {static_cast<float>(mobile.m_vehicleNumber), -1.0f},
        {mobile.m_minAlt, 10.0f},
        {mobile.m_lodHeight, 0.75f},
        {mobile.m_soundSphereRadiusMin, 10.0f},
        {mobile.m_soundSphereRadiusMax, 100.0f},
        {mobile.m_hearingProbabilityMin, 0.01f},
        {mobile.m_hearingProbabilityMax, 0.1f},
        {mobile.m_avoidCollisionLookAhead, 5.0f},
        {static_cast<float>(unit.m_equipmentType), 777.0f},
        {static_cast<float>(unit.m_selectKey), 14.0f},
        {static_cast<float>(unit.m_ammo), -1.0f},
        {control.m_maxSpeedBumpinessFallOff, 0.002f},
        {static_cast<float>(control.m_lookHorizontalControl), 55.0f},
        {control.m_cameraRelativeMinRotation.y, -3.1415927f},
        {control.m_cameraRelativeMaxRotation.z, 3.1415927f},
        {static_cast<float>(aircraft.m_aimRollControl), 55.0f},
    };
    for (std::size_t i = 0; i < std::size(defaults); ++i)
        EXPECT_FLOAT_EQ(defaults[i].value, defaults[i].expected) << "row " << i;
    EXPECT_EQ((AITemplateCover().getId()), 0);
    EXPECT_EQ(aircraft.getId(), 5);
    EXPECT_EQ(aircraft.getTemplateKind(), 1);
    EXPECT_EQ(control.getTemplateKind(), 0);

    // The first argument is the minimum.
    mobile.setSoundSphereRadius(3, 30);
    mobile.setHearingProbability(0.2f, 0.4f);
    EXPECT_EQ(mobile.m_soundSphereRadiusMin, 3.0f);
    EXPECT_EQ(mobile.m_hearingProbabilityMax, 0.4f);

    // Angles are limited to half a turn, not wrapped: -270 degrees would be about -4.71 radians
    // and becomes -pi, where wrapping would give +pi/2. 10 degrees is inside the range and is just
    // converted.
    control.setCameraRelativeMinRotationDeg(Vec3(-270, 10, 0));
    EXPECT_FLOAT_EQ(control.m_cameraRelativeMinRotation.x, -3.1415927f);
    EXPECT_FLOAT_EQ(control.m_cameraRelativeMinRotation.y, 0.17453292f);
    EXPECT_FLOAT_EQ(control.m_cameraRelativeMinRotation.z, 0.0f);

    // Bit n of each input n below 32; none (55), an unread name (-1) and
    // inputs above 31 add nothing.
    control.m_driveThrottleControl = vorn::mox2::io::PIMenuSelect1;
    EXPECT_EQ(control.getDriveControls(), 1 << 14);
    EXPECT_EQ(control.getLookControls(), 0);
    // Input 31 lands in the sign bit, so the expected value is shifted as unsigned and then cast.
    // The -1 beside it must leave the mask untouched.
    control.m_lookVerticalControl = vorn::mox2::io::PlayerInputMap(31);
    control.m_lookHorizontalControl = vorn::mox2::io::PlayerInputMap(-1);
    EXPECT_EQ(control.getLookControls(), static_cast<int>(1u << 31));
    // A shift count taken modulo 32 would turn 40 into bit 8; the expected 0 shows that large
    // inputs are dropped instead.
    control.m_lookVerticalControl = vorn::mox2::io::PlayerInputMap(40);
    EXPECT_EQ(control.getLookControls(), 0);
    aircraft.m_aimRollControl = vorn::mox2::io::PlayerInputMap(3);
    EXPECT_EQ(aircraft.getAimControls(), 1 << 3);
}

TEST(AITemplates, PlugInsTypesAndStrengthBounds)
{
    // Static because a local class cannot use an automatic variable of the function around it.
    static int deleted = 0;
    struct CountedMobile : AITemplateMobile {
        ~CountedMobile() override { ++deleted; }
    };
    {
        // The inner scope ends the template's life before the last count is checked, which shows
        // that the template deletes the plug-ins it was given.
        AITemplate t("tank");
        EXPECT_EQ(t.m_plugIns, nullptr);
        EXPECT_EQ(t.addPlugIn(new CountedMobile()), 4);
        // A second plug-in of the same kind replaces the first, which is deleted at once. The mask
        // keeps its single bit.
        EXPECT_EQ(t.addPlugIn(new CountedMobile()), 4);
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(t.m_plugInMask, 4u);
        t.addPlugIn(new AITemplateControlInfo3d());
        // The added bit is 32, or 1 << 5, matching the id 5 that this template reports.
        EXPECT_EQ(t.m_plugInMask, 4u | 32u);

        const struct {
            int n;
            std::uint32_t mask;
        } types[] = {{-1, 0u}, {31, 0x80000000u}, {33, 0x80000002u}, {0, 0x80000003u}};
        // The mask accumulates from row to row. -1 adds nothing, 31 sets the top bit, 33 wraps to
        // bit 1 and 0 sets bit 0, giving 0x80000003 at the end. Unlike the control masks, numbers
        // above 31 wrap here.
        for (const auto& row : types) {
            t.addType(row.n);
            EXPECT_EQ(static_cast<std::uint32_t>(t.m_types), row.mask) << row.n;
        }
    }
    // One deletion came from the replacement, the other from the template's destructor.
    EXPECT_EQ(deleted, 2);

    FakeAISettings settings;
    // Set before the unit is constructed, because the unit sizes its strength table at that
    // moment.
    settings.battleStrengths = 3;
    AITemplateUnit unit;
    ASSERT_EQ(unit.m_battleStrengths.size(), 3u);
    EXPECT_TRUE(unit.setBattleStrength(2, 9));
    EXPECT_EQ(unit.m_battleStrengths[2], 9);
    // Covers an index below zero, the first one past the end and a very large one; each has to be
    // refused without growing the table.
    for (int bad : {-1, 3, 1 << 30})
        EXPECT_FALSE(unit.setBattleStrength(bad, 1)) << bad;
    EXPECT_FALSE(unit.setStrategicStrength(0, 1)); // no strategic strengths
}

TEST(AITemplates, CoverMeshFileNamesAndBytes)
{
    // A trailing _m1 or _m2 gives way to _a1, a name without such an ending just gains _a1, and a
    // folder in the mesh name is kept.
    const struct {
        const char* mesh;
        const char* file;
    } names[] = {
        {"tank_hull_m1", "AIMeshes/tank_hull_a1.aim"},
        {"crate", "AIMeshes/crate_a1.aim"},
        {"Houses/barn_m2", "AIMeshes/Houses/barn_a1.aim"},
    };
    for (const auto& row : names)
        EXPECT_EQ(AITemplateCover::coverMeshFile(row.mesh), row.file);

    // One triangle, read from offset 2 whatever the alignment.
    std::vector<std::uint8_t> bytes = {1, 0};
    for (float v : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, -9.5f}) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        // Bytes are taken out by shifting, low byte first, so the buffer is the same whatever the
        // byte order of the machine.
        for (int k = 0; k < 4; ++k)
            bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
    }
    const std::vector<Vec3> corners = AITemplateCover::parseCoverMesh(bytes.data(), bytes.size());
    ASSERT_EQ(corners.size(), 3u);
    // The ninth float is the z of the third corner, so this also proves that the reader consumed
    // the whole triangle.
    EXPECT_EQ(corners[2].z, -9.5f);
    // Declaring more than the file holds gives nothing.
    bytes[0] = 2;
    EXPECT_TRUE(AITemplateCover::parseCoverMesh(bytes.data(), bytes.size()).empty());
    // A single byte is too short even for the count.
    EXPECT_TRUE(AITemplateCover::parseCoverMesh(bytes.data(), 1).empty());
}

TEST_F(AIObjects, CreateObjectChoosesTheClassByTheTwoFlags)
{
    const struct {
        bool secondary, common;
        const char* pool;
    } rows[] = {
        {false, false, "AIObjectPrimaryReal"},
        {false, true, "AIObjectPrimaryShared"},
        {true, false, "AIObjectSecondaryReal"},
        {true, true, "AIObjectSecondaryShared"},
    };
    for (const auto& row : rows) {
        AITemplate t(row.pool);
        t.m_secondary = row.secondary;
        t.m_commonKnowledge = row.common;
        world::IObject* object = simple();
        AIObject* ai = attach(t, 1, object);
        // Asks for the concrete class by cast, so the check does not depend on the template's
        // name, which is the same text as the expected class.
        const char* made = dynamic_cast<AIObjectPrimaryReal*>(ai)       ? "AIObjectPrimaryReal"
                           : dynamic_cast<AIObjectPrimaryShared*>(ai)   ? "AIObjectPrimaryShared"
                           : dynamic_cast<AIObjectSecondaryReal*>(ai)   ? "AIObjectSecondaryReal"
                           : dynamic_cast<AIObjectSecondaryShared*>(ai) ? "AIObjectSecondaryShared"
                                                                         : "";
        EXPECT_STREQ(made, row.pool);
        EXPECT_EQ(ai->isPrimary(), !row.secondary);
        EXPECT_EQ(ai->getAITemplate(), &t);
        EXPECT_EQ(ai->getAIName(), row.pool);
        EXPECT_EQ(ai->getFlags(), 0u); // a bare object
        EXPECT_EQ(ai->getObject(), object);
        EXPECT_EQ(ai->queryInterface(IID_IAIObject), ai);
        // This interface is answered by the two real classes and refused by the two shared ones.
        EXPECT_EQ(ai->queryInterface(50043) != nullptr, !row.common);
        EXPECT_EQ(object->m_aiObject, ai);
        // The template is local to this pass, but the fixture keeps the world object until the
        // test ends. Clearing the component lets the AI object go while its template can still be
        // read.
        object->setComponent(IID_IAIObject, nullptr); // before the template goes
    }
}

TEST_F(AIObjects, RealRecordsMoveWithTheSide)
{
    AITemplate& t = keep("jeep");
    world::IObject* object = simple();
    AIObject* ai = attach(t, 1, object);
    ai->init();
    auto* real = static_cast<AIObjectReal*>(ai);
    const int own = static_cast<int>(real->m_handles[1]);
    ASSERT_NE(resolveInformation(own), nullptr);
    EXPECT_EQ(resolveInformation(own)->getInformationSort(), ISReal);
    // Other sides have no record until one is asked for.
    EXPECT_EQ(real->m_handles[0], kNoHandle);
    EXPECT_EQ(real->m_handles[2], kNoHandle);
    EXPECT_TRUE(inGrid(grid(1), own));
    EXPECT_TRUE(ai->m_inGrid);

    // Asking on behalf of another side creates a known record and enters it in that side's grid;
    // asking again returns the same handle.
    const int known = ai->getInformation(2);
    EXPECT_EQ(resolveInformation(known)->getInformationSort(), ISKnown);
    EXPECT_TRUE(inGrid(grid(2), known));
    EXPECT_EQ(ai->getInformation(2), known);
    // The pointer is kept as well as the handle, since the change of side below separates the two.
    Information* realRecord = resolveInformation(own);

    ai->setSide(2);
    EXPECT_EQ(ai->getSide(), 2);
    // Each side keeps its handle across the change, so handles stored elsewhere stay valid. What
    // moves is the real record: it now sits behind side 2's handle, and side 1's handle leads to a
    // known record.
    EXPECT_EQ(static_cast<int>(real->m_handles[2]), known);
    EXPECT_EQ(static_cast<int>(real->m_handles[1]), own);
    EXPECT_EQ(resolveInformation(known), realRecord);
    Information* nowKnown = resolveInformation(own);
    ASSERT_NE(nowKnown, nullptr);
    // A new known record for side 1 (the pool may reuse the old one's block).
    ASSERT_EQ(nowKnown->getInformationSort(), ISKnown);
    EXPECT_EQ(static_cast<InformationKnown*>(nowKnown)->getOwnerSide(), 1);
    EXPECT_TRUE(inGrid(grid(2), known));
    // The search goes by record address, so the real record is now found under side 2's handle.
    EXPECT_EQ(ai->getHandle(realRecord), known);

    // Side 0's handle is never searched.
    const int zero = ai->getInformation(0);
    // The record exists and resolves, yet the search answers -1 because it sits under side 0.
    EXPECT_EQ(ai->getHandle(resolveInformation(zero)), -1);
    EXPECT_EQ(ai->deleteInformation(0), -1);
    EXPECT_EQ(resolveInformation(zero), nullptr);
    EXPECT_FALSE(inGrid(grid(0), zero));
}

TEST_F(AIObjects, SharedObjectsKeepOneRecordInSideZerosGrid)
{
    AITemplate& t = keep("flag");
    // Has to be set before attaching, since the template reads the flag when it chooses the class.
    t.m_commonKnowledge = true;
    AIObject* ai = attach(t, 2, simple());
    ai->init();
    const int handle = ai->getInformation(0);
    ASSERT_NE(resolveInformation(handle), nullptr);
    for (int side : {1, 2})
        EXPECT_EQ(ai->getInformation(side), handle);
    EXPECT_TRUE(inGrid(grid(0), handle));
    // Asking for sides 1 and 2 above must not have entered anything in their grids.
    EXPECT_EQ(grid(1).size() + grid(2).size(), 0u);
    // Changing side leaves the shared record and its handle as they were.
    ai->setSide(1);
    EXPECT_EQ(ai->getInformation(1), handle);
    EXPECT_EQ(ai->getHandle(resolveInformation(handle)), handle);
}

TEST_F(AIObjects, LeavingAndRejoiningTheGridAndMoving)
{
    AITemplate& t = keep("soldier");
    world::IObject* object = simple();
    AIObject* ai = attach(t, 1, object);
    ai->init();
    const int own = ai->getInformation(1);
    ai->removeFromGrid();
    EXPECT_FALSE(inGrid(grid(1), own));
    // A second removal changes nothing; put back once, it is there once.
    grid(1).addInfo(static_cast<std::uint32_t>(ai->getInformation(1)));
    ai->removeFromGrid();
    EXPECT_TRUE(inGrid(grid(1), own));
    // Taken out by hand so that the next check can succeed only through the reinsertion.
    grid(1).removeInfo(static_cast<std::uint32_t>(own));
    ai->reInsertInGrid();
    EXPECT_TRUE(inGrid(grid(1), own));
    EXPECT_TRUE(ai->m_inGrid);

    object->setAbsolutePosition(Vec3(700, 0, 700));
    ai->positionChanged();
    std::vector<std::uint32_t> near;
    // The grid is flat: world x and z become its two coordinates, and height is left out. The
    // exact comparison also rules out a duplicate entry.
    grid(1).getInformationWithinCircle(Vec2(700, 700), 5, near, nullptr);
    EXPECT_EQ(near, std::vector<std::uint32_t>{static_cast<std::uint32_t>(own)});

    // Out of the grid, deleting the own record leaves the grid alone.
    ai->removeFromGrid();
    grid(1).addInfo(static_cast<std::uint32_t>(own)); // a stand-in the deletion must not touch
    ai->deleteInformation(1);
    EXPECT_EQ(resolveInformation(own), nullptr);
    EXPECT_EQ(grid(1).size(), 1u);
}

TEST_F(AIObjects, SecondariesInWalkOrderFollowThePrimarysSide)
{
    // root { a { a1 }, b(primary) { b1 }, c }: the walk stops at b, so c and b1
    // are not reached from the root.
    AITemplate& primary = keep("vehicle");
    AITemplate& part = keep("seat");
    part.m_secondary = true;
    world::IObject* root = bundle();
    world::IObject* a = bundle();
    world::IObject* a1 = simple();
    world::IObject* b = bundle();
    world::IObject* b1 = simple();
    world::IObject* c = simple();
    root->addChild(a);
    a->addChild(a1);
    root->addChild(b);
    b->addChild(b1);
    root->addChild(c);
    AIObject* rootAI = attach(primary, 1, root);
    AIObject* aAI = attach(part, 1, a);
    AIObject* a1AI = attach(part, 1, a1);
    attach(primary, 1, b);
    attach(part, 1, b1);
    AIObject* cAI = attach(part, 1, c);
    // Initialising the root is enough here; the parts are reached through the walk from it.
    rootAI->init();

    // Siblings are added at the front or the back: read the order the tree has.
    std::vector<AIObject*> expected;
    for (world::IObject* o = root->getChild(); o; o = o->m_nextSibling) {
        // A nested primary ends the walk altogether, so siblings after it are left out too, not
        // just its own children.
        if (o == b)
            break;
        expected.push_back(dynamic_cast<AIObject*>(o->m_aiObject));
        // The walk goes depth first, with a parent ahead of its children.
        if (o == a)
            expected.push_back(a1AI);
    }
    std::vector<AIObject*> walked;
    int it = rootAI->getFirstSecondaryObjectIterator();
    EXPECT_EQ(it, 0);
    // Each call returns the object at the iterator and advances it through the reference. The call
    // that returns null also sets it to -1.
    while (AIObject* s = rootAI->getSecondaryObject(it))
        walked.push_back(s);
    EXPECT_EQ(it, -1);
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(aAI->getPrimaryObject(), rootAI);
    EXPECT_EQ(rootAI->getPrimaryObject(), rootAI);
    // Starts from an odd value to show that the call overwrites it. Afterwards it is 1, already
    // past the object returned, so the walk can continue from there.
    int first = -5;
    EXPECT_EQ(rootAI->getFirstSecondaryObject(first), walked.front());
    EXPECT_EQ(first, 1);
    int none = 0;
    // A secondary has no walk of its own, even though this one has a child with an AI object.
    EXPECT_EQ(aAI->getSecondaryObject(none), nullptr);
    EXPECT_EQ(none, -1);

    // Set on a part, the side goes up to the primary and from there down to the other parts it
    // reaches.
    aAI->setSide(2);
    EXPECT_EQ(rootAI->getSide(), 2);
    EXPECT_EQ(a1AI->getSide(), 2);
    (void)cAI;
    // Secondaries stay out of the grids.
    const int seatRecord = aAI->getInformation(2);
    EXPECT_FALSE(inGrid(grid(2), seatRecord));

    // The tree is taken apart from the leaves up, while the parent links are still there, before
    // the fixture releases the objects one by one.
    for (world::IObject* o : {a1, b1})
        o->m_parent->removeChild(o);
    for (world::IObject* o : {a, b, c})
        root->removeChild(o);
}

TEST_F(AIObjects, CoverAndPhysicalMeasureTheFirstObject)
{
    TempDir dir;
    io::fileManager = static_cast<io::IFileManager*>(io::FileManager::create(io::IID_IFileManager, nullptr));
    auto* unix = static_cast<io::IFileSystem*>(io::UnixFileSystem::create(io::IID_IFileSystem, nullptr));
    io::fileManager->setBaseSystem(unix);
    // Gives up the creation reference after the hand-over, so the manager is what keeps the file
    // system alive.
    unix->release();

    auto* mesh = new geom::StandardMeshTemplate();
    // Given back on every way out, a skip's too.
    struct Release {
        geom::StandardMeshTemplate* mesh;
        ~Release()
        {
            mesh->release();
            io::fileManager->release();
            io::fileManager = nullptr;
        }
    } release{mesh};
    FakePortals portals;
    // 4 wide along z, 2 high, in the plane x = 0.
    portals.portals = {{Vec3(0, 0, -2), Vec3(0, 0, 2), Vec3(0, 2, 2), Vec3(0, 2, -2)}};
    FakeGeometry geometry;
    geometry.box.expand(Vec3(0, 0, 0));
    // The box measures 2 by 1 by 3, so its volume is 6 and its height 1.
    geometry.box.expand(Vec3(2, 1, 3));
    geometry.meshTemplate = mesh;
    geometry.portals = &portals;

    const struct {
        const char* meshFile;
        int declared;
        std::vector<float> values;
        int planes;
    } files[] = {
        {"tank_hull_m1", 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1},
        {"crate", 0, {}, 0},
        {"short_m1", 2, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},
    };
    for (const auto& row : files) {
        mesh->setFile(row.meshFile);
        const std::string base = AITemplateCover::coverMeshFile(row.meshFile);
        // The file is written under a lower-case path while the mesh file name has capitals, so
        // the cover is measured properly only if the lookup finds the lower-case file.
        std::string lower = base;
        // The cast matters because tolower is undefined for negative values, which a plain char
        // can have.
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        std::filesystem::create_directories("aimeshes");
        if (!writeAim(lower, row.declared, row.values))
            GTEST_SKIP() << "python3 or GAMEHOST_SOURCE_DIR not available";

        AITemplate& t = keep("wall");
        world::IObject* object = simple();
        // The geometry has to be in place before measuring, as the environment reads it from this
        // component.
        object->setComponent(geom::IID_IGeometry, &geometry);
        AIObject* ai = attach(t, 1, object);
        AITemplateCover cover;
        cover.m_coverValue = -1.0f;
        cover.initFromObject(ai);
        EXPECT_TRUE(cover.m_initialised);
        // The cover value is 100000 times the box volume of 6, replacing the -1 set above.
        EXPECT_FLOAT_EQ(cover.m_coverValue, 100000.0f * 6.0f);
        EXPECT_FLOAT_EQ(cover.m_height, 1.0f);
        ASSERT_NE(cover.m_polygon, nullptr);
        EXPECT_EQ(cover.m_polygon->getVertices().size(), 4u);
        ASSERT_NE(cover.getPortalNormal(0), nullptr);
        EXPECT_FLOAT_EQ(cover.getPortalNormal(0)->x, 1.0f);
        EXPECT_FLOAT_EQ(cover.getPortalCenter(0)->y, 1.0f);
        EXPECT_FLOAT_EQ(cover.m_portals->m_extentRight[0], 2.0f);
        EXPECT_FLOAT_EQ(cover.m_portals->m_extentLeft[0], -2.0f);
        EXPECT_EQ(cover.getPortalNormal(1), nullptr);
        EXPECT_EQ(cover.m_planeCount, row.planes) << row.meshFile;
        if (row.planes) {
            // Corner 2 of the only triangle holds the last three values, 7, 8 and 9.
            EXPECT_EQ(cover.getPathfindingPlaneCorner(0, 2)->z, 9.0f);
        }
        // The plane count is itself the first index past the end: 1 for the first file and 0 for
        // the other two.
        EXPECT_EQ(cover.getPathfindingPlaneCorner(row.planes, 0), nullptr);

        // Once measured, a later object changes nothing.
        cover.m_coverValue = 5.0f;
        cover.initFromObject(ai);
        EXPECT_EQ(cover.m_coverValue, 5.0f);

        AITemplatePhysical physical;
        physical.initFromObject(ai);
        EXPECT_EQ(physical.m_hitPoints, 1000000.0f);
        EXPECT_FLOAT_EQ(physical.m_volume, 6.0f);
        // The radius is the one the geometry reports. Half the diagonal of the box would be about
        // 1.87.
        EXPECT_EQ(physical.m_radius, 2.5f);
        EXPECT_TRUE(physical.m_initialised);

        // Both components are cleared in every pass because the world object lives on in the
        // fixture, while the geometry is a local of this test and would be gone by the time the
        // object is released.
        object->setComponent(IID_IAIObject, nullptr);
        object->setComponent(geom::IID_IGeometry, nullptr);
    }
}

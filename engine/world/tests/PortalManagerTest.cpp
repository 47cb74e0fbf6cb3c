// The portal manager: registration and subscriptions, moving objects
// between sectors (scripted portal crossings and a door built with the
// portal builder), the order of event delivery, callbacks that change the
// subscriptions while an event is sent, and the portal module.

#include <algorithm>
#include <functional>
#include <list>

#include "console/Console.h"
#include "console/OldConsole.h"
#include "core/classes/ClassManager.h"
#include "engine/GeomCollision/PortalMesh.h"
#include "engine/world/portals/ObjTemplPortalModule.h"
#include "engine/world/portals/PortalManager.h"
#include "PhysicsTestSupport.h"

namespace physicstest {
namespace {

// Portals met along +z: a crossing at z with the given normal and distance,
// found by a segment that starts before z and ends after it.
struct ScriptedPortal {
    // Height of the plane along z; the portal has no bounds in x and y.
    float z;
    Vec3 normal;
    // Handed out as the depth of the crossing. It is not computed from z, so a test can set the
    // two against each other.
    float distance;
    bool inside; // answered only to this kind of test
};

// Replaces real collision geometry by a list of planes, so a test decides which crossing is
// reported, with which normal and depth.
class ScriptedPortals : public RefCounted<geom::IPortalMesh>, public geom::IPortalCollider {
public:
    // Both bases lead to reference counting; these forwarders make them share the one count of the
    // mesh side.
    int addRef() override { return RefCounted<geom::IPortalMesh>::addRef(); }
    int release() override { return RefCounted<geom::IPortalMesh>::release(); }
    // The explicit casts choose which base becomes the IBase pointer, because the class reaches
    // IBase through both.
    IBase* queryInterface(unsigned int iid) const override
    {
        auto* self = const_cast<ScriptedPortals*>(this);
        if (iid == geom::IID_IPortalMesh)
            return static_cast<geom::IPortalMesh*>(self);
        if (iid == geom::IID_IPortalCollider)
            return static_cast<geom::IPortalCollider*>(self);
        return nullptr;
    }
    unsigned getPortalCount() const override { return static_cast<unsigned>(portals.size()); }
    unsigned getPortalVertexCount(unsigned) const override { return 0; }
    void getPortal(unsigned, std::vector<Vec3>&) const override {}
    const Vec3& getPortalVertex(unsigned, unsigned) const override { return m_zero; }
    // Answers with the first match in list order, not the nearest. A hit needs from.z < z <= to.z:
    // a move from 0 to 2 meets a portal at 1, while a move that starts at 1 does not. This keeps a
    // crossing from being found again when the search goes on from the crossing point. The matrix
    // is ignored, so heights are world heights.
    bool getFirstPortalIntersection(unsigned& portal, Vec3& normal, Vec3& point, float& depth, const Mat4&,
                                    const Vec3& from, const Vec3& to, bool forward) const override
    {
        // Counts tests without a hit as well, which lets a test bound the work of one update.
        ++calls;
        for (unsigned i = 0; i < portals.size(); ++i) {
            const ScriptedPortal& p = portals[i];
            // The always switch skips the height test but not the inside test, so even a broken
            // collider answers one kind of question only.
            if (p.inside != forward || (always ? false : !(from.z < p.z && to.z >= p.z)))
                continue;
            portal = i;
            normal = p.normal;
            // Keeps x and y of the start point, which is exact for movement straight along z.
            point = Vec3(from.x, from.y, p.z);
            depth = p.distance;
            return true;
        }
        return false;
    }

    std::vector<ScriptedPortal> portals;
    bool always = false; // answers every test (a broken collider)
    mutable int calls = 0;

private:
    // Kept as a member because getPortalVertex returns a reference.
    Vec3 m_zero;
};

// A geometry whose portal mesh is the given one.
class PortalShape : public FakeShape {
public:
    // Takes its own reference on the mesh, so the creator can release its one afterwards. The
    // radius of 50 is far larger than the moves in these tests.
    explicit PortalShape(geom::IPortalMesh* mesh) : FakeShape(Vec3(1, 1, 1), 50.0f), m_mesh(mesh) { mesh->addRef(); }
    ~PortalShape() override { m_mesh->release(); }
    IBase* queryInterface(unsigned int iid) const override
    {
        if (iid == geom::IID_IPortalMesh)
            return m_mesh;
        return FakeShape::queryInterface(iid);
    }

private:
    geom::IPortalMesh* m_mesh;
};

// Turns an event into one line: tag, direction, name of the portal object and portal id, such as
// "hall enter hall#0". An event type other than entering reads as "leave".
class Recorder : public IPortalEventCallback {
public:
    Recorder(std::string tag, std::vector<std::string>* log) : m_tag(std::move(tag)), m_log(log) {}
    void handleEvent(PortalEvent* e) override
    {
        m_log->push_back(m_tag + (e->getType() == PETEnteredSector ? " enter " : " leave ") +
                         e->getPortalObject()->getName() + "#" + std::to_string(e->getPortalId()));
        // Runs after the line is written, so the action may unregister or change the objects the
        // line was made from.
        if (then)
            then(e);
    }
    std::function<void(PortalEvent*)> then;

private:
    std::string m_tag;
    std::vector<std::string>* m_log;
};

class PortalManagerTest : public PhysicsTest {
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        manager = new PortalManager();
    }
    void TearDown() override
    {
        // The portal manager goes before the world, while the bodies registered with it still
        // exist.
        manager->release();
        PhysicsTest::TearDown();
    }

    // A sector object at the origin whose portals are scripted.
    HitObject* sectorObject(const std::string& name, std::vector<ScriptedPortal> portals)
    {
        HitObject* o = makeBody(BodySpec(name, Vec3(), Vec3(1, 1, 1), 50.0f, Node::None, Response::None));
        auto* mesh = new ScriptedPortals();
        mesh->portals = std::move(portals);
        meshes.push_back(mesh);
        // makeBody has attached a plain FakeShape; it is taken off first to make room for the
        // shape with portals.
        o->setComponent(geom::IID_IGeometry, nullptr);
        attachComponent<geom::IGeometry>(o, geom::IID_IGeometry, new PortalShape(mesh));
        // The shape now holds the mesh, so the pointer kept in meshes is borrowed and valid as
        // long as that geometry lives.
        mesh->release();
        // Registration comes after the geometry is in place, because the portals are reached
        // through it.
        manager->registerSectorObject(o);
        return o;
    }
    // The position at registration is the start of the first segment, so a test registers the
    // mover and then moves it before calling update.
    HitObject* mover(const Vec3& at)
    {
        HitObject* o = makeBody(BodySpec("mover", at, Vec3(0.5f, 0.5f, 0.5f), 0.5f, Node::None, Response::None));
        manager->registerPortalPassingObject(o, Vec3());
        return o;
    }
    // Requires a registered sector, because the component is used without a null check. The same
    // holds for sectorOf with passing objects.
    static std::list<IObject*> inside(IObject* sectorObject)
    {
        std::list<IObject*> out;
        static_cast<ISector*>(sectorObject->queryComponent(IID_ISector, IID_ISector))->getObjects(out);
        return out;
    }
    static IObject* sectorOf(IObject* passing)
    {
        return static_cast<IPortalPassing*>(passing->queryComponent(IID_IPortalPassing, IID_IPortalPassing))
            ->getSector();
    }

    PortalManager* manager = nullptr;
    std::vector<ScriptedPortals*> meshes;
    std::vector<std::string> events;
};

TEST_F(PortalManagerTest, RegistrationsComponentsAndSubscriptions)
{
    EXPECT_EQ(manager->queryInterface(IID_IPortalManager), manager);
    EXPECT_EQ(manager->queryInterface(IID_ISector), nullptr);
    // Literal numbers pin the interface ids, so a change of a constant shows up here.
    EXPECT_EQ(IID_IPortalManager, 3779117819u);
    EXPECT_EQ(IID_IPortalPassing, 3936769275u);
    EXPECT_EQ(geom::IID_IPortalCollider, 2152245501u);

    HitObject* room = sectorObject("room", {{0.0f, Vec3(0, 0, -1), 1.0f, false}});
    EXPECT_EQ(manager->getPortalCount(room), 1);
    HitObject* plain = makeBody(BodySpec("plain", Vec3(), Vec3(1, 1, 1), 1.0f, Node::None, Response::None));
    EXPECT_EQ(manager->getPortalCount(plain), 0);
    manager->unRegisterSectorObject(plain); // never registered: nothing happens
    manager->unRegisterPortalPassingObject(plain);

    Recorder a("a", &events);
    // Subscribing needs a registered object; the plain body is neither a passing object nor a
    // sector, so both calls return false.
    EXPECT_FALSE(manager->subscribePortalPassingObjectEvents(PETEnteredSector, plain, &a));
    EXPECT_FALSE(manager->subscribeSectorEvents(PETEnteredSector, plain, &a));
    EXPECT_TRUE(manager->subscribeSectorEvents(PETEnteredSector, room, &a));

    // Registered twice: one entry, the second position, a fresh component.
    HitObject* m = mover(Vec3(0, 0, -5));
    EXPECT_TRUE(manager->subscribePortalPassingObjectEvents(PETEnteredSector, m, &a));
    IBase* first = m->queryComponent(IID_IPortalPassing, IID_IPortalPassing);
    m->setAbsolutePosition(Vec3(0, 0, -2));
    manager->registerPortalPassingObject(m, Vec3());
    EXPECT_NE(m->queryComponent(IID_IPortalPassing, IID_IPortalPassing), first);
    EXPECT_TRUE(manager->isRegistered(m));
    // With the room's subscription gone, an event could come only from the one made on the mover's
    // first component.
    manager->unSubscribeSectorEvents(PETEnteredSector, room, &a);
    // The move from -2 to 2 passes the portal at 0 against its normal, which counts as entering.
    m->setAbsolutePosition(Vec3(0, 0, 2));
    manager->update(0.1f);
    EXPECT_TRUE(events.empty()); // the first component's subscriber is gone
    EXPECT_EQ(sectorOf(m), room);

    manager->unRegisterPortalPassingObject(m);
    EXPECT_FALSE(manager->isRegistered(m));
    EXPECT_EQ(m->queryComponent(IID_IPortalPassing, IID_IPortalPassing), nullptr);
    EXPECT_TRUE(inside(room).empty()); // the room forgets it
    manager->unRegisterSectorObject(room);
    EXPECT_EQ(room->queryComponent(IID_ISector, IID_ISector), nullptr);
    EXPECT_FALSE(manager->isSectorObject(room));
}

TEST_F(PortalManagerTest, LeaveAndEnterGoOutByDistanceToGlobalThenSectorThenObject)
{
    // The mover goes from 0 to 4 through the room's door at 1 and the hall's at 3 in both cases.
    // Just the reported distances are swapped, and the event with the larger one goes out first:
    // with 2 and 5 it enters the hall before it leaves the room.
    struct Case {
        float leaveDistance, enterDistance;
        std::vector<std::string> order;
        bool endsInHall;
    } cases[] = {
        {2.0f, 5.0f, {"global enter hall#0", "hall enter hall#0", "object enter hall#0", "global leave room#0",
                      "room leave room#0", "object leave room#0"}, false},
        {5.0f, 2.0f, {"global leave room#0", "room leave room#0", "object leave room#0", "global enter hall#0",
                      "hall enter hall#0", "object enter hall#0"}, true},
    };
    for (const Case& c : cases) {
        events.clear();
        // The room's door faces along the movement (leaving it), the hall's against it.
        HitObject* room = sectorObject("room", {{1.0f, Vec3(0, 0, 1), c.leaveDistance, true}});
        HitObject* hall = sectorObject("hall", {{3.0f, Vec3(0, 0, -1), c.enterDistance, false}});
        HitObject* m = mover(Vec3(0, 0, 0));
        // Sector and object list are two sides of one relation; the test fills both by hand to
        // start with the mover inside the room.
        static_cast<IPortalPassing*>(m->queryComponent(IID_IPortalPassing, IID_IPortalPassing))->setSector(room);
        static_cast<ISector*>(room->queryComponent(IID_ISector, IID_ISector))->addObject(m);

        Recorder global("global", &events), roomCb("room", &events), hallCb("hall", &events),
            object("object", &events);
        for (PortalEventType type : {PETEnteredSector, PETLeftSector}) {
            manager->subscribeGlobalEvents(type, &global);
            EXPECT_TRUE(manager->subscribeSectorEvents(type, room, &roomCb));
            EXPECT_TRUE(manager->subscribeSectorEvents(type, hall, &hallCb));
            EXPECT_TRUE(manager->subscribePortalPassingObjectEvents(type, m, &object));
        }
        m->setAbsolutePosition(Vec3(0, 0, 4));
        manager->update(0.1f);
        EXPECT_EQ(events, c.order);
        // In the first case leaving is handled last and clears the sector, so it ends as null
        // although the hall still lists the mover.
        EXPECT_EQ(sectorOf(m), c.endsInHall ? static_cast<IObject*>(hall) : nullptr);
        EXPECT_TRUE(inside(room).empty());
        EXPECT_EQ(inside(hall), std::list<IObject*>{m});

        // The recorders are locals of this round while the manager lives on, so the global
        // subscriptions must end before they go out of scope.
        for (PortalEventType type : {PETEnteredSector, PETLeftSector})
            manager->unSubscribeGlobalEvents(type, &global);
        manager->unRegisterPortalPassingObject(m);
        manager->unRegisterSectorObject(room);
        manager->unRegisterSectorObject(hall);
        // Destroys the bodies of this round so that their portals cannot be met in the next one.
        room->immediateDestroy();
        hall->immediateDestroy();
        m->immediateDestroy();
    }
}

TEST_F(PortalManagerTest, AnObjectAtRestKeepsItsSectorAndABrokenColliderCannotStallTheUpdate)
{
    HitObject* room = sectorObject("room", {{1.0f, Vec3(0, 0, 1), 1.0f, true}});
    HitObject* m = mover(Vec3(0, 0, 0));
    static_cast<IPortalPassing*>(m->queryComponent(IID_IPortalPassing, IID_IPortalPassing))->setSector(room);
    Recorder global("global", &events);
    manager->subscribeGlobalEvents(PETLeftSector, &global);
    // Nothing has moved, so the segment has no length and no crossing is found; the sector set by
    // hand must stay.
    manager->update(0.1f);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(sectorOf(m), room);

    // A collider that reports a crossing for every segment: the pass over
    // the moving object ends all the same, after a bounded number of tests.
    HitObject* broken = sectorObject("broken", {{2.0f, Vec3(0, 0, -1), 1.0f, false}});
    // The last mesh belongs to the broken object just created, so its call count covers the next
    // update alone.
    meshes.back()->always = true;
    // Back outside all sectors, the mover asks for entering crossings, the kind the broken portal
    // answers.
    static_cast<IPortalPassing*>(m->queryComponent(IID_IPortalPassing, IID_IPortalPassing))->setSector(nullptr);
    m->setAbsolutePosition(Vec3(0, 0, 4));
    manager->update(0.1f);
    EXPECT_GT(meshes.back()->calls, 1);
    // The test needs an upper limit, because a collider that always finds a crossing would
    // otherwise keep the search running.
    EXPECT_LE(meshes.back()->calls, 65);
    EXPECT_EQ(sectorOf(m), broken);
}

// Sector and object list are updated although no one listens, so the bookkeeping must not hang on
// event delivery.
TEST_F(PortalManagerTest, WithoutSubscribersObjectsStillMoveBetweenSectors)
{
    HitObject* room = sectorObject("room", {{1.0f, Vec3(0, 0, -1), 1.0f, false}});
    HitObject* m = mover(Vec3(0, 0, 0));
    m->setAbsolutePosition(Vec3(0, 0, 2));
    manager->update(0.1f);
    EXPECT_EQ(inside(room), std::list<IObject*>{m});
    EXPECT_EQ(sectorOf(m), room);
}

TEST_F(PortalManagerTest, CallbacksMayChangeSubscriptionsAndRegistrationsWhileAnEventIsSent)
{
    HitObject* room = sectorObject("room", {{1.0f, Vec3(0, 0, -1), 1.0f, false}});
    HitObject* m = mover(Vec3(0, 0, 0));
    Recorder a("a", &events), b("b", &events), late("late", &events), object("object", &events);
    manager->subscribeGlobalEvents(PETEnteredSector, &a);
    manager->subscribeGlobalEvents(PETEnteredSector, &b);
    manager->subscribePortalPassingObjectEvents(PETEnteredSector, m, &object);
    // Whichever of a and b runs first takes both out, adds another and
    // unregisters the moving object; the other is then not called.
    auto rework = [&](PortalEvent*) {
        manager->unSubscribeGlobalEvents(PETEnteredSector, &a);
        manager->unSubscribeGlobalEvents(PETEnteredSector, &b);
        manager->subscribeGlobalEvents(PETEnteredSector, &late);
        manager->unRegisterPortalPassingObject(m);
        manager->unRegisterSectorObject(room);
    };
    // Both get the same action because the order between global subscribers is left open.
    a.then = rework;
    b.then = rework;
    m->setAbsolutePosition(Vec3(0, 0, 2));
    manager->update(0.1f);
    // One global line and the object's line make two. The subscriber added during delivery gets
    // nothing from the event already on its way.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0] == "a enter room#0" || events[0] == "b enter room#0") << events[0];
    // The object's subscriber is still called although the callback has just unregistered that
    // object and the room.
    EXPECT_EQ(events[1], "object enter room#0");
    EXPECT_FALSE(manager->isRegistered(m));
    EXPECT_EQ(m->queryComponent(IID_IPortalPassing, IID_IPortalPassing), nullptr);
}

TEST_F(PortalManagerTest, ADoorFromThePortalBuilderDrivesTheSectors)
{
    // A door in the plane z = 5 whose front faces +z.
    auto* door = new geom::PortalMesh();
    door->beginCreation();
    for (const Vec3& v : {Vec3(-1, -1, 0), Vec3(1, -1, 0), Vec3(1, 1, 0), Vec3(-1, 1, 0)})
        door->addVertex(v);
    // The corners run counterclockwise seen from +z, so the normal points to +z. The two triangles
    // share the edge 0-2 and are joined into one portal, as the count below shows.
    door->addPolygon({0, 1, 2});
    door->addPolygon({0, 2, 3});
    door->endCreation();
    ASSERT_EQ(door->getPortalCount(), 1u);

    // The mesh lies at z = 0 in its own space; the room's position moves it to z = 5.
    HitObject* room = makeBody(BodySpec("room", Vec3(0, 0, 5), Vec3(1, 1, 1), 50.0f, Node::None, Response::None));
    room->setComponent(geom::IID_IGeometry, nullptr);
    attachComponent<geom::IGeometry>(room, geom::IID_IGeometry, new PortalShape(door));
    door->release();
    manager->registerSectorObject(room);
    EXPECT_EQ(manager->getPortalCount(room), 1);
    Recorder global("global", &events);
    manager->subscribeGlobalEvents(PETEnteredSector, &global);
    manager->subscribeGlobalEvents(PETLeftSector, &global);

    // In the room's sector, through the door against its front: entered.
    HitObject* m = mover(Vec3(0.2f, 0.1f, 8));
    static_cast<IPortalPassing*>(m->queryComponent(IID_IPortalPassing, IID_IPortalPassing))->setSector(room);
    m->setAbsolutePosition(Vec3(0.2f, 0.1f, 2));
    manager->update(0.1f);
    EXPECT_EQ(events, std::vector<std::string>{"global enter room#0"});
    EXPECT_EQ(sectorOf(m), room);
    EXPECT_EQ(inside(room), std::list<IObject*>{m});

    // Beside the door nothing is crossed and the sector stays.
    m->setAbsolutePosition(Vec3(5, 0.1f, 8));
    manager->update(0.1f);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(sectorOf(m), room);

    // From no sector, along the door's front: the segment is found by the
    // grid and the crossing reads as leaving.
    manager->unRegisterSectorObject(room);
    manager->registerSectorObject(room);
    EXPECT_EQ(sectorOf(m), nullptr);
    // Goes back below the door by the same slanting way, again missing it at x = 2.6. The next
    // move then runs straight up through the door at x = 0.2.
    m->setAbsolutePosition(Vec3(0.2f, 0.1f, 2));
    manager->update(0.1f);
    m->setAbsolutePosition(Vec3(0.2f, 0.1f, 8));
    manager->update(0.1f);
    EXPECT_EQ(events.back(), "global leave room#0");
    EXPECT_EQ(sectorOf(m), nullptr);
}

class PortalModuleTest : public PhysicsTest {
protected:
    // Sends one line to the console with full access and returns the status with the text printed.
    // A status of 0 means the command was carried out.
    static std::pair<int, std::string> run(const std::string& line)
    {
        std::string text;
        const int status = static_cast<io::OldConsole*>(io::mainConsole)->handleCommand(line, text, totalAccess);
        return {status, text};
    }
};

TEST_F(PortalModuleTest, ClassSingletonAndCommandsWhileTheManagerExists)
{
    ObjTemplPortalModule module;
    std::vector<ClassRegInfo> classes;
    module.getClassList(classes);
    ASSERT_EQ(classes.size(), 1u);
    EXPECT_EQ(classes[0].classId, 283933184u);
    EXPECT_EQ(classes[0].className, std::string("vorn.mox2.world.PortalManager.Standard"));
    std::vector<SingletonRegInfo> singletons;
    module.getSingletonList(singletons);
    ASSERT_EQ(singletons.size(), 1u);
    EXPECT_EQ(singletons[0].name, "PortalManager");
    EXPECT_EQ(singletons[0].interfaceId, IID_IPortalManager);
    EXPECT_EQ(singletons[0].defaultClassId, CID_PortalManager);

    PortalManager outer;
    // Creation is refused with an outer object, and also for an interface the class does not have.
    EXPECT_EQ(classes[0].create(IID_IPortalManager, &outer), nullptr);
    EXPECT_EQ(classes[0].create(IID_ISector, nullptr), nullptr);
    IBase* made = classes[0].create(IID_IPortalManager, nullptr);
    ASSERT_NE(made, nullptr);

    // The console keeps its commands for the whole process, so init runs once even if the test is
    // repeated.
    static bool registered = false;
    if (!registered)
        module.init();
    registered = true;
    // The global is saved here and put back at the end, so other tests do not see the manager made
    // above.
    IPortalManager* before = portalManager;
    portalManager = nullptr;
    EXPECT_NE(run("Portal.showStats").first, 0); // not active without a manager
    portalManager = static_cast<IPortalManager*>(made);
    // Without an argument the command prints the value; with one it sets it.
    EXPECT_EQ(run("Portal.showStats"), std::make_pair(0, std::string("0")));
    EXPECT_EQ(run("Portal.showStats 1").first, 0);
    EXPECT_EQ(run("Portal.showStats").second, "1");
    EXPECT_EQ(run("Portal.debugLevel 3").first, 0);
    EXPECT_EQ(run("Portal.debugLevel").second, "3");
    // Reads the level from the manager itself, showing that the command changed this object and
    // not a copy kept by the console.
    EXPECT_EQ(static_cast<PortalManager*>(portalManager)->getDebugLevel(), 3);
    portalManager = before;
    // A count of 0 shows that neither the commands nor the global kept a reference.
    EXPECT_EQ(made->release(), 0);
}

} // namespace
} // namespace physicstest

// The collision response manager, its broad phase and filters, and the
// point-like and static responses.

#include <algorithm>

#include "PhysicsTestSupport.h"

namespace physicstest {
namespace {

// Places bodies in a fake world, runs the response manager for one tick of 1/30 s and compares the
// text log it leaves with the expected lines. Narrow-phase calls, terrain checks, impulses,
// friction and collision handler hits go to the same log, so its order also shows the order of the
// phases. Tests set the terrain, the collision settings and the object flags before the pass, and
// clear the log when they look at a second one. Filter and candidate tests skip the pass and call
// the predicate or the query directly. Speeds are chosen for the tick: 300 m/s covers 10 m.
constexpr float kDt = 1.0f / 30.0f;

// Bodies made here are registered with the manager by makeBody, so a test only has to place them
// and call pass().
class ResponseTest : public PhysicsTest {
protected:
    // The narrow-phase calls of the log ("a>b@share"), in order.
    std::vector<std::string> pairs() const
    {
        std::vector<std::string> out;
        for (const auto& line : log)
            if (line.find('@') != std::string::npos)
                out.push_back(line);
        return out;
    }
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test;
    // the order of delivery is kept.
    std::vector<std::string> hits() const
    {
        std::vector<std::string> out;
        for (const auto& line : log)
            if (line.rfind("hit:", 0) == 0)
                out.push_back(line);
        return out;
    }
    // Runs one full tick. Cached collision objects and the state of the previous pass are dropped
    // first, so that a test can move or reflag bodies between passes; the null object asks for an
    // update of the whole list rather than of one body.
    void pass()
    {
        responsePhysicsManager->resetCachedCollisionObjects();
        responsePhysicsManager->reset();
        responsePhysicsManager->update(kDt, nullptr);
    }
    // Only the bounding radius varies here, and it is what the broad phase compares; the box keeps
    // the default size of BodySpec.
    HitObject* rigidAt(const std::string& name, const Vec3& p, float radius = 1.0f,
                       std::uint32_t cls = CID_SimpleObjectTemplate)
    {
        BodySpec spec{name, p};
        spec.radius = radius;
        spec.templateClass = cls;
        return makeBody(spec);
    }
    // The default box is 1 m thick along x, so a wall at x = 3 has its faces at 2.5 and 3.5. The
    // radius is the length of the half extents, which makes the bounding sphere reach the corners.
    HitObject* wallAt(const std::string& name, const Vec3& p, const Vec3& half = Vec3(0.5f, 5.0f, 5.0f))
    {
        BodySpec spec{name, p, half, half.length()};
        spec.node = Node::Static;
        spec.response = Response::Static;
        return makeBody(spec);
    }
    // The position is where the shot ends its tick, not where it starts: the path tested runs from
    // p - speed * kDt to p. A shot at x = 10 with speed 300 thus starts from x = 0.
    HitObject* shot(const std::string& name, const Vec3& p, const Vec3& speed,
                    std::uint32_t cls = CID_ProjectileTemplate)
    {
        BodySpec spec{name, p, Vec3(0.05f, 0.05f, 0.05f), 0.1f, Node::Point, Response::Point, cls};
        HitObject* o = makeBody(spec);
        o->m_physicsNode->setPositionalSpeed(speed);
        return o;
    }
};

TEST_F(ResponseTest, ListsRefuseElementsLinkedElsewhere)
{
    auto* a = rigidAt("a", Vec3(0, 5, 0));
    auto* b = rigidAt("b", Vec3(100, 5, 0));
    const ResponsePhysicsList& rigid = responses().rigidList();
    EXPECT_EQ(rigid.first, a->m_responsePhysics);
    EXPECT_EQ(rigid.last, b->m_responsePhysics);

    // A linked element must leave its list before it can join another. The refused push has to
    // leave both lists as they were, or the rigid list would be cut after its first element.
    ResponsePhysicsList other;
    EXPECT_FALSE(a->m_responsePhysics->pushBackOnList(other));
    EXPECT_EQ(other.first, nullptr);
    EXPECT_EQ(rigid.first->m_next, b->m_responsePhysics);

    // Removal through the manager unlinks the elements, so the push onto the other list now
    // succeeds. A second push is refused even though it names the same list, and b, which is on no
    // list, can't be removed from one.
    responsePhysicsManager->removeObject(a);
    responsePhysicsManager->removeObject(b);
    EXPECT_EQ(rigid.first, nullptr);
    EXPECT_EQ(rigid.last, nullptr);
    EXPECT_TRUE(a->m_responsePhysics->pushBackOnList(other));
    EXPECT_FALSE(a->m_responsePhysics->pushBackOnList(other));
    EXPECT_TRUE(a->m_responsePhysics->removeFromList(other));
    EXPECT_EQ(other.first, nullptr);
    EXPECT_FALSE(b->m_responsePhysics->removeFromList(other));

    wallAt("wall", Vec3(0, 5, 50)); // static responses are never listed
    EXPECT_EQ(rigid.first, nullptr);
    EXPECT_EQ(responses().pointList().first, nullptr);
}

TEST_F(ResponseTest, AdjustKeepsTheLargestOfOneSignAndAddsOpposites)
{
    struct Case {
        float start, add, result;
    };
    // Two contacts that push the same way need only the deeper correction: 0.3 and 0.5 give 0.5,
    // not 0.8. Contacts from opposite sides are summed, so 0.3 and -0.1 leave 0.2. A start of zero
    // takes the new value whatever its sign.
    const Case cases[] = {
        {0.3f, 0.5f, 0.5f}, {0.3f, 0.2f, 0.3f}, {0.3f, -0.1f, 0.2f}, {0.0f, -0.4f, -0.4f},
        {-0.3f, -0.5f, -0.5f}, {-0.3f, -0.2f, -0.3f}, {-0.3f, 0.1f, -0.2f},
    };
    for (const Case& c : cases) {
        float adjust = c.start;
        setAdjust(adjust, c.add);
        EXPECT_FLOAT_EQ(adjust, c.result) << c.start << " " << c.add;
    }
}

TEST_F(ResponseTest, BroadPhaseFiltersAndShares)
{
    struct Case {
        const char* what;
        float ra, rb;
        std::uint32_t classB;
        // Runs after both bodies exist and before the pass, for changes that BodySpec is not used
        // for here.
        std::function<void(HitObject*, HitObject*)> prepare;
        std::vector<std::string> expected;
    };
    const auto none = [](HitObject*, HitObject*) {};
    // The bodies stand 0.5 m apart, so their spheres overlap unless a case moves b. The size floor
    // is inclusive at 0.45, and so is the quarter rule: 1.0 against 4.0 answers alone with the
    // full share, while 1.0 against 3.9 is a ratio of about 0.256 and splits into halves. With
    // radii 0.45 and 0.1 the smaller is again below a quarter (0.1125) and answers alone. The
    // soldier case has a ratio of 1/3, which would otherwise be shared.
    const Case cases[] = {
        {"equal sizes answer both, the candidate first", 1.0f, 1.0f, CID_SimpleObjectTemplate, none,
         {"b>a@0.50", "a>b@0.50"}},
        {"shared group bit", 1.0f, 1.0f, CID_SimpleObjectTemplate,
         [](HitObject* a, HitObject* b) {
             a->m_responsePhysics->addToCollisionGroup(0x10);
             b->m_responsePhysics->addToCollisionGroup(0x30);
         },
         {}},
        {"both under the size floor", 0.44f, 0.44f, CID_SimpleObjectTemplate, none, {}},
        {"one at the size floor", 0.45f, 0.1f, CID_SimpleObjectTemplate, none, {"b>a@1.00"}},
        {"a quarter of the other's size answers alone", 1.0f, 4.0f, CID_SimpleObjectTemplate, none,
         {"a>b@1.00"}},
        {"larger than a quarter answers with its share", 1.0f, 3.9f, CID_SimpleObjectTemplate, none,
         {"a>b@0.50", "b>a@0.50"}},
        {"a soldier answers alone", 3.0f, 1.0f, CID_QZSoldierTemplate, none, {"b>a@1.00"}},
        {"meshes of three vertices or fewer", 1.0f, 1.0f, CID_SimpleObjectTemplate,
         [](HitObject* a, HitObject* b) {
             // Both meshes are cut down here, to three and two vertices; the case says nothing
             // about a pair in which only one is that small.
             shapeOf(a)->vertices.resize(3);
             shapeOf(b)->vertices.resize(2);
         },
         {}},
        {"candidate without collision", 1.0f, 1.0f, CID_SimpleObjectTemplate,
         [](HitObject*, HitObject* b) { b->m_flags &= ~OF_HAS_COLLISION; }, {}},
        {"destroyed candidate", 1.0f, 1.0f, CID_SimpleObjectTemplate,
         [](HitObject*, HitObject* b) { b->m_flags |= OF_DISABLED; }, {}},
        {"apart beyond the two radii", 1.0f, 1.0f, CID_SimpleObjectTemplate,
         [](HitObject*, HitObject* b) { b->setAbsolutePosition(Vec3(2.1f, 5, 0)); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* a = rigidAt("a", Vec3(0, 5, 0), c.ra);
        auto* b = rigidAt("b", Vec3(0.5f, 5, 0), c.rb, c.classB);
        c.prepare(a, b);
        log.clear();
        pass();
        EXPECT_EQ(pairs(), c.expected);
        // Off the manager's list the two are no longer updated, and once disabled they are
        // rejected as candidates, as in the destroyed case above. Without both steps the bodies of
        // one case could answer in the next, since they stand in the same place.
        responsePhysicsManager->removeObject(a);
        responsePhysicsManager->removeObject(b);
        a->m_flags |= OF_DISABLED;
        b->m_flags |= OF_DISABLED;
    }
}

TEST_F(ResponseTest, PairsAgainstStaticObjectsUseTheFullShare)
{
    // The wall has no entry of its own in the rigid list, so there is no second answer to share
    // with: a takes the whole correction.
    rigidAt("a", Vec3(0, 5, 0));
    wallAt("wall", Vec3(1, 5, 0), Vec3(0.5f, 0.5f, 0.5f));
    pass();
    EXPECT_EQ(pairs(), (std::vector<std::string>{"a>wall@1.00"}));
}

TEST_F(ResponseTest, SingleObjectUpdateChecksAnObjectTheFullPassHandled)
{
    auto* a = rigidAt("a", Vec3(0, 5, 0));
    wallAt("wall", Vec3(1, 5, 0), Vec3(0.5f, 0.5f, 0.5f));
    pass();
    log.clear();
    // Only the cached candidates are dropped, without the reset() that pass() makes. The update of
    // a single object must still run detection for a, although the full pass has already handled
    // it.
    responsePhysicsManager->resetCachedCollisionObjects();
    responsePhysicsManager->update(kDt, a);
    EXPECT_EQ(log, (std::vector<std::string>{"a>wall@1.00", "terrain:a", "impulse:a", "friction:a"}));

    // Asleep: impulse and friction only.
    a->m_physicsNode->setIsSleeping();
    log.clear();
    responsePhysicsManager->update(kDt, a);
    EXPECT_EQ(log, (std::vector<std::string>{"impulse:a", "friction:a"}));
}

// The shot covers 3 m in the tick, from x = -3.2 to -0.2, and meets r1 on the way. Its hit has to
// come after the terrain check of the last rigid body and before the first rigid impulse, so that
// handlers see the world before any correction moves it.
TEST_F(ResponseTest, DetectionEndsBeforeAnyResponseAndPointObjectsComeFirst)
{
    auto* r1 = rigidAt("r1", Vec3(0, 5, 0));
    rigidAt("r2", Vec3(1, 5, 0));
    shot("p", Vec3(-0.2f, 5, 0), Vec3(90, 0, 0));
    pass();
    // Gives the index of the first matching line; for a line that is not in the log this is
    // log.size(), which counts as later than the lines that are.
    const auto at = [this](const std::string& line) {
        return std::find(log.begin(), log.end(), line) - log.begin();
    };
    ASSERT_EQ(hits(), (std::vector<std::string>{"hit:p>r1"}));
    EXPECT_LT(at("terrain:r2"), at("hit:p>r1"));
    EXPECT_LT(at("hit:p>r1"), at("impulse:r1"));
    EXPECT_LT(at("impulse:r1"), at("impulse:r2"));
    EXPECT_EQ(log.back(), "friction:r2");
    (void)r1;
}

TEST_F(ResponseTest, BelowGroundFilter)
{
    collisionSettings.useBelowGroundCulling = true;
    terrain->ground = 0.0f;
    // The last two fields are the verdicts of a filter searching from above the ground and of one
    // searching from below it. The ground lies at 0, so y is also the height over it.
    struct Case {
        const char* what;
        float y;
        std::uint32_t templateFlags;
        std::uint32_t rootFlags;
        bool seenFromAbove, seenFromBelow;
    };
    // A plain object counts as below only when it is more than 2 m under: -2.5 does, -1.5 still
    // belongs to the upper side. The flags decide regardless of height, which is why marked
    // objects at y = 5 are seen from below. The dynamic root and the tunnel entry pass on both
    // sides, the entry even though its template is also marked as below ground.
    const Case cases[] = {
        {"plain", 5.0f, 0, 0, true, false},
        {"below-ground template", 5.0f, TF_IS_BELOW_GROUND, 0, false, true},
        {"marked root", 5.0f, 0, OF_BELOW_GROUND, false, true},
        {"more than 2 m under", -2.5f, 0, 0, false, true},
        {"1.5 m under", -1.5f, 0, 0, true, false},
        {"root passes always", -2.5f, 0, OF_DYNAMIC, true, true},
        {"tunnel entry", 5.0f, TF_IS_ENTRY_POINT | TF_IS_BELOW_GROUND, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* o = rigidAt("o", Vec3(0, c.y, 0));
        const_cast<IObjectTemplate*>(o->m_template)->updateFlags(c.templateFlags, 0);
        o->m_flags |= c.rootFlags;
        // The second argument is the side the search is made from, true for above, and the third
        // turns the ground test on. With the third false, the side has no effect.
        CullPredicator above(OF_HAS_COLLISION | OF_ROOT, true, true);
        CullPredicator below(OF_HAS_COLLISION | OF_ROOT, false, true);
        EXPECT_EQ(above.predicate(o), c.seenFromAbove);
        EXPECT_EQ(below.predicate(o), c.seenFromBelow);
        CullPredicator notApplied(OF_HAS_COLLISION | OF_ROOT, false, false);
        EXPECT_TRUE(notApplied.predicate(o));
        // Only a filter that culls by the ground needs its own call.
        EXPECT_FALSE(above.acceptsByFlagsAlone());
        EXPECT_FALSE(below.acceptsByFlagsAlone());
        EXPECT_TRUE(notApplied.acceptsByFlagsAlone());
        // The required flags come before the exceptions: without collision even a dynamic root or
        // a tunnel entry is refused.
        o->m_flags &= ~OF_HAS_COLLISION;
        EXPECT_FALSE(above.predicate(o));
        EXPECT_FALSE(below.predicate(o));
    }
    collisionSettings.useBelowGroundCulling = false;
    // Asks for ground culling, but the global setting is off, so the flags alone decide and an
    // object at y = 5 is accepted from below.
    CullPredicator off(OF_HAS_COLLISION | OF_ROOT, false, true);
    EXPECT_TRUE(off.predicate(rigidAt("p", Vec3(0, 5, 0))));
    EXPECT_TRUE(off.acceptsByFlagsAlone());
}

// The candidates' query asks the ground under the object only where its
// filter culls by the side of the ground; the candidates are the same.
TEST_F(ResponseTest, CandidatesAskTheGroundOnlyWhenCullingBelowIt)
{
    terrain->ground = 0.0f;
    auto* mover = rigidAt("mover", Vec3(0, 1.5f, 0));
    auto* near = rigidAt("near", Vec3(0.5f, 1.5f, 0));
    rigidAt("far", Vec3(40, 1.5f, 0));
    for (const bool culling : {false, true}) {
        SCOPED_TRACE(culling);
        collisionSettings.useBelowGroundCulling = culling;
        // heightAsks is a running count, so the queries of this round are found as a difference.
        const int asked = terrain->heightAsks;
        objectVector.clear();
        getCollisionObjects(mover, 1.0f, kDt);
        // Both vectors are sorted by pointer because the order of the candidates is not part of
        // the check. The mover is found by its own query and belongs in the expected set.
        std::sort(objectVector.begin(), objectVector.end());
        std::vector<IObject*> expected{mover, near};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(objectVector, expected);
        // With the culling on, the filter also asks under each candidate.
        if (culling)
            EXPECT_GE(terrain->heightAsks - asked, 1);
        else
            EXPECT_EQ(terrain->heightAsks - asked, 0);
    }
    collisionSettings.useBelowGroundCulling = false;
}

TEST_F(ResponseTest, ObjectUnderTheTerrainMeetsOnlyMarkedCandidates)
{
    collisionSettings.useBelowGroundCulling = true;
    terrain->ground = 0.0f;
    auto* mover = rigidAt("mover", Vec3(0, -1.5f, 0));
    rigidAt("plain", Vec3(0.5f, -1.5f, 0));
    auto* tunnel = rigidAt("tunnel", Vec3(-0.5f, -1.5f, 0));
    const_cast<IObjectTemplate*>(tunnel->m_template)->updateFlags(TF_IS_BELOW_GROUND, 0);
    objectVector.clear();
    getCollisionObjects(mover, 1.0f, kDt);
    // The mover searches from below although it is only 1.5 m under, while a candidate needs more
    // than 2 m to count as below. So the plain object is filtered out, and so is the mover itself;
    // the tunnel passes by its template flag.
    EXPECT_EQ(objectVector, (std::vector<IObject*>{tunnel}));
}

// --- point-like response ---

TEST_F(ResponseTest, ProjectileReportsOnlyTheWallNearerItsPreviousPosition)
{
    wallAt("near", Vec3(3, 0, 0));
    wallAt("far", Vec3(7, 0, 0));
    // The path runs from x = 0 to 10 through both walls. The first face met is at x = 2.5 and its
    // normal points back to the start. The offset is measured from the shot's final position,
    // hence 2.5 - 10 = -7.5.
    auto* p = shot("p", Vec3(10, 0, 0), Vec3(300, 0, 0));
    pass();
    EXPECT_EQ(hits(), (std::vector<std::string>{"hit:p>near"}));
    EXPECT_EQ(p->lastNormal, Vec3(-1, 0, 0));
    EXPECT_NEAR(p->lastOffset.x, 2.5f - 10.0f, 1e-4f);
    EXPECT_EQ(p->lastMaterial, 3);
    EXPECT_EQ(p->lastOwnMaterial, 0);

    // A hit is delivered once.
    log.clear();
    // Without speed the path has no length and can't cross a wall again, so a hit in this pass
    // could only be one kept from the pass before.
    p->m_physicsNode->setPositionalSpeed(Vec3());
    pass();
    EXPECT_TRUE(hits().empty());
}

TEST_F(ResponseTest, FacesOfTheNonSolidMaterialAreSkipped)
{
    auto* glass = wallAt("glass", Vec3(3, 0, 0));
    // The glass is nearer and would be hit first; with material 90 its faces don't stop the shot,
    // which goes on to the far wall.
    shapeOf(glass)->material = 90;
    wallAt("far", Vec3(7, 0, 0));
    shot("p", Vec3(10, 0, 0), Vec3(300, 0, 0));
    pass();
    EXPECT_EQ(hits(), (std::vector<std::string>{"hit:p>far"}));
    EXPECT_FALSE(isSolidMaterial(90));
    EXPECT_TRUE(isSolidMaterial(1));
}

TEST_F(ResponseTest, WallCloserToTheStartWinsOverTheTerrain)
{
    terrain->ground = 0.5f;
    wallAt("wall", Vec3(3, 3, 0), Vec3(0.5f, 3.0f, 3.0f));
    // The path drops 0.5 m per metre: it meets the wall at x = 2.5, y = 2.75, and would reach the
    // ground at 0.5 only at x = 7. Both lie on the path, and the one closer to the start is
    // reported.
    auto* p = shot("p", Vec3(10, -1, 0), Vec3(300, -150, 0)); // from (0, 4) down through the wall
    pass();
    EXPECT_EQ(hits(), (std::vector<std::string>{"hit:p>wall"}));
    responsePhysicsManager->removeObject(p);

    log.clear();
    // The same path moved 20 m along z, past the wall that ends at z = 3, so the ground is what it
    // meets.
    auto* q = shot("q", Vec3(10, -1, 20), Vec3(300, -150, 0)); // open ground
    pass();
    EXPECT_EQ(hits(), (std::vector<std::string>{"hit:q>ground"}));
    EXPECT_EQ(q->lastMaterial, 7);
    EXPECT_EQ(q->lastNormal, Vec3(0, 1, 0));
}

// Stands in for the projectile's link to its shooter. The vehicle decides which object the bullet
// spares, while the player is handed on to the latency lookup.
struct FakeShooter : RefCounted<IProjectileShooter> {
    IBase* queryInterface(unsigned int iid) const override
    {
        return iid == IID_IBase || iid == IID_IProjectileShooter ? const_cast<FakeShooter*>(this) : nullptr;
    }
    IPlayer* getShooter() override { return player; }
    IObject* getShooterVehicle() override { return vehicle; }
    IPlayer* player = nullptr;
    IObject* vehicle = nullptr;
};

// Answers with a position set by the test and remembers who asked, so the test can tell that the
// shooter's view was used.
struct FakeLatency : RefCounted<ISoldierLatency> {
    IBase* queryInterface(unsigned int iid) const override
    {
        return iid == IID_IBase || iid == IID_ISoldierLatency ? const_cast<FakeLatency*>(this) : nullptr;
    }
    Vec3 getLatencyPosition(IPlayer* p) override
    {
        asked = p;
        return position;
    }
    Vec3 position;
    IPlayer* asked = nullptr;
};

TEST_F(ResponseTest, BulletNeverHitsItsShooterAndMeetsSoldiersWhereTheShooterSawThem)
{
    int token = 0;
    // Only the identity of the player matters: the address of a local serves as a pointer that the
    // fakes pass on and compare but never read through.
    auto* player = reinterpret_cast<IPlayer*>(&token);
    FakeShooter shooter;
    FakeLatency latency;
    shooter.player = player;

    BodySpec soldierSpec{"soldier", Vec3(5, 0, 0), Vec3(0.4f, 1.0f, 0.4f), 1.1f};
    soldierSpec.templateClass = CID_QZSoldierTemplate;
    auto* soldier = makeBody(soldierSpec);
    latency.position = soldier->getAbsolutePosition();
    soldier->latency = &latency;
    // Stands 500 m away from the path, so it can serve as another shooter's vehicle without being
    // hit.
    BodySpec jeepSpec{"jeep", Vec3(500, 0, 0)};
    auto* jeep = makeBody(jeepSpec);

    struct Case {
        const char* what;
        IObject* vehicle;
        Vec3 seenAt;
        bool hit;
    };
    const Case cases[] = {
        {"the shooter himself", soldier, Vec3(5, 0, 0), false},
        {"another shooter", jeep, Vec3(5, 0, 0), true},
        {"seen elsewhere", jeep, Vec3(5, 0, 50), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shooter.vehicle = c.vehicle;
        // The soldier is tested where the shooter saw him. At z = 50 the path along z = 0 misses
        // him, although his real position at x = 5 lies on it.
        latency.position = c.seenAt;
        log.clear();
        auto* b = shot("b", Vec3(10, 0, 0), Vec3(300, 0, 0));
        b->shooter = &shooter;
        pass();
        EXPECT_EQ(hits().size(), c.hit ? 1u : 0u);
        // The test against the seen position must leave no trace: the soldier is back at his real
        // place whether he was hit or not.
        EXPECT_EQ(soldier->getAbsolutePosition(), Vec3(5, 0, 0)); // put back
        responsePhysicsManager->removeObject(b);
        b->m_flags |= OF_DISABLED;
    }
    EXPECT_EQ(latency.asked, player);
}

TEST_F(ResponseTest, GrenadeFallingIntoWaterReportsOneWaterHit)
{
    terrain->ground = 0.5f;
    terrain->water = 2.0f;
    // The path ends at y = 1, above the ground at 0.5, so the reported hit is the water surface at
    // 2: its offset from the final position is 1, and so is the depth under water. The log calls
    // it ground as well; material 1 tells it apart.
    auto* g = shot("g", Vec3(0, 1, 0), Vec3(0, -60, 0), CID_SimpleObjectTemplate); // from 3 down to 1
    pass();
    EXPECT_EQ(hits(), (std::vector<std::string>{"hit:g>ground"}));
    EXPECT_EQ(g->lastMaterial, 1);
    EXPECT_EQ(g->lastNormal, Vec3(0, 1, 0));
    EXPECT_NEAR(g->lastOffset.y, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(g->m_physicsNode->getUnderWater(), 1.0f);

    log.clear();
    // Starts at 1.5, already below the surface, so it doesn't cross it. The count names this shot
    // because g is still listed and may log lines of its own.
    auto* under = shot("u", Vec3(20, 0.5f, 0), Vec3(0, -30, 0), CID_SimpleObjectTemplate); // from 1.5 down
    pass();
    EXPECT_EQ(std::count(log.begin(), log.end(), "hit:u>ground"), 0);
    (void)under;
}

TEST_F(ResponseTest, WaterOverHolesCountsOnlyWhereASecondLayerLies)
{
    terrain->ground = 10.0f;
    terrain->water = -1000.0f;
    terrain->hasWaterBelow = true;
    terrain->waterBelow = 5.0f;
    // The path from 6 to 4 crosses the second water layer at 5, which counts although the ground
    // is at 10.
    shot("tunnel", Vec3(0, 4, 0), Vec3(0, -60, 0), CID_SimpleObjectTemplate); // 6 -> 4 under the ground
    pass();
    EXPECT_EQ(hits(), (std::vector<std::string>{"hit:tunnel>ground"}));

    // Over a hole the surface water alone lies there: the crossing does
    // not count.
    log.clear();
    terrain->hasWaterBelow = false;
    terrain->water = 5.0f;
    terrain->holeMin = Vec2(90, -10);
    terrain->holeMax = Vec2(110, 10);
    // The same fall through a water height of 5, now inside the hole and with no second layer.
    shot("hole", Vec3(100, 4, 0), Vec3(0, -60, 0), CID_SimpleObjectTemplate);
    pass();
    EXPECT_EQ(std::count(log.begin(), log.end(), "hit:hole>ground"), 0);
}

TEST_F(ResponseTest, ProjectileInGroupOneIgnoresTerrainAndWater)
{
    terrain->water = 2.0f;
    auto* g = shot("g", Vec3(0, -1, 0), Vec3(0, -120, 0), CID_SimpleObjectTemplate);
    // The path from 3 to -1 crosses the water at 2, which would otherwise be reported; group bit 1
    // suppresses it.
    g->m_responsePhysics->addToCollisionGroup(1);
    pass();
    EXPECT_TRUE(hits().empty());
}

TEST_F(ResponseTest, StaticResponseAnswersNothingButExposesItsChain)
{
    auto* wall = wallAt("wall", Vec3(0, 0, 0));
    auto* part = wallAt("part", Vec3(0, 0, 0));
    auto* hidden = wallAt("hidden", Vec3(0, 0, 0));
    // Without collision the hidden child is left out of the chain, so part is the last link even
    // though hidden was added after it.
    hidden->m_flags &= ~OF_HAS_COLLISION;
    wall->addChild(part);
    wall->addChild(hidden);
    IResponsePhysics* r = wall->m_responsePhysics;
    EXPECT_EQ(r->getNextToCheck(), part->m_responsePhysics);
    EXPECT_EQ(part->m_responsePhysics->getNextToCheck(), nullptr);

    const Vec3 before = wall->getAbsolutePosition();
    // These calls must be harmless on a static body: nothing moves, and the mark 7 is dropped, so
    // the getter still returns 0.
    r->checkObjectVsObject(wall, part, kDt, 1.0f);
    r->solveImpulse(wall->m_physicsNode);
    r->setCollisionChecked(7);
    EXPECT_EQ(r->getCollisionChecked(), 0u);
    EXPECT_EQ(wall->getAbsolutePosition(), before);
    EXPECT_EQ(r->getClassID(), CID_StaticResponsePhysics);

    // Marking the chain dirty clears the stored link. getSimpleNextToCheck shows that bare state,
    // while getNextToCheck finds the next response again from the children.
    r->setDirtyNextToCheck();
    EXPECT_EQ(r->getSimpleNextToCheck(), nullptr);
    EXPECT_EQ(r->getNextToCheck(), part->m_responsePhysics);
    EXPECT_EQ(r->getRootResponse(), r);
    EXPECT_EQ(part->m_responsePhysics->getRootResponse(), r);
}

} // namespace
} // namespace physicstest

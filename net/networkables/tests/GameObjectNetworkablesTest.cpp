// The projectile, item, kit and control point networkables against doubles of
// their objects' faces: records against an independent encoder, the fields
// a projectile's template enables, the writer's side effects on the sender
// with two clients in either order, the receiver driving the projectile's
// life cycle, the kit's bounded fields, items applied at once, the control
// point's meter and small signed fields, and records that are not applied.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

#include "NetworkablesFakes.h"
#include "engine/world/objects/ObjectFlags.h"
#include "net/networkables/ControlPointNetworkable.h"
#include "net/networkables/ItemNetworkable.h"
#include "net/networkables/ProjectileNetworkable.h"
#include "net/replication/NetworkManager.h"

using namespace nettest;

namespace {

::testing::Environment* const pools = ::testing::AddGlobalTestEnvironment(new repltest::PoolEnvironment);

// "hex bits" of what the networkable writes for mask, or "refused".
template <typename N>
std::string written(N* n, unsigned mask, const Vec3* reference = nullptr)
{
    // Writing is not free of side effects: it can clear a projectile's pending values or set
    // OF_DISABLED on it, so a second call for the same object meets a changed sender. The state
    // written is the one last sampled, and a test therefore samples before it calls this.
    BitStream s(256);
    if (reference)
        s.setReferencePoint(*reference);
    // A refused update has to leave the stream usable for whatever is written next, which is why
    // the error flag is checked here as well as the result.
    if (!n->getNetUpdate(s, nullptr, mask, io::StatePrecisionGhost)) {
        EXPECT_FALSE(s.hasError()) << "the writer clears its error";
        return "refused";
    }
    return hexOf(s) + " " + std::to_string(s.getSizeBits());
}

// Reads what `from` writes for mask into `to`.
template <typename N>
void transfer(N* from, N* to, unsigned mask, float time, bool reset, const Vec3* reference = nullptr)
{
    // One stream serves both directions, so writer and reader share the same reference point. No
    // predict call follows: whatever the receiver shows afterwards was applied inside
    // setNetUpdate.
    BitStream s(256);
    if (reference)
        s.setReferencePoint(*reference);
    // A failure here returns from transfer alone, not from the calling test, so the code after the
    // call, such as the reset of io::networkManager, still runs.
    ASSERT_TRUE(from->getNetUpdate(s, nullptr, mask, io::StatePrecisionGhost));
    s.setMode(io::BSModeRead);
    to->setNetUpdate(s, time, reset, nullptr);
    EXPECT_FALSE(s.hasError());
}

Mat4 pose(const Quat& rotation, const Vec3& position)
{
    // The position is set last, so that it stands whatever toMat writes into the matrix.
    Mat4 m;
    rotation.toMat(m);
    m.setPosition(position);
    return m;
}

// Records every call the projectile networkable makes on the game.
class ScoutGame : public repltest::FakeGame {
public:
    // The pointers are not owned and outlive their Shot objects, so the tests look at the number
    // of entries and never follow one.
    void placeScoutCamera(IObject* object) override { scouts.push_back(object); }
    std::vector<IObject*> scouts;
};

// ---- projectile ----

struct Shot {
    // The fields that decide what travels are set before the networkable is attached, so it meets
    // the final values whenever it reads them. The defaults describe a plain projectile already in
    // flight.
    explicit Shot(bool cluster = false, int damageType = 1, bool sticky = false, bool flameGround = false)
        : projectile(&t, cluster)
    {
        projectile.damageType = damageType;
        projectile.sticky = sticky;
        projectile.flameGround = flameGround;
        projectile.setName("shot");
        networkable = attachNetworkable<ProjectileNetworkable>(&projectile, &info);
    }
    // Takes a new snapshot of the projectile and returns the bits raised by this call alone, since
    // the mask starts at zero. A second call with nothing changed returns only the bits that are
    // flagged on every update.
    unsigned sample()
    {
        unsigned mask = 0;
        networkable->updateStateMask(&mask);
        return mask;
    }
    const ProjectileUpdate& newest() const { return networkable->record(networkable->m_newestIndex); }
    // The JSON record the encoder takes for the newest state.
    std::string json(unsigned mask, const std::string& base = "null") const
    {
        // Values come from the sampled record, not from the projectile, so sample() has to run
        // first. Only cluster, flameGround and sticky are read from the object. Byte-sized fields
        // are cast to int because a stream would print them as characters: a command of 0xFF must
        // appear as 255.
        const ProjectileUpdate& r = newest();
        std::ostringstream out;
        out << "{\"kind\": \"projectile\", \"mask\": " << mask << ", \"fields\": " << networkable->enabledFields()
            << ", \"only_mask\": " << (projectile.cluster && projectile.flameGround ? "true" : "false")
            << ", \"sticky\": " << (projectile.sticky ? "true" : "false") << ", \"base\": " << base
            << ", \"stuck_to\": " << r.stuckToObjectId << ", \"stick_position\": " << jsonVector(r.stickPosition)
            << ", \"stick_rotation\": " << jsonQuat(r.stickRotation) << ", \"stuck\": " << int(r.stuck)
            << ", \"below\": " << int(r.belowTerrain) << ", \"position\": " << jsonVector(r.position)
            << ", \"rotation\": " << jsonQuat(r.rotation) << ", \"inactive\": " << int(r.inactive)
            << ", \"detonated\": " << int(r.detonated) << ", \"effect\": " << r.effectIndex
            << ", \"ground_position\": " << jsonVector(r.groundEffectPosition)
            << ", \"ground_material\": " << r.groundEffectMaterial << ", \"command\": " << int(r.stateCommand)
            << ", \"visible\": " << int(r.visible) << ", \"launch\": " << jsonVector(r.launchPosition)
            << ", \"counter\": " << int(r.activationCounter) << ", \"shooter\": " << r.shooterId
            << ", \"team\": " << int(r.team) << '}';
        return out.str();
    }

    // The order of these members matters. The template and info are built before the projectile
    // that is given their addresses or gets its networkable from them, and they are destroyed
    // after it.
    StillTemplate t;
    NetworkableInfo info;
    FakeProjectile projectile;
    ProjectileNetworkable* networkable = nullptr;
};

// A unit quaternion, since 0.25 + 0.75 = 1. Read as x, y, z, w it is a turn of 60 degrees about y,
// with sin 30 = 0.5 and cos 30 = 0.866.
const Quat kTilted(0.0f, 0.5f, 0.0f, 0.8660254f);

TEST(ProjectileNetworkable, RecordsMatchTheIndependentEncoder)
{
    // An active plain projectile in flight, raw and against a reference.
    Shot flying;
    // The values differ from component to component, so a swapped axis or a dropped sign would
    // change the record.
    flying.projectile.setAbsoluteTransformation(pose(kTilted, Vec3(10.5f, 2.0f, -3.25f)));
    flying.projectile.launchPosition = Vec3(1.0f, 2.0f, 3.0f);
    flying.projectile.activationCounter = 17;
    flying.projectile.team = 2;
    flying.projectile.shooterId = 5;
    const unsigned flyingMask = flying.sample();
    EXPECT_EQ(flyingMask & 0x1000u, 0x1000u);
    const Vec3 reference(10.0f, 0.0f, -3.0f);

    // A sticky scout projectile stuck to an object: every field enabled,
    // the shooter and ground effect with their lowest values.
    Shot sticky(false, 3, true);
    sticky.projectile.stuck = true;
    // 66136, whose low 16 bits are 600. An id that needs more than 16 bits shows how the record
    // carries the upper part.
    sticky.projectile.stuckToObjectId = 0x10000 + 600;
    sticky.projectile.stickTransformation = pose(kTilted, Vec3(0.25f, -0.5f, 1.0f));
    sticky.projectile.groundEffectPosition = Vec3(4.0f, 0.0f, 4.0f);
    sticky.projectile.groundEffectMaterial = std::numeric_limits<int>::min();
    sticky.projectile.shooterId = -255;
    sticky.projectile.updateFlags(OF_BELOW_GROUND, 0);
    // Forces all 15 bits, so that fields which did not change since the last snapshot are encoded
    // too.
    const unsigned stickyMask = sticky.sample() | 0x7FFF;

    // A flame-ground cluster: nothing but the mask.
    Shot flame(true, 1, false, true);
    flame.projectile.pendingEffectIndex = 4;
    // The effect index is flagged like any other change, although nothing of it goes out: the
    // record checked below has 15 bits, the width of the mask.
    const unsigned flameMask = flame.sample();
    EXPECT_EQ(flameMask & 0x10u, 0x10u);

    const std::vector<std::string> expected = encodeInPython(
        {flying.json(flyingMask), flying.json(flyingMask, jsonVector(reference)), sticky.json(stickyMask),
         flame.json(flameMask)},
        "game_object_record.py");
    // An ASSERT, because the lines below index the list; a failed encoder run would otherwise read
    // past its end.
    ASSERT_EQ(expected.size(), 4u);
    EXPECT_EQ(written(flying.networkable, flyingMask), expected[0]);
    EXPECT_EQ(written(flying.networkable, flyingMask, &reference), expected[1]);
    EXPECT_EQ(written(sticky.networkable, stickyMask), expected[2]);
    EXPECT_EQ(written(flame.networkable, flameMask), expected[3]);
    EXPECT_EQ(expected[3].substr(expected[3].find(' ') + 1), "15");
}

TEST(ProjectileNetworkable, TheTemplateDecidesTheFieldsThatTravel)
{
    struct Case {
        int damageType;
        bool cluster;
        bool inactive;
        unsigned fields;
        bool visibleEveryUpdate;
    };
    // 0x7B7F is the full 15-bit mask 0x7FFF without 0x0480: the ground-effect position (0x0080)
    // and the shooter (0x0400) stay home unless the damage type is 3. The last column tells
    // whether 0x1000 is raised again with nothing changed, which happens only for a plain
    // projectile that is active.
    const Case cases[] = {
        {1, false, false, 0x7B7F, true},
        {1, false, true, 0x7B7F, false},
        {1, true, false, 0x7B7F, false},
        {3, false, false, 0xFFFFFFFF, false},
    };
    for (const Case& c : cases) {
        // Gives each case its own number: 10, 11, 12 and 30.
        SCOPED_TRACE(c.damageType * 10 + c.cluster * 2 + c.inactive);
        Shot shot(c.cluster, c.damageType);
        shot.projectile.inactive = c.inactive;
        // Uses up the differences from the starting state. Whatever the next sample raises is
        // therefore raised on every update.
        shot.sample();
        EXPECT_EQ(shot.networkable->enabledFields(), c.fields);
        EXPECT_EQ((shot.sample() & 0x1000u) != 0, c.visibleEveryUpdate);
        shot.projectile.groundEffectPosition = Vec3(1.0f, 2.0f, 3.0f);
        shot.projectile.shooterId = 9;
        const unsigned mask = shot.sample();
        EXPECT_EQ(mask & 0x0480u, 0x0480u) << "the bits are flagged";
        // Only the mask is read here: which of them went out.
        BitStream s(256);
        ASSERT_TRUE(shot.networkable->getNetUpdate(s, nullptr, mask, io::StatePrecisionGhost));
        s.setMode(io::BSModeRead);
        // The sampler flags both bits whatever the template says, and the writer drops them. For a
        // damage type of 1 the mask sent lacks 0x0480; for 3 it equals the sampled one. The 0x7FFF
        // cuts the all-ones field set down to the 15 bits that travel.
        EXPECT_EQ(s.readUnsigned(15), mask & c.fields & 0x7FFFu);
    }
    // A ground-effect position back at zero is not flagged.
    Shot shot(false, 3);
    shot.projectile.groundEffectPosition = Vec3(1.0f, 0.0f, 0.0f);
    // Makes the nonzero position the last sampled one, so the step back to zero is a real change
    // that the sampler must still leave unflagged.
    shot.sample();
    shot.projectile.groundEffectPosition = Vec3();
    EXPECT_EQ(shot.sample() & 0x0080u, 0u);
}

TEST(ProjectileNetworkable, ClusterCommandsGoOutWithOneSnapshotWhicheverClientWritesFirst)
{
    // Indexed by aFirst, so the records of the two orders can be compared once the loop has run.
    std::string seenA[2], seenB[2];
    for (bool aFirst : {true, false}) {
        SCOPED_TRACE(aFirst);
        Shot cluster(true);
        cluster.projectile.pendingEffectIndex = 3;
        cluster.projectile.pendingStateCommand = 2;
        const unsigned mask = cluster.sample();
        ASSERT_EQ(mask & 0x30u, 0x30u);
        // Two clients' ghost masks; B also waits for the team.
        const unsigned forA = mask, forB = mask | 0x0800u;
        // The first write consumes the pending values on the projectile, as the two checks below
        // show. The second client must still get effect 3 and command 2, so the writer has to take
        // them from the stored snapshot and not from the object.
        const std::string first = written(cluster.networkable, aFirst ? forA : forB);
        EXPECT_EQ(cluster.projectile.pendingEffectIndex, -1);
        EXPECT_EQ(cluster.projectile.pendingStateCommand, 0xFF);
        const std::string second = written(cluster.networkable, aFirst ? forB : forA);
        // Each client gets the command from the same snapshot.
        seenA[aFirst] = aFirst ? first : second;
        seenB[aFirst] = aFirst ? second : first;
        Shot readerA(true), readerB(true);
        // Writes each record again from the same snapshot, now that the pending values are gone. A
        // reader that is already active logs "activate" from the life cycle, then plays the
        // effect, and then carries out command 2 as a reset followed by an activation.
        for (auto [mine, reader] : {std::pair{forA, &readerA}, std::pair{forB, &readerB}}) {
            transfer(cluster.networkable, reader->networkable, mine, 10.0f, false);
            EXPECT_EQ(reader->projectile.calls,
                      (std::vector<std::string>{"activate", "playEffectOnClient 3", "resetProjectile", "activate"}));
        }
        // The next snapshot sets no command bit: the pending values are none.
        EXPECT_EQ(cluster.sample() & 0x30u, 0x20u) << "the command went from 2 to none";
        // The return to none is itself a change and is flagged once for the command, though not
        // for the effect. From the second snapshot on both bits stay down.
        EXPECT_EQ(cluster.sample() & 0x30u, 0u);
    }
    EXPECT_EQ(seenA[0], seenA[1]);
    EXPECT_EQ(seenB[0], seenB[1]);
    // B's mask has the team bit 0x0800 on top, so its record has to differ. Equal strings here
    // would mean that the mask was ignored.
    EXPECT_NE(seenA[0], seenB[0]);
}

TEST(ProjectileNetworkable, SendingTheCounterOfAnInactiveProjectileMarksItDestroyed)
{
    for (bool aFirst : {true, false}) {
        SCOPED_TRACE(aFirst);
        // A fresh Shot for each order, since OF_DISABLED stays set once it has been raised.
        Shot shot;
        shot.projectile.inactive = true;
        shot.projectile.activationCounter = 1;
        const unsigned mask = shot.sample();
        ASSERT_EQ(mask & 0x0200u, 0x0200u);
        // Only the write whose mask contains 0x0200 may disable the projectile. With aFirst that
        // is this one; otherwise this write leaves the bit out, and the flag must still be clear
        // on the next line.
        const std::string a = written(shot.networkable, aFirst ? mask : (mask & ~0x0200u));
        EXPECT_EQ((shot.projectile.m_flags & OF_DISABLED) != 0, aFirst);
        const std::string b = written(shot.networkable, aFirst ? (mask & ~0x0200u) : mask);
        EXPECT_TRUE(shot.projectile.m_flags & OF_DISABLED);
        // A destroyed projectile is still sampled.
        shot.projectile.activationCounter = 2;
        // The counter moved from 1 to 2 after the flag was set, so a sampler that skipped disabled
        // objects would miss it here.
        EXPECT_EQ(shot.sample() & 0x0200u, 0x0200u);
    }
    // An active one stays.
    Shot active;
    active.projectile.activationCounter = 1;
    // The counter travels here too; only the inactive state is different from the shots above.
    written(active.networkable, active.sample());
    EXPECT_FALSE(active.projectile.m_flags & OF_DISABLED);
}

TEST(ProjectileNetworkable, ReceiverDrivesTheLifeCycle)
{
    ScoutGame game;
    struct Case {
        const char* name;
        bool cluster;
        int damageType;
        bool reset;
        bool inactive;
        int counterStep;
        std::vector<std::string> calls;
        size_t scouts;
    };
    // Each row gives what the receiver logs for the second record alone. A changed counter resets
    // before it activates, so a reused projectile starts afresh, while an unchanged one just logs
    // "activate". A reset with an active state does not call resetProjectile. The scout camera is
    // placed for damage type 3, and only when the projectile is activated.
    const std::vector<Case> cases = {
        {"reset inactive", false, 1, true, true, 0, {"resetProjectile"}, 0},
        {"reset active", false, 1, true, false, 0, {"activate"}, 0},
        {"counter changed", false, 1, false, false, 1, {"resetProjectile", "activate"}, 0},
        {"counter changed, inactive", false, 1, false, true, 1, {"resetProjectile"}, 0},
        {"same counter", false, 1, false, false, 0, {"activate"}, 0},
        {"scout", false, 3, false, false, 0, {"activate"}, 1},
        {"scout reset inactive", false, 3, true, true, 0, {"resetProjectile"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shot sender(c.cluster, c.damageType), receiver(c.cluster, c.damageType);
        // A first full record gives the receiver a known counter, so that counterStep alone
        // decides whether the second record changes it.
        transfer(sender.networkable, receiver.networkable, 0x7FFF, 10.0f, true);
        receiver.projectile.calls.clear();
        // The first record may already have placed a camera, which must not count for the case.
        game.scouts.clear();
        sender.projectile.inactive = c.inactive;
        sender.projectile.activationCounter += c.counterStep;
        sender.projectile.team = 3;
        sender.projectile.shooterId = -7;
        // The bit 0x0004 is added by hand, as the sampler raises bits only for what it finds
        // changed.
        transfer(sender.networkable, receiver.networkable, sender.sample() | 0x0004, 20.0f, c.reset);
        EXPECT_EQ(receiver.projectile.calls, c.calls);
        EXPECT_EQ(game.scouts.size(), c.scouts);
        EXPECT_EQ(receiver.projectile.team, 3);
        EXPECT_EQ(receiver.projectile.shooterId, c.damageType == 3 ? -7 : 0) << "the shooter travels for scouts only";
    }
}

TEST(ProjectileNetworkable, ClusterStateCommandsEffectsAndVisibility)
{
    struct Case {
        int command;
        std::vector<std::string> calls;
    };
    // 0 resets, 1 activates, and 2 does both in that order. 0xFF, the value for none, is covered
    // by the part below, which sets no command.
    const Case cases[] = {
        {0, {"resetProjectile"}},
        {1, {"activate"}},
        {2, {"resetProjectile", "activate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Shot sender(true), receiver(true);
        // Both ends are inactive, so the life cycle adds no "activate" of its own and the log
        // holds just the calls of the command.
        sender.projectile.inactive = receiver.projectile.inactive = true;
        transfer(sender.networkable, receiver.networkable, 0, 10.0f, true);
        receiver.projectile.calls.clear();
        sender.projectile.pendingStateCommand = std::uint8_t(c.command);
        transfer(sender.networkable, receiver.networkable, sender.sample(), 20.0f, false);
        EXPECT_EQ(receiver.projectile.calls, c.calls);
    }
    Shot sender(true), receiver(true);
    transfer(sender.networkable, receiver.networkable, 0, 10.0f, true);
    receiver.projectile.calls.clear();
    sender.projectile.pendingEffectIndex = 2;
    sender.projectile.groundEffectMaterial = 6;
    sender.projectile.visibility = true;
    sender.projectile.setAbsoluteTransformation(pose(kTilted, Vec3(5.0f, 6.0f, 7.0f)));
    transfer(sender.networkable, receiver.networkable, sender.sample(), 20.0f, false);
    // The order is part of the contract: ground effect first, then activation, then the
    // projectile's own effect, and visibility last.
    EXPECT_EQ(receiver.projectile.calls,
              (std::vector<std::string>{"playGroundEffectOnClient 6", "activate", "playEffectOnClient 2",
                                        "setVisibilityOnClient 1"}));
    // The log holds no call for the move, so the position is checked through the object itself.
    EXPECT_NEAR(receiver.projectile.getAbsolutePosition().x, 5.0f, 0.01f) << "placed before it is shown";
}

TEST(ProjectileNetworkable, PlainVisibilityAndBelowTerrainFlags)
{
    // Adding a child needs the pool for its relative matrix. It is a global that another double
    // may have made already, hence the test for null.
    if (!mMat4MemoryPool)
        mMat4MemoryPool = createMemoryPool("Mat4", sizeof(Mat4), 1024, false, 0);
    Shot sender, receiver;
    StillTemplate childTemplate;
    SimpleObject trail(&childTemplate);
    receiver.projectile.addChild(&trail);
    transfer(sender.networkable, receiver.networkable, 0, 10.0f, true);
    for (bool on : {true, false}) {
        // updateFlags takes the bits to set and then the bits to clear. The first round sets both
        // flags and the second clears both, so a receiver that only ever raises them fails the
        // second.
        sender.projectile.updateFlags(on ? OF_BELOW_GROUND | OF_VISIBLE : 0, on ? 0 : OF_BELOW_GROUND | OF_VISIBLE);
        transfer(sender.networkable, receiver.networkable, sender.sample(), on ? 20.0f : 30.0f, false);
        EXPECT_EQ((receiver.projectile.m_flags & OF_VISIBLE) != 0, on);
        EXPECT_EQ((receiver.projectile.m_flags & OF_BELOW_GROUND) != 0, on);
        EXPECT_EQ((trail.m_flags & OF_BELOW_GROUND) != 0, on) << "children follow";
    }
    // Locals are destroyed in reverse order, so trail goes before receiver. Without this call the
    // receiver would be destroyed while it still listed a child that no longer exists.
    receiver.projectile.removeChild(&trail);
}

TEST(ProjectileNetworkable, StickStateFindsTheTargetByTheLow16BitsOfItsId)
{
    io::NetworkManager registry;
    // The global points to a local object, so it is set back to null at the end of the test,
    // before registry goes away.
    io::networkManager = &registry;
    StillTemplate wallTemplate;
    SimpleObject wall(&wallTemplate);
    wall.setName("wall");
    registry.getObjectMap()[600] = &wall;
    // 0x10000 + 600 is 66136, and its low 16 bits are 600, the key of the wall in the map. 601 is
    // not in the map, which gives the case of a target the receiver does not know.
    for (int id : {0x10000 + 600, 601}) {
        SCOPED_TRACE(id);
        Shot sender(false, 1, true), receiver(false, 1, true);
        transfer(sender.networkable, receiver.networkable, 0, 10.0f, true);
        receiver.projectile.calls.clear();
        sender.projectile.stuck = true;
        sender.projectile.stuckToObjectId = id;
        sender.projectile.stickTransformation = pose(kTilted, Vec3(0.5f, 0.0f, -1.0f));
        transfer(sender.networkable, receiver.networkable, sender.sample(), 20.0f, false);
        // The stuck flag is lowered before the projectile is attached again. An unknown target
        // still leads to the call, with null, so the receiver ends up stuck either way.
        EXPECT_EQ(receiver.projectile.calls,
                  (std::vector<std::string>{"activate", "setStuck 0",
                                            id == 601 ? "stickToObject null" : "stickToObject wall"}));
        // The field keeps the whole id, 66136 in the first round, even though the lookup used its
        // low 16 bits.
        EXPECT_EQ(receiver.projectile.stuckToObjectId, id);
        EXPECT_NEAR(receiver.projectile.stickTransformation.getPosition().z, -1.0f, 0.01f);
        // Stuck, it detonates where it sticks.
        const Vec3 before = receiver.projectile.getAbsolutePosition();
        // The sender has also moved to x = 50. The receiver must ignore that position because it
        // is stuck, so the comparison below is exact and has no tolerance.
        sender.projectile.detonated = true;
        sender.projectile.setAbsoluteTransformation(pose(Quat(), Vec3(50.0f, 0.0f, 0.0f)));
        receiver.projectile.calls.clear();
        transfer(sender.networkable, receiver.networkable, sender.sample(), 30.0f, false);
        EXPECT_EQ(receiver.projectile.calls.back(), "detonate");
        EXPECT_EQ(receiver.projectile.getAbsolutePosition().x, before.x);
    }
    // A projectile that does not stick detonates where the record says.
    Shot sender, receiver;
    // Neither end is sticky here, so the same detonation at x = 50 does move the receiver.
    transfer(sender.networkable, receiver.networkable, 0, 10.0f, true);
    sender.projectile.detonated = true;
    sender.projectile.setAbsoluteTransformation(pose(Quat(), Vec3(50.0f, 0.0f, 0.0f)));
    transfer(sender.networkable, receiver.networkable, sender.sample(), 20.0f, false);
    EXPECT_NEAR(receiver.projectile.getAbsolutePosition().x, 50.0f, 0.01f);
    io::networkManager = nullptr;
}

TEST(ProjectileNetworkable, RecordsThatAreNotAppliedAndObjectsWithoutTheFace)
{
    // A position that is not finite: the record is dropped whole.
    Shot receiver;
    BitStream s(256);
    // The mask announces a position and a team. The team value 2 is written as well, so the record
    // is complete and is turned down for the infinity alone.
    s.writeUnsigned(0x0002 | 0x0800, 15);
    networkables::writeRawVector(s, Vec3(std::numeric_limits<float>::infinity(), 0.0f, 0.0f));
    s.writeUnsigned(2, 2);
    s.setMode(io::BSModeRead);
    // reset is true, which would otherwise lead to an activation or a reset of the projectile. The
    // empty log shows that the bad position stops the life cycle too.
    receiver.networkable->setNetUpdate(s, 10.0f, true, nullptr);
    EXPECT_TRUE(receiver.projectile.calls.empty());
    EXPECT_EQ(receiver.projectile.team, 0);
    EXPECT_TRUE(std::isfinite(receiver.projectile.getAbsolutePosition().x));
    // A record cut short keeps what was read and applies nothing.
    BitStream cut(2);
    // Two bytes hold the 15-bit mask and one bit more, too few for the 2-bit team it announces.
    cut.writeUnsigned(0x0800, 15);
    cut.setMode(io::BSModeRead);
    receiver.networkable->setNetUpdate(cut, 20.0f, true, nullptr);
    // The reader clears the error it ran into, so the stream's owner does not see a failure.
    EXPECT_FALSE(cut.hasError());
    EXPECT_TRUE(receiver.projectile.calls.empty());

    // A flame-ground cluster reads the mask and nothing else.
    Shot flame(true, 1, false, true);
    BitStream m(8);
    m.writeUnsigned(0x0FFF, 15);
    m.setMode(io::BSModeRead);
    flame.networkable->setNetUpdate(m, 10.0f, true, nullptr);
    // The mask has twelve bits set and the buffer still has bits left. Only the check for a
    // flame-ground cluster stops the reader at 15.
    EXPECT_EQ(m.getReadPosition(), 15u);
    EXPECT_TRUE(flame.projectile.calls.empty());

    StillTemplate t;
    SimpleObject plain(&t);
    auto* n = static_cast<ProjectileNetworkable*>(
        static_cast<NetworkableBase*>(ProjectileNetworkable::create(io::IID_INetworkable, nullptr)));
    // init fails when the object does not offer the projectile face. The networkable then stays
    // usable but inert, and its writer refuses instead of reaching for a face it does not have.
    EXPECT_FALSE(n->init(&plain));
    EXPECT_TRUE(n->isInert());
    BitStream w(16);
    EXPECT_FALSE(n->getNetUpdate(w, nullptr, 0x7FFF, io::StatePrecisionGhost));
    // No object has taken this one over, so the test drops the reference from create itself.
    static_cast<NetworkableBase*>(n)->release();
}

TEST(ProjectileNetworkable, PredictsLinearlyOnlyWhileInFlight)
{
    io::NetworkManager registry;
    io::networkManager = &registry;
    Shot sender, receiver;
    // Set after the networkable was attached, which works because it was given the address of
    // info.
    receiver.info.setPredictionMode(io::PMLinear);
    auto* node = new MobileNode();
    receiver.projectile.setComponent(IID_IPhysicsNode, node);
    node->release();
    sender.projectile.setAbsoluteTransformation(pose(Quat(), Vec3(0.0f, 0.0f, 0.0f)));
    // 0x0003 is added because a position at the origin may not count as changed, and prediction
    // needs a first record that holds one.
    transfer(sender.networkable, receiver.networkable, 0x0003 | sender.sample(), 1000.0f, true);
    sender.projectile.setAbsoluteTransformation(pose(Quat(), Vec3(10.0f, 0.0f, 0.0f)));
    transfer(sender.networkable, receiver.networkable, sender.sample(), 1100.0f, false);
    // Halfway between the two records, then 50 ms past the newest.
    receiver.networkable->predict(1150.0f);
    // The records are x = 0 at 1000 and x = 10 at 1100, so 5 is the value for time 1050:
    // predict(1150) shows the state of 100 ms earlier.
    EXPECT_NEAR(receiver.projectile.getAbsolutePosition().x, 5.0f, 0.01f);
    // 10 units in 100 ms are 100 units per second; the speed is per second although times are in
    // milliseconds.
    EXPECT_NEAR(node->positionalSpeed.x, 100.0f, 0.01f);
    receiver.networkable->predict(1250.0f);
    // Shown for time 1150: 10 plus 100 units per second over 0.05 s makes 15.
    EXPECT_NEAR(receiver.projectile.getAbsolutePosition().x, 15.0f, 0.01f);
    // Beyond the extrapolation time it snaps to the newest record.
    receiver.networkable->predict(5000.0f);
    EXPECT_NEAR(receiver.projectile.getAbsolutePosition().x, 10.0f, 0.01f);
    // Positions too far apart for a speed: the node gets none.
    sender.projectile.setAbsoluteTransformation(pose(Quat(), Vec3(-3e38f, 0.0f, 0.0f)));
    // The two positions are finite, yet their distance of 6e38 exceeds the largest float, about
    // 3.4e38, so a speed computed from them would be infinite. Half a millisecond between the
    // records makes the quotient larger still.
    transfer(sender.networkable, receiver.networkable, sender.sample(), 1100.5f, false);
    sender.projectile.setAbsoluteTransformation(pose(Quat(), Vec3(3e38f, 0.0f, 0.0f)));
    transfer(sender.networkable, receiver.networkable, sender.sample(), 1101.0f, false);
    receiver.networkable->predict(1300.0f);
    EXPECT_EQ(node->positionalSpeed.x, 0.0f);
    EXPECT_TRUE(std::isfinite(receiver.projectile.getAbsolutePosition().x));
    // Not while inactive.
    receiver.projectile.setAbsoluteTransformation(pose(Quat(), Vec3(-4.0f, 0.0f, 0.0f)));
    // The object is first moved by hand to a place that no record holds, so any write by predict
    // would show up in the exact comparison.
    receiver.projectile.inactive = true;
    receiver.networkable->predict(1150.0f);
    EXPECT_EQ(receiver.projectile.getAbsolutePosition().x, -4.0f);
    io::networkManager = nullptr;
}

// ---- items and kits ----

template <typename N>
using Carried = Bound<N, FakeItem>;

std::string itemJson(const char* kind, unsigned mask, const FakeItem& i)
{
    // Reads the object and not a sampled record, so the object must stay unchanged between
    // sample() and this call. A kit passes its type as well, although kits do not send one.
    std::ostringstream out;
    out << "{\"kind\": \"" << kind << "\", \"mask\": " << mask << ", \"position\": " << jsonVector(i.getAbsolutePosition())
        << ", \"owner\": " << i.ownerId << ", \"type\": " << i.itemType << ", \"enabled\": " << int(i.enabled)
        << ", \"team\": " << i.team << '}';
    return out.str();
}

TEST(ItemNetworkable, RecordsAtTheirLimitsMatchTheIndependentEncoder)
{
    Carried<ItemNetworkable> item;
    // These coordinates are exact as floats, so nothing is rounded on the way to the other
    // encoder.
    item.object.setAbsoluteTransformation(pose(Quat(), Vec3(-1.5f, 65536.25f, 3.0f)));
    item.object.ownerId = std::numeric_limits<int>::min();
    item.object.itemType = std::numeric_limits<int>::max();
    item.object.team = -1;
    Carried<KitNetworkable> low, high;
    // The ends of the ranges a kit can send. Both numbers travel increased by 1, so the owners -1
    // and 255 go as 0 and 256, and the teams -1 and 7 as 0 and 8.
    low.object.ownerId = -1;
    low.object.team = -1;
    high.object.ownerId = 255;
    high.object.team = 7;
    high.object.enabled = false;
    item.sample();
    low.sample();
    high.sample();
    const std::vector<std::string> expected =
        encodeInPython({itemJson("item", 0x1F, item.object), itemJson("item", 0x08, item.object),
                        itemJson("kit", 0x0F, low.object), itemJson("kit", 0x0F, high.object)},
                       "game_object_record.py");
    ASSERT_EQ(expected.size(), 4u);
    EXPECT_EQ(written(item.networkable, 0x1F), expected[0]);
    // 5 bits of mask, 96 of position, 32 each for owner, type and team, and 1 for the enabled
    // state: 5 + 96 + 96 + 1 = 198.
    EXPECT_EQ(expected[0].substr(expected[0].find(' ') + 1), "198");
    EXPECT_EQ(written(item.networkable, 0x08), expected[1]);
    // The mask and the enabled bit, 5 + 1.
    EXPECT_EQ(expected[1].substr(expected[1].find(' ') + 1), "6");
    EXPECT_EQ(written(low.networkable, 0x0F), expected[2]);
    EXPECT_EQ(written(high.networkable, 0x0F), expected[3]);
}

TEST(KitNetworkable, OwnersAndTeamsOutsideTheirFieldsFailTheUpdate)
{
    struct Case {
        int owner, team;
        unsigned mask;
        bool sent;
    };
    // The first four rows are each one step outside a limit. The fifth has a bad owner that its
    // mask leaves out and must still go, since only fields that travel are checked. The last has
    // both fields at their upper limit.
    const Case cases[] = {
        {256, 0, 0x02, false}, {-2, 0, 0x02, false}, {0, 8, 0x08, false}, {0, -2, 0x08, false},
        {256, 0, 0x08, true},  {255, 7, 0x0A, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.owner) + " " + std::to_string(c.team));
        Carried<KitNetworkable> kit;
        kit.object.ownerId = c.owner;
        kit.object.team = c.team;
        kit.sample();
        EXPECT_EQ(written(kit.networkable, c.mask) != "refused", c.sent);
    }
}

TEST(ItemNetworkable, ReceiverAppliesAtOnceInOrder)
{
    Carried<ItemNetworkable> sender, receiver;
    // The receiver is turned and the sender is not, so a record that brought a rotation along
    // would show.
    receiver.object.setAbsoluteTransformation(pose(kTilted, Vec3()));
    sender.object.setAbsoluteTransformation(pose(Quat(), Vec3(1.0f, 2.0f, 3.0f)));
    sender.object.ownerId = 4;
    sender.object.itemType = 9;
    sender.object.enabled = false;
    sender.object.team = 2;
    sender.sample();
    transfer(sender.networkable, receiver.networkable, 0x1F, 10.0f, false);
    // The sender is disabled and a new item is enabled, so the state arrives as a "disable" call
    // in its place between type and team.
    EXPECT_EQ(receiver.object.calls,
              (std::vector<std::string>{"setOwnerId 4", "setItemType 9", "disable", "setTeam 2"}));
    EXPECT_EQ(receiver.object.getAbsolutePosition().y, 2.0f);
    Quat kept;
    kept.fromMat(receiver.object.getAbsoluteTransformation());
    EXPECT_NEAR(kept.y, kTilted.y, 1e-5f) << "the item keeps its rotation";

    // A kit: only the fields of the mask; owner and team come back less 1.
    Carried<KitNetworkable> kitSender, kitReceiver;
    kitSender.object.ownerId = -1;
    kitSender.object.team = 7;
    kitSender.sample();
    // 0x0A selects owner and team. No "enable" call appears, although the sender's state differs
    // in nothing from the default.
    transfer(kitSender.networkable, kitReceiver.networkable, 0x0A, 10.0f, false);
    EXPECT_EQ(kitReceiver.object.calls, (std::vector<std::string>{"setOwnerId -1", "setTeam 7"}));
    // An empty mask applies nothing.
    kitReceiver.object.calls.clear();
    transfer(kitSender.networkable, kitReceiver.networkable, 0, 20.0f, false);
    EXPECT_TRUE(kitReceiver.object.calls.empty());
}

TEST(ItemNetworkable, HistoryRestartsUnderPhysicsAndBadRecordsAreNotApplied)
{
    Carried<ItemNetworkable> sender, receiver;
    receiver.info.setPredictionMode(io::PMUsePhysics);
    for (float time : {10.0f, 20.0f, 30.0f})
        transfer(sender.networkable, receiver.networkable, 0x08, time, false);
    // Under PMUsePhysics each record starts the history anew, so three records leave one.
    EXPECT_EQ(receiver.networkable->m_historyCount, 1);
    receiver.info.setPredictionMode(io::PMNone);
    for (float time : {40.0f, 50.0f})
        transfer(sender.networkable, receiver.networkable, 0x08, time, false);
    // The two records taken under PMNone are added to the one that was left: 1 + 2 = 3.
    EXPECT_EQ(receiver.networkable->m_historyCount, 3);

    // A position that is not finite: nothing of the record is applied.
    receiver.object.calls.clear();
    BitStream s(64);
    s.writeUnsigned(0x03, 5);
    for (float f : {0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f}) {
        std::uint32_t bits;
        // Copies the bits of the float, since a conversion to an integer would lose the NaN that
        // the record has to carry.
        std::memcpy(&bits, &f, 4);
        s.writeUnsigned(bits, 32);
    }
    // An owner follows, so the record is as long as its mask promises and fails for the NaN only.
    // The owner must not be applied either.
    s.writeUnsigned(12, 32);
    s.setMode(io::BSModeRead);
    receiver.networkable->setNetUpdate(s, 60.0f, false, nullptr);
    EXPECT_TRUE(receiver.object.calls.empty());
    EXPECT_TRUE(std::isfinite(receiver.object.getAbsolutePosition().y));
    EXPECT_EQ(receiver.networkable->m_historyCount, 3);

    StillTemplate t;
    SimpleObject plain(&t);
    auto* n = static_cast<KitNetworkable*>(
        static_cast<NetworkableBase*>(KitNetworkable::create(io::IID_INetworkable, nullptr)));
    EXPECT_FALSE(n->init(&plain));
    EXPECT_TRUE(n->isInert());
    static_cast<NetworkableBase*>(n)->release();
}

// An item or a kit of the vehicle a client drives: a client's report sets
// no owner, type, team, enabled state nor position; the record is read to
// its end for the next one and the history keeps the server's samples. The
// same records from the server are taken.
template <typename N>
void checkClientReportOfHeldThing(unsigned mask, std::size_t applied)
{
    for (bool fromClient : {true, false}) {
        SCOPED_TRACE(fromClient ? "from a client" : "from the server");
        ClientReportLevel level;
        // The flag belongs to the registry that both ends share, so it is lowered for setup and
        // for each write and raised just for the read.
        level.registry.m_readingClientReport = false;
        Carried<N> reported, held;
        reported.object.setAbsoluteTransformation(pose(Quat(), Vec3(1.0f, 40.0f, 3.0f)));
        reported.object.ownerId = 4;
        reported.object.itemType = 9;
        reported.object.enabled = false;
        reported.object.team = 2;
        reported.sample();
        // Makes the starting state the last sample of the held thing, so that the final sample
        // shows only what the report changed.
        held.sample();
        // A record with reset and one without, since a reset takes its own path in the receiver.
        for (bool reset : {true, false}) {
            BitStream s(256);
            level.registry.m_readingClientReport = false;
            ASSERT_TRUE(reported.networkable->getNetUpdate(s, nullptr, mask, io::StatePrecisionFull));
            const unsigned bits = s.getSizeBits();
            s.setMode(io::BSModeRead);
            level.registry.m_readingClientReport = fromClient;
            held.networkable->setNetUpdate(s, reset ? 10.0f : 20.0f, reset, nullptr);
            EXPECT_FALSE(s.hasError());
            // Skipping the report must still consume exactly the bits written, because records
            // follow one another in one stream.
            EXPECT_EQ(s.getReadPosition(), bits) << "the next record starts where this one ends";
        }
        // applied is the number of logged calls for one record, and two records are read: 8 calls
        // for an item and 6 for a kit.
        EXPECT_EQ(held.object.calls.size(), fromClient ? 0u : 2 * applied);
        EXPECT_EQ(held.object.getAbsolutePosition().y, fromClient ? 0.0f : 40.0f);
        if (fromClient) {
            EXPECT_EQ(held.sample(), 0u) << "nothing to send on";
        }
    }
}

TEST(ItemNetworkable, AClientsReportOfAThingItHoldsChangesNothing)
{
    // An item logs owner, type, disable and team; a kit has no type and logs three.
    checkClientReportOfHeldThing<ItemNetworkable>(0x1F, 4);
    checkClientReportOfHeldThing<KitNetworkable>(0x0F, 3);
}

// ---- control point ----

using Point = Bound<ControlPointNetworkable, FakeControlPoint>;

std::string pointJson(unsigned mask, const FakeControlPoint& p)
{
    std::ostringstream out;
    // Nine significant digits are enough to get the same float back, so the other encoder starts
    // from the very same meter.
    out.precision(9);
    out << "{\"kind\": \"control_point\", \"mask\": " << mask << ", \"team\": " << p.team
        << ", \"held\": " << int(p.held) << ", \"meter\": " << p.captureMeter << ", \"margin\": " << p.playerMargin
        << ", \"attacker\": " << p.underAttack << '}';
    return out.str();
}

TEST(ControlPointNetworkable, RecordsMatchTheIndependentEncoderWithTheMeterClamped)
{
    // Made at full size at once, so no Point has to move after its networkable was bound to its
    // object.
    std::vector<Point> points(4);
    const float meters[] = {1800.0f, -1800.0f, 1800.5f, -123.25f};
    const int small[] = {9, -3, std::numeric_limits<int>::min(), 7};
    std::vector<std::string> records;
    for (int i = 0; i < 4; ++i) {
        points[i].object.team = small[i];
        points[i].object.held = i % 2;
        points[i].object.captureMeter = meters[i];
        // Each field takes the four values with a different offset, so team, margin and attacker
        // each meet all of them. For i = 0 the team is 9, the margin -3 and the attacker the
        // smallest int.
        points[i].object.playerMargin = small[(i + 1) % 4];
        points[i].object.underAttack = small[(i + 2) % 4];
        records.push_back(pointJson(0x1F, points[i].object));
    }
    const std::vector<std::string> expected = encodeInPython(records, "game_object_record.py");
    ASSERT_EQ(expected.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        points[i].sample();
        EXPECT_EQ(written(points[i].networkable, 0x1F), expected[i]);
        // Checks that the record has a fixed length: values beyond the fields' range, such as 9 or
        // the smallest int, must not lengthen it.
        EXPECT_EQ(expected[i].substr(expected[i].find(' ') + 1), "34");
    }
    EXPECT_EQ(written(points[2].networkable, 0x04), written(points[0].networkable, 0x04))
        << "1800.5 goes as 1800";
}

TEST(ControlPointNetworkable, ReceiverTakesSmallFieldsModulo8AndKeepsThePointsRules)
{
    Point sender, receiver;
    receiver.object.teamChangeForbidden = true;
    // Neither the receiver's default of 0 nor the 2 that is sent, so a kept team cannot be
    // mistaken for either.
    receiver.object.team = 1;
    sender.object.team = 2;
    sender.object.held = true;
    sender.object.captureMeter = -900.0f;
    sender.object.playerMargin = 9;
    sender.object.underAttack = -3;
    const unsigned mask = sender.sample();
    // All five fields differ from a new point's, so each raises its bit.
    EXPECT_EQ(mask, 0x1Fu);
    transfer(sender.networkable, receiver.networkable, mask, 0.0f, false);
    // A margin of 9 arrives as 1, which is 9 modulo 8, and the attacker -3 keeps its sign.
    // "setTeam 2" is logged although the point refuses it: the networkable asks, and the rule
    // stays with the point.
    EXPECT_EQ(receiver.object.calls, (std::vector<std::string>{"setTeam 2", "setHeld 1", "setCaptureMeter",
                                                              "setPlayerMargin 1", "setUnderAttack -3"}));
    EXPECT_EQ(receiver.object.team, 1) << "a refused team change stays refused";
    EXPECT_NEAR(receiver.object.captureMeter, -900.0f, 0.05f);

    // A meter that is not a number is flagged and goes as 0.
    sender.object.captureMeter = std::numeric_limits<float>::quiet_NaN();
    // NaN compares unequal even to itself, so the meter looks changed in every sample and its bit
    // is raised again each time.
    EXPECT_EQ(sender.sample(), 0x04u);
    EXPECT_EQ(sender.sample(), 0x04u);
    transfer(sender.networkable, receiver.networkable, 0x04, 0.0f, false);
    EXPECT_NEAR(receiver.object.captureMeter, 0.0f, 0.05f);

    // A record cut short applies nothing.
    receiver.object.calls.clear();
    BitStream cut(1);
    // The single byte has 3 bits left after the mask, too few for the meter that the mask
    // announces.
    cut.writeUnsigned(0x04, 5);
    cut.setMode(io::BSModeRead);
    receiver.networkable->setNetUpdate(cut, 0.0f, false, nullptr);
    EXPECT_FALSE(cut.hasError());
    EXPECT_TRUE(receiver.object.calls.empty());
}

} // namespace

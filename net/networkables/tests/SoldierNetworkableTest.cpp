// The soldier networkable: records against an independent encoder, what
// the server flags each frame, field limits and the room check, reading and
// applying (resets, moving support, seats), hostile records, the baseline
// record and the three prediction modes.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "GameObjectDoubles.h"
#include "NetworkablesFakes.h"
#include "net/networkables/QZSoldierNetworkable.h"
#include "net/replication/NetworkManager.h"

using namespace nettest;

namespace {

::testing::Environment* const pools = ::testing::AddGlobalTestEnvironment(new repltest::PoolEnvironment);

using Update = QZSoldierNetworkable::UPDATE;
constexpr unsigned kAll = 0x3FFF;

std::string json(const Vec3& v)
{
    std::ostringstream out;
    out.precision(9);
    out << '[' << v.x << ',' << v.y << ',' << v.z << ']';
    return out.str();
}

// A soldier double with its networkable (held by the test).
struct Soldier {
    explicit Soldier(bool node = true, bool armor = true, int states = 5, io::PredictionMode mode = io::PMNone)
        : object(node, armor, states)
    {
        info.setPredictionMode(mode);
        networkable = static_cast<QZSoldierNetworkable*>(
            static_cast<NetworkableBase*>(QZSoldierNetworkable::create(io::IID_INetworkable, nullptr)));
        networkable->m_networkableInfo = &info;
        EXPECT_TRUE(networkable->init(&object));
    }
    ~Soldier() { static_cast<NetworkableBase*>(networkable)->release(); }

    unsigned sample()
    {
        unsigned mask = 0;
        networkable->updateStateMask(&mask);
        return mask;
    }
    const Update& newest() const { return networkable->record(networkable->m_newestIndex); }
    // Everything a running, looking soldier on a carrier has.
    void fill()
    {
        object.place(Vec3(10.5f, 20.25f, -3.0f));
        object.node->positionalSpeed = Vec3(1.5f, 0.0f, -2.25f);
        object.node->positionalAcceleration = Vec3(0.5f, 0.0f, 0.0f);
        object.node->positionalFriction = Vec3(0.125f, 0.0f, 0.0f);
        object.aimYaw = 45.0f;
        object.aimPitch = -30.0f;
        object.strafeRamp = 100;
        object.throttleRamp = -127;
        object.strafeTwist = -0.5f;
        object.states[0] = 3;
        object.states[1] = 4;
        if (object.armor)
            object.armor->hitPoints = 57.25f;
        object.activeItem = 2;
        object.stateBitsWord = 0x1234;
        object.m_flags |= QZSoldierNetworkable::kBelowTerrainFlag;
        object.carrier = &object;
        sample();
    }
    // The newest record as the encoder's JSON.
    std::string record(unsigned mask, const char* base, const Update* reference = nullptr) const
    {
        const Update& u = newest();
        std::ostringstream out;
        out.precision(9);
        out << "{\"kind\":\"soldier\",\"mask\":" << mask
            << ",\"support\":" << ((mask & 0x200) && u.onMovingObject ? 1 : 0) << ",\"stance\":" << u.stanceBlend
            << ",\"position\":" << json(u.position) << ",\"base\":" << base << ",\"rotation\":[" << u.rotation.x
            << ',' << u.rotation.y << ',' << u.rotation.z << ',' << u.rotation.w << "],\"speed\":"
            << json(u.positionalSpeed) << ",\"accel\":" << json(u.positionalAcceleration)
            << ",\"friction\":" << json(u.positionalFriction);
        if (reference)
            out << ",\"speed_base\":" << json(reference->positionalSpeed)
                << ",\"accel_base\":" << json(reference->positionalAcceleration)
                << ",\"friction_base\":" << json(reference->positionalFriction);
        out << ",\"yaw\":" << u.lookYaw << ",\"pitch\":" << u.lookPitch << ",\"states\":" << object.stateCount
            << ",\"lower\":" << u.lowerBodyState << ",\"upper\":" << u.upperBodyState
            << ",\"yaw_input\":" << int(u.yawInput) << ",\"throttle_input\":" << int(u.throttleInput)
            << ",\"hp\":" << u.hitPoints << ",\"hp_max\":";
        if (object.armor)
            out << object.armor->maxHitPoints;
        else
            out << "null";
        out << ",\"item\":" << u.activeItemIndex << ",\"bits\":" << u.stateBits << ",\"below\":" << u.belowTerrain
            << '}';
        return out.str();
    }

    NetworkableInfo info;
    SoldierDouble object;
    QZSoldierNetworkable* networkable = nullptr;
};

std::string written(QZSoldierNetworkable* n, unsigned mask, const Vec3* reference = nullptr,
                    BaseLineData* baseline = nullptr)
{
    BitStream s(256);
    if (reference)
        s.setReferencePoint(*reference);
    EXPECT_TRUE(n->getNetUpdate(s, baseline, mask, io::StatePrecisionFull));
    return hexOf(s) + " " + std::to_string(s.getSizeBits());
}

// Reads what `from` writes for mask into `to`.
void transfer(Soldier& from, Soldier& to, unsigned mask, float time, bool reset = false)
{
    BitStream s(256);
    ASSERT_TRUE(from.networkable->getNetUpdate(s, nullptr, mask, io::StatePrecisionFull));
    s.setMode(io::BSModeRead);
    to.networkable->setNetUpdate(s, time, reset, nullptr);
    EXPECT_FALSE(s.hasError());
}

// Reads hex-encoded bits into the soldier.
void receive(Soldier& to, const std::string& hexBits, float time, bool reset = false)
{
    BitStream s(256);
    loadHex(s, hexBits);
    to.networkable->setNetUpdate(s, time, reset, nullptr);
}

} // namespace

TEST(SoldierNetworkable, RecordsMatchTheIndependentEncoder)
{
    Soldier a;
    a.fill();
    Soldier noArmor(true, false, 8);
    noArmor.fill();
    // A client's baseline record from another soldier, then deltas against it.
    Soldier b;
    b.object.place(Vec3(10.0f, 20.0f, -2.0f));
    b.object.node->positionalSpeed = Vec3(1.0f, 0.0f, -2.0f);
    b.object.node->positionalAcceleration = Vec3(0.25f, 0.0f, 0.0f);
    b.sample();
    BaseLineData baseline;
    ASSERT_TRUE(b.networkable->getBaseLine(baseline));
    baseline.m_cursor = 0;
    const Vec3 reference(10.0f, 20.0f, -3.0f);

    const std::vector<std::string> ours = {
        written(a.networkable, kAll),
        written(a.networkable, kAll, &reference),
        written(a.networkable, kAll, nullptr, &baseline),
        written(noArmor.networkable, 0x39E0),
        written(a.networkable, 0x1000),
    };
    EXPECT_EQ(baseline.m_cursor, 72) << "the cursor moves by the record's size in bytes";
    const std::vector<std::string> theirs = encodeInPython(
        {a.record(kAll, "null"), a.record(kAll, json(reference).c_str()),
         a.record(kAll, json(b.newest().position).c_str(), &b.newest()), noArmor.record(0x39E0, "null"),
         a.record(0x1000, "null")},
        "soldier_records.py");
    ASSERT_EQ(theirs.size(), ours.size());
    for (std::size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(ours[i], theirs[i]) << "record " << i;
    // 5 states: 3 bits each; 8 states: 4 bits each; hit points up to 100 in 7 bits.
    EXPECT_EQ(QZSoldierNetworkable::stateBits(5), 3);
    EXPECT_EQ(QZSoldierNetworkable::stateBits(8), 4);
    EXPECT_EQ(QZSoldierNetworkable::stateBits(0), 0);
}

// A record written for one client is copied to the next that takes the same
// mask: it follows the soldier's facts that lie outside the record (its
// armour's top, its number of animation states), and the record itself.
TEST(SoldierNetworkable, TheSameRecordForTheNextClientFollowsTheSoldiersFacts)
{
    Soldier a;
    a.fill();
    const Vec3 near(10.0f, 20.0f, -3.0f);
    const Vec3 far(400.0f, 2.0f, 300.0f);
    auto fresh = [&](float maxHitPoints, int states, const Vec3* reference) {
        Soldier b(true, true, states);
        b.fill();
        b.object.armor->maxHitPoints = maxHitPoints;
        return written(b.networkable, kAll, reference);
    };
    const float top = a.object.armor->maxHitPoints;
    EXPECT_EQ(written(a.networkable, kAll, &near), fresh(top, 5, &near));
    EXPECT_EQ(written(a.networkable, kAll, &far), fresh(top, 5, &far)) << "the same fields after another position";
    a.object.armor->maxHitPoints = 1000.0f;
    EXPECT_EQ(written(a.networkable, kAll, &near), fresh(1000.0f, 5, &near));
    a.object.stateCount = 8;
    EXPECT_EQ(written(a.networkable, kAll, &near), fresh(1000.0f, 8, &near));
    // A new record with the same mask.
    a.object.aimYaw = 12.5f;
    a.sample();
    Soldier c(true, true, 8);
    c.fill();
    c.object.armor->maxHitPoints = 1000.0f;
    c.object.aimYaw = 12.5f;
    c.sample();
    EXPECT_EQ(written(a.networkable, kAll, &near), written(c.networkable, kAll, &near));
}

// Within the server's packet pass the next client's copy is not compared
// again; in the next pass, or outside any, it is compared anew, also when the
// newest record lies in the same slot of the ring with other bytes. The
// copies (after a position against a reference point or in raw floats, or
// a record without a position kept whole) are a fresh soldier's records.
TEST(SoldierNetworkable, TheCopiedRecordIsTrustedOnlyWithinOnePass)
{
    io::NetworkManager registry;
    io::networkManager = &registry;
    const Vec3 near(10.0f, 20.0f, -3.0f);
    const Vec3 far(400.0f, 2.0f, 300.0f);
    constexpr unsigned kNoPosition = kAll & ~0x0001u;
    auto freshWith = [](float yaw, unsigned mask, const Vec3* reference) {
        Soldier b;
        b.fill();
        b.object.aimYaw = yaw;
        b.sample();
        return written(b.networkable, mask, reference);
    };
    auto fresh = [&](float yaw, const Vec3& reference) { return freshWith(yaw, kAll, &reference); };
    for (const bool inPasses : {true, false}) {
        SCOPED_TRACE(inPasses ? "in two passes" : "outside a pass");
        Soldier a;
        a.fill();
        float yaw = a.object.aimYaw;
        const Update* slot = &a.newest();
        std::string before;
        for (int pass = 0; pass < 2; ++pass) {
            if (inPasses)
                registry.beginSendPass();
            const std::string first = written(a.networkable, kAll, &near);
            EXPECT_EQ(first, fresh(yaw, near)) << pass;
            EXPECT_EQ(written(a.networkable, kAll, &far), fresh(yaw, far)) << pass << ": the next client's copy";
            EXPECT_EQ(written(a.networkable, kAll), freshWith(yaw, kAll, nullptr)) << pass << ": in raw floats";
            for (int client = 0; client < 2; ++client)
                EXPECT_EQ(written(a.networkable, kNoPosition, &near), freshWith(yaw, kNoPosition, &near))
                    << pass << ": without a position, client " << client;
            constexpr unsigned kStill = kNoPosition & ~0x2000u;
            EXPECT_EQ(written(a.networkable, kStill), freshWith(yaw, kStill, nullptr)) << pass << ": another mask";
            EXPECT_NE(first, before);
            before = first;
            registry.endSendPass();
            // A full turn of the ring: the same slot, other bytes.
            yaw += 7.5f;
            a.object.aimYaw = yaw;
            for (int i = 0; i < 16; ++i)
                a.sample();
            ASSERT_EQ(&a.newest(), slot);
        }
    }
    io::networkManager = nullptr;
}

// Whatever the server holds, the record it sends is the encoder's, bit for
// bit: a soldier at 1e30 moving at 1e30 goes in raw floats, and another
// soldier reads back exactly the bits written.
TEST(SoldierNetworkable, AFarSoldiersRecordKeepsItsLength)
{
    Soldier far;
    far.fill();
    far.object.carrier = nullptr;
    far.object.place(Vec3(1e30f, 1e30f, 1e30f));
    far.object.node->positionalSpeed = Vec3(1e30f, 0.0f, -1e30f);
    far.sample();
    const Vec3 reference(30.0f, 2.0f, 50.0f);
    const std::string ours = written(far.networkable, kAll, &reference);
    const std::vector<std::string> theirs =
        encodeInPython({far.record(kAll, json(reference).c_str())}, "soldier_records.py");
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(ours, theirs[0]);

    BitStream s(256);
    s.setReferencePoint(reference);
    ASSERT_TRUE(far.networkable->getNetUpdate(s, nullptr, kAll, io::StatePrecisionFull));
    const unsigned bits = s.getSizeBits();
    s.setMode(io::BSModeRead);
    Soldier other;
    other.networkable->setNetUpdate(s, 100.0f, true, nullptr);
    EXPECT_FALSE(s.hasError());
    EXPECT_EQ(s.getReadPosition(), bits);
    EXPECT_EQ(other.newest().position, Vec3(1e30f, 1e30f, 1e30f));
}

TEST(SoldierNetworkable, FlagsChangesAndBelowTerrainEveryFrame)
{
    Soldier s;
    s.object.armor->hitPoints = 80.0f;
    s.sample();
    EXPECT_EQ(s.sample(), 0x1000u) << "a soldier standing still";
    EXPECT_EQ(s.sample(), 0x1000u);

    s.object.aimYaw = 12.0f;
    s.object.strafeRamp = 5;
    s.object.armor->hitPoints = 79.5f; // rounds up to the same 80
    EXPECT_EQ(s.sample(), 0x1000u | 0x0008u | 0x2000u);
    s.object.aimPitch = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(s.sample(), 0x1000u | 0x0010u);
    EXPECT_EQ(s.sample(), 0x1000u | 0x0010u) << "a look angle that is not a number is sent every frame";
    s.object.aimPitch = 0.0f;
    s.sample();

    s.object.place(Vec3(1.0f, 2.0f, 3.0f));
    s.object.node->positionalSpeed = Vec3(1.0f, 0.0f, 0.0f);
    s.object.states[1] = 2;
    s.object.activeItem = 1;
    s.object.stateBitsWord = 0x20;
    s.object.armor->hitPoints = 10.0f;
    EXPECT_EQ(s.sample(), 0x1000u | 0x0001u | 0x0002u | 0x0040u | 0x0080u | 0x0100u | 0x0800u);
}

TEST(SoldierNetworkable, SeatedSoldierSendsLookEveryFrameAndKeepsItsLastPose)
{
    SeatDouble seat(0x40);
    Soldier s;
    s.object.place(Vec3(4.0f, 5.0f, 6.0f));
    s.sample();
    seat.addChild(&s.object);
    for (int frame = 0; frame < 20; ++frame) {
        s.object.setRelativePosition(Vec3(float(frame), 0.0f, 0.0f));
        EXPECT_EQ(s.sample(), 0x1000u | 0x0008u | 0x0010u) << "the pose is neither sampled nor flagged";
    }
    EXPECT_EQ(s.newest().position, Vec3(4.0f, 5.0f, 6.0f)) << "not the record of 16 frames ago";

    seat.seatFlags = 0;
    EXPECT_EQ(s.sample(), 0x1000u) << "a seat without the flag";
    seat.removeChild(&s.object);
}

TEST(SoldierNetworkable, ClampsMagnitudesButNotAnimationStates)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        void (*set)(SoldierDouble&, float);
        float outside;
        float inside;
        unsigned mask;
    };
    const Case cases[] = {
        {"yaw above", [](SoldierDouble& o, float v) { o.aimYaw = v; }, 90.5f, 90.0f, 0x0008},
        {"pitch below", [](SoldierDouble& o, float v) { o.aimPitch = v; }, -200.0f, -90.0f, 0x0010},
        {"yaw NaN", [](SoldierDouble& o, float v) { o.aimYaw = v; }, nan, 0.0f, 0x0008},
        {"stance", [](SoldierDouble& o, float v) { o.strafeTwist = v; }, 1.5f, 1.0f, 0x2000},
        {"hit points above", [](SoldierDouble& o, float v) { o.armor->hitPoints = v; }, 101.0f, 100.0f, 0x0080},
        {"hit points below", [](SoldierDouble& o, float v) { o.armor->hitPoints = v; }, -5.0f, 0.0f, 0x0080},
    };
    for (const Case& c : cases) {
        Soldier outside, inside;
        c.set(outside.object, c.outside);
        c.set(inside.object, c.inside);
        outside.sample();
        inside.sample();
        EXPECT_EQ(written(outside.networkable, c.mask), written(inside.networkable, c.mask)) << c.name;
    }

    for (const int state : {5, -1}) {
        Soldier s;
        s.object.states[0] = state;
        s.sample();
        BitStream stream(256);
        EXPECT_FALSE(s.networkable->getNetUpdate(stream, nullptr, 0x0020, io::StatePrecisionFull)) << state;
        EXPECT_FALSE(stream.hasError()) << "the error is cleared";
    }
}

TEST(SoldierNetworkable, RoomCheckUsesTheEstimatesNotTheEncodedSizes)
{
    Soldier s;
    s.sample();
    BitStream tight(64);
    tight.setByteLimit(3); // 24 bits: below the 14 + 16 estimated for 0x1000
    EXPECT_FALSE(s.networkable->getNetUpdate(tight, nullptr, 0x1000, io::StatePrecisionFull));
    EXPECT_EQ(tight.getWritePosition(), 0u) << "refused before any bit is written";
    tight.setByteLimit(4);
    EXPECT_TRUE(s.networkable->getNetUpdate(tight, nullptr, 0x1000, io::StatePrecisionFull));
    EXPECT_EQ(tight.getWritePosition(), 16u);

    // The active item is estimated at 8 bits but takes 32: the check passes
    // and the write overruns.
    BitStream item(64);
    item.setByteLimit(4);
    EXPECT_FALSE(s.networkable->getNetUpdate(item, nullptr, 0x0100, io::StatePrecisionFull));
    EXPECT_FALSE(item.hasError());
}

TEST(SoldierNetworkable, AppliesResetsAndMovingSupportUpdatesOnly)
{
    Soldier server, client;
    server.fill();
    client.object.node->rotationalSpeed = Vec3(1.0f, 1.0f, 1.0f);
    transfer(server, client, kAll, 100.0f); // the first update is a reset
    EXPECT_EQ(client.object.position(), Vec3(10.5f, 20.25f, -3.0f));
    EXPECT_NEAR(client.object.aimYaw, 45.0f, 0.001f);
    EXPECT_NEAR(client.object.aimPitch, -30.0f, 0.001f);
    EXPECT_EQ(client.object.strafeRamp, 100);
    EXPECT_EQ(client.object.throttleRamp, -127);
    EXPECT_NEAR(client.object.strafeTwist, -0.5f, 0.01f);
    EXPECT_NEAR(client.object.node->positionalSpeed.z, -2.25f, 0.001f);
    EXPECT_EQ(client.object.node->rotationalSpeed, Vec3()) << "rotation is zeroed";
    EXPECT_TRUE(client.object.m_flags & QZSoldierNetworkable::kBelowTerrainFlag);
    EXPECT_TRUE(client.newest().onMovingObject);

    // Neither a reset nor on a moving object: kept for prediction only.
    server.object.carrier = nullptr;
    server.object.place(Vec3(11.0f, 20.25f, -3.0f));
    server.object.m_flags &= ~QZSoldierNetworkable::kBelowTerrainFlag;
    server.sample();
    transfer(server, client, 0x0001 | 0x1000, 200.0f);
    EXPECT_EQ(client.object.position(), Vec3(10.5f, 20.25f, -3.0f));
    EXPECT_EQ(client.newest().position, Vec3(11.0f, 20.25f, -3.0f));
    EXPECT_FALSE(client.object.m_flags & QZSoldierNetworkable::kBelowTerrainFlag) << "the flag follows every update";
    EXPECT_EQ(client.networkable->m_historyCount, 2);

    // The moving-support bit applies at once, unless the soldier is seated.
    server.object.carrier = &server.object;
    server.object.place(Vec3(12.0f, 20.25f, -3.0f));
    server.sample();
    transfer(server, client, 0x0001 | 0x0200, 300.0f);
    EXPECT_EQ(client.object.position(), Vec3(12.0f, 20.25f, -3.0f));

    SeatDouble seat(0x40);
    seat.addChild(&client.object);
    server.object.aimYaw = -10.0f;
    server.sample();
    transfer(server, client, 0x0008 | 0x0200, 400.0f);
    EXPECT_NEAR(client.object.aimYaw, 45.0f, 0.001f) << "seated: only resets apply";
    transfer(server, client, 0x0008 | 0x0200, 500.0f, true);
    EXPECT_NEAR(client.object.aimYaw, 45.0f, 0.001f) << "the moving-support bit cancels the reset";
    transfer(server, client, 0x0008, 600.0f, true);
    EXPECT_NEAR(client.object.aimYaw, -10.0f, 0.001f);
    EXPECT_EQ(client.networkable->m_historyCount, 1);
    seat.removeChild(&client.object);
}

TEST(SoldierNetworkable, HostileRecordsChangeNothingTheyShouldNot)
{
    Soldier server;
    server.fill();
    server.object.carrier = nullptr;
    server.sample();
    // A state index of N or more fits k bits but is not taken.
    Soldier client;
    client.object.states[0] = 1;
    client.networkable->init(&client.object);
    const std::string beyondState = R"({"kind":"soldier","mask":32,"states":5,"lower":6})";
    const std::string nanPosition = R"({"kind":"soldier","mask":1,"position":[NaN,0,0],"base":null})";
    const std::vector<std::string> hex = encodeInPython({beyondState, nanPosition}, "soldier_records.py");
    ASSERT_EQ(hex.size(), 2u);

    receive(client, hex[0], 100.0f);
    EXPECT_EQ(client.newest().lowerBodyState, 1);
    client.networkable->predict(200.0f);
    EXPECT_EQ(client.object.states[0], 1);

    const Vec3 before = client.object.position();
    receive(client, hex[1], 200.0f);
    EXPECT_EQ(client.networkable->m_historyCount, 1) << "the record is dropped whole";
    EXPECT_EQ(client.newest().time, 100.0f);
    EXPECT_EQ(client.object.position(), before);

    // A stream that ends inside the mask pushes nothing; one that ends in
    // the fields keeps the record and applies nothing.
    BitStream shortMask(8);
    const unsigned char one = 0xFF;
    shortMask.setData(&one, 1);
    shortMask.setMode(io::BSModeRead);
    client.networkable->setNetUpdate(shortMask, 300.0f, false, nullptr);
    EXPECT_FALSE(shortMask.hasError());
    EXPECT_EQ(client.networkable->m_historyCount, 1);
    EXPECT_EQ(client.newest().time, 100.0f);

    BitStream full(256);
    ASSERT_TRUE(server.networkable->getNetUpdate(full, nullptr, 0x0001 | 0x0008, io::StatePrecisionFull));
    full.setSizeBytes(5);
    full.setMode(io::BSModeRead);
    client.networkable->setNetUpdate(full, 300.0f, true, nullptr);
    EXPECT_FALSE(full.hasError());
    EXPECT_EQ(client.networkable->m_historyCount, 1);
    EXPECT_EQ(client.newest().time, 300.0f) << "the record stays";
    EXPECT_EQ(client.object.position(), before);
}

namespace {

// A soldier's record as the encoder's JSON: a raw position, a speed or both.
std::string reportAt(const Vec3& p)
{
    return R"({"kind":"soldier","mask":1,"position":)" + json(p) + R"(,"base":null})";
}

std::string reportMoving(const Vec3& p, const Vec3& speed)
{
    return R"({"kind":"soldier","mask":3,"position":)" + json(p) + R"(,"base":null,"speed":)" + json(speed) + "}";
}

} // namespace

// The server takes a client's report of its own soldier only inside the
// level (the 0..512 grid, 100 m of air above the ground at 2 m), moved
// across the ground and up from where the server has him no further than
// he runs in the lag allowed (6 m/s for 1 s) plus 2 m, dropped as far as he
// falls, and with speeds a soldier can have; otherwise his state stands.
TEST(SoldierNetworkable, AClientsReportOfItsSoldierIsTakenOnlyWithinBounds)
{
    struct Case {
        const char* what;
        Vec3 from;
        std::string record;
        bool taken;
        float topSpeed = 6.0f;
        double wait = 0.0; // seconds on the server's clock before the report
    };
    const Vec3 ground(30.0f, 2.0f, 50.0f);
    const std::vector<Case> cases = {
        {"a 1 m step", ground, reportAt(Vec3(31.0f, 2.0f, 50.5f)), true},
        {"run speed and lag: 6 m in the second allowed and 1.9 m", ground, reportAt(Vec3(37.9f, 2.0f, 50.0f)), true},
        {"beyond run speed and lag", ground, reportAt(Vec3(38.5f, 2.0f, 50.0f)), false, 6.0f, 5.0},
        {"a kit that runs at 9 m/s goes 10.9 m", ground, reportAt(Vec3(40.9f, 2.0f, 50.0f)), true, 9.0f},
        {"a teleport of 58.9 m, after a second", Vec3(30.0f, 3.0f, 50.7f), reportAt(Vec3(0.0f, 3.0f, 0.0f)), false,
         6.0f, 1.0},
        {"a 400 m jump", ground, reportAt(Vec3(30.0f, 2.0f, 450.0f)), false},
        {"1e30 everywhere", ground, reportAt(Vec3(1e30f, 1e30f, 1e30f)), false},
        {"a 1 m step over the edge of the level", Vec3(0.5f, 2.0f, 50.0f), reportAt(Vec3(-0.5f, 2.0f, 50.0f)), false},
        {"8 m outside the level", Vec3(4.0f, 2.0f, 50.0f), reportAt(Vec3(-4.0f, 2.0f, 50.0f)), false},
        {"a fall of 57.5 m", Vec3(30.0f, 60.0f, 50.0f), reportAt(Vec3(30.0f, 2.5f, 50.0f)), true},
        {"a fall with a 50 m teleport", Vec3(30.0f, 60.0f, 50.0f), reportAt(Vec3(80.0f, 2.5f, 50.0f)), false},
        {"a rise of 20 m", ground, reportAt(Vec3(30.0f, 22.0f, 50.0f)), false},
        {"300 m up", ground, reportAt(Vec3(40.0f, 300.0f, 60.0f)), false},
        {"falling at 50 m/s", Vec3(30.0f, 60.0f, 50.0f), reportMoving(Vec3(30.0f, 59.0f, 50.0f), Vec3(0, -50, 0)),
         true},
        {"running at 7 m/s", ground, reportMoving(Vec3(30.2f, 2.0f, 50.0f), Vec3(7, 0, 0)), true},
        {"sliding across the ground at 20 m/s", ground, reportMoving(Vec3(30.2f, 2.0f, 50.0f), Vec3(20, 0, 0)),
         false},
        {"at 500 m/s", ground, reportMoving(ground, Vec3(500, 0, 0)), false},
    };
    std::vector<std::string> records;
    for (const Case& c : cases)
        records.push_back(c.record);
    const std::vector<std::string> hex = encodeInPython(records, "soldier_records.py");
    ASSERT_EQ(hex.size(), cases.size());

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        ClientReportLevel level;
        Soldier client;
        client.object.topSpeed = c.topSpeed;
        client.object.place(c.from);
        client.networkable->init(&client.object);
        WorldPref::mWorldTime += c.wait;
        receive(client, hex[i], 100.0f, true);
        if (c.taken) {
            EXPECT_NE(client.object.position(), c.from) << c.what;
            EXPECT_EQ(client.networkable->m_historyCount, 1) << c.what;
        } else {
            EXPECT_EQ(client.object.position(), c.from) << c.what;
            EXPECT_EQ(client.object.node->positionalSpeed, Vec3()) << c.what;
            EXPECT_EQ(client.networkable->m_historyCount, 0) << c.what << ": no record is kept";
        }
    }
}

// Reports one after another: each takes what the one before left, so 30
// reports a second, each 1 m beyond where the server has him, carry him no
// faster than he runs; a run at his speed is taken all along, and a move
// the server makes (a respawn, a script) is where the reports are measured
// from.
TEST(SoldierNetworkable, ReportsTogetherCarryTheSoldierNoFasterThanHeRuns)
{
    ClientReportLevel level;
    Soldier client;
    client.object.place(Vec3(30.0f, 2.0f, 50.0f));
    client.networkable->init(&client.object);
    float time = 100.0f;
    // A position-only record: the mask, the support bit, a raw vector.
    auto report = [&](const Vec3& p) {
        WorldPref::mWorldTime += 1.0 / 30.0;
        time += 33.0f;
        BitStream s(128);
        s.writeUnsigned(0x0001, 14);
        s.writeBool(false);
        networkables::writeRawVector(s, p);
        s.setMode(io::BSModeRead);
        client.networkable->setNetUpdate(s, time, true, nullptr);
    };
    // Two seconds of 1 m steps: 8 m at once, then 6 m a second.
    for (int i = 0; i < 60; ++i)
        report(client.object.position() + Vec3(1.0f, 0.0f, 0.0f));
    const float x = client.object.position().x;
    EXPECT_GE(x, 30.0f + 8.0f + 12.0f - 1.0f);
    EXPECT_LE(x, 30.0f + 8.0f + 12.0f + 0.01f) << "30 m a second asked, 6 m a second taken";

    // A second later the server places him at (100, 2, 50): a run of 6 m/s
    // from there is taken report by report.
    WorldPref::mWorldTime += 1.0;
    client.object.place(Vec3(100.0f, 2.0f, 50.0f));
    for (int i = 1; i <= 150; ++i) {
        report(Vec3(100.0f + 0.2f * float(i), 2.0f, 50.0f));
        ASSERT_EQ(client.object.position(), Vec3(100.0f + 0.2f * float(i), 2.0f, 50.0f)) << i;
    }
    // A respawn at (300, 2, 300): a 1 m step from there is taken, the old
    // place is not.
    client.object.place(Vec3(300.0f, 2.0f, 300.0f));
    report(Vec3(301.0f, 2.0f, 300.0f));
    EXPECT_EQ(client.object.position(), Vec3(301.0f, 2.0f, 300.0f));
    report(Vec3(130.0f, 2.0f, 50.0f));
    EXPECT_EQ(client.object.position(), Vec3(301.0f, 2.0f, 300.0f));

    // Records the server reads otherwise are not the client's report: as before.
    level.registry.m_readingClientReport = false;
    report(Vec3(31.0f, 2.0f, 50.0f));
    EXPECT_EQ(client.object.position(), Vec3(31.0f, 2.0f, 50.0f));
}

// The server's next sample of a soldier a client report moved is flagged for
// the other clients, although the ring's newest record is that report; a
// report refused or one that changes nothing flags nothing of its own.
TEST(SoldierNetworkable, AReportTakenIsFlaggedForTheOtherClients)
{
    ClientReportLevel level;
    Soldier client;
    client.object.place(Vec3(30.0f, 2.0f, 50.0f));
    client.networkable->init(&client.object);
    client.sample();
    auto report = [&](const Vec3& p) {
        WorldPref::mWorldTime += 1.0 / 30.0;
        BitStream s(128);
        s.writeUnsigned(QZSoldierNetworkable::kPosition, 14);
        s.writeBool(false);
        networkables::writeRawVector(s, p);
        s.setMode(io::BSModeRead);
        client.networkable->setNetUpdate(s, 100.0f, true, nullptr);
        return client.sample() & QZSoldierNetworkable::kPosition;
    };
    EXPECT_TRUE(report(Vec3(31.0f, 2.0f, 50.0f))) << "a 1 m step";
    EXPECT_EQ(client.newest().position, Vec3(31.0f, 2.0f, 50.0f));
    EXPECT_FALSE(client.sample() & QZSoldierNetworkable::kPosition) << "once";
    EXPECT_FALSE(report(Vec3(31.0f, 2.0f, 50.0f))) << "where he stands";
    EXPECT_FALSE(report(Vec3(0.0f, 3.0f, 0.0f))) << "a 58 m jump is refused";
    EXPECT_FALSE(report(Vec3(-4.0f, 2.0f, 50.0f))) << "outside the level";
    EXPECT_EQ(client.newest().position, Vec3(31.0f, 2.0f, 50.0f));
}

TEST(SoldierNetworkable, BaseLineRecordHoldsEighteenFloats)
{
    Soldier s;
    s.fill();
    BaseLineData baseline;
    baseline.m_cursor = 4;
    ASSERT_TRUE(s.networkable->getBaseLine(baseline));
    EXPECT_EQ(baseline.m_cursor, 76);
    const std::uint8_t* block = baseline.m_data + 8;
    const Update& u = s.newest();
    const float expected[18] = {u.position.x, u.position.y, u.position.z, u.positionalSpeed.x, u.positionalSpeed.y,
                                u.positionalSpeed.z, u.positionalAcceleration.x, u.positionalAcceleration.y,
                                u.positionalAcceleration.z, u.positionalFriction.x, u.positionalFriction.y,
                                u.positionalFriction.z, u.rotation.x, u.rotation.y, u.rotation.z, u.rotation.w,
                                u.lookPitch, u.lookYaw};
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(networkables::loadFloat(block, i), expected[i]) << i;

    baseline.m_cursor = 441;
    EXPECT_FALSE(s.networkable->getBaseLine(baseline));
    EXPECT_EQ(baseline.m_cursor, 441);
    baseline.m_cursor = 440;
    EXPECT_TRUE(s.networkable->getBaseLine(baseline));
}

TEST(SoldierNetworkable, PredictsInEachMode)
{
    io::NetworkManager registry;
    io::networkManager = &registry;
    auto feed = [](Soldier& client, std::initializer_list<std::pair<float, float>> xs, Vec3 speed = Vec3()) {
        Soldier server;
        server.object.node->positionalSpeed = speed;
        for (const auto& [time, x] : xs) {
            server.object.place(Vec3(x, 0.0f, 0.0f));
            server.object.aimYaw = x;
            server.object.states[0] = 2;
            server.object.states[1] = 3;
            server.object.activeItem = 0x102;
            server.sample();
            transfer(server, client, kAll & ~0x0200u, time);
        }
    };

    // Cubic extrapolation divides by the extrapolation time: 10 units/s,
    // 600 ms past the newest record, 1200 ms: 5 units ahead.
    Soldier cubic(true, true, 5, io::PMCubic);
    feed(cubic, {{1000.0f, 0.0f}}, Vec3(10.0f, 0.0f, 0.0f));
    cubic.networkable->predict(1700.0f);
    EXPECT_NEAR(cubic.object.position().x, 5.0f, 1e-3f); // the speed went in steps of 0.001
    EXPECT_EQ(cubic.object.states[0], 2);
    EXPECT_EQ(cubic.object.states[1], 3);

    // Fewer than 4 records: the newest; 5 records on a line: the Hermite
    // form stays on it.
    Soldier few(true, true, 5, io::PMCubic);
    feed(few, {{100.0f, 1.0f}, {200.0f, 2.0f}});
    few.networkable->predict(250.0f);
    EXPECT_EQ(few.object.position().x, 2.0f);
    Soldier line(true, true, 5, io::PMCubic);
    feed(line, {{100.0f, 1.0f}, {200.0f, 2.0f}, {300.0f, 3.0f}, {400.0f, 4.0f}, {500.0f, 5.0f}});
    line.networkable->predict(350.0f);
    EXPECT_NEAR(line.object.position().x, 2.5f, 1e-4f);
    EXPECT_NEAR(line.object.aimYaw, 2.5f, 1e-3f);

    // Linear: speed from the two newest records, interpolation between two.
    Soldier linear(true, true, 5, io::PMLinear);
    feed(linear, {{100.0f, 0.0f}, {200.0f, 1.0f}});
    linear.networkable->predict(350.0f);
    EXPECT_NEAR(linear.object.position().x, 1.5f, 1e-4f);
    EXPECT_EQ(linear.object.node->positionalSpeed, Vec3()) << "a mobile node's speed is zeroed";
    linear.networkable->predict(250.0f);
    EXPECT_NEAR(linear.object.position().x, 0.5f, 1e-4f);
    EXPECT_NEAR(linear.object.aimYaw, 0.5f, 1e-3f);
    EXPECT_EQ(linear.object.states[0], 2);
    EXPECT_EQ(linear.object.states[1], 0) << "the upper body follows only a dead soldier";
    EXPECT_EQ(linear.object.activeItem, 2) << "the low 8 bits of the item index";
    registry.setGlobalPredictionMode(io::PMCubic);
    linear.networkable->predict(1400.0f);
    EXPECT_NEAR(linear.object.position().x, 1.0f + 10.0f * 1100.0f / 1200.0f, 1e-3f) << "linear becomes cubic";
    registry.setGlobalPredictionMode(io::PMLinear);

    // None: the newest record, states and bits, motion stopped.
    Soldier none;
    none.object.node->positionalAcceleration = Vec3(1.0f, 0.0f, 0.0f);
    feed(none, {{100.0f, 7.0f}});
    none.object.place(Vec3());
    none.networkable->predict(5000.0f);
    EXPECT_EQ(none.object.position().x, 7.0f);
    EXPECT_EQ(none.object.states[1], 3);
    EXPECT_EQ(none.object.node->positionalAcceleration, Vec3());
    io::networkManager = nullptr;
}

TEST(SoldierNetworkable, OnAMovingObjectOnlyThePositionIsPredicted)
{
    Soldier server, client(true, true, 5, io::PMNone);
    server.object.carrier = &server.object;
    for (const auto& [time, x] : {std::pair{100.0f, 0.0f}, std::pair{200.0f, 2.0f}}) {
        server.object.place(Vec3(x, 0.0f, 0.0f));
        server.object.aimYaw = 30.0f + x;
        server.sample();
        transfer(server, client, kAll, time);
    }
    client.object.aimYaw = -1.0f;
    client.networkable->predict(350.0f); // 50 ms past at 20 units/s
    EXPECT_NEAR(client.object.position().x, 3.0f, 1e-4f);
    EXPECT_EQ(client.object.aimYaw, -1.0f);
    client.networkable->predict(250.0f);
    EXPECT_NEAR(client.object.position().x, 1.0f, 1e-4f);
    client.networkable->predict(5000.0f);
    EXPECT_EQ(client.object.position().x, 2.0f) << "too late to extrapolate: the newest position";
}

TEST(SoldierNetworkable, WithoutItsFaceStaysInert)
{
    SimpleObjectTemplate t;
    SimpleObject crate(&withoutPhysics(t));
    auto* n = static_cast<QZSoldierNetworkable*>(
        static_cast<NetworkableBase*>(QZSoldierNetworkable::create(io::IID_INetworkable, nullptr)));
    EXPECT_FALSE(n->init(&crate));
    EXPECT_TRUE(n->isInert());
    unsigned mask = 0;
    n->updateStateMask(&mask);
    EXPECT_EQ(mask, 0u);
    BitStream s(64);
    EXPECT_FALSE(n->getNetUpdate(s, nullptr, kAll, io::StatePrecisionFull));
    s.setMode(io::BSModeRead);
    n->setNetUpdate(s, 1.0f, true, nullptr);
    n->predict(1.0f);
    EXPECT_EQ(n->getGhostStateMask(), 6653u);
    EXPECT_EQ(n->getMinimumBitSize(), 40);
    static_cast<NetworkableBase*>(n)->release();
}

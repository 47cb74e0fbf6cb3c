// The simple object networkable: records against an independent encoder
// (raw position, reference point, baseline, hit-point widths), change
// detection, reading with its tests on the receiving object, non-finite
// records, the baseline record's room, the history ring and the four
// prediction modes.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "NetworkablesFakes.h"

using namespace nettest;

namespace {

::testing::Environment* const pools = ::testing::AddGlobalTestEnvironment(new repltest::PoolEnvironment);

const Quat kTurned(0.5f, 0.5f, 0.5f, 0.5f);

std::string vec(const Vec3& v)
{
    std::ostringstream out;
    out.precision(9);
    out << '[' << v.x << ',' << v.y << ',' << v.z << ']';
    return out.str();
}

std::string quat(const Quat& q)
{
    std::ostringstream out;
    out.precision(9);
    out << '[' << q.x << ',' << q.y << ',' << q.z << ',' << q.w << ']';
    return out.str();
}

// The JSON record the encoder takes for the crate's newest state.
std::string jsonOf(const Crate& c, unsigned mask, const std::string& base, const std::string& mobile,
                   const std::string& hpMax)
{
    const auto& r = c.newest();
    std::ostringstream out;
    out << "{\"mask\": " << mask << ", \"position\": " << vec(r.position) << ", \"base\": " << base
        << ", \"rotation\": " << quat(r.rotation) << ", \"mobile\": " << mobile << ", \"hp\": " << r.hitPoints
        << ", \"hp_max\": " << hpMax << ", \"team\": " << int(r.team) << '}';
    return out.str();
}

std::string mobileOf(const Crate& c, const std::string& speedBase = "[0,0,0]", const std::string& rotBase = "[0,0,0]")
{
    const auto& r = c.newest();
    std::ostringstream out;
    out << "{\"speed\": " << vec(r.positionalSpeed) << ", \"accel\": " << vec(r.positionalAcceleration)
        << ", \"rotspeed\": " << vec(r.rotationalSpeed) << ", \"rotaccel\": " << vec(r.rotationalAcceleration)
        << ", \"posfric\": " << vec(r.positionalFriction) << ", \"rotfric\": " << vec(r.rotationalFriction)
        << ", \"sleeping\": " << int(r.sleeping) << ", \"speed_base\": " << speedBase
        << ", \"rotspeed_base\": " << rotBase << '}';
    return out.str();
}

std::string written(Crate& c, unsigned mask, BaseLineData* baseline = nullptr, const Vec3* reference = nullptr)
{
    BitStream s(1024);
    if (reference)
        s.setReferencePoint(*reference);
    EXPECT_TRUE(c.networkable->getNetUpdate(s, baseline, mask, io::StatePrecisionFull));
    return hexOf(s) + " " + std::to_string(s.getSizeBits());
}

void moving(Crate& c)
{
    c.place(kTurned, Vec3(10.5f, -3.25f, 100.0f));
    c.node->positionalSpeed = Vec3(1.5f, 0, -2);
    c.node->rotationalSpeed = Vec3(0, 0.25f, 0);
    c.node->positionalAcceleration = Vec3(0, -9.75f, 0);
    c.node->rotationalAcceleration = Vec3(0.125f, 0, 0);
    c.node->positionalFriction = Vec3(0.5f, 0.5f, 0.5f);
    c.node->rotationalFriction = Vec3(0.25f, 0, 0);
    c.node->sleeping = true;
    c.object.m_replicatedByte = 6; // written as its low two bits
}

} // namespace

TEST(SimpleObjectRecord, MatchesAnIndependentEncoder)
{
    Crate c;
    moving(c);
    c.armor->hitPoints = 99.2f; // rounded up
    c.sample();
    std::vector<std::string> ours, records;

    // Raw position: no baseline, no reference point: 11 + 2 + 96 + ...
    ours.push_back(written(c, 0x7FF));
    records.push_back(jsonOf(c, 0x7FF, "null", mobileOf(c), "100"));
    // Against the packet's reference point.
    const Vec3 reference(10, -3, 99);
    ours.push_back(written(c, 0x7FF, nullptr, &reference));
    records.push_back(jsonOf(c, 0x7FF, vec(reference), mobileOf(c), "100"));
    // Against a baseline record taken before the crate moved on.
    BaseLineData baseline;
    ASSERT_TRUE(c.networkable->getBaseLine(baseline));
    const Vec3 basePosition = c.newest().position, baseSpeed = c.newest().positionalSpeed,
               baseRot = c.newest().rotationalSpeed;
    c.place(kTurned, Vec3(11.0f, -3.0f, 100.5f));
    c.node->positionalSpeed = Vec3(2, 0, -2);
    c.node->rotationalSpeed = Vec3(0, 0.5f, 0);
    c.sample();
    baseline.m_cursor = 0;
    ours.push_back(written(c, 0x7FF, &baseline));
    EXPECT_EQ(baseline.m_cursor, 100) << "the cursor passes the whole record";
    records.push_back(jsonOf(c, 0x7FF, vec(basePosition), mobileOf(c, vec(baseSpeed), vec(baseRot)), "100"));
    // Hit points at the maxima 100 and 127, and above the maximum.
    for (float maximum : {100.0f, 127.0f}) {
        c.armor->maxHitPoints = maximum;
        for (float hp : {maximum, maximum + 30}) {
            c.armor->hitPoints = hp;
            c.sample();
            ours.push_back(written(c, 0x010 | 0x400));
            records.push_back(jsonOf(c, 0x010 | 0x400, "null", mobileOf(c), std::to_string(int(maximum))));
        }
    }
    const std::vector<std::string> theirs = encodeInPython(records);
    ASSERT_EQ(theirs.size(), ours.size());
    for (std::size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(ours[i], theirs[i]) << "record " << i;
    // Widths: the raw position is 2 + 96 bits; hit points take 7 and 8 bits.
    EXPECT_EQ(ours[3].substr(ours[3].find(' ') + 1), std::to_string(11 + 7 + 2));
    EXPECT_EQ(ours[5].substr(ours[5].find(' ') + 1), std::to_string(11 + 8 + 2));
}

TEST(SimpleObjectRecord, HitPointBitsAndOutOfRangeValuesAreClampedNotFailed)
{
    const std::pair<float, int> widths[] = {{0, 1}, {1, 2}, {100, 7}, {126, 7}, {127, 8}, {-5, 1},
                                            {std::numeric_limits<float>::quiet_NaN(), 1}, {1e30f, 32}};
    for (auto [maximum, bits] : widths)
        EXPECT_EQ(SimpleObjectNetworkable::hitPointBits(maximum), bits) << maximum;

    Crate writer, reader;
    writer.armor->hitPoints = 101; // above the maximum of 100
    writer.sample();
    BitStream s(64);
    ASSERT_TRUE(writer.networkable->getNetUpdate(s, nullptr, 0x010, io::StatePrecisionFull));
    EXPECT_FALSE(s.hasError());
    s.setMode(io::BSModeRead);
    reader.networkable->setNetUpdate(s, 0, true, nullptr);
    EXPECT_EQ(reader.newest().hitPoints, 100);
}

TEST(SimpleObjectRecord, ChangeDetectionIsExactAndFollowsTheObject)
{
    Crate c;
    c.place(kTurned, Vec3(1, 2, 3));
    c.sample();
    EXPECT_EQ(c.sample(), 0u) << "nothing changed";
    c.node->positionalSpeed = Vec3(0, 0, 1e-7f);
    c.armor->hitPoints = 50.5f;
    c.object.m_replicatedByte = 1;
    EXPECT_EQ(c.sample(), 0x004u | 0x010u | 0x400u);
    // A NaN position differs from itself every frame.
    c.place(kTurned, Vec3(std::nanf(""), 0, 0));
    EXPECT_EQ(c.sample() & 0x002u, 0x002u);
    EXPECT_EQ(c.sample() & 0x002u, 0x002u);
    // A node that is not mobile flags no physics field.
    c.place(kTurned, Vec3(1, 2, 3));
    c.sample();
    c.node->mobile = false;
    c.node->positionalSpeed = Vec3(5, 5, 5);
    c.node->sleeping = false;
    EXPECT_EQ(c.sample(), 0u);
    // A destroyed object is not sampled.
    const int newest = c.networkable->m_newestIndex;
    c.object.m_flags |= 0x1u;
    c.object.m_replicatedByte = 3;
    EXPECT_EQ(c.sample(), 0u);
    EXPECT_EQ(c.networkable->m_newestIndex, newest);
}

TEST(SimpleObjectRecord, ReaderAppliesAResetAndSkipsWhatItsOwnObjectLacks)
{
    Crate writer;
    moving(writer);
    writer.sample();
    BitStream s(1024);
    ASSERT_TRUE(writer.networkable->getNetUpdate(s, nullptr, 0x7FF, io::StatePrecisionFull));
    const unsigned size = s.getSizeBits();

    Crate reader;
    s.setMode(io::BSModeRead);
    reader.networkable->setNetUpdate(s, 40.0f, false, nullptr); // the first update is a reset
    EXPECT_EQ(s.getReadPosition(), size);
    EXPECT_FALSE(reader.networkable->m_firstUpdate);
    worldtest::expectVec(reader.position(), Vec3(10.5f, -3.25f, 100.0f));
    worldtest::expectVec(reader.node->positionalAcceleration, Vec3(0, -9.75f, 0));
    worldtest::expectVec(reader.node->rotationalFriction, Vec3(0.25f, 0, 0));
    EXPECT_EQ(reader.newest().sleeping, 1);
    EXPECT_EQ(reader.object.m_replicatedByte, 2);
    EXPECT_EQ(reader.networkable->m_predictionState, -1);

    // A reader whose node is not mobile skips the physics fields, and one
    // without armour the hit points: it then misreads, as the writer's own
    // test decides the bits. Same shape on both sides stays in step.
    Crate still(true, true);
    still.node->mobile = false;
    Crate stillWriter(true, true);
    stillWriter.node->mobile = false;
    moving(stillWriter);
    stillWriter.sample();
    BitStream t(1024);
    ASSERT_TRUE(stillWriter.networkable->getNetUpdate(t, nullptr, 0x7FF, io::StatePrecisionFull));
    EXPECT_EQ(t.getSizeBits(), 11u + 98 + 97 + 7 + 2) << "physics bits stay in the mask, their fields do not";
    t.setMode(io::BSModeRead);
    still.networkable->setNetUpdate(t, 0, true, nullptr);
    EXPECT_EQ(t.getReadPosition(), t.getSizeBits());
    worldtest::expectVec(still.node->positionalAcceleration, Vec3());
}

TEST(SimpleObjectRecord, NonFiniteRecordIsDroppedAndTheHistoryKept)
{
    Crate reader;
    reader.place(kTurned, Vec3(1, 1, 1));
    reader.sample();
    for (int i = 0; i < 3; ++i) {
        BitStream s(64);
        s.writeUnsigned(0x002, 11);
        vorn::mox2::world::networkables::writeRawVector(s, Vec3(float(i), 0, 0));
        s.setMode(io::BSModeRead);
        reader.networkable->setNetUpdate(s, float(i * 10), false, nullptr);
    }
    const int count = reader.networkable->m_historyCount, newest = reader.networkable->m_newestIndex;
    const Vec3 before = reader.position();
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        BitStream s(64);
        s.writeUnsigned(0x002, 11);
        vorn::mox2::world::networkables::writeRawVector(s, Vec3(1, bad, 0));
        s.setMode(io::BSModeRead);
        reader.networkable->setNetUpdate(s, 99.0f, true, nullptr);
        EXPECT_EQ(s.getReadPosition(), 11u + 98) << "the record is still read through";
    }
    EXPECT_EQ(reader.networkable->m_historyCount, count);
    EXPECT_EQ(reader.networkable->m_newestIndex, newest);
    EXPECT_EQ(reader.newest().time, 20.0f);
    worldtest::expectVec(reader.position(), before);
}

// A client's report of the vehicle it drives is taken only inside the level
// (the 0..512 grid, 2100 m of air), moved across the ground and up no
// further than 400 m/s for the second of lag allowed plus 10 m and, report
// after report, no faster than 400 m/s; a dive drops as far as it falls.
TEST(SimpleObjectRecord, AClientsReportOfItsVehicleIsTakenOnlyWithinBounds)
{
    ClientReportLevel level;
    Crate car;
    car.place(Quat(), Vec3(30.0f, 2.0f, 50.0f));
    car.networkable->init(&car.object);
    auto report = [&](const Vec3& position) {
        BitStream s(64);
        s.writeUnsigned(0x002, 11);
        vorn::mox2::world::networkables::writeRawVector(s, position);
        s.setMode(io::BSModeRead);
        car.networkable->setNetUpdate(s, 100.0f, true, nullptr);
    };
    for (const Vec3& far : {Vec3(1e30f, 1e30f, 1e30f), Vec3(480.0f, 2.0f, 50.0f), Vec3(-1000.0f, 2.0f, -1000.0f),
                            Vec3(40.0f, 2500.0f, 60.0f), Vec3(-5.0f, 2.0f, 50.0f), Vec3(30.0f, 440.0f, 50.0f)}) {
        report(far);
        worldtest::expectVec(car.position(), Vec3(30.0f, 2.0f, 50.0f));
    }
    car.sample();
    report(Vec3(35.0f, 2.0f, 50.0f));
    worldtest::expectVec(car.position(), Vec3(35.0f, 2.0f, 50.0f));
    EXPECT_TRUE(car.sample() & SimpleObjectNetworkable::kPosition) << "the move is sent to the other clients";
    // 400 m back and forth, 30 reports a second: one goes at once, the
    // next waits for the second it takes at 400 m/s.
    int moves = 0;
    for (int i = 0; i < 30; ++i) {
        WorldPref::mWorldTime += 1.0 / 30.0;
        const Vec3 before = car.position();
        report(Vec3(35.0f, 2.0f, before.z < 250.0f ? 450.0f : 50.0f));
        moves += car.position() == before ? 0 : 1;
    }
    EXPECT_EQ(moves, 1);
    // A dive from 1500 m.
    car.place(Quat(), Vec3(100.0f, 1500.0f, 100.0f));
    report(Vec3(100.0f, 3.0f, 100.0f));
    worldtest::expectVec(car.position(), Vec3(100.0f, 3.0f, 100.0f));

    level.registry.m_readingClientReport = false;
    report(Vec3(430.0f, 2.0f, 50.0f));
    // Not a client's report: as before.
    worldtest::expectVec(car.position(), Vec3(430.0f, 2.0f, 50.0f));
}

TEST(SimpleObjectRecord, BaselineHoldsFiveRecordsInItsUnitQuirk)
{
    Crate c;
    c.place(kTurned, Vec3(3, 4, 5));
    c.sample();
    BaseLineData baseline;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(c.networkable->getBaseLine(baseline)) << i;
    EXPECT_EQ(baseline.m_cursor, 500);
    EXPECT_FALSE(c.networkable->getBaseLine(baseline)) << "a sixth record does not fit";
    EXPECT_EQ(baseline.m_cursor, 500);
    // Record 2 starts at byte 2 x 200 = 400: position, then the rotation at float 21.
    EXPECT_EQ(vorn::mox2::world::networkables::loadFloat(baseline.m_data + 400, 0), 3.0f);
    EXPECT_EQ(vorn::mox2::world::networkables::loadFloat(baseline.m_data + 400, 24), 0.5f);
    // The writer refuses a baseline without room instead of reading past it.
    BitStream s(256);
    EXPECT_FALSE(c.networkable->getNetUpdate(s, &baseline, 0x7FF, io::StatePrecisionFull));
}

TEST(SimpleObjectRecord, HistoryRingDropsTheOldestAndResetStartsOver)
{
    Crate reader;
    auto push = [&](float time, bool reset) {
        BitStream s(64);
        s.writeUnsigned(0x400, 11);
        s.writeUnsigned(1, 2);
        s.setMode(io::BSModeRead);
        reader.networkable->setNetUpdate(s, time, reset, nullptr);
    };
    for (int i = 0; i < 17; ++i)
        push(float(i), false);
    EXPECT_EQ(reader.networkable->m_historyCount, 16);
    EXPECT_EQ(reader.networkable->record(reader.networkable->m_oldestIndex).time, 1.0f);
    push(50, true);
    EXPECT_EQ(reader.networkable->m_historyCount, 1);
    EXPECT_EQ(reader.networkable->m_newestIndex, 0);
    EXPECT_EQ(reader.networkable->record(0).time, 50.0f);
}

namespace {

// A receiver with records at the given times, each moved 10 along x.
struct Receiver {
    Receiver(io::PredictionMode mode, std::initializer_list<float> times)
    {
        crate.info.setPredictionMode(mode);
        float x = 0;
        for (float t : times) {
            BitStream s(64);
            s.writeUnsigned(0x003, 11);
            vorn::mox2::world::networkables::writeRawVector(s, Vec3(x, 0, 0));
            s.writeUnitQuaternion(Quat(), 32);
            s.setMode(io::BSModeRead);
            crate.networkable->setNetUpdate(s, t, false, nullptr);
            x += 10;
        }
    }
    float x() const { return crate.position().x; }
    Crate crate;
};

struct RegistryScope {
    RegistryScope() { io::networkManager = &registry; }
    ~RegistryScope() { io::networkManager = nullptr; }
    io::NetworkManager registry;
};

} // namespace

TEST(SimpleObjectPrediction, NoneSnapsAndStopsAllButTheSpeed)
{
    RegistryScope scope;
    Receiver r(io::PMNone, {100, 200});
    r.crate.place(Quat(), Vec3(-50, 0, 0));
    r.crate.node->positionalSpeed = Vec3(1, 0, 0);
    r.crate.node->rotationalSpeed = Vec3(1, 0, 0);
    r.crate.networkable->predict(150);
    EXPECT_EQ(r.x(), 10.0f);
    worldtest::expectVec(r.crate.node->positionalSpeed, Vec3(1, 0, 0));
    worldtest::expectVec(r.crate.node->rotationalSpeed, Vec3());
    EXPECT_TRUE(r.crate.node->awakened);
}

TEST(SimpleObjectPrediction, LinearExtrapolatesInterpolatesAndSnaps)
{
    RegistryScope scope;
    struct Case {
        std::initializer_list<float> times;
        float time; // T = time - 100
        float x;
        int state;
    };
    const Case cases[] = {
        {{100, 200}, 250, 5, 2},       // halfway between the records
        {{100, 200}, 400, 20, 1},      // 100 ms late at 100 units/s
        {{100, 200}, 1600, 10, 0},     // later than the extrapolation time
        {{100, 700}, 500, 10, 0},      // a gap of 500 ms or more snaps
        {{100, 100.5f}, 200.2f, 10, 2}, // a gap of at most 1 ms takes the later record
    };
    for (const Case& c : cases) {
        Receiver r(io::PMLinear, c.times);
        r.crate.networkable->predict(c.time);
        EXPECT_NEAR(r.x(), c.x, 1e-3) << c.time;
        EXPECT_EQ(r.crate.networkable->m_predictionState, c.state) << c.time;
    }
    // Without a mobile node linear mode does nothing.
    Receiver still(io::PMLinear, {100, 200});
    still.crate.node->mobile = false;
    still.crate.place(Quat(), Vec3(-1, 0, 0));
    still.crate.networkable->predict(250);
    EXPECT_EQ(still.x(), -1.0f);
}

TEST(SimpleObjectPrediction, CubicFollowsTheCurveAndSnapsWithoutFourRecords)
{
    RegistryScope scope;
    scope.registry.setGlobalPredictionMode(io::PMCubic); // linear counts as cubic
    Receiver few(io::PMLinear, {100, 200, 300});
    few.crate.networkable->predict(250);
    EXPECT_EQ(few.x(), 20.0f) << "fewer than 4 records snap";

    Receiver r(io::PMCubic, {100, 200, 300, 400, 500});
    r.crate.networkable->predict(350); // T = 250 between the 2nd and 3rd
    EXPECT_NEAR(r.x(), 15.0f, 1e-3) << "points on a line stay on it";
    // Before the interpolation time T is negative: taken through 64 bits it
    // wraps far past the newest record and the object snaps.
    r.crate.networkable->predict(20);
    EXPECT_EQ(r.x(), 40.0f);
    // Late: newest position + speed x E / extrapolation time (speed 0 here).
    r.crate.networkable->predict(700);
    EXPECT_EQ(r.x(), 40.0f);
}

TEST(SimpleObjectPrediction, NothingBeforeTheFirstUpdate)
{
    RegistryScope scope;
    Crate c;
    c.place(Quat(), Vec3(7, 0, 0));
    c.networkable->predict(1000);
    EXPECT_EQ(c.position().x, 7.0f);
}

/*
 * Checks how a player record identifies itself, enters and leaves vehicles, filters input, travels
 * as bits and counts statistics. The main state test fills a QZPlayer through apply, writes it
 * with getNetUpdate and compares the bits with those of a separate Python writer, which gets the
 * same values from pythonLine. It then reads the bits into a second player and checks that with
 * expectReadBack; one RecordValues carries the values through these steps. The statistics tests
 * share a fixture that installs the global template manager and driver services and clears them
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "NullGame.h"
#include "PlayerTestSupport.h"
#include "core/tests/TempDir.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "engine/world/physics/PhysicsIds.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/module/WorldModule.h"
#include "engine/world/tests/PlayerFakes.h"
#include "game/objects/services/DriverServices.h"
#include "game/objects/services/QZPlayer.h"
#include "io/files/FileManager.h"
#include "io/module/IoModule.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"
#include "net/bitstream/BitStream.h"
#include "net/bitstream/tests/GoldenRecords.h"

using namespace playertest;
using vorn::mox2::io::BitStream;
using vorn::mox2::io::PlayerInput;
using vorn::qz::QZPlayer;

namespace {

// Owns the one reference that comes from new and gives it back at the end of the scope. Do not
// copy it, as each copy would release the same reference.
struct Player {
    QZPlayer* p = new QZPlayer();
    ~Player() { p->release(); }
    QZPlayer* operator->() { return p; }
};

// ---- identity and routing ------------------------------------------------

TEST(QZPlayer, IdentityAndFaces)
{
    Player p;
    EXPECT_EQ(p->getClassID(), vorn::mox2::world::CID_QZPlayer);
    p->setId(5);
    // The first id stays: this second call must have no effect, so 5 is expected below.
    p->setId(7);
    EXPECT_EQ(p->getId(), 5);
    // QZPlayer has several base classes, and a pointer to one base can differ in address from a
    // pointer to another. The casts name the exact base that each interface id must lead to.
    EXPECT_EQ(p->queryInterface(IID_IPlayer), static_cast<IPlayer*>(p.p));
    EXPECT_EQ(p->queryInterface(io::IID_INetworkable), static_cast<NetworkableBase*>(p.p));
    EXPECT_EQ(p->queryInterface(12345), nullptr);
    EXPECT_EQ(vorn::qz::getQZPlayer(static_cast<IPlayer*>(p.p)), p.p);
    EXPECT_EQ(vorn::qz::getQZPlayer(nullptr), nullptr);
    EXPECT_TRUE(p->testFlags(vorn::mox2::world::PFHasUpdate));
    EXPECT_FLOAT_EQ(p->m_priority, -1.0f);
    EXPECT_EQ(p->getMinimumBitSize(), 48);

    // Only a real change of team resets the spawn group. Group 4 survives a second setTeam(1) and
    // becomes 0 on the move to team 3, which is the spectator team.
    p->setTeam(1);
    p->setSpawnGroup(4);
    p->setTeam(1);
    EXPECT_EQ(p->getSpawnGroup(), 4) << "the same team keeps the chosen group";
    p->setTeam(3);
    EXPECT_EQ(p->getSpawnGroup(), 0);
    EXPECT_TRUE(p->isSpectator());
    p->setTeam(2);
    EXPECT_FALSE(p->isSpectator());
}

// A record made from the game's own class, and another kind of record that
// answers the same class id: the lookup follows the object's real class.
TEST(QZPlayer, GameRecordOfAnyPlayer)
{
    struct Derived : QZPlayer {
        int extra = 7;
    };
    auto* derived = new Derived();
    IPlayer* asPlayer = derived;
    QZPlayer* found = vorn::qz::getQZPlayer(asPlayer);
    EXPECT_EQ(found, static_cast<QZPlayer*>(derived));
    // extra lies outside the QZPlayer part, so reading 7 through the found pointer shows that it
    // leads to the very object that was made.
    EXPECT_EQ(static_cast<Derived*>(found)->extra, 7);
    derived->release();

    // This record answers the same class id but is no QZPlayer. A lookup that trusted the id would
    // cast it to the wrong type, so null is expected.
    auto* foreign = new worldtest::FakePlayer("other", 3);
    EXPECT_EQ(foreign->getClassID(), vorn::mox2::world::CID_QZPlayer);
    EXPECT_EQ(vorn::qz::getQZPlayer(foreign), nullptr);
    foreign->release();
}

// One row gives two setVehicle calls in turn and the messages that each vehicle should have
// received after both.
struct VehicleCase {
    const char* name;
    int firstInput;
    bool switchToOther;
    int secondInput;
    std::vector<int> firstMessages; // on the first vehicle after the second call
    std::vector<int> otherMessages;
};

TEST(QZPlayerVehicle, TemplateMessagesOfASwitch)
{
    // Entering sends 2 then 4, leaving sends 5 then 3. Setting the same seat again sends nothing
    // more, so {2, 4} stays. A change of seat counts as leaving and entering: 2, 4, then 5, 3,
    // then 2, 4. With another vehicle, the last pair goes to that one.
    const VehicleCase cases[] = {
        {"same seat again", 1, false, 1, {2, 4}, {}},
        {"another seat of the same vehicle", 1, false, 2, {2, 4, 5, 3, 2, 4}, {}},
        {"another vehicle", 1, true, 0, {2, 4, 5, 3}, {2, 4}},
    };
    for (const VehicleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Player p;
        StubObject a(nullptr, true), b(nullptr, true);
        EXPECT_TRUE(p->setVehicle(&a, c.firstInput));
        EXPECT_TRUE(p->setVehicle(c.switchToOther ? &b : &a, c.secondInput));
        EXPECT_EQ(a.messages, c.firstMessages);
        EXPECT_EQ(b.messages, c.otherMessages);
        EXPECT_EQ(p->getInputId(), c.secondInput);
        EXPECT_EQ(p->getVehicle(), c.switchToOther ? &b : &a);
    }
}

TEST(QZPlayerVehicle, LeavingCamerasAndControlObjects)
{
    Player p;
    p->setId(3);
    FakeCamera cam1, cam2;
    StubObject car(nullptr, true), bike(nullptr, true);
    car.cameras.push_back(&cam1);
    // Gives the car the networkable part on which the owner id can be read. The player's id 3
    // appears there on entering and goes back to -1 on leaving.
    car.attachNetworkable();
    ASSERT_TRUE(p->setVehicle(&car, 0));
    EXPECT_EQ(p->getCamera(), &cam1);
    EXPECT_EQ(car.part()->m_owningPlayerId, 3);

    ASSERT_TRUE(p->setVehicle(&bike, 1));
    EXPECT_EQ(p->getCamera(), &cam1) << "a control object without cameras keeps the camera";
    EXPECT_EQ(car.part()->m_owningPlayerId, -1);

    // A part inside a control object: the part itself becomes the vehicle.
    StubObject seat;
    // The seat is no control object itself, so the search goes up the tree and finds the bike. The
    // vehicle is then the seat, while the camera comes from the bike.
    bike.adopt(seat);
    bike.cameras.push_back(&cam2);
    ASSERT_TRUE(p->setVehicle(&seat, 2));
    EXPECT_EQ(p->getVehicle(), &seat);
    EXPECT_EQ(p->getCamera(), &cam2);

    // Unlike a switch, setting null sends no leaving messages, so the count must not grow. The
    // camera and the object list are cleared, but the input id passed in is still taken.
    const std::size_t before = seat.messages.size();
    EXPECT_TRUE(p->setVehicle(nullptr, 5));
    EXPECT_EQ(p->getVehicle(), nullptr);
    EXPECT_EQ(p->getCamera(), nullptr);
    EXPECT_EQ(p->getInputId(), 5);
    EXPECT_TRUE(p->getObjectList().empty());
    EXPECT_EQ(seat.messages.size(), before) << "no message to the vehicle left behind";

    // No control object anywhere up the tree: the player controls nothing.
    StubObject rock;
    // True does not mean that the player now has a vehicle: here the call succeeds and leaves
    // none, and handleInput then returns false.
    EXPECT_TRUE(p->setVehicle(&rock, 0));
    EXPECT_EQ(p->getVehicle(), nullptr);
    EXPECT_FALSE(p->handleInput(PlayerInput(), 0.1f));
}

TEST(QZPlayerVehicle, ObjectListHoldsVehicleSoldiersAndCarriedFlags)
{
    ClassTemplate soldierT(CID_QZSoldierTemplate, "Soldier"), flagT(vorn::qz::CID_FlagTemplate, "Flag"),
        gunT(38100, "Gun");
    // The tree is tank with soldier, gun and seat below it, a flag on the soldier and another flag
    // on the seat. The second argument makes tank and seat control objects.
    StubObject tank(nullptr, true), soldier(&soldierT), flag(&flagT), gun(&gunT), seat(&flagT, true),
        flagOnSeat(&flagT);
    tank.adopt(soldier);
    soldier.adopt(flag);
    tank.adopt(gun);
    tank.adopt(seat);
    seat.adopt(flagOnSeat);
    for (StubObject* o : {&tank, &soldier, &flag, &gun, &seat, &flagOnSeat})
        o->attachNetworkable();

    Player p;
    p->setId(9);
    ASSERT_TRUE(p->setVehicle(&tank, 0));
    // The order matters: the vehicle, the soldier in it, then the flag he carries. The gun has
    // another class. The seat has the flag template but is a control object directly under the
    // tank, and neither it nor the flag on it is taken.
    const std::list<IObject*> expected = {&tank, &soldier, &flag};
    EXPECT_EQ(p->getObjectList(), expected);
    for (StubObject* o : {&tank, &soldier, &flag})
        EXPECT_EQ(o->part()->m_owningPlayerId, 9);
    // Objects left out of the list keep the owner id -1, so being in the list and being owned go
    // together.
    for (StubObject* o : {&gun, &seat, &flagOnSeat})
        EXPECT_EQ(o->part()->m_owningPlayerId, -1);

    // Emptying the list also gives up ownership, without a change of vehicle.
    p->clearObjectList();
    EXPECT_TRUE(p->getObjectList().empty());
    EXPECT_EQ(soldier.part()->m_owningPlayerId, -1);
}

// toggle is the camera's own mouse look setting, while mouseLookEnabled tells whether that input
// is switched on in the input's mask. The last two fields are the expected result.
struct LookCase {
    const char* name;
    bool toggle;
    bool mouseLookEnabled;
    float mouseLook;
    bool defaultVehicle;
    bool steeringZeroed;
    bool lookZeroed;
};

TEST(QZPlayerInput, MouseLookFilter)
{
    // While mouse look is held, steering is zeroed and the look axes pass; otherwise the look axes
    // are zeroed and steering passes. Held means above one half, so exactly 0.5 counts as
    // released, as does 1.0 when the input is not enabled. Nothing is zeroed for a camera without
    // mouse look or in the default vehicle.
    const LookCase cases[] = {
        {"held", true, true, 1.0f, false, true, false},
        {"exactly half", true, true, 0.5f, false, false, true},
        {"released", true, true, 0.0f, false, false, true},
        {"held outside the mask", true, false, 1.0f, false, false, true},
        {"camera without mouse look", false, true, 1.0f, false, false, false},
        {"default vehicle", true, true, 1.0f, true, false, false},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        Player p;
        FakeCamera cam;
        cam.mouseLook = c.toggle;
        StubObject vehicle(nullptr, true);
        vehicle.cameras.push_back(&cam);
        if (c.defaultVehicle)
            p->setDefaultVehicle(&vehicle);
        ASSERT_TRUE(p->setVehicle(&vehicle, 0));

        PlayerInput input;
        // All five axes start at 0.25, so that a zeroed axis can be told from one passed through.
        for (int i : {io::PIYaw, io::PIPitch, io::PIRoll, io::PIMouseLookX, io::PIMouseLookY}) {
            input.setEnabled(i, true);
            input.setInput(static_cast<io::PlayerInputMap>(i), 0.25f);
        }
        input.setEnabled(io::PIMouseLook, c.mouseLookEnabled);
        input.setInput(io::PIMouseLook, c.mouseLook);
        const PlayerInput original = input;

        EXPECT_TRUE(p->handleInput(input, 0.03f));
        // An assertion, because the next line takes the first entry and would read past an empty
        // list.
        ASSERT_EQ(vehicle.inputs.size(), 1u);
        const PlayerInput& got = vehicle.inputs[0];
        for (int i : {io::PIYaw, io::PIPitch, io::PIRoll})
            EXPECT_FLOAT_EQ(got.value(i), c.steeringZeroed ? 0.0f : 0.25f) << i;
        for (int i : {io::PIMouseLookX, io::PIMouseLookY})
            EXPECT_FLOAT_EQ(got.value(i), c.lookZeroed ? 0.0f : 0.25f) << i;
        for (int i = 0; i < io::kPlayerInputCount; ++i)
            EXPECT_EQ(input.value(i), original.value(i)) << "the caller's input is never changed";
    }
}

// ---- replicated state ----------------------------------------------------

struct RecordValues {
    int spawnGroup = 0;
    bool tagged = false;
    int deaths = 0, kills = 0, captures = 0, defences = 0, attacks = 0, teamKills = 0, score = 0;
    bool fire = false, alt = false;
    // pythonLine passes on only whether this is 3, the spectator team, and expectReadBack likewise
    // checks the flag and not the number.
    int team = 1;
    int ping = 0;
    float spawnDelay = 0.0f;
    int viewMode = 0;
    bool hud = false;
    float outside = 0.0f;
    int medals[3] = {0, 0, 0};
    int kit = 0;
    bool connected = false;
};

// Puts the values into the player and its camera. The view mode and the HUD offset belong to the
// camera, so cam must live as long as the player uses it.
void apply(QZPlayer& p, FakeCamera& cam, const RecordValues& v)
{
    p.setSpawnGroup(v.spawnGroup);
    p.setTagged(v.tagged);
    auto& r = p.getRoundScores();
    r.m_deaths = v.deaths;
    r.m_kills = v.kills;
    r.m_captures = v.captures;
    r.m_defences = v.defences;
    r.m_attacks = v.attacks;
    r.m_teamKills = v.teamKills;
    r.m_score = v.score;
    p.setFireHeld(v.fire);
    p.setAltFireHeld(v.alt);
    p.setTeam(v.team);
    // Set a second time because setTeam resets the group to 0 when the team changes; without this
    // the chosen group would be lost.
    p.setSpawnGroup(v.spawnGroup);
    p.setPing(static_cast<std::uint16_t>(v.ping));
    p.setSpawnDelay(v.spawnDelay);
    cam.viewMode = v.viewMode;
    cam.hudOffset = v.hud;
    p.setCamera(&cam);
    p.setTimeOutsideWorld(v.outside);
    for (int i = 0; i < 3; ++i)
        p.setMedals(i, v.medals[i]);
    p.setKit(v.kit);
    p.setIsConnected(v.connected);
}

// Builds one line for the Python writer. The fields are told apart by position alone, so the order
// here has to match what the script reads.
std::string pythonLine(unsigned mask, const RecordValues& v)
{
    std::ostringstream o;
    // The constant 0 after the score fills a column that RecordValues has no field for. Flags are
    // printed as 0 or 1.
    o << mask << ' ' << v.spawnGroup << ' ' << v.tagged << ' ' << v.deaths << ' ' << v.kills << ' ' << v.captures
      << ' ' << v.defences << ' ' << v.attacks << ' ' << v.teamKills << ' ' << v.score << ' ' << 0 << ' ' << v.fire
      << ' ' << v.alt << ' ' << (v.team == 3) << ' ' << v.ping << ' ';
    char number[64];
    // Three fixed decimals keep the text form the same for each value: 0.9f is passed as 0.900 and
    // 12.7f as 12.700.
    std::snprintf(number, sizeof number, "%.3f", static_cast<double>(v.spawnDelay));
    o << number << ' ' << v.viewMode << ' ' << v.hud << ' ';
    std::snprintf(number, sizeof number, "%.3f", static_cast<double>(v.outside));
    o << number << ' ' << v.medals[0] << ' ' << v.medals[1] << ' ' << v.medals[2] << ' ' << v.kit << ' '
      << v.connected;
    return o.str();
}

using goldenrecords::hexOf;

// All lines go over in one call. The caller matches records to cases by index, so the order must
// be kept.
std::vector<goldenrecords::Record> pythonRecords(const std::vector<std::string>& lines)
{
    return goldenrecords::pythonRecords("game/objects/tests/player_record.py", lines);
}

// Bits 1 to 14 and 16 to 22; bits 0 and 15 are off.
constexpr unsigned kAllBits = 0x7F7FFEu;

// values is what the sender holds and mask is what it writes. readBack differs from values where
// the record narrows a number.
struct GoldenCase {
    const char* name;
    unsigned mask;
    RecordValues values;
    RecordValues readBack; // what a receiver takes from the record
};

// Starts from the defaults and applies the changes in order, so a case names just the fields it
// cares about, and a later change to the same field wins.
RecordValues with(std::initializer_list<std::function<void(RecordValues&)>> changes)
{
    RecordValues v;
    for (const auto& change : changes)
        change(v);
    return v;
}

std::vector<GoldenCase> goldenCases()
{
    std::vector<GoldenCase> cases;
    // No mask bit is set, yet the connected flag still arrives: it is part of each record,
    // whatever the mask.
    cases.push_back({"mask 0", 0, with({[](RecordValues& v) { v.connected = true; }}),
                     with({[](RecordValues& v) { v.connected = true; }})});
    cases.push_back({"score -5", 0x200, with({[](RecordValues& v) { v.score = -5; }}),
                     with({[](RecordValues& v) { v.score = -5; }})});
    // The score is clamped and does not wrap: 40000 arrives as 32767. The lower limit is -32767,
    // not -32768, as the next case shows.
    cases.push_back({"score 40000", 0x200, with({[](RecordValues& v) { v.score = 40000; }}),
                     with({[](RecordValues& v) { v.score = 32767; }})});
    // The smallest int, written as a difference because 2147483648 does not fit an int. It also
    // checks that clamping copes with a value whose negation would overflow.
    cases.push_back({"score far below", 0x200, with({[](RecordValues& v) { v.score = -2147483647 - 1; }}),
                     with({[](RecordValues& v) { v.score = -32767; }})});
    // 1023 is the largest kill count that arrives unchanged; 1024 in the next case is held at
    // 1023.
    cases.push_back({"kills 1023", 0x10, with({[](RecordValues& v) { v.kills = 1023; }}),
                     with({[](RecordValues& v) { v.kills = 1023; }})});
    cases.push_back({"kills 1024", 0x10, with({[](RecordValues& v) { v.kills = 1024; }}),
                     with({[](RecordValues& v) { v.kills = 1023; }})});
    // Deaths and medals both stop at 255, so 256 and 300 arrive as the same number. Two mask bits
    // are joined to check both in one record.
    cases.push_back({"deaths 256 and medals 300", 0x8 | 0x40000,
                     with({[](RecordValues& v) {
                         v.deaths = 256;
                         v.medals[0] = 300;
                     }}),
                     with({[](RecordValues& v) {
                         v.deaths = 255;
                         v.medals[0] = 255;
                     }})});
    // Spawn delay travels in whole seconds from 0 to 127 with the fraction cut off, not rounded:
    // 0.9 gives 0, -1 gives 0 and 200 gives 127. The default RecordValues serves as the expected
    // result because its delay is 0.
    cases.push_back({"spawn delay 0.9", 0x800, with({[](RecordValues& v) { v.spawnDelay = 0.9f; }}), RecordValues()});
    cases.push_back({"spawn delay -1", 0x800, with({[](RecordValues& v) { v.spawnDelay = -1.0f; }}), RecordValues()});
    cases.push_back({"spawn delay 200", 0x800, with({[](RecordValues& v) { v.spawnDelay = 200.0f; }}),
                     with({[](RecordValues& v) { v.spawnDelay = 127.0f; }})});
    // This field wraps where the others are clamped: 300.5 loses its fraction, and 300 - 256 = 44
    // arrives.
    cases.push_back({"time outside 300.5", 0x20000, with({[](RecordValues& v) { v.outside = 300.5f; }}),
                     with({[](RecordValues& v) { v.outside = 44.0f; }})});
    // Each value here fits its field, apart from the fraction of the spawn delay, so that is the
    // one field changed in fullBack: 12.7 becomes 12.
    const RecordValues full = with({[](RecordValues& v) {
        v.spawnGroup = 300;
        v.tagged = true;
        v.deaths = 7;
        v.kills = 12;
        v.captures = 3;
        v.defences = 2;
        v.attacks = 1;
        v.teamKills = 4;
        v.score = 99;
        v.fire = true;
        v.alt = true;
        v.team = 3;
        v.ping = 250;
        v.spawnDelay = 12.7f;
        v.viewMode = 19;
        v.hud = true;
        v.outside = 3.0f;
        v.medals[0] = 1;
        v.medals[1] = 2;
        v.medals[2] = 255;
        v.kit = 7;
        v.connected = true;
    }});
    RecordValues fullBack = full;
    fullBack.spawnDelay = 12.0f;
    cases.push_back({"every field", kAllBits, full, fullBack});
    return cases;
}

// Checks a field only if its mask bit is set, since a field left out of the record tells the
// receiver nothing. Captures, defences, attacks, the fire flags and the middle medal are not
// compared here; for them the test relies on the bit comparison with the Python record.
void expectReadBack(QZPlayer& r, FakeCamera& cam, unsigned mask, const RecordValues& v)
{
    const auto& s = r.getRoundScores();
    if (mask & 0x2) {
        EXPECT_EQ(r.getSpawnGroup(), v.spawnGroup);
    }
    if (mask & 0x4) {
        EXPECT_EQ(r.getTagged(), v.tagged);
    }
    if (mask & 0x8) {
        EXPECT_EQ(s.m_deaths, v.deaths);
    }
    if (mask & 0x10) {
        EXPECT_EQ(s.m_kills, v.kills);
    }
    if (mask & 0x100) {
        EXPECT_EQ(s.m_teamKills, v.teamKills);
    }
    if (mask & 0x200) {
        EXPECT_EQ(s.m_score, v.score);
    }
    if (mask & 0x400000) {
        EXPECT_EQ(r.getSpectatorFlag(), v.team == 3);
    }
    if (mask & 0x4000) {
        EXPECT_EQ(r.getPing(), v.ping);
    }
    if (mask & 0x800) {
        EXPECT_FLOAT_EQ(r.getSpawnDelay(), v.spawnDelay);
    }
    // One bit covers both camera values. They are read from cam because the receiver writes them
    // into the camera it was given.
    if (mask & 0x10000) {
        EXPECT_EQ(cam.viewMode, v.viewMode);
        EXPECT_EQ(cam.hudOffset, v.hud);
    }
    if (mask & 0x20000) {
        EXPECT_FLOAT_EQ(r.getTimeOutsideWorld(), v.outside);
    }
    if (mask & 0x40000) {
        EXPECT_EQ(r.getMedals(0), v.medals[0]);
    }
    if (mask & 0x100000) {
        EXPECT_EQ(r.getMedals(2), v.medals[2]);
    }
    if (mask & 0x200000) {
        EXPECT_EQ(r.getKit(), v.kit);
    }
    // Checked without a mask bit, because this flag is in each record.
    EXPECT_EQ(r.isConnected(), v.connected);
}

TEST(QZPlayerState, RecordsMatchTheIndependentWriterAndReadBack)
{
    const std::vector<GoldenCase> cases = goldenCases();
    std::vector<std::string> lines;
    for (const GoldenCase& c : cases)
        lines.push_back(pythonLine(c.mask, c.values));
    const std::vector<goldenrecords::Record> golden = pythonRecords(lines);
    // Stops here if the script gave fewer records, as the loop uses the same index for both lists.
    ASSERT_EQ(golden.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const GoldenCase& c = cases[i];
        SCOPED_TRACE(c.name);
        Player p;
        FakeCamera cam;
        apply(*p.p, cam, c.values);
        // The call is made for what it does to the player. The bits it raises are dropped, and the
        // mask of the case decides which fields are written.
        unsigned ignored = 0;
        p->updateStateMask(&ignored);

        BitStream out(256);
        // The bit counters are static and shared by all players, so they still hold the bits of
        // earlier cases. Only the difference before and after the call can be compared.
        const std::uint32_t writtenBefore = QZPlayer::m_bitsWrittenThisFrame;
        EXPECT_TRUE(p->getNetUpdate(out, nullptr, c.mask, 0));
        EXPECT_EQ(out.getWritePosition(), golden[i].bits);
        EXPECT_EQ(hexOf(out), golden[i].hex);
        EXPECT_EQ(QZPlayer::m_bitsWrittenThisFrame - writtenBefore, golden[i].bits);

        Player r;
        FakeCamera rcam;
        // The receiver needs its camera before it reads, since the view mode is checked on rcam
        // afterwards.
        r->setCamera(&rcam);
        BitStream in(64);
        in.setData(out.getData(), out.getBytesUsed());
        const std::uint32_t readBefore = QZPlayer::m_bitsReadThisFrame;
        r->setNetUpdate(in, 1.5f, false, nullptr);
        // The reader must use up exactly the bits that were written. One too many or too few would
        // shift all that follows in a shared stream.
        EXPECT_EQ(QZPlayer::m_bitsReadThisFrame - readBefore, golden[i].bits);
        expectReadBack(*r.p, rcam, c.mask, c.readBack);
    }
}

TEST(QZPlayerState, ViewModeOutOfRangeFailsTheRecordAndKeepsTheStream)
{
    Player p;
    FakeCamera cam;
    RecordValues v;
    // One more than the 19 that the full record above writes with success.
    v.viewMode = 20;
    v.kills = 3;
    apply(*p.p, cam, v);
    unsigned ignored = 0;
    p->updateStateMask(&ignored);
    BitStream out(64);
    EXPECT_FALSE(p->getNetUpdate(out, nullptr, 0x10 | 0x10000, 0));
    EXPECT_FALSE(out.hasError());
    // The sum is 37 bits. A bad view mode makes the call return false but does not stop the
    // writing, and the stream has no error set, so the caller can go on using it.
    EXPECT_EQ(out.getWritePosition(), 24u + 11u + 1u + 1u) << "the other fields are still written";
}

TEST(QZPlayerState, StateMaskRaisesTheBitsOfChangedFields)
{
    Player p;
    FakeCamera cam;
    p->setCamera(&cam);
    p->setTeam(1);
    unsigned mask = 0;
    // Takes in the changes from setCamera and setTeam, so that the next call starts from a state
    // with no differences.
    p->updateStateMask(&mask);
    // The function adds bits to the mask and never clears it: 0x1 must still be there afterwards.
    mask = 0x1;
    p->updateStateMask(&mask);
    EXPECT_EQ(mask, 0x1u) << "nothing changed; the caller's bits stay";

    p->getRoundScores().m_kills = 1;
    p->setPing(40);
    cam.hudOffset = true; // alone it raises nothing
    mask = 0;
    p->updateStateMask(&mask);
    // Kills raise 0x10 and ping raises 0x4000. The changed HUD offset would have shown up as
    // 0x10000.
    EXPECT_EQ(mask, 0x10u | 0x4000u);

    p->setTeam(3);
    mask = 0;
    p->updateStateMask(&mask);
    // A move from team 1 to team 3 raises the spectator bit alone; the spawn group has not
    // changed, so 0x2 stays off.
    EXPECT_EQ(mask, 0x400000u);

    p->setSpawnGroup(-1);
    // Other changes are reported once and then count as known. Three rounds show that a negative
    // group does not settle in that way.
    for (int frame = 0; frame < 3; ++frame) {
        mask = 0;
        p->updateStateMask(&mask);
        EXPECT_EQ(mask, 0x2u) << "a negative group is flagged on every frame";
    }
}

TEST(QZPlayerState, HistoryKeepsSixteenReceivedRecords)
{
    Player r;
    unsigned char zero[4] = {0, 0, 0, 0};
    // The history is a ring of sixteen. Records 0 to 15 fill it and the seventeenth, with time 16,
    // overwrites slot 0; slot 0 is then the newest and slot 1 the oldest.
    for (int i = 0; i < 17; ++i) {
        BitStream in(8);
        in.setData(zero, sizeof zero);
        r->setNetUpdate(in, float(i), false, nullptr);
    }
    EXPECT_EQ(r->m_historyCount, 16);
    EXPECT_EQ(r->m_oldestIndex, 1);
    EXPECT_EQ(r->m_newestIndex, 0);
    EXPECT_FLOAT_EQ(r->netState(0).time, 16.0f);

    BitStream in(8);
    in.setData(zero, sizeof zero);
    // With true as the third argument the history starts again: only this record remains, in slot
    // 0.
    r->setNetUpdate(in, 20.0f, true, nullptr);
    EXPECT_EQ(r->m_historyCount, 1);
    EXPECT_EQ(r->m_newestIndex, 0);
    EXPECT_EQ(r->m_oldestIndex, 0);
}

TEST(QZPlayerState, ShortStreamIsReadAsFarAsItGoes)
{
    Player r;
    // Sixteen bits, fewer than the 48 that getMinimumBitSize reports, so the record ends early.
    // The stream must show no error, and the record still enters the history.
    unsigned char bytes[2] = {0xFF, 0xFF};
    BitStream in(8);
    in.setData(bytes, sizeof bytes);
    r->setNetUpdate(in, 0.0f, false, nullptr);
    EXPECT_FALSE(in.hasError());
    EXPECT_EQ(r->m_historyCount, 1);
}

// ---- statistics ----------------------------------------------------------

class RecordingStats : public vorn::matchmaking::PlayerStats, public vorn::matchmaking::StatsRecorder {
public:
    void placedExplosive(const IObjectTemplate* t) override { log.push_back("placed " + t->getName()); }
    void roundsFired(const IObjectTemplate* t, int n) override
    {
        log.push_back("fired " + t->getName() + " " + std::to_string(n));
    }
    void roundsHit(const IObjectTemplate* t, int n) override
    {
        log.push_back("hit " + t->getName() + " " + std::to_string(n));
    }
    void setExitTime(double) override {}
    void setOccupied(bool) override {}
    void addDestroyedVehicle() override {}
    // Returns the same object for any player id, so all reports land in one log in the order of
    // the calls.
    vorn::matchmaking::PlayerStats* getPlayerStats(int) override { return this; }
    std::vector<std::string> log;
};

class Driver : public vorn::qz::IDriverServices {
public:
    // Puts base in front of the path without adding a separator, so base has to end with a slash.
    std::string getValidSaveSettingsDir(const std::string& path) override { return base + path; }
    std::string getValidLoadSettingsDir(const std::string& path) override { return base + path; }
    std::string getCurrentLevel() override { return {}; }
    vorn::matchmaking::StatsRecorder* getStatsRecorder() override { return recorder; }
    std::string base;
    vorn::matchmaking::StatsRecorder* recorder = nullptr;
};

// A current game that answers the game interface only.
class ClientGame : public RefCounted<gametest::NullGame> {
public:
    // Null for the server interface is what marks this game as a client. Unlike the other doubles
    // it has a real reference count, so a test creates it with new and must release it.
    IBase* queryInterface(unsigned int iid) const override
    {
        return iid == vorn::qz::IID_IGame ? const_cast<ClientGame*>(this) : nullptr;
    }
};

class Statistics : public ::testing::Test {
protected:
    void SetUp() override
    {
        objectTemplateManager = &m_templates;
        // The manager is a member of the fixture, so the extra reference keeps its count from
        // reaching zero and deleting it.
        m_templates.addRef();
        // Registered before any test runs, because id() and the name lookups in the statistics
        // depend on it.
        for (ClassTemplate* t : {&expPack, &landmine, &rifle, &jeep})
            m_templates.registerTemplate(t);
        vorn::qz::setDriverServices(&driver);
        driver.recorder = &stats;
    }
    void TearDown() override
    {
        // The services and templates are members that end with the fixture, so the globals are
        // cleared before they could point to dead objects.
        vorn::qz::setDriverServices(nullptr);
        objectTemplateManager = nullptr;
    }
    int id(const ClassTemplate& t) { return static_cast<int>(t.getId()); }

    ObjectTemplateManager m_templates;
    // The first three share one class id, yet two are reported as placed and one as fired, so the
    // class id cannot be what tells them apart.
    ClassTemplate expPack{38200, "ExpPack"}, landmine{38200, "Landmine"}, rifle{38200, "Rifle"},
        jeep{38300, "Jeep"};
    RecordingStats stats;
    Driver driver;
};

TEST_F(Statistics, ShotsHitsAndPlacedExplosives)
{
    Player p;
    p->addBulletsFired(id(expPack));
    p->addBulletsFired(id(landmine));
    p->addBulletsFired(id(rifle));
    p->addBulletsGivingDamage(id(rifle));
    p->addBulletsFired(9999); // no such template: counted, not reported
    const std::vector<std::string> expected = {"placed ExpPack", "placed Landmine", "fired Rifle 1", "hit Rifle 1"};
    EXPECT_EQ(stats.log, expected);
    EXPECT_EQ(p->getBulletsFired().at(id(expPack)), 1);
    EXPECT_EQ(p->getTotBulletsFired().at(9999), 1);
    EXPECT_EQ(p->getBulletsGivingDamage().at(id(rifle)), 1);

    // Without a recorder the shot is not reported but still counted: the rifle goes from 1 to 2
    // while the log keeps its four lines.
    driver.recorder = nullptr;
    p->addBulletsFired(id(rifle));
    EXPECT_EQ(stats.log.size(), expected.size()) << "no recorder, nothing reported";
    EXPECT_EQ(p->getBulletsFired().at(id(rifle)), 2);

    // Starts one below the limit: 65535 + 1 wraps to 0, as in a 16-bit counter.
    p->setBulletsFired(7, 65535);
    p->addBulletsFired(7);
    EXPECT_EQ(p->getBulletsFired().at(7), 0) << "counts wrap at 65536";
}

TEST_F(Statistics, ResetClearsTheRoundOnly)
{
    Player p;
    // Raises the round and total kills to 3 each, so the reset can be seen to clear one and leave
    // the other.
    for (int i = 0; i < 3; ++i) {
        p->getRoundScores().m_kills++;
        p->getTotalScores().m_kills++;
    }
    p->setMedals(0, 2);
    p->addVehicleDestroyed(id(jeep));
    p->addDestroyedVehicleWithWeapon(id(jeep), id(rifle));
    p->setTimeOutsideWorld(5.0f);
    p->setLastEntryToggleTime(3.0f);
    p->resetStats();
    EXPECT_EQ(p->getRoundScores().m_kills, 0);
    EXPECT_EQ(p->getTotalScores().m_kills, 3);
    // Medals are not part of the round and survive the reset.
    EXPECT_EQ(p->getMedals(0), 2);
    EXPECT_TRUE(p->getVehiclesDestroyed().empty());
    EXPECT_TRUE(p->getDestroyedVehicleWithWeapon().empty());
    // addVehicleDestroyed counts in both the round map and the total map; only the round map was
    // emptied.
    EXPECT_EQ(p->getTotVehiclesDestroyed().at(id(jeep)), 1);
    EXPECT_FLOAT_EQ(p->getTimeOutsideWorld(), 0.0f);
    EXPECT_FLOAT_EQ(p->getLastEntryToggleTime(), -99999.0f);
}

TEST_F(Statistics, SaveStatsWritesTheScriptAndRefusesUnsafeNames)
{
    TempDir dir;
    // saveStats needs a file manager with a real file system below it. The release after
    // setBaseSystem gives up the test's own reference and leaves the file system to the manager.
    vorn::mox2::io::fileManager = static_cast<io::IFileManager*>(io::FileManager::create(io::IID_IFileManager, nullptr));
    auto* unix = static_cast<io::IFileSystem*>(io::UnixFileSystem::create(io::IID_IFileSystem, nullptr));
    vorn::mox2::io::fileManager->setBaseSystem(unix);
    unix->release();
    driver.base = dir.path().string() + "/";
    // The path is save, then the folder, then the number, and the file is named after the player.
    // The test makes the directories beforehand.
    std::filesystem::create_directories(dir.path() / "save" / "campaign" / "3");

    Player p;
    p->getRoundScores().m_kills = 4;
    p->getRoundScores().m_score = -2;
    p->addVehicleDestroyed(id(jeep));
    p->addVehicleDestroyed(id(jeep));
    p->addBulletsFired(id(rifle));
    p->setVehicleDestroyed(9999, 1); // template gone: skipped
    // A current game that is not the server game writes no round result.
    auto* client = new ClientGame();
    // The game must be set during the save so that the question for a server game is answered with
    // null. It is cleared before the release, so the global never points to a deleted game.
    vorn::qz::game = client;
    EXPECT_TRUE(p->saveStats("campaign", 3, "alice"));
    vorn::qz::game = nullptr;
    client->release();
    std::ifstream file(dir.path() / "save" / "campaign" / "3" / "alice.con");
    std::stringstream text;
    text << file.rdbuf();
    // Scores come first and are written even when zero. The counts follow under template names,
    // not ids, so the two jeeps give Jeep 2 and the unknown id 9999 gives no line.
    EXPECT_EQ(text.str(), "playerStats.setDeaths 0\nplayerStats.setKills 4\nplayerStats.setCaptures 0\n"
                          "playerStats.setDefences 0\nplayerStats.setAttacks 0\nplayerStats.setTKs 0\n"
                          "playerStats.setScore -2\nplayerStats.setVehicleDestroyed Jeep 2\n"
                          "playerStats.setBulletsFired Rifle 1\n");

    // Each pair breaks one rule: steps to a parent directory in the folder or the name, a slash
    // inside the folder, an empty name and a line break in the name. All must be refused with
    // false.
    for (const auto& [folder, name] : std::vector<std::pair<std::string, std::string>>{
             {"../../etc", "x"}, {"campaign", "../x"}, {"a/b", "x"}, {"campaign", ""}, {"campaign", "a\nb"}})
        EXPECT_FALSE(p->saveStats(folder, 3, name)) << folder << " " << name;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "save" / "campaign" / "3" / "x.con"));

    vorn::mox2::io::fileManager->release();
    vorn::mox2::io::fileManager = nullptr;
}

TEST(QZPlayer, ReturnVehicleAndHitIndication)
{
    Player p;
    EXPECT_EQ(p->getReturnVehicleObject(), nullptr);
    p->setHitIndicationTime(1.0f);
    // The time counts down with each update: 1.0 - 0.4 leaves 0.6. The next update takes off more
    // than is left and must stop at 0 and not go negative.
    p->update(0.4f);
    EXPECT_FLOAT_EQ(p->getHitIndicationTime(), 0.6f);
    p->update(1.0f);
    EXPECT_FLOAT_EQ(p->getHitIndicationTime(), 0.0f);
    // Without a vehicle the hit points read -1, which sets this case apart from a vehicle with
    // none left.
    EXPECT_FLOAT_EQ(p->getVehicleHp(), -1.0f);
}

} // namespace

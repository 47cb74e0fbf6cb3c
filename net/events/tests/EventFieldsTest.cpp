// Lengths, signed and ranged fields, and hostile received texts and counts.

#include <climits>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "EventTestSupport.h"
#include "net/events/AdmissionEvents.h"
#include "net/events/PlayerEvents.h"
#include "net/events/ScoreEvents.h"

using namespace vorn::qz;
using namespace eventtest;

namespace {

class EventFields : public ::testing::Test {
protected:
    void SetUp() override { GameEvent::initEvents(); }
};

// Raw received bytes, written field by field.
class Wire {
public:
    Wire() : m_stream(2048) {}
    Wire& u(unsigned value, int bits)
    {
        m_stream.writeUnsigned(value, bits);
        return *this;
    }
    Wire& zeros(unsigned bits)
    {
        for (unsigned i = 0; i < bits; ++i)
            u(0, 1);
        return *this;
    }
    Wire& fill(unsigned char byte, unsigned count)
    {
        for (unsigned i = 0; i < count; ++i)
            u(byte, 8);
        return *this;
    }
    std::vector<unsigned char> bytes() { return {m_stream.getData(), m_stream.getData() + m_stream.getBytesUsed()}; }

private:
    BitStream m_stream;
};

// Reads bits back from written bytes.
unsigned bitsAt(const std::vector<unsigned char>& bytes, unsigned offset, int count)
{
    BitStream stream(static_cast<unsigned>(bytes.size() + 1));
    stream.setData(bytes.data(), static_cast<unsigned>(bytes.size()));
    stream.setMode(BSModeRead);
    stream.skipBits(offset);
    return stream.readUnsigned(count);
}

} // namespace

TEST_F(EventFields, LengthsOnTheWire)
{
    GameStatusEvent status;
    status.m_status = 1;
    EXPECT_EQ(write(status).bits, 15u);
    status.m_status = 5;
    EXPECT_EQ(write(status).bits, 55u);

    CreateObjectEvent object;
    object.m_placed = false;
    EXPECT_EQ(write(object).bits, 56u);
    object.m_placed = true;
    EXPECT_EQ(write(object).bits, 248u);

    EXPECT_EQ(write(*std::make_unique<SetLevelEvent>()).bits, 1175u);
    EXPECT_EQ(write(*std::make_unique<MapEvent>(true, "a", 3, "b")).bits, 48u);

    ScoreMsgEvent score;
    score.m_kind = 7;
    EXPECT_EQ(write(score).bits, 19u);
    score.m_kind = ScoreMsgEvent::kTeamKill;
    EXPECT_EQ(write(score).bits, 68u);

    SuicideEvent suicide;
    DatabaseCompleteAckEvent ack;
    EXPECT_EQ(write(suicide).bytes, std::vector<unsigned char>{51});
    EXPECT_EQ(write(suicide).bits, 7u);
    EXPECT_EQ(write(ack).bytes, std::vector<unsigned char>{53});
    EXPECT_EQ(write(ack).bits, 7u);

    for (uint8_t n : {0, 3, 15}) {
        ChatFragmentEvent fragment;
        fragment.m_fragmentLength = n;
        EXPECT_EQ(write(fragment).bits, 12u + 8u * n);
        fragment.m_firstFragment = true;
        fragment.m_serverText = true;
        EXPECT_EQ(write(fragment).bits, 7u + 1 + 3 + 8 + 4 + 8u * n);
    }
}

TEST_F(EventFields, SignedFieldsAreSignAndCutMagnitude)
{
    std::string gameId = "g";
    ChallengeEvent challenge("abcdefghi", gameId, 0, -1);
    const auto bytes = write(challenge).bytes;
    EXPECT_EQ(bitsAt(bytes, 7 + 80, 1), 1u);
    EXPECT_EQ(bitsAt(bytes, 7 + 80 + 1, 31), 1u);

    // The lowest 32-bit value: magnitude 2^31 cut to 31 bits.
    DebugEvent debug;
    debug.m_value = INT32_MIN;
    const auto lowest = write(debug);
    ASSERT_TRUE(lowest.ok);
    EXPECT_EQ(bitsAt(lowest.bytes, 7, 1), 1u);
    EXPECT_EQ(bitsAt(lowest.bytes, 8, 31), 0u);
    debug.m_value = INT32_MAX;
    const Read max = read(write(debug).bytes);
    ASSERT_TRUE(max.ok);
    EXPECT_EQ(as<DebugEvent>(max)->m_value, INT32_MAX);

    struct Case {
        int32_t value;
        int32_t back;
    };
    for (const Case c : {Case{-5, -5}, Case{255, 255}, Case{-255, -255}, Case{300, 44}, Case{-300, -44},
                         Case{INT32_MIN, 0}, Case{INT32_MAX, 255}}) {
        ScoreMsgEvent score;
        score.m_kind = ScoreMsgEvent::kKill;
        score.m_value = c.value;
        const Read r = read(write(score).bytes);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(as<ScoreMsgEvent>(r)->m_value, c.back) << c.value;
    }
}

TEST_F(EventFields, CountedTextsCutByTheirConstructors)
{
    const std::string seventy(70, 'w');
    const auto welcome = write(*std::make_unique<WelcomeMsgEvent>(2, seventy)).bytes;
    EXPECT_EQ(bitsAt(welcome, 7, 8), 64u);
    for (unsigned i = 0; i < 63; ++i)
        EXPECT_EQ(bitsAt(welcome, 15 + 8 * i, 8), unsigned('w'));
    EXPECT_EQ(bitsAt(welcome, 15 + 8 * 63, 8), 0u);
    EXPECT_EQ(bitsAt(welcome, 15 + 8 * 64, 1), 0u);
    EXPECT_EQ(bitsAt(welcome, 16 + 8 * 64, 7), 2u);

    const auto name = write(*std::make_unique<SetPlayerNameEvent>(5, std::string(40, 'n'))).bytes;
    EXPECT_EQ(bitsAt(name, 7, 8), 33u);
    EXPECT_EQ(bitsAt(name, 15 + 8 * 31, 8), unsigned('n'));
    EXPECT_EQ(bitsAt(name, 15 + 8 * 32, 8), 0u);
    EXPECT_EQ(bitsAt(name, 15 + 8 * 33, 8), 5u);

    const CustomCombatEvent combat(std::string(40, 'r'), std::string(15, 'b'), 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(combat.m_team1NameLength, 15);
    EXPECT_EQ(std::strlen(combat.m_team1Name), 15u);
    EXPECT_EQ(combat.m_team2NameLength, 15);

    std::string longId(30, 'i'), custom = "c", map(300, 'm');
    const ServerInfoEvent info(longId, custom, map);
    EXPECT_EQ(info.m_gameIdLength, 15);
    EXPECT_EQ(info.m_mapIdLength, 15);
    EXPECT_EQ(ServerInfoEvent2(std::string(50, 's')).m_nameLength, 31);
    EXPECT_EQ(MapEvent(true, std::string(80, 'l'), 1, "").m_level.length, 63);
}

TEST_F(EventFields, ReceivedCountedTextLongerThanItsFieldFails)
{
    struct Case {
        const char* what;
        GameEventType type;
        unsigned prefixBits; // fields before the text, sent as zero
        unsigned fits;       // the longest length that fits
    };
    const Case cases[] = {
        {"challenge game id", GEChallenge, 80 + 32, 15},
        {"server info game id", GEServerInfoEvent, 0, 15},
        {"server name", GEServerInfoEvent2, 0, 31},
        {"custom combat team", GECustomCombat, 0, 15},
        {"welcome line (counts its zero)", GEWelcomeMsg, 0, 64},
        {"map level", GEMap, 1, 63},
        {"checksum text", GECheckSumEvent, 0, 63},
        {"player name (counts its zero)", GESetPlayerName, 0, 33},
    };
    for (const Case& c : cases) {
        for (unsigned length : {c.fits, c.fits + 1, 255u}) {
            SCOPED_TRACE(std::string(c.what) + " length " + std::to_string(length));
            Wire wire;
            wire.u(c.type, 7);
            wire.zeros(c.prefixBits);
            wire.u(length, 8).fill('z', length).fill(0, 200);
            const Read r = read(wire.bytes());
            ASSERT_NE(r.event, nullptr);
            EXPECT_EQ(r.ok, length == c.fits);
            EXPECT_FALSE(r.errorLeft);
        }
    }
    // A full-length welcome line without its zero still ends inside its field.
    Wire welcome;
    welcome.u(GEWelcomeMsg, 7).u(64, 8).fill('w', 64).u(0, 8);
    const Read r = read(welcome.bytes());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(std::strlen(as<WelcomeMsgEvent>(r)->m_text), 63u);
}

TEST_F(EventFields, ReceivedBlocksAlwaysEndInsideTheirField)
{
    Wire player;
    player.u(GECreatePlayer, 7).zeros(3 + 3 + 7 + 1 + 8 + 64 + 1).fill('A', 32).u(1, 1);
    const Read p = read(player.bytes());
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(std::strlen(as<CreatePlayerEvent>(p)->m_name), 31u);

    Wire command;
    command.u(GERemoteCommand, 7).fill('x', 9).fill('y', 64);
    const Read c = read(command.bytes());
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(std::strlen(as<RemoteCommandEvent>(c)->m_access), 8u);
    EXPECT_EQ(std::strlen(as<RemoteCommandEvent>(c)->m_command), 63u);

    Wire response;
    response.u(GEChallengeResponse, 7).fill('r', 73).fill(0, 17);
    const Read rr = read(response.bytes());
    ASSERT_TRUE(rr.ok);
    EXPECT_EQ(std::strlen(as<ChallengeResponseEvent>(rr)->m_response), 72u);

    Wire level;
    level.u(GESetLevel, 7).fill('p', 64).fill('s', 64).fill(0, 19);
    const Read l = read(level.bytes());
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(std::strlen(as<SetLevelEvent>(l)->m_levelPath), 63u);
    EXPECT_EQ(std::strlen(as<SetLevelEvent>(l)->m_startupText), 63u);

    Wire session;
    session.u(GESessionId, 7).fill('q', 64);
    const Read s = read(session.bytes());
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(std::strlen(as<SessionIdEvent>(s)->m_session), 63u);

    Wire status;
    status.u(GEGameStatus, 7).u(5, 8).fill('k', 5);
    const Read g = read(status.bytes());
    ASSERT_TRUE(g.ok);
    EXPECT_EQ(std::strlen(as<GameStatusEvent>(g)->m_reconnectPassword), 4u);
}

TEST_F(EventFields, StatsWithMoreThanTenEntriesFailToRead)
{
    for (GameEventType type : {GEStatsKills, GEStatsShots, GEStatsHits}) {
        for (unsigned last : {9u, 10u, 255u}) {
            Wire wire;
            wire.u(type, 7).u(last, 8).u(1, 8).fill(0, 60);
            const Read r = read(wire.bytes());
            EXPECT_EQ(r.ok, last == 9) << type << " " << last;
            EXPECT_FALSE(r.errorLeft);
        }
    }
}

TEST_F(EventFields, RangedFieldsRefuseWithTheErrorCleared)
{
    ConnectionTypeEvent connection;
    ScoreMsgEvent score;
    VoteEvent vote;

    connection.m_connectionType = 6;
    EXPECT_TRUE(write(connection).ok);
    connection.m_connectionType = 7;
    Written w = write(connection);
    EXPECT_FALSE(w.ok);
    EXPECT_FALSE(w.errorLeft);
    EXPECT_EQ(w.bits, 7u);

    score.m_kind = 8;
    EXPECT_TRUE(write(score).ok);
    score.m_kind = 9;
    w = write(score);
    EXPECT_FALSE(w.ok);
    EXPECT_FALSE(w.errorLeft);
    EXPECT_EQ(w.bits, 7u);

    vote.m_state = 4;
    vote.m_voteType = 3;
    EXPECT_TRUE(write(vote).ok);
    vote.m_state = 5;
    w = write(vote);
    EXPECT_FALSE(w.ok);
    EXPECT_FALSE(w.errorLeft);
    EXPECT_EQ(w.bits, 7u + 72);
    vote.m_state = 0;
    vote.m_voteType = 4;
    w = write(vote);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.bits, 7u + 75);

    // Wider values elsewhere are cut to their field.
    CreatePlayerEvent player;
    player.m_team = 9;
    player.m_spawnGroup = 200;
    const Read r = read(write(player).bytes);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(as<CreatePlayerEvent>(r)->m_team, 1);
    EXPECT_EQ(as<CreatePlayerEvent>(r)->m_spawnGroup, 72);
}

TEST_F(EventFields, SixteenObjectsAtOnceAreRefusedWithoutAnError)
{
    CreateMultipleObjectsEvent many;
    many.m_count = 15;
    EXPECT_TRUE(write(many).ok);
    many.m_count = 16;
    const Written w = write(many);
    EXPECT_FALSE(w.ok);
    EXPECT_FALSE(w.errorLeft);
    EXPECT_EQ(w.bits, 7u + 32 + 16);
}

TEST_F(EventFields, ShortReadsAndFullPacketsFail)
{
    // Every event cut short of its last byte fails to read.
    SetLevelEvent level;
    const auto bytes = write(level).bytes;
    for (std::size_t keep : {std::size_t(1), std::size_t(64), bytes.size() - 1}) {
        const Read r = read({bytes.begin(), bytes.begin() + static_cast<long>(keep)});
        EXPECT_FALSE(r.ok) << keep;
        EXPECT_FALSE(r.errorLeft);
    }
    const Written full = write(level, 100);
    EXPECT_FALSE(full.ok);
    EXPECT_FALSE(full.errorLeft);

    Wire chat;
    chat.u(GEChatFragment, 7).u(0, 1).u(15, 4).fill('c', 3);
    EXPECT_FALSE(read(chat.bytes()).ok);
}

TEST_F(EventFields, ChatFragmentsReadTheirOptionalFields)
{
    ChatFragmentEvent fragment;
    fragment.m_firstFragment = true;
    fragment.m_serverText = true;
    fragment.m_verbatim = true;
    fragment.m_playerId = 9;
    fragment.m_totalLength = 40;
    fragment.m_fragmentLength = 15;
    std::memset(fragment.m_text, 'x', 15);
    Read r = read(write(fragment).bytes);
    ASSERT_TRUE(r.ok);
    auto* back = as<ChatFragmentEvent>(r);
    EXPECT_EQ(back->m_playerId, ChatFragmentEvent::kNoPlayer);
    EXPECT_TRUE(back->m_verbatim);
    EXPECT_EQ(back->m_totalLength, 40);
    EXPECT_EQ(std::strlen(back->m_text), 15u);

    fragment.m_firstFragment = false;
    fragment.m_fragmentLength = 2;
    r = read(write(fragment).bytes);
    ASSERT_TRUE(r.ok);
    back = as<ChatFragmentEvent>(r);
    EXPECT_FALSE(back->m_serverText);
    EXPECT_FALSE(back->m_verbatim);
    EXPECT_EQ(back->m_totalLength, 0);
    EXPECT_EQ(back->m_playerId, 255);
    EXPECT_STREQ(back->m_text, "xx");
}

TEST_F(EventFields, UnplacedObjectsReadBackAtTheOrigin)
{
    CreateObjectEvent object;
    object.m_templateId = 5;
    object.m_networkId = 6;
    const auto bytes = write(object).bytes;
    CreateObjectEvent back;
    back.m_position = vorn::mox2::Vec3(1, 2, 3);
    BitStream stream(16);
    stream.setData(bytes.data(), static_cast<unsigned>(bytes.size()));
    stream.setMode(BSModeRead);
    stream.skipBits(kGameEventTypeBits);
    ASSERT_TRUE(back.deSerialize(&stream));
    EXPECT_EQ(back.m_position.x, 0.0f);
    EXPECT_EQ(back.m_position.y, 0.0f);
    EXPECT_EQ(back.m_position.z, 0.0f);
    EXPECT_EQ(back.m_networkId, 6);
}

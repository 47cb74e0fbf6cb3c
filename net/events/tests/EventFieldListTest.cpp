// Each event's one field list: the sizer counts what the writer sends, for
// every class and for the layouts an earlier field opens or closes.

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "EventTestSupport.h"
#include "net/events/AdmissionEvents.h"
#include "net/events/EventWire.h"
#include "net/events/PlayerEvents.h"
#include "net/events/ScoreEvents.h"

using namespace vorn::qz;
using namespace eventtest;

namespace {

template <class T>
void expectSizedAsWritten(T& event)
{
    const Written w = write(event);
    ASSERT_TRUE(w.ok) << event.getType();
    EXPECT_EQ(wire::bitsOf(event), w.bits) << event.getType();
    // Read back, the event lists the same fields again.
    const Read r = read(w.bytes);
    ASSERT_TRUE(r.ok) << event.getType();
    EXPECT_EQ(r.bitsRead, w.bits) << event.getType();
    EXPECT_EQ(wire::bitsOf(*as<T>(r)), w.bits) << event.getType();
}

template <class T>
void expectFreshSizedAsWritten()
{
    T event;
    expectSizedAsWritten(event);
}

template <class... T>
void expectEachSizedAsWritten()
{
    (expectFreshSizedAsWritten<T>(), ...);
}

class EventFieldList : public ::testing::Test {
protected:
    void SetUp() override { GameEvent::initEvents(); }
};

} // namespace

TEST_F(EventFieldList, SizerCountsWhatTheWriterSends)
{
    expectEachSizedAsWritten<
        AckEvent, DebugEvent, SimulationEvent, CreateMultipleObjectsEvent, DestroyObjectEvent, CreateObjectEvent,
        CreatePlayerEvent, SetDefaultVehicleEvent, SetVehicleEvent, ExitVehicleEvent, DestroyPlayerEvent,
        SetPlayerNameEvent, AutoReloadEvent, ConnectionTypeEvent, UpdateRateEvent, CreatePlayerAckEvent, VoteEvent,
        MapEvent, ChallengeEvent, ChallengeResponseEvent, GameRulesEvent, WelcomeMsgEvent, ResetMapEvent,
        CheckSumEvent, ServerInfoEvent, ServerInfoEvent2, MusicListEvent, CustomCombatEvent, FlagHolderEvent,
        SetTempCameraEvent, HandlePickupEvent, GameStatusEvent, ControlPointCapturedEvent, ReqScoutCameraEvent,
        SpecialGameEvent, ChatFragmentEvent, TimerSyncEvent, ScoreMsgEvent, SpawnRequestEvent, StatsKillsEvent,
        StatsShotsEvent, StatsHitsEvent, SuicideEvent, DataBaseCompleteEvent, DatabaseCompleteAckEvent, SetLevelEvent,
        SessionIdEvent, SetSkinEvent, SetTeamEvent, RadioMessageEvent, TriggerObjectSpawnerEvent, HitFromPosEvent,
        RemoteCommandEvent, ChangeKitEvent>();

    // Texts, and the blocks a flag, a status or a kind opens.
    std::string id = "game", custom = "custom", map = "island";
    ServerInfoEvent info(id, custom, map);
    expectSizedAsWritten(info);
    WelcomeMsgEvent welcome(1, "Welcome to the server");
    expectSizedAsWritten(welcome);
    MapEvent level(true, "island", 1, "demo");
    expectSizedAsWritten(level);

    CreateObjectEvent object;
    object.m_placed = true;
    expectSizedAsWritten(object);

    GameStatusEvent status;
    status.m_status = GameStatusEvent::kRestarting;
    expectSizedAsWritten(status);

    ScoreMsgEvent score;
    score.m_kind = ScoreMsgEvent::kTeamKill;
    expectSizedAsWritten(score);

    for (bool serverText : {false, true}) {
        ChatFragmentEvent fragment;
        fragment.m_firstFragment = true;
        fragment.m_serverText = serverText;
        fragment.m_fragmentLength = 9;
        std::memcpy(fragment.m_text, "fragments", 9);
        expectSizedAsWritten(fragment);
    }
}

TEST_F(EventFieldList, RefusedEventsHaveNoSize)
{
    ConnectionTypeEvent connection;
    connection.m_connectionType = ConnectionTypeEvent::kTypeBound;
    EXPECT_EQ(wire::bitsOf(connection), 0u);

    CreateMultipleObjectsEvent many;
    many.m_count = CreateMultipleObjectsEvent::kMaxCount + 1;
    EXPECT_EQ(wire::bitsOf(many), 0u);
}

// A length left larger than its field sends the field and no byte beyond it.
TEST_F(EventFieldList, StaleTextLengthSendsOnlyItsField)
{
    ServerInfoEvent2 server("name");
    server.m_nameLength = 200;
    const Written w = write(server);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.bits, 7u + 8 + 8 * ServerInfoEvent2::kNameSize);
    BitStream sent(static_cast<unsigned>(w.bytes.size()));
    sent.setData(w.bytes.data(), static_cast<unsigned>(w.bytes.size()));
    sent.setMode(BSModeRead);
    sent.skipBits(kGameEventTypeBits);
    EXPECT_EQ(sent.readUnsigned(8), ServerInfoEvent2::kNameSize);
    EXPECT_EQ(wire::bitsOf(server), w.bits);
}

// Every event type against an independent encoder (events.py): our bytes
// equal its bytes, and its bytes read back into the same event.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "EventTestSupport.h"
#include "net/events/AdmissionEvents.h"
#include "net/events/PlayerEvents.h"
#include "net/events/ScoreEvents.h"

using namespace vorn::qz;
using namespace eventtest;

namespace {

template <class T>
EventPtr make(const std::function<void(T&)>& fill)
{
    T* e = new T;
    fill(*e);
    return EventPtr(e);
}

template <class T>
EventPtr copyOf(const T& local)
{
    return EventPtr(new T(local));
}

void setText(char* field, const char* text)
{
    std::strcpy(field, text);
}

void fillStats(StatsEntries& stats)
{
    stats.m_lastIndex = 2;
    stats.m_playerId = 7;
    for (unsigned i = 0; i < StatsEntries::kEntries; ++i)
        stats.m_entries[i] = {100 + i, static_cast<uint16_t>(10 * i)};
}

std::map<std::string, std::function<EventPtr()>> builders()
{
    std::map<std::string, std::function<EventPtr()>> b;
    b["Ack"] = [] {
        unsigned char check[16];
        for (int i = 0; i < 16; ++i)
            check[i] = static_cast<unsigned char>(i);
        return copyOf(AckEvent(check));
    };
    b["Debug"] = [] { return make<DebugEvent>([](auto& e) { e.m_value = -123456; }); };
    b["Simulation"] = [] { return make<SimulationEvent>([](auto& e) { e.m_running = true, e.m_worldTime = 12.5f; }); };
    b["CreateMultipleObjects"] = [] {
        return make<CreateMultipleObjectsEvent>([](auto& e) {
            e.m_templateId = 0x01020304;
            e.m_firstNetworkId = 600;
            e.m_count = 3;
        });
    };
    b["DestroyObject"] = [] { return make<DestroyObjectEvent>([](auto& e) { e.m_networkId = 0xBEEF; }); };
    b["CreateObject"] = [] {
        return make<CreateObjectEvent>([](auto& e) {
            e.m_templateId = 77;
            e.m_networkId = 500;
            e.m_placed = true;
            e.m_position = vorn::mox2::Vec3(1.5f, -2, 3);
            e.m_rotation = vorn::mox2::Vec3(90, 0, -45);
        });
    };
    b["CreatePlayer"] = [] {
        return make<CreatePlayerEvent>([](auto& e) {
            e.m_team = 2;
            e.m_skin = 1;
            e.m_spawnGroup = 100;
            e.m_otherPlayer = true;
            e.m_playerId = 7;
            e.m_playerNetworkId = 300;
            e.m_defaultVehicleId = 301;
            e.m_cameraId = 302;
            e.m_kitId = 303;
            setText(e.m_name, "Alice");
        });
    };
    b["SetDefaultVehicle"] = [] {
        return make<SetDefaultVehicleEvent>([](auto& e) { e.m_playerId = 7, e.m_vehicleId = 301; });
    };
    b["SetVehicle"] = [] { return make<SetVehicleEvent>([](auto& e) { e.m_playerId = 7, e.m_vehicleId = 999; }); };
    b["ExitVehicle"] = [] { return make<ExitVehicleEvent>([](auto& e) { e.m_removed = true, e.m_playerId = 7; }); };
    b["DestroyPlayer"] = [] { return make<DestroyPlayerEvent>([](auto& e) { e.m_playerId = 7; }); };
    b["SetPlayerName"] = [] { return copyOf(SetPlayerNameEvent(9, "Bob")); };
    b["AutoReload"] = [] { return copyOf(AutoReloadEvent(9, true)); };
    b["ConnectionType"] = [] { return make<ConnectionTypeEvent>([](auto& e) { e.m_connectionType = 5; }); };
    b["UpdateRate"] = [] { return make<UpdateRateEvent>([](auto& e) { e.m_packetsPerSecond = 20; }); };
    b["CreatePlayerAck"] = [] { return make<CreatePlayerAckEvent>([](auto& e) { e.m_connectionId = 3; }); };
    b["Vote"] = [] {
        return make<VoteEvent>([](auto& e) {
            e.m_subject = 2;
            e.m_firstCounter = 3;
            e.m_secondCounter = 4;
            e.m_votesNeeded = 5;
            e.m_voterId = 6;
            e.m_votingTime = 30;
            e.m_state = 3;
            e.m_voteType = 1;
        });
    };
    b["Map"] = [] { return copyOf(MapEvent(true, "Island", 3, "mod")); };
    b["Challenge"] = [] {
        std::string gameId = "game";
        return copyOf(ChallengeEvent("abcdefghi", gameId, 2, -1));
    };
    b["ChallengeResponse"] = [] {
        char response[73] = "response";
        return copyOf(ChallengeResponseEvent(response, 0xDEADBEEF, 2, 3, -1));
    };
    b["GameRules"] = [] {
        return copyOf(GameRulesEvent(true, false, 0.5f, 1.25f, 1800, 42, true, false, true, false, true, 3.0f));
    };
    b["WelcomeMsg"] = [] { return copyOf(WelcomeMsgEvent(2, "Welcome")); };
    b["ResetMap"] = [] { return make<ResetMapEvent>([](auto& e) { e.m_highestNetworkId = -1; }); };
    b["CheckSum"] = [] {
        return make<CheckSumEvent>([](auto& e) {
            setText(e.m_text1, "abc");
            e.m_text1Length = 3;
            setText(e.m_text2, "de");
            e.m_text2Length = 2;
            e.m_value = 99;
        });
    };
    b["ServerInfo"] = [] {
        std::string id = "game", custom = "custom", map = "map01";
        return copyOf(ServerInfoEvent(id, custom, map));
    };
    b["ServerInfo2"] = [] { return copyOf(ServerInfoEvent2("My Server")); };
    b["MusicList"] = [] { return make<MusicListEvent>([](auto& e) { e.m_objectId = 0x12345, e.m_songIndex = 4; }); };
    b["CustomCombat"] = [] { return copyOf(CustomCombatEvent("Red", "Blue", 1, 2, 3, 4, 5, 6)); };
    b["FlagHolder"] = [] { return make<FlagHolderEvent>([](auto& e) { e.m_holdsFlag = true, e.m_playerId = 7; }); };
    b["SetTempCamera"] = [] { return make<SetTempCameraEvent>([](auto& e) { e.m_cameraId = 0x4242; }); };
    b["HandlePickup"] = [] { return make<HandlePickupEvent>([](auto& e) { e.m_playerId = 7, e.m_kitId = 600; }); };
    b["GameStatus"] = [] {
        return make<GameStatusEvent>([](auto& e) {
            e.m_status = 5;
            setText(e.m_reconnectPassword, "abcd");
        });
    };
    b["ControlPointCaptured"] = [] {
        return make<ControlPointCapturedEvent>([](auto& e) { e.m_first = 1, e.m_second = 2; });
    };
    b["ReqScoutCamera"] = [] { return make<ReqScoutCameraEvent>([](auto& e) { e.m_playerId = 7, e.m_cameraId = 700; }); };
    b["SpecialGame"] = [] { return copyOf(SpecialGameEvent(TKPunish)); };
    b["ChatFragment"] = [] {
        return make<ChatFragmentEvent>([](auto& e) {
            e.m_firstFragment = true;
            e.m_teamMessage = true;
            e.m_playerId = 7;
            e.m_totalLength = 20;
            e.m_fragmentLength = 5;
            std::memcpy(e.m_text, "hello", 5);
        });
    };
    b["TimerSync"] = [] { return make<TimerSyncEvent>([](auto& e) { e.m_timeLimit = 1800, e.m_worldTime = 42; }); };
    b["ScoreMsg"] = [] {
        return make<ScoreMsgEvent>([](auto& e) {
            e.m_kind = ScoreMsgEvent::kKill;
            e.m_playerId = 7;
            e.m_victimId = 8;
            e.m_weaponTemplateId = 1234;
            e.m_value = -5;
        });
    };
    b["SpawnRequest"] = [] { return make<SpawnRequestEvent>([](auto& e) { e.m_spawnGroup = 3, e.m_kit = 2; }); };
    b["StatsKills"] = [] { return make<StatsKillsEvent>([](auto& e) { fillStats(e.m_stats); }); };
    b["StatsShots"] = [] { return make<StatsShotsEvent>([](auto& e) { fillStats(e.m_stats); }); };
    b["StatsHits"] = [] { return make<StatsHitsEvent>([](auto& e) { fillStats(e.m_stats); }); };
    b["Suicide"] = [] { return make<SuicideEvent>([](auto&) {}); };
    b["DataBaseComplete"] = [] {
        return make<DataBaseCompleteEvent>([](auto& e) { e.m_spawnPointManagerId = 10, e.m_scoreManagerId = 11; });
    };
    b["DatabaseCompleteAck"] = [] { return make<DatabaseCompleteAckEvent>([](auto&) {}); };
    b["SetLevel"] = [] {
        return make<SetLevelEvent>([](auto& e) {
            setText(e.m_levelPath, "levels/island");
            setText(e.m_startupText, "startup");
            e.m_timeAllowedOutside = 30;
            e.m_nameTagDistance = 150;
            e.m_nameTagDistanceScope = 600;
            e.m_scriptCheck = 0xAB;
            e.m_team1Tickets = 500;
            e.m_team2Tickets = 400;
            e.m_minPlayers = 2;
            e.m_timeLimit = 1800;
            e.m_gamePlayMode = 3;
        });
    };
    b["SessionId"] = [] { return make<SessionIdEvent>([](auto& e) { setText(e.m_session, "sess_ClientID_3"); }); };
    b["SetSkin"] = [] { return make<SetSkinEvent>([](auto& e) { e.m_skin = 2, e.m_playerId = 7; }); };
    b["SetTeam"] = [] { return make<SetTeamEvent>([](auto& e) { e.m_team = 1, e.m_playerId = 7; }); };
    b["RadioMessage"] = [] {
        return make<RadioMessageEvent>([](auto& e) {
            e.m_messageId = 513;
            e.m_broadcast = true;
            e.m_senderId = 7;
        });
    };
    b["TriggerObjectSpawner"] = [] { return make<TriggerObjectSpawnerEvent>([](auto& e) { e.m_spawnerId = 12; }); };
    b["HitFromPos"] = [] { return copyOf(HitFromPosEvent(4, static_cast<char>(191))); };
    b["RemoteCommand"] = [] {
        return make<RemoteCommandEvent>([](auto& e) {
            setText(e.m_access, "pass");
            setText(e.m_command, "game.sayAll hi");
        });
    };
    b["ChangeKit"] = [] { return make<ChangeKitEvent>([](auto& e) { e.m_kit = 3; }); };
    return b;
}

struct Fixture {
    std::string name;
    unsigned bits;
    std::string hex;
};

std::vector<Fixture> fixtures()
{
    const char* source = std::getenv("GAMEHOST_SOURCE_DIR");
    if (!source)
        return {};
    const std::string command = std::string("python3 '") + source + "/net/events/tests/events.py'";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::vector<Fixture> out;
    if (!pipe)
        return out;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream in(line);
        Fixture f;
        if (in >> f.name >> f.bits >> f.hex)
            out.push_back(f);
    }
    ::pclose(pipe);
    return out;
}

} // namespace

TEST(EventFixtures, EveryTypeMatchesTheIndependentEncoderBothWays)
{
    GameEvent::initEvents();
    const auto table = fixtures();
    const auto build = builders();
    ASSERT_EQ(table.size(), 54u);
    ASSERT_EQ(build.size(), 54u);
    std::set<GameEventType> seen;
    for (const Fixture& f : table) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(build.count(f.name));
        EventPtr ours = build.at(f.name)();
        seen.insert(ours->getType());
        const Written w = write(*ours);
        ASSERT_TRUE(w.ok);
        EXPECT_EQ(w.bits, f.bits);
        EXPECT_EQ(hexOf(w.bytes), f.hex);

        const Read r = read(bytesOf(f.hex));
        ASSERT_NE(r.event, nullptr);
        ASSERT_TRUE(r.ok);
        EXPECT_FALSE(r.errorLeft);
        EXPECT_EQ(r.event->getType(), ours->getType());
        EXPECT_EQ(r.bitsRead, f.bits);
        const Written again = write(*r.event);
        EXPECT_EQ(hexOf(again.bytes), f.hex);
    }
    EXPECT_EQ(seen.size(), 54u);
}

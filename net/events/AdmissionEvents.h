/*
 * Declares events as plain data whose fields template visits the members in wire order. The writer
 * sends from the members, the reader fills them and the sizer counts their bits, all through that
 * one list, so a change of order or width changes the format for both ends. The visits are joined
 * with &&: the first that refuses ends the walk, and the members after it keep what they held. An
 * event to be received is default constructed and then filled by deSerialize.
 */
#pragma once
// The events that carry a client through its admission and then follow the
// server's state: identity, challenge and response, level, rules, map list,
// end of the world database, game status, resets, timers and bandwidth.

#include <cstdint>
#include <string>

#include "net/events/PlayerEvents.h"
#include "net/events/StreamableEvents.h"

namespace vorn::qz {

class ChallengeEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEChallenge);
    ChallengeEvent() = default;
    ChallengeEvent(const char* challenge, std::string& gameId, int levelCheckOrdinal, int value);

    static constexpr std::size_t kChallengeSize = 10;
    static constexpr std::size_t kGameIdSize = 16;

    // Travels as a fixed block, whose last byte the reader sets to zero, so 9 of the 10 bytes
    // arrive as sent.
    char m_challenge[kChallengeSize] = {};
    int32_t m_value = 0;
    // Leaves out the zero, so at most 15; a received count of 16 or more ends the read with false.
    uint8_t m_gameIdLength = 0;
    char m_gameId[kGameIdSize] = {};
    uint8_t m_levelCheckOrdinal = 0;

    template <class V>
    bool fields(V& v)
    {
        // With a gameId of 4 characters this is 80 + 32 + 8 + 32 + 8 = 160 bits after the type
        // number.
        return v.block(m_challenge) && v.sign(m_value, 32) && v.text(m_gameId, m_gameIdLength) &&
               v(m_levelCheckOrdinal, 8);
    }
};

class ChallengeResponseEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEChallengeResponse);
    ChallengeResponseEvent() = default;
    ChallengeResponseEvent(char* response, unsigned checksum1, unsigned checksum2, unsigned checksum3, int value);

    // Sent as a block, so 72 bytes arrive unchanged and the last becomes zero.
    static constexpr std::size_t kResponseSize = 73;

    char m_response[kResponseSize] = {};
    uint32_t m_checksum1 = 0;
    uint32_t m_checksum2 = 0;
    uint32_t m_checksum3 = 0;
    int32_t m_value = 0;
    bool m_flag = false;

    template <class V>
    bool fields(V& v)
    {
        // 584 + 96 + 32 + 1 = 713 bits, not a whole number of bytes: what follows in the stream
        // must be read by bits.
        return v.block(m_response) && v(m_checksum1, 32) && v(m_checksum2, 32) && v(m_checksum3, 32) &&
               v.sign(m_value, 32) && v.flag(m_flag);
    }
};

class ServerInfoEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEServerInfoEvent);
    ServerInfoEvent() = default;
    ServerInfoEvent(std::string& gameId, std::string& customGame, std::string& mapId);

    // Room for 15 characters and a zero in each of the three texts. The constructor cuts longer
    // input, while a longer received count fails the read.
    static constexpr std::size_t kTextSize = 16;

    uint8_t m_gameIdLength = 0;
    char m_gameId[kTextSize] = {};
    uint8_t m_customGameLength = 0;
    char m_customGame[kTextSize] = {};
    uint8_t m_mapIdLength = 0;
    char m_mapId[kTextSize] = {};

    template <class V>
    bool fields(V& v)
    {
        // Each text is found only by reading the count before it, so the order matters even when
        // some are empty; three empty texts take 24 bits.
        return v.text(m_gameId, m_gameIdLength) && v.text(m_customGame, m_customGameLength) &&
               v.text(m_mapId, m_mapIdLength);
    }
};

class ServerInfoEvent2 : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEServerInfoEvent2);
    ServerInfoEvent2() = default;
    explicit ServerInfoEvent2(const std::string& name);

    // 31 characters and a zero.
    static constexpr std::size_t kNameSize = 32;

    uint8_t m_nameLength = 0;
    char m_name[kNameSize] = {};

    template <class V>
    bool fields(V& v)
    {
        return v.text(m_name, m_nameLength);
    }
};

class CustomCombatEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GECustomCombat);
    CustomCombatEvent() = default;
    CustomCombatEvent(const std::string& team1Name, const std::string& team2Name, unsigned char team1Kits,
                      unsigned char team2Kits, unsigned char team1Skins, unsigned char team2Skins,
                      unsigned char team1Weapons, unsigned char team2Weapons);

    static constexpr std::size_t kNameSize = 16;

    uint8_t m_team1NameLength = 0;
    char m_team1Name[kNameSize] = {};
    uint8_t m_team2NameLength = 0;
    char m_team2Name[kNameSize] = {};
    uint8_t m_team1Kits = 0;
    uint8_t m_team2Kits = 0;
    uint8_t m_team1Skins = 0;
    uint8_t m_team2Skins = 0;
    uint8_t m_team1Weapons = 0;
    uint8_t m_team2Weapons = 0;

    template <class V>
    bool fields(V& v)
    {
        // Two counted names, then six single bytes. Names of 3 and 5 characters give 32 + 48 + 48
        // = 128 bits.
        return v.text(m_team1Name, m_team1NameLength) && v.text(m_team2Name, m_team2NameLength) &&
               v(m_team1Kits, 8) && v(m_team2Kits, 8) && v(m_team1Skins, 8) && v(m_team2Skins, 8) &&
               v(m_team1Weapons, 8) && v(m_team2Weapons, 8);
    }
};

class WelcomeMsgEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEWelcomeMsg);
    WelcomeMsgEvent() = default;
    WelcomeMsgEvent(int index, std::string text);

    // 63 characters and the zero, which the length counts.
    static constexpr std::size_t kTextSize = 64;

    // The constructor stores at least 1, for the zero alone. The default 0 sends a count and no
    // characters.
    uint8_t m_length = 0;
    char m_text[kTextSize] = {};
    // Sent as a sign and 7 bits of magnitude, so -127 to 127 travel unchanged.
    int8_t m_index = 0;

    template <class V>
    bool fields(V& v)
    {
        return v.textWithZero(m_text, m_length) && v.sign(m_index, 8);
    }
};

class GameRulesEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEGameRules);
    GameRulesEvent() = default;
    // The two view flags come before the friendly fire ratio here but after it on the wire. bool
    // and float convert to each other implicitly, so arguments in the wrong order still compile.
    GameRulesEvent(bool externalViews, bool allowNoseCam, float soldierFriendlyFireRatio, float ticketRatio,
                   unsigned timeLimit, unsigned worldTime, bool crossHairCenterPoint, bool cpThreatIndicator,
                   bool allowSpectators, bool allowSpectatorChat, bool allowSpectatorVoting,
                   float spectatorSwitchTime);

    float m_soldierFriendlyFireRatio = 0;
    bool m_externalViews = false;
    bool m_allowNoseCam = false;
    float m_ticketRatio = 0;
    uint32_t m_timeLimit = 0;
    uint32_t m_worldTime = 0;
    bool m_crossHairCenterPoint = false;
    bool m_cpThreatIndicator = false;
    bool m_allowSpectators = false;
    bool m_allowSpectatorChat = false;
    bool m_allowSpectatorVoting = false;
    float m_spectatorSwitchTime = 0;

    template <class V>
    bool fields(V& v)
    {
        // Three floats, two 32-bit numbers and seven flags: 96 + 64 + 7 = 167 bits, whatever the
        // values.
        return v.real(m_soldierFriendlyFireRatio) && v.flag(m_externalViews) && v.flag(m_allowNoseCam) &&
               v.real(m_ticketRatio) && v(m_timeLimit, 32) && v(m_worldTime, 32) && v.flag(m_crossHairCenterPoint) &&
               v.flag(m_cpThreatIndicator) && v.flag(m_allowSpectators) && v.flag(m_allowSpectatorChat) &&
               v.flag(m_allowSpectatorVoting) && v.real(m_spectatorSwitchTime);
    }
};

class SetLevelEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GESetLevel);

    static constexpr std::size_t kTextSize = 64;

    // Both texts are blocks without a count: all 64 bytes go out even for a short text, and at
    // most 63 characters arrive. No constructor fills them, so the code that sets up the event has
    // to keep them within that.
    char m_levelPath[kTextSize] = {};
    char m_startupText[kTextSize] = {};
    uint8_t m_timeAllowedOutside = 0;
    uint8_t m_nameTagDistance = 0;
    uint16_t m_nameTagDistanceScope = 0;
    uint8_t m_scriptCheck = 0;
    uint16_t m_team1Tickets = 0;
    uint16_t m_team2Tickets = 0;
    uint8_t m_minPlayers = 0;
    uint32_t m_timeLimit = 0;
    // Goes out as its plain 32-bit pattern, unlike values visited with sign: -1 is 32 set bits
    // here, but a sign bit and a magnitude of 1 there. Writer and reader must use the same form.
    int32_t m_gamePlayMode = 0;

    template <class V>
    bool fields(V& v)
    {
        // 1024 bits of text and 144 of numbers make 1168 bits, or 146 bytes, for any content.
        return v.block(m_levelPath) && v.block(m_startupText) && v(m_timeAllowedOutside, 8) &&
               v(m_nameTagDistance, 8) && v(m_nameTagDistanceScope, 16) && v(m_scriptCheck, 8) &&
               v(m_team1Tickets, 16) && v(m_team2Tickets, 16) && v(m_minPlayers, 8) && v(m_timeLimit, 32) &&
               v(m_gamePlayMode, 32);
    }
};

class SessionIdEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GESessionId);

    static constexpr std::size_t kTextSize = 64;

    // A block, so 512 bits go out however short the text is.
    char m_session[kTextSize] = {};

    template <class V>
    bool fields(V& v)
    {
        return v.block(m_session);
    }
};

class MapEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEMap);
    MapEvent() = default;
    MapEvent(bool flag, const std::string& level, int32_t mode, const std::string& mod);

    struct str_t {
        // Characters without the zero, 0 to 63. The type is wider than the 8 bits the count
        // travels in; a negative value is sent as 0.
        int32_t length = 0;
        char text[64] = {};
    };
    static void init_event_str(str_t& str, const std::string& text);
    // Writes the count and the characters in the same form fields uses for m_level and m_mod. It
    // does not touch the stream's error state.
    static void set_event_str(mox2::io::BitStream* stream, const str_t& str);
    // False when the received length does not fit.
    static bool get_event_str(mox2::io::BitStream* stream, str_t& str);

    bool m_flag = false;
    str_t m_level;
    uint8_t m_mode = 0;
    str_t m_mod;

    template <class V>
    bool fields(V& v)
    {
        return v.flag(m_flag) && v.text(m_level.text, m_level.length) && v(m_mode, 8) &&
               v.text(m_mod.text, m_mod.length);
    }
};

class DataBaseCompleteEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEDatabaseComplete);

    uint16_t m_spawnPointManagerId = 0;
    uint16_t m_scoreManagerId = 0;

    template <class V>
    bool fields(V& v)
    {
        return v(m_spawnPointManagerId, 16) && v(m_scoreManagerId, 16);
    }
};

// No fields of its own: the suicide event's (empty) form under another type.
class DatabaseCompleteAckEvent : public SuicideEvent {
public:
    GameEventType getType() const override { return GEDatabaseCompleteAck; }
};

class AckEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEAckEvent);
    AckEvent() = default;
    explicit AckEvent(const unsigned char* check);

    static constexpr std::size_t kCheckSize = 16;

    // Visited with bytes and not block: the last byte is data here, and block would make the
    // reader set it to zero.
    unsigned char m_check[kCheckSize] = {};

    template <class V>
    bool fields(V& v)
    {
        return v.bytes(m_check);
    }
};

class CheckSumEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GECheckSumEvent);

    static constexpr std::size_t kText1Size = 64;
    static constexpr std::size_t kText2Size = 32;

    // At most 63 here and 31 for the second text, as each count is held against the size of its
    // own field.
    uint8_t m_text1Length = 0;
    char m_text1[kText1Size] = {};
    uint8_t m_text2Length = 0;
    char m_text2[kText2Size] = {};
    uint32_t m_value = 0;

    template <class V>
    bool fields(V& v)
    {
        return v.text(m_text1, m_text1Length) && v.text(m_text2, m_text2Length) && v(m_value, 32);
    }
};

class ConnectionTypeEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEConnectionType);

    // Classes 0 to 6.
    static constexpr uint32_t kTypeBound = 7;

    uint8_t m_connectionType = 0;

    template <class V>
    bool fields(V& v)
    {
        // Three bits could hold 7, but the writer refuses it: serialize then returns false, and
        // bitsOf gives 0 for such an event.
        return v.ranged(m_connectionType, kTypeBound, 3);
    }
};

class UpdateRateEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEUpdateRate);

    uint8_t m_packetsPerSecond = 0;

    template <class V>
    bool fields(V& v)
    {
        return v(m_packetsPerSecond, 8);
    }
};

class TimerSyncEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GETimerSync);

    // The same two numbers GameRulesEvent carries, in the same widths, without the rest of the
    // rules.
    uint32_t m_timeLimit = 0;
    uint32_t m_worldTime = 0;

    template <class V>
    bool fields(V& v)
    {
        return v(m_timeLimit, 32) && v(m_worldTime, 32);
    }
};

class SimulationEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GESimulation);

    bool m_running = false;
    // A raw float here, while TimerSyncEvent and GameRulesEvent send their m_worldTime as a 32-bit
    // integer; the bits of one form mean nothing in the other.
    float m_worldTime = 0;

    template <class V>
    bool fields(V& v)
    {
        return v.flag(m_running) && v.real(m_worldTime);
    }
};

class DebugEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEDebugEvent);

    int32_t m_value = 0;

    template <class V>
    bool fields(V& v)
    {
        // A sign and 31 bits of magnitude, so -2147483647 to 2147483647 travel unchanged.
        return v.sign(m_value, 32);
    }
};

class GameStatusEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEGameStatus);

    // The status before the server restarts itself: the password follows.
    static constexpr uint8_t kRestarting = 5;
    static constexpr std::size_t kPasswordSize = 5;

    uint8_t m_status = 0;
    // Room for four characters, as the reader forces the fifth byte to zero. With a status other
    // than kRestarting it is not sent, and the receiving event keeps what it held.
    char m_reconnectPassword[kPasswordSize] = {};

    template <class V>
    bool fields(V& v)
    {
        // The status is tested after its visit, when the reader has the received value; tested
        // earlier, the reader would decide on the old one. Status 3 takes 8 bits and status 5
        // takes 8 + 40 = 48.
        return v(m_status, 8) && (m_status != kRestarting || v.block(m_reconnectPassword));
    }
};

class ResetMapEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEResetMap);
    void eventReceivedByRemote(void* context) override;

    // -1 when no id is left.
    int32_t m_highestNetworkId = -1;

    template <class V>
    bool fields(V& v)
    {
        // The plain 32-bit pattern: -1 goes out as 32 set bits and is cast back to -1 on receipt.
        return v(m_highestNetworkId, 32);
    }
};

} // namespace vorn::qz

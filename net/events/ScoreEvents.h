#pragma once
// Score messages, end-of-round statistics, votes, radio, chat fragments,
// remote console commands and special signals.

#include <cstdint>

#include "net/events/StreamableEvents.h"

namespace vorn::qz {

class ScoreMsgEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEScoreMsg);

    // Kinds 0 to 8; kills (3) and team kills (6) carry victim, weapon and value.
    static constexpr uint32_t kKindBound = 9;
    static constexpr uint8_t kKill = 3;
    static constexpr uint8_t kTeamKill = 6;

    uint8_t m_kind = 0;
    uint8_t m_playerId = 0;
    uint8_t m_victimId = 0;
    uint32_t m_weaponTemplateId = 0;
    int32_t m_value = 0;

    template <class V>
    bool fields(V& v)
    {
        return v.ranged(m_kind, kKindBound, 4) && v(m_playerId, 8) &&
               ((m_kind != kKill && m_kind != kTeamKill) ||
                (v(m_victimId, 8) && v(m_weaponTemplateId, 32) && v.sign(m_value, 9)));
    }
};

// The table all three statistics events carry.
struct StatsEntries {
    static constexpr std::size_t kEntries = 10;
    struct Entry {
        uint32_t templateId = 0;
        uint16_t count = 0;
    };
    // Valid entries minus one.
    uint8_t m_lastIndex = 0;
    uint8_t m_playerId = 0;
    Entry m_entries[kEntries];

    void write(mox2::io::BitStream* stream) const;
    bool read(mox2::io::BitStream* stream);

    // Ten entries always travel: more valid ones than that cannot be.
    template <class V>
    bool fields(V& v)
    {
        if (!(v(m_lastIndex, 8) && v.check(m_lastIndex < kEntries) && v(m_playerId, 8)))
            return false;
        for (Entry& entry : m_entries)
            if (!(v(entry.templateId, 32) && v(entry.count, 16)))
                return false;
        return true;
    }
};

class StatsKillsEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEStatsKills);
    StatsEntries m_stats;

    template <class V>
    bool fields(V& v)
    {
        return m_stats.fields(v);
    }
};

class StatsShotsEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEStatsShots);
    StatsEntries m_stats;

    template <class V>
    bool fields(V& v)
    {
        return m_stats.fields(v);
    }
};

class StatsHitsEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEStatsHits);
    StatsEntries m_stats;

    template <class V>
    bool fields(V& v)
    {
        return m_stats.fields(v);
    }
};

class ControlPointCapturedEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEControlPointCaptured);

    uint8_t m_first = 0;
    uint8_t m_second = 0;

    template <class V>
    bool fields(V& v)
    {
        return v(m_first, 8) && v(m_second, 8);
    }
};

enum SpecialGameEventType : int32_t {
    TKForgive = 2,
    TKPunish = 3,
};

class SpecialGameEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GESpecialGame);
    SpecialGameEvent() = default;
    explicit SpecialGameEvent(int code) : m_code(static_cast<uint8_t>(code)) {}

    uint8_t m_code = 0;

    template <class V>
    bool fields(V& v)
    {
        return v(m_code, 2);
    }
};

class VoteEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEVote);

    static constexpr uint32_t kStateBound = 5;
    static constexpr uint32_t kTypeBound = 4;

    uint8_t m_subject = 0;
    uint8_t m_firstCounter = 0;
    uint8_t m_secondCounter = 0;
    uint8_t m_votesNeeded = 0;
    uint8_t m_voterId = 0;
    uint32_t m_votingTime = 0;
    uint8_t m_state = 0;
    uint8_t m_voteType = 0;

    template <class V>
    bool fields(V& v)
    {
        return v(m_subject, 8) && v(m_firstCounter, 8) && v(m_secondCounter, 8) && v(m_votesNeeded, 8) &&
               v(m_voterId, 8) && v(m_votingTime, 32) && v.ranged(m_state, kStateBound, 3) &&
               v.ranged(m_voteType, kTypeBound, 3);
    }
};

class RadioMessageEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GERadioMessage);

    uint16_t m_messageId = 0;
    bool m_broadcast = false;
    uint8_t m_senderId = 0;

    template <class V>
    bool fields(V& v)
    {
        return v(m_messageId, 16) && v.flag(m_broadcast) && v(m_senderId, 8);
    }
};

class ChatFragmentEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEChatFragment);

    static constexpr uint8_t kMaxFragment = 15;
    static constexpr uint8_t kNoPlayer = 255;

    bool m_firstFragment = false;
    bool m_teamMessage = false;
    bool m_serverText = false;
    bool m_verbatim = false;
    uint8_t m_playerId = kNoPlayer;
    uint8_t m_totalLength = 0;
    uint8_t m_fragmentLength = 0;
    char m_text[kMaxFragment + 1] = {};

    template <class V>
    bool fields(V& v)
    {
        // What a later fragment leaves out reads back as nothing.
        if (!(v.flag(m_firstFragment) && v.reset(m_teamMessage, false) && v.reset(m_serverText, false) &&
              v.reset(m_verbatim, false) && v.reset(m_playerId, kNoPlayer) && v.reset(m_totalLength, 0)))
            return false;
        if (m_firstFragment && !(v.flag(m_teamMessage) && v.flag(m_serverText) && v.flag(m_verbatim) &&
                                 (m_serverText || v(m_playerId, 8)) && v(m_totalLength, 8)))
            return false;
        return v.shortText(m_text, m_fragmentLength, 4);
    }
};

class RemoteCommandEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GERemoteCommand);

    static constexpr std::size_t kAccessSize = 9;
    static constexpr std::size_t kCommandSize = 64;

    char m_access[kAccessSize] = {};
    char m_command[kCommandSize] = {};

    template <class V>
    bool fields(V& v)
    {
        return v.block(m_access) && v.block(m_command);
    }
};

} // namespace vorn::qz

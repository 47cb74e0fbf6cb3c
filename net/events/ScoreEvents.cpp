#include "net/events/ScoreEvents.h"

#include "net/events/EventWire.h"

namespace vorn::qz {

using namespace wire;

bool ScoreMsgEvent::serialize(BitStream* s)
{
    putType(s, getType());
    putRanged(s, m_kind, kKindBound, 4);
    put(s, m_playerId, 8);
    if (m_kind == kKill || m_kind == kTeamKill) {
        put(s, m_victimId, 8);
        put(s, m_weaponTemplateId, 32);
        putSigned(s, m_value, 9);
    }
    return finish(s);
}

bool ScoreMsgEvent::deSerialize(BitStream* s)
{
    m_kind = static_cast<uint8_t>(get(s, 4));
    m_playerId = static_cast<uint8_t>(get(s, 8));
    if (m_kind == kKill || m_kind == kTeamKill) {
        m_victimId = static_cast<uint8_t>(get(s, 8));
        m_weaponTemplateId = get(s, 32);
        m_value = getSigned(s, 9);
    }
    return finish(s);
}

void StatsEntries::write(BitStream* s) const
{
    put(s, m_lastIndex, 8);
    put(s, m_playerId, 8);
    for (const Entry& entry : m_entries) {
        put(s, entry.templateId, 32);
        put(s, entry.count, 16);
    }
}

bool StatsEntries::read(BitStream* s)
{
    m_lastIndex = static_cast<uint8_t>(get(s, 8));
    // Ten entries always travel: more valid ones than that cannot be.
    if (m_lastIndex >= kEntries)
        return false;
    m_playerId = static_cast<uint8_t>(get(s, 8));
    for (Entry& entry : m_entries) {
        entry.templateId = get(s, 32);
        entry.count = static_cast<uint16_t>(get(s, 16));
    }
    return true;
}

#define GAMEHOST_STATS_EVENT(Class)                                                                                   \
    bool Class::serialize(BitStream* s)                                                                                \
    {                                                                                                                  \
        putType(s, getType());                                                                                         \
        m_stats.write(s);                                                                                              \
        return finish(s);                                                                                              \
    }                                                                                                                  \
    bool Class::deSerialize(BitStream* s)                                                                              \
    {                                                                                                                  \
        if (!m_stats.read(s))                                                                                          \
            return fail(s);                                                                                            \
        return finish(s);                                                                                              \
    }

GAMEHOST_STATS_EVENT(StatsKillsEvent)
GAMEHOST_STATS_EVENT(StatsShotsEvent)
GAMEHOST_STATS_EVENT(StatsHitsEvent)

bool ControlPointCapturedEvent::serialize(BitStream* s)
{
    return writeTwo(s, getType(), m_first, 8, m_second, 8);
}

bool ControlPointCapturedEvent::deSerialize(BitStream* s)
{
    return readTwo(s, m_first, 8, m_second, 8);
}

bool SpecialGameEvent::serialize(BitStream* s)
{
    return writeOne(s, getType(), m_code, 2);
}

bool SpecialGameEvent::deSerialize(BitStream* s)
{
    return readOne(s, m_code, 2);
}

bool VoteEvent::serialize(BitStream* s)
{
    putType(s, getType());
    put(s, m_subject, 8);
    put(s, m_firstCounter, 8);
    put(s, m_secondCounter, 8);
    put(s, m_votesNeeded, 8);
    put(s, m_voterId, 8);
    put(s, m_votingTime, 32);
    putRanged(s, m_state, kStateBound, 3);
    putRanged(s, m_voteType, kTypeBound, 3);
    return finish(s);
}

bool VoteEvent::deSerialize(BitStream* s)
{
    m_subject = static_cast<uint8_t>(get(s, 8));
    m_firstCounter = static_cast<uint8_t>(get(s, 8));
    m_secondCounter = static_cast<uint8_t>(get(s, 8));
    m_votesNeeded = static_cast<uint8_t>(get(s, 8));
    m_voterId = static_cast<uint8_t>(get(s, 8));
    m_votingTime = get(s, 32);
    m_state = static_cast<uint8_t>(get(s, 3));
    m_voteType = static_cast<uint8_t>(get(s, 3));
    return finish(s);
}

bool RadioMessageEvent::serialize(BitStream* s)
{
    putType(s, getType());
    put(s, m_messageId, 16);
    putFlag(s, m_broadcast);
    put(s, m_senderId, 8);
    return finish(s);
}

bool RadioMessageEvent::deSerialize(BitStream* s)
{
    m_messageId = static_cast<uint16_t>(get(s, 16));
    m_broadcast = getFlag(s);
    m_senderId = static_cast<uint8_t>(get(s, 8));
    return finish(s);
}

bool ChatFragmentEvent::serialize(BitStream* s)
{
    putType(s, getType());
    putFlag(s, m_firstFragment);
    if (m_firstFragment) {
        putFlag(s, m_teamMessage);
        putFlag(s, m_serverText);
        putFlag(s, m_verbatim);
        if (!m_serverText)
            put(s, m_playerId, 8);
        put(s, m_totalLength, 8);
    }
    const uint8_t length = m_fragmentLength > kMaxFragment ? kMaxFragment : m_fragmentLength;
    put(s, length, 4);
    putBytes(s, m_text, length);
    return finish(s);
}

bool ChatFragmentEvent::deSerialize(BitStream* s)
{
    m_firstFragment = getFlag(s);
    m_teamMessage = m_serverText = m_verbatim = false;
    m_playerId = kNoPlayer;
    m_totalLength = 0;
    if (m_firstFragment) {
        m_teamMessage = getFlag(s);
        m_serverText = getFlag(s);
        m_verbatim = getFlag(s);
        if (!m_serverText)
            m_playerId = static_cast<uint8_t>(get(s, 8));
        m_totalLength = static_cast<uint8_t>(get(s, 8));
    }
    m_fragmentLength = static_cast<uint8_t>(get(s, 4));
    getBytes(s, m_text, m_fragmentLength);
    m_text[m_fragmentLength] = '\0';
    return finish(s);
}

bool RemoteCommandEvent::serialize(BitStream* s)
{
    putType(s, getType());
    putBlock(s, m_access, kAccessSize);
    putBlock(s, m_command, kCommandSize);
    return finish(s);
}

bool RemoteCommandEvent::deSerialize(BitStream* s)
{
    getBlock(s, m_access, kAccessSize);
    getBlock(s, m_command, kCommandSize);
    return finish(s);
}

} // namespace vorn::qz

#include "net/events/AdmissionEvents.h"

#include <algorithm>
#include <cstring>

#include "net/events/EventWire.h"
#include "net/events/NetworkedGame.h"

namespace vorn::qz {

using namespace wire;

ChallengeEvent::ChallengeEvent(const char* challenge, std::string& gameId, int levelCheckOrdinal, int value)
    : m_value(value), m_levelCheckOrdinal(static_cast<uint8_t>(levelCheckOrdinal))
{
    std::memcpy(m_challenge, challenge, kChallengeSize);
    m_gameIdLength = static_cast<uint8_t>(copyText(m_gameId, gameId.data(), gameId.size(), kGameIdSize - 1));
}

bool ChallengeEvent::serialize(BitStream* s)
{
    putType(s, getType());
    putBlock(s, m_challenge, kChallengeSize);
    putSigned(s, m_value, 32);
    putCounted(s, m_gameId, m_gameIdLength);
    put(s, m_levelCheckOrdinal, 8);
    return finish(s);
}

bool ChallengeEvent::deSerialize(BitStream* s)
{
    getBlock(s, m_challenge, kChallengeSize);
    m_value = getSigned(s, 32);
    if (!getCounted(s, m_gameId, kGameIdSize, false, &m_gameIdLength))
        return fail(s);
    m_levelCheckOrdinal = static_cast<uint8_t>(get(s, 8));
    return finish(s);
}

ChallengeResponseEvent::ChallengeResponseEvent(char* response, unsigned checksum1, unsigned checksum2,
                                               unsigned checksum3, int value)
    : m_checksum1(checksum1), m_checksum2(checksum2), m_checksum3(checksum3), m_value(value), m_flag(false)
{
    std::memcpy(m_response, response, kResponseSize);
}

bool ChallengeResponseEvent::serialize(BitStream* s)
{
    putType(s, getType());
    putBlock(s, m_response, kResponseSize);
    put(s, m_checksum1, 32);
    put(s, m_checksum2, 32);
    put(s, m_checksum3, 32);
    putSigned(s, m_value, 32);
    putFlag(s, m_flag);
    return finish(s);
}

bool ChallengeResponseEvent::deSerialize(BitStream* s)
{
    getBlock(s, m_response, kResponseSize);
    m_checksum1 = get(s, 32);
    m_checksum2 = get(s, 32);
    m_checksum3 = get(s, 32);
    m_value = getSigned(s, 32);
    m_flag = getFlag(s);
    return finish(s);
}

ServerInfoEvent::ServerInfoEvent(std::string& gameId, std::string& customGame, std::string& mapId)
{
    m_gameIdLength = static_cast<uint8_t>(copyText(m_gameId, gameId.data(), gameId.size(), kTextSize - 1));
    m_customGameLength =
        static_cast<uint8_t>(copyText(m_customGame, customGame.data(), customGame.size(), kTextSize - 1));
    m_mapIdLength = static_cast<uint8_t>(copyText(m_mapId, mapId.data(), mapId.size(), kTextSize - 1));
}

bool ServerInfoEvent::serialize(BitStream* s)
{
    putType(s, getType());
    putCounted(s, m_gameId, m_gameIdLength);
    putCounted(s, m_customGame, m_customGameLength);
    putCounted(s, m_mapId, m_mapIdLength);
    return finish(s);
}

bool ServerInfoEvent::deSerialize(BitStream* s)
{
    if (!getCounted(s, m_gameId, kTextSize, false, &m_gameIdLength) ||
        !getCounted(s, m_customGame, kTextSize, false, &m_customGameLength) ||
        !getCounted(s, m_mapId, kTextSize, false, &m_mapIdLength))
        return fail(s);
    return finish(s);
}

ServerInfoEvent2::ServerInfoEvent2(const std::string& name)
{
    m_nameLength = static_cast<uint8_t>(copyText(m_name, name.data(), name.size(), kNameSize - 1));
}

bool ServerInfoEvent2::serialize(BitStream* s)
{
    putType(s, getType());
    putCounted(s, m_name, m_nameLength);
    return finish(s);
}

bool ServerInfoEvent2::deSerialize(BitStream* s)
{
    if (!getCounted(s, m_name, kNameSize, false, &m_nameLength))
        return fail(s);
    return finish(s);
}

CustomCombatEvent::CustomCombatEvent(const std::string& team1Name, const std::string& team2Name,
                                     unsigned char team1Kits, unsigned char team2Kits, unsigned char team1Skins,
                                     unsigned char team2Skins, unsigned char team1Weapons, unsigned char team2Weapons)
    : m_team1Kits(team1Kits), m_team2Kits(team2Kits), m_team1Skins(team1Skins), m_team2Skins(team2Skins),
      m_team1Weapons(team1Weapons), m_team2Weapons(team2Weapons)
{
    // Each name field holds 15 characters and a zero.
    m_team1NameLength =
        static_cast<uint8_t>(copyText(m_team1Name, team1Name.data(), team1Name.size(), kNameSize - 1));
    m_team2NameLength =
        static_cast<uint8_t>(copyText(m_team2Name, team2Name.data(), team2Name.size(), kNameSize - 1));
}

bool CustomCombatEvent::serialize(BitStream* s)
{
    putType(s, getType());
    putCounted(s, m_team1Name, m_team1NameLength);
    putCounted(s, m_team2Name, m_team2NameLength);
    put(s, m_team1Kits, 8);
    put(s, m_team2Kits, 8);
    put(s, m_team1Skins, 8);
    put(s, m_team2Skins, 8);
    put(s, m_team1Weapons, 8);
    put(s, m_team2Weapons, 8);
    return finish(s);
}

bool CustomCombatEvent::deSerialize(BitStream* s)
{
    if (!getCounted(s, m_team1Name, kNameSize, false, &m_team1NameLength) ||
        !getCounted(s, m_team2Name, kNameSize, false, &m_team2NameLength))
        return fail(s);
    m_team1Kits = static_cast<uint8_t>(get(s, 8));
    m_team2Kits = static_cast<uint8_t>(get(s, 8));
    m_team1Skins = static_cast<uint8_t>(get(s, 8));
    m_team2Skins = static_cast<uint8_t>(get(s, 8));
    m_team1Weapons = static_cast<uint8_t>(get(s, 8));
    m_team2Weapons = static_cast<uint8_t>(get(s, 8));
    return finish(s);
}

WelcomeMsgEvent::WelcomeMsgEvent(int index, std::string text) : m_index(static_cast<int8_t>(index))
{
    m_length = static_cast<uint8_t>(copyText(m_text, text.data(), text.size(), kTextSize - 1) + 1);
}

bool WelcomeMsgEvent::serialize(BitStream* s)
{
    putType(s, getType());
    putCounted(s, m_text, m_length);
    putSigned(s, m_index, 8);
    return finish(s);
}

bool WelcomeMsgEvent::deSerialize(BitStream* s)
{
    if (!getCounted(s, m_text, kTextSize, true, &m_length))
        return fail(s);
    m_index = static_cast<int8_t>(getSigned(s, 8));
    return finish(s);
}

GameRulesEvent::GameRulesEvent(bool externalViews, bool allowNoseCam, float soldierFriendlyFireRatio,
                               float ticketRatio, unsigned timeLimit, unsigned worldTime, bool crossHairCenterPoint,
                               bool cpThreatIndicator, bool allowSpectators, bool allowSpectatorChat,
                               bool allowSpectatorVoting, float spectatorSwitchTime)
    : m_soldierFriendlyFireRatio(soldierFriendlyFireRatio), m_externalViews(externalViews),
      m_allowNoseCam(allowNoseCam), m_ticketRatio(ticketRatio), m_timeLimit(timeLimit), m_worldTime(worldTime),
      m_crossHairCenterPoint(crossHairCenterPoint), m_cpThreatIndicator(cpThreatIndicator),
      m_allowSpectators(allowSpectators), m_allowSpectatorChat(allowSpectatorChat),
      m_allowSpectatorVoting(allowSpectatorVoting), m_spectatorSwitchTime(spectatorSwitchTime)
{
}

bool GameRulesEvent::serialize(BitStream* s)
{
    putType(s, getType());
    putFloat(s, m_soldierFriendlyFireRatio);
    putFlag(s, m_externalViews);
    putFlag(s, m_allowNoseCam);
    putFloat(s, m_ticketRatio);
    put(s, m_timeLimit, 32);
    put(s, m_worldTime, 32);
    putFlag(s, m_crossHairCenterPoint);
    putFlag(s, m_cpThreatIndicator);
    putFlag(s, m_allowSpectators);
    putFlag(s, m_allowSpectatorChat);
    putFlag(s, m_allowSpectatorVoting);
    putFloat(s, m_spectatorSwitchTime);
    return finish(s);
}

bool GameRulesEvent::deSerialize(BitStream* s)
{
    m_soldierFriendlyFireRatio = getFloat(s);
    m_externalViews = getFlag(s);
    m_allowNoseCam = getFlag(s);
    m_ticketRatio = getFloat(s);
    m_timeLimit = get(s, 32);
    m_worldTime = get(s, 32);
    m_crossHairCenterPoint = getFlag(s);
    m_cpThreatIndicator = getFlag(s);
    m_allowSpectators = getFlag(s);
    m_allowSpectatorChat = getFlag(s);
    m_allowSpectatorVoting = getFlag(s);
    m_spectatorSwitchTime = getFloat(s);
    return finish(s);
}

bool SetLevelEvent::serialize(BitStream* s)
{
    putType(s, getType());
    putBlock(s, m_levelPath, kTextSize);
    putBlock(s, m_startupText, kTextSize);
    put(s, m_timeAllowedOutside, 8);
    put(s, m_nameTagDistance, 8);
    put(s, m_nameTagDistanceScope, 16);
    put(s, m_scriptCheck, 8);
    put(s, m_team1Tickets, 16);
    put(s, m_team2Tickets, 16);
    put(s, m_minPlayers, 8);
    put(s, m_timeLimit, 32);
    put(s, static_cast<uint32_t>(m_gamePlayMode), 32);
    return finish(s);
}

bool SetLevelEvent::deSerialize(BitStream* s)
{
    getBlock(s, m_levelPath, kTextSize);
    getBlock(s, m_startupText, kTextSize);
    m_timeAllowedOutside = static_cast<uint8_t>(get(s, 8));
    m_nameTagDistance = static_cast<uint8_t>(get(s, 8));
    m_nameTagDistanceScope = static_cast<uint16_t>(get(s, 16));
    m_scriptCheck = static_cast<uint8_t>(get(s, 8));
    m_team1Tickets = static_cast<uint16_t>(get(s, 16));
    m_team2Tickets = static_cast<uint16_t>(get(s, 16));
    m_minPlayers = static_cast<uint8_t>(get(s, 8));
    m_timeLimit = get(s, 32);
    m_gamePlayMode = static_cast<int32_t>(get(s, 32));
    return finish(s);
}

bool SessionIdEvent::serialize(BitStream* s)
{
    putType(s, getType());
    putBlock(s, m_session, kTextSize);
    return finish(s);
}

bool SessionIdEvent::deSerialize(BitStream* s)
{
    getBlock(s, m_session, kTextSize);
    return finish(s);
}

MapEvent::MapEvent(bool flag, const std::string& level, int32_t mode, const std::string& mod)
    : m_flag(flag), m_mode(static_cast<uint8_t>(mode))
{
    init_event_str(m_level, level);
    init_event_str(m_mod, mod);
}

void MapEvent::init_event_str(str_t& str, const std::string& text)
{
    str.length = static_cast<int32_t>(copyText(str.text, text.data(), text.size(), sizeof str.text - 1));
}

void MapEvent::set_event_str(BitStream* s, const str_t& str)
{
    // The length is the holder's own, kept inside the text.
    const uint32_t length = str.length < 0 ? 0u : std::min<uint32_t>(uint32_t(str.length), sizeof str.text);
    putCounted(s, str.text, length);
}

bool MapEvent::get_event_str(BitStream* s, str_t& str)
{
    uint8_t length = 0;
    if (!getCounted(s, str.text, sizeof str.text, false, &length))
        return false;
    str.length = length;
    return true;
}

bool MapEvent::serialize(BitStream* s)
{
    putType(s, getType());
    putFlag(s, m_flag);
    set_event_str(s, m_level);
    put(s, m_mode, 8);
    set_event_str(s, m_mod);
    return finish(s);
}

bool MapEvent::deSerialize(BitStream* s)
{
    m_flag = getFlag(s);
    if (!get_event_str(s, m_level))
        return fail(s);
    m_mode = static_cast<uint8_t>(get(s, 8));
    if (!get_event_str(s, m_mod))
        return fail(s);
    return finish(s);
}

bool DataBaseCompleteEvent::serialize(BitStream* s)
{
    return writeTwo(s, getType(), m_spawnPointManagerId, 16, m_scoreManagerId, 16);
}

bool DataBaseCompleteEvent::deSerialize(BitStream* s)
{
    return readTwo(s, m_spawnPointManagerId, 16, m_scoreManagerId, 16);
}

AckEvent::AckEvent(const unsigned char* check)
{
    std::memcpy(m_check, check, kCheckSize);
}

bool AckEvent::serialize(BitStream* s)
{
    putType(s, getType());
    putBytes(s, reinterpret_cast<const char*>(m_check), kCheckSize);
    return finish(s);
}

bool AckEvent::deSerialize(BitStream* s)
{
    getBytes(s, reinterpret_cast<char*>(m_check), kCheckSize);
    return finish(s);
}

bool CheckSumEvent::serialize(BitStream* s)
{
    putType(s, getType());
    putCounted(s, m_text1, m_text1Length);
    putCounted(s, m_text2, m_text2Length);
    put(s, m_value, 32);
    return finish(s);
}

bool CheckSumEvent::deSerialize(BitStream* s)
{
    if (!getCounted(s, m_text1, kText1Size, false, &m_text1Length) ||
        !getCounted(s, m_text2, kText2Size, false, &m_text2Length))
        return fail(s);
    m_value = get(s, 32);
    return finish(s);
}

bool ConnectionTypeEvent::serialize(BitStream* s)
{
    putType(s, getType());
    putRanged(s, m_connectionType, kTypeBound, 3);
    return finish(s);
}

bool ConnectionTypeEvent::deSerialize(BitStream* s)
{
    return readOne(s, m_connectionType, 3);
}

bool UpdateRateEvent::serialize(BitStream* s)
{
    return writeOne(s, getType(), m_packetsPerSecond, 8);
}

bool UpdateRateEvent::deSerialize(BitStream* s)
{
    return readOne(s, m_packetsPerSecond, 8);
}

bool TimerSyncEvent::serialize(BitStream* s)
{
    return writeTwo(s, getType(), m_timeLimit, 32, m_worldTime, 32);
}

bool TimerSyncEvent::deSerialize(BitStream* s)
{
    return readTwo(s, m_timeLimit, 32, m_worldTime, 32);
}

bool SimulationEvent::serialize(BitStream* s)
{
    putType(s, getType());
    putFlag(s, m_running);
    putFloat(s, m_worldTime);
    return finish(s);
}

bool SimulationEvent::deSerialize(BitStream* s)
{
    m_running = getFlag(s);
    m_worldTime = getFloat(s);
    return finish(s);
}

bool DebugEvent::serialize(BitStream* s)
{
    putType(s, getType());
    putSigned(s, m_value, 32);
    return finish(s);
}

bool DebugEvent::deSerialize(BitStream* s)
{
    m_value = getSigned(s, 32);
    return finish(s);
}

bool GameStatusEvent::serialize(BitStream* s)
{
    putType(s, getType());
    put(s, m_status, 8);
    if (m_status == kRestarting)
        putBlock(s, m_reconnectPassword, kPasswordSize);
    return finish(s);
}

bool GameStatusEvent::deSerialize(BitStream* s)
{
    m_status = static_cast<uint8_t>(get(s, 8));
    if (m_status == kRestarting)
        getBlock(s, m_reconnectPassword, kPasswordSize);
    return finish(s);
}

bool ResetMapEvent::serialize(BitStream* s)
{
    return writeOne(s, getType(), m_highestNetworkId, 32);
}

bool ResetMapEvent::deSerialize(BitStream* s)
{
    return readOne(s, m_highestNetworkId, 32);
}

void ResetMapEvent::eventReceivedByRemote(void* context)
{
    if (!context)
        return;
    if (IGameNetworked* game = networkedGame())
        game->confirmReset(*static_cast<const int32_t*>(context));
}

} // namespace vorn::qz

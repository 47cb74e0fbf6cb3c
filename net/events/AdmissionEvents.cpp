/*
 * Fills outgoing events from the values handed over, and gives the events their serialize and
 * deSerialize. The constructors cut texts to the room of their fields and keep the cut length, so
 * the count that is later sent agrees with the characters after it. The macro lines at the end
 * turn the field list of a class into its two stream methods, so sending and reading follow the
 * same order. ResetMapEvent also acts once the other side has received it, by passing an id on to
 * the game.
 */
#include "net/events/AdmissionEvents.h"

#include <cstring>

#include "net/events/EventWire.h"
#include "net/events/NetworkedGame.h"

namespace vorn::qz {

using namespace wire;

// Reads exactly 10 bytes of challenge, even if a zero comes earlier, so the caller must supply
// that many. A gameId of 20 characters is stored as its first 15 with length 15. The ordinal is
// cut to 8 bits.
ChallengeEvent::ChallengeEvent(const char* challenge, std::string& gameId, int levelCheckOrdinal, int value)
    : m_value(value), m_levelCheckOrdinal(static_cast<uint8_t>(levelCheckOrdinal))
{
    std::memcpy(m_challenge, challenge, kChallengeSize);
    m_gameIdLength = static_cast<uint8_t>(copyText(m_gameId, gameId.data(), gameId.size(), kGameIdSize - 1));
}

// All 73 bytes of response must be readable. m_flag starts false and no argument sets it.
ChallengeResponseEvent::ChallengeResponseEvent(char* response, unsigned checksum1, unsigned checksum2,
                                               unsigned checksum3, int value)
    : m_checksum1(checksum1), m_checksum2(checksum2), m_checksum3(checksum3), m_value(value), m_flag(false)
{
    std::memcpy(m_response, response, kResponseSize);
}

ServerInfoEvent::ServerInfoEvent(std::string& gameId, std::string& customGame, std::string& mapId)
{
    m_gameIdLength = static_cast<uint8_t>(copyText(m_gameId, gameId.data(), gameId.size(), kTextSize - 1));
    m_customGameLength =
        static_cast<uint8_t>(copyText(m_customGame, customGame.data(), customGame.size(), kTextSize - 1));
    m_mapIdLength = static_cast<uint8_t>(copyText(m_mapId, mapId.data(), mapId.size(), kTextSize - 1));
}

ServerInfoEvent2::ServerInfoEvent2(const std::string& name)
{
    m_nameLength = static_cast<uint8_t>(copyText(m_name, name.data(), name.size(), kNameSize - 1));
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

WelcomeMsgEvent::WelcomeMsgEvent(int index, std::string text) : m_index(static_cast<int8_t>(index))
{
    // The length counts the zero: a text of 5 characters gives 6 and an empty one gives 1. 63
    // characters give 64, the most the reader accepts for this field.
    m_length = static_cast<uint8_t>(copyText(m_text, text.data(), text.size(), kTextSize - 1) + 1);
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

// mode is cut to 8 bits, the width it has on the wire.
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
    Writer(s).text(str.text, str.length);
}

// True means the count was read and is at most 63. If the characters then run short, the stream's
// error stays set for the caller to check; on the way through fields, readEvent does that. On
// false str is unchanged.
bool MapEvent::get_event_str(BitStream* s, str_t& str)
{
    return Reader(s).text(str.text, str.length);
}

AckEvent::AckEvent(const unsigned char* check)
{
    std::memcpy(m_check, check, kCheckSize);
}

// The id confirmed is the one context points to, not m_highestNetworkId, so context must point to
// an int32_t. Nothing happens when context is null or there is no game.
void ResetMapEvent::eventReceivedByRemote(void* context)
{
    if (!context)
        return;
    if (IGameNetworked* game = networkedGame())
        game->confirmReset(*static_cast<const int32_t*>(context));
}

// A line here defines both stream methods of its class, so a new event with fields of its own
// needs one too. DatabaseCompleteAckEvent has no line because it inherits the methods of
// SuicideEvent.
GAMEHOST_EVENT_FIELDS(ChallengeEvent)
GAMEHOST_EVENT_FIELDS(ChallengeResponseEvent)
GAMEHOST_EVENT_FIELDS(ServerInfoEvent)
GAMEHOST_EVENT_FIELDS(ServerInfoEvent2)
GAMEHOST_EVENT_FIELDS(CustomCombatEvent)
GAMEHOST_EVENT_FIELDS(WelcomeMsgEvent)
GAMEHOST_EVENT_FIELDS(GameRulesEvent)
GAMEHOST_EVENT_FIELDS(SetLevelEvent)
GAMEHOST_EVENT_FIELDS(SessionIdEvent)
GAMEHOST_EVENT_FIELDS(MapEvent)
GAMEHOST_EVENT_FIELDS(DataBaseCompleteEvent)
GAMEHOST_EVENT_FIELDS(AckEvent)
GAMEHOST_EVENT_FIELDS(CheckSumEvent)
GAMEHOST_EVENT_FIELDS(ConnectionTypeEvent)
GAMEHOST_EVENT_FIELDS(UpdateRateEvent)
GAMEHOST_EVENT_FIELDS(TimerSyncEvent)
GAMEHOST_EVENT_FIELDS(SimulationEvent)
GAMEHOST_EVENT_FIELDS(DebugEvent)
GAMEHOST_EVENT_FIELDS(GameStatusEvent)
GAMEHOST_EVENT_FIELDS(ResetMapEvent)

} // namespace vorn::qz

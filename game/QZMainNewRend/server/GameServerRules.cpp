// The server game's rule broadcasts, team switching, clan tags, team-kill
// settings and the AI step.

#include <algorithm>

#include "engine/world/faces/IPlayerManager.h"
#include "game/QZMainNewRend/server/GameServer.h"
#include "game/QZMainNewRend/server/GameServerJoin.h"
#include "game/QZMainNewRend/server/ServerSettings.h"
#include "net/connection/ClientConnection.h"
#include "net/events/PlayerEvents.h"

namespace vorn::qz {

// Changes rule settings and teams on the running server and tells the ready clients. The setters
// of broadcast rules store the new value first and then call sendGameRulesToAll, which reads the
// full set through the getters; sending before storing would carry the old value. Auto reload and
// team switches go out as events of their own, and the team-kill limit is stored without a
// message. Clan tags tie a name to a team, which takes that player out of automatic balancing.
void GameServer::sendGameRulesToAll()
{
    sendToReadyClients(GameRulesEvent(getExternalViews(), getAllowNoseCam(), getSoldierFFRatio(), getTicketRatio(),
                                      getTimeLimit(), static_cast<unsigned>(m_worldTime), getCrossHairCenterPoint(),
                                      getCPThreatIndicator(), getAllowSpectators(), getAllowSpectatorChat(),
                                      getAllowSpectatorVoting(), getAllowSpectatorSwitchTime()));
}

void GameServer::setTimeLimit(unsigned int seconds)
{
    Game::setTimeLimit(seconds);
    sendGameRulesToAll();
}

void GameServer::setAllowNoseCam(bool on)
{
    m_allowNoseCam = on;
    sendGameRulesToAll();
}

void GameServer::setExternalViews(bool on)
{
    m_externalViews = on;
    sendGameRulesToAll();
}

void GameServer::setCrossHairCenterPoint(bool on)
{
    m_crossHairCenterPoint = on;
    sendGameRulesToAll();
}

void GameServer::setCPThreatIndicator(bool on)
{
    m_cpThreatIndicator = on;
    sendGameRulesToAll();
}

void GameServer::setAllowSpectators(bool on)
{
    m_allowSpectators = on;
    sendGameRulesToAll();
}

void GameServer::setAllowSpectatorChat(bool on)
{
    m_allowSpectatorChat = on;
    sendGameRulesToAll();
}

void GameServer::setAllowSpectatorVoting(bool on)
{
    m_allowSpectatorVoting = on;
    sendGameRulesToAll();
}

void GameServer::setAllowSpectatorSwitchTime(float seconds)
{
    m_allowSpectatorSwitchTime = seconds;
    sendGameRulesToAll();
}

void GameServer::setNrOfTKToKick(float count)
{
    // Negative counts become 0, and spawnPlayer reads 0 as no limit, so -3 turns the kick off.
    m_nrOfTKToKick = std::max(count, 0.0f);
}

void GameServer::setAutoReload(int playerId, bool on)
{
    QZPlayer* player = getQZPlayerById(playerId);
    if (!player)
        return;
    player->setAutoReload(on);
    sendToReadyClients(AutoReloadEvent(static_cast<unsigned char>(playerId), on));
}

void GameServer::autoSwitchTeams()
{
    if (!mox2::world::playerManager)
        return;
    for (mox2::world::IPlayer* record : mox2::world::playerManager->getPlayers()) {
        QZPlayer* player = getQZPlayer(record);
        if (!player || player->getIsAIPlayer() || player->isSpectator())
            continue;
        // Only 1 and 2 have an opposite side; a player on another team number stays where it is.
        const int team = player->getTeam();
        if (team != 1 && team != 2)
            continue;
        player->setTeam(team == 1 ? 2 : 1);
        SetTeamEvent event;
        event.m_playerId = static_cast<std::uint8_t>(player->getId());
        // Read back after setTeam, so the clients get the new team.
        event.m_team = static_cast<std::uint8_t>(player->getTeam());
        sendToReadyClients(event);
    }
}

int GameServer::findClanTagTeam(QZPlayer* player) const
{
    if (!player)
        return 0;
    const std::string& name = player->getName();
    const std::string& team1 = ServerSettings::m_clanTagTeam1;
    const std::string& team2 = ServerSettings::m_clanTagTeam2;
    // An empty tag must be skipped, because find succeeds at 0 for an empty string and would match
    // every name. Team 1 is tested first, so a name holding both tags gives 1.
    if (!team1.empty() && name.find(team1) != std::string::npos)
        return 1;
    if (!team2.empty() && name.find(team2) != std::string::npos)
        return 2;
    return 0;
}

bool GameServer::shouldBeAutoBalanced(QZPlayer* player) const
{
    return m_autoBalanceTeam && findClanTagTeam(player) == 0;
}

} // namespace vorn::qz

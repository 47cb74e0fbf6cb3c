/*
 * Feeds the status kit from the game's data store. update() polls the kit, which calls the
 * ASEQuery_want functions from inside ASEQuery_check; they find the host through the global
 * aseHost, have its owner refill the store and pass the values on as text. The three depend on the
 * kit's order, since rules and players read info values that only the status step refills.
 * m_active pairs each successful kit start with one shutdown.
 */
#include "game/Matchmaking/ASEHost.h"

#include "game/Matchmaking/AseKit.h"

#include <climits>
#include <cstdio>

namespace vorn::matchmaking::ase {

ASEHost* aseHost = nullptr;

const char* const kExtraRuleNames[10] = {"averageFPS", "dedicated", "reservedslots", "roundTime", "roundTimeRemain",
                                         "status",     "tickets1",  "tickets2",      "mapId",     "gameId"};

ASEHost::ASEHost(std::string name, HostMatchmaking* owner, std::string address, unsigned port)
    : m_name(std::move(name)), m_owner(owner), m_address(std::move(address)), m_port(port)
{
    // The newest host takes over the kit's requests. The destructor clears the pointer only if it
    // still names that host, so destroying an older one leaves its successor reachable.
    aseHost = this;
}

ASEHost::~ASEHost()
{
    stop();
    if (aseHost == this)
        aseHost = nullptr;
}

void ASEHost::update()
{
    if (m_active && ASEQuery_check() == 0)
        std::fputs("asehost error\n", stderr);
}

void ASEHost::start()
{
    if (m_active)
        return;
    const int gamePort = m_owner ? m_owner->m_gamePort : 0;
    // A zero result leaves m_active false, so stop() will not shut down a kit this host did not
    // open, and start() can be tried again.
    if (ASEQuery_initialize2(gamePort, 1, m_address.c_str(), static_cast<int>(m_port)) == 0) {
        std::fputs("asehost init error\n", stderr);
        return;
    }
    m_active = true;
}

void ASEHost::stop()
{
    if (!m_active)
        return;
    ASEQuery_shutdown();
    m_active = false;
}

void ASEHost::basicRequest(char*, int)
{
    if (m_active && m_owner)
        m_owner->basicRequest(nullptr);
}

void ASEHost::infoRequest(char*, int)
{
    if (m_active && m_owner)
        m_owner->infoRequest(nullptr);
}

void ASEHost::rulesRequest(char*, int)
{
    if (m_active && m_owner)
        m_owner->rulesRequest(nullptr);
}

void ASEHost::playersRequest(char*, int)
{
    if (m_active && m_owner) {
        // The kit has no request for teams, so their data is refreshed together with the players.
        m_owner->playersRequest(nullptr);
        m_owner->teamsRequest(nullptr);
    }
}

namespace {

int listedPlayers(const ServerData& data)
{
    // 200 players become 64, while a negative count is not raised here and makes the loop in
    // ASEQuery_wantplayers run zero times.
    const long n = data.getIntData(info, "numplayers");
    return clampToInt(n > kMaxListedPlayers ? kMaxListedPlayers : n);
}

} // namespace

} // namespace vorn::matchmaking::ase

using namespace vorn::matchmaking;

void ASEQuery_wantstatus()
{
    ase::ASEHost* host = ase::aseHost;
    if (!host)
        return;
    host->basicRequest(nullptr, 0);
    host->infoRequest(nullptr, 0);
    // Returning without a status is allowed: buildStatusReply then fills in blank fields itself.
    if (!host->owner())
        return;
    const ServerData& data = host->owner()->data();
    // The temporary strings behind these pointers live until the call returns, which is enough
    // because the kit copies the text. Only the exact text "1" counts as a set password.
    ASEQuery_status(data.getStringData(info, "hostname").c_str(), data.getStringData(info, "gametype").c_str(),
                    data.getStringData(info, "mapname").c_str(), data.getStringData(basic, "gamever").c_str(),
                    data.getStringData(info, "password") == "1" ? 1 : 0, ase::listedPlayers(data),
                    clampToInt(data.getIntData(info, "maxplayers")));
}

void ASEQuery_wantrules()
{
    ase::ASEHost* host = ase::aseHost;
    if (!host)
        return;
    host->rulesRequest(nullptr, 0);
    if (!host->owner())
        return;
    const ServerData& data = host->owner()->data();
    for (const auto& [key, value] : data.getMapFromKey(rules))
        ASEQuery_addrule(key.second.c_str(), value.c_str());
    // These come from info, which rulesRequest does not refill; they are as fresh as the preceding
    // ASEQuery_wantstatus call.
    for (const char* name : ase::kExtraRuleNames)
        ASEQuery_addrule(name, data.getStringData(info, name).c_str());
}

void ASEQuery_wantplayers()
{
    ase::ASEHost* host = ase::aseHost;
    if (!host)
        return;
    host->playersRequest(nullptr, 0);
    if (!host->owner())
        return;
    const ServerData& data = host->owner()->data();
    const int n = ase::listedPlayers(data);
    for (int i = 0; i < n; ++i) {
        const unsigned row = static_cast<unsigned>(i);
        // Score 12 with 9 kills and 4 deaths is shown as "12 (9/4)".
        const std::string score = data.getStringData(players, row, "score_") + " (" +
                                  data.getStringData(players, row, "kills_") + "/" +
                                  data.getStringData(players, row, "deaths_") + ")";
        ASEQuery_addplayer(data.getStringData(players, row, "player_").c_str(),
                           data.getStringData(players, row, "team_").c_str(), nullptr, score.c_str(),
                           data.getStringData(players, row, "ping_").c_str(), nullptr);
    }
}

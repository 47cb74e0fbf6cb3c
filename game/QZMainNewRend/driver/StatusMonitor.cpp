/*
 * Draws the server's status on a terminal as nine fixed header rows with the newest console lines
 * below them. StatusMonitor::update drives it: the terminal object polls one key and decides
 * whether a redraw is due, and only then is the screen cleared, the header and console area drawn,
 * and the result flushed. StatusKeyPoll makes that decision and passes translated keys to the
 * console. The header reads the driver, game, score, player and level objects through global
 * pointers, and each may be null, in which case its values fall back to zero or its rows stay
 * blank.
 */
#include "game/QZMainNewRend/driver/StatusMonitor.h"

#include <cmath>
#include <cstdio>

#include "console/Console.h"
#include "core/strings/StringUtils.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/module/WorldPref.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "game/QZScoreSystem/IScoreManager.h"
#include "game/QzMenu/LevelManager.h"
#include "game/modes/GameModeManager.h"
#include "game/objects/services/IGame.h"
#include "net/replication/GameNetworked.h"

namespace vorn::qz {

namespace {

const std::string kSeparator(79, '-');

const char* modeName(int mode)
{
    switch (mode) {
    case 1: return "CTF";
    case 2: return "CONQUEST";
    case 3: return "TDM";
    case 4: return "COOP";
    case 5: return "CCOMBAT";
    case 6: return "EVOL";
    default: return "????";
    }
}

const char* statusName(int status)
{
    switch (status) {
    case 1: return "[playing]";
    case 2: return "[endgame]";
    case 3: return "[pregame]";
    case 4: return "[paused]";
    case 5: return "[restart]";
    default: return "[unknown]";
    }
}

// A missing score manager or a team without a record counts as 0 tickets, so the header can be
// drawn before any scores exist.
int tickets(int team)
{
    if (!mox2::world::scoreManager)
        return 0;
    const mox2::world::TeamScore* score = mox2::world::scoreManager->getTeamScore(static_cast<std::uint32_t>(team));
    return score ? score->m_tickets : 0;
}

} // namespace

// Backspace and Enter arrive under several codes, depending on the terminal, and are folded into 8
// and 13. Arrow and page keys become control characters: down is 14, up 16, next page 6 and
// previous page 2. A resize gives 0, so nothing is typed, yet poll still asks for a redraw at the
// new size.
char StatusKeyPoll::translateKey(int key)
{
    switch (key) {
    case 8: case 127: case kKeyBackspace: return 8;
    case 10: case 13: case kKeyEnter: return 13;
    case kKeyDown: return 14;
    case kKeyUp: return 16;
    case kKeyNextPage: return 6;
    case kKeyPreviousPage: return 2;
    case kKeyResize: case 0: return 0;
    default: return static_cast<char>(key & 0xff);
    }
}

// Every key redraws at once, so typing is echoed without delay. Each redraw restarts the idle
// interval: after a key at 10.0 the next idle redraw comes with the first poll later than 10.5.
// The initial m_lastRedraw of -1000 makes the first poll draw on any clock that starts near zero.
bool StatusKeyPoll::poll(double now, int key, mox2::io::Console* console)
{
    if (key < 0) {
        if (now - m_lastRedraw > 0.5) {
            m_lastRedraw = now;
            return true;
        }
        return false;
    }
    const char c = translateKey(key);
    if (c != 0 && console)
        console->updateAsciiKey(c);
    m_lastRedraw = now;
    return true;
}

StatusMonitor::StatusMonitor() : m_impl(StatusMonitorImpl::createInstance()) {}

StatusMonitor::StatusMonitor(StatusMonitorImpl* impl) : m_impl(impl) {}

StatusMonitor::~StatusMonitor() = default;

bool StatusMonitor::quit_p()
{
    return m_impl->quit_p();
}

bool StatusMonitor::hasScreen()
{
    int columns = -1, rows = -1;
    m_impl->getDimensions(columns, rows);
    return columns >= 0 && rows >= 0;
}

// Fractions are cut off and there is no hour field: 125.9 gives "2:05" and 3600 gives "60:00".
// Negative values and NaN fail the comparison and give "0:00".
std::string StatusMonitor::minutesSeconds(double seconds)
{
    const long whole = seconds > 0.0 ? static_cast<long>(seconds) : 0;
    return mox2::formatString("%ld:%02ld", whole / 60, whole % 60);
}

std::size_t StatusMonitor::firstShownLine(const std::vector<std::string>& lines, int freeRows, int width)
{
    // Returning the size gives the caller an empty range, and keeps size() - 1 below from wrapping
    // around on an empty list.
    if (lines.empty() || freeRows <= 0)
        return lines.size();
    long budget = std::min<long>(freeRows, static_cast<long>(lines.size()));
    std::size_t start = 0;
    for (std::size_t i = lines.size(); i-- > 0 && budget > 0;) {
        const std::size_t length = lines[i].size();
        if (width > 0 && length > static_cast<std::size_t>(width)) {
            const std::size_t k = length / static_cast<std::size_t>(width);
            start += k;
            budget -= static_cast<long>(k) + 1;
        } else {
            budget -= 1;
        }
    }
    // Wrapped rows of many long lines may add up past the newest line.
    return std::min(start, lines.size() - 1);
}

void StatusMonitor::update()
{
    // This call also reads the keyboard, so it has to run on every update, even when nothing is
    // drawn.
    if (!m_impl->shouldUpdate())
        return;
    int columns = -1, rows = -1;
    m_impl->getDimensions(columns, rows);
    m_impl->clearScreen();
    // Without a driver the header rows stay blank; the console area still starts at row 9.
    if (setup)
        drawHeader(*setup, columns);
    drawConsole(columns, rows);
    m_impl->flushToScreen();
}

void StatusMonitor::drawHeader(const Setup& driver, int)
{
    const ServerSettings& settings = driver.m_serverSettings;
    IGameServer* server =
        game ? static_cast<IGameServer*>(game->queryInterface(IID_IGameServer)) : nullptr;
    // Takes the row first, while outputString takes the column first; the swap happens only here.
    auto out = [this](int row, int column, const std::string& text) { m_impl->outputString(column, row, text); };

    out(0, 0, "Frontstrike Tarvish Dedicated Server " + std::string(getVersionNumber()));
    out(1, 0, qzVersion_long);
    out(2, 0, "\"" + settings.m_serverName + "\"");
    // The catalogue's display name of the current level, else the level's own
    // name; the browser map name is the lobby's.
    const menu::LevelManager* levels = menu::levelManager;
    const bool displayName = levels && levels->m_currentLevel && !levels->m_currentLevel->m_name.empty();
    out(2, 41, "Map: " + (displayName ? levels->m_currentLevel->m_name : driver.getCurrentLevel()));

    std::string address = settings.m_serverIP;
    if (address == "0.0.0.0" && server)
        address = server->getIP();
    std::string line = "IP: " + address + " Port: " + std::to_string(settings.m_serverPort) + " ";
    if (!settings.m_internet)
        line += "(LAN)";
    out(3, 0, line);
    out(3, 59, "Map mod: " + driver.getMapId());
    out(3, 41, "Mod: " + driver.getCurrentCustomGame().id);

    out(4, 18, std::string("XML log: ") +
                   (!settings.m_eventLogging ? "disabled" : !settings.m_eventLogCompression ? "uncompressed" : "compressed"));
    const int humans = mox2::world::playerManager ? mox2::world::playerManager->getNumberOfHumanPlayers() : 0;
    const int spectators = mox2::world::playerManager ? mox2::world::playerManager->getNumberOfSpectators() : 0;
    line = "Players: " + std::to_string(humans) + "/" + std::to_string(settings.m_maxPlayers);
    if (settings.m_numReservedSlots != 0)
        line += " Resrv: " + std::to_string(settings.m_numReservedSlots);
    if (spectators > 0)
        line += " Spec: " + std::to_string(spectators);
    out(4, 41, line);

    // Outside evolution the round is the configured number minus the server's count plus 1: with 3
    // configured, a count of 3 shows round 1 and a count of 1 shows round 3. A non-null server
    // implies a non-null game, so the time limit needs no check of its own.
    if (server) {
        // Evolution counts its passes through the scenario.
        const long round = driver.m_currentGamePlayMode == GPM_EVOL
                               ? (gameModeManager ? gameModeManager->getEvolution()->m_nbrRoundsPlayed : 0)
                               : static_cast<long>(settings.m_numberOfRounds) -
                                     static_cast<long>(server->getNrOfRounds()) + 1;
        out(5, 41, "Round: " + std::to_string(round) + "/" + std::to_string(settings.m_numberOfRounds) + " ( " +
                       minutesSeconds(mox2::WorldPref::mWorldTime) + " / " +
                       minutesSeconds(static_cast<double>(game->getTimeLimit())) + " )");
    }

    // The frame rate is rounded to the nearest whole number, while the two frame times are turned
    // into milliseconds and truncated: 59.6 shows as 60, and 0.0165 as 16.
    float shortest = 0.0f, longest = 0.0f;
    const float fps = driver.getDedicatedAverageFPS(&shortest, &longest);
    out(6, 0, mox2::formatString("FPS: %2d/%g   [%d : %d]", static_cast<int>(fps + 0.5f),
                                 static_cast<double>(driver.m_frameRateLimit), static_cast<int>(shortest * 1000.0f),
                                 static_cast<int>(longest * 1000.0f)));
    out(6, 41, mox2::formatString("RED %3d, BLUE %d", tickets(1), tickets(2)));
    out(6, 63, modeName(static_cast<int>(driver.m_currentGamePlayMode)));

    if (server) {
        unsigned int multi = 0, skipped = 0;
        server->getFrameStats(multi, skipped);
        out(7, 0, mox2::formatString("OS: %u SK %u Util%%: %4.1f", multi, skipped,
                                     static_cast<double>(driver.getAverageCPUToSleepRatio() * 100.0f)));
    }
    // Without a game the status is 0, which shows as "[unknown]".
    out(7, 41, statusName(game ? static_cast<int>(game->getGameStatus()) : 0));
    out(8, 0, kSeparator);
}

// Nine rows belong to the header, so 24 rows leave 15. The -1 reported without a screen gives a
// negative number and ends here too.
void StatusMonitor::drawConsole(int columns, int rows)
{
    const int freeRows = rows - 9;
    if (freeRows <= 0 || !mox2::io::mainConsole)
        return;
    std::vector<std::string> lines;
    mox2::io::mainConsole->getLines(freeRows, lines);
    int row = 9;
    for (std::size_t i = firstShownLine(lines, freeRows, columns); i < lines.size(); ++i) {
        m_impl->outputString(0, row, lines[i]);
        row += 1;
        // Must count wrapped rows exactly as firstShownLine does, or lines would overwrite each
        // other or run off the bottom.
        if (columns > 0 && lines[i].size() > static_cast<std::size_t>(columns))
            row += static_cast<int>(lines[i].size() / static_cast<std::size_t>(columns));
    }
}

} // namespace vorn::qz

/*
 * Writes a server's event log as XML, plain or as one zlib stream, with rounds, events and round
 * statistics nested in a root element. openEventLog chooses an unused name, opens the file and
 * writes the root tag; the other methods then build text and hand it to writeCompressed, which
 * leads through deflateInto to put, the single place that writes to the file. The flags m_logOpen
 * and m_inRound record which elements still need closing, and closeFile closes them in order
 * before it ends the stream. Once a write fails, m_writeFailed stays set and all later output is
 * dropped. Without an open file the logging calls do nothing.
 */
#include "game/QZMainNewRend/server/EventLogger.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "core/diagnostics/Debug.h"
#include "core/strings/StringUtils.h"
#include "core/system/PreciseClock.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/faces/IPlayerManager.h"
#include "game/QZMainNewRend/server/GameDriver.h"
#include "game/QZMainNewRend/server/GameEnums.h"
#include "game/QZScoreSystem/IScoreManager.h"
#include "game/objects/services/QZPlayer.h"
#include "io/files/FileSystem.h"
#include "io/files/UnixFileSystem.h"
#include "io/module/IoSingletons.h"

namespace vorn::qz {

namespace {

// The value goes in as it stands, so text that may hold markup characters has to pass through
// escape first.
std::string setting(const std::string& name, const std::string& value)
{
    return "  <qz:setting name=\"" + name + "\">" + value + "</qz:setting>\n";
}

std::string setting(const std::string& name, int value)
{
    return setting(name, std::to_string(value));
}

std::string statLine(const std::string& name, const std::string& value)
{
    return "    <qz:statparam name=\"" + name + "\">" + value + "</qz:statparam>\n";
}

// One clock serves all loggers: it stamps rounds, events and statistics and also times the
// flushes.
EventLogger::Clock g_clock = &mox2::getPreciseTime;

std::string clockText()
{
    return EventLogger::number(g_clock());
}

} // namespace

// Null brings back the precise system clock.
void EventLogger::setClock(Clock clock)
{
    g_clock = clock ? clock : &mox2::getPreciseTime;
}

EventLogger::EventLogger(bool compression) : m_compression(compression) {}

EventLogger::~EventLogger()
{
    closeFile();
}

std::string EventLogger::number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Makes a text fit for element content. Bytes outside 32 to 126 turn into a qz:nonprint element
// holding their decimal value, so a line feed is kept as 10 and byte 233 as 233. Quotes pass
// unchanged, so the result does not suit an attribute value.
std::string EventLogger::escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // A plain char may be signed: byte 233 would otherwise be compared and printed as -23.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (byte >= 32 && byte <= 126)
            out += c;
        else
            out += "<qz:nonprint>" + std::to_string(byte) + "</qz:nonprint>";
    }
    return out;
}

// Sets up the compressor before creating the file, so that a failure there leaves no empty log
// behind. A logger that already has an open file refuses a second one.
bool EventLogger::openFile(const std::string& path)
{
    if (m_file.isOpen())
        return false;
    // The zeroed structure also selects zlib's default memory functions, which deflateInit expects
    // to be set beforehand.
    m_deflate = z_stream{};
    if (m_compression) {
        if (deflateInit(&m_deflate, 9) != Z_OK)
            return false;
        m_deflateReady = true;
    }
    // An existing file is never emptied: an earlier log stays whole.
    if (!m_file.open(path, mox2::io::FMCreateNew, mox2::io::FAWrite, 0)) {
        // Undoes the setup, and the cleared flag keeps closeFile from ending the same stream a
        // second time.
        if (m_deflateReady)
            deflateEnd(&m_deflate);
        m_deflateReady = false;
        return false;
    }
    m_path = path;
    m_writeFailed = false;
    m_unflushed = false;
    m_lastFlush = g_clock();
    return true;
}

// The first failed or short write is final, so nothing can follow a gap in the log. Later calls
// return at once, which also limits the warning to one.
void EventLogger::put(const void* data, unsigned int size)
{
    if (m_writeFailed || size == 0)
        return;
    // Cleared first so that a short write that sets no error is reported as "short write" and not
    // with an older, unrelated error.
    errno = 0;
    if (m_file.write(data, size) == size)
        return;
    // A log with a hole reads as a whole one (plain) or inflates no further
    // (deflated): it ends where the write failed, and says so once.
    const int error = errno;
    m_writeFailed = true;
    mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "")
        << "The event log " << mox2::printableText(mox2::io::UnixFileSystem::fixFileName(m_path), PATH_MAX)
        << " cannot be written (" << (error ? std::strerror(error) : "short write")
        << "): it ends here, the events after this are not logged";
}

// Runs the compressor over the input the caller has placed in m_deflate and passes each filled
// block to put. It repeats while the output came back full, since more may be pending, or while
// input is left. On return the input is used up unless zlib reported an error, so callers may pass
// temporary strings.
void EventLogger::deflateInto(int flush)
{
    do {
        m_deflate.next_out = m_output.data();
        m_deflate.avail_out = kOutputSize;
        const int result = deflate(&m_deflate, flush);
        if (result == Z_STREAM_ERROR)
            break;
        const unsigned int produced = kOutputSize - m_deflate.avail_out;
        if (produced)
            put(m_output.data(), produced);
        // Z_BUF_ERROR ends the loop here when the block before was filled exactly and nothing
        // remained to flush.
        if (result != Z_OK)
            break;
    } while (m_deflate.avail_out == 0 || m_deflate.avail_in != 0);
}

// Pushes text still held inside the compressor out to the file, at most once per kFlushInterval.
// Without it a killed process would lose all the text zlib had not yet emitted. m_unflushed avoids
// empty flush blocks while nothing new is logged.
void EventLogger::flushIfDue()
{
    if (!m_unflushed || !m_deflateReady || m_writeFailed || !m_file.isOpen())
        return;
    const double now = g_clock();
    // A clock set back counts as due: the cadence never stalls.
    if (now >= m_lastFlush && now - m_lastFlush < kFlushInterval)
        return;
    // No new input: the call only drives out what is already buffered, and Z_SYNC_FLUSH ends it on
    // a byte boundary so that a reader can inflate everything up to this point.
    m_deflate.next_in = nullptr;
    m_deflate.avail_in = 0;
    deflateInto(Z_SYNC_FLUSH);
    m_unflushed = false;
    m_lastFlush = now;
}

// All log text passes through here, plain logs included; those go straight to put.
void EventLogger::writeCompressed(const std::string& text)
{
    if (!m_compression) {
        put(text.data(), static_cast<unsigned int>(text.size()));
        return;
    }
    if (!m_deflateReady || m_writeFailed)
        return;
    // zlib may declare its input pointer without const, but deflate only reads from it.
    m_deflate.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    m_deflate.avail_in = static_cast<uInt>(text.size());
    deflateInto(Z_NO_FLUSH);
    // Set before the check, so that this very text is flushed when the interval has already run
    // out.
    m_unflushed = true;
    flushIfDue();
}

// timeText is the stamp used in the file name, which ties the two together; the stamps of rounds
// and events are clock values instead.
void EventLogger::beginLog(const std::string& timeText)
{
    if (!m_file.isOpen())
        return;
    m_logOpen = true;
    writeCompressed("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<qz:log engine=\"" + getFullVersion() +
                    "\" timestamp=\"" + timeText + "\" xmlns:qz=\"" + kEventLogNamespace + "\">\n");
}

// An open round is closed first, because its end tag has to stand inside the root element.
void EventLogger::endLog()
{
    if (!m_file.isOpen())
        return;
    if (m_inRound)
        endRound();
    m_logOpen = false;
    writeCompressed("</qz:log>\n");
}

// Starts a round with a snapshot of the server settings. A round still open is ended first, so
// rounds never nest. The whole block is put together in memory and written in one call.
void EventLogger::beginRound()
{
    if (!m_file.isOpen())
        return;
    if (m_inRound)
        endRound();
    m_inRound = true;
    std::string text = "<qz:round timestamp=\"" + clockText() + "\">\n<qz:server>\n";
    // Without a driver the server element is still written, only empty, so the structure stays the
    // same.
    if (IGameDriver* driver = gameDriver()) {
        const ServerSettings& s = driver->getServerSettings();
        const int mode = static_cast<int>(s.m_gamePlayMode);
        const std::string mod = driver->getRunningModName();
        text += setting("server name", escape(s.m_serverName));
        text += setting("port", s.m_serverPort);
        text += setting("modid", mod);
        // The map id names the mod the current level comes from.
        text += setting("mapid", mod);
        text += setting("map", driver->getCurrentLevel());
        // Only modes 1 to 6 are passed to gpmToString; any other value is logged as "unknown".
        text += setting("game mode", mode >= 1 && mode <= 6 ? gpmToString(s.m_gamePlayMode) : std::string("unknown"));
        text += setting("gametime", s.m_gameTime);
        text += setting("maxplayers", s.m_maxPlayers);
        text += setting("scorelimit", s.m_scoreLimit);
        text += setting("norounds", s.m_numberOfRounds);
        text += setting("spawntime", s.m_spawnTime);
        text += setting("spawndelay", s.m_spawnDelay);
        text += setting("gamestartdelay", s.m_gameStartDelay);
        text += setting("roundstartdelay", s.m_gameRoundStartDelay);
        text += setting("soldierff", s.m_soldierFriendlyFire);
        text += setting("vehicleff", s.m_vehicleFriendlyFire);
        text += setting("ticketratio", s.m_ticketRatio);
        // Switches are written as 1 or 0, here and below.
        text += setting("internet", s.m_internet ? 1 : 0);
        text += setting("alliedtr", s.m_alliedTeamRatio);
        text += setting("axistr", s.m_axisTeamRatio);
        text += setting("coopskill", s.m_coopAiSkill);
        text += setting("coopcpu", s.m_coopCpu);
        text += setting("allownosecam", s.m_allowNoseCam ? 1 : 0);
        text += setting("freecamera", s.m_freeCamera ? 1 : 0);
        text += setting("externalviews", s.m_externalViews ? 1 : 0);
        text += setting("autobalance", s.m_autoBalanceTeams ? 1 : 0);
        text += setting("tagdistance", s.m_nameTagDistance);
        text += setting("tagdistancescope", s.m_nameTagDistanceScope);
        text += setting("kickback", number(s.m_kickBack));
        text += setting("kickbacksplash", number(s.m_kickBackOnSplash));
        text += setting("soldierffonsplash", s.m_soldierFriendlyFireOnSplash);
        text += setting("vehicleffonsplash", s.m_vehicleFriendlyFireOnSplash);
        text += setting("hitindication", s.m_hitIndication ? 1 : 0);
        text += setting("tkpunish", s.m_tkPunishMode ? 1 : 0);
    }
    text += "</qz:server>\n";
    writeCompressed(text);
}

// Writes the end tag without looking at m_inRound; the callers in this class test the flag first.
void EventLogger::endRound()
{
    if (!m_file.isOpen())
        return;
    m_inRound = false;
    writeCompressed("</qz:round>\n");
}

// Opens an event that stays open for addEventParam calls until endEvent. With a player given, the
// id and location come first. The name is written unescaped.
void EventLogger::beginEvent(const std::string& name, mox2::world::IPlayer* player)
{
    if (!m_file.isOpen())
        return;
    writeCompressed("<qz:event name=\"" + name + "\" timestamp=\"" + clockText() + "\">\n");
    if (!player)
        return;
    addEventParam("player_id", player->getId());
    // The location is that of the object the player controls. Without one the parameter keeps its
    // name but has the type string instead of vec3, so a reader has to look at the type.
    if (mox2::world::IObject* vehicle = player->getVehicle())
        addEventParam("player_location", vehicle->getAbsolutePosition());
    else
        addEventParam("player_location", std::string("(unknown)"));
}

// The text is escaped here, so callers pass it raw; passing escaped text would escape it twice.
void EventLogger::addEventParam(const std::string& name, const std::string& text)
{
    if (m_file.isOpen())
        writeCompressed("    <qz:param type=\"string\" name=\"" + name + "\">" + escape(text) + "</qz:param>\n");
}

void EventLogger::addEventParam(const std::string& name, int value)
{
    if (m_file.isOpen())
        writeCompressed("    <qz:param type=\"int\" name=\"" + name + "\">" + std::to_string(value) + "</qz:param>\n");
}

// The three coordinates are joined by slashes, as in 1.5/0/-20, each in the six-digit form of
// number.
void EventLogger::addEventParam(const std::string& name, const mox2::Vec3& value)
{
    if (m_file.isOpen())
        writeCompressed("    <qz:param type=\"vec3\" name=\"" + name + "\">" + number(value.x) + "/" + number(value.y) +
                        "/" + number(value.z) + "</qz:param>\n");
}

void EventLogger::endEvent()
{
    if (m_file.isOpen())
        writeCompressed("</qz:event>\n");
}

// Writes the result, the tickets of teams 1 and 2 and one entry per player as a single block. It
// neither checks nor changes m_inRound, so its place relative to the round's end tag depends on
// the order of the caller's calls.
void EventLogger::logRoundStats(mox2::world::IPlayerManager* players)
{
    if (!m_file.isOpen())
        return;
    std::string text = "<qz:roundstats timestamp=\"" + clockText() + "\">\n";
    // Without a score manager, or without a team's record, the values are 0.
    mox2::world::IScoreManager* scores = mox2::world::scoreManager;
    text += "  <qz:winningteam>" + std::to_string(scores ? scores->getWinner() : 0) + "</qz:winningteam>\n";
    text += "  <qz:victorytype>" + std::to_string(scores ? scores->getVictoryType() : 0) + "</qz:victorytype>\n";
    for (int team = 1; team <= 2; ++team) {
        const mox2::world::TeamScore* record = scores ? scores->getTeamScore(team) : nullptr;
        text += "  <qz:teamtickets team=\"" + std::to_string(team) + "\">" +
                std::to_string(record ? record->m_tickets : 0) + "</qz:teamtickets>\n";
    }
    // A null player manager leaves out the player entries; the team values are still written.
    if (players) {
        for (mox2::world::IPlayer* player : players->getPlayers()) {
            text += "  <qz:playerstat playerid=\"" + std::to_string(player->getId()) + "\">\n";
            text += statLine("player_name", escape(player->getName()));
            text += statLine("is_ai", player->getIsAIPlayer() ? "1" : "0");
            // A player without a game record is still listed, with team 0 and zero counters, so
            // the entries always match the player list.
            QZPlayer* record = getQZPlayer(player);
            const mox2::world::ScoreCounters counters = record ? record->getRoundScores() : mox2::world::ScoreCounters{};
            text += statLine("team", std::to_string(record ? record->getTeam() : 0));
            text += statLine("score", std::to_string(counters.m_score));
            text += statLine("kills", std::to_string(counters.m_kills));
            text += statLine("deaths", std::to_string(counters.m_deaths));
            text += statLine("tks", std::to_string(counters.m_teamKills));
            text += statLine("captures", std::to_string(counters.m_captures));
            text += statLine("attacks", std::to_string(counters.m_attacks));
            text += statLine("defences", std::to_string(counters.m_defences));
            text += "  </qz:playerstat>\n";
        }
    }
    text += "</qz:roundstats>\n";
    writeCompressed(text);
}

// The order matters: the round and root end tags have to enter the compressor before the stream is
// finished, and the stream has to be finished before the file closes. The destructor relies on
// this for a log that was never closed explicitly.
void EventLogger::closeFile()
{
    if (m_inRound)
        endRound();
    if (m_logOpen)
        endLog();
    // After a failed write the stream is left unfinished, since its end could no longer follow the
    // data before it.
    if (m_file.isOpen() && m_deflateReady && !m_writeFailed) {
        m_deflate.next_in = nullptr;
        m_deflate.avail_in = 0;
        // Z_FINISH has to be repeated with a fresh output block until zlib answers Z_STREAM_END;
        // only then are the last data and the checksum out. A write that fails on the way ends the
        // loop as well.
        for (;;) {
            m_deflate.next_out = m_output.data();
            m_deflate.avail_out = kOutputSize;
            const int result = deflate(&m_deflate, Z_FINISH);
            if (result == Z_STREAM_ERROR || result == Z_BUF_ERROR)
                break;
            const unsigned int produced = kOutputSize - m_deflate.avail_out;
            if (produced)
                put(m_output.data(), produced);
            if (result == Z_STREAM_END || m_writeFailed)
                break;
        }
    }
    // Frees the compressor's memory even when the finish was skipped or cut short.
    if (m_deflateReady)
        deflateEnd(&m_deflate);
    m_deflateReady = false;
    m_file.close();
}

// Builds the name from port and local time, and hands the bare time stamp back for the root tag.
// unterminatedEventLog searches for this same "ev_", port, dash and extension pattern, so the two
// have to change together.
std::string eventLogPath(const std::string& folder, int port, bool compression, std::time_t now,
                         std::string& timeText)
{
    char stamp[32] = {};
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M", &local);
    timeText = stamp;
    const std::string stem = folder + "Logs/ev_" + std::to_string(port) + "-" + timeText;
    const std::string extension = compression ? ".zxml" : ".xml";
    std::string path = stem + extension;
    mox2::io::IFileManager* files = mox2::io::fileManager;
    // The stamp has minute resolution, so a second log within the same minute gets "_2" and a
    // third "_3". Without a file manager the first name is returned unchecked; openFile creates
    // new files only and would then refuse a name already taken.
    for (int number = 2; files && files->fileExists(path); ++number)
        path = stem + "_" + std::to_string(number) + extension;
    return path;
}

// The caller owns the returned logger, and deleting it closes the log. Null means the file could
// not be created; a warning has then been written and the server can go on without a log.
EventLogger* openEventLog(const std::string& folder, int port, bool compression, std::time_t now)
{
    std::string timeText;
    const std::string path = eventLogPath(folder, port, compression, now, timeText);
    auto* logger = new EventLogger(compression);
    if (!logger->openFile(path)) {
        mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "") << "Couldn't open event log " << path;
        delete logger;
        return nullptr;
    }
    logger->beginLog(timeText);
    return logger;
}

} // namespace vorn::qz

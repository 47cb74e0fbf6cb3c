#pragma once
// The server's event log: one XML document per process holding every round
// with its server settings, the game events the server reports and the
// round statistics; plain text, or the same text as one zlib stream.

#include <zlib.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <string>

#include "core/math/Vec.h"
#include "game/objects/services/IEventLog.h"
#include "io/files/File.h"

namespace vorn::mox2::world {
class IPlayer;
class IPlayerManager;
} // namespace vorn::mox2::world

namespace vorn::qz {

// The namespace of the log's elements.
inline constexpr const char* kEventLogNamespace = "urn:gamehost:eventlog:1";

class EventLogger : public IEventLog {
public:
    explicit EventLogger(bool compression);
    ~EventLogger();
    EventLogger(const EventLogger&) = delete;
    EventLogger& operator=(const EventLogger&) = delete;

    bool openFile(const std::string& path);
    void beginLog(const std::string& timeText);
    void endLog();
    void beginRound();
    void endRound();
    void beginEvent(const std::string& name, mox2::world::IPlayer* player) override;
    void addEventParam(const std::string& name, const std::string& text) override;
    void addEventParam(const std::string& name, int value) override;
    void addEventParam(const std::string& name, const mox2::Vec3& value) override;
    void endEvent() override;
    void logRoundStats(mox2::world::IPlayerManager* players);
    void closeFile();
    // A deflated log's pending text is flushed to the file when the last
    // flush is kFlushInterval seconds of the log's clock old: a reader can
    // inflate all of it up to there, whatever becomes of the process. The
    // driver calls it every frame; every write calls it too.
    void flushIfDue();
    static constexpr double kFlushInterval = 2.0;

    bool isOpen() const { return m_file.isOpen(); }
    // The path the log was opened at.
    const std::string& path() const { return m_path; }
    // A write to the file failed (a full disk): it was warned of once, and
    // the log takes nothing more.
    bool writeFailed() const { return m_writeFailed; }

    // The clock of the timestamps: the precise clock unless replaced.
    using Clock = double (*)();
    static void setClock(Clock clock);

    // Text with '&', '<' and '>' as entities and every byte that is not
    // printable ASCII as a nonprint element holding its value.
    static std::string escape(const std::string& text);
    // A float as the log writes it ("%g").
    static std::string number(double value);

private:
    void writeCompressed(const std::string& text);
    void deflateInto(int flush);
    void put(const void* data, unsigned int size);

    mox2::io::File m_file;
    std::string m_path;
    bool m_writeFailed = false;
    // Text given to the deflate stream since its last flush, and when that was.
    bool m_unflushed = false;
    double m_lastFlush = 0.0;
    z_stream m_deflate{};
    bool m_deflateReady = false;
    static constexpr int kOutputSize = 1024;
    std::array<unsigned char, kOutputSize> m_output{};
    bool m_compression;
    bool m_inRound = false;
    bool m_logOpen = false;
};

// The log's file name below `folder` (the overlay or the mod's folder):
// "Logs/ev_<port>-<YYYYMMDD_HHMM>.xml" or ".zxml". Names have minute
// resolution, so an existing log is never reused: the name then takes "_2",
// "_3", ... before the extension. `timeText` receives the time text.
std::string eventLogPath(const std::string& folder, int port, bool compression, std::time_t now,
                         std::string& timeText);

// The driver's opening step: a started logger, or null (reported on the
// debug channel) when the file cannot be opened.
EventLogger* openEventLog(const std::string& folder, int port, bool compression, std::time_t now);

} // namespace vorn::qz

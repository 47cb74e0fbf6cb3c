#pragma once
// The status screen: the server's identity, players, round, frame rate and
// game state in nine header rows above the newest console output, drawn on
// the terminal; keys typed there go to the console's line editor.

#include <memory>
#include <string>
#include <vector>

namespace vorn::mox2::io {
class Console;
}

namespace vorn::qz {

class Setup;

// The terminal the status screen draws on.
class StatusMonitorImpl {
public:
    virtual ~StatusMonitorImpl() = default;
    // Polls one key and answers whether the screen should be redrawn now.
    virtual bool shouldUpdate() = 0;
    virtual void clearScreen() = 0;
    // Both -1 when there is no screen.
    virtual void getDimensions(int& columns, int& rows) = 0;
    // Text placed beyond the screen's edge is dropped.
    virtual void outputString(int column, int row, const std::string& text) = 0;
    virtual void flushToScreen() = 0;
    virtual bool quit_p() = 0;

    static StatusMonitorImpl* createInstance();
};

// The redraw decision and key translation of a terminal: redraw after every
// key and at most every half second while idle.
class StatusKeyPoll {
public:
    // `key` is the terminal's key code, or -1 when none was waiting.
    bool poll(double now, int key, mox2::io::Console* console);
    // The console character of a terminal key; 0 for none.
    static char translateKey(int key);

    // The terminal's codes of the keys with a meaning of their own.
    static constexpr int kKeyDown = 0402, kKeyUp = 0403, kKeyBackspace = 0407, kKeyNextPage = 0522,
                         kKeyPreviousPage = 0523, kKeyEnter = 0527, kKeyResize = 0632;

private:
    double m_lastRedraw = -1000.0;
};

class StatusMonitor {
public:
    StatusMonitor();
    // Draws on `impl` (taken over) instead of the terminal.
    explicit StatusMonitor(StatusMonitorImpl* impl);
    ~StatusMonitor();
    StatusMonitor(const StatusMonitor&) = delete;
    StatusMonitor& operator=(const StatusMonitor&) = delete;

    void update();
    bool quit_p();
    // False without a terminal to draw on (output to a pipe or a file): the
    // screen then shows nothing, so the log must not be routed to it.
    bool hasScreen();

    // The first of `lines` the console area shows: the newest lines that fit
    // `freeRows` of `width` columns when long lines wrap, never past the
    // newest one.
    static std::size_t firstShownLine(const std::vector<std::string>& lines, int freeRows, int width);
    // "m:ss" of whole seconds.
    static std::string minutesSeconds(double seconds);

private:
    void drawHeader(const Setup& driver, int columns);
    void drawConsole(int columns, int rows);

    std::unique_ptr<StatusMonitorImpl> m_impl;
};

} // namespace vorn::qz

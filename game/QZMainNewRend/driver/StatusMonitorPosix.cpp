// The status screen's terminal through curses. Without a terminal curses
// cannot start: the monitor then never draws and the server runs on.

#include <curses.h>
#include <unistd.h>

#include "console/Console.h"
#include "game/QZMainNewRend/driver/StatusMonitor.h"
#include "io/module/System.h"

namespace vorn::qz {

namespace {

static_assert(StatusKeyPoll::kKeyDown == KEY_DOWN && StatusKeyPoll::kKeyUp == KEY_UP &&
              StatusKeyPoll::kKeyBackspace == KEY_BACKSPACE && StatusKeyPoll::kKeyNextPage == KEY_NPAGE &&
              StatusKeyPoll::kKeyPreviousPage == KEY_PPAGE && StatusKeyPoll::kKeyEnter == KEY_ENTER &&
              StatusKeyPoll::kKeyResize == KEY_RESIZE);

class StatusMonitorImpl_posix : public StatusMonitorImpl {
public:
    StatusMonitorImpl_posix()
    {
        // Output that is not a terminal (a log file, a service manager) gets
        // no screen codes; and initscr ends the process when the terminal is
        // unknown, so newterm, which reports it instead.
        if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
            return;
        m_screen = newterm(nullptr, stdout, stdin);
        if (!m_screen)
            return;
        set_term(m_screen);
        cbreak();
        noecho();
        nonl();
        intrflush(stdscr, false);
        m_window = newwin(0, 0, 0, 0);
        if (m_window) {
            nodelay(m_window, true);
            keypad(m_window, true);
        }
    }

    ~StatusMonitorImpl_posix() override
    {
        if (m_window)
            delwin(m_window);
        if (m_screen) {
            endwin();
            delscreen(m_screen);
        }
    }

    bool shouldUpdate() override
    {
        if (!m_window)
            return false;
        const double now = mox2::io::System::getExactTime();
        const int key = wgetch(m_window);
        return m_poll.poll(now, key == ERR ? -1 : key, mox2::io::mainConsole);
    }

    void clearScreen() override
    {
        if (m_window)
            werase(m_window);
    }

    void getDimensions(int& columns, int& rows) override
    {
        if (!m_window) {
            columns = rows = -1;
            return;
        }
        columns = getmaxx(m_window);
        rows = getmaxy(m_window);
    }

    void outputString(int column, int row, const std::string& text) override
    {
        if (m_window && wmove(m_window, row, column) != ERR)
            waddnstr(m_window, text.c_str(), -1);
    }

    // The window reaches the terminal when curses refreshes it at the next key read.
    void flushToScreen() override {}

    bool quit_p() override { return false; }

private:
    SCREEN* m_screen = nullptr;
    WINDOW* m_window = nullptr;
    StatusKeyPoll m_poll;
};

} // namespace

StatusMonitorImpl* StatusMonitorImpl::createInstance()
{
    return new StatusMonitorImpl_posix();
}

} // namespace vorn::qz

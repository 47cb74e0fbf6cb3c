#pragma once
// Shared pieces of the driver tests: a temporary working folder, the engine
// modules started once per test process (as the driver's start-up does,
// without its scripts), and a capture of what would reach standard error.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/tests/TempDir.h"
#include "game/QZMainNewRend/driver/DebugChannel.h"
#include "game/QZMainNewRend/driver/Setup.h"

namespace drivertest {

// Starts the driver's module table and gives the file manager its POSIX
// file system and the flat archive handler; once per process.
void startEngineOnce();
// Gives every message kind back to the core's default callback.
void restoreDefaultDebugCallbacks();

// Everything the driver writes to standard error while the capture lives.
class ErrorCapture {
public:
    ErrorCapture() { m_previous = vorn::qz::setErrorSink(&ErrorCapture::sink); text().clear(); }
    ~ErrorCapture() { vorn::qz::setErrorSink(m_previous); }
    static std::string& text()
    {
        static std::string captured;
        return captured;
    }

private:
    static void sink(const std::string& line) { text() += line; }
    vorn::qz::ErrorSink m_previous;
};

// An ordinary user for the settings folders: the tests may run as root.
inline unsigned int ordinaryUser()
{
    return 1000;
}

} // namespace drivertest

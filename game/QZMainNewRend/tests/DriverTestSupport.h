#pragma once
// Shared pieces of the driver tests: a temporary working folder, the engine
// modules started once per test process (as the driver's start-up does,
// without its scripts), and a capture of what would reach standard error.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/QZMainNewRend/DebugChannel.h"
#include "game/QZMainNewRend/Setup.h"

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

// A fresh temporary folder that is the working directory for one test.
class TempDir {
public:
    TempDir()
    {
        static std::atomic<int> counter{0};
        m_previous = std::filesystem::current_path();
        m_path = std::filesystem::temp_directory_path() /
                 ("gamehost-driver-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
        std::filesystem::current_path(m_path);
    }
    ~TempDir()
    {
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_path);
    }
    const std::filesystem::path& path() const { return m_path; }

    static void put(const std::string& relative, const std::string& content)
    {
        const std::filesystem::path p(relative);
        if (p.has_parent_path())
            std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }
    static std::string get(const std::string& relative)
    {
        std::ifstream in(relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_path;
};

// An ordinary user for the settings folders: the tests may run as root.
inline unsigned int ordinaryUser()
{
    return 1000;
}

} // namespace drivertest

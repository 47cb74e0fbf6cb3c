#pragma once
// A fresh lower-case temporary folder that becomes the working directory
// for one test and is removed afterwards (the file systems keep names in
// lower case on disk). Shared by the tests of every library.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

class TempDir {
public:
    TempDir()
    {
        static std::atomic<int> counter{0};
        m_previous = std::filesystem::current_path();
        m_path = std::filesystem::temp_directory_path() /
                 ("gamehost-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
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

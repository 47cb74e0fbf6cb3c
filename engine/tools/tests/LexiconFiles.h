#pragma once
// The lexicon files of the tests, written once per test program by
// lexicon_writer.py (written from the file format) into a fresh folder.

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tooltest {

inline const std::string& lexiconDir()
{
    static const std::string dir = [] {
        const char* source = std::getenv("GAMEHOST_SOURCE_DIR");
        char pattern[] = "/tmp/lexicon-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!source || !made)
            return std::string();
        const std::string out = made;
        const std::string command = std::string("python3 '") + source +
                                    "/engine/tools/tests/lexicon_writer.py' '" + out + "'";
        if (std::system(command.c_str()) != 0)
            return std::string();
        // The folder's name outlives the static string, which is gone by then.
        // A forked child that ends through exit() leaves it to its maker.
        static char removal[sizeof pattern + 16];
        static const pid_t maker = getpid();
        std::snprintf(removal, sizeof removal, "rm -rf '%s'", made);
        std::atexit([] {
            if (getpid() == maker)
                [[maybe_unused]] int rc = std::system(removal);
        });
        return out;
    }();
    return dir;
}

// Path of a written case; fails the test when the writer did not run.
inline std::string lexiconFile(const std::string& name)
{
    EXPECT_FALSE(lexiconDir().empty()) << "lexicon_writer.py did not run (GAMEHOST_SOURCE_DIR unset?)";
    return lexiconDir() + "/" + name;
}

} // namespace tooltest

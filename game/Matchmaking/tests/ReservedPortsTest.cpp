// The query tests' ports are reserved with the same locks the Python tests
// take (tests/support/reserved_ports.py): a port held on either side is
// refused to the other until its holder lets it go.
#include "QueryClient.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

using namespace vorn;

namespace {

// Runs Python with the reservation module importable; its first line of output.
struct PythonDraw {
    explicit PythonDraw(const std::string& code)
    {
        const char* source = std::getenv("GAMEHOST_SOURCE_DIR");
        const std::string command = "python3 -c \"import sys; sys.path.insert(0, '" + std::string(source) +
                                    "/tests/support'); import reserved_ports; " + code + "\"";
        pipe = ::popen(command.c_str(), "r");
    }
    ~PythonDraw() { finish(); }
    std::string line()
    {
        char buffer[64] = {};
        if (!pipe || !std::fgets(buffer, sizeof buffer, pipe))
            return {};
        std::string text(buffer);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    }
    int finish()
    {
        const int status = pipe ? ::pclose(pipe) : -1;
        pipe = nullptr;
        return status;
    }
    FILE* pipe = nullptr;
};

} // namespace

TEST(ReservedPorts, HeldByOneSideAreRefusedToTheOther)
{
    ASSERT_NE(std::getenv("GAMEHOST_SOURCE_DIR"), nullptr);
    {
        const testports::ReservedPort held = testports::reservePort();
        ASSERT_TRUE(held);
        PythonDraw python("print(reserved_ports.take(" + std::to_string(held.port()) + "))");
        EXPECT_EQ(python.line(), "False") << "port " << held.port();
        EXPECT_EQ(python.finish(), 0);
    }

    // Python draws one and holds it until its "done" file appears (60 s at
    // most); the test takes no port Python holds, and gets it once Python
    // is gone. The file is this process's own: the same program may run
    // beside itself in this folder.
    const std::string doneFile = "reserved_ports_done_" + std::to_string(::getpid());
    std::remove(doneFile.c_str());
    PythonDraw python("import os, time; print(reserved_ports.draw(), flush=True); "
                      "end = time.monotonic() + 60\n"
                      "while not os.path.exists('" +
                      doneFile + "') and time.monotonic() < end: time.sleep(0.01)");
    const std::string drawn = python.line();
    ASSERT_FALSE(drawn.empty());
    const unsigned port = static_cast<unsigned>(std::stoul(drawn));
    EXPECT_FALSE(testports::ReservedPort::take(port)) << "port " << port;
    std::FILE* done = std::fopen(doneFile.c_str(), "w");
    ASSERT_NE(done, nullptr);
    std::fclose(done);
    EXPECT_EQ(python.finish(), 0);
    std::remove(doneFile.c_str());
    EXPECT_TRUE(testports::ReservedPort::take(port)) << "port " << port;
}

// GAMEHOST_PORTS_FROM (make's PORTS_FROM) moves where both sides draw from;
// a value that is no port is refused, not read as some other start.
TEST(ReservedPorts, DrawnFromTheSetLowestPort)
{
    ASSERT_NE(std::getenv("GAMEHOST_SOURCE_DIR"), nullptr);
    const char* set = std::getenv("GAMEHOST_PORTS_FROM");
    const std::string before = set ? set : "";
    // Near the top of the ports below the system's range for port 0.
    const unsigned from = testports::pool().second - 999;
    ::setenv("GAMEHOST_PORTS_FROM", std::to_string(from).c_str(), 1);
    for (int i = 0; i < 8; ++i) {
        const testports::ReservedPort held = testports::reservePort();
        EXPECT_GE(held.port(), from);
    }
    PythonDraw python("print(min(reserved_ports.draw() for _ in range(8)))");
    EXPECT_GE(std::stoul("0" + python.line()), from);
    EXPECT_EQ(python.finish(), 0);
    for (const char* wrong : {"abc", "80", "99999", "1e4"}) {
        ::setenv("GAMEHOST_PORTS_FROM", wrong, 1);
        EXPECT_THROW(testports::pool(), std::runtime_error) << wrong;
    }
    PythonDraw refused("print('drawn')");
    EXPECT_EQ(refused.line(), "");
    EXPECT_NE(refused.finish(), 0);
    if (set)
        ::setenv("GAMEHOST_PORTS_FROM", before.c_str(), 1);
    else
        ::unsetenv("GAMEHOST_PORTS_FROM");
}

// The pool starts at the set lowest port wherever it lies: below the
// system's range for port 0 while 1,000 ports lie there, else up to the top,
// through that range when the start lies in it.
TEST(ReservedPorts, ThePoolStartsAtTheSetLowestPort)
{
    const std::pair<unsigned, unsigned> ephemeral{32768, 60999};
    const struct {
        unsigned from, first, last;
    } cases[] = {{10000, 10000, 32767}, {31768, 31768, 32767}, {31769, 31769, 65412},
                 {49000, 49000, 65412}, {62000, 62000, 65412}};
    for (const auto& c : cases)
        EXPECT_EQ(testports::pool(c.from, ephemeral), std::make_pair(c.first, c.last)) << c.from;
    // The Python side agrees.
    PythonDraw python("r = reserved_ports.pool(49000, (32768, 60999)); print(r[0], r[-1])");
    EXPECT_EQ(python.line(), "49000 65412");
    EXPECT_EQ(python.finish(), 0);
}

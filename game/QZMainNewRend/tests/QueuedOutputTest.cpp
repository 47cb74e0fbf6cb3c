// The queue in front of standard error: a reader that takes nothing never
// holds the writer up, every piece is either written in order or counted
// where it was dropped, and a reader that went away drops everything.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "game/QZMainNewRend/driver/QueuedOutput.h"

using vorn::qz::QueuedOutput;

namespace {

std::string note(std::uint64_t count)
{
    return "[dropped " + std::to_string(count) + "]\n";
}

std::string line(int number)
{
    // About 100 bytes, so that a few fill the queue.
    return "line " + std::to_string(number) + " " + std::string(90, 'x') + "\n";
}

struct Pipe {
    int reader = -1;
    int writer = -1;
    Pipe()
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) == 0) {
            reader = ends[0];
            writer = ends[1];
            // The smallest pipe the system makes: it fills after a few lines.
            (void)::fcntl(writer, F_SETPIPE_SZ, 4096);
        }
    }
    ~Pipe()
    {
        closeReader();
        if (writer >= 0)
            ::close(writer);
    }
    void closeReader()
    {
        if (reader >= 0)
            ::close(reader);
        reader = -1;
    }
};

// Everything the pipe gives until its writer end is closed.
std::string readAll(int descriptor)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got <= 0)
            return text;
        text.append(buffer, static_cast<size_t>(got));
    }
}

// Lines in order; at each gap a count of exactly the lines it lost. Answers
// the lines written or counted, and the number of gaps.
std::pair<int, int> linesAndGaps(const std::string& text)
{
    int expected = 0;
    int notes = 0;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        EXPECT_NE(end, std::string::npos) << "a cut piece at " << at;
        if (end == std::string::npos)
            break;
        const std::string piece = text.substr(at, end + 1 - at);
        at = end + 1;
        if (piece.rfind("[dropped ", 0) == 0) {
            expected += std::stoi(piece.substr(9));
            ++notes;
        } else if (piece != "last\n") {
            EXPECT_EQ(piece, line(expected)) << "after " << notes << " gaps";
            if (piece != line(expected))
                break;
            ++expected;
        }
    }
    return {expected, notes};
}

} // namespace

TEST(QueuedOutput, AStalledReaderLosesPiecesOnlyWhereTheCountSaysSo)
{
    Pipe pipe;
    ASSERT_GE(pipe.reader, 0);
    int lines = 0;
    std::string text;
    {
        QueuedOutput output(pipe.writer, 1024, note);
        // Line by line until the pipe is full and the writer waits on it.
        bool stalled = false;
        while (!stalled && lines < 10000) {
            output.write(line(lines++));
            stalled = !output.flush(0.05);
        }
        ASSERT_TRUE(stalled) << "the pipe never filled";
        // Nobody reads: each write returns at once all the same.
        for (int i = 0; i < 2000; ++i)
            output.write(line(lines++));
        EXPECT_FALSE(output.flush(0.05));

        std::thread reader([&] { text = readAll(pipe.reader); });
        EXPECT_TRUE(output.flush(30.0));
        output.write("last\n");
        EXPECT_TRUE(output.flush(30.0));
        ::close(pipe.writer); // the queue writes nothing more once flushed
        pipe.writer = -1;
        reader.join();
    }

    const auto [expected, notes] = linesAndGaps(text);
    EXPECT_EQ(expected, lines) << "every line is written or counted";
    EXPECT_GE(notes, 1) << "lines were dropped and said so";
    ASSERT_GE(text.size(), 5u);
    EXPECT_EQ(text.substr(text.size() - 5), "last\n") << "the last piece comes last";
}

TEST(QueuedOutput, APieceLargerThanTheQueueGoesOutWhenTheQueueIsEmpty)
{
    Pipe pipe;
    ASSERT_GE(pipe.reader, 0);
    const std::string large(10000, 'y');
    std::string text;
    std::thread reader([&] { text = readAll(pipe.reader); });
    {
        QueuedOutput output(pipe.writer, 1024, note);
        output.write(large);
        EXPECT_TRUE(output.flush(30.0));
    }
    ::close(pipe.writer);
    pipe.writer = -1;
    reader.join();
    EXPECT_EQ(text, large);
}

TEST(QueuedOutput, AReaderThatWentAwayDropsEverythingWithoutACount)
{
    Pipe pipe;
    ASSERT_GE(pipe.reader, 0);
    // A broken pipe must end the write, not the process.
    struct sigaction ignore = {};
    struct sigaction kept = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &kept);
    pipe.closeReader();
    {
        QueuedOutput output(pipe.writer, 1024, note);
        for (int i = 0; i < 200; ++i)
            output.write(line(i));
        EXPECT_TRUE(output.flush(30.0));
        EXPECT_TRUE(output.readerGone());
        output.write(line(200));
        EXPECT_TRUE(output.flush(30.0));
    }
    ::sigaction(SIGPIPE, &kept, nullptr);
}

TEST(QueuedOutput, WhatAReplacedProgramLeftUnwrittenIsCountedByTheNextOne)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer cannot start a thread in the child of a process with threads";
#endif
    Pipe pipe;
    ASSERT_GE(pipe.reader, 0);
    int counted[2];
    ASSERT_EQ(::pipe2(counted, O_CLOEXEC), 0);
    // The program before: its reader stops, it writes on, gives up on what
    // waits and ends as a replacement does, its writer thread in the middle
    // of a write.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        QueuedOutput output(pipe.writer, 1024, note);
        std::uint64_t sent[2] = {0, 0}; // lines written, lines left
        bool stalled = false;
        while (!stalled && sent[0] < 10000) {
            output.write(line(static_cast<int>(sent[0]++)));
            stalled = !output.flush(0.05);
        }
        for (int i = 0; i < 200; ++i)
            output.write(line(static_cast<int>(sent[0]++)));
        sent[1] = stalled ? output.abandon() : 0;
        output.write("never\n");
        [[maybe_unused]] const ssize_t told = ::write(counted[1], sent, sizeof sent);
        ::_exit(0);
    }
    ::close(counted[1]);
    std::uint64_t told[2] = {0, 0};
    ASSERT_EQ(::read(counted[0], told, sizeof told), static_cast<ssize_t>(sizeof told));
    ::close(counted[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const int before = static_cast<int>(told[0]);
    const std::uint64_t left = told[1];
    EXPECT_GT(left, 0u) << "the pipe filled, so lines waited";

    // The next program takes the count over and writes on.
    std::string text;
    {
        QueuedOutput output(pipe.writer, 1024, note);
        output.resume(left);
        std::thread reader([&] { text = readAll(pipe.reader); });
        for (int i = before; i < before + 20; ++i)
            output.write(line(i));
        output.write("last\n");
        EXPECT_TRUE(output.flush(30.0));
        ::close(pipe.writer);
        pipe.writer = -1;
        reader.join();
    }
    const auto [lines, gaps] = linesAndGaps(text);
    EXPECT_EQ(lines, before + 20) << "every line of both is written or counted";
    EXPECT_GE(gaps, 1);
    EXPECT_EQ(text.find("never"), std::string::npos);
    ASSERT_GE(text.size(), 5u);
    EXPECT_EQ(text.substr(text.size() - 5), "last\n");
}

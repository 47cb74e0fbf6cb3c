// The start-up's check of the event log a killed server left behind: plain
// and deflated logs, whole, cut short and damaged, read through short reads;
// and which file of the logs folder it looks at.

#include <sys/stat.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/tests/TempDir.h"
#include "game/QZMainNewRend/server/EventLogCheck.h"

using namespace vorn;

namespace {

const std::string kHead = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
                          "<qz:log engine=\"v1.21\" timestamp=\"20270103_0500\" xmlns:qz=\"urn:x\">\n"
                          "<qz:round timestamp=\"12.5\">\n<qz:event name=\"sayAll\" timestamp=\"13\">\n"
                          "    <qz:param type=\"string\" name=\"text\">hello</qz:param>\n</qz:event>\n";
const std::string kWhole = kHead + "</qz:round>\n</qz:log>\n";

std::string deflated(const std::string& text)
{
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
              static_cast<uLong>(text.size()), 9);
    out.resize(size);
    return out;
}

// Reads the bytes at most `step` at a time, as a file may answer.
bool whole(const std::string& bytes, bool compressed, size_t step = 1 << 20)
{
    const qz::EventLogReader read = [&bytes, step](uint64_t offset, unsigned char* buffer, size_t size) -> long {
        if (offset >= bytes.size())
            return 0;
        const size_t n = std::min({size, step, static_cast<size_t>(bytes.size() - offset)});
        std::memcpy(buffer, bytes.data() + offset, n);
        return static_cast<long>(n);
    };
    return qz::eventLogIsWhole(bytes.size(), compressed, read);
}

} // namespace

TEST(EventLogCheck, TellsWholeLogsFromOnesCutShort)
{
    const std::string long_events = [] {
        std::string text = kHead;
        while (text.size() < 100000)
            text += "<qz:event name=\"x\" timestamp=\"1\">\n</qz:event>\n";
        return text;
    }();
    const std::string damaged = [] {
        std::string bytes = deflated(kWhole);
        bytes[bytes.size() / 2] ^= 0x55;
        bytes[bytes.size() / 2 + 1] ^= 0x55;
        return bytes;
    }();
    const struct {
        const char* what;
        std::string bytes;
        bool compressed;
        bool whole;
    } cases[] = {
        {"plain, whole", kWhole, false, true},
        {"plain, blank lines after the end", kWhole + "\n\r\n  \t", false, true},
        {"plain, a long log", long_events + "</qz:round>\n</qz:log>\n", false, true},
        {"plain, cut in a round", kHead, false, false},
        {"plain, cut inside the end tag", kWhole.substr(0, kWhole.size() - 3), false, false},
        {"plain, text after the end", kWhole + "<qz:round>", false, false},
        {"plain, empty", "", false, false},
        {"deflated, whole", deflated(kWhole), true, true},
        {"deflated, a long log", deflated(long_events + "</qz:round>\n</qz:log>\n"), true, true},
        // The last bytes of the stream give far more text than one buffer.
        {"deflated, a long run at the end", deflated(kHead + std::string(200000, ' ') + "</qz:log>\n"), true, true},
        {"deflated, stream cut short", deflated(kWhole).substr(0, deflated(kWhole).size() - 6), true, false},
        {"deflated, stream ended on an unterminated text", deflated(kHead), true, false},
        {"deflated, damaged", damaged, true, false},
        {"deflated, not zlib at all", kWhole, true, false},
        {"deflated, empty", "", true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(whole(c.bytes, c.compressed), c.whole) << c.what;
        EXPECT_EQ(whole(c.bytes, c.compressed, 7), c.whole) << c.what << ", read 7 bytes at a time";
    }
}

TEST(EventLogCheck, NamesTheNewestLogOfItsOwnPortWhenItIsUnterminated)
{
    TempDir dir;
    namespace fs = std::filesystem;
    const auto put = [](const std::string& name, const std::string& bytes, int age) {
        TempDir::put("mods/demo/logs/" + name, bytes);
        fs::last_write_time("mods/demo/logs/" + name, fs::file_time_type::clock::now() - std::chrono::minutes(age));
    };
    // No logs folder yet: nothing to say.
    EXPECT_EQ(qz::unterminatedEventLog("mods/demo/", 15567), "");

    put("ev_15567-20270103_0400.xml", kHead, 60);
    put("ev_15567-20270103_0430.zxml", deflated(kHead), 30);
    EXPECT_EQ(qz::unterminatedEventLog("mods/demo/", 15567), "mods/demo/logs/ev_15567-20270103_0430.zxml");
    // Another port's log may be open by its server right now.
    put("ev_15568-20270103_0450.xml", kHead, 10);
    EXPECT_EQ(qz::unterminatedEventLog("mods/demo/", 15568), "mods/demo/logs/ev_15568-20270103_0450.xml");
    EXPECT_EQ(qz::unterminatedEventLog("mods/demo/", 15567), "mods/demo/logs/ev_15567-20270103_0430.zxml");
    // Only the newest counts: the maps since closed theirs.
    put("ev_15567-20270103_0440.zxml", deflated(kWhole), 20);
    EXPECT_EQ(qz::unterminatedEventLog("mods/demo/", 15567), "");
    // A link or a folder under a log's name is not read.
    fs::create_symlink("ev_15567-20270103_0400.xml", "mods/demo/logs/ev_15567-20270103_0459.xml");
    fs::create_directory("mods/demo/logs/ev_15567-20270103_0458.xml");
    EXPECT_EQ(qz::unterminatedEventLog("mods/demo/", 15567), "");
    // The folder given as the writer takes it, in any case.
    put("ev_15567-20270103_0445.xml", kHead, 1);
    EXPECT_EQ(qz::unterminatedEventLog("Mods/Demo/", 15567), "mods/demo/logs/ev_15567-20270103_0445.xml");
}

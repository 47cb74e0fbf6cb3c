// The team score record: which values a frame flags, the record the writer
// makes of them against one written from the format by a Python writer, the
// reader over those records, and the writer's refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/QZScoreSystem/ScoreManager.h"
#include "net/bitstream/BitStream.h"
#include "net/bitstream/tests/GoldenRecords.h"

namespace {

using namespace vorn::mox2::world;
using vorn::mox2::io::BitStream;
using vorn::mox2::io::BSModeRead;

// A manager whose history ring is allocated, which the record methods need: without init the
// writer refuses to send, as the last test shows.
struct Manager {
    ScoreManager* m = new ScoreManager();
    Manager() { EXPECT_TRUE(m->init(nullptr)); }
    ~Manager() { m->release(); }
    ScoreManager* operator->() const { return m; }
};

// The nine sent values of a team, in mask order.
std::int32_t& sentValue(ScoreManager& m, int index)
{
    // Index 16, for example, is team 2, and 16 % 9 = 7 picks its tickets. The field order below
    // must stay that of the mask bits, or values would be compared against the wrong ones. The
    // result refers to the live record, so tests both read and set through it.
    TeamScore& t = *m.getTeamScore(index < 9 ? 1 : 2);
    std::int32_t* fields[9] = {&t.m_deaths,  &t.m_kills,     &t.m_captures, &t.m_defences, &t.m_attacks,
                               &t.m_teamKills, &t.m_score, &t.m_tickets, &t.m_roundsWon};
    return *fields[index % 9];
}

using goldenrecords::hexOf;
using goldenrecords::Record;

// What the Python writer makes of each (mask, values, winner, victory type).
std::vector<Record> pythonRecords(const std::vector<std::vector<long>>& inputs)
{
    // Each input becomes one line of numbers separated by spaces, and one record is expected back
    // for each line.
    std::vector<std::string> lines;
    for (const auto& line : inputs) {
        std::string text;
        for (long v : line)
            text += std::to_string(v) + ' ';
        lines.push_back(text);
    }
    return goldenrecords::pythonRecords("game/QZScoreSystem/tests/score_record.py", lines);
}

// Turns two hex digits at a time into a byte, so "ff01" gives 255 and 1. A single digit left at
// the end is dropped.
std::vector<unsigned char> bytesOf(const std::string& hex)
{
    std::vector<unsigned char> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

TEST(ScoreStateMask, FlagsTheSentValuesThatChanged)
{
    Manager m;
    // The first frame is compared with a ring full of zeros. All counters and the winner are 0
    // too, but the undecided victory type is 4, so bit 19 alone is flagged.
    unsigned mask = 0;
    m->updateStateMask(&mask);
    EXPECT_EQ(mask, 1u << 19) << "the zero-filled ring against victory type 4";

    // The call before stored its frame in the ring, so an unchanged second frame flags nothing.
    mask = 0;
    m->updateStateMask(&mask);
    EXPECT_EQ(mask, 0u);

    // Totals and carried tickets are never sent.
    TeamScore& t1 = *m->getTeamScore(1);
    t1.m_totalKills = 4;
    t1.m_totalScore = 4;
    t1.m_carriedTickets = 9;
    m->updateStateMask(&mask);
    EXPECT_EQ(mask, 0u);

    // Gives each value something other than 0. The forced winner below then adds a round to team
    // 2, so index 17 goes from 18 to 19 and is still flagged.
    for (int i = 0; i < 18; ++i)
        sentValue(*m.m, i) = i + 1;
    m->setWinner(2, true);
    m->setVictoryType(1);
    mask = 0x80000000u; // what the caller had stays
    m->updateStateMask(&mask);
    // All 20 bits of the record joined to the caller's top bit: the method only adds flags, which
    // is why the tests clear the mask between frames.
    EXPECT_EQ(mask, 0x800FFFFFu);

    m->getTeamScore(2)->m_tickets = 0;
    mask = 0;
    m->updateStateMask(&mask);
    // Tickets are the eighth value of a team, so those of team 2 are bit 9 + 7 = 16.
    EXPECT_EQ(mask, 1u << 16);
    // A null mask is accepted.
    m->updateStateMask(nullptr);
}

TEST(ScoreStateMask, TheRingWrapsAndASecondInitKeepsIt)
{
    Manager m;
    const ScoreHistoryEntry* ring = m->history();
    ASSERT_NE(ring, nullptr);
    unsigned mask = 0;
    // The index moves on before a frame is stored: frame 0 goes to entry 1, frame 14 to entry 15,
    // frame 15 wraps to entry 0, and frame 16 overwrites entry 1.
    for (int frame = 0; frame < 17; ++frame) {
        m->getTeamScore(1)->m_kills = frame;
        m->updateStateMask(&mask);
    }
    EXPECT_EQ(m->newestHistoryIndex(), 1);
    EXPECT_EQ(ring[1].m_values[1], 16);
    EXPECT_EQ(ring[0].m_values[1], 15);
    EXPECT_TRUE(m->init(nullptr));
    // The same pointer shows that a second init neither replaces nor clears the ring, so the frame
    // to compare with is not lost.
    EXPECT_EQ(m->history(), ring);
    EXPECT_EQ(ring[1].m_values[1], 16);
}

TEST(ScoreRecord, GoldenRecordsAndTheReaderOverThem)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::int32_t>> values; // (index, value)
        std::uint8_t winner = 0;
        std::uint8_t victoryType = 4;
        // Passed straight to the writer instead of the mask of the frame, so a case can send fewer
        // values than changed, as the last one does, or send unchanged ones.
        unsigned mask; // what the writer is asked to send
    };
    const Case cases[] = {
        {"nothing flagged", {}, 0, 4, 0u},
        {"team 1 deaths -5", {{0, -5}}, 0, 4, 1u << 0},
        {"team 2 tickets 40000 sent as 32767", {{16, 40000}}, 0, 4, 1u << 16},
        {"team 1 score -40000", {{6, -40000}}, 0, 4, 1u << 6},
        {"winner and victory type", {}, 2, 3, (1u << 18) | (1u << 19)},
        {"every value",
         {{0, 1}, {1, -2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, -700}, {7, 250}, {8, 2},
          {9, 9}, {10, 10}, {11, 11}, {12, 12}, {13, 13}, {14, 14}, {15, 32767}, {16, 0}, {17, 1}},
         1, 7, 0xFFFFFu},
        {"a few of many changed", {{2, 3}, {11, -1}, {17, 5}}, 1, 2, (1u << 11) | (1u << 18)},
    };
    std::vector<std::vector<long>> inputs;
    for (const Case& c : cases) {
        // One input line has 21 numbers: the mask, the 18 values from position 1, then winner and
        // victory type at 19 and 20.
        std::vector<long> line(21, 0);
        line[0] = c.mask;
        for (auto [i, v] : c.values)
            line[1 + i] = v;
        line[19] = c.winner;
        line[20] = c.victoryType;
        inputs.push_back(line);
    }
    const std::vector<Record> golden = pythonRecords(inputs);
    ASSERT_EQ(golden.size(), std::size(cases));

    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.what);
        Manager server;
        // The winner must come before the values. Forcing team 1 or 2 adds a round won, which the
        // values then overwrite: in the case with every value, index 8 goes to 1 and then to the
        // wanted 2. The other way round it would end at 3.
        server->setWinner(c.winner, true);
        server->setVictoryType(c.victoryType);
        for (auto [i, v] : c.values)
            sentValue(*server.m, i) = v;
        unsigned flagged = 0;
        // Stores the values set above as a frame in the ring. The flags it gives back are not
        // used, since the case's own mask is sent.
        server->updateStateMask(&flagged);

        BitStream out(64);
        // The counter is shared by all managers and keeps growing, so only the difference across
        // the call can be compared.
        const std::uint32_t writtenBefore = ScoreManager::m_bitsWrittenThisFrame;
        ASSERT_TRUE(server->getNetUpdate(out, nullptr, c.mask, 3));
        EXPECT_EQ(out.getWritePosition(), golden[k].bits);
        EXPECT_EQ(ScoreManager::m_bitsWrittenThisFrame - writtenBefore, golden[k].bits);
        EXPECT_EQ(hexOf(out), golden[k].hex);

        // A client reads the Python bytes into its live state.
        const std::vector<unsigned char> bytes = bytesOf(golden[k].hex);
        BitStream in(64);
        in.setData(bytes.data(), static_cast<unsigned>(bytes.size()));
        in.setMode(BSModeRead);
        Manager client;
        // Totals are not part of the record, so this must still be 77 after the read.
        client->getTeamScore(1)->m_totalKills = 77;
        const std::uint32_t readBefore = ScoreManager::m_bitsReadThisFrame;
        client->setNetUpdate(in, 0.0f, false, nullptr);
        EXPECT_FALSE(in.hasError());
        EXPECT_EQ(in.getReadPosition(), golden[k].bits);
        EXPECT_EQ(ScoreManager::m_bitsReadThisFrame - readBefore, golden[k].bits);
        for (int i = 0; i < 18; ++i) {
            const std::int32_t sent = sentValue(*server.m, i);
            // A flagged value arrives held within -32767 to 32767, so 40000 becomes 32767 and
            // -40000 becomes -32767. One that was not flagged keeps the new client's 0, even when
            // it changed on the server.
            const std::int32_t expected =
                (c.mask >> i & 1) ? (sent > 32767 ? 32767 : sent < -32767 ? -32767 : sent) : 0;
            EXPECT_EQ(sentValue(*client.m, i), expected) << i;
        }
        EXPECT_EQ(client->getWinner(), (c.mask >> 18 & 1) ? c.winner : 0);
        // Without its bit, the client keeps the undecided type 4 it started with.
        EXPECT_EQ(client->getVictoryType(), (c.mask >> 19 & 1) ? c.victoryType : 4);
        EXPECT_EQ(client->getTeamScore(1)->m_totalKills, 77);
    }
}

TEST(ScoreRecord, ReaderKeepsEarlierValuesAndClampsNegativeTickets)
{
    Manager client;
    client->getTeamScore(2)->m_kills = 3;
    // Mask: team 1 tickets; value -6 (sign 1, magnitude 6).
    BitStream s(16);
    s.writeUnsigned(1u << 7, 20);
    s.writeSigned(-6, 16);
    s.setMode(BSModeRead);
    // The reset argument is true here, yet the kills of team 2 that the mask leaves out stay at 3.
    client->setNetUpdate(s, 0.0f, true, nullptr);
    EXPECT_EQ(client->getTeamScore(1)->m_tickets, 0);
    EXPECT_EQ(client->getTeamScore(2)->m_kills, 3);
    // The history keeps the value as it was read, -6, while the live tickets are held at 0.
    EXPECT_EQ(client->history()[client->newestHistoryIndex()].m_values[7], -6);
}

TEST(ScoreRecord, ACutRecordOrMaskChangesNothing)
{
    Manager client;
    client->getTeamScore(1)->m_deaths = 8;
    {
        // One byte has 8 of the 20 bits of a mask. The reader gives up, changes nothing and leaves
        // no error on the stream.
        BitStream s(1); // not even the mask
        s.setData("\xff", 1);
        s.setMode(BSModeRead);
        client->setNetUpdate(s, 0.0f, false, nullptr);
        EXPECT_FALSE(s.hasError());
        EXPECT_EQ(client->getTeamScore(1)->m_deaths, 8);
    }
    {
        // The mask flags deaths, but the value is cut short.
        BitStream s(8);
        s.writeUnsigned(1u, 20);
        // Only 4 bits follow the mask, where a value takes 16.
        s.writeUnsigned(3, 4);
        s.setMode(BSModeRead);
        client->setNetUpdate(s, 0.0f, false, nullptr);
        EXPECT_FALSE(s.hasError());
        EXPECT_EQ(client->getTeamScore(1)->m_deaths, 8);
    }
}

TEST(ScoreRecord, WriterRefusesWithoutRoomOrWithAStreamError)
{
    Manager server;
    server->getTeamScore(1)->m_kills = 5;
    unsigned mask = 0;
    server->updateStateMask(&mask);
    // Kills are bit 1, and the undecided victory type differs from the zero-filled ring at bit 19.
    ASSERT_EQ(mask, (1u << 1) | (1u << 19));

    // Needs 20 + 2 * 16 = 52 bits before anything is written.
    BitStream small(6);
    // Six bytes are 48 bits, less than the 52 needed. The 3 bits written first show that a refusal
    // leaves the write position where it was.
    small.writeUnsigned(0x5, 3);
    EXPECT_FALSE(server->getNetUpdate(small, nullptr, mask, 3));
    EXPECT_EQ(small.getWritePosition(), 3u);
    EXPECT_FALSE(small.hasError());
    BitStream limited(64);
    // The byte limit counts, not the size of the buffer: 64 bytes limited to 6 are refused like
    // the small stream.
    limited.setByteLimit(6);
    EXPECT_FALSE(server->getNetUpdate(limited, nullptr, mask, 3));
    EXPECT_EQ(limited.getWritePosition(), 0u);
    // Seven bytes are 56 bits and pass. The record then takes only 40, because the room check
    // counts 16 bits for each flag while the victory type is written in 4.
    BitStream enough(7);
    EXPECT_TRUE(server->getNetUpdate(enough, nullptr, mask, 3));
    EXPECT_EQ(enough.getWritePosition(), 20u + 16 + 4);

    // An empty mask is 20 bits; a stream that cannot take them reports an
    // error, which is cleared and answered as not sent.
    BitStream tiny(2);
    EXPECT_FALSE(server->getNetUpdate(tiny, nullptr, 0, 3));
    EXPECT_FALSE(tiny.hasError());
    BitStream broken(12);
    // Twelve bytes hold three of these 32-bit writes; the fourth runs over and sets the error that
    // the writer meets. It answers false and clears the error, so the stream is not left marked as
    // failed.
    broken.writeUnsigned(0, 32);
    broken.writeUnsigned(0, 32);
    broken.writeUnsigned(0, 32);
    broken.writeUnsigned(0, 32);
    EXPECT_TRUE(broken.hasError());
    EXPECT_FALSE(server->getNetUpdate(broken, nullptr, 0, 3));
    EXPECT_FALSE(broken.hasError());

    // Without init there is no ring: the writer answers false, and the other two calls must return
    // without touching the missing history.
    ScoreManager* uninitialised = new ScoreManager();
    BitStream s(16);
    EXPECT_FALSE(uninitialised->getNetUpdate(s, nullptr, 0, 3));
    uninitialised->updateStateMask(&mask);
    uninitialised->setNetUpdate(s, 0.0f, false, nullptr);
    uninitialised->release();
}

} // namespace

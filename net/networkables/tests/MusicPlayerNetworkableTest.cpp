// The music player's networkable: records against the independent encoder
// (song -1 as sign 1 and magnitude 1), a destroyed player still sampled,
// and the receiver starting, stopping and changing the song, with a record
// cut short changing nothing.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "NetworkablesFakes.h"
#include "engine/WorldObjTemplTarvish/MusicManager.h"
#include "engine/WorldObjTemplTarvish/MusicPlayer.h"
#include "net/networkables/MusicPlayerNetworkable.h"

using namespace nettest;

namespace {

// The destroyed state is a plain flag here, so a test can switch it on while the player goes on
// playing and being sampled.
class SampledPlayer : public MusicPlayer {
public:
    using MusicPlayer::MusicPlayer;
    bool isObjectDestroyed() override { return destroyed; }
    bool destroyed = false;
};

class MusicNetworkable : public ::testing::Test {
protected:
    // Songs are looked up through the global manager, so it must point at this fixture's one
    // before a player changes its song. Ids 0 to 3 are registered, 60 seconds each.
    void SetUp() override
    {
        musicManager = &manager;
        manager.createGroup("US");
        for (int i = 0; i < 4; ++i)
            manager.registerSong(i, "song", 60.0f);
    }
    // The global would otherwise go on pointing at a manager that is destroyed with the fixture.
    void TearDown() override
    {
        manager.clean();
        musicManager = nullptr;
    }
    MusicManager manager;
};

// The template is declared before the player, because the player is built from its address in the
// initializer list. The networkable is attached last, when the player and the info both exist.
struct Jukebox {
    Jukebox() : player(&t) { networkable = attachNetworkable<MusicPlayerNetworkable>(&player, &info); }
    unsigned sample()
    {
        unsigned mask = 0;
        networkable->updateStateMask(&mask);
        return mask;
    }
    // A refused write comes back as text, so it shows up as a mismatch in the comparison.
    // Otherwise the result is the hex bytes, a space and the bit count, the form the encoder
    // returns.
    std::string written(unsigned mask)
    {
        BitStream s(64);
        if (!networkable->getNetUpdate(s, nullptr, mask, io::StatePrecisionGhost))
            return "refused";
        return hexOf(s) + " " + std::to_string(s.getSizeBits());
    }
    // The values come from the newest history record and not from the player, so sample() has to
    // run first. The mask is the caller's, not the one sampled.
    std::string json(unsigned mask) const
    {
        std::ostringstream out;
        const MusicPlayerUpdate& r = networkable->record(networkable->m_newestIndex);
        out << "{\"kind\": \"music\", \"mask\": " << mask << ", \"playing\": " << int(r.playing)
            << ", \"song\": " << r.songId << '}';
        return out.str();
    }

    MusicPlayerTemplate t;
    NetworkableInfo info;
    SampledPlayer player;
    MusicPlayerNetworkable* networkable = nullptr;
};

// The same stream is written and then switched to reading. A failing ASSERT leaves this helper
// only; the calling test runs on.
void transfer(Jukebox& from, Jukebox& to, unsigned mask)
{
    BitStream s(64);
    ASSERT_TRUE(from.networkable->getNetUpdate(s, nullptr, mask, io::StatePrecisionGhost));
    s.setMode(io::BSModeRead);
    to.networkable->setNetUpdate(s, 0.0f, false, nullptr);
    EXPECT_FALSE(s.hasError());
}

TEST_F(MusicNetworkable, RecordsMatchTheIndependentEncoder)
{
    // The bit counts add up from a 2-bit mask, 1 bit for playing and 8 for the song (sign and
    // 7-bit magnitude): mask 3 gives 2 + 1 + 8 = 11, mask 1 gives 3, mask 2 gives 10 and mask 0
    // just 2.
    struct Case {
        bool playing;
        int song;
        unsigned mask;
        const char* bits;
    };
    const std::vector<Case> cases = {
        {true, -1, 3, "11"}, {false, 5, 3, "11"}, {true, 127, 3, "11"}, {true, 3, 1, "3"},
        {false, -1, 2, "10"}, {true, 2, 0, "2"},
    };
    std::vector<Jukebox> boxes(cases.size());
    std::vector<std::string> records;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        boxes[i].player.songId = cases[i].song;
        boxes[i].player.playing = cases[i].playing;
        // Called to copy the player into a record; the mask it returns is dropped, since each case
        // brings its own.
        boxes[i].sample();
        records.push_back(boxes[i].json(cases[i].mask));
    }
    const std::vector<std::string> expected = encodeInPython(records, "game_object_record.py");
    // Fatal, because the loop below indexes both lists together.
    ASSERT_EQ(expected.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes[i].written(cases[i].mask), expected[i]);
        EXPECT_EQ(expected[i].substr(expected[i].find(' ') + 1), cases[i].bits);
    }
    EXPECT_EQ(expected[0], "1f00 11") << "song -1: sign 1, magnitude 1";
    EXPECT_EQ(boxes[0].networkable->getMinimumBitSize(), 3);
}

TEST_F(MusicNetworkable, ChangesAreFlaggedAlsoForADestroyedPlayer)
{
    Jukebox box;
    EXPECT_EQ(box.sample(), 0u);
    box.player.play();
    EXPECT_EQ(box.sample(), MusicPlayerNetworkable::kPlaying);
    box.player.setSongId(2);
    box.player.destroyed = true;
    EXPECT_EQ(box.sample(), MusicPlayerNetworkable::kSongId);
    // Two changes between samples come out in one mask: playing to stopped, and song 2 to -1.
    box.player.stop();
    box.player.setSongId(-1);
    EXPECT_EQ(box.sample(), MusicPlayerNetworkable::kPlaying | MusicPlayerNetworkable::kSongId);
}

TEST_F(MusicNetworkable, TheReceiverStartsStopsAndChangesTheSong)
{
    Jukebox sender, receiver;
    sender.player.play();
    sender.player.setSongId(2);
    transfer(sender, receiver, sender.sample() | MusicPlayerNetworkable::kSongId);
    EXPECT_TRUE(receiver.player.playing);
    EXPECT_EQ(receiver.player.songId, 2);
    // The new song's registered length becomes the time left.
    EXPECT_EQ(receiver.player.m_timeLeft, 60.0f);

    sender.player.stop();
    sender.player.setSongId(-1);
    transfer(sender, receiver, sender.sample());
    EXPECT_FALSE(receiver.player.playing);
    EXPECT_EQ(receiver.player.songId, -1);

    // A record cut short changes nothing.
    BitStream cut(1);
    // Three bits are written: both mask bits and playing set to true. The 8 song bits the mask
    // promises are absent, so a reader applying fields as they come would have started the player.
    cut.writeUnsigned(0x3, 2);
    cut.writeBool(true);
    cut.setMode(io::BSModeRead);
    receiver.networkable->setNetUpdate(cut, 0.0f, false, nullptr);
    EXPECT_FALSE(cut.hasError());
    EXPECT_FALSE(receiver.player.playing);
    EXPECT_EQ(receiver.player.songId, -1);

    // Only the flagged fields count.
    sender.player.play();
    sender.player.setSongId(3);
    // Both changes enter the sender's record here, but the mask passed below names the song alone,
    // so the receiver gets song 3 and stays stopped.
    sender.sample();
    transfer(sender, receiver, MusicPlayerNetworkable::kSongId);
    EXPECT_FALSE(receiver.player.playing);
    EXPECT_EQ(receiver.player.songId, 3);
}

// The music player of the vehicle a client drives: its report neither
// starts, stops nor changes the song (the server plays as players get in
// and out, and the song is picked by its own event); the record is read to
// its end and nothing goes out again. The server's records are taken.
TEST_F(MusicNetworkable, AClientsReportNeitherPlaysNorPicksTheSong)
{
    for (bool fromClient : {true, false}) {
        SCOPED_TRACE(fromClient ? "from a client" : "from the server");
        ClientReportLevel level;
        level.registry.m_readingClientReport = false;
        Jukebox reported, held;
        reported.player.play();
        reported.player.setSongId(2);
        reported.sample();
        // Takes up the starting state, so that the sample at the end can show only what the update
        // changed.
        held.sample();
        BitStream s(64);
        ASSERT_TRUE(reported.networkable->getNetUpdate(s, nullptr, 0x3, io::StatePrecisionFull));
        // All 11 bits must be consumed even when the values are ignored, or whatever follows in
        // the stream would be read from the wrong bit.
        const unsigned bits = s.getSizeBits();
        s.setMode(io::BSModeRead);
        level.registry.m_readingClientReport = fromClient;
        held.networkable->setNetUpdate(s, 0.0f, true, nullptr);
        EXPECT_EQ(s.getReadPosition(), bits);
        EXPECT_EQ(held.player.playing, !fromClient);
        EXPECT_EQ(held.player.songId, fromClient ? -1 : 2);
        if (fromClient) {
            // The ignored values must not look like a change of the server's own player, or they
            // would be sent out again.
            EXPECT_EQ(held.sample(), 0u);
        }
    }
}

TEST_F(MusicNetworkable, OnlyAMusicPlayerTakesIt)
{
    // A crate is no music player, so init() refuses it and leaves the networkable inert. It still
    // has to be released by hand.
    Crate crate(false, false);
    auto* n = static_cast<MusicPlayerNetworkable*>(
        static_cast<NetworkableBase*>(MusicPlayerNetworkable::create(io::IID_INetworkable, nullptr)));
    EXPECT_FALSE(n->init(&crate.object));
    EXPECT_TRUE(n->isInert());
    static_cast<NetworkableBase*>(n)->release();
}

} // namespace

// The music manager and players: the song table with unfilled slots and
// refused ids, groups by name, songs in turn up to maxNumSongs, players of
// invalid groups and unfilled slots skipping on, switching music off and
// on, the vehicle messages, selecting a song, the custom playlist player
// and the update lists a player joins and leaves.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/WorldObjTemplTarvish/MusicManager.h"
#include "engine/WorldObjTemplTarvish/MusicPlayer.h"
#include "engine/world/objects/ObjectFlags.h"
#include "engine/world/tests/ObjectKindFakes.h"
#include "engine/world/tests/WorldTestEnvironment.h"

namespace {

using namespace vorn::mox2;
using namespace vorn::mox2::world;

// Plays a real song manager and real players against a fake game, with both put into the global
// slots musicManager and objectGame for the length of a test. Tests fill a group with group(),
// make players from templates with player(), and move time on by calling handleUpdate themselves,
// so no real clock is involved. A group has to exist before its players are made, because a player
// already holds its group id when createObject returns. The fixture keeps one reference to each
// player and template that player() makes and gives them back at the end.
class Music : public worldtest::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        musicManager = &manager;
        objectGame = &game;
    }
    // Players go first, while musicManager still points at the manager they are registered with.
    // The templates they were made from are released last.
    void TearDown() override
    {
        for (MusicPlayer* p : players)
            p->release();
        manager.clean();
        musicManager = nullptr;
        objectGame = nullptr;
        for (MusicPlayerTemplate* t : templates_)
            t->release();
        WorldTest::TearDown();
    }
    // The fixture owns the returned player, so a test must not release it. With the default songId
    // of -1 no song is chosen yet.
    MusicPlayer* player(const std::string& playlist = "US", int songId = -1, bool autoStart = true,
                        bool autoShutOff = true)
    {
        auto* t = new MusicPlayerTemplate();
        t->playlist = playlist;
        t->songId = songId;
        t->autoStart = autoStart;
        t->autoShutOff = autoShutOff;
        templates_.push_back(t);
        auto* p = static_cast<MusicPlayer*>(t->createObject());
        players.push_back(p);
        return p;
    }
    // A group of n songs of the given length.
    void group(const std::string& name, int n, float length = 10.0f)
    {
        // registerSong names no group and fills the current one, which createGroup has just set.
        // The songs get ids 0 to n - 1 without gaps.
        manager.createGroup(name);
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(manager.registerSong(i, "song" + std::to_string(i), length));
    }
    // The song ids over updates of dt.
    std::vector<int> songsOver(MusicPlayer* p, int updates, float dt)
    {
        // Each id is read after its update, so the song a player starts with is not in the list.
        std::vector<int> ids;
        for (int i = 0; i < updates; ++i) {
            p->handleUpdate(dt, 3);
            ids.push_back(p->songId);
        }
        return ids;
    }

    MusicManager manager;
    std::vector<std::string> log;
    kindtest::FakeGame game{&log};
    std::vector<MusicPlayer*> players;
    std::vector<MusicPlayerTemplate*> templates_;
};

TEST_F(Music, SongTableFillsSlotsAndRefusesWhatItCannotHold)
{
    EXPECT_FALSE(manager.registerSong(0, "orphan", 1.0f)) << "no current group";
    manager.createGroup("US");
    EXPECT_TRUE(manager.registerSong(5, "five", 42.0f));
    // Id 5 in an empty group grows the table to six slots. Slots 0 to 4 then exist without a song
    // and answer with an empty title, length -1 and id -1.
    ASSERT_EQ(manager.groups()[0].songs.size(), 6u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(manager.getSongTitle(0, i), "");
        EXPECT_EQ(manager.getSongLength(0, i), -1.0f);
        EXPECT_EQ(manager.groups()[0].songs[std::size_t(i)].id, -1);
    }
    EXPECT_EQ(manager.getSongTitle(0, 5), "five");
    EXPECT_EQ(manager.getSongLength(0, 5), 42.0f);
    EXPECT_EQ(manager.groups()[0].songs[5].id, 5);

    // Ids outside 0..127: false, nothing grows.
    for (int id : {-1, 128, 100000, INT_MAX, INT_MIN})
        EXPECT_FALSE(manager.registerSong(id, "bad", 1.0f)) << id;
    EXPECT_EQ(manager.groups()[0].songs.size(), 6u);
    EXPECT_TRUE(manager.registerSong(127, "last", 1.0f));
    EXPECT_TRUE(manager.registerSongAndTemplate(2, "two", 3.0f, "sound"));
    // registerSongAndTemplate stores the length but leaves the id of the slot at -1, so an id of
    // -1 alone does not prove a slot unfilled.
    EXPECT_EQ(manager.groups()[0].songs[2].id, -1);
    EXPECT_EQ(manager.getSongLength(0, 2), 3.0f);

    // Pairs of group and song, each with one index out of range. Id 127 has grown the table to 128
    // slots, so song 128 is the first one past its end.
    for (auto [g, s] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 128}}) {
        EXPECT_EQ(manager.getSongTitle(g, s), "");
        EXPECT_EQ(manager.getSongLength(g, s), -1.0f);
    }
    EXPECT_EQ(manager.nextSong(-1, 0), -1);
    // Slot 0 has no song here and is still the answer: nextSong counts on by number and does not
    // search for a filled slot.
    EXPECT_EQ(manager.nextSong(0, -1), 0);
}

TEST_F(Music, GroupsAreFoundWithoutCaseAndRemovedByTheExactName)
{
    manager.createGroup("US");
    manager.createGroup("Custom");
    // Names that differ only in case make separate groups. A lookup returns the first match, so
    // "uS" finds group 0 and not group 2.
    manager.createGroup("us");
    EXPECT_EQ(manager.getGroupId("uS"), 0);
    EXPECT_EQ(manager.getGroupId("CUSTOM"), 1);
    EXPECT_EQ(manager.getGroupId("Axis"), -1);
    EXPECT_EQ(manager.currentGroup(), 2);
    manager.removeGroup("CUSTOM");
    EXPECT_EQ(manager.groups().size(), 3u) << "the name must match exactly";
    manager.removeGroup("Custom");
    // Removing group 1 moves "us" from index 2 to 1, and the current index has to follow it or new
    // songs would land in the wrong group.
    EXPECT_EQ(manager.currentGroup(), 1) << "the current group stays the one filled";
    manager.removeGroup("us");
    EXPECT_EQ(manager.currentGroup(), -1);
    EXPECT_FALSE(manager.registerSong(0, "x", 1.0f));
}

TEST_F(Music, SongsPlayInTurnUpToMaxNumSongsThenFromTheFirst)
{
    // Each song lasts 1 second and each update 1.5, so every update ends a song. The 27 updates
    // give 1 to 25, then 0 and 1; songs 26 to 29 are never reached.
    group("US", 30, 1.0f);
    MusicPlayer* p = player("US", 0);
    p->play();
    std::vector<int> expected;
    for (int i = 1; i < 26; ++i)
        expected.push_back(i);
    expected.push_back(0);
    expected.push_back(1);
    EXPECT_EQ(songsOver(p, 27, 1.5f), expected);
}

TEST_F(Music, UnfilledSlotsAndInvalidGroupsSkipOnAtOnce)
{
    manager.createGroup("US");
    ASSERT_TRUE(manager.registerSong(5, "five", 100.0f));
    MusicPlayer* p = player("US", 0);
    p->play();
    // The length -1 of the unfilled slot becomes the time left, so it has already run out and even
    // an update of 0.01 moves on. Five updates lead from 0 to 5, where 100 seconds keep the sixth
    // in place.
    EXPECT_EQ(p->m_timeLeft, -1.0f);
    EXPECT_EQ(songsOver(p, 6, 0.01f), (std::vector<int>{1, 2, 3, 4, 5, 5}));

    MusicPlayer* lost = player("Axis", 3);
    EXPECT_EQ(lost->groupId, -1);
    EXPECT_EQ(player("", 0)->groupId, 0);
    lost->play();
    // Without a valid group the player leaves song 3 for song 0 and stays there, however many
    // updates follow.
    EXPECT_EQ(songsOver(lost, 2, 0.01f), (std::vector<int>{0, 0}));

    // Away from the server the time runs out and nothing moves on.
    game.gameServer = false;
    MusicPlayer* client = player("US", 0);
    client->play();
    EXPECT_EQ(songsOver(client, 2, 0.01f), (std::vector<int>{0, 0}));
    objectGame = nullptr;
    EXPECT_EQ(songsOver(client, 1, 0.01f), (std::vector<int>{0}));
}

TEST_F(Music, SwitchingMusicOffStopsEveryPlayerAndOnStartsEveryOne)
{
    group("US", 3);
    MusicPlayer* a = player();
    MusicPlayer* b = player();
    a->play();
    manager.setEnable(false);
    EXPECT_FALSE(a->playing);
    EXPECT_FALSE(b->playing);
    // Both players are registered, but only one had been started. A play() while music is off is
    // ignored and not remembered.
    b->play();
    EXPECT_FALSE(b->playing) << "no music while switched off";
    manager.setEnable(false);
    manager.setEnable(true);
    EXPECT_TRUE(a->playing);
    EXPECT_TRUE(b->playing) << "also a player that was not playing";
    EXPECT_EQ(manager.playerCount(), 2u);
}

TEST_F(Music, PlayersJoinTheUpdateListWhilePlayingAndLeaveTheManagerWhenGone)
{
    group("US", 3);
    MusicPlayer* p = player("US", 1);
    // The frame update flag is set beforehand to show that play() clears it while setting the
    // other one.
    p->updateFlags(OF_FRAME_UPDATE, 0);
    p->play();
    EXPECT_TRUE(p->m_flags & OF_HAS_UPDATE);
    EXPECT_FALSE(p->m_flags & OF_FRAME_UPDATE);
    EXPECT_EQ(p->m_timeLeft, 10.0f);
    EXPECT_FALSE(p->m_routedToCustom) << "no local player on the server";
    p->stop();
    EXPECT_FALSE(p->m_flags & (OF_HAS_UPDATE | OF_FRAME_UPDATE));

    const std::size_t before = manager.playerCount();
    auto* t = new MusicPlayerTemplate();
    templates_.push_back(t);
    // Creating the object is enough to register it, without play(). It is not put into players, so
    // the release below is its last and takes it off the manager's list.
    IObject* gone = t->createObject();
    EXPECT_EQ(manager.playerCount(), before + 1);
    gone->release();
    EXPECT_EQ(manager.playerCount(), before);
}

TEST_F(Music, VehicleMessagesStartAndStopByTheTemplate)
{
    group("US", 3);
    MusicPlayer* p = player("US", 0);
    p->handleMessage(TM_PLAYER_ENTERED, nullptr);
    EXPECT_TRUE(p->playing);
    p->handleMessage(TM_CRITICALLY_DAMAGED, nullptr);
    EXPECT_TRUE(p->m_criticallyDamaged);
    p->handleMessage(TM_REPAIRED, nullptr);
    EXPECT_FALSE(p->m_criticallyDamaged);
    p->handleMessage(TM_PLAYER_LEFT, nullptr);
    EXPECT_FALSE(p->playing);

    // With both automatic switches off, entering and leaving change nothing. Destruction still
    // stops the music.
    MusicPlayer* manual = player("US", 0, false, false);
    manual->handleMessage(TM_PLAYER_ENTERED, nullptr);
    EXPECT_FALSE(manual->playing);
    manual->play();
    manual->handleMessage(TM_PLAYER_LEFT, nullptr);
    EXPECT_TRUE(manual->playing);
    manual->handleMessage(TM_DESTROYED, nullptr);
    EXPECT_FALSE(manual->playing);
}

TEST_F(Music, SelectingThePlayingSongStopsAndSelectingAgainStarts)
{
    group("US", 4);
    EXPECT_FALSE(setSelectedSong(1, nullptr));
    MusicPlayer* p = player("US", 0);
    struct Step {
        int song;
        bool answer;
        bool playing;
        int songId;
    };
    // Each step starts from the state the one before it left, so the order matters. The answer is
    // true when the song starts and false when the call stops it. Id 200 is accepted although the
    // group has four songs.
    const std::vector<Step> steps = {
        {2, true, true, 2},   // stopped: starts with the song
        {3, true, true, 3},   // another song
        {3, false, false, 3}, // the same: stops
        {3, true, true, 3},   // again: starts
        {200, true, true, 200},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(setSelectedSong(s.song, p), s.answer) << s.song;
        EXPECT_EQ(p->playing, s.playing) << s.song;
        EXPECT_EQ(p->songId, s.songId) << s.song;
    }
    // An id without a song lasts one update.
    p->handleUpdate(0.01f, 3);
    EXPECT_EQ(p->songId, 0);
    EXPECT_FALSE(setSelectedSongOnLocalMusicPlayer(1)) << "no local human player on the server";
}

TEST_F(Music, TheCustomPlayerComesFromACustomGroupOfEarlierScripts)
{
    manager.init();
    EXPECT_EQ(customPlaylist, nullptr);
    group("US", 2);
    // The group is found in spite of its lower case name, while the player's template keeps the
    // spelling "Custom". Being the second group it has index 1.
    group("custom", 3);
    EXPECT_EQ(CustomPlaylistPlayer::create("Axis"), nullptr);
    manager.init();
    ASSERT_NE(customPlaylist, nullptr);
    CustomPlaylistPlayer* first = customPlaylist;
    EXPECT_EQ(first->groupId, 1);
    EXPECT_EQ(first->songId, -1);
    EXPECT_EQ(first->musicTemplate()->playlist, "Custom");
    // The pointer in first must not be used after this call.
    manager.init(); // the previous one goes
    ASSERT_NE(customPlaylist, nullptr);

    // Its own update does nothing.
    customPlaylist->play();
    // 100 seconds would end any song of this group, so an unchanged id shows that the update does
    // not move on.
    customPlaylist->handleUpdate(100.0f, 3);
    EXPECT_EQ(customPlaylist->songId, -1);

    // With a custom player, a repeated choice stops both ways of playing.
    MusicPlayer* p = player("US", 0);
    EXPECT_TRUE(setSelectedSong(1, p));
    EXPECT_FALSE(setSelectedSong(1, p));
    EXPECT_FALSE(p->playing);
    EXPECT_FALSE(p->m_routedToCustom);
    manager.clean();
    EXPECT_EQ(customPlaylist, nullptr);
}

} // namespace

#pragma once
// The song groups that scripts declare and every music player in existence.
// The server keeps which song each player has selected and whether it plays;
// clients play the music themselves, so the sound side does nothing here.
// Groups persist across levels; the game initialises the manager at each
// level load, before the level's own scripts run.

#include <map>
#include <string>
#include <vector>

namespace vorn::qz {
class IPerformance;
}

namespace vorn::mox2::world {

class MusicPlayer;
class CustomPlaylistPlayer;

class MusicManager {
public:
    struct Song {
        std::string title;
        int id = -1;
        float length = -1.0f;
    };
    struct Group {
        std::string name;
        int unused = 0;
        std::vector<Song> songs;
    };

    // Song ids travel in 7 bits; a larger one would also make the group's
    // list as long as the id.
    static constexpr int kMaxSongId = 127;

    // The program's one manager; the edition module puts it into the slot.
    static MusicManager& instance();

    // Makes the custom playlist player of a "Custom" group that earlier
    // scripts created; the previous one goes.
    void init();
    void createGroup(const std::string& name);
    bool registerSong(int id, const std::string& title, float length);
    // As registerSong, with -1 as the slot's id; the sound is not kept.
    bool registerSongAndTemplate(int id, const std::string& title, float length, const std::string& soundTemplate);
    // The first group of exactly that name.
    void removeGroup(const std::string& name);
    bool loadSoundScript(const std::string&) { return true; }
    int registerDirectory(const std::string&, const std::string&) { return 0; }

    // Without regard to case; -1 when none.
    int getGroupId(const std::string& name) const;
    std::string getSongTitle(int group, int song) const;
    // -1.0 outside the lists.
    float getSongLength(int group, int song) const;
    // The song after song within the first maxNumSongs, else -1.
    int nextSong(int group, int song) const;
    bool getSong(int, int, MusicPlayer*) { return false; }
    bool getEnable() const { return m_enable; }
    // Tells every player to play or stop when the value changes.
    void setEnable(bool on);

    void registerPlayer(MusicPlayer* player);
    void unregisterPlayer(MusicPlayer* player);
    // Lets the custom player go and forgets every player.
    void clean();

    const std::vector<Group>& groups() const { return m_groups; }
    int currentGroup() const { return m_currentGroup; }
    std::size_t playerCount() const { return m_players.size(); }

    int maxNumSongs = 26;
    bool debug = false;

private:
    bool fillSlot(int id, const std::string& title, float length, int storedId);
    void releaseCustomPlaylist();

    bool m_enable = true;
    int m_currentGroup = -1;
    std::vector<Group> m_groups;
    // The performance is always empty on the server.
    std::map<MusicPlayer*, qz::IPerformance*> m_players;
public:
    // The registered players in the order they registered (the reflection
    // tree's musicPlayer0, musicPlayer1, ...).
    std::vector<MusicPlayer*> m_playerOrder;
};

// Null until the edition module starts; every use skips an empty slot.
extern MusicManager* musicManager;
// The private player of the "Custom" group, or null.
extern CustomPlaylistPlayer* customPlaylist;

} // namespace vorn::mox2::world

/*
 * Stores song groups in a vector whose index is the group id, and songs in vectors whose index is
 * the song id. Scripts first create a group, which becomes the current one, and then register
 * songs into it. Players enter and leave the registry from their own constructor and destructor,
 * and look up lengths and following songs here. The global customPlaylist is shared with the
 * players, which route their playback to it while it is set.
 */
#include "engine/WorldObjTemplTarvish/MusicManager.h"

#include <strings.h>

#include <algorithm>
#include <vector>

#include "core/diagnostics/Debug.h"
#include "engine/WorldObjTemplTarvish/MusicPlayer.h"

namespace vorn::mox2::world {

MusicManager* musicManager = nullptr;
CustomPlaylistPlayer* customPlaylist = nullptr;

MusicManager& MusicManager::instance()
{
    static MusicManager manager;
    return manager;
}

void MusicManager::releaseCustomPlaylist()
{
    // Emptied first: the player's own stop asks for it.
    CustomPlaylistPlayer* previous = customPlaylist;
    customPlaylist = nullptr;
    if (previous)
        previous->release();
}

void MusicManager::init()
{
    // The old player goes before the new one is made, so two never exist together. The creation
    // looks the group up through the musicManager slot, which must be filled by then.
    releaseCustomPlaylist();
    customPlaylist = CustomPlaylistPlayer::create("Custom");
}

void MusicManager::createGroup(const std::string& name)
{
    m_groups.push_back(Group{name, 0, {}});
    // Songs registered from now on go into this group. A repeated name is accepted, but lookups by
    // name keep finding the earlier group.
    m_currentGroup = static_cast<int>(m_groups.size()) - 1;
}

bool MusicManager::fillSlot(int id, const std::string& title, float length, int storedId)
{
    if (m_currentGroup < 0 || m_currentGroup >= static_cast<int>(m_groups.size()))
        return false;
    if (id < 0 || id > kMaxSongId) {
        Debug(DT_Warning, __FILE__, __LINE__, "")
            << "musicManager: song id " << id << " refused (0 to " << kMaxSongId << ")";
        return false;
    }
    std::vector<Song>& songs = m_groups[static_cast<std::size_t>(m_currentGroup)].songs;
    // Ids may come in any order. Id 5 in an empty list makes six entries, and 0 to 4 keep an empty
    // title and length -1 until they are registered.
    if (songs.size() < static_cast<std::size_t>(id) + 1)
        songs.resize(static_cast<std::size_t>(id) + 1);
    songs[static_cast<std::size_t>(id)] = Song{title, storedId, length};
    return true;
}

bool MusicManager::registerSong(int id, const std::string& title, float length)
{
    return fillSlot(id, title, length, id);
}

bool MusicManager::registerSongAndTemplate(int id, const std::string& title, float length, const std::string&)
{
    return fillSlot(id, title, length, -1);
}

void MusicManager::removeGroup(const std::string& name)
{
    auto it = std::find_if(m_groups.begin(), m_groups.end(), [&](const Group& g) { return g.name == name; });
    if (it == m_groups.end())
        return;
    const int index = static_cast<int>(it - m_groups.begin());
    m_groups.erase(it);
    // The erase moves later groups down by one. With group 3 current, removing group 1 makes it 2;
    // removing group 3 itself leaves none current, and songs are refused until another group is
    // created.
    if (index == m_currentGroup)
        m_currentGroup = -1;
    else if (index < m_currentGroup)
        --m_currentGroup; // the same group keeps being filled
}

int MusicManager::getGroupId(const std::string& name) const
{
    for (std::size_t i = 0; i < m_groups.size(); ++i)
        if (strcasecmp(m_groups[i].name.c_str(), name.c_str()) == 0)
            return static_cast<int>(i);
    return -1;
}

std::string MusicManager::getSongTitle(int group, int song) const
{
    if (group < 0 || group >= static_cast<int>(m_groups.size()))
        return "";
    const std::vector<Song>& songs = m_groups[static_cast<std::size_t>(group)].songs;
    if (song < 0 || song >= static_cast<int>(songs.size()))
        return "";
    return songs[static_cast<std::size_t>(song)].title;
}

float MusicManager::getSongLength(int group, int song) const
{
    if (group < 0 || group >= static_cast<int>(m_groups.size()))
        return -1.0f;
    const std::vector<Song>& songs = m_groups[static_cast<std::size_t>(group)].songs;
    if (song < 0 || song >= static_cast<int>(songs.size()))
        return -1.0f;
    return songs[static_cast<std::size_t>(song)].length;
}

int MusicManager::nextSong(int group, int song) const
{
    if (group < 0 || group >= static_cast<int>(m_groups.size()))
        return -1;
    const int count = static_cast<int>(m_groups[static_cast<std::size_t>(group)].songs.size());
    const long following = static_cast<long>(song) + 1;
    // With 30 songs and a limit of 26, song 24 leads to 25, and 25 gives -1. Song -1 leads to 0,
    // the first song, if the group has one.
    return following < std::min(count, maxNumSongs) ? static_cast<int>(following) : -1;
}

void MusicManager::setEnable(bool on)
{
    if (on == m_enable)
        return;
    // A player may leave the map while it is told; go over a copy.
    std::vector<MusicPlayer*> players;
    for (const auto& entry : m_players)
        players.push_back(entry.first);
    if (on) {
        // Play needs the value stored already.
        m_enable = true;
        for (MusicPlayer* p : players)
            p->play();
    } else {
        for (MusicPlayer* p : players)
            p->stop();
        m_enable = false;
    }
}

void MusicManager::registerPlayer(MusicPlayer* player)
{
    // A second registration of the same player changes nothing, so the order list holds no
    // duplicates.
    if (m_players.emplace(player, nullptr).second)
        m_playerOrder.push_back(player);
}

void MusicManager::unregisterPlayer(MusicPlayer* player)
{
    // Only a player found in the map is looked for in the order list, so unregistering an unknown
    // one, such as after clean, does nothing.
    if (m_players.erase(player))
        m_playerOrder.erase(std::find(m_playerOrder.begin(), m_playerOrder.end(), player));
}

void MusicManager::clean()
{
    // Released while the registry is still filled, since a player that is destroyed here
    // unregisters itself.
    releaseCustomPlaylist();
    m_players.clear();
    m_playerOrder.clear();
}

} // namespace vorn::mox2::world

/*
 * Runs the playback state of music players: the selected song, the time it has left and whether it
 * plays. Messages from the vehicle start and stop a player, updates count the song down, and on
 * the game server an expired song leads to the next. When the player sits in the local player's
 * vehicle and a custom playlist player exists, play hands playback over to that one. The choice is
 * stored in m_routedToCustom, so that stop and the getters address the same player that play
 * started.
 */
#include "engine/WorldObjTemplTarvish/MusicPlayer.h"

#include "engine/WorldObjTemplTarvish/MusicManager.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/objects/ObjectFlags.h"
#include "engine/world/objects/WorldUtils.h"
#include "engine/world/faces/IPlayerControlObject.h"

namespace vorn::mox2::world {

namespace {

bool musicEnabled()
{
    return musicManager && musicManager->getEnable();
}

float songLength(int group, int song)
{
    return musicManager ? musicManager->getSongLength(group, song) : -1.0f;
}

} // namespace

// The template.

IBase* MusicPlayerTemplate::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IObjectTemplate)
        return const_cast<MusicPlayerTemplate*>(this);
    return nullptr;
}

void* MusicPlayerTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_MusicPlayerTemplate)
        return this;
    return SimpleObjectTemplate::queryImplementation(classId);
}

IObject* MusicPlayerTemplate::createObject() const
{
    return new MusicPlayer(this);
}

// The player.

MusicPlayer::MusicPlayer(const MusicPlayerTemplate* t) : SimpleObject(t), songId(t->songId)
{
    // No playlist name means group 0. An unknown name, or no manager, gives -1, for which the
    // length lookup answers -1.
    groupId = t->playlist.empty() ? 0 : (musicManager ? musicManager->getGroupId(t->playlist) : -1);
    if (musicManager)
        musicManager->registerPlayer(this);
}

MusicPlayer::~MusicPlayer()
{
    // Stopped first, so a routed player does not leave the custom player running after it is gone.
    stop();
    if (musicManager)
        musicManager->unregisterPlayer(this);
}

bool MusicPlayer::isInVehicleForLocalPlayer() const
{
    IPlayer* local = playerManager ? playerManager->getLocalHumanPlayer() : nullptr;
    if (!local || this == customPlaylist)
        return false;
    IObject* vehicle = local->getVehicle();
    // The player may hang below other parts of the vehicle, so the root of its parent chain is
    // compared.
    return vehicle && getRootParent(this) == vehicle;
}

bool MusicPlayer::couldBeRouted() const
{
    return customPlaylist && customPlaylist != this && isInVehicleForLocalPlayer();
}

void MusicPlayer::play()
{
    if (!musicEnabled())
        return;
    m_routedToCustom = couldBeRouted();
    // Frame updates are needed only when routed, since handleFrameUpdate does nothing but move the
    // custom player along.
    if (m_routedToCustom)
        updateFlags(OF_HAS_UPDATE | OF_FRAME_UPDATE, 0);
    else
        updateFlags(OF_HAS_UPDATE, OF_FRAME_UPDATE);
    // An unset song has length -1, so the first update on the server already calls next. From song
    // -1 this leads to song 0.
    m_timeLeft = songLength(groupId, songId);
    if (m_routedToCustom)
        customPlaylist->play();
    playing = true;
}

void MusicPlayer::stop()
{
    // The comparison with this keeps the custom player from calling its own stop without end,
    // should the flag be set on it.
    if (m_routedToCustom && customPlaylist && customPlaylist != this)
        customPlaylist->stop();
    // Unlike play, stop does not ask whether music is enabled, so the state is cleared in either
    // case.
    playing = false;
    updateFlags(0, OF_HAS_UPDATE | OF_FRAME_UPDATE);
}

void MusicPlayer::next()
{
    const int s = musicManager ? musicManager->nextSong(groupId, songId) : -1;
    // The list starts again at its first song.
    setSongId(s == -1 ? 0 : s);
}

void MusicPlayer::setSongId(int id)
{
    songId = id;
    m_timeLeft = songLength(groupId, id);
}

void MusicPlayer::userSetSongId(int id)
{
    setSongId(id);
    // Tests the present situation and not m_routedToCustom, because setSelectedSong calls this
    // before play has renewed the flag. The custom player thus has its song before it starts.
    if (couldBeRouted())
        customPlaylist->setSongId(id);
}

int MusicPlayer::getSongId() const
{
    return m_routedToCustom && customPlaylist ? customPlaylist->songId : songId;
}

int MusicPlayer::getGroup() const
{
    return m_routedToCustom && customPlaylist ? customPlaylist->groupId : groupId;
}

void MusicPlayer::handleUpdate(float dt, unsigned int)
{
    if (!musicEnabled() || !playing)
        return;
    m_timeLeft -= dt;
    // A client only counts down and keeps its song until a new id is set. On the server the song
    // changes once the time falls below zero, not at exactly zero.
    if (m_timeLeft < 0.0f && objectGame && objectGame->isGameServer())
        next();
}

void MusicPlayer::handleFrameUpdate(float)
{
    // The custom player's sound follows the vehicle.
    if (couldBeRouted())
        customPlaylist->setAbsoluteTransformation(getAbsoluteTransformation());
}

void MusicPlayer::handleMessage(TemplateMessage message, IPlayer* player)
{
    const MusicPlayerTemplate* t = musicTemplate();
    switch (message) {
    case TM_PLAYER_ENTERED:
        if (t && t->autoStart)
            play();
        break;
    case TM_PLAYER_LEFT:
        if (t && t->autoShutOff)
            stop();
        break;
    case TM_DESTROYED:
        // Destruction ends the music even when the template's autoShutOff is false.
        stop();
        break;
    case TM_REPAIRED:
        m_criticallyDamaged = false;
        break;
    case TM_CRITICALLY_DAMAGED:
        m_criticallyDamaged = true;
        break;
    default:
        break;
    }
    SimpleObject::handleMessage(message, player);
}

void MusicPlayer::initNetworkableComp()
{
    if (m_template && !m_template->getNetworkableInfo().empty())
        setNetworkableComp(this, CID_MusicPlayerNetworkable);
}

// The custom playlist player.

CustomPlaylistTemplate::CustomPlaylistTemplate(const std::string& groupName) : m_ownTemplate(new MusicPlayerTemplate())
{
    // Must be set before the MusicPlayer base is constructed, as that constructor turns the
    // playlist name into the group id.
    m_ownTemplate->playlist = groupName;
}

CustomPlaylistTemplate::~CustomPlaylistTemplate()
{
    m_ownTemplate->release();
}

CustomPlaylistPlayer::CustomPlaylistPlayer(const std::string& groupName)
    : CustomPlaylistTemplate(groupName), MusicPlayer(m_ownTemplate)
{
}

CustomPlaylistPlayer* CustomPlaylistPlayer::create(const std::string& groupName)
{
    // Checked before construction, so a custom player is never made with group -1.
    if (!musicManager || musicManager->getGroupId(groupName) == -1)
        return nullptr;
    return new CustomPlaylistPlayer(groupName);
}

// Song selection.

bool setSelectedSong(int song, MusicPlayer* player)
{
    if (!player)
        return false;
    // With song 3 playing, choosing 4 switches to it and returns true, while choosing 3 again
    // falls through to the stop below.
    if (!player->playing || song != player->getSongId()) {
        player->userSetSongId(song);
        player->play();
        return true;
    }
    // The playing song chosen again: both the routed and the direct
    // playback end.
    player->stop();
    if (customPlaylist) {
        // One stop reaches only the route the flag names. Flipping it makes the second stop cover
        // the other route, and flipping it back leaves getSongId and getGroup answering as before.
        player->m_routedToCustom = !player->m_routedToCustom;
        player->stop();
        player->m_routedToCustom = !player->m_routedToCustom;
    }
    return false;
}

bool setSelectedSongOnLocalMusicPlayer(int song)
{
    IPlayer* local = playerManager ? playerManager->getLocalHumanPlayer() : nullptr;
    IObject* vehicle = local ? local->getVehicle() : nullptr;
    if (!vehicle)
        return false;
    auto* control =
        static_cast<IPlayerControlObject*>(vehicle->queryInterface(IID_IPlayerControlObject));
    IBase* found = control ? control->getMusicPlayer() : nullptr;
    // The cast yields null for a missing player or one of another type, and the selection then
    // returns false.
    auto* player = dynamic_cast<MusicPlayer*>(found);
    return player ? setSelectedSong(song, player) : false;
}

} // namespace vorn::mox2::world

#pragma once
// A music player on a vehicle: plays the songs of its template's group in
// turn while a player sits in the vehicle. The server selects the song and
// moves to the next one when a song runs out; clients receive the playing
// flag and the song id. The custom playlist player plays the "Custom"
// group for the local player's vehicle of a client and is no world object.

#include <string>

#include "engine/WorldObjTemplTarvish/TarvishIds.h"
#include "engine/world/objects/SimpleObject.h"

namespace vorn::mox2::world {

class MusicPlayerTemplate : public SimpleObjectTemplate {
public:
    IBase* queryInterface(unsigned int iid) const override;
    std::uint32_t getClassID() const override { return CID_MusicPlayerTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;

    std::string playlist = "US";
    int songId = -1;
    bool autoStart = true;
    bool autoShutOff = true;
};

class MusicPlayer : public SimpleObject {
public:
    explicit MusicPlayer(const MusicPlayerTemplate* t);
    ~MusicPlayer() override;

    void play();
    void stop();
    void next();
    void setSongId(int id);
    void userSetSongId(int id);
    int getSongId() const;
    int getGroup() const;
    bool isInVehicleForLocalPlayer() const;

    void handleUpdate(float dt, unsigned int frameFlags) override;
    void handleFrameUpdate(float dt) override;
    void handleMessage(TemplateMessage message, IPlayer* player) override;
    void initNetworkableComp() override;

    const MusicPlayerTemplate* musicTemplate() const { return static_cast<const MusicPlayerTemplate*>(m_template); }

    bool m_routedToCustom = false;
    bool playing = false;
    bool m_criticallyDamaged = false;
    int groupId = 0;
    int songId = -1;
    float m_timeLeft = 0.0f;

private:
    // A custom player exists, this is not it and it sits in the local
    // player's vehicle.
    bool couldBeRouted() const;
};

// Owns the custom player's private template: as the first base it goes
// after every part of the player that may read the template.
class CustomPlaylistTemplate {
protected:
    explicit CustomPlaylistTemplate(const std::string& groupName);
    ~CustomPlaylistTemplate();
    MusicPlayerTemplate* m_ownTemplate;
};

class CustomPlaylistPlayer : private CustomPlaylistTemplate, public MusicPlayer {
public:
    // Null when no group of the name exists; a new reference otherwise.
    static CustomPlaylistPlayer* create(const std::string& groupName);
    void handleUpdate(float, unsigned int) override {}

private:
    explicit CustomPlaylistPlayer(const std::string& groupName);
};

// Selects song on player: a new song (or a stopped player) starts, true;
// the song that is playing chosen again stops, false. False for no player.
bool setSelectedSong(int song, MusicPlayer* player);
// The same for the music player of the local human player's vehicle.
bool setSelectedSongOnLocalMusicPlayer(int song);

} // namespace vorn::mox2::world

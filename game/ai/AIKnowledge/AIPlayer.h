#pragma once
// A bot's view of its game player: the few properties the AI reads and
// writes, the AI objects of the player's soldier and vehicle, and the
// bot's input, which reaches the game as a remote client's does: packed
// into a player action and queued in the player's action buffer for the
// next simulated frame. Owns nothing. Without a player every query answers
// its empty value (-1, "", false, 0, the identity) and every change is
// dropped.

#include "core/math/Mat4.h"
#include "io/input/PlayerInput.h"

#include <string>

namespace vorn::mox2::world {
class IPlayer;
}
namespace vorn::qz {
class QZPlayer;
}

namespace vorn::qz::ai {

class AIObject;
class Weapon;

class AIPlayer {
public:
    AIPlayer();
    explicit AIPlayer(mox2::world::IPlayer* player);
    explicit AIPlayer(QZPlayer* player);
    AIPlayer(const AIPlayer&) = delete;
    AIPlayer& operator=(const AIPlayer&) = delete;

    void setPlayer(mox2::world::IPlayer* player) { m_player = player; }
    mox2::world::IPlayer* getPlayer() const { return m_player; }
    // The game's player behind the one held; resolved again only when the
    // player held changes.
    QZPlayer* getQZPlayer() const { return m_player == m_resolvedFor ? m_qzPlayer : resolveQZPlayer(); }

    const std::string& getName() const;
    void setName(const std::string& name);
    int getId() const;
    int getInputId() const;
    bool getIsAlive() const;
    void setIsAlive(bool alive);
    int getSpawnGroup() const;
    void setSpawnGroup(int group);
    int getSpawnKit() const;
    void setSpawnKit(int kit);
    int getSide() const;
    void setSide(int side);

    // The camera's absolute transformation, or identityMatrix.
    const mox2::Mat4& getCameraTransformation() const;
    // The camera's transformation at time 0, or the identity.
    void getCameraLookAtTransformation(mox2::Mat4& out) const;

    // The AI components of the soldier and of the current vehicle.
    AIObject* getSoldier() const;
    AIObject* getCurrentVehicle() const;
    // The id of the player-control object the current vehicle lies in, -1
    // for none.
    int getPlayerControlObjectId() const;

    // The player's shots with the template of the weapon's world object; 0
    // for one never fired.
    int getNumShotsFired(Weapon* weapon) const;

    // The render view's values; 0 without a view.
    float getFieldOfView() const;
    float getStandardFieldOfView() const;
    float getFieldOfViewModifier() const;
    float getViewDistance() const;
    void setViewDistance(float distance);

    // Exit, free camera destroyed, the game server destroys the player; its
    // answer, false without a game server.
    bool removePlayerFromGame();
    // Queues the input as the player's next action; true once queued.
    bool addInput(mox2::io::PlayerInput* input);

    // Every AIPlayer's answer for a player without a camera.
    static const mox2::Mat4* identityMatrix;

private:
    QZPlayer* resolveQZPlayer() const;

    mox2::world::IPlayer* m_player = nullptr; // not owned
    // The game's player behind m_player, found once for the player held
    // (a bot asks for it many times a frame).
    mutable mox2::world::IPlayer* m_resolvedFor = nullptr;
    mutable QZPlayer* m_qzPlayer = nullptr;
};

} // namespace vorn::qz::ai

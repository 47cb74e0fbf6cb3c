#pragma once
// A position a player takes in a vehicle or weapon station. A vehicle is a
// tree of these, one per position, each with its pco id (the input id of
// the player who holds it), cameras, weapons and input parts; the root also
// holds the team and the spawn points the vehicle carries.

#include <vector>

#include "core/math/Vec.h"
#include "engine/world/objects/Bundle.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/objects/ObjectPredicator.h"
#include "game/objects/services/VehicleFaces.h"
#include "game/objects/vehicles/PlayerControlObjectTemplate.h"

namespace vorn::mox2::world {

class PlayerControlObject : public Bundle, public IPlayerControlObject, public qz::IGameControlObject {
public:
    explicit PlayerControlObject(const PlayerControlObjectTemplate* t);
    ~PlayerControlObject() override;
    PlayerControlObject(const PlayerControlObject&) = delete;
    PlayerControlObject& operator=(const PlayerControlObject&) = delete;

    // One count for both faces.
    int addRef() override { return Bundle::addRef(); }
    int release() override { return Bundle::release(); }
    IBase* queryInterface(unsigned int iid) const override;

    void init() override;
    void destroy() override;
    void immediateDestroy() override;
    bool handleCollision(IObject* other, const Vec3& point, const Vec3& normal, const Vec3& speed, int material,
                         int otherMaterial) override;
    void handleMessage(TemplateMessage kind, IPlayer* player) override;
    void initNetworkableComp() override;
    // The soldier inside first, then the parts that move the vehicle.
    void handlePlayerInput(IPlayer* player, const io::PlayerInput& input, float dt) override;
    // Every half second on a vehicle root: abandoned, outside the combat
    // area, below its depth, the submarine's air.
    void handleUpdate(float dt, unsigned int frameFlags) override;
    // Steadies the four regulated inputs from the vehicle's measured motion.
    void regulateInput(io::PlayerInput& input, float dt);

    IPlayer* getOccupingPlayer() const override { return m_occupyingPlayer; }
    IObject* getOccupingObject() override { return m_occupyingObject; }
    bool isOccupied() override { return m_occupied; }
    int getLastOccupidePlayer() override { return m_lastOccupyingPlayer; }
    double getLastOccupideTime() override { return m_lastOccupiedTime; }
    void enter(IPlayer* player, bool force) override { tryEnter(player, force); }
    // Enters and tells whether the player now holds the position; a refusal
    // leaves the position and the soldier as they were.
    bool tryEnter(IPlayer* player, bool force);
    void exit(bool keepOccupied) override;
    // Whether the exit, or its mirror, is free; the mirror is kept for the exit.
    bool isAllowedToExit() override;
    float getExitSpeedMod() override { return pcoTemplate()->getExitSpeedMod(); }
    // The exit offset carried into the world: rotated by the template's exit
    // rotation, in this position's axes.
    Mat4 exitTransformation(const Vec3& offset) const;
    bool exitPlayer() override;
    int getPcoId() const override { return m_pcoId; }
    // Takes the id only while none is assigned.
    void setPcoId(int id) override;
    CameraList& getCameras() override { return m_cameras; }
    void nextCamera() override;
    void setCurrentCamera(int index);
    ICameraObject* getActiveCamera() override;
    PcoMap& getPcos() override { return m_pcos; }
    std::vector<int>& getPcoPosId() override;
    IPlayerControlObject* getPreferredPco() override;
    void clearWeapons() override { m_weapons.clear(); }
    void addWeapon(IObject* weapon) override { m_weapons.push_back(weapon); }
    int getNWeapons() override { return static_cast<int>(m_weapons.size()); }
    WeaponVector& getWeapons() override { return m_weapons; }
    IObject* getWeapon(int index) override;
    bool getSubPos() override { return pcoTemplate()->getSubPos(); }
    bool getSonarPos() override { return pcoTemplate()->getSonarPos(); }
    // Never while the object is marked below the terrain or out of the world.
    bool getArtPos() override;
    void setTeam(int team) override;
    void clearTeam(bool keep) override;
    int getTeam() override { return m_team; }
    void addPlayerInputObject(IObject* object) override;
    void removePlayerInputObject(IObject* object) override;
    void setTimeToLiveUnused(float seconds) override { m_abandonTimeLeft = m_abandonTime = seconds; }
    void setObjectSpawnerId(int id) override { m_objectSpawnerId = id; }
    unsigned int getObjectSpawnerId() override { return static_cast<unsigned int>(m_objectSpawnerId); }
    void setObjectSpawnerHolding(bool holding) override { m_objectSpawnerHolding = holding; }
    bool getObjectSpawnerHolding() override { return m_objectSpawnerHolding; }
    Vec3 getNameTagOffset() override { return pcoTemplate()->getNameTagOffset(); }
    Vec3 getRidingWithOffset() override { return pcoTemplate()->getRidingWithOffset(); }
    float getRidingWithDistMod() override { return pcoTemplate()->getRidingWithDistMod(); }
    IBase* getSeat() override;
    IBase* getWinch() override;
    IBase* getMusicPlayer() override;
    IBase* getHook() override;
    int getVehicleCameraShake() override { return pcoTemplate()->getVehicleCameraShake(); }
    void setParentCameraToTrackObject(IObject* object) override;
    IObject* getParentCameraToTrackObject() const override { return pcoTemplate()->getParentCameraToTrackObject(); }

    float getSubmarineCurrentOxygenLevel() const { return m_oxygenLevel; }
    // 0 without a physics node.
    float getSubmarineCurrentDepth() const;
    float getSubmarineMaxDepth() const { return pcoTemplate()->getSubmarineMaxDepth(); }
    // The periscope depth and the oxygen depth.
    void getSubmarinePeriscopeDepth(float& periscope, float& oxygen) const;

    const PlayerControlObjectTemplate* pcoTemplate() const
    {
        return static_cast<const PlayerControlObjectTemplate*>(m_template);
    }
    int getTeamClaims() const { return m_teamClaims; }
    int getCurrentCameraIndex() const { return m_currentCamera; }
    const std::vector<IObject*>& getSpawnPoints() const { return m_spawnPoints; }
    const std::vector<IObject*>& getPlayerInputObjects() const { return m_inputObjects; }
    const std::vector<unsigned int>& getPlayerInputObjectIds() const { return m_inputObjectIds; }
    bool getInputRegulationOn() const { return m_inputRegulationOn; }
    float getTimeToLiveUnusedLeft() const { return m_abandonTimeLeft; }
    const Vec3& getAltExitOffset() const { return m_altExitOffset; }
    bool getUseAltExit() const { return m_useAltExit; }
    float getUpdateTime() const { return m_updateTime; }

private:
    // The cockpit model shown to a local player inside, and the winch rope
    // left to the local simulation.
    void setLocalView(IPlayer* player, bool inside, bool rope = true);
    void setSonarUpdated(bool on);
    void setSpawnPointsEnabled(bool on);
    void resetFloatingParts();

    bool m_occupied = false;
    int m_lastOccupyingPlayer = -1;
    double m_lastOccupiedTime = -1.0;
    int m_pcoId;
    IPlayer* m_occupyingPlayer = nullptr;
    IObject* m_occupyingObject = nullptr;
    CameraList m_cameras;
    int m_currentCamera = 0;
    PcoMap m_pcos;
    std::vector<IObject*> m_inputObjects;
    std::vector<unsigned int> m_inputObjectIds;
    WeaponVector m_weapons;
    std::vector<IObject*> m_spawnPoints;
    int m_team = 0;
    int m_teamClaims = 0;
    float m_oxygenLevel = 1.0f;
    float m_abandonTimeLeft = -1.0f;
    float m_abandonTime = -1.0f;
    int m_objectSpawnerId = -1;
    bool m_objectSpawnerHolding = false;
    Vec3 m_altExitOffset;
    bool m_useAltExit = false;
    float m_updateTime = 0.0f;
    bool m_inputRegulationOn = false;
    // What getPcoPosId hands out: the template's list at the time of the call.
    std::vector<int> m_pcoPosIds;
};

// Gives every position of the tree without an id the smallest free id, in
// breadth-first order; ids the templates set are kept.
void postInitPcoId(IObject* root);
// The spawn points of the tree, root included, breadth first.
void findSpawnPoints(IObject* root, std::vector<IObject*>& out);
// The parts that take this position's input; nested positions keep theirs.
void findPlayerInputObjects(IObject* object, std::vector<IObject*>& out);
// Refills the position's weapons from its subtree, not entering nested positions.
void collectWeapons(IPlayerControlObject* pco);
void internalCollect(IPlayerControlObject* pco, IObject* object);
// A seated soldier rides with the vehicle: its physics runs apart and it
// does not collide with its own vehicle (collision group 3).
void disablePhysicsOnSoldier(IObject* object);
void reenablePhysicsOnSoldier(IObject* object);
// Gives damage to every soldier of the tree of object and of its following
// siblings; only the server game deals it.
void damageAllAttachedSoldiers(IObject* object, float damage);

// The exit line tests: what blocks a leaving soldier, neither its own vehicle
// nor other soldiers.
class PCOPredicator : public ObjectPredicator {
public:
    PCOPredicator(IObject* vehicleRoot, unsigned int mask) : m_root(vehicleRoot), m_mask(mask) {}
    bool predicate(IObject* object) override;
    unsigned int getFlags() const override { return m_mask; }
    bool performCulling(IObject*) override { return true; }

private:
    IObject* m_root;
    unsigned int m_mask;
};

} // namespace vorn::mox2::world

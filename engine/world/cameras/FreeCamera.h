#pragma once
// The free camera of every player: while the player is dead, not yet
// spawned or spectating, the player sits in it. It flies freely, chases a
// living team mate or shows a control point, and right after a death rises
// above the place of death and turns to the killer. It is a bundle, so
// children listed in its template are built with it.

#include <cstdint>
#include <vector>

#include "engine/world/objects/Bundle.h"
#include "engine/world/faces/ICameraObject.h"
#include "engine/world/faces/IEntryPointObject.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/objects/ObjectPredicator.h"

namespace vorn::mox2::world {

// A bundle template whose objects are free cameras; it keeps a reference
// count of its own.
class FreeCameraTemplate : public BundleTemplate {
public:
    int addRef() override { return ++m_refCount; }
    int release() override;
    IBase* queryInterface(unsigned int iid) const override;
    std::uint32_t getClassID() const override { return CID_FreeCameraTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;

    static float m_freeCameraBaseSpeed;
    static float m_freeCameraSlowSpeed;
    static float m_freeCameraFastSpeed;

private:
    int m_refCount = 1;
};

class FreeCamera : public Bundle, public ICameraObject, public IEntryPointObject, public IPlayerControlObject {
public:
    explicit FreeCamera(const FreeCameraTemplate* t);
    ~FreeCamera() override;

    // Whether players who died fly freely (the server setting).
    static bool m_enableFreeCamera;

    int addRef() override { return Object::addRef(); }
    int release() override { return Object::release(); }
    IBase* queryInterface(unsigned int iid) const override;
    void init() override;
    void handleUpdate(float dt, unsigned int frame) override;
    void handlePlayerInput(IPlayer* player, const io::PlayerInput& input, float dt) override;
    void initNetworkableComp() override;

    // ICameraObject
    bool getTransformation(float dt, Mat4& out) override;
    bool setViewMode(CameraViewMode mode, IObject* target, bool useHudOffset) override;
    CameraViewMode getViewMode() const override { return m_viewMode; }
    bool getUseOutsideHudOffset() const override { return false; }
    void setUseOutsideHudOffset(bool) override {}
    bool isActive() const override { return m_active; }
    void setIsActive(bool active) override { m_active = active; }
    void setShowAll(bool showAll) override { m_showAll = showAll; }
    bool getShowAll() const override { return m_showAll; }
    int getCameraId() override { return 0; }
    void prevViewMode() override {}
    void setTraceObjectId(unsigned int id) override { m_traceObjectId = id; }
    std::uint32_t getTraceObjectId() override { return m_traceObjectId; }
    void setExternCameraTrans(Mat4) override {}
    const Mat4& getExternCameraTrans() override;
    bool getToggleMouseLook() override { return false; }
    void applyShakeAnimation(int) override {}
    void setTemporaryTransformation(const Mat4&, float) override {}

    // IEntryPointObject
    bool enter(IPlayer* player, int& seat) override;
    bool exit(IPlayer* player) override;
    IPlayer* getPlayer() const override { return m_player; }

    // IPlayerControlObject
    IPlayer* getOccupingPlayer() const override { return m_player; }
    bool isOccupied() override { return true; }
    int getLastOccupidePlayer() override { return -1; }
    double getLastOccupideTime() override { return -1.0f; }
    void enter(IPlayer* player, bool force) override;
    void exit(bool force) override;
    bool exitPlayer() override;
    int getPcoId() const override { return 0; }
    void setPcoId(int) override {}
    CameraList& getCameras() override { return m_cameras; }
    void nextCamera() override {}
    ICameraObject* getActiveCamera() override { return this; }
    PcoMap& getPcos() override { return m_pcos; }
    std::vector<int>& getPcoPosId() override { return m_pcoPosIds; }
    IPlayerControlObject* getPreferredPco() override { return this; }
    void clearWeapons() override { m_weapons.clear(); }
    void addWeapon(IObject*) override {}
    int getNWeapons() override { return static_cast<int>(m_weapons.size()); }
    WeaponVector& getWeapons() override { return m_weapons; }
    IObject* getWeapon(int) override { return nullptr; }
    void addPlayerInputObject(IObject*) override {}
    void removePlayerInputObject(IObject*) override {}
    bool getSubPos() override { return 0; }
    bool getSonarPos() override { return 0; }
    bool getArtPos() override { return 0; }
    void setParentCameraToTrackObject(IObject*) override {}
    IObject* getParentCameraToTrackObject() const override { return nullptr; }
    void setTeam(int) override {}
    void clearTeam(bool) override {}
    int getTeam() override { return 0; }
    void setTimeToLiveUnused(float) override {}
    void setObjectSpawnerId(int) override {}
    unsigned int getObjectSpawnerId() override { return static_cast<unsigned int>(-1); }
    void setObjectSpawnerHolding(bool) override {}
    bool getObjectSpawnerHolding() override { return false; }
    Vec3 getNameTagOffset() override { return m_zeroOffset; }
    Vec3 getRidingWithOffset() override { return m_zeroOffset; }
    float getRidingWithDistMod() override { return m_zeroOffset.x; }
    IBase* getSeat() override { return nullptr; }
    IBase* getWinch() override { return nullptr; }
    IBase* getMusicPlayer() override { return nullptr; }
    IBase* getHook() override { return nullptr; }

    virtual void setMenuVisibleForTeam(unsigned char) {}
    virtual unsigned char getMenuVisibleForTeam() { return 0; }
    virtual bool useFreeCamera();
    virtual bool useChaseCamera();
    virtual bool useCPCamera();

    void setDeathCamera(bool on, IObject* dead);
    void followNext(bool backwards);
    void updateDeathCamera();
    // Terrain height under p, with a fallback for a height of exactly 0;
    // false when there is no usable height.
    bool getTerrainHeight(const Vec3& p, float& height) const;
    int tryChaseMode(int m) const;
    int getNextChaseMode(int m) const;
    bool chaseTeamValid(int team) const;

    int getFollowedPlayerId() const { return m_followedPlayerId; }
    int getFollowedControlPointId() const { return m_followedControlPointId; }
    void setFollowedPlayerId(int id) { m_followedPlayerId = id; }
    void setFollowedControlPointId(int id) { m_followedControlPointId = id; }
    float getDeathCameraTime() const { return m_deathCameraTime; }
    void setDeathCameraTime(float t) { m_deathCameraTime = t; }
    std::uint8_t getChaseMode() const { return m_chaseMode; }
    void setChaseMode(std::uint8_t mode) { m_chaseMode = mode; }
    bool isBelowGround() const { return m_belowGround; }
    bool isDeathCameraActive() const { return m_deathCameraActive; }
    bool isSpectator() const { return m_spectator; }
    const Vec3& getChaseOffset() const { return m_chaseOffset; }

private:
    bool chaseShot();
    void deathPositionShot();
    void liftAboveSurface();
    bool isCandidate(IPlayer* p) const;

    WeaponVector m_weapons;
    IPlayer* m_player = nullptr;
    bool m_active = false;
    bool m_spectator = false;
    CameraList m_cameras;
    PcoMap m_pcos;
    std::vector<int> m_pcoPosIds;
    CameraViewMode m_viewMode = CVM_INSIDE;
    float m_deathCameraTime = -1.0f;
    bool m_inputLatch = true;
    Vec3 m_zeroOffset;
    int m_followedPlayerId = -1;
    int m_followedControlPointId = -1;
    Mat4 m_deathTrans;
    std::uint32_t m_traceObjectId = NO_TRACE_OBJECT;
    bool m_deathCameraActive = true;
    bool m_belowGround = false;
    Vec3 m_chaseOffset;
    bool m_showAll = false;
    std::uint8_t m_chaseMode = 0;
};

// Writes m as obj's relative transformation when it has a parent, else as
// its absolute one. obj must not be null.
void setTransformation(IObject* obj, const Mat4& m);

// Pulls `to` 0.1 in front of the first object with collision between from
// and to, ignoring the tree of `ignore` and soldiers.
void checkIfRayHitAnyObject(Vec3 from, Vec3& to, IObject* ignore);

class FreeCameraPredicator : public ObjectPredicator {
public:
    FreeCameraPredicator(IObject* root, unsigned int mask) : m_root(root), m_mask(mask) {}
    bool predicate(IObject* o) override;
    unsigned int getFlags() const override { return m_mask; }
    bool performCulling(IObject*) override { return true; }

private:
    IObject* m_root;
    unsigned int m_mask;
};

} // namespace vorn::mox2::world

#pragma once
// The six kinds of answer an AI object gives, each made by its template
// plug-in and sharing that plug-in's per-type settings: cover (portals),
// physical (health, size, ground contact, physics on or off), mobile (speed,
// how far it is heard, sector and last portal, last valid map position),
// unit (occupant, team lock, entry radius, strengths), armament (weapon
// slots, input to slot, active weapon) and control info (camera base and
// limits). Each makes its view for every record of its object.

#include "core/math/BoundingBox.h"
#include "core/math/Mat4.h"
#include "core/math/Vec.h"
#include "engine/world/faces/IPortalManager.h"
#include "game/ai/AIBase/geometry/Pos2.h"
#include "game/ai/AIKnowledge/AIObjectPlugIn.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/ClassPool.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace vorn::mox2::world {
class IObject;
class IPhysicsNode;
class IPlayerControlObject;
class QZSoldier;
} // namespace vorn::mox2::world

namespace vorn::qz::ai {

class AIObject;
class IAIObject;
class Weapon;

// The engine part of object's tree: the first engine (38006) met taking
// the front of a list that starts with object and gets each visited
// object's children pushed to its front; effect bundles and soldiers are
// skipped with what lies below them. False, engine null, for none.
bool getEngineFromChildsAndSiblings(mox2::world::IObject* object, mox2::world::IObject*& engine);

// What every kind keeps: its AI object, not owned, and a reference to its
// template plug-in, which so outlives every object plug-in it made.
template <class Template>
class AIObjectPlugInOf : public AIObjectPlugIn {
public:
    AIObjectPlugInOf(AIObject* object, Template* plugInTemplate) : m_object(object), m_template(plugInTemplate)
    {
        m_template->addRef();
    }
    ~AIObjectPlugInOf() override { m_template->release(); }
    AIObjectPlugInOf(const AIObjectPlugInOf&) = delete;
    AIObjectPlugInOf& operator=(const AIObjectPlugInOf&) = delete;

    AIObject* m_object;
    Template* m_template;

protected:
    mox2::world::IObject* world() const;
};

class AIObjectCover final : public AIObjectPlugInOf<AITemplateCover> {
public:
    using AIObjectPlugInOf::AIObjectPlugInOf;

    int getId() override { return AIOCover; }
    InformationPlugIn* createInformationPlugIn(std::uint32_t handle, bool isReal) override;
    void init() override;

    // 0 without a portal mesh; the others need one.
    unsigned getPortalCount();
    unsigned getPortalVertexCount(unsigned portal);
    mox2::Vec3 getPortalVertex(unsigned portal, unsigned vertex);
    void getPortal(unsigned portal, std::vector<mox2::Vec3>& vertices);
    // The template's measurements; zero outside its portals.
    mox2::Vec3 getPortalNormal(unsigned portal);
    mox2::Vec3 getPortalCenter(unsigned portal);
    float getPortalXZExtentR(unsigned portal);
    float getPortalXZExtentL(unsigned portal);

    AI_POOLED_CLASS;
};

class AIObjectPhysical final : public AIObjectPlugInOf<AITemplatePhysical> {
public:
    using AIObjectPlugInOf::AIObjectPlugInOf;
    // A deleted AI object never leaves its world object asleep.
    ~AIObjectPhysical() override;

    int getId() override { return AIOPhysical; }
    InformationPlugIn* createInformationPlugIn(std::uint32_t handle, bool isReal) override;
    void init() override;

    // Only for the object's own side and with a physics node.
    bool disablePhysics(int side);
    bool enablePhysics(int side);
    bool hasPhysicsEnabled();
    // Hit points of the armour, 0 without.
    float getHealth();
    // Of the first geometry; an empty box without one.
    const mox2::LocalBoundingBox& getLocalBoundingBox();
    mox2::Vec3 getSphereLocalOffset();
    float getSmallestRadius();
    // New boxes, owned by the caller.
    mox2::BoundingBox* getCurrentBoundingBox();
    mox2::BoundingBox* getBoundingBox(const mox2::Mat4& transformation);
    int getMaterial();
    // Without running physics: true, point unchanged.
    bool isTouchingLand(mox2::Vec3& point);
    // Circles in the XZ plane along an elongated box; answers their spacing.
    float getSubSpheres2d(std::vector<mox2::Pos2>& centres);

    AI_POOLED_CLASS;

private:
    mox2::world::IPhysicsNode* node() const;
    mox2::LocalBoundingBox m_box;
};

class AIObjectMobile final : public AIObjectPlugInOf<AITemplateMobile> {
public:
    class PortalEventCallback : public mox2::world::IPortalEventCallback {
    public:
        explicit PortalEventCallback(AIObjectMobile* mobile) : m_mobile(mobile) {}
        virtual ~PortalEventCallback() = default;
        // Kind 0 notes the portal passed, kind 1 forgets it.
        void handleEvent(mox2::world::PortalEvent* event) override;

        AIObjectMobile* m_mobile;
    };

    AIObjectMobile(AIObject* object, AITemplateMobile* plugInTemplate);
    ~AIObjectMobile() override;

    int getId() override { return AIOMobile; }
    InformationPlugIn* createInformationPlugIn(std::uint32_t handle, bool isReal) override;
    void init() override;
    void positionChanged() override;

    // Zero without a physics node.
    mox2::Vec3 getSpeed();
    mox2::Vec3 getAccel();
    mox2::Vec3 getRotationalSpeed();
    float getSoundSphereRadius();
    float getSoundSphereRadiusMax() const { return m_template->m_soundSphereRadiusMax; }
    float getSoundSphereRadiusMin() const { return m_template->m_soundSphereRadiusMin; }
    float getHearingProbabilityMax() const { return m_template->m_hearingProbabilityMax; }
    float getHearingProbabilityMin() const { return m_template->m_hearingProbabilityMin; }
    float getEngineHeat() const { return 0.0f; }
    // The AI object of the sector the object is in, or null.
    IAIObject* getSector();
    int getLastPassedPortal() const { return m_lastPassedPortal; }
    bool getValidPosition(mox2::Vec3& out) const;
    void setValidPosition(const mox2::Vec3& position);

    AI_POOLED_CLASS;

    int m_lastPassedPortal = -1;
    std::unique_ptr<PortalEventCallback> m_portalCallback;
    mox2::Vec3 m_validPosition;
    bool m_hasValidPosition = false;
    mox2::world::IObject* m_engine = nullptr;

private:
    bool usesPathfinding() const;
    mox2::world::IObject* portalPassingObject();
    bool m_subscribed = false;
};

class AIObjectUnit final : public AIObjectPlugInOf<AITemplateUnit> {
public:
    AIObjectUnit(AIObject* object, AITemplateUnit* plugInTemplate);

    int getId() override { return AIOUnit; }
    InformationPlugIn* createInformationPlugIn(std::uint32_t handle, bool isReal) override;
    void init() override;
    void update() override { init(); }

    // Of the first player-controlled object at or above the object; outside
    // one: not occupied, team 0, no occupier, entry radius 3.
    bool isOccupied();
    int getTeamLock();
    IAIObject* getOccupier();
    // For a soldier, the AI object of the vehicle it sits in; else null.
    IAIObject* getOccupiedObject();
    float getEntryRadius();

    // 0 outside the arrays.
    int getBattleStrength(int index) const;
    int getStrategicStrength(int index) const;
    void setBattleStrength(int index, int value);
    int getNBattleStrengths() const { return static_cast<int>(m_battleStrengths.size()); }
    int getNStrategicStrengths() const { return static_cast<int>(m_strategicStrengths.size()); }
    void setPlayerExitedTime(float time) { m_playerExitedTime = time; }
    float getPlayerExitedTime() const { return m_playerExitedTime; }

    AI_POOLED_CLASS;

    std::vector<int> m_battleStrengths;
    std::vector<int> m_strategicStrengths;
    float m_playerExitedTime = 0.0f;

private:
    void readStrategicStrengths();
    // controlOnChain of the world object. The object's own player-control
    // face is what its class makes of it, so it is kept while the AI object
    // holds that object; an object without one walks up its parents, which
    // change as it enters and leaves.
    mox2::world::IPlayerControlObject* control();

    mox2::world::IPlayerControlObject* m_ownControl = nullptr;
    mox2::world::IObject* m_ownControlOf = nullptr;
    std::uint32_t m_ownControlSets = 0;
};

class AIObjectArmament final : public AIObjectPlugInOf<AITemplateArmament> {
public:
    static constexpr int kSlots = 8;

    AIObjectArmament(AIObject* object, AITemplateArmament* plugInTemplate);

    int getId() override { return AIOArmament; }
    InformationPlugIn* createInformationPlugIn(std::uint32_t handle, bool isReal) override;
    void init() override;
    // init, then every live known view rebuilds on its next use.
    void update() override;

    // Inputs 14 to 19 give slots 0 to 5; no input (55) slot 1, or slot 0
    // with fire input 8; anything else -1.
    static int getWeaponIdFromActivationId(int input, int fireInput);
    // The weapon fired last (first slot on ties); null when none has.
    Weapon* getLastFiredWeapon();
    // A vehicle's chosen slot or its first filled one (-1: none); a
    // soldier's active item minus 1; 0 for anything else.
    int getActiveWeapon() const;
    // Only for the object's side; a slot outside the slots selects 0.
    void setActiveWeapon(int slot, int side);
    void rearm(float amount, int side);
    const std::vector<Weapon*>& getWeapons() const { return m_weapons; }
    // Null outside the slots.
    Weapon* getWeapon(int slot) const;

    AI_POOLED_CLASS;

    std::vector<Weapon*> m_weapons;
    int m_activeWeapon = 0;
    std::set<std::uint32_t> m_knownViews;

private:
    void traverseObject(mox2::world::IObject* object);

    // The last answer of getLastFiredWeapon, asked for every enemy a bot
    // sees or hears, and the shot count and weapons it was read from. The
    // weapons are kept in place, not in a block of their own: the test runs
    // for every enemy of every bot, and a second block is a second cold read.
    bool lastFiredHolds() const;
    Weapon* m_lastFired = nullptr;
    std::uint32_t m_lastFiredShots = 0;
    bool m_lastFiredKept = false;
    std::array<Weapon*, kSlots> m_lastFiredOf{};
    void updateBattleStrengths();

    // What getActiveWeapon makes of the world object's class: a vehicle
    // or the soldier it is. Fixed while the object and its template are;
    // the count of objects set tells another object at the same address.
    struct Kind {
        const mox2::world::IObject* of = nullptr;
        const void* templateOf = nullptr;
        std::uint32_t sets = 0;
        bool kept = false;
        bool vehicle = false;
        mox2::world::QZSoldier* soldier = nullptr;
    };
    mutable Kind m_kind;
};

class AIObjectControlInfo : public AIObjectPlugInOf<AITemplateControlInfo> {
public:
    using AIObjectPlugInOf::AIObjectPlugInOf;

    int getId() override { return AIOControlInfo; }
    InformationPlugIn* createInformationPlugIn(std::uint32_t handle, bool isReal) override;
    void init() override;

    // The active camera's, or the object's without one.
    mox2::Mat4 getCameraTransformation();
    // The template's camera base under the object's transformation.
    void getCameraBaseTransformation(mox2::Mat4& out);
    void getCameraBaseRight(mox2::Vec3& out);
    void getCameraBaseUp(mox2::Vec3& out);
    void getCameraBaseDof(mox2::Vec3& out);
    void getCameraBasePos(mox2::Vec3& out);
    bool validateCameraDirectionByPos(const mox2::Vec3& point);
    // direction a unit vector.
    bool validateCameraDirection(const mox2::Vec3& direction);
    bool validateCameraDirectionYaw(const mox2::Vec3& direction);
    bool validateCameraDirectionPitch(const mox2::Vec3& direction);
    // (yaw, pitch, 0) of the camera against the camera base.
    void getCameraRelativeRotation(mox2::Vec3& out);

    AI_POOLED_CLASS;

private:
    mox2::Vec3 cameraBaseRow(int row);
    bool yawInside(const mox2::Vec3& direction, const mox2::Mat4& base) const;
    bool pitchInside(const mox2::Vec3& direction, const mox2::Mat4& base) const;
};

// Made by no template; its views are the 3d kind.
class AIObjectControlInfo3d final : public AIObjectControlInfo {
public:
    using AIObjectControlInfo::AIObjectControlInfo;

    InformationPlugIn* createInformationPlugIn(std::uint32_t handle, bool isReal) override;

    AI_POOLED_CLASS;
};

} // namespace vorn::qz::ai

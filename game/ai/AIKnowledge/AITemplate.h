#pragma once
// What kind of AI object a world object becomes: a named AI template, set up
// once per object type by the level's scripts, with template plug-ins that
// hold per-type settings and the facts measured once from the first object
// of the type (hit points, size, cover outline and planes, ammunition,
// camera offset).

#include "core/math/Mat4.h"
#include "core/math/PlanePolygon.h"
#include "core/math/Vec.h"
#include "io/input/PlayerInput.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vorn::mox2::world {
class IObject;
}

namespace vorn::qz::ai {

class AIObject;
class AIObjectPlugIn;
class AITemplate;

class AITemplatePlugIn {
public:
    AITemplatePlugIn() = default;
    virtual ~AITemplatePlugIn() = default;
    AITemplatePlugIn(const AITemplatePlugIn&) = delete;
    AITemplatePlugIn& operator=(const AITemplatePlugIn&) = delete;

    // One plug-in may sit in the plug-in manager and in the slots of several
    // templates at once: each holder keeps a reference, and the last release
    // deletes it. A new plug-in has no holder.
    int addRef() { return ++m_refCount; }
    int release()
    {
        const int count = --m_refCount;
        if (count <= 0)
            delete this;
        return count;
    }
    int getRefCount() const { return m_refCount; }

    // The object plug-in of this kind for object; the base makes none.
    virtual AIObjectPlugIn* createPlugIn(AIObject* object, AITemplate* owner);
    // The slot and mask bit (AIObjectFlags).
    virtual int getId() = 0;
    virtual int getTemplateKind() { return 0; }

private:
    int m_refCount = 0;
};

class AITemplateCover : public AITemplatePlugIn {
public:
    struct PortalInfo {
        explicit PortalInfo(unsigned count)
            : m_extentRight(count, 0.0f), m_extentLeft(count, 0.0f), m_centers(count), m_normals(count)
        {
        }
        std::vector<float> m_extentRight; // >= 0 along the side direction
        std::vector<float> m_extentLeft;  // <= 0
        std::vector<mox2::Vec3> m_centers;
        std::vector<mox2::Vec3> m_normals;
    };

    ~AITemplateCover() override;
    AIObjectPlugIn* createPlugIn(AIObject* object, AITemplate* owner) override;
    int getId() override { return 0; }
    void initFromObject(AIObject* object);

    // Null outside the portals or planes.
    mox2::Vec3* getPortalCenter(unsigned portal);
    mox2::Vec3* getPortalNormal(unsigned portal);
    mox2::Vec3* getPathfindingPlaneCorner(int triangle, int corner);

    // "AIMeshes/<base>_a1.aim", base the mesh file up to its last "_".
    static std::string coverMeshFile(const std::string& meshFile);
    // The triangle corners of a cover mesh file's bytes: a u16 count N, then
    // N x 9 little-endian floats. Nothing for a file shorter than that.
    static std::vector<mox2::Vec3> parseCoverMesh(const std::uint8_t* data, std::size_t size);

    mox2::PlanePolygon* m_polygon = nullptr;
    float m_coverValue = 1.0f; // -1 asks the measurement to compute it
    float m_height = 0.0f;
    bool m_initialised = false;
    float m_transparency = 0.0f;
    PortalInfo* m_portals = nullptr;
    int m_planeCount = 0;
    std::vector<mox2::Vec3> m_planes; // m_planeCount x 3 corners, local

private:
    void readPortals(mox2::world::IObject* world);
    void readCoverMesh(const std::string& meshFile);
};

class AITemplatePhysical : public AITemplatePlugIn {
public:
    AITemplatePhysical() = default;
    AITemplatePhysical(float hitPoints, float mass, float volume, float bestArmour, float radius)
        : m_hitPoints(hitPoints), m_mass(mass), m_volume(volume), m_bestArmour(bestArmour), m_radius(radius)
    {
    }
    AIObjectPlugIn* createPlugIn(AIObject* object, AITemplate* owner) override;
    int getId() override { return 1; }
    void initFromObject(AIObject* object);
    void setStrType(int type) { m_strType = type; }
    int getStrType() const { return m_strType; }

    float m_hitPoints = 0.0f;
    float m_mass = 0.0f;
    float m_volume = 0.0f;
    float m_bestArmour = 0.0f;
    float m_radius = 0.0f;
    std::int32_t m_strType = 0;
    bool m_initialised = false;
};

class AITemplateMobile : public AITemplatePlugIn {
public:
    AIObjectPlugIn* createPlugIn(AIObject* object, AITemplate* owner) override;
    int getId() override { return 2; }
    void setCoverSearchRadius(float radius) { m_coverSearchRadius = radius; }
    void setSoundSphereRadius(float min, float max)
    {
        m_soundSphereRadiusMin = min;
        m_soundSphereRadiusMax = max;
    }
    void setHearingProbability(float min, float max)
    {
        m_hearingProbabilityMin = min;
        m_hearingProbabilityMax = max;
    }

    int m_vehicleNumber = -1; // no path-finding vehicle
    float m_maxSpeed = 0.0f;
    float m_turnRadius = 0.0f;
    float m_minAlt = 10.0f;
    float m_coverSearchRadius = 0.0f;
    float m_lodHeight = 0.75f;
    float m_soundSphereRadiusMax = 100.0f;
    float m_soundSphereRadiusMin = 10.0f;
    float m_hearingProbabilityMax = 0.1f;
    float m_hearingProbabilityMin = 0.01f;
    float m_avoidCollisionLookAhead = 5.0f;
    bool m_isTurnable = false;
};

class AITemplateUnit : public AITemplatePlugIn {
public:
    // Strength arrays as long as the AI settings' counts (none without).
    AITemplateUnit();
    AIObjectPlugIn* createPlugIn(AIObject* object, AITemplate* owner) override;
    int getId() override { return 3; }
    void initFromObject(mox2::world::IObject* object);
    // False, nothing written, for an index outside the array.
    bool setBattleStrength(int index, int value);
    bool setStrategicStrength(int index, int value);

    std::int32_t m_ammo = -1;
    std::vector<int> m_battleStrengths;
    std::vector<int> m_strategicStrengths;
    int m_equipmentType = 777;
    bool m_initialised = false;
    bool m_useNoPathfindingToGetToObject = false;
    bool m_hasExposedSoldier = false;
    bool m_alwaysTargetSoldier = false;
    mox2::io::PlayerInputMap m_selectKey = mox2::io::PIMenuSelect1;
};

class AITemplateArmament : public AITemplatePlugIn {
public:
    AIObjectPlugIn* createPlugIn(AIObject* object, AITemplate* owner) override;
    int getId() override { return 4; }
    void initFromObject(mox2::world::IObject* object);

    bool m_initialised = false;
    bool m_isAntiAircraft = false;
    bool m_aiStationaryFreePos = false;
    mox2::Vec3 m_aiStationaryFreePosEntryPoint;

private:
    // The object, then its children in sibling order, each recursively.
    void measureWeapons(mox2::world::IObject* object);
};

class AITemplateControlInfo : public AITemplatePlugIn {
public:
    AIObjectPlugIn* createPlugIn(AIObject* object, AITemplate* owner) override;
    int getId() override { return 5; }
    int getTemplateKind() override { return 0; }
    virtual void initFromObject(AIObject* object);
    // Bit n per input n of the kind below 32.
    virtual int getDriveControls();
    virtual int getAimControls();
    virtual int getLookControls();

    // Degrees to radians, clamped to [-pi, pi].
    void setCameraRelativeMinRotationDeg(const mox2::Vec3& degrees);
    void setCameraRelativeMaxRotationDeg(const mox2::Vec3& degrees);

    float m_throttleSensitivity = 0.0f;
    float m_pitchSensitivity = 0.0f;
    float m_rollSensitivity = 0.0f;
    float m_yawSensitivity = 0.0f;
    float m_throttleLookAhead = 0.0f;
    float m_pitchLookAhead = 0.0f;
    float m_rollLookAhead = 0.0f;
    float m_yawLookAhead = 0.0f;
    float m_throttleScale = 0.0f;
    float m_pitchScale = 0.0f;
    float m_rollScale = 0.0f;
    float m_yawScale = 0.0f;
    float m_lookVerticalSensitivity = 0.0f;
    float m_lookHorizontalSensitivity = 0.0f;
    float m_lookVerticalLookAhead = 0.0f;
    float m_lookHorizontalLookAhead = 0.0f;
    float m_lookVerticalScale = 0.0f;
    float m_lookHorizontalScale = 0.0f;
    float m_maxSpeedBumpinessFallOff = 0.002f;
    mox2::io::PlayerInputMap m_driveThrottleControl = mox2::io::PINone;
    mox2::io::PlayerInputMap m_driveTurnControl = mox2::io::PINone;
    mox2::io::PlayerInputMap m_aimVerticalControl = mox2::io::PINone;
    mox2::io::PlayerInputMap m_aimHorizontalControl = mox2::io::PINone;
    mox2::io::PlayerInputMap m_lookVerticalControl = mox2::io::PINone;
    mox2::io::PlayerInputMap m_lookHorizontalControl = mox2::io::PINone;
    // Radians: x yaw, y pitch, z roll; -pi and pi leave an angle free.
    mox2::Vec3 m_cameraRelativeMinRotation{-3.1415927f, -3.1415927f, -3.1415927f};
    mox2::Vec3 m_cameraRelativeMaxRotation{3.1415927f, 3.1415927f, 3.1415927f};
    mox2::Mat4 m_cameraBaseTransformation; // relative to the vehicle
    bool m_initialised = false;
};

// The aircraft's kind.
class AITemplateControlInfo3d : public AITemplateControlInfo {
public:
    // The aircraft's plug-in is the plain control info.
    AIObjectPlugIn* createPlugIn(AIObject* object, AITemplate* owner) override;
    int getTemplateKind() override { return 1; }
    int getDriveControls() override;
    int getAimControls() override;

    float m_maxWireLength = 0.0f;
    mox2::io::PlayerInputMap m_wireActivate = mox2::io::PINone;
    float m_maxClimbAngle = 0.0f;
    float m_maxRollAngle = 0.0f;
    mox2::io::PlayerInputMap m_driveRollControl = mox2::io::PINone;
    mox2::io::PlayerInputMap m_drivePitchControl = mox2::io::PINone;
    mox2::io::PlayerInputMap m_aimThrottleControl = mox2::io::PINone;
    mox2::io::PlayerInputMap m_aimRollControl = mox2::io::PINone;
};

class AITemplate {
public:
    explicit AITemplate(const std::string& name) : m_name(name) {}
    ~AITemplate();
    AITemplate(const AITemplate&) = delete;
    AITemplate& operator=(const AITemplate&) = delete;

    // A new AI object for the world object, its class chosen by the two
    // flags, with one object plug-in per template plug-in.
    AIObject* createObject(int side, mox2::world::IObject* object);
    // Holds plugIn in slot getId(), releasing the one there; answers the
    // mask bit.
    int addPlugIn(AITemplatePlugIn* plugIn);
    AITemplatePlugIn* getPlugIn(int slot) const
    {
        return m_plugIns && slot >= 0 && slot < 6 ? m_plugIns[slot] : nullptr;
    }
    // Bit n mod 32; negative n is ignored.
    void addType(int n)
    {
        if (n >= 0)
            m_types |= static_cast<std::int32_t>(1u << (n % 32));
    }

    AITemplatePlugIn** m_plugIns = nullptr; // six slots once one is added
    std::uint32_t m_plugInMask = 0;
    std::int32_t m_types = 0;
    float m_degeneration = 0.0f;
    float m_allowedTimeDiff = 0.0f;
    float m_basicTemp = 0.0f;
    bool m_commonKnowledge = false;
    bool m_secondary = false;
    std::string m_name;
    std::int32_t m_side = 0;
};

} // namespace vorn::qz::ai

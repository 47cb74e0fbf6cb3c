#pragma once
// The views a record's side has of an object. A real view reads the AI
// object's plug-in when asked; a known view keeps the snapshot its record's
// refresh took. Cover and unit views serve both sorts; control views only
// mark that the side controls the object.

#include "core/math/Mat4.h"
#include "core/math/PlanePolygon.h"
#include "game/ai/AIKnowledge/ClassPool.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"

#include <vector>

namespace vorn::qz::ai {

class AIObject;
class AIObjectArmament;
class AIObjectMobile;
class AIObjectPhysical;
class AIObjectPlugIn;
class AIObjectUnit;

// A real view's plug-in, kept while the record's object and its plug-ins
// stay as they were: the live answers ask for it on every call. Objects
// that do not count their plug-ins are asked every time.
class KeptPlugIn {
public:
    // The plug-in in slot when it is of that slot's kind, else null.
    AIObjectPlugIn* of(const Information* record, int slot) const;

private:
    mutable const AIObject* m_object = nullptr;
    mutable std::uint32_t m_sets = 0;
    mutable AIObjectPlugIn* m_plugIn = nullptr;
};
class AITemplatePhysical;

// What the physical views share: the plug-in and its template's facts.
class IPIPhysicalBase : public IPIPhysical {
public:
    using IPIPhysical::IPIPhysical;

    float getMaxHealth() override;
    mox2::BoundingBox* getBoundingBox() override;
    const mox2::LocalBoundingBox& getLocalBoundingBox() override;
    float getRadius() override;
    mox2::Vec3 getSphereLocalOffset() const override;
    float getSmallestRadius() const override;
    float getSubSpheres2d(std::vector<mox2::Pos2>& centres) const override;
    float getArmour(mox2::Vec3&) override { return 1.0f; }
    float getBestArmour() override;
    int getStrengthType() override;
    float getVolume() override;
    float getMass() override;
    int getMaterial() const override;

protected:
    AIObjectPhysical* plugIn() const;
    AITemplatePhysical* physicalTemplate() const;
    // A field of the template, zero without one.
    template <class T>
    T templateValue(T AITemplatePhysical::*field) const;
    // Live hit points over the template's maximum (0 without a maximum).
    float liveHealth() const;
    static float modFor(float health);

private:
    // The plug-in's template, kept while the object's plug-ins stay as they
    // were: the template answers are asked often (ratings, the strategic
    // passes) and the plug-in itself is rarely in cache then.
    mutable AITemplatePhysical* m_keptTemplate = nullptr;
    mutable std::uint32_t m_keptPlugInSets = 0;
};

class IPIPhysicalReal final : public IPIPhysicalBase {
public:
    explicit IPIPhysicalReal(Information* record);

    int getType() override { return IPTPhysical; }
    void setTime() override;
    void setTime(float time) override;
    float getHealth() const override { return liveHealth(); }
    float getMod() override;
    bool isTouchingLand(mox2::Vec3& point) override;

    AI_POOLED_CLASS;

    float m_mod = 1.0f;
};

class IPIPhysicalKnown final : public IPIPhysicalBase {
public:
    explicit IPIPhysicalKnown(Information* record);

    int getType() override { return IPTPhysical; }
    void setTime() override;
    void setTime(float time) override;
    float getHealth() const override { return m_health; }
    float getMod() override { return m_mod; }
    bool isTouchingLand(mox2::Vec3& point) override;

    AI_POOLED_CLASS;

    float m_mod = 1.0f;
    float m_health = 1.0f;
    bool m_touchingLand = true;
    mox2::Vec3 m_contactPoint;
};

// The cover outline in the world XZ plane, rebuilt at every refresh.
class IPICover final : public InformationPlugIn {
public:
    explicit IPICover(Information* record);
    ~IPICover() override;

    int getType() override { return IPTCover; }
    void setTime() override;
    void setTime(float time) override;
    const mox2::PlanePolygon* getPolygon() const { return m_polygon; }

    AI_POOLED_CLASS;

    mox2::PlanePolygon* m_polygon = nullptr;

private:
    void build();
};

class IPIMobileReal final : public IPIMobile {
public:
    using IPIMobile::IPIMobile;

    int getType() override { return IPTMobile; }
    void setTime() override {}
    void setTime(float) override {}
    mox2::Vec3 getAccel() override;
    mox2::Vec3 getSpeed() override;
    mox2::Vec3 getRotationalSpeed() override;
    float getSpeedMagnitude() override { return getSpeed().length(); }
    bool getValidPosition(mox2::Vec3& out) override;
    float getSoundSphereRadius() const override;
    void getPositionEstimate(mox2::Vec3& out) override;
    void getPositionEstimate(float time, mox2::Vec3& out) override;
    int getSector() const override;
    int getLastPassedPortal() const override;

    AI_POOLED_CLASS;

private:
    AIObjectMobile* plugIn() const;
    KeptPlugIn m_kept;
};

class IPIMobileKnown final : public IPIMobile {
public:
    explicit IPIMobileKnown(Information* record);

    int getType() override { return IPTMobile; }
    void setTime() override;
    void setTime(float time) override;
    // A snapshot keeps no acceleration.
    mox2::Vec3 getAccel() override { return {}; }
    mox2::Vec3 getSpeed() override { return m_speed; }
    mox2::Vec3 getRotationalSpeed() override { return m_rotationalSpeed; }
    float getSpeedMagnitude() override { return m_speed.length(); }
    bool getValidPosition(mox2::Vec3& out) override;
    float getSoundSphereRadius() const override;
    void getPositionEstimate(mox2::Vec3& out) override;
    // From the sighting, as far as the record's security at time trusts it.
    void getPositionEstimate(float time, mox2::Vec3& out) override;
    int getSector() const override { return m_sector; }
    int getLastPassedPortal() const override { return m_lastPassedPortal; }

    AI_POOLED_CLASS;

    mox2::Vec3 m_speed;
    mox2::Vec3 m_rotationalSpeed;
    mox2::Vec3 m_validPosition{-1.0f, -1.0f, -1.0f};
    bool m_hasValidPosition = false;
    float m_time = 0.0f;
    int m_sector = -1;
    int m_lastPassedPortal = -1;
};

// A unit's strengths scaled by its condition (health and ammunition).
class IPIUnit final : public InformationPlugIn {
public:
    explicit IPIUnit(Information* record);

    int getType() override { return IPTUnit; }
    void setTime() override;
    void setTime(float time) override;

    // The ammunition fraction, renewed once per game time.
    float getAmmo(float time);
    // The condition from the physical view's health and the cached
    // ammunition fraction.
    void updateCondition();
    void calculateStrengths();
    // Handles of side's records, -1 for none.
    int getOccupier(int side);
    int getOccupiedObject(int side);

    AI_POOLED_CLASS;

    std::vector<float> m_battleStrengths;
    std::vector<float> m_strategicStrengths;
    float m_condition = 1.0f;
    float m_ammo = 1.0f;
    float m_ammoTime;

private:
    AIObjectUnit* plugIn() const;
};

// What both armament views share.
class IPIArmamentBase : public IPIArmament {
public:
    using IPIArmament::IPIArmament;

    void setActiveWeapon(int slot, int side) override;
    bool isAntiAircraft() const override;
    bool isAIStationaryFreePos() const override;
    mox2::Vec3 AIStationaryFreePosEntryPoint() const override;
    void rearm(float amount, int side) override;
    Weapon* getLastFiredWeapon() override;

protected:
    AIObjectArmament* plugIn() const;

private:
    KeptPlugIn m_kept;
};

class IPIArmamentReal final : public IPIArmamentBase {
public:
    using IPIArmamentBase::IPIArmamentBase;

    int getType() override { return IPTArmament; }
    void setTime() override {}
    void setTime(float) override {}
    int getActiveWeapon() const override;
    Weapon* getWeapon(int slot) override;
    const std::vector<Weapon*>& getWeapons() override;
    void updateWeapons() override {}

    AI_POOLED_CLASS;
};

// Known copies of the object's weapons, rebuilt when the plug-in says so.
class IPIArmamentKnown final : public IPIArmamentBase {
public:
    explicit IPIArmamentKnown(Information* record);
    ~IPIArmamentKnown() override;

    int getType() override { return IPTArmament; }
    void setTime() override;
    void setTime(float time) override;
    int getActiveWeapon() const override;
    // Null for a slot outside the copies.
    Weapon* getWeapon(int slot) override;
    const std::vector<Weapon*>& getWeapons() override;
    void updateWeapons() override { m_dirty = true; }

    AI_POOLED_CLASS;

    std::vector<Weapon*> m_weapons;
    bool m_dirty = false;
    int m_activeWeapon = 0;

private:
    void rebuildIfDirty() const;
    void updateWeaponsInternal();
    void clear();
};

// Only marks that the record's side controls the object.
class IPIControlInfo : public InformationPlugIn {
public:
    using InformationPlugIn::InformationPlugIn;

    int getType() override { return IPTControlInfo; }
    void setTime() override {}
    void setTime(float) override {}

    AI_POOLED_CLASS;
};

class IPIControlInfo3d final : public IPIControlInfo {
public:
    using IPIControlInfo::IPIControlInfo;

    AI_POOLED_CLASS;
};

// Views of records without an object; nothing here makes them.
class IPIMobileDummy final : public InformationPlugIn {
public:
    IPIMobileDummy(Information* record, const mox2::Vec3& speed) : InformationPlugIn(record), m_speed(speed) {}

    int getType() override { return IPTMobile; }
    void setTime() override {}
    void setTime(float) override {}
    bool getValidPosition(mox2::Vec3&) const { return false; }
    void getPositionEstimate(mox2::Vec3& out) const;
    void getPositionEstimate(float time, mox2::Vec3& out) const;

    mox2::Vec3 m_speed;
};

class IPIArmamentDummy final : public IPIArmament {
public:
    IPIArmamentDummy(Information* record, const mox2::Mat4& transformation)
        : IPIArmament(record), m_transformation(transformation)
    {
    }

    int getType() override { return IPTArmament; }
    void setTime() override {}
    void setTime(float) override {}
    // No weapons of its own.
    int getActiveWeapon() const override { return -1; }
    void setActiveWeapon(int, int) override {}
    Weapon* getWeapon(int) override { return nullptr; }
    const std::vector<Weapon*>& getWeapons() override { return m_none; }
    bool isAntiAircraft() const override { return false; }
    bool isAIStationaryFreePos() const override { return false; }
    mox2::Vec3 AIStationaryFreePosEntryPoint() const override { return {}; }
    void updateWeapons() override {}
    void rearm(float, int) override {}

    mox2::Mat4 m_transformation;

private:
    std::vector<Weapon*> m_none;
};

} // namespace vorn::qz::ai

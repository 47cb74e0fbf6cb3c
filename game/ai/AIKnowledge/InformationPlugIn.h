#pragma once
// A view of an information record: one per view type, answering what the
// record's side knows of the object beyond position and side (physical
// state, cover, motion, unit strength, armament, control). Views are owned
// by their record and refreshed in type order with it; the kinds are in
// InformationPlugIns.h.

#include "core/math/BoundingBox.h"
#include "core/math/Vec.h"
#include "game/ai/AIBase/geometry/Pos2.h"

#include <vector>

namespace vorn::qz::ai {

class Information;
class Weapon;

// View types, the index of a record's view slots and bit of its mask.
enum InformationPlugInType : int {
    IPTPhysical = 0,
    IPTCover = 1,
    IPTMobile = 2,
    IPTUnit = 3,
    IPTArmament = 4,
    IPTControlInfo = 5,
    IPTNumberOfTypes = 6,
};

class InformationPlugIn {
public:
    explicit InformationPlugIn(Information* information) : m_information(information) {}
    virtual ~InformationPlugIn() = default;
    InformationPlugIn(const InformationPlugIn&) = delete;
    InformationPlugIn& operator=(const InformationPlugIn&) = delete;

    virtual int getType() = 0;
    // Refresh at the current game time.
    virtual void setTime() = 0;
    virtual void setTime(float time) = 0;

    Information* m_information; // not owned
};

// The physical view (type 0).
class IPIPhysical : public InformationPlugIn {
public:
    using InformationPlugIn::InformationPlugIn;

    // Hit points as a fraction of the maximum.
    virtual float getHealth() const = 0;
    virtual float getMaxHealth() = 0;
    // The damage modifier, 0.5 to 1.
    virtual float getMod() = 0;
    // A new world box of the object, owned by the caller.
    virtual mox2::BoundingBox* getBoundingBox() = 0;
    virtual const mox2::LocalBoundingBox& getLocalBoundingBox() = 0;
    virtual float getRadius() = 0;
    // The centre of the object's collision box in its own frame, and the
    // radius of that box.
    virtual mox2::Vec3 getSphereLocalOffset() const = 0;
    virtual float getSmallestRadius() const = 0;
    virtual float getSubSpheres2d(std::vector<mox2::Pos2>& centres) const = 0;
    virtual float getArmour(mox2::Vec3& direction) = 0;
    virtual float getBestArmour() = 0;
    virtual int getStrengthType() = 0;
    virtual float getVolume() = 0;
    virtual float getMass() = 0;
    virtual bool isTouchingLand(mox2::Vec3& point) = 0;
    virtual int getMaterial() const = 0;
};

// The mobile view (type 2).
class IPIMobile : public InformationPlugIn {
public:
    using InformationPlugIn::InformationPlugIn;

    virtual mox2::Vec3 getAccel() = 0;
    virtual mox2::Vec3 getSpeed() = 0;
    virtual mox2::Vec3 getRotationalSpeed() = 0;
    virtual float getSpeedMagnitude() = 0;
    virtual bool getValidPosition(mox2::Vec3& out) = 0;
    virtual float getSoundSphereRadius() const = 0;
    // Where the object is now, and where it will be at time.
    virtual void getPositionEstimate(mox2::Vec3& out) = 0;
    virtual void getPositionEstimate(float time, mox2::Vec3& out) = 0;
    // The handle of the side's record of the sector, -1 for none.
    virtual int getSector() const = 0;
    virtual int getLastPassedPortal() const = 0;
};

// The armament view (type 4).
class IPIArmament : public InformationPlugIn {
public:
    using InformationPlugIn::InformationPlugIn;

    virtual int getActiveWeapon() const = 0;
    virtual void setActiveWeapon(int slot, int side) = 0;
    virtual Weapon* getWeapon(int slot) = 0;
    virtual const std::vector<Weapon*>& getWeapons() = 0;
    // The armament plug-in's answers; -1 and null without one.
    virtual int getWeaponIdFromActivationId(int input, int fireInput);
    virtual Weapon* getLastFiredWeapon();
    virtual bool isAntiAircraft() const = 0;
    virtual bool isAIStationaryFreePos() const = 0;
    virtual mox2::Vec3 AIStationaryFreePosEntryPoint() const = 0;
    // Known views rebuild their weapon copies on next use.
    virtual void updateWeapons() = 0;
    virtual void rearm(float amount, int side) = 0;
};

} // namespace vorn::qz::ai

#pragma once
// A view of an information record: one per view type, answering what the
// record's side knows of the object beyond position and side (physical
// state, cover, motion, unit strength, armament, control). Views are owned
// by their record and refreshed in type order with it. Declared here with
// what the records and the grid call; the views complete it (CONNECT:
// [A05]).

#include "core/math/Vec.h"

namespace vorn::qz::ai {

class Information;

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
    virtual float getRadius() = 0;
    // The centre of the object's collision box in its own frame, and the
    // radius of that box.
    virtual mox2::Vec3 getSphereLocalOffset() const = 0;
    virtual float getSmallestRadius() const = 0;
};

// The mobile view (type 2).
class IPIMobile : public InformationPlugIn {
public:
    using InformationPlugIn::InformationPlugIn;

    virtual mox2::Vec3 getSpeed() = 0;
    virtual float getSpeedMagnitude() = 0;
};

// The unit view (type 3): what a side knows of a unit it could board or
// fight; its unit plug-in tells who occupies it.
class IPIUnit : public InformationPlugIn {
public:
    using InformationPlugIn::InformationPlugIn;
};

} // namespace vorn::qz::ai

#pragma once
// One kind of answer an AI object gives (cover, physical, mobile, unit,
// armament, control info), made by the matching template plug-in. The kinds
// are in AIObjectPlugIns.h.

#include <cstdint>

namespace vorn::qz::ai {

class InformationPlugIn;

// Plug-in slots of an AI object: the object's flags hold bit 1 << slot. The
// view types of a record are numbered differently (InformationPlugInType).
enum AIObjectFlags : int {
    AIOCover = 0,
    AIOPhysical = 1,
    AIOMobile = 2,
    AIOUnit = 3,
    AIOArmament = 4,
    AIOControlInfo = 5,
    AIONumberOfPlugIns = 6,
};

class AIObjectPlugIn {
public:
    virtual ~AIObjectPlugIn() = default;
    virtual int getId() = 0;
    // The view of this plug-in for the record of handle, or null.
    virtual InformationPlugIn* createInformationPlugIn(std::uint32_t handle, bool isReal) = 0;
    virtual void init() = 0;
    virtual void update() {}
    virtual void positionChanged() {}
};

} // namespace vorn::qz::ai

#pragma once
// A danger names the strongest source of danger in one direction around a
// bot: a shot record or an enemy known by its information handle. The
// take-cover, roam and scout behaviours weigh directions with them, and a
// behaviour that keeps one per bot tells by equality whether the danger it
// hides from is a new one. Main thread only.

#include <cstdint>

#include "core/math/Vec.h"
#include "game/ai/AIBase/AITypes.h"

namespace vorn::qz::ai {

class FireObject;
class Information;

class DangerObject {
public:
    virtual ~DangerObject() = default;
    virtual bool isFireObject() const = 0;
    virtual bool isInformation() const = 0;
    // Where the danger comes from; false when the source is gone or none.
    virtual bool getPosition(mox2::Vec3& out) = 0;
    // The source (a FireObject or an Information), null for none.
    virtual void* getPointer() const = 0;
    // The same source of the same kind; a danger without source equals
    // nothing, itself included.
    virtual bool operator==(const DangerObject& other) const;
};

class FireDanger : public DangerObject {
public:
    explicit FireDanger(FireObject* fire = nullptr) : fireObject(fire) {}
    bool isFireObject() const override { return true; }
    bool isInformation() const override { return false; }
    bool getPosition(mox2::Vec3& out) override;
    void* getPointer() const override { return fireObject; }

    FireObject* fireObject; // not owned; null for none
};

class InfoDanger : public DangerObject {
public:
    explicit InfoDanger(std::uint32_t h = kNoHandle) : handle(h) {}
    bool isFireObject() const override { return false; }
    bool isInformation() const override { return true; }
    bool getPosition(mox2::Vec3& out) override;
    void* getPointer() const override;

    std::uint32_t handle; // kNoHandle for none
};

// The two direction sectors of a source at offset d from the bot: the axis
// sector (0 to 3, by the signs of d.x and d.z) and the diagonal one (4 to
// 7, by the signs of d.x + d.z and d.x - d.z); a zero component counts as
// non-negative.
struct DangerSectors {
    int axis;
    int diagonal;
};
DangerSectors dangerSectors(const mox2::Vec3& d);

} // namespace vorn::qz::ai

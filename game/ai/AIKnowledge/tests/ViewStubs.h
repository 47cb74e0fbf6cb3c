/*
 * Gives tests complete physical and mobile views with fixed, neutral answers, so that a double
 * only has to override the calls its test depends on. Arguments passed by reference for a result
 * are left as the caller set them.
 */
#pragma once
// Views for tests: every answer is "nothing" (healthy, no size, standing
// still), so a double overrides what its test looks at.

#include "game/ai/AIKnowledge/InformationPlugIn.h"

#include <vector>

namespace vorn::qz::ai::test {

class PhysicalViewStub : public IPIPhysical {
public:
    explicit PhysicalViewStub(Information* record = nullptr) : IPIPhysical(record) {}
    int getType() override { return IPTPhysical; }
    void setTime() override {}
    void setTime(float) override {}
    float getHealth() const override { return 1.0f; }
    float getMaxHealth() override { return 0.0f; }
    float getMod() override { return 1.0f; }
    // Null here, while the local box below is a real, default-built member whose reference is good
    // for as long as the stub lives.
    mox2::BoundingBox* getBoundingBox() override { return nullptr; }
    const mox2::LocalBoundingBox& getLocalBoundingBox() override { return m_box; }
    float getRadius() override { return 0.0f; }
    mox2::Vec3 getSphereLocalOffset() const override { return {}; }
    float getSmallestRadius() const override { return 0.0f; }
    // Adds nothing to the list, so entries already in it remain.
    float getSubSpheres2d(std::vector<mox2::Pos2>&) const override { return 0.0f; }
    float getArmour(mox2::Vec3&) override { return 1.0f; }
    float getBestArmour() override { return 0.0f; }
    int getStrengthType() override { return 0; }
    float getVolume() override { return 0.0f; }
    float getMass() override { return 0.0f; }
    bool isTouchingLand(mox2::Vec3&) override { return true; }
    int getMaterial() const override { return 0; }

private:
    mox2::LocalBoundingBox m_box;
};

class MobileViewStub : public IPIMobile {
public:
    explicit MobileViewStub(Information* record = nullptr) : IPIMobile(record) {}
    int getType() override { return IPTMobile; }
    void setTime() override {}
    void setTime(float) override {}
    mox2::Vec3 getAccel() override { return {}; }
    mox2::Vec3 getSpeed() override { return {}; }
    mox2::Vec3 getRotationalSpeed() override { return {}; }
    // Goes through the virtual getSpeed, so a double that overrides only the speed gets a matching
    // magnitude: (3, 0, 4) gives 5.
    float getSpeedMagnitude() override { return getSpeed().length(); }
    // False goes with an untouched vector, so a caller must not read a position from it.
    bool getValidPosition(mox2::Vec3&) override { return false; }
    float getSoundSphereRadius() const override { return 0.0f; }
    void getPositionEstimate(mox2::Vec3&) override {}
    void getPositionEstimate(float, mox2::Vec3&) override {}
    int getSector() const override { return -1; }
    int getLastPassedPortal() const override { return -1; }
};

} // namespace vorn::qz::ai::test

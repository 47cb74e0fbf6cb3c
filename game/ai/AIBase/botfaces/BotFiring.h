#pragma once
// A bot as a shooter, as the aiming statements, the fire behaviours, the
// turret entries and the collision handler see it: the tracked shot by which
// it corrects its aim, its precision stamp, the threat it shrugs off and the
// events of its own shots. The bots' library implements it (Bot::firing).

#include "core/math/Vec.h"

namespace vorn::mox2::world {
class IObject;
}

namespace vorn::qz::ai {

// The tracked shot by which the bot corrects its aim.
struct FireCorrectionData {
    int shot = -1;
    bool hit = true;
    bool resultKnown = true;
    bool newShot = false;
    mox2::Vec3 firePosition;
    mox2::Vec3 missPosition;
    mox2::Vec3 aimVector;
    mox2::Vec3 correction;
    mox2::Vec3 aimTarget;
    float missTime = -1.0f;
    mox2::world::IObject* target = nullptr; // the world object of the target
    bool missed = false;
    bool passedTarget = false;
    mox2::Vec3 prePoint;
    mox2::Vec3 postPoint;
    mox2::Vec3 targetPoint;
    float maxHeight = 0.0f;
    // A new target (its world object, null for none): what was learnt of
    // the old one no longer applies.
    void newTarget(mox2::world::IObject* object)
    {
        missTime = -1.0f;
        resultKnown = true;
        hit = true;
        newShot = true;
        correction = mox2::Vec3();
        target = object;
    }
};

class BotFiring {
public:
    virtual FireCorrectionData& getFireCorrectionData() = 0;
    virtual float getLastFiringTime() const = 0;
    // When the bot last had a precise shot lined up.
    virtual float getHadPrecisionTimeStamp() const = 0;
    virtual void setHadPrecisionTimeStamp(float time) = 0;
    // The strength below which a threat does not count.
    virtual int getHarmlessThrsh() const = 0;
    // The aim point; fired tells whether the shot became the tracked one.
    virtual const mox2::Vec3& event_firing(bool& fired, int shotId, const mox2::Vec3& position) = 0;
    virtual void event_shotTimeOut(int shotId) = 0;

protected:
    ~BotFiring() = default;
};

} // namespace vorn::qz::ai

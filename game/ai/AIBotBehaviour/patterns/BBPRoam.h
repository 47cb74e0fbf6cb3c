#pragma once
// The patterns of the roam behaviour: a ground vehicle drives by path
// finding to the roam point it was given, an aircraft flies towards the
// object it was given until it sees it. getRoamType tells the behaviour
// which init to call: 1 ground vehicles, 2 aircraft.

#include "core/math/Vec.h"
#include "game/ai/AIBotBehaviour/patterns/BBPPattern.h"

namespace vorn::qz::ai {

class BBPRoam : public BBPPattern {
public:
    explicit BBPRoam(int behaviourId);
    ~BBPRoam() override;
    virtual int getRoamType() { return 0; }

    mox2::Vec3* points; // per bot, written by init before it is read
};

// Rebuilt on every request; done within four vehicle radii of the point.
class BBPRoam2d : public BBPRoam {
public:
    using BBPRoam::BBPRoam;
    int getRoamType() override { return 1; }
    void init(Bot* bot, const mox2::Vec3& point);
    // An uninitiated bot's plan stays for the caller to delete.
    BotScript* createPlan(Bot* bot) override;
};

// Kept while it is a roam plan for the same target.
class BBPRoam3d : public BBPRoam {
public:
    explicit BBPRoam3d(int behaviourId);
    ~BBPRoam3d() override;
    int getRoamType() override { return 2; }
    void init(unsigned int target, Bot* bot);
    BotScript* createPlan(Bot* bot) override;

    std::uint32_t* targets; // per bot
};

} // namespace vorn::qz::ai

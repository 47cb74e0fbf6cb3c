#pragma once
// The behaviours that decide about what the bot occupies: BBChange (stay,
// take another seat, bail out, or take a vehicle or seat within 50 m, obeying
// follow-me, hold-position and bail-out orders), BBChangeLandingCraft (leave
// a landed or capsized landing craft, or take a better seat of it),
// BBChangeTeleport (take a better seat of the bot's vehicle), BBBailOut (get
// out of a damaged vehicle) and BBAirLift (never urgent). The first three
// rate every option on the vehicle-urgency scale and hand the best one to
// their pattern.

#include <cstdint>
#include <list>
#include <vector>

#include "core/math/Vec.h"
#include "game/ai/AIBase/BotBehaviour.h"

namespace vorn::qz::ai {

class BBPBailOut;
class BBPChangeBase;
class BBPPattern;
class IAIEnvironment;
class Information;

// The shares of the bot's move and fire inclinations.
void vehicleShares(Bot* bot, float& fireShare, float& moveShare);

class BBChangeBehaviour : public BotBehaviour {
public:
    BBChangeBehaviour(unsigned char id, unsigned char evaluationGroup, PlanGenerator* pattern, UrgeCurve* curve,
                      float* weights, bool withTargets);
    ~BBChangeBehaviour() override;

protected:
    // The order factor: the memory's order strength while the bot takes an
    // order for this behaviour (with an empty order list, when asked).
    float orderFactor(Bot* bot, bool needEmptyList);
    // Nothing to change: the pattern is un-initiated and the urgency 0.
    float stay(Bot* bot, int i);
};

class BBChange final : public BBChangeBehaviour {
public:
    BBChange(unsigned char id, unsigned char evaluationGroup, BBPChangeBase* pattern, UrgeCurve* curve,
             float* weights);
    ~BBChange() override;

    float calculateUrgency(Bot* bot, bool full, float x) override;
    // The bot's behaviours are set up again for new equipment: its change
    // starts over from now.
    void reset(Bot* bot) override;

    float modifyForDriver(Information* v, bool isDriver);
    float getRadioStrength(Information* v, Bot* bot);
    bool isMannedByEnemy(std::uint32_t handle, Information* v, int side);
    bool isHeliUpsideDown(Information* v, float t);
    bool isUpsideDown(Information* v, IAIEnvironment* env, float t);
    bool runwayClear(Information* v, int side);
    bool isBailAllowed(Bot* bot);
    // Whether the bot has given up boarding handle for a while.
    bool isRefused(Bot* bot, std::uint32_t handle);
    // The same for a vehicle: its own record or any of its seats.
    bool refusesVehicle(Bot* bot, std::uint32_t handle, Information* v, int side);

    std::vector<std::uint32_t> candidates;
    std::vector<std::uint32_t> runwayObstacles;

private:
    float cheapStep(Bot* bot, int i, float x);
    float fullStep(Bot* bot, int i, float x);
    // Seconds since the bot's equipment last changed: since it was first
    // seen, or since the bot's behaviours were last set up for it. Each
    // vehicle type has a change behaviour of its own, so the one of the
    // soldier never sees the vehicle a bot was in between.
    float sinceEquipmentChange(Bot* bot, int i);
    // True once a soldier on his way to a vehicle has stood still too long
    // (the seat will not take him, or he cannot get near it): the vehicle
    // is then refused for a while.
    bool boardingStalls(Bot* bot, int i);

    // Per bot: the walk to a vehicle being watched, and the refused one.
    struct Boarding {
        std::int32_t target = -1;
        vorn::mox2::Vec3 position;
        float since = 0.0f;
        std::uint32_t refused = 0xFFFFFFFFu;
        float refusedUntil = 0.0f;
    };

    BBPChangeBase* m_pattern;
    std::uint32_t* m_lastEquipment;
    float* m_equipmentTime;
    Boarding* m_boarding;
};

// The two that rate the places aboard the bot's own vehicle.
class BBChangeAboardBehaviour : public BBChangeBehaviour {
public:
    BBChangeAboardBehaviour(unsigned char id, unsigned char evaluationGroup, BBPChangeBase* pattern,
                            UrgeCurve* curve, float* weights);

protected:
    struct Aboard {
        int i = -1;
        std::uint32_t handle = 0;
        Information* current = nullptr;
        Information* primary = nullptr;
        float order = 1.0f;
        int side = 0;
    };
    // The bot's row, place and vehicle for a full step; false when there is
    // nothing to rate (a.i is -1 beyond the arrays).
    bool aboard(Bot* bot, bool full, Aboard& a);
    // Out of the vehicle (or into the asked-for place) at once.
    float leaveFor(Bot* bot, int i, std::uint32_t choice, float urgency);
    float stayAboard(Bot* bot, int i);
    // To a better place aboard.
    float moveTo(Bot* bot, int i, std::uint32_t choice, float urgency);

    BBPChangeBase* m_pattern;
};

class BBChangeLandingCraft final : public BBChangeAboardBehaviour {
public:
    using BBChangeAboardBehaviour::BBChangeAboardBehaviour;
    float calculateUrgency(Bot* bot, bool full, float x) override;
};

class BBChangeTeleport final : public BBChangeAboardBehaviour {
public:
    using BBChangeAboardBehaviour::BBChangeAboardBehaviour;
    float calculateUrgency(Bot* bot, bool full, float x) override;
};

class BBBailOut final : public BBChangeBehaviour {
public:
    BBBailOut(unsigned char id, unsigned char evaluationGroup, BBPBailOut* pattern, UrgeCurve* curve,
              float* weights);
    float calculateUrgency(Bot* bot, bool full, float x) override;

private:
    BBPBailOut* m_pattern;
};

class BBAirLift final : public BBChangeBehaviour {
public:
    BBAirLift(unsigned char id, unsigned char evaluationGroup, PlanGenerator* pattern, UrgeCurve* curve,
              float* weights);
    float calculateUrgency(Bot*, bool, float) override { return 0.0f; }
};

} // namespace vorn::qz::ai

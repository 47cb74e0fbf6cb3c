#pragma once
// The networkable of a vehicle's engine: running and disabled state, gear,
// engine speed, the drive train's feedback, the bundle's roll angle, roll
// speed and yaw angle and, by engine type, a tank's track differential or a
// helicopter's angle of attack. A receiver applies each update at once and
// replays the newest record every frame.

#include <cstdint>

#include "core/classes/ClassFactory.h"
#include "net/replication/Networkable.h"

namespace vorn::mox2::world {

class Engine;
class EngineTemplate;
class PhysicsEngine;

struct EngineUpdate {
    float time = 0.0f;
    double exactTime = 0.0;
    std::uint8_t running = 0;
    std::uint8_t disabled = 0;
    std::uint8_t inputAgainstRpm = 0;
    std::int32_t gear = 0;
    float feedback = 0.0f;
    float rollSpeed = 0.0f;
    float rollAngle = 0.0f;
    float yawAngle = 0.0f;
    float rpm = 0.0f;
    float differential = 0.0f;
    float angleOfAttack = 0.0f;
};

class EngineNetworkable : public HistoryNetworkable<EngineUpdate> {
public:
    using UPDATE = EngineUpdate;

    static constexpr unsigned kMaskBits = 11;
    static constexpr unsigned kRunning = 0x001;
    static constexpr unsigned kDisabled = 0x002;
    static constexpr unsigned kInputAgainstRpm = 0x004;
    static constexpr unsigned kGear = 0x008;
    static constexpr unsigned kRollAngle = 0x010;
    static constexpr unsigned kYawAngle = 0x020;
    static constexpr unsigned kRollSpeed = 0x040;
    static constexpr unsigned kRpm = 0x080;
    static constexpr unsigned kDifferential = 0x100;
    static constexpr unsigned kFeedback = 0x200;
    static constexpr unsigned kAngleOfAttack = 0x400;
    static constexpr unsigned kTankType = 0x04;
    static constexpr unsigned kHelicopterType = 0x20;
    static constexpr float kRpmLimit = 1.25f;
    static constexpr float kFeedbackLimit = 4.5f;
    // Four floats; the cursor counts them as bytes.
    static constexpr int kBaseLineRecordSize = 16;

    // The field limits one side takes from its own engine's template.
    struct Limits {
        float roll = 0.0f;          // L1
        float yaw = 0.0f;           // L2
        float angleOfAttack = 0.0f; // A
        int gearBits = 1;           // N
        int gears = 0;
        bool tank = false;
        bool helicopter = false;
    };
    static Limits limitsOf(const EngineTemplate& t);

    static IBase* create(unsigned iid, IBase* outer)
    {
        return ClassFactory<EngineNetworkable, NetworkableBase>::create(iid, outer);
    }

    // Fails for an object that is not an engine with a physics engine: the
    // networkable stays inert.
    bool init(void* object) override;
    bool getBaseLine(io::BaseLineData& baseline) override;
    int getMinimumBitSize() const override { return int(kMaskBits); }
    void setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData* baseline) override;
    void predict(float time) override;

protected:
    void sample(UPDATE& now) override;
    void compare(const UPDATE& previous, const UPDATE& now, unsigned& mask) override;
    bool writeRecord(io::BitStream& stream, const UPDATE& newest, io::BaseLineData* baseline, unsigned mask,
                     int precision) override;
    void readRecord(io::BitStream& stream, UPDATE& record, io::BaseLineData* baseline) override;

private:
    PhysicsEngine* physicsEngine() const;
    Limits limits() const;
    // Writes the fields of `mask` into the engine and its physics engine.
    void apply(const UPDATE& record, unsigned mask);
    // A client's report of the engine of the vehicle it drives: the
    // server's running and disabled flags stand, the angles are held to the
    // template's limits.
    void takeClientReport(UPDATE& record) const;

    Engine* m_engine = nullptr;
    unsigned m_lastReadMask = 0;
};

} // namespace vorn::mox2::world

#pragma once
// The networkable of a projectile and a cluster projectile: its flight pose,
// its life cycle (inactive, detonated, stuck to an object), launch position,
// shooter and team, and the one-shot effect commands of cluster
// projectiles. The receiver drives the projectile's own life cycle from what
// it reads. Writing has side effects on the sender's projectile: a cluster
// command goes out with one snapshot, and an inactive projectile whose
// activation counter has been sent is marked destroyed.

#include <cstdint>

#include "core/classes/ClassFactory.h"
#include "core/math/Quat.h"
#include "core/math/Vec.h"
#include "net/replication/Networkable.h"

namespace vorn::mox2::world {

class IProjectileFace;

struct ProjectileUpdate {
    float time = 0.0f;
    double exactTime = 0.0;
    Vec3 position;
    Vec3 groundEffectPosition;
    Quat rotation;
    std::uint8_t inactive = 0;
    std::uint8_t detonated = 0;
    std::uint8_t visible = 0;
    std::int32_t effectIndex = 0;
    std::uint8_t stateCommand = 0xFF;
    Vec3 launchPosition;
    std::int32_t groundEffectMaterial = -1;
    // Written only by predict.
    Vec3 estimatedSpeed;
    std::uint8_t activationCounter = 0;
    std::int32_t shooterId = 0;
    std::uint8_t team = 0;
    std::int32_t stuckToObjectId = 0;
    Vec3 stickPosition;
    Quat stickRotation;
    std::uint8_t stuck = 0;
    std::uint8_t belowTerrain = 0;
};

class ProjectileNetworkable : public HistoryNetworkable<ProjectileUpdate> {
public:
    using UPDATE = ProjectileUpdate;

    static constexpr unsigned kMaskBits = 15;
    static constexpr unsigned kRotation = 0x0001;
    static constexpr unsigned kPosition = 0x0002;
    static constexpr unsigned kInactive = 0x0004;
    static constexpr unsigned kDetonated = 0x0008;
    static constexpr unsigned kEffectIndex = 0x0010;
    static constexpr unsigned kStateCommand = 0x0020;
    static constexpr unsigned kLaunchPosition = 0x0040;
    static constexpr unsigned kGroundEffectPosition = 0x0080;
    static constexpr unsigned kGroundEffectMaterial = 0x0100;
    static constexpr unsigned kActivationCounter = 0x0200;
    static constexpr unsigned kShooterId = 0x0400;
    static constexpr unsigned kTeam = 0x0800;
    static constexpr unsigned kVisible = 0x1000;
    static constexpr unsigned kStickState = 0x2000;
    static constexpr unsigned kBelowTerrain = 0x4000;
    // Every field but the ground-effect position and the shooter id, unless
    // the template's "damageType" is 3.
    static constexpr unsigned kDefaultFields = 0x7B7F;
    static constexpr int kScoutDamageType = 3;

    static IBase* create(unsigned iid, IBase* outer)
    {
        return ClassFactory<ProjectileNetworkable, NetworkableBase>::create(iid, outer);
    }

    bool init(void* object) override;
    // A destroyed projectile is sampled too.
    void updateStateMask(unsigned* mask) override;
    void setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData* baseline) override;
    int getMinimumBitSize() const override { return 12; }
    void predict(float time) override;

    unsigned enabledFields() const { return m_enabledFields; }

protected:
    void sample(UPDATE& now) override;
    void compare(const UPDATE& previous, const UPDATE& now, unsigned& mask) override;
    bool writeRecord(io::BitStream& stream, const UPDATE& newest, io::BaseLineData* baseline, unsigned mask,
                     int precision) override;
    void readRecord(io::BitStream& stream, UPDATE& record, io::BaseLineData* baseline) override;

private:
    IProjectileFace* projectile() const;
    // A cluster projectile whose template has "flameGround": only the mask
    // travels.
    bool onlyMask() const;
    void place(const Quat& rotation, const Vec3& position);
    void snap();
    void stopMotion(bool positionalSpeedToo);
    void apply(const UPDATE& record, unsigned mask, bool resets, std::uint8_t previousCounter);

    unsigned m_enabledFields = kDefaultFields;
    unsigned m_lastReadMask = 0;
    bool m_lastReadFinite = true;
};

} // namespace vorn::mox2::world

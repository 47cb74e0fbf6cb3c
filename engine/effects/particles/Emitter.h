#pragma once
// Particle emitters: world objects that, while they play, make objects of a
// child template (particles, sprite particles, further emitters or effect
// bundles) at a rate drawn from their template's intensity, shaped by a
// curve over their life and by their speed. Each object is placed and given
// speeds drawn in the emitter's axes; sprite particles all go to one sprite
// particle object. Template messages 0 and 1 start and stop an emitter. On
// a game server only emitters marked to play on the host, or to spawn their
// objects through the game, run.

#include <cstdint>
#include <string>

#include "core/math/Vec.h"
#include "engine/effects/bundles/ClipParams.h"
#include "engine/effects/module/EffectIds.h"
#include "engine/effects/bundles/EffectObject.h"
#include "engine/world/physics/PhysicsPool.h"
#include "engine/world/objects/SimpleObject.h"
#include "reflection/values/ValueKinds.h"

namespace vorn::mox2::world {

class SpriteParticleNew;

// The server's effect intensity scale ("Game.intensityScale"), a factor on
// every emitter's intensity; 1.0 by default.
extern float g_intensityScale;

class EmitterTemplate : public SimpleObjectTemplate {
public:
    EmitterTemplate() = default;

    std::uint32_t getClassID() const override { return CID_EmitterTemplate; }
    void* queryImplementation(unsigned int classId) override;
    // A new emitter from the "Emitter" pool; the caller initialises it.
    IObject* createObject() const override;
    // Pre-caches the child template too, when one of its name exists.
    bool preCache() const override;

    void setLooping(bool v) { m_looping = v; }
    bool getLooping() const { return m_looping; }
    void setAddEmitterSpeed(bool v) { m_addEmitterSpeed = v; }
    bool getAddEmitterSpeed() const { return m_addEmitterSpeed; }
    void setEmitterSpeedScale(float v) { m_emitterSpeedScale = v; }
    float getEmitterSpeedScale() const { return m_emitterSpeedScale; }
    void setStartAtCreation(bool v) { m_startAtCreation = v; }
    bool getStartAtCreation() const { return m_startAtCreation; }
    // Kept only when 0 <= p <= 1.
    void setStartProbability(float p);
    float getStartProbability() const { return m_startProbability; }
    void setIntensityAtSpeed(float v) { m_intensityAtSpeed = v; }
    float getIntensityAtSpeed() const { return m_intensityAtSpeed; }
    // Ignored while the emitter plays on the host.
    void setLodDistance(float d);
    float getLodDistance() const { return m_lodDistance; }

    // Whole values are copied as given.
    void setDelay(const RandomDistribution& d) { m_delay = d; }
    const RandomDistribution& getDelay() const { return m_delay; }
    void setTimeToLive(const RandomDistribution& d) { m_timeToLive = d; }
    const RandomDistribution& getTimeToLive() const { return m_timeToLive; }
    void setIntensity(const RandomDistribution& d) { m_intensity = d; }
    const RandomDistribution& getIntensity() const { return m_intensity; }
    // Delay, lifetime and intensity from parameters: a and b clipped
    // (a >= 0, b = |b|, then a <= b), the random sign off; the flag is not used.
    void setDelay(ContRandDist kind, float a, float b, bool);
    void setTimeToLive(ContRandDist kind, float a, float b, bool);
    void setIntensity(ContRandDist kind, float a, float b, bool);

    void setIntensityOverTime(const OverTimeDistribution& c) { m_intensityOverTime = c; }
    const OverTimeDistribution& getIntensityOverTime() const { return m_intensityOverTime; }
    // A key of the absolute value; indexes outside 0..100 are ignored.
    void setIntensityOverTime(int index, float value) { m_intensityOverTime.setKeyValue(index, value, true); }
    void clearIntensityOverTime(int from, int to) { m_intensityOverTime.clearKeys(from, to); }

    void setTemplate(const std::string& name) { m_template = name; }
    const std::string& getTemplate() const { return m_template; }
    void setUseCameraOrientation(bool v) { m_useCameraOrientation = v; }
    bool getUseCameraOrientation() const { return m_useCameraOrientation; }

    // The placement and speed distributions: copied whole, or stored from
    // their four parameters as given.
#define EMITTER_DISTRIBUTION(Name, field)                                                                              \
    void set##Name(const RandomDistribution& d) { field = d; }                                                         \
    void set##Name(ContRandDist kind, float a, float b, bool sign) { field = {kind, a, b, sign}; }                      \
    const RandomDistribution& get##Name() const { return field; }
    EMITTER_DISTRIBUTION(RelativePositionInDof, m_relativePositionInDof)
    EMITTER_DISTRIBUTION(RelativePositionInUp, m_relativePositionInUp)
    EMITTER_DISTRIBUTION(RelativePositionInRight, m_relativePositionInRight)
    EMITTER_DISTRIBUTION(PositionalSpeedInDof, m_positionalSpeedInDof)
    EMITTER_DISTRIBUTION(PositionalSpeedInUp, m_positionalSpeedInUp)
    EMITTER_DISTRIBUTION(PositionalSpeedInRight, m_positionalSpeedInRight)
    EMITTER_DISTRIBUTION(RotationalSpeedInDof, m_rotationalSpeedInDof)
    EMITTER_DISTRIBUTION(RotationalSpeedInUp, m_rotationalSpeedInUp)
    EMITTER_DISTRIBUTION(RotationalSpeedInRight, m_rotationalSpeedInRight)
    EMITTER_DISTRIBUTION(StartRotation, m_startRotation)
#undef EMITTER_DISTRIBUTION

    void setHasOverDamage(bool v) { m_hasOverDamage = v; }
    bool getHasOverDamage() const { return m_hasOverDamage; }
    void setNoPhysics(bool v) { m_noPhysics = v; }
    bool getNoPhysics() const { return m_noPhysics; }
    void setAddChild(bool v) { m_addChild = v; }
    bool getAddChild() const { return m_addChild; }
    void setShowInFirstPerson(bool v) { m_showInFirstPerson = v; }
    bool getShowInFirstPerson() const { return m_showInFirstPerson; }
    void setShowInThirdPerson(bool v) { m_showInThirdPerson = v; }
    bool getShowInThirdPerson() const { return m_showInThirdPerson; }
    void setMoveToWaterSurface(bool v) { m_moveToWaterSurface = v; }
    bool getMoveToWaterSurface() const { return m_moveToWaterSurface; }
    void setForceEmission(bool v) { m_forceEmission = v; }
    bool getForceEmission() const { return m_forceEmission; }
    // Ignored while the emitter plays on the host.
    void setDontCullWithViewFrustum(bool on);
    // On also keeps the emitter from being culled, as far as 20000.
    void setForceHostPlay(bool on);

    // The console commands read and write these directly.
    bool isSpawnEffect = false;
    bool allowRestart = false;
    std::int32_t minGeneratedParticles = 0;
    bool dontCullWithViewFrustum = false;
    bool forceHostPlay = false;

private:
    bool m_looping = false;
    bool m_addEmitterSpeed = false;
    float m_emitterSpeedScale = 1.0f;
    bool m_startAtCreation = false;
    float m_startProbability = 1.0f;
    float m_intensityAtSpeed = 0.0f;
    float m_lodDistance = 300.0f;
    RandomDistribution m_delay{CRDNone, 0.0f, 0.0f, false};
    RandomDistribution m_timeToLive{CRDNone, 10.0f, 0.0f, false};
    RandomDistribution m_intensity{CRDNone, 1.0f, 0.0f, false};
    OverTimeDistribution m_intensityOverTime{1.0f};
    std::string m_template;
    bool m_useCameraOrientation = false;
    RandomDistribution m_relativePositionInDof{CRDNone, 0.0f, 0.0f, false};
    RandomDistribution m_relativePositionInUp{CRDNone, 0.0f, 0.0f, false};
    RandomDistribution m_relativePositionInRight{CRDNone, 0.0f, 0.0f, false};
    RandomDistribution m_positionalSpeedInDof{CRDNone, 0.0f, 0.0f, false};
    RandomDistribution m_positionalSpeedInUp{CRDNone, 0.0f, 0.0f, false};
    RandomDistribution m_positionalSpeedInRight{CRDNone, 0.0f, 0.0f, false};
    RandomDistribution m_rotationalSpeedInDof{CRDNone, 1.0f, 0.0f, false};
    RandomDistribution m_rotationalSpeedInUp{CRDNone, 1.0f, 0.0f, false};
    RandomDistribution m_rotationalSpeedInRight{CRDNone, 1.0f, 0.0f, false};
    RandomDistribution m_startRotation{CRDNone, 1.0f, 0.0f, false};
    bool m_hasOverDamage = false;
    bool m_noPhysics = false;
    bool m_addChild = false;
    bool m_showInFirstPerson = false;
    bool m_showInThirdPerson = false;
    bool m_moveToWaterSurface = false;
    bool m_forceEmission = false;
};

class Emitter : public SimpleObject, public EffectObject {
public:
    explicit Emitter(const EmitterTemplate* from);
    ~Emitter() override;

    PHYSICS_POOLED_CLASS(mMemoryPool)

    void init() override;
    void immediateDestroy() override;
    void handleVisualUpdate(float dt, float) override;
    void handleUpdate(float dt, unsigned int frameFlags) override;
    // 0 starts, 1 stops; other messages are ignored.
    void handleMessage(TemplateMessage message, IPlayer* player) override;

    // Seconds between two emissions at the given speed, at least 0.01.
    float calcInvItensity(const EmitterTemplate& t, float speed) const;
    // Brings the next emission forward when the interval has shrunk.
    void recalculateNextTime();

    SpriteParticleNew* getSpriteSystem() const { return mSpriteSystem; }
    // The sprite particle object tells its emitter when it goes.
    void spriteSystemGone() { mSpriteSystem = nullptr; }

    float mDelay = 0.0f;
    float mTimeToLive = 0.0f;
    float mAge = 0.0f;
    float mNextEmission = 0.0f;
    Vec3 mPrevPosition;
    const IObjectTemplate* mChildTemplate = nullptr; // not owned
    bool mPlaying = false;
    std::int32_t mEmittedCount = 0;

    // The pool "Emitter", 512 blocks to a chunk; initMemory creates it.
    static PhysicsPool mMemoryPool;
    // Set when the host game starts: then only emitters that play on the
    // host run, and effect bundles ignore player input.
    static bool mDebugNoParticles;

private:
    const EmitterTemplate& emitterTemplate() const { return *static_cast<const EmitterTemplate*>(m_template); }
    bool mayRun() const;
    void start();
    void stop();
    // The speed of the root's physics body at the emitter, 0 without one.
    float speed() const;
    void emit(const EmitterTemplate& t, float dt, float speed);
    // Hands the sprite particle object back: it goes once it is empty.
    void releaseSpriteSystem();

    SpriteParticleNew* mSpriteSystem = nullptr; // not owned; cleared when it goes
};

} // namespace vorn::mox2::world

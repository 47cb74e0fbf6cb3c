/*
 * Runs emitters: a start message draws a delay and a lifetime, updates then age the emitter and
 * move its emission schedule on, and a stop message or the end of its life finishes the play or
 * begins a new round. Intervals come from calcInvItensity, which both the schedule and emit use.
 * emit places each new object, gives it its speeds and, for sprite particles, feeds one shared
 * sprite object that the emitter points to but does not own. That link must be cut before the
 * emitter goes, which releaseSpriteSystem does. Random values all come from the shared Rand, so
 * the order of draws matters for repeatable results.
 */
#include "engine/effects/particles/Emitter.h"

#include <algorithm>
#include <cmath>

#include "core/math/MathUtils.h"
#include "core/math/Random.h"
#include "engine/effects/bundles/EffectBundle.h"
#include "engine/effects/particles/SpriteParticle.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/objects/WorldUtils.h"
#include "engine/world/module/WorldWrappers.h"

namespace vorn::mox2::world {

float g_intensityScale = 1.0f;
PhysicsPool Emitter::mMemoryPool("Emitter", sizeof(Emitter), 512);
bool Emitter::mDebugNoParticles = false;

namespace {

// Speeds and rates below this count as zero in calcInvItensity, which keeps it from dividing by
// them.
constexpr float kTiny = 1.1920929e-7f; // 2^-23
// The shortest interval: a larger rate acts as this one, so that every
// emission moves the schedule on.
constexpr float kMinInterval = 0.01f;
// Objects one emitter makes in one update at most; the particles a play
// must emit at least go on in the following updates.
constexpr int kMaxParticlesPerUpdate = 256;
// Behind by more than this, a schedule-only emitter catches up.
constexpr float kCatchUp = 1.5f;

// NaN also gives 0, because the comparison fails for it.
float atLeastZero(float v)
{
    return v > 0.0f ? v : 0.0f;
}

// A null template gives false. queryImplementation is not const, hence the cast; its result is
// only tested, never used to change the template.
bool templateIs(const IObjectTemplate* t, std::uint32_t classId)
{
    return t && const_cast<IObjectTemplate*>(t)->queryImplementation(classId) != nullptr;
}

} // namespace

// Template.

void* EmitterTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_EmitterTemplate)
        return this;
    return SimpleObjectTemplate::queryImplementation(classId);
}

IObject* EmitterTemplate::createObject() const
{
    return new Emitter(this);
}

bool EmitterTemplate::preCache() const
{
    if (!SimpleObjectTemplate::preCache())
        return false;
    // The child's result is not passed on, so an unknown name or a child that fails does not make
    // this template fail.
    if (!m_template.empty() && objectTemplateManager)
        if (IObjectTemplate* child = objectTemplateManager->getTemplate(m_template))
            child->preCache();
    return true;
}

void EmitterTemplate::setStartProbability(float p)
{
    // The test is written so that NaN fails it too and the old value stays.
    if (p >= 0.0f && p <= 1.0f)
        m_startProbability = p;
}

void EmitterTemplate::setLodDistance(float d)
{
    if (!forceHostPlay)
        m_lodDistance = d;
}

void EmitterTemplate::setDontCullWithViewFrustum(bool on)
{
    if (!forceHostPlay)
        dontCullWithViewFrustum = on;
}

void EmitterTemplate::setForceHostPlay(bool on)
{
    // The fields are written directly because both setters refuse changes once the mode is on.
    // Switching the mode off restores nothing: a distance of 300 becomes 20000 and stays so until
    // setLodDistance is called again.
    forceHostPlay = on;
    if (on) {
        dontCullWithViewFrustum = true;
        m_lodDistance = 20000.0f;
    }
}

void EmitterTemplate::setDelay(ContRandDist kind, float a, float b, bool)
{
    // Both parameters are adjusted in place before they are stored. The overload that copies a
    // whole distribution skips this, so the code that draws from it still applies atLeastZero.
    clipParams(a, b);
    m_delay = {kind, a, b, false};
}

void EmitterTemplate::setTimeToLive(ContRandDist kind, float a, float b, bool)
{
    clipParams(a, b);
    m_timeToLive = {kind, a, b, false};
}

void EmitterTemplate::setIntensity(ContRandDist kind, float a, float b, bool)
{
    clipParams(a, b);
    m_intensity = {kind, a, b, false};
}

// Emitter.

Emitter::Emitter(const EmitterTemplate* from) : SimpleObject(from)
{
    // A new emitter is disabled until start finds a child template and clears the flag.
    updateFlags(OF_DISABLED, 0);
}

Emitter::~Emitter()
{
    releaseSpriteSystem();
}

void Emitter::releaseSpriteSystem()
{
    if (!mSpriteSystem)
        return;
    // The member is cleared before the sprite object is touched, so a second call, as from the
    // destructor after immediateDestroy, does nothing. The feeder is reset because the sprite
    // object can outlive this emitter and must not keep a pointer to it.
    SpriteParticleNew* sprite = mSpriteSystem;
    mSpriteSystem = nullptr;
    sprite->setFeeder(nullptr);
    sprite->removeParticleSystem();
    // Back in the update, where it goes once it is empty.
    sprite->updateFlags(OF_HAS_UPDATE, 0);
}

void Emitter::init()
{
    SimpleObject::init();
    // An emitter with a parent waits for a message instead, so that its bundle or parent emitter
    // decides when it plays.
    if (emitterTemplate().getStartAtCreation() && !m_parent)
        handleMessage(static_cast<TemplateMessage>(0), nullptr);
}

void Emitter::immediateDestroy()
{
    releaseSpriteSystem();
    SimpleObject::immediateDestroy();
}

void Emitter::handleVisualUpdate(float, float)
{
    if (m_firstChild)
        m_firstChild->updateComponents();
}

// Decides on which side an emitter runs. On a game server that takes forceHostPlay or
// isSpawnEffect; elsewhere, or with no game object, anything but a spawn effect runs. So a plain
// emitter runs off the server only, a spawn effect on the server only, and a forceHostPlay emitter
// that spawns nothing on both.
bool Emitter::mayRun() const
{
    const EmitterTemplate& t = emitterTemplate();
    if (objectGame && objectGame->isGameServer())
        return t.forceHostPlay || t.isSpawnEffect;
    return !t.isSpawnEffect;
}

void Emitter::handleMessage(TemplateMessage message, IPlayer*)
{
    if (!mayRun())
        return;
    if (message == 0)
        start();
    else if (message == 1)
        stop();
}

void Emitter::start()
{
    const EmitterTemplate& t = emitterTemplate();
    if (mPlaying && !t.allowRestart)
        return;
    // Drawn before the test, so forced emission uses up the same random number as a start left to
    // chance.
    const float u = uniformFromRaw(Rand.getRaw());
    if (t.getStartProbability() > u || t.getForceEmission()) {
        mDelay = atLeastZero(t.getDelay().draw(Rand));
        mTimeToLive = atLeastZero(t.getTimeToLive().draw(Rand));
        mEmittedCount = 0;
        mAge = 0.0f;
        mNextEmission = 0.0f;
        mPlaying = true;
        // The lookup is kept for the emitter's life once it succeeds; a later change of the
        // template's child name does not reach this emitter. After a failed lookup the next start
        // tries again.
        if (!mChildTemplate && objectTemplateManager)
            mChildTemplate = objectTemplateManager->getTemplate(t.getTemplate());
        if (mChildTemplate)
            updateFlags(OF_HAS_UPDATE | 0x1000u, OF_DISABLED);
    }
    // Counted whether the emitter started or not.
    if (EffectBundle* bundle = parentEffectBundle(this))
        bundle->addNumEmittersPlaying();
}

void Emitter::stop()
{
    if (!mPlaying)
        return;
    const EmitterTemplate& t = emitterTemplate();
    // With addChild the objects made may hang below this emitter, so it only leaves the update and
    // is not disabled.
    updateFlags(t.getAddChild() ? 0u : static_cast<unsigned>(OF_DISABLED), OF_HAS_UPDATE | 0x1000u);
    mPlaying = false;
    if (!t.getLooping()) {
        if (!m_parent)
            destroy();
        return;
    }
    if (EffectBundle* bundle = parentEffectBundle(this))
        bundle->decNumEmittersPlaying();
    mTimeToLive = atLeastZero(t.getTimeToLive().draw(Rand));
    mAge = 0.0f;
    mNextEmission = 0.0f;
}

// Turns the rate into seconds. With a scale of 1, intensity 20, curve value 1, intensityAtSpeed 10
// and speed 5, the factor is 0.5, the rate 10 and the result 0.1. An intensityAtSpeed of 0, the
// default, switches the speed factor off. The intensity is drawn anew on each call, so intervals
// can differ within one play.
float Emitter::calcInvItensity(const EmitterTemplate& t, float speed) const
{
    const float atSpeed = t.getIntensityAtSpeed();
    const float speedFactor = atSpeed >= kTiny ? speed / atSpeed : 1.0f;
    // A zero lifetime reads the curve at its end.
    const float time = mAge / mTimeToLive;
    float intensity = t.getIntensity().draw(Rand);
    if (intensity < 0.0f)
        intensity = 0.0f;
    const float curve = t.getIntensityOverTime().valueAt(time);
    float w = g_intensityScale * intensity * curve * speedFactor;
    // Here 100 is a rate, which gives the shortest interval of 0.01; the 100 returned below for a
    // rate of practically zero is in seconds.
    if (!std::isfinite(w))
        w = 100.0f;
    if (std::fabs(w) < kTiny)
        return 100.0f;
    return std::max(kMinInterval, std::fabs(1.0f / w));
}

void Emitter::recalculateNextTime()
{
    const float interval = calcInvItensity(emitterTemplate(), 0.0f);
    if (interval < mNextEmission - mAge)
        mNextEmission = mAge + interval;
}

float Emitter::speed() const
{
    IObject* root = getRootParent(this);
    if (!root || !root->m_physicsNode)
        return 0.0f;
    return root->m_physicsNode->getCorrectedTangentSpeed(getAbsolutePosition()).length();
}

void Emitter::handleUpdate(float dt, unsigned int frameFlags)
{
    const EmitterTemplate& t = emitterTemplate();
    if (mDebugNoParticles && !t.forceHostPlay)
        return;
    // A replayed tick must not age the emitter or emit a second time.
    if (!mayRun() || !mPlaying || (frameFlags & FF_REPLAYED_TICK))
        return;

    if (mDelay > 0.0f) {
        mDelay -= dt;
        if (mDelay >= 0.0f)
            return;
        // This update runs for the delay that remained at its start.
        dt += mDelay;
        mDelay = 0.0f;
    }
    mAge += dt;

    const float v = speed();
    // An emitter short of its minimum count may run for up to twice its lifetime. With a lifetime
    // of 2 and a minimum of 10, one that has made 4 objects goes on at age 3 and ends once its age
    // passes 4; with the minimum met it ends once past 2.
    const bool ends = mEmittedCount < t.minGeneratedParticles ? mAge > 2.0f * mTimeToLive
                                                               : (mAge > mTimeToLive || mTimeToLive == 0.0f);
    if (ends) {
        if (!t.getLooping()) {
            // The stop may destroy this emitter, so nothing may touch its members after this call.
            handleMessage(static_cast<TemplateMessage>(1), nullptr);
            return;
        }
        // The new delay holds from the next update on.
        mDelay = atLeastZero(t.getDelay().draw(Rand));
        // A looping round lasts at least 0.01, since a lifetime of zero would end again in each
        // update. Lifetime and age are set before the interval is worked out because
        // calcInvItensity divides one by the other. Unlike a fresh start, which emits at time 0, a
        // new round waits one interval.
        mTimeToLive = std::max(kMinInterval, atLeastZero(t.getTimeToLive().draw(Rand)));
        mEmittedCount = 0;
        mAge = 0.0f;
        mNextEmission = calcInvItensity(t, v);
    }

    if ((mChildTemplate && !t.forceHostPlay) || t.getShowInFirstPerson()) {
        // The schedule goes on without objects.
        if (mAge > mNextEmission + kCatchUp) {
            while (mNextEmission < mAge) {
                const float next = mNextEmission + calcInvItensity(t, v);
                if (!(next > mNextEmission))
                    break; // too far on for the interval to count
                mNextEmission = next;
            }
        }
        return;
    }
    emit(t, dt, v);
}

void Emitter::emit(const EmitterTemplate& t, float dt, float speed)
{
    Mat4 axes = getAbsoluteTransformation();
    // The camera supplies only the axes; objects still start from the emitter's own position.
    if (t.getUseCameraOrientation() && objectManager)
        if (IObject* camera = objectManager->getCamera())
            axes = camera->getAbsoluteTransformation();
    Vec3 right = axes.getRow(0);
    Vec3 up = axes.getRow(1);
    Vec3 forward = axes.getRow(2);

    const Vec3 position = getAbsolutePosition();
    // On the first emission the stored position is stale, and without this the objects would be
    // strung out from there to the current place.
    if (mEmittedCount == 0 || t.getAddChild())
        mPrevPosition = position;
    const Vec3 moved = position - mPrevPosition;
    // Once past its lifetime, while it makes up its minimum count, step is negative and only the
    // count keeps the loop below going.
    const float step = std::min(dt, mTimeToLive - mAge);
    float e = mNextEmission;

    IObject* root = getRootParent(this);
    IPhysicsNode* rootNode = root ? root->m_physicsNode : nullptr;
    const bool addSpeed = t.getAddEmitterSpeed() && rootNode;
    const float speedScale = t.getEmitterSpeedScale();
    const bool childIsSprite = templateIs(mChildTemplate, CID_SpriteParticleNewTemplate);

    int made = 0;
    // e is the time of the next emission, counted from the start of this step. With a step of 0.1,
    // e at 0.03 and intervals of 0.05, objects are made at 0.03 and 0.08; e then stands at 0.13
    // and 0.03 is carried over to the next update.
    while ((mEmittedCount < t.minGeneratedParticles || e < step) && made < kMaxParticlesPerUpdate) {
        ++made;
        Vec3 velocity = t.getPositionalSpeedInDof().draw(Rand) * forward;
        velocity += t.getPositionalSpeedInUp().draw(Rand) * up;
        velocity += t.getPositionalSpeedInRight().draw(Rand) * right;

        // Spread along the way the emitter moved in this update.
        Vec3 p = mPrevPosition + moved * (dt > 0.0f ? e / dt : 0.0f);
        p += t.getRelativePositionInDof().draw(Rand) * forward;
        p += t.getRelativePositionInUp().draw(Rand) * up;
        p += t.getRelativePositionInRight().draw(Rand) * right + velocity * e;

        const float turn = t.getStartRotation().draw(Rand);
        // The turned axes remain for the objects that follow in this update, so turns add up: with
        // a turn of 1 each, the third object is turned by 3. Position and speed were worked out
        // above, so this object's own turn shows only in its placement and spin.
        if (turn != 0.0f) {
            Mat4 rotation;
            setRotateAboutLine(rotation, turn, forward);
            right = rotation.transformVector(right);
            up = rotation.transformVector(up);
            forward = rotation.transformVector(forward);
        }

        if (t.getMoveToWaterSurface()) {
            if (!mSpriteSystem) {
                up = Vec3(0.0f, 1.0f, 0.0f);
                right.makeOrthonormalBasis(up, forward);
            }
            if (geom::terrainBase)
                p.y = geom::terrainBase->getWaterLevel(p.x, p.z, p.y + 2.0f) + 0.05f +
                      t.getRelativePositionInUp().draw(Rand);
        }

        Mat4 placement;
        placement.setRow(0, right);
        placement.setRow(1, up);
        placement.setRow(2, forward);
        placement.setPosition(p);

        // Once a sprite object exists it takes all further particles, and no new object is
        // created.
        IObject* object = mSpriteSystem;
        if (!object && mChildTemplate) {
            if (!t.isSpawnEffect) {
                object = mChildTemplate->createObject();
                if (object) {
                    // Attaching comes before init because Emitter::init starts by itself only
                    // without a parent. Sprite objects are not attached, since they may have to
                    // outlive the emitter.
                    if (t.getAddChild() && !templateIs(object->m_template, CID_SpriteParticleNewTemplate))
                        addChild(object);
                    object->setAbsoluteTransformation(placement);
                    object->init();
                }
            } else if (objectGame) {
                object = objectGame->spawnObject(mChildTemplate, p, getRotation<float>(placement));
            }
            if (object && templateIs(object->m_template, CID_SpriteParticleNewTemplate)) {
                mSpriteSystem = static_cast<SpriteParticleNew*>(object);
                mSpriteSystem->setFeeder(this);
            }
        }

        if (object && object == mSpriteSystem) {
            mSpriteSystem->updateFlags(0x1c02u, 0);
            if (addSpeed)
                velocity += rootNode->getCorrectedTangentSpeed(position) * speedScale;
            float damage = 0.0f;
            bool add = true;
            // Damage runs from 0 at full hit points upward: 30 of 120 gives 0.75. If the root has
            // no armor the particle is left out, yet it still counts and uses up its interval. The
            // childIsSprite test is also what makes the cast valid.
            if (childIsSprite && t.getHasOverDamage() &&
                static_cast<const SpriteParticleNewTemplate*>(mChildTemplate)->getHasStaticColor()) {
                auto* armor = root ? static_cast<IArmor*>(root->queryComponent(IID_IArmor, IID_IArmor)) : nullptr;
                if (armor)
                    damage = 1.0f - armor->getHitPoints() / armor->getMaxHitPoints();
                else
                    add = false;
            }
            if (add)
                mSpriteSystem->addParticle(p, velocity, e, damage);
        } else if (object) {
            if (!t.getNoPhysics() && object->m_physicsNode) {
                IPhysicsNode* node = object->m_physicsNode;
                if (addSpeed)
                    velocity += rootNode->getCorrectedTangentSpeed(node->getAbsolutePosition()) * speedScale;
                node->setPositionalSpeed(velocity);
                Vec3 spin = t.getRotationalSpeedInDof().draw(Rand) * forward;
                spin += t.getRotationalSpeedInUp().draw(Rand) * up;
                spin += t.getRotationalSpeedInRight().draw(Rand) * right;
                if (addSpeed)
                    spin += rootNode->getRotationalSpeed() * speedScale;
                node->setRotationalSpeed(spin);
            }
            // Emitters and bundles made so play at once.
            if (!templateIs(object->m_template, CID_ParticleTemplate) &&
                !templateIs(object->m_template, CID_SpriteParticleNewTemplate))
                object->handleMessage(static_cast<TemplateMessage>(0), nullptr);
        }

        e += calcInvItensity(t, speed);
        // Counted even when no object came about, so a child that cannot be created does not hold
        // up the minimum count.
        ++mEmittedCount;
    }
    mNextEmission = std::max(0.0f, e - step);
    mPrevPosition = position;
}

} // namespace vorn::mox2::world

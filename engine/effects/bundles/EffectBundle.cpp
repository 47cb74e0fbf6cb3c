/*
 * Runs a group of effects as one object, starting its children with message 0 and stopping them
 * with message 1. The template keeps start and stop bits per child, and the bundle matches
 * messages 2 to 5 and the player's buttons against them. A water-controlled bundle ignores
 * messages and follows its depth in handleUpdate. A positive lifetime counts down there too and
 * ends in destroy. Playing emitters report upwards through addNumEmittersPlaying, which enables
 * the bundles above them.
 */
#include "engine/effects/bundles/EffectBundle.h"

#include <algorithm>

#include "core/math/Random.h"
#include "engine/effects/particles/Emitter.h"
#include "engine/geometry/module/GeometryModule.h"

namespace vorn::mox2::world {

PhysicsPool EffectBundle::mMemoryPool("EffectBundle", sizeof(EffectBundle), 256);

// Null covers a missing object, parent or template as well as a parent of another class, so
// callers can loop upwards until they get it.
EffectBundle* parentEffectBundle(const IObject* object)
{
    const IObject* parent = object ? object->m_parent : nullptr;
    if (!parent || !parent->m_template || parent->m_template->getClassID() != CID_EffectBundleTemplate)
        return nullptr;
    return dynamic_cast<EffectBundle*>(const_cast<IObject*>(parent));
}

// Template.

void* EffectBundleTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_EffectBundleTemplate)
        return this;
    // The interface needs its own cast before it becomes void*, as its address inside the template
    // can differ from this.
    if (classId == IID_IEffectMaterials)
        return static_cast<IEffectMaterials*>(this);
    return BundleTemplate::queryImplementation(classId);
}

IObject* EffectBundleTemplate::createObject() const
{
    return new EffectBundle(this);
}

bool EffectBundleTemplate::preCache() const
{
    return BundleTemplate::preCache();
}

void EffectBundleTemplate::addTemplate(const std::string& name)
{
    // The entry is an EffectInfo and not a plain one, so that it can hold bits. The new child also
    // becomes the active one: after the third is added the index is 2.
    children().push_back(new EffectInfo(name));
    mActiveMemberId = getNoTemplates() - 1;
}

EffectBundleTemplate::EffectInfo* EffectBundleTemplate::getEffectInfo(int index) const
{
    // The reflection tree may add plain entries; they carry no bits.
    return dynamic_cast<EffectInfo*>(getInfo(index));
}

// An index whose entry carries no bits is skipped silently, and the matching getter then answers
// 0, which matches no event.
void EffectBundleTemplate::setStartOnEffects(std::uint32_t bits, int index)
{
    if (EffectInfo* info = getEffectInfo(index))
        info->startOnEffects = bits;
}

void EffectBundleTemplate::setStopOnEffects(std::uint32_t bits, int index)
{
    if (EffectInfo* info = getEffectInfo(index))
        info->stopOnEffects = bits;
}

std::uint32_t EffectBundleTemplate::getStartOnEffects(int index) const
{
    const EffectInfo* info = getEffectInfo(index);
    return info ? info->startOnEffects : 0u;
}

std::uint32_t EffectBundleTemplate::getStopOnEffects(int index) const
{
    const EffectInfo* info = getEffectInfo(index);
    return info ? info->stopOnEffects : 0u;
}

bool EffectBundleTemplate::worksOnMaterial(int material) const
{
    return std::find(m_workOnMaterials.begin(), m_workOnMaterials.end(), material) != m_workOnMaterials.end();
}

// Bundle.

EffectBundle::EffectBundle(const EffectBundleTemplate* t) : Bundle(t)
{
    // Drawn after the members were built; a negative life stays negative
    // until init decides what it means.
    mTimeToLive = t->getTimeToLive().draw(Rand);
    // Without a lifetime or water control the bundle starts disabled and gets no updates; a
    // playing emitter can enable it later.
    if (mTimeToLive > 0.0f || t->isWaterControlled())
        updateFlags(OF_HAS_UPDATE, 0);
    else
        updateFlags(OF_DISABLED, 0);
}

void EffectBundle::init()
{
    Bundle::init();
    // A negative life on a root bundle becomes half a unit of time so that it goes away by itself.
    // Under a parent it stays negative, and handleUpdate never counts it down.
    if (mTimeToLive < 0.0f && !m_parent) {
        mTimeToLive = 0.5f;
        updateFlags(OF_HAS_UPDATE, OF_DISABLED);
    }
    // -1 marks that no emitter was found; a real distance of 0 is still passed on below.
    float farthest = -1.0f;
    for (IObject* o = getChild(); o; o = o->getChild()) {
        if (!o->m_template)
            continue;
        auto* emitter =
            static_cast<EmitterTemplate*>(const_cast<IObjectTemplate*>(o->m_template)->queryImplementation(CID_EmitterTemplate));
        if (!emitter)
            continue;
        // The message goes to this bundle and not straight to the emitter, so a water-controlled
        // bundle drops it and waits for its depth.
        if (emitter->getStartAtCreation())
            handleMessage(static_cast<TemplateMessage>(0), nullptr);
        farthest = std::max(farthest, emitter->getLodDistance());
    }
    // This writes to the shared template, so the distance applies to other bundles made from it as
    // well.
    if (farthest >= 0.0f)
        const_cast<EffectBundleTemplate&>(effectTemplate()).setLodDistance(farthest);
}

void EffectBundle::sendToChildren(TemplateMessage message, IPlayer* player)
{
    // A child may leave while it handles the message.
    for (IObject* child = m_firstChild; child;) {
        IObject* next = child->m_nextSibling;
        child->handleMessage(message, player);
        child = next;
    }
}

void EffectBundle::handleUpdate(float dt, unsigned int)
{
    if (mTimeToLive > 0.0f) {
        mTimeToLive -= dt;
        if (mTimeToLive < 0.0f)
            destroy();
    }
    const EffectBundleTemplate& t = effectTemplate();
    if (!t.isWaterControlled() || !geom::terrainBase)
        return;
    // The level is asked for from 2 above the bundle. Depth is positive under water; with limits
    // of 1 and 5, a depth of 3 is inside the band and 6 is outside.
    const Vec3 p = getAbsolutePosition();
    const float depth = geom::terrainBase->getWaterLevel(p.x, p.z, p.y + 2.0f) - p.y;
    if (depth < 0.0f || depth < t.getMinDistanceUnderWaterSurface() || depth > t.getMaxDistanceUnderWaterSurface()) {
        // Children hear about a crossing once, because the flag remembers which side the bundle
        // was on.
        if (mInWaterBand) {
            mInWaterBand = false;
            sendToChildren(static_cast<TemplateMessage>(1), nullptr);
        }
    } else if (!mInWaterBand) {
        mInWaterBand = true;
        sendToChildren(static_cast<TemplateMessage>(0), nullptr);
    }
}

// Null for a child id outside the template's list or an entry without bits; callers then leave
// that child alone.
const EffectBundleTemplate::EffectInfo* EffectBundle::memberOf(const IObject* child) const
{
    const int id = child->getChildId();
    if (id < 0 || id >= effectTemplate().getNoTemplates())
        return nullptr;
    return effectTemplate().getEffectInfo(id);
}

void EffectBundle::handleMessage(TemplateMessage message, IPlayer* player)
{
    if (effectTemplate().isWaterControlled())
        return;
    if (message > 1) {
        // Message 4 shifts the first bit by two places. Messages above 5 give 0, which skips the
        // children here but still reaches the base class below.
        const std::uint32_t bit = message >= 2 && message <= 5 ? EB_MESSAGE2 << (message - 2) : 0u;
        for (IObject* child = m_firstChild; child;) {
            // Saved first, since the child may leave the list while handling the message.
            IObject* next = child->m_nextSibling;
            const EffectBundleTemplate::EffectInfo* info = memberOf(child);
            if (info && bit) {
                // The start bit wins over the stop bit.
                if (info->startOnEffects & bit)
                    child->handleMessage(static_cast<TemplateMessage>(0), player);
                else if (info->stopOnEffects & bit)
                    child->handleMessage(static_cast<TemplateMessage>(1), player);
            }
            child = next;
        }
    }
    Bundle::handleMessage(message, player);
}

void EffectBundle::handlePlayerInput(IPlayer* player, const io::PlayerInput& input, float)
{
    if (Emitter::mDebugNoParticles)
        return;
    struct Rule {
        std::uint32_t bit;
        int input;
    };
    // The order matters: the first pressed button that has a bit for the child decides. With fire
    // set to start and use set to stop, pressing both starts it.
    static constexpr Rule kRules[] = {{EB_FIRE, io::PIFire}, {EB_ACTION, io::PIAction}, {EB_USE, io::PIUse}};
    for (IObject* child = m_firstChild; child;) {
        IObject* next = child->m_nextSibling;
        if (const EffectBundleTemplate::EffectInfo* info = memberOf(child)) {
            for (const Rule& rule : kRules) {
                if (!input.isPressed(rule.input))
                    continue;
                if (info->startOnEffects & rule.bit) {
                    child->handleMessage(static_cast<TemplateMessage>(0), player);
                    break;
                }
                if (info->stopOnEffects & rule.bit) {
                    child->handleMessage(static_cast<TemplateMessage>(1), player);
                    break;
                }
            }
        }
        child = next;
    }
}

// Walks up from this bundle and counts the emitter in each one, clearing the disabled flag where
// the count was 0. A water-controlled bundle ends the walk, so neither it nor those above it are
// counted.
void EffectBundle::addNumEmittersPlaying()
{
    for (EffectBundle* bundle = this; bundle; bundle = parentEffectBundle(bundle)) {
        if (bundle->effectTemplate().isWaterControlled())
            return;
        if (bundle->mNumEmittersPlaying == 0)
            bundle->updateFlags(0, OF_DISABLED);
        ++bundle->mNumEmittersPlaying;
    }
}

} // namespace vorn::mox2::world

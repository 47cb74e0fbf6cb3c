/*
 * Draws a particle's random values once at birth and scales them by its template's curves for as
 * long as it lives. ParticleTemplate holds the settings and creates the Particle, whose
 * constructor fixes its lifetime, size, gravity and drag, then fills the physics and geometry
 * slots. handleUpdate reads the curves from the template itself, so an edited curve also reaches
 * living particles, while an edited distribution affects only later ones. The looked-up geometry
 * template is shared by the particles of one template.
 */
#include "engine/effects/particles/Particle.h"

#include "core/math/Random.h"
#include "engine/geometry/faces/GeometryIds.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/geometry/faces/IStandardMesh.h"
#include "engine/world/faces/IPhysicsNodeManager.h"
#include "engine/world/physics/PointPhysicsNode.h"

namespace vorn::mox2::world {

PhysicsPool Particle::mMemoryPool("Particle", sizeof(Particle), 256);
int Particle::mNoParticlesDebug = 0;

// Template.

ParticleTemplate::ParticleTemplate() = default;

IBase* ParticleTemplate::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IObjectTemplate)
        return const_cast<ParticleTemplate*>(this);
    return nullptr;
}

void* ParticleTemplate::queryImplementation(unsigned int classId)
{
    return classId == CID_ParticleTemplate || classId == CID_ObjectTemplate ? this : nullptr;
}

IObject* ParticleTemplate::createObject() const
{
    return new Particle(this);
}

// Only the base check can make this fail: an unknown geometry name or an absent manager still
// answers true. The lookup here bypasses cachedGeometryTemplate and leaves its flag alone.
bool ParticleTemplate::preCache() const
{
    if (!ObjectTemplate::preCache())
        return false;
    if (!m_geometry.empty() && geom::geometryTemplateManager)
        if (geom::IGeometryTemplate* t = geom::geometryTemplateManager->getTemplate(m_geometry))
            t->preCache();
    return true;
}

void ParticleTemplate::setGeometry(const std::string& name)
{
    // A new name is looked up afresh by the next particle.
    if (name != m_geometry) {
        m_cachedGeometry = nullptr;
        m_geometryLookedUp = false;
    }
    m_geometry = name;
}

geom::IGeometryTemplate* ParticleTemplate::cachedGeometryTemplate() const
{
    // The flag is kept apart from the pointer so that a failed lookup is remembered too: an
    // unknown name is searched once and then answers null until setGeometry brings a different
    // name. Without a manager the flag stays false, and the next particle tries again.
    if (!m_geometryLookedUp && !m_geometry.empty() && geom::geometryTemplateManager) {
        m_cachedGeometry = geom::geometryTemplateManager->getTemplate(m_geometry);
        m_geometryLookedUp = true;
    }
    return m_cachedGeometry;
}

void ParticleTemplate::setTimeToLive(ContRandDist kind, float a, float b, bool)
{
    // Clips the local copies in place, so it has to run before they are stored; a b of -5 is
    // stored as 5.
    clipParams(a, b);
    m_timeToLive = {kind, a, b, false};
}

void ParticleTemplate::setSize(ContRandDist kind, float a, float b, bool)
{
    clipParams(a, b);
    m_size = {kind, a, b, false};
}

void ParticleTemplate::setGravityModifier(ContRandDist kind, float a, float b, bool sign)
{
    // Nothing is clipped here, so negative parameters reach the draw.
    m_gravityModifier = {kind, a, b, sign};
}

void ParticleTemplate::setDrag(ContRandDist kind, float a, float b, bool sign)
{
    m_drag = {kind, a, b, sign};
}

// Particle.

Particle::Particle(const ParticleTemplate* from) : Object(from)
{
    // The draws take their raw values from Rand in this order.
    m_timeToLive = from->m_timeToLive.draw(Rand);
    m_size = from->m_size.draw(Rand);
    m_gravityModifier = from->m_gravityModifier.draw(Rand);
    m_drag = from->m_drag.draw(Rand);
    // Written as a negated comparison so that NaN also becomes 0; a plain <= 0 test would let it
    // through.
    if (!(m_timeToLive > 0.0f))
        m_timeToLive = 0.0f;
    if (!(m_size > 0.0f))
        m_size = 0.0f;

    updateFlags(OF_DYNAMIC | OF_HAS_UPDATE, 0);

    if (from->hasMobilePhysics) {
        auto* node = new PointPhysicsNode();
        // The node learns its owner before it goes into the slot, and the local reference is
        // dropped only after the slot has its own.
        node->setCompositeObject(this);
        setComponent(IID_IPhysicsNode, node);
        node->release(); // the slot holds the node
        // Drag applies from birth, before any curve is read; the gravity modifier reaches the node
        // with the first update.
        node->setDrag(m_drag);
        if (physicsNodeManager)
            physicsNodeManager->addPhysicsNode(node);
    } else {
        auto* node = new StaticPhysicsNode();
        node->setCompositeObject(this);
        setComponent(IID_IPhysicsNode, node);
        node->release();
    }

    updateFlags(0, OF_HAS_COLLISION);

    // A missing template or geometry is not an error: the particle then lives without a geometry.
    if (geom::IGeometryTemplate* t = from->cachedGeometryTemplate())
        if (geom::IGeometry* geometry = t->createGeometry()) {
            setComponent(geom::IID_IGeometry, geometry);
            geometry->release();
        }
    // Counted once construction can no longer fail, as the destructor uncounts.
    ++mNoParticlesDebug;
}

Particle::~Particle()
{
    --mNoParticlesDebug;
    // The node leaves the manager before its last reference goes, or the manager could be left
    // with a pointer to a freed node.
    if (IPhysicsNode* node = m_physicsNode) {
        if (physicsNodeManager)
            physicsNodeManager->removePhysicsNode(node);
        // The slot held the node's only reference; the object is gone from
        // every set, so the slot is emptied without the flag side effects.
        m_physicsNode = nullptr;
        node->release();
    }
}

void Particle::handleUpdate(float dt, unsigned int)
{
    const ParticleTemplate& t = particleTemplate();
    // A zero lifetime gives 0/0, which the curves read at the end.
    const float age = m_age / m_timeToLive;

    if (m_physicsNode) {
        m_physicsNode->setGravityModifier(t.m_gravityModifierOverTime.valueAt(age) * m_gravityModifier);
        m_physicsNode->setDrag(t.m_dragOverTime.valueAt(age) * m_drag);
    }

    const Vec3& modifier = t.m_sizeModifier;
    // A modifier of all zeros leaves the geometry's scale untouched.
    if (modifier.x != 0.0f || modifier.y != 0.0f || modifier.z != 0.0f) {
        const float s = t.m_sizeOverTime.valueAt(age) * m_size;
        // The pointer is kept after the first successful lookup and retried on each update until
        // then. It is not counted, so the geometry must stay in its slot while the particle uses
        // it.
        if (!m_scaleable)
            m_scaleable = static_cast<geom::IScaleable*>(queryComponent(geom::IID_IGeometry, geom::IID_IScaleable));
        if (m_scaleable) {
            // An axis whose modifier is zero or negative gets scale 1. With size 1.5, a curve
            // value of 0.5 and modifier (2, 0, 0), s is 0.75 and the scale is (1.5, 1, 1).
            const Vec3 scale(modifier.x > 0.0f ? s * modifier.x : 1.0f, modifier.y > 0.0f ? s * modifier.y : 1.0f,
                             modifier.z > 0.0f ? s * modifier.z : 1.0f);
            m_scaleable->setScale(scale);
        }
    }

    // Opacity follows the alpha curve only when it has a key at 0.
    if (t.m_alphaOverTime.isKey(0)) {
        const float alpha = t.m_alphaOverTime.valueAt(age);
        if (alpha != 1.0f)
            if (auto* mesh =
                    static_cast<geom::IStandardMesh*>(queryComponent(geom::IID_IGeometry, geom::IID_IStandardMesh)))
                mesh->setOpacity(alpha);
    }

    // Age is tested before it grows: with lifetime 1 and dt 0.5 the updates see ages 0, 0.5 and 1,
    // and the third destroys the particle. A zero lifetime ends in the first update.
    if (m_age >= m_timeToLive)
        destroy();
    m_age += dt;
}

} // namespace vorn::mox2::world

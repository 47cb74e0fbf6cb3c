/*
 * Ties one world object to one particle system and copies the system's transformation and radius
 * to the object while it has particles. The constructor has the template's inner geometry template
 * create the system, which the geometry slot then owns while a plain pointer serves the calls.
 * Removal takes two steps: a request sets a flag, and a later update that finds the system empty
 * destroys the object.
 */
#include "engine/effects/particles/SpriteParticle.h"

#include "engine/effects/particles/Emitter.h"
#include "engine/geometry/faces/GeometryIds.h"

namespace vorn::mox2::world {

PhysicsPool SpriteParticleNew::mMemoryPool("SpriteParticle", sizeof(SpriteParticleNew), 256);

// Template.

SpriteParticleNewTemplate::SpriteParticleNewTemplate() : m_particleSystem(new geom::ParticleSystemTemplate()) {}

SpriteParticleNewTemplate::~SpriteParticleNewTemplate()
{
    m_particleSystem->release();
}

IBase* SpriteParticleNewTemplate::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IObjectTemplate)
        return const_cast<SpriteParticleNewTemplate*>(this);
    return nullptr;
}

void* SpriteParticleNewTemplate::queryImplementation(unsigned int classId)
{
    return classId == CID_SpriteParticleNewTemplate || classId == CID_ObjectTemplate ? this : nullptr;
}

IObject* SpriteParticleNewTemplate::createObject() const
{
    return new SpriteParticleNew(this);
}

bool SpriteParticleNewTemplate::preCache() const
{
    if (!ObjectTemplate::preCache())
        return false;
    // The name has to be set before the inner template is prepared; a name it already has is kept.
    if (m_particleSystem->getName().empty())
        m_particleSystem->setName(getName());
    m_particleSystem->preCache();
    return true;
}

// Object.

SpriteParticleNew::SpriteParticleNew(const SpriteParticleNewTemplate* from) : Object(from)
{
    geom::IGeometry* geometry = from->getParticleSystemTemplate()->createGeometry();
    // A null geometry stays null through the cast, and handleUpdate and addParticle then do
    // nothing.
    m_particleSystem = static_cast<geom::ParticleSystem*>(geometry);
    setComponent(geom::IID_IGeometry, geometry);
    if (geometry)
        geometry->release(); // the slot holds the system
    updateFlags(OF_DYNAMIC, 0);
}

SpriteParticleNew::~SpriteParticleNew()
{
    // The feeder is a plain pointer, so an emitter that goes first has to clear it with
    // setFeeder(nullptr).
    if (m_feeder)
        m_feeder->spriteSystemGone();
}

void SpriteParticleNew::handleUpdate(float dt, unsigned int)
{
    if (!m_particleSystem)
        return;
    if (m_particleSystem->getNumParticlesInParticleSystem() > 0) {
        m_particleSystem->update(dt);
        setAbsoluteTransformation(m_particleSystem->getAbsoluteTransformation());
        m_boundingRadius = m_particleSystem->getRadius();
        updateFlags(OF_IN_GRID | OF_VISIBLE, 0);
    } else {
        // Out of the frame update until the emitter adds particles again.
        updateFlags(0, OF_HAS_UPDATE | OF_IN_GRID | OF_VISIBLE);
    }
    // The count is read again because the update above may have ended the last particle; a
    // requested removal then happens in this same call.
    if (m_removalRequested && m_particleSystem->getNumParticlesInParticleSystem() == 0) {
        destroy();
        // From here on addParticle and further updates do nothing.
        m_particleSystem = nullptr;
    }
}

void SpriteParticleNew::addParticle(const Vec3& position, const Vec3& speed, float a, float b)
{
    if (m_particleSystem)
        m_particleSystem->addParticle(position, speed, a, b);
}

} // namespace vorn::mox2::world

/*
 * Manages the lifetime of particle systems and their templates. A template creates systems and
 * lists them without counting them, while each system counts its template, so the template
 * outlives its systems. Systems also enter themselves in class-wide lists and leave them when
 * destroyed. Their memory comes from a shared pool when one is open and from the heap otherwise,
 * and each system remembers which, so release can return the block correctly.
 */
#include "engine/geometry/particles/ParticleSystem.h"

#include <algorithm>
#include <new>

#include "engine/geometry/module/GeometryModule.h"

namespace vorn::mox2::geom {

std::list<ParticleSystem*> ParticleSystem::m_particleSystems;
std::list<ParticleSystem*> ParticleSystem::m_projectedLightmapParticleSystems;
float ParticleSystem::m_cullFactorScale = 1.0f;
int ParticleSystem::mNumParticles = 0;
int ParticleSystem::m_numRenderedParticles = 0;
IMemoryPool* ParticleSystem::mMemoryPool = nullptr;
IMemoryPool* ParticleSystem::m_particleSystemMemoryPool = nullptr;

namespace {

template <typename T>
void eraseFirst(T& container, ParticleSystem* system)
{
    // A system that is not listed is ignored, so one already taken out by remove can still go
    // through its destructor.
    auto it = std::find(container.begin(), container.end(), system);
    if (it != container.end())
        container.erase(it);
}

// Drops only the class's own reference; living systems hold their own on the pool of their block.
// With the pointer null, create turns to the heap.
void closePool(IMemoryPool*& pool)
{
    if (pool)
        pool->release();
    pool = nullptr;
}

} // namespace

ParticleSystemTemplate::ParticleSystemTemplate()
{
    // The first build copies this into m_b, so a template left at its defaults has 10 in both.
    timeToLive.m_a = 10.0f;
    drag.m_a = 0.0f;
    alphaTestRef.m_a = 0.0f;
    for (int i = 0; i < 4; ++i)
        colorRGBAOverTime.channel(i) = OverTimeDistribution(255.0f);
}

ParticleSystemTemplate::~ParticleSystemTemplate()
{
    // Instances count their template, so none is left to take down here.
    unbuild();
}

IBase* ParticleSystemTemplate::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IPersist || iid == IID_IGeometryTemplate)
        return const_cast<ParticleSystemTemplate*>(this);
    return nullptr;
}

bool ParticleSystemTemplate::rename(const std::string& name)
{
    // The comparison is exact, so changing "tree" to "Tree" still goes through the registry,
    // although its keys ignore case.
    if (name == m_name)
        return false;
    if (!geometryTemplateManager) {
        m_name = name;
        return false;
    }
    // The registry may hold the only reference; keep the template alive
    // between leaving the old entry and joining the new one.
    addRef();
    geometryTemplateManager->unregisterTemplate(this);
    m_name = name;
    // The result is kept in a local because an empty name is refused, and the release below may
    // then destroy this template.
    const bool registered = geometryTemplateManager->registerTemplate(this);
    release();
    return registered;
}

bool ParticleSystemTemplate::build()
{
    // While the template is built, a change of timeToLive.m_a does not reach m_b; that takes
    // unbuild and another build.
    if (!m_built) {
        timeToLive.m_b = timeToLive.m_a;
        timeToLive.m_flag = false;
        m_built = true;
    }
    return true;
}

IGeometry* ParticleSystemTemplate::createGeometry()
{
    build();
    ParticleSystem* system = ParticleSystem::create(this);
    // The list holds no reference: the creation reference goes to the caller, and the system's
    // destructor takes it off the list.
    m_instances.push_back(system);
    return system;
}

void ParticleSystemTemplate::removeInstance(ParticleSystem* system)
{
    // Leaves the built state alone, unlike remove; the system's destructor takes this way.
    eraseFirst(m_instances, system);
}

void ParticleSystemTemplate::remove(ParticleSystem* system)
{
    removeInstance(system);
    if (m_instances.empty())
        unbuild();
}

void ParticleSystemTemplate::setUseProjectedLightmaps(bool on)
{
    auto& listed = ParticleSystem::m_projectedLightmapParticleSystems;
    for (ParticleSystem* system : m_instances) {
        // The check prevents duplicates, which matter because the destructor erases only one
        // entry.
        const bool present = std::find(listed.begin(), listed.end(), system) != listed.end();
        if (on && !present)
            listed.push_back(system);
        else if (!on)
            eraseFirst(listed, system);
    }
    // Systems constructed later read this flag and list themselves.
    useProjectedLightmaps = on;
}

ParticleSystem::ParticleSystem(ParticleSystemTemplate* from) : m_template(from)
{
    from->addRef();
    m_box.min = Vec3();
    m_box.max = Vec3();
    m_particleSystems.push_back(this);
    if (from->getUseProjectedLightmaps())
        m_projectedLightmapParticleSystems.push_back(this);
}

ParticleSystem::~ParticleSystem()
{
    clear();
    m_template->removeInstance(this);
    eraseFirst(m_projectedLightmapParticleSystems, this);
    m_particleSystems.remove(this);
    // This comes last because it may destroy the template, which removeInstance above still needs.
    m_template->release();
}

ParticleSystem* ParticleSystem::create(ParticleSystemTemplate* from)
{
    IMemoryPool* pool = m_particleSystemMemoryPool;
    void* block = pool ? pool->alloc(sizeof(ParticleSystem)) : nullptr;
    // A missing pool and a pool that yields no block are treated alike: pool becomes null, so
    // m_blockPool stays null and release uses operator delete.
    if (!block) {
        pool = nullptr;
        block = ::operator new(sizeof(ParticleSystem));
    }
    auto* system = new (block) ParticleSystem(from);
    // The block goes back to its own pool even after the class closed it.
    if (pool) {
        pool->addRef();
        system->m_blockPool = pool;
    }
    return system;
}

int ParticleSystem::release()
{
    const int count = --m_refCount;
    if (count == 0) {
        // Copied out first because the member is gone once the destructor has run.
        IMemoryPool* pool = m_blockPool;
        this->~ParticleSystem();
        if (pool) {
            pool->free(this);
            // Follows free because this may be the last reference to a pool the class has already
            // closed.
            pool->release();
        } else {
            ::operator delete(static_cast<void*>(this));
        }
    }
    return count;
}

IBase* ParticleSystem::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IGeometry || iid == IID_IRenderable)
        return const_cast<ParticleSystem*>(this);
    return nullptr;
}

void ParticleSystem::clear()
{
    for (Particle* particle : m_particles) {
        particle->~Particle();
        if (mMemoryPool)
            mMemoryPool->free(particle);
        else
            ::operator delete(particle);
    }
    m_particles.clear();
}

void ParticleSystem::initMemory()
{
    if (!mMemoryPool)
        mMemoryPool = createMemoryPool("ParticleSystemParticle", sizeof(Particle), 256 * sizeof(Particle), false, 0);
}

void ParticleSystem::closeMemory()
{
    closePool(mMemoryPool);
}

void ParticleSystem::initParticleSystemMemory()
{
    // A repeated call keeps the existing pool. After a close it makes a new one, while older
    // systems still return their blocks to the old one.
    if (!m_particleSystemMemoryPool)
        m_particleSystemMemoryPool =
            createMemoryPool("ParticleSystem", sizeof(ParticleSystem), 128 * sizeof(ParticleSystem), false, 0);
}

void ParticleSystem::closeParticleSystemMemory()
{
    closePool(m_particleSystemMemoryPool);
}

} // namespace vorn::mox2::geom

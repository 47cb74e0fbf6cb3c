/*
 * Turns a template's settings into usable objects: it creates projectiles, precaches the effect
 * templates named in it, loads its geometry ahead of use and resolves its material and effect
 * names into cached members. The managers it asks are globals that may be null, and each path then
 * simply leaves its work undone.
 */
#include "game/objects/weapons/ProjectileTemplate.h"

#include <new>

#include "engine/geometry/module/GeometryModule.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "game/objects/weapons/Projectile.h"

namespace vorn::mox2::world {

namespace {

// Template flag of projectile templates.
constexpr unsigned int kProjectileTemplateFlag = 0x2;
// Collision group bit shared by projectiles.
constexpr std::uint32_t kProjectileCollisionGroup = 0x8;

} // namespace

ProjectileTemplate::ProjectileTemplate()
{
    updateFlags(kProjectileTemplateFlag, 0);
    setHasMobilePhysics(true);
    setHasCollisionPhysics(true);
    setHasPointPhysics(true);
    // The OR keeps the group bits the base template already has.
    setCollisionGroup(getCollisionGroup() | kProjectileCollisionGroup);
    setDrag(0.0f);
}

ProjectileTemplate::~ProjectileTemplate() = default;

void* ProjectileTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_ProjectileTemplate)
        return this;
    return BundleTemplate::queryImplementation(classId);
}

IObject* ProjectileTemplate::createObject() const
{
    try {
        // Projectile's own operator new takes the block from its shared pool; a bad_alloc becomes
        // null, so callers must check the result.
        return new Projectile(this);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool ProjectileTemplate::preCache() const
{
    if (!BundleTemplate::preCache())
        return false;
    if (!objectTemplateManager)
        return true;
    // Empty and unknown names are skipped, and an effect's own result is ignored, so only the base
    // step can make this return false.
    for (const std::string* name : {&m_endEffectTemplate, &m_startEffectTemplate})
        if (!name->empty())
            if (IObjectTemplate* t = objectTemplateManager->getTemplate(*name))
                t->preCache();
    return true;
}

void ProjectileTemplate::setGeometry(const std::string& name)
{
    BundleTemplate::setGeometry(name);
    if (m_geometryLoaded || !geom::geometryTemplateManager)
        return;
    if (geom::IGeometryTemplate* t = geom::geometryTemplateManager->getTemplate(name)) {
        // An unknown name leaves the flag false, so a later call tries again. Creating and at once
        // releasing one geometry makes the template load its data now.
        m_geometryLoaded = true;
        if (geom::IGeometry* g = t->createGeometry())
            g->release();
    }
}

void ProjectileTemplate::fillMaterialLookup() const
{
    // Set before the checks, so a missing manager or material number -1 also counts as done and
    // leaves the record empty.
    m_materialLookupDone = true;
    if (materialManager && getMaterial() != -1)
        if (const Material* record = materialManager->getMaterialPtr(static_cast<std::uint32_t>(getMaterial())))
            m_materialRecord = *record;
}

void ProjectileTemplate::fillEffectLookups() const
{
    m_effectLookupsDone = true;
    if (!objectTemplateManager)
        return;
    if (!m_startEffectTemplate.empty())
        m_startEffect = objectTemplateManager->getTemplate(m_startEffectTemplate);
    if (!m_endEffectTemplate.empty())
        m_endEffect = objectTemplateManager->getTemplate(m_endEffectTemplate);
}

} // namespace vorn::mox2::world

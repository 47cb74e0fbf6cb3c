/*
 * Builds cluster projectiles from their template and turns the template names stored in it into
 * object templates. Names are kept as text and looked up through objectTemplateManager when
 * needed, so a missing manager or an unknown name leads to null or a skipped entry and not to a
 * failure.
 */
#include "game/objects/weapons/ClusterProjectileTemplate.h"

#include <algorithm>
#include <new>

#include "engine/world/faces/IObjectTemplate.h"
#include "game/objects/weapons/ClusterProjectile.h"

namespace vorn::mox2::world {

void* ClusterProjectileTemplate::queryImplementation(unsigned int classId)
{
    // The pointer leaves as void*, so the caller has to cast it back to exactly the class whose ID
    // it asked for.
    if (classId == CID_ClusterProjectileTemplate)
        return this;
    return ProjectileTemplate::queryImplementation(classId);
}

IObject* ClusterProjectileTemplate::createObject() const
{
    // Only running out of memory becomes null; other exceptions from the constructor pass on to
    // the caller.
    try {
        return new ClusterProjectile(this);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool ClusterProjectileTemplate::preCache() const
{
    if (!ProjectileTemplate::preCache())
        return false;
    if (!objectTemplateManager)
        return true;
    // Results of the nested calls are ignored, so an effect that fails to cache does not make this
    // template fail.
    for (const std::string& name : m_scaleEffectNames)
        if (IObjectTemplate* t = objectTemplateManager->getTemplate(name))
            t->preCache();
    if (!m_FirstCollisionEffect.empty())
        if (IObjectTemplate* t = objectTemplateManager->getTemplate(m_FirstCollisionEffect))
            t->preCache();
    return true;
}

IObjectTemplate* ClusterProjectileTemplate::getStickyFlameTempl() const
{
    if (m_StickyFlameTemplate.empty() || !objectTemplateManager)
        return nullptr;
    return objectTemplateManager->getTemplate(m_StickyFlameTemplate);
}

void ClusterProjectileTemplate::initScaleEffects() const
{
    // A filled list is never rebuilt, so names added after the first successful call are not
    // picked up. If nothing resolved, the list is still empty and the next call tries again.
    if (!m_scaleEffects.empty() || !objectTemplateManager)
        return;
    // Each resolved effect keeps its own distance, radius and spacing, so an
    // unknown name cannot shift the others onto the wrong values.
    for (std::size_t i = 0; i < m_scaleEffectNames.size(); ++i)
        if (const IObjectTemplate* t = objectTemplateManager->getTemplate(m_scaleEffectNames[i]))
            m_scaleEffects.push_back({t, m_scaleEffectDistances[i], m_scaleEffectRadii[i], m_scaleEffectSpacings[i]});
}

void ClusterProjectileTemplate::addScaleEffectTemplate(const std::string& name, float distance, float radius,
                                                       float spacing)
{
    // The four lists are read with one index in initScaleEffects, so they must grow together.
    m_scaleEffectNames.push_back(name);
    m_scaleEffectDistances.push_back(distance);
    m_scaleEffectRadii.push_back(radius);
    m_scaleEffectSpacings.push_back(spacing);
}

bool ClusterProjectileTemplate::isInColMatList(int material) const
{
    return std::find(m_colMatList.begin(), m_colMatList.end(), material) != m_colMatList.end();
}

} // namespace vorn::mox2::world

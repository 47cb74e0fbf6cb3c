/*
 * Finds the strongest heat source for a point by going over the entered objects on each call.
 * Positions are read afresh through the stored pointers, so a moving object needs no new entry.
 * When no source has a positive intensity, both lookups return null.
 */
#include "engine/WorldObjTemplTarvish/HeatManager.h"

#include <algorithm>
#include <limits>

#include "engine/world/faces/IObject.h"

namespace vorn::mox2::world {

HeatManager& HeatManager::instance()
{
    static HeatManager manager;
    return manager;
}

void HeatManager::addHeatSource(IObject* object, float heat)
{
    m_sources[object] = heat;
}

void HeatManager::removeHeatSource(IObject* object)
{
    m_sources.erase(object);
}

void HeatManager::clearHeatSources()
{
    m_sources.clear();
}

IObject* HeatManager::getHeatSource(const Vec3& position) const
{
    float best = 0.0f;
    IObject* result = nullptr;
    for (const auto& [object, heat] : m_sources) {
        const Vec3 v = object->getAbsolutePosition() - position;
        const float d2 = v.lengthSquared();
        // At the point itself a warm source is infinitely strong.
        const float intensity = d2 > 0.0f ? heat / d2 : (heat > 0.0f ? std::numeric_limits<float>::infinity() : 0.0f);
        // Heat 100 at distance 10 gives 1 and heat 50 at distance 5 gives 2, so the weaker but
        // nearer source wins. As best starts at zero, an object without positive heat is never
        // chosen.
        if (intensity > best) {
            best = intensity;
            result = object;
        }
    }
    return result;
}

IObject* HeatManager::getHeatSource(const Vec3& position, const Vec3& direction) const
{
    float best = 0.0f;
    IObject* result = nullptr;
    for (const auto& [object, heat] : m_sources) {
        Vec3 v = object->getAbsolutePosition() - position;
        // Taken before v is normalized, which loses the distance.
        const float d2 = v.lengthSquared();
        v.normalize(); // a source at the point becomes the zero vector
        // This is a cosine only while direction has unit length, which the caller must provide. A
        // source 60 degrees off counts half.
        const float c = std::clamp(v.dot(direction), 0.0f, 1.0f);
        if (c <= 0.0f || d2 <= 0.0f)
            continue; // no intensity: behind, beside or at the point
        const float intensity = c * heat / d2;
        if (intensity > best) {
            best = intensity;
            result = object;
        }
    }
    return result;
}

} // namespace vorn::mox2::world

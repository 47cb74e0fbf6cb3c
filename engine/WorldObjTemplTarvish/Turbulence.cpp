/*
 * Plays ground effects below an engine part while the engine turns forward and the object is close
 * above the ground or water. The constructor asks for updates, handleUpdate checks the parent
 * engine and turbulate does the rest: it measures the height, looks up the effect for the ground's
 * material and plays a burst when the timer has run out. The timer moves only on updates that get
 * past the height check, so it stands still while the object is too high or the engine is stopped.
 */
#include "engine/WorldObjTemplTarvish/Turbulence.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/WorldObjTemplVehicle/Engine.h"
#include "engine/WorldObjTemplVehicle/PhysicsEngine.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/faces/ITerrain.h"
#include "engine/world/faces/IMaterialManager.h"
#include "engine/world/objects/ObjectFlags.h"

namespace vorn::mox2::world {

namespace {

// The water query's height that answers the main water level.
constexpr float kMainWaterQuery = 100.0f;

} // namespace

void* TurbulenceTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_TurbulenceTemplate)
        return this;
    return BundleTemplate::queryImplementation(classId);
}

IObject* TurbulenceTemplate::createObject() const
{
    return new Turbulence(this);
}

Turbulence::Turbulence(const TurbulenceTemplate* t) : Bundle(t)
{
    updateFlags(OF_HAS_UPDATE, 0);
}

// Replayed ticks are left out so that they neither advance the timer nor play a burst again. A
// parent that is not an Engine means no effects.
void Turbulence::handleUpdate(float dt, unsigned int frameFlags)
{
    if (frameFlags & FF_REPLAYED_TICK)
        return;
    auto* engine = dynamic_cast<Engine*>(m_parent);
    const PhysicsEngine* node = engine ? engine->engineNode() : nullptr;
    // Reverse and standstill make no turbulence.
    if (node && node->m_rpm > FLT_EPSILON)
        turbulate(getAbsolutePosition(), dt);
}

void Turbulence::turbulate(const Vec3& p, float dt)
{
    const TurbulenceTemplate* t = turbulenceTemplate();
    if (!IsOn || !t || t->MaxHeight == 0.0f || t->EffectGrades == 0)
        return;
    geom::ITerrain* terrain = geom::terrainBase;
    if (!terrain)
        return;
    // The division relies on the check above that EffectGrades is not zero.
    const float step = t->MaxHeight / static_cast<float>(t->EffectGrades);
    // The higher of ground and water counts, so over a lake the height is taken from the water.
    const float surface = std::max(terrain->getHeight(p.x, p.z), terrain->getWaterLevel(p.x, p.z, kMainWaterQuery));
    const float h = p.y - surface;
    if (h > t->MaxHeight || h < 0.0f)
        return;
    const int ground = terrain->getMaterial(p.x, p.z);
    m_effectTemplate = materialManager ? materialManager->getEffectTemplate(static_cast<std::uint32_t>(t->EffectID),
                                                                           static_cast<std::uint32_t>(ground), 1.0f)
                                       : nullptr;
    // The burst comes on the update after the timer falls below zero. With a frequency of 0 the
    // timer goes 0, then -dt, then plays, which is every second update.
    if (m_effectTimer < 0.0f) {
        // Truncated: from 1 at the top band to grades + 1 at the surface. A
        // negative band count (negative grades) plays nothing.
        const float bands = std::trunc((t->MaxHeight - h) / step);
        // With MaxHeight 10 and 5 grades a band is 2 high: at height 3, 7 / 2 truncates to 3 and
        // four effects play, all at the same spot. The cap keeps the conversion to int in range.
        const int count = std::isfinite(bands) && bands >= 0.0f ? static_cast<int>(std::min(bands, 1.0e6f)) + 1 : 0;
        if (objectGame) {
            const Vec3 at(p.x + t->XOffset, surface, p.z + t->ZOffset);
            for (int i = 0; i < count; ++i)
                objectGame->playEffect(at, m_effectTemplate, Vec3(0.0f, 1.0f, 0.0f));
        }
        m_effectTimer = t->EffectFrequency;
    } else {
        m_effectTimer -= dt;
    }
}

} // namespace vorn::mox2::world

/*
 * Implements the parts of the vehicle position template that do more than store one value.
 * Interface and class lookups answer for this type first and pass other ids on to BundleTemplate,
 * while the two camera setters share one switch that decides whether a track object is kept.
 */
#include "game/objects/vehicles/PlayerControlObjectTemplate.h"

namespace vorn::mox2::world {

IBase* PlayerControlObjectTemplate::queryInterface(unsigned int iid) const
{
    if (iid == IID_IPlayerControlObjectTemplate)
        return static_cast<IPlayerControlObjectTemplate*>(const_cast<PlayerControlObjectTemplate*>(this));
    return BundleTemplate::queryInterface(iid);
}

void* PlayerControlObjectTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_PlayerControlObjectTemplate)
        return this;
    return BundleTemplate::queryImplementation(classId);
}

// The array order matters, because the header reads it by index: maxDepth lands in slot 5, which
// decides submarine behaviour.
void PlayerControlObjectTemplate::submarineData(float oxygenUse, float oxygenRefill, float noAirDamage,
                                                float periscopeDepth, float oxygenDepth, float maxDepth,
                                                float belowMaxDamage)
{
    const float values[7] = {oxygenUse, oxygenRefill, noAirDamage, periscopeDepth, oxygenDepth, maxDepth,
                             belowMaxDamage};
    for (int i = 0; i < 7; ++i)
        m_submarineData[i] = values[i];
}

void PlayerControlObjectTemplate::setParentCameraToTrackObject(IObject* object)
{
    m_parentCameraTrackObject = m_useParentCameraToTrackObject ? object : nullptr;
}

void PlayerControlObjectTemplate::setUseParentCameraToTrackObject(bool on)
{
    m_useParentCameraToTrackObject = on;
    if (!on)
        m_parentCameraTrackObject = nullptr;
}

} // namespace vorn::mox2::world

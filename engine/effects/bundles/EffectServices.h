#pragma once
// The effects library's answers to the object core: the view distance of
// effect bundles for the frustum queries and the first-person field of view
// of effect objects. The effect module registers them at its start and
// removes them when it closes; both calls are idempotent.

namespace vorn::mox2::world {

void registerEffectServices();
void unregisterEffectServices();

} // namespace vorn::mox2::world

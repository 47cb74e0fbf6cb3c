#pragma once
// The reflection bindings of the game templates (soldier, kit, vehicle
// position, fire arms, projectile and cluster projectile): the settings
// console's dotted paths and the settings trees read and set them by name.

namespace vorn::mox2::world {

namespace WorldObjTemplQZWrappers {
void addWrappers();
}

// Once, at the end of the game template module's init.
void addWorldObjTemplQZWrappers();

} // namespace vorn::mox2::world

#pragma once
// The reflection bindings of the vehicle part templates: scripts set their
// settings as "ObjectTemplate.<property>" through the console's reflection
// front end, and the tree files read and write them.

namespace vorn::mox2::world {

namespace WorldObjTemplVehicleWrappers {
void addWrappers();
}

void addWorldObjTemplVehicleWrappers();

} // namespace vorn::mox2::world

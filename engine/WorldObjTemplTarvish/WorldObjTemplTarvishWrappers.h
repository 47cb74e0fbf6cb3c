#pragma once
// The reflection bindings of the edition's templates, the music manager
// and the music players and turbulence objects: scripts set them as
// "ObjectTemplate.<property>" and the tree lists the music players.

namespace vorn::mox2::world {

namespace WorldObjTemplTarvishWrappers {
void addWrappers();
}

void addWorldObjTemplTarvishWrappers();

} // namespace vorn::mox2::world

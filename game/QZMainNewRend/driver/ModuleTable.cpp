// The fixed module table of the server: all thirty-five modules, in
// registration order, and a null end mark.

#include "core/module/CoreModule.h"
#include "core/module/FxModule.h"
#include "core/module/MathModule.h"
#include "core/module/RenderModule.h"
#include "engine/BoneAnimation/AnimModule.h"
#include "engine/GeomCollision/CollisionModule.h"
#include "engine/GeomPatchTerrain/PatchTerrainModule.h"
#include "engine/WorldObjTemplBase/ObjTemplBaseModule.h"
#include "engine/WorldObjTemplTarvish/ObjTemplTarvishModule.h"
#include "engine/WorldObjTemplVehicle/ObjTemplVehicleModule.h"
#include "engine/effects/module/ObjTemplFxModule.h"
#include "engine/effects/lod/ObjTemplLodModule.h"
#include "engine/geometry/module/BaseModule.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/tools/ObjectModule.h"
#include "engine/tools/ToolBenchmark.h"
#include "engine/world/portals/ObjTemplPortalModule.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/physics/PhysicsModule.h"
#include "engine/world/objects/PlayerManager.h"
#include "engine/world/module/WorldModule.h"
#include "game/QZMaterialSystem/QZMaterialSystemModule.h"
#include "game/QzMenu/MenuModule.h"
#include "game/ai/AI/AIModule.h"
#include "game/QZScoreSystem/ScoreSystemModule.h"
#include "game/QZSpawnSystem/QZSpawnSystemModule.h"
#include "game/QZMainNewRend/commands/GameModule.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "game/objects/templates/ObjTemplQZModule.h"
#include "io/module/IOFileModule.h"
#include "io/module/IoModule.h"
#include "io/files/ResourceManager.h"
#include "net/networkables/ObjTemplNetworkModule.h"
#include "net/replication/NetworkModule.h"
#include "net/transport/ProtocolModule.h"

namespace vorn::qz {

// Callers get a pointer to the first entry and walk until they meet the null, since the array's
// length is lost in the return type. A new module therefore goes above the nullptr; anything below
// it, or below a null placed earlier, would not be reached. The constructors run in list order
// during the first call, so moving a line changes construction order as well as registration
// order. Several classes share the bare name Module or ObjectModule, and only the namespace tells
// them apart, so keep the qualifiers when editing.
mox2::IModule* const* driverModules()
{
    // Built once, on first use; the modules live for the whole process.
    static mox2::IModule* const table[] = {
        new vorn::qz::Module(),
        new mox2::Module(),
        new mox2::MathModule(),
        new mox2::io::Module(),
        new mox2::io::IOFileModule(),
        new vorn::qz::menu::MenuModule(),
        new mox2::io::IOResourceModule(),
        new mox2::rend::Module(),
        new mox2::rend::MiscModule(),
        new mox2::geom::Module(),
        new mox2::geom::BaseModule(),
        new mox2::geom::PatchTerrainModule(),
        new mox2::geom::CollisionModule(),
        new mox2::world::Module(),
        new mox2::world::ObjectModule(),
        new mox2::world::ObjTemplBaseModule(),
        new mox2::world::ObjTemplFxModule(),
        new mox2::world::ObjTemplVehicleModule(),
        new mox2::world::ObjTemplNetworkModule(),
        new mox2::world::ObjTemplQZModule(),
        new mox2::world::ObjTemplTarvishModule(),
        new mox2::world::ObjTemplLodModule(),
        new mox2::world::ObjTemplPortalModule(),
        new mox2::world::PhysicsModule(),
        new mox2::world::PlayerModule(),
        new mox2::fx::Module(),
        new mox2::animationTools::AnimModule(),
        new vorn::mox2::tool::ObjectModule(),
        new mox2::tool::ToolBenchmarkModule(),
        new mox2::io::NetworkModule(),
        new mox2::io::ProtocolModule(),
        new mox2::world::QZMaterialSystemModule(),
        new mox2::world::ScoreSystemModule(),
        new vorn::qz::ai::Module(),
        new vorn::qz::QZSpawnSystemModule(),
        nullptr,
    };
    // Every call returns the same array with the same module objects, so state kept in a module is
    // shared by all callers. The entries are const pointers: a caller can use the modules through
    // them but cannot replace one. Nothing here deletes them, and a caller must not either,
    // because the next call would hand out the dangling pointer.
    return table;
}

} // namespace vorn::qz

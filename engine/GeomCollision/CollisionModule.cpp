/*
 * Registers the simple, grid and portal collision meshes, each as a class id, a name and a static
 * create function, appended to the caller's list.
 */
#include "engine/GeomCollision/CollisionModule.h"

#include "engine/GeomCollision/GridCollisionMesh.h"
#include "engine/GeomCollision/PortalMesh.h"
#include "engine/GeomCollision/SimpleCollisionMesh.h"

namespace vorn::mox2::geom {

void CollisionModule::getClassList(std::vector<ClassRegInfo>& list)
{
    list.push_back({CID_SimpleCollisionMesh, CLASSNAME_SimpleCollisionMesh, &SimpleCollisionMesh::create});
    list.push_back({CID_GridCollisionMesh, CLASSNAME_GridCollisionMesh, &GridCollisionMesh::create});
    list.push_back({CID_PortalMesh, CLASSNAME_PortalMesh, &PortalMesh::create});
}

} // namespace vorn::mox2::geom

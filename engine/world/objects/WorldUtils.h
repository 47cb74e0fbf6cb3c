#pragma once
// Free functions over the object tree used throughout the system: the
// active template lookup of the template commands, root parents and
// subtree walks, geometry and collision meshes found through
// level-of-detail objects, a line-of-sight test and the entry point search.

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "core/math/Vec.h"
#include "engine/geometry/faces/ICollisionMesh.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/geometry/faces/IPortal.h"
#include "engine/world/faces/ICameraObject.h"
#include "engine/world/faces/IEntryPointObject.h"
#include "engine/world/faces/ILodObject.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/objects/ObjectPredicator.h"

namespace vorn::mox2::world {

class IPlayer;

// The active template as class classId (or a base of it), or null; the
// console's template commands reach it through core's lookup hook.
void* getActiveTemplate(unsigned int classId);

IObject* getRootParent(const IObject* object);
// updateFlags on the object and on every descendant, depth first.
void updateFlagsRecursive(IObject* object, unsigned int set, unsigned int clear);
// The subtree of object that passes include, leaving out every object (and
// what lies below it) for which stop holds; a level-of-detail child is
// walked through its highest level.
void getChilds(IObject* object, ObjectVector& out, ObjectPredicator* include, ObjectPredicator* stop);

// Appends first and its later siblings with their descendants, leaving out
// disabled subtrees; predicator filters single objects, not subtrees.
void addChildObjects(IObject* first, ObjectVector& out, ObjectPredicator* predicator);
// The later siblings of object and everything below object and below them
// whose flag word holds every bit of mask; object itself is not included.
void _getChilds(IObject* object, unsigned int mask, ObjectVector& out);

// Gives the object a new geometry of the named geometry template as its
// geometry component. False without a geometry template manager, for a name
// it does not know, when the template makes no geometry or when the object
// refuses the component.
bool setGeometry(IObject* object, const std::string& name);
geom::IGeometry* getGeometry(IObject* object, IObject** owner = nullptr);
geom::ICollisionMesh* getCollisionMesh(IObject* object, IObject** owner = nullptr);
geom::IPortalMesh* getPortalMesh(IObject* object, IObject** owner = nullptr);
geom::IGeometry* findLodGeometry(IObject* object, unsigned int lodTemplateClass, unsigned int selectorClass,
                                 unsigned int stopClass);
geom::ICollisionMesh* findLodCollisionMesh(IObject* object, unsigned int lodTemplateClass,
                                           unsigned int selectorClass, unsigned int stopClass);
geom::IPortalMesh* findLodPortalMesh(IObject* object, unsigned int lodTemplateClass, unsigned int selectorClass,
                                     unsigned int stopClass);
ILodObject* findChildOfLodSelectorCID(IObject* object, unsigned int lodTemplateClass, unsigned int selectorClass,
                                      unsigned int stopClass);
IObject* internalFindChildOfLodSelectorCID(IObject* object, unsigned int lodTemplateClass,
                                           unsigned int selectorClass, unsigned int stopClass);
// The highest level of a level-of-detail object.
IObject* getHighestLod(IObject* lodObject);

// The first colliding object outside object's own tree on the segment.
IObject* checkLineCollision(IObject* object, const Vec3& from, const Vec3& to);

IEntryPointObject* findEntryPoint(IPlayer* player, const Vec3& position, float radius);
void togglePlayerEntryPoint(IPlayer* player, IEntryPointObject* entryPoint, float radius);

// Appends the cameras of root's tree that belong to pco id pcoId: root's
// own camera first, the others ordered by camera id (equal ids in the
// order found). Not re-entrant: one work list serves all calls.
void findCameras(IObject* root, int pcoId, std::list<ICameraObject*>& out);

} // namespace vorn::mox2::world

#include "engine/geometry/BaseModule.h"

#include "core/ClassFactory.h"
#include "core/ConsoleObjects.h"
#include "engine/geometry/GeometryTemplateManager.h"
#include "engine/geometry/HeightMap.h"
#include "engine/geometry/ParticleSystem.h"
#include "engine/geometry/SimpleGeom.h"

namespace vorn::mox2::geom {

std::list<ConsoleObject*>& geomBaseConsoleObjects()
{
    static std::list<ConsoleObject*> list;
    return list;
}

void BaseModule::getClassList(std::vector<ClassRegInfo>& list)
{
    // The mesh and skeleton templates join in their places once built:
    // StandardMesh after SimpleGeom, SkeletonCollisionMesh and AnimatedMesh
    // after the height map.
    list.push_back({CID_GeometryTemplateManager, CLASSNAME_GeometryTemplateManager,
                    &ClassFactory<GeometryTemplateManager>::create});
    list.push_back({CID_ParticleSystemTemplate, CLASSNAME_ParticleSystemTemplate,
                    &ClassFactory<ParticleSystemTemplate>::create});
    list.push_back({CID_SimpleGeom, CLASSNAME_SimpleGeom, &ClassFactory<SimpleGeom>::create});
    list.push_back({CID_SimpleGeomTemplate, CLASSNAME_SimpleGeomTemplate, &ClassFactory<SimpleGeomTemplate>::create});
    list.push_back({CID_GenericHeightMap, CLASSNAME_GenericHeightMap, &ClassFactory<HeightMap>::create});
}

bool BaseModule::init()
{
    // The mesh reflection bindings and the pools of the mesh and skeleton
    // instances join here with their classes.
    ParticleSystem::initMemory();
    ParticleSystem::initParticleSystemMemory();
    mainConsoleObjects().registerConsoleObjects(geomBaseConsoleObjects());
    return true;
}

bool BaseModule::close()
{
    ParticleSystem::closeMemory();
    ParticleSystem::closeParticleSystemMemory();
    mainConsoleObjects().unregisterConsoleObjects(geomBaseConsoleObjects());
    return true;
}

} // namespace vorn::mox2::geom

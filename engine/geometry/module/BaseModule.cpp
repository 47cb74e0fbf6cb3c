/*
 * Connects the geometry classes to the engine: getClassList offers a create function for each
 * class id, init sets up reflection entries, memory pools and console commands, and close takes
 * the pools and commands down again. The reflection entries have no counterpart in close;
 * addGeomBaseWrappers adds them once per program run, so a later init brings no second set.
 */
#include "engine/geometry/module/BaseModule.h"

#include "core/classes/ClassFactory.h"
#include "core/console/ConsoleObjects.h"
#include "engine/geometry/module/GeomWrappers.h"
#include "engine/geometry/module/GeometryTemplateManager.h"
#include "engine/geometry/terrain/HeightMap.h"
#include "engine/geometry/particles/ParticleSystem.h"
#include "engine/geometry/meshes/SimpleGeom.h"
#include "engine/geometry/meshes/SkeletonCollisionMesh.h"
#include "engine/geometry/meshes/StandardMesh.h"

namespace vorn::mox2::geom {

std::list<ConsoleObject*>& geomBaseConsoleObjects()
{
    // Built on the first call, because the command objects in GeometryCommands.cpp ask for the
    // list during static initialisation, when a plain global here might not be constructed yet.
    static std::list<ConsoleObject*> list;
    return list;
}

void BaseModule::getClassList(std::vector<ClassRegInfo>& list)
{
    // Only the address of a create function is stored, so no instance is made here; the rows are
    // appended to what the list already holds.
    list.push_back({CID_GeometryTemplateManager, CLASSNAME_GeometryTemplateManager,
                    &ClassFactory<GeometryTemplateManager>::create});
    list.push_back({CID_ParticleSystemTemplate, CLASSNAME_ParticleSystemTemplate,
                    &ClassFactory<ParticleSystemTemplate>::create});
    list.push_back({CID_SimpleGeom, CLASSNAME_SimpleGeom, &ClassFactory<SimpleGeom>::create});
    list.push_back({CID_SimpleGeomTemplate, CLASSNAME_SimpleGeomTemplate, &ClassFactory<SimpleGeomTemplate>::create});
    list.push_back({CID_StandardMeshTemplate, CLASSNAME_StandardMeshTemplate,
                    &ClassFactory<StandardMeshTemplate>::create});
    list.push_back({CID_GenericHeightMap, CLASSNAME_GenericHeightMap, &ClassFactory<HeightMap>::create});
    list.push_back({CID_SkeletonCollisionMeshTemplate, CLASSNAME_SkeletonCollisionMeshTemplate,
                    &ClassFactory<SkeletonCollisionMeshTemplate>::create});
    list.push_back({CID_AnimatedMeshTemplate, CLASSNAME_AnimatedMeshTemplate,
                    &ClassFactory<AnimatedMeshTemplate>::create});
}

bool BaseModule::init()
{
    addGeomBaseWrappers();
    StandardMesh::initMemory();
    AnimatedMesh::initMemory();
    SkeletonCollisionMesh::initMemory();
    ParticleSystem::initMemory();
    ParticleSystem::initParticleSystemMemory();
    mainConsoleObjects().registerConsoleObjects(geomBaseConsoleObjects());
    return true;
}

bool BaseModule::close()
{
    // Each initMemory in init has its closeMemory here, and ParticleSystem has two such pairs to
    // keep in step.
    StandardMesh::closeMemory();
    AnimatedMesh::closeMemory();
    SkeletonCollisionMesh::closeMemory();
    ParticleSystem::closeMemory();
    ParticleSystem::closeParticleSystemMemory();
    mainConsoleObjects().unregisterConsoleObjects(geomBaseConsoleObjects());
    return true;
}

} // namespace vorn::mox2::geom

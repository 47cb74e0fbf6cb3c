/*
 * Resolves a geometry to its AI mesh's collision interface by deriving a name from the standard
 * mesh file and looking it up in a cache, which is filled on first request. The cache keeps the
 * references taken at loading until reset, which the destructor also runs.
 */
#include "game/ai/AIBase/AIMeshLoader.h"

#include "engine/geometry/faces/GeometryIds.h"
#include "engine/geometry/meshes/StandardMesh.h"

namespace vorn::qz::ai {

using mox2::geom::ICollisionMesh;

namespace {

ICollisionMesh* collisionFace(mox2::geom::StandardMesh* mesh)
{
    return mesh ? static_cast<ICollisionMesh*>(mesh->queryInterface(mox2::geom::IID_ICollisionMesh)) : nullptr;
}

} // namespace

AIMeshLoader::~AIMeshLoader()
{
    reset();
}

std::string AIMeshLoader::aiMeshName(const std::string& meshFile)
{
    // Cuts at the last underscore only: "old_house_m1" gives "old_house_a1", and "house" gives
    // "house_a1".
    const std::size_t cut = meshFile.rfind('_');
    return (cut == std::string::npos ? meshFile : meshFile.substr(0, cut)) + "_a1";
}

ICollisionMesh* AIMeshLoader::getAIMesh(mox2::geom::IGeometry* geometry)
{
    mox2::geom::IGeometryTemplate* t = geometry ? geometry->getTemplate() : nullptr;
    if (!t)
        return nullptr;
    auto* standard =
        static_cast<mox2::geom::IStandardMeshTemplate*>(t->queryInterface(mox2::geom::IID_IStandardMeshTemplate));
    if (!standard)
        return nullptr;
    return getAIMesh(aiMeshName(standard->getFile()));
}

ICollisionMesh* AIMeshLoader::getAIMesh(const std::string& name)
{
    auto found = m_cache.find(name);
    if (found != m_cache.end())
        return collisionFace(found->second);
    // Indexing inserts a null entry before the build, so a failed load leaves it behind and later
    // requests find it.
    mox2::geom::StandardMesh*& slot = m_cache[name];
    auto* t = new mox2::geom::StandardMeshTemplate();
    t->setFile(name);
    t->setPath("AIMeshes/");
    if (!t->build()) {
        t->release();
        return nullptr;
    }
    // The mesh holds a reference of its own; the loader keeps the first.
    slot = t->createInstance();
    return collisionFace(slot);
}

bool AIMeshLoader::reset()
{
    for (auto& [name, mesh] : m_cache) {
        if (!mesh)
            continue;
        // The template must be fetched while the mesh is still held.
        mox2::geom::IGeometryTemplate* t = mesh->getTemplate();
        mesh->release();
        t->release();
    }
    m_cache.clear();
    return true;
}

} // namespace vorn::qz::ai

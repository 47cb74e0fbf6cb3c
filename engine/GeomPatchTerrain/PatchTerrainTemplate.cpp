/*
 * Creates terrain templates for the class registry and turns a template into a live terrain,
 * giving the caller an initialised terrain or null.
 */
#include "engine/GeomPatchTerrain/PatchTerrainTemplate.h"

#include "core/classes/ClassFactory.h"
#include "engine/GeomPatchTerrain/PatchTerrain.h"

namespace vorn::mox2::geom {

IBase* PatchTerrainTemplate::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<PatchTerrainTemplate>::create(iid, outer);
}

IBase* PatchTerrainTemplate::queryInterface(unsigned int iid) const
{
    // No reference is added for the pointer handed back.
    if (iid == IID_IBase || iid == IID_IGeometryTemplate || iid == IID_ITerrainTemplate)
        return const_cast<PatchTerrainTemplate*>(this);
    return nullptr;
}

unsigned int PatchTerrainTemplate::getClassID() const
{
    return CID_PatchTerrainTemplate;
}

IGeometry* PatchTerrainTemplate::createGeometry()
{
    auto* terrain = new PatchTerrain(this);
    if (!terrain->init()) {
        // A terrain starts with a count of 1, which is dropped here; on success that same
        // reference passes to the caller.
        terrain->release();
        return nullptr;
    }
    return static_cast<IGeometry*>(terrain);
}

bool PatchTerrainTemplate::preCache()
{
    const bool first = !m_preCached;
    m_preCached = true;
    return first;
}

} // namespace vorn::mox2::geom

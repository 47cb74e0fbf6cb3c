#pragma once
// Trees and other large plants. At each level load every plant of the
// terrain is grown once, patch by patch from fixed seeds, as a world object
// kept out of the object grid; the manager is the binary-tree culler that
// holds them, and the object manager adds its answers to its own queries,
// so plants stop shots and take part in ray casts.

#include <memory>
#include <vector>

#include "engine/GeomPatchTerrain/GrowthManager.h"
#include "engine/world/culling/BinTreeCuller.h"

namespace vorn::mox2::geom {

class OverGrowthManager : public GrowthManager, public world::BinTreeCuller {
public:
    struct ScenePatch {
        ScenePatch() = default;
        ~ScenePatch();
        ScenePatch(const ScenePatch&) = delete;
        ScenePatch& operator=(const ScenePatch&) = delete;

        Vec3 origin;
        std::vector<GenInfo> plants;
        std::int32_t importedCount = 0;
        std::int32_t vertexBudget = -1;
        std::int32_t indexBudget = -1;
    };

    OverGrowthManager();
    ~OverGrowthManager() override;

    void init() override;
    void setViewDistance(float v) override;
    void setDensityScale(float v) override;
    void regeneratedPatches() override;

    void exportSceneObjects();
    void importSceneObjects();
    void generateVirtualObjects();
    world::IObject* createObject(const GeomInfo& geomInfo, const GenInfo& plant, bool asSceneObject);

    // The culler face the object manager queries.
    void getAllObjects(std::vector<world::CullerEntryId>& ids) override;
    void getObjects(const Vec3& start, const Vec3& segment,
                    std::vector<std::pair<float, world::IObject*>>& hits) override;
    void getObjects(const Vec3& centre, float radius, std::vector<world::CullerEntryId>& ids,
                    world::ObjectPredicator* filter) override;
    void getObjects(const Frustum& frustum, std::vector<world::CullerEntryId>& ids,
                    std::vector<world::CullerEntryId>& partialIds, world::ObjectPredicator* filter) override;
    void clearGetObjects() override {}
    void appendGetObjects(const Vec3&, float, std::vector<world::CullerEntryId>&, world::ObjectPredicator*) override {}
    // Only the manager enters and removes its plants.
    world::CullerHandle createObject(const Vec3&, float, world::CullerEntryId) override { return 0; }
    void initQuadTree(const Vec3&, float, float, float) override {}
    void destroyObject(world::CullerHandle) override {}
    world::CullerHandle updateObject(world::CullerHandle, const Vec3&, float) override { return 0; }
    void optimize() override {}
    void clear() override {}

    ScenePatch* getPatch(int x, int z) { return &scenePatches[static_cast<std::size_t>(x + patchCountX * z)]; }
    bool hasPatches() const { return scenePatches != nullptr; }

    float closeDistLodFactor = 1.0f;
    world::IObject* lastObject = nullptr;
    float closeDistCurrentlyInUse = 0.0f;
    float closeDistPercentage = 0.2f;
    float closeDistFade = 0.3f;
    float camDistOffset = 0.0f;
    bool drawClose = true;
    bool drawFar = true;
    float estObjMaxRadius = 10.0f;
    bool importSceneObjectsEnabled = false;
    bool cullerGlobalEnable = true;
    bool cullerRadiusEnable = true;
    bool cullerRayEnable = true;
    bool cullerAllEnable = true;
    bool cullerFrustumEnable = false;
    std::int32_t patchCountX = 0;
    std::int32_t patchCountZ = 0;
    std::unique_ptr<ScenePatch[]> scenePatches;

private:
    bool answers(bool own) const { return own && enable && scenePatches && cullerGlobalEnable; }
    // The radius and frustum queries test the caller's filter on the last
    // plant only: it stands for all of them.
    bool representativePasses(world::ObjectPredicator* filter) const;
};

// Makes both managers and hands the overgrowth to the object manager as its
// vegetation culler; the driver calls it once after every module's init.
void createVegetationManagers();

} // namespace vorn::mox2::geom

#pragma once
// The common base of the two vegetation managers: the 17 growth materials
// with their growth types, the growth material map laid over the terrain,
// the plant geometries by name, and the patch generator that scatters the
// types over one square patch from the manager's own generator. The game
// calls init at the end of each level load; reflection trees fill the
// settings and types.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/memory/CompressedMap.h"
#include "core/math/Mat4.h"
#include "core/math/Random.h"
#include "core/math/Vec.h"
#include "reflection/values/ValueKinds.h"

namespace vorn::mox2::world {
class IObject;
class IObjectTemplate;
} // namespace vorn::mox2::world

namespace vorn::mox2::geom {

class IGeometry;
class IGeometryTemplate;

class GrowthManager {
public:
    static constexpr int kMaterialCount = 17;
    static const char* const kMaterialNames[kMaterialCount];

    struct Type {
        Type();
        void setGeometryName(const std::string& name) { geometryName = name; }

        std::string geometryName;
        float probability = 1.0f;
        RandomDistribution scale;
        RandomDistribution rotation;
        float minRadiusDistToEquals = 1.0f;
        float minRadiusDistToOthers = 1.0f;
        float normalScale = 1.0f;
        std::int32_t geomInfoIndex = -1;
    };

    struct Material {
        explicit Material(std::string n) : name(std::move(n)) {}
        ~Material();
        Material(const Material&) = delete;
        Material& operator=(const Material&) = delete;

        std::string name;
        // Filled by the reflection trees; the material owns its types.
        std::vector<Type*> types;
    };

    struct GenInfo {
        std::int32_t geomInfoIndex = -1;
        Mat4 transformation;
        Vec3 scale{1.0f, 1.0f, 1.0f};
        float radius = 0.0f;
        float minDistToEquals = 0.0f;
        float minDistToOthers = 0.0f;
        bool isGenerated = false;
        world::IObject* object = nullptr;
    };

    struct GeomInfo {
        explicit GeomInfo(const std::string& name);
        ~GeomInfo();
        GeomInfo(GeomInfo&& other) noexcept;
        GeomInfo& operator=(GeomInfo&&) = delete;
        GeomInfo(const GeomInfo&) = delete;
        GeomInfo& operator=(const GeomInfo&) = delete;

        world::IObject* getUniqueObject(const GenInfo&);
        // The counts of the first block of the mesh template's first level
        // of detail; 0 for a template that is no mesh template.
        void setMeshCounts(IGeometryTemplate* t);

        std::string name;
        IGeometry* geometry = nullptr;
        std::int32_t vertexCount = 0;
        std::int32_t indexCount = 0;
        world::IObjectTemplate* objectTemplate = nullptr;
        std::int32_t objInx = 0;
        std::vector<world::IObject*> objects;
    };
    using GeomInfoPair = std::pair<GeomInfo, GeomInfo>;

    GrowthManager();
    virtual ~GrowthManager();
    GrowthManager(const GrowthManager&) = delete;
    GrowthManager& operator=(const GrowthManager&) = delete;

    virtual void init();
    virtual void setViewDistance(float v);
    virtual float getViewDistance() { return viewDistance; }
    virtual void setDensityScale(float v);
    virtual float getDensityScale() { return densityScale; }
    virtual void regeneratedPatches() = 0;
    virtual int getMaterial(float x, float z) const;
    virtual void generatePatchInfo(int vertexBudget, int indexBudget, const Vec3& origin, std::vector<GenInfo>& out);
    virtual void generatePatchInfo(const Type& type, const Vec3& position, GenInfo& info);

    int getGeomInfoInx(const std::string& name);
    void clearAllObjInx();
    void loadMaterialMap();
    int generatePosition(const Vec3& origin, Vec3& out);

    // The second name of a pair: the last character becomes '1' when the
    // one before it is 'm' or 'M' (names longer than two characters).
    static std::string pairName(const std::string& name, char last);

    // A uniform draw in (0, 1] and a distribution's value, from `random`.
    float uniform();
    float evaluate(const RandomDistribution& d);

    std::int32_t patchesPerSide = 10;
    float patchSize = 0.0f;
    Random random;
    bool enable = true;
    bool drawDebugCorners = false;
    bool initialized = false;
    float fadeRange = 0.3f;
    float viewDistance = 80.0f;
    float densityScale = 1.0f;
    float closeToGroundFadeHeight = 1.0f;
    float closeToGroundFadeAlpha = 0.4f;
    float closeToGroundFadeDist = 12.0f;
    bool patchesDirty = false;
    std::vector<Material*> materials;
    std::vector<GeomInfoPair> geomInfos;
    std::uint32_t terrainSizeX = 0;
    std::uint32_t terrainSizeZ = 0;
    std::string materialMapFilename;
    std::uint32_t materialMapSideSize = 512;
    float materialMapScale = 0.0f;
    std::unique_ptr<CompressedMap> materialMap;
    bool keepGeomInfosWithoutGeometry = false;

private:
    // The side the map was built with; a refused setting keeps it.
    std::uint32_t m_mapSide = 512;
};

// The two managers; the driver makes them once all modules have started.
class UnderGrowthManager;
class OverGrowthManager;
extern UnderGrowthManager* underGrowthManager;
extern OverGrowthManager* overGrowthManager;

} // namespace vorn::mox2::geom

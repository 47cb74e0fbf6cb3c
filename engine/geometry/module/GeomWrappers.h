#pragma once
// The geometry layer's entries in the reflection tree: the three global
// level-of-detail records and the mode that picks one, the active geometry
// template, its name and the mesh template settings. The geometry module's
// init registers them, then the vegetation entries the terrain library
// hands it; the base module's init registers the mesh template classes
// (their bases, creators and loader settings).

namespace vorn::mox2::geom {

class IGeometryTemplate;

enum GeometryLodMode : int { GeometryLodLow = 0, GeometryLodMedium = 1, GeometryLodHigh = 2 };

struct GeometryLodSettings {
    float distanceCullConst = 0.0f;
    float distanceCullFade = 0.0f;
    float minCullDistance = 0.0f;
    // The distance level-of-detail selectors divide their squared view
    // distance by its square.
    float distanceLodFactor = 0.0f;
};

extern GeometryLodSettings geometryLodSettings[3];
extern GeometryLodMode geometryLodMode;

// Owner of the level-of-detail entries; none of them reads the object.
class W_Lod {};

class GeomWrappers {
public:
    static void addWrappers();
    static IGeometryTemplate* getGeometryTemplate();
    static GeometryLodSettings* getLowLod(W_Lod*);
    static GeometryLodSettings* getMediumLod(W_Lod*);
    static GeometryLodSettings* getHighLod(W_Lod*);
};

void addGeomWrappers();
void addGeomBaseWrappers();

// The vegetation entries live in the terrain library, above this one; it
// hands their registration over when the program is loaded. The geometry
// module's init runs it right after its own entries.
using WrapperRegistration = void (*)();
void setGeomUnderGrowthWrappers(WrapperRegistration registration);
void addGeomUnderGrowthWrappersIfPresent();

} // namespace vorn::mox2::geom

#pragma once
// Texture coordinates for a triangle soup that shares one square texture:
// neighbouring triangles facing the same way are grouped into clusters,
// each cluster is projected onto the coordinate plane its faces turn to,
// and the clusters' rectangles are packed into a square grid of cells,
// shrinking them step by step until all fit. A tool for mesh preparation.

#include <cstdint>
#include <list>
#include <vector>

#include "core/math/Vec.h"

namespace vorn::mox2::geom {

struct poly {
    Vec3 v[3];
};

struct UVcord {
    float u[3] = {0, 0, 0};
    float v[3] = {0, 0, 0};
};

enum UVmode : int { UVM_Default = 0 };

struct Cluster {
    std::vector<std::uint16_t> members;
    std::size_t cursor = 0;
    float extent = 0.0f;
    float minU = 0.0f, minV = 0.0f, maxU = 0.0f, maxV = 0.0f;
    std::int32_t gridX = 0, gridY = 0;
    std::int32_t widthCells = 1, heightCells = 1;
    std::int32_t axis = 0;
    bool rotated = false;
};

class ToolUVCord {
public:
    // Triangle indexes are 16-bit.
    static constexpr std::size_t kMaxTriangles = 65536;
    // Largest grid side (the occupancy grid holds side * side bytes).
    static constexpr int kMaxGridSide = 4096;

    // Writes one record per triangle into uvs (resized to the triangle
    // count). 1 on success; 0, with uvs untouched, for a grid side outside
    // 1..kMaxGridSide, more than kMaxTriangles triangles, a cluster without
    // finite, non-zero width and height, or clusters that do not fit the
    // grid at any scale.
    int generateUVCord(int len, const std::vector<poly>& triangles, std::vector<UVcord>& uvs, UVmode mode);

    static float calcSizeOfPoly(const poly& p);
    // 0, 1, 2 for the x, y, z axis the normal turns to most, plus 3 when
    // it points the negative way.
    static int getAxel(const poly& p);
    void calcMinMax(const poly& p, int axis, bool extend);
    void calcLeafOnEdge(const Vec3& a, const Vec3& b, int axis);
    bool clusterToTexture();
    bool invClusterToTexture();

    const std::list<Cluster>& getClusters() const { return clusters; }

private:
    void sortFaceInClusters();
    void splitConcaveToConvex() {}
    bool mapClusters2Grid();
    void calcClustersUV();
    bool placeAt(bool rotate);
    void sizeCells(Cluster& c, float scale) const;

    std::vector<std::uint8_t> available;
    std::vector<std::uint8_t> grid;
    std::int32_t triangleCount = 0;
    std::int32_t len = 0;
    UVmode mode = UVM_Default;
    std::vector<poly> triangles;
    std::vector<UVcord> uvs;
    std::list<Cluster> clusters;
    std::list<Cluster>::iterator current;
};

} // namespace vorn::mox2::geom

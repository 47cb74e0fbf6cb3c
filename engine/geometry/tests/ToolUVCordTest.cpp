// Texture coordinates for triangle soups: clustering by shared edges and
// facing, packing strictly inside the grid, and the refusals that keep the
// packing from running forever or dividing by nothing.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/geometry/meshes/ToolUVCord.h"

namespace {

using namespace vorn::mox2;
using namespace vorn::mox2::geom;

poly tri(Vec3 a, Vec3 b, Vec3 c)
{
    return poly{{a, b, c}};
}

// Two triangles of a unit square in the plane y = h, facing +y or -y.
std::vector<poly> square(float h, bool up, float x0 = 0.0f)
{
    const Vec3 a(x0, h, 0), b(x0 + 1, h, 0), c(x0 + 1, h, 1), d(x0, h, 1);
    if (up)
        return {tri(a, c, b), tri(a, d, c)};
    return {tri(a, b, c), tri(a, c, d)};
}

TEST(ToolUVCord, AxisCodesFollowTheNormal)
{
    EXPECT_EQ(ToolUVCord::getAxel(tri({0, 0, 0}, {0, 1, 0}, {0, 0, 1})), 0);
    EXPECT_EQ(ToolUVCord::getAxel(tri({0, 0, 0}, {0, 0, 1}, {0, 1, 0})), 3);
    EXPECT_EQ(ToolUVCord::getAxel(square(0, true)[0]), 1);
    EXPECT_EQ(ToolUVCord::getAxel(square(0, false)[0]), 4);
    EXPECT_EQ(ToolUVCord::getAxel(tri({0, 0, 0}, {0, 1, 0}, {1, 0, 0})), 5);
    // Equal magnitudes go to the later axis: normal (1, 1, 0) is y.
    EXPECT_EQ(ToolUVCord::getAxel(tri({0, 0, 0}, {0, 0, 1}, {1, -1, 0})), 1);
    EXPECT_FLOAT_EQ(ToolUVCord::calcSizeOfPoly(square(0, true)[0]), 1.0f);
}

TEST(ToolUVCord, SharedEdgesOfOneFacingMakeOneCluster)
{
    ToolUVCord tool;
    std::vector<UVcord> uvs;
    ASSERT_EQ(tool.generateUVCord(16, square(0, true), uvs, UVM_Default), 1);
    EXPECT_EQ(tool.getClusters().size(), 1u);
    ASSERT_EQ(uvs.size(), 2u);

    // Opposite facings never join, though the edge is shared.
    std::vector<poly> folded = {square(0, true)[0], tri({0, 0, 0}, {1, 0, 1}, {0, 0, 1})};
    ASSERT_EQ(tool.generateUVCord(16, folded, uvs, UVM_Default), 1);
    EXPECT_EQ(tool.getClusters().size(), 2u);

    // A triangle of no area never starts a cluster.
    std::vector<poly> flat = {tri({0, 0, 0}, {1, 0, 0}, {2, 0, 0})};
    std::vector<UVcord> none(1);
    none[0].u[1] = 0.5f;
    ASSERT_EQ(tool.generateUVCord(16, flat, none, UVM_Default), 1);
    EXPECT_TRUE(tool.getClusters().empty());
    EXPECT_EQ(none[0].u[1], 0.5f);
}

TEST(ToolUVCord, OneClusterFitsStrictlyInsideTheGrid)
{
    for (int len : {2, 8, 64}) {
        ToolUVCord tool;
        std::vector<UVcord> uvs;
        ASSERT_EQ(tool.generateUVCord(len, square(3, true), uvs, UVM_Default), 1) << len;
        const Cluster& c = tool.getClusters().front();
        EXPECT_LT(c.gridX + c.widthCells, len);
        EXPECT_LT(c.gridY + c.heightCells, len);
        float top = 0.0f;
        for (const UVcord& r : uvs)
            for (int k = 0; k < 3; ++k) {
                EXPECT_GE(r.u[k], 0.0f);
                EXPECT_GE(r.v[k], 0.0f);
                top = std::max({top, r.u[k], r.v[k]});
            }
        EXPECT_NEAR(top, static_cast<float>(len - 1) / len, 1e-6f) << "one row and column stay free";
    }
}

TEST(ToolUVCord, SeveralClustersShareTheGrid)
{
    std::vector<poly> soup = square(0, true);
    for (const poly& p : square(5, false, 3.0f))
        soup.push_back(p);
    soup.push_back(tri({0, 0, 0}, {0, 1, 0}, {0, 0, 2}));
    ToolUVCord tool;
    std::vector<UVcord> uvs;
    ASSERT_EQ(tool.generateUVCord(32, soup, uvs, UVM_Default), 1);
    EXPECT_EQ(tool.getClusters().size(), 3u);
    // Placed rectangles do not overlap.
    std::vector<std::vector<int>> owner(32, std::vector<int>(32, -1));
    int n = 0;
    for (const Cluster& c : tool.getClusters()) {
        const int w = c.rotated ? c.heightCells : c.widthCells;
        const int h = c.rotated ? c.widthCells : c.heightCells;
        for (int y = c.gridY; y < c.gridY + h; ++y)
            for (int x = c.gridX; x < c.gridX + w; ++x) {
                EXPECT_EQ(owner[y][x], -1);
                owner[y][x] = n;
            }
        ++n;
    }
}

TEST(ToolUVCord, RefusesWhatCannotBePacked)
{
    // More clusters than the grid has cells never fit at any scale.
    std::vector<poly> many;
    for (int i = 0; i < 6; ++i)
        many.push_back(tri({static_cast<float>(3 * i), 0, 0}, {static_cast<float>(3 * i), 0, 1},
                           {static_cast<float>(3 * i + 1), 0, 0}));
    ToolUVCord tool;
    std::vector<UVcord> uvs(6);
    uvs[0].v[0] = 0.25f;
    EXPECT_EQ(tool.generateUVCord(2, many, uvs, UVM_Default), 0);
    EXPECT_EQ(uvs[0].v[0], 0.25f) << "untouched";

    EXPECT_EQ(tool.generateUVCord(0, square(0, true), uvs, UVM_Default), 0);
    EXPECT_EQ(tool.generateUVCord(ToolUVCord::kMaxGridSide + 1, square(0, true), uvs, UVM_Default), 0);
    // Triangles without a finite size join no cluster.
    std::vector<poly> broken = {tri({0, 0, 0}, {NAN, 0, 1}, {1, 0, 0}), tri({0, 0, 0}, {0, 0, INFINITY}, {1, 0, 0})};
    std::vector<UVcord> kept(2);
    EXPECT_EQ(tool.generateUVCord(8, broken, kept, UVM_Default), 1);
    EXPECT_TRUE(tool.getClusters().empty());
    EXPECT_EQ(tool.generateUVCord(8, std::vector<poly>(ToolUVCord::kMaxTriangles + 1), uvs, UVM_Default), 0);
}

} // namespace

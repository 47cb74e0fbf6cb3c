/*
 * Checks which pixels of a 128 x 128 SecondLayerMap change when single objects are rendered into
 * it. Each test places an object through objectAt, hands it to objectClipAndRender and reads the
 * map back, pixel by pixel or as a count over the whole area. The fixture builds a new mesh,
 * loader and layer for each test, so marks carry over only within one test.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "PathFixtures.h"
#include "engine/GeomCollision/SimpleCollisionMesh.h"
#include "engine/world/objects/Object.h"
#include "engine/world/tests/BoxGeometry.h"
#include "game/ai/AIBase/interfaces/IAIMeshLoader.h"
#include "game/ai/AIPathFinding/SecondLayerMap.h"

namespace {

using namespace vorn;
using namespace vorn::qz::ai;

// A deck 3 units up over local x, z 5..7 (two floor triangles), a wall,
// and a material-120 patch over local 0..1 that clears its cells.
mox2::geom::SimpleCollisionMesh* deckMesh()
{
    auto* mesh = new mox2::geom::SimpleCollisionMesh();
    mesh->beginCreation();
    mesh->addVertex(Vec3(5, 3, 5));
    mesh->addVertex(Vec3(7, 3, 5));
    mesh->addVertex(Vec3(7, 3, 7));
    mesh->addVertex(Vec3(5, 3, 7));
    mesh->addVertex(Vec3(0, 0, 0));
    mesh->addVertex(Vec3(0, 5, 0));
    mesh->addVertex(Vec3(0, 0, 4));
    mesh->addVertex(Vec3(2, 1, 0));
    mesh->addVertex(Vec3(2, 1, 2));
    mesh->addVertex(Vec3(0, 1, 2));
    mesh->addFace(0, 2, 1, 1);
    mesh->addFace(0, 3, 2, 1);
    mesh->addFace(4, 5, 6, 1);
    mesh->addFace(4, 9, 8, 120);
    mesh->endCreation();
    return mesh;
}

// Members are built in the order declared: the mesh has to exist before the loader that receives
// it, and the grid is set up before the layer that is given the same 7 bits a side (2^7 = 128).
class SecondLayerRasterTest : public ::testing::Test {
protected:
    pathtest::GridScope grid{7, 7};
    mox2::geom::SimpleCollisionMesh* mesh = deckMesh();
    pathtest::OneMeshLoader loader{mesh};
    SecondLayerMap layer{"deck", nullptr, 1.0f, 2.0f, 3.0f, 7, 7};

    // The caller owns the returned object and has to release it.
    mox2::world::Object* objectAt(const Vec3& position, bool collides)
    {
        auto* object = new mox2::world::Object();
        object->init();
        if (collides) {
            auto* geometry = new worldtest::BoxGeometry(1.0f);
            object->setComponent(mox2::geom::IID_IGeometry, geometry);
            geometry->release(); // the object holds it now
        }
        object->setAbsolutePosition(position);
        return object;
    }
    // Counts non-zero pixels whatever class they hold, so a stray mark shows up even where no test
    // looks.
    int marked()
    {
        int n = 0;
        for (int z = 0; z < 128; ++z)
            for (int x = 0; x < 128; ++x)
                n += layer.map().getPixel(MapPos{x, 0, z}) != 0;
        return n;
    }
    ~SecondLayerRasterTest() override { mesh->release(); }
};

TEST_F(SecondLayerRasterTest, FloorsGetTheirHeightClass)
{
    layer.map().unPack(MapPos{}, MapPos{});
    // Marked beforehand, so that the 0 read back below proves the patch cleared it; the pixel is
    // local (0, 1) of an object at (5, 0, 5).
    layer.map().setPixel(MapPos{5, 0, 6}, 1);
    // The position shifts the deck from local 5..7 to world 10..12, which covers cells 10 and 11
    // along each axis: 2 x 2 = 4 marks.
    mox2::world::Object* object = objectAt(Vec3(5, 0, 5), true);
    layer.objectClipAndRender(object, nullptr, nullptr);
    EXPECT_EQ(layer.map().getPixel(MapPos{10, 0, 10}), 4u) << "200 / 50";
    EXPECT_EQ(layer.map().getPixel(MapPos{11, 0, 11}), 4u);
    EXPECT_EQ(layer.map().getPixel(MapPos{12, 0, 12}), 0u) << "samples of the box's last cell miss the deck";
    EXPECT_EQ(layer.map().getPixel(MapPos{9, 0, 9}), 0u);
    EXPECT_EQ(layer.map().getPixel(MapPos{5, 0, 6}), 0u) << "the clearing patch";
    EXPECT_EQ(marked(), 4);
    object->release();
}

TEST_F(SecondLayerRasterTest, ObjectsOutsideOrWithoutCollisionChangeNothing)
{
    // x = -1 lies just before the first cell and z = 128 just past the last one, 127. The third
    // case stands where the test above gets its marks, so the missing geometry alone accounts for
    // the empty map.
    for (auto [position, collides] : {std::pair{Vec3(-1, 0, 5), true}, std::pair{Vec3(5, 0, 128), true},
                                      std::pair{Vec3(5, 0, 5), false}}) {
        mox2::world::Object* object = objectAt(position, collides);
        layer.objectClipAndRender(object, nullptr, nullptr);
        EXPECT_EQ(marked(), 0) << position.x << "," << position.z;
        object->release();
    }
}

} // namespace

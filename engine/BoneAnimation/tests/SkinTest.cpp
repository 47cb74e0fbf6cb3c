// Skin files: the influences kept per vertex, what is refused, the mapping
// onto the first skeleton and the blended positions.

#include "AnimTestSupport.h"
#include "engine/BoneAnimation/Skin.h"

namespace {

using namespace animtest;
using vorn::anim::Skin;

// Loads a skin from fixture bytes through a memory stream. The Skin object is returned even when
// loading is refused, with the verdict in ok, so a test can look at what a failed load leaves
// behind.
struct Skins : Fixtures {
    std::unique_ptr<Skin> load(const std::string& file, bool& ok)
    {
        io::IMemStream* stream = memoryStream(bytes(file));
        auto skin = std::make_unique<Skin>(file, ok, stream);
        stream->release();
        return skin;
    }
};

TEST_F(Skins, FourInfluencesByWeightInFileOrder)
{
    bool ok = false;
    auto skin = load("six.skn", ok);
    ASSERT_TRUE(ok);
    const Skin::VerBlend& vertex = skin->getVertexInformation(nullptr)[0];
    ASSERT_EQ(vertex.influenceCount, 4);
    // Weights 0.1 0.5 0.2 0.05 0.1 0.9: the sixth is never considered; the
    // offsets' x tells which record each is.
    const float weights[] = {0.5f, 0.2f, 0.1f, 0.1f};
    // Record 3 with 0.05 is the smallest of the first five and drops out. Records 0 and 4 tie at
    // 0.1 and stay in file order. The sixth, at 0.9, would come first if it were read.
    const float records[] = {1, 2, 0, 4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(vertex.influences[i].weight, weights[i]) << i;
        EXPECT_EQ(vertex.influences[i].offset.x, records[i]) << i;
    }
    EXPECT_FALSE(skin->isMapped()) << "no skeleton, no mapping";
}

TEST_F(Skins, RefusedFiles)
{
    for (const char* file : {"version2.skn", "vertices_past_end.skn", "name257.skn", "truncated.skn"}) {
        // Starts as true so that a constructor that never sets it fails the test.
        bool ok = true;
        auto skin = load(file, ok);
        EXPECT_FALSE(ok) << file;
        EXPECT_TRUE(skin->getVertexInformation(nullptr).empty()) << file;
        EXPECT_EQ(skin->getName(), "") << file;
    }
    TempDir dir;
    geomtest::ScopedFileManager files;
    bool ok = true;
    // Without a stream the skin has to find the file by name, and nothing was put into the
    // temporary folder.
    Skin missing("meshes/none.skn", ok);
    EXPECT_FALSE(ok);
}

// Poses a skeleton and loads a skin that is not yet mapped, so each test makes the first mapping
// itself.
struct Blending : Skins {
    Skeleton arm;
    std::unique_ptr<Skin> skin;
    void SetUp() override
    {
        Skins::SetUp();
        // A skip in the base set-up only returns from that function, so it has to be checked again
        // here.
        if (IsSkipped())
            return;
        ASSERT_TRUE(loadSkeleton("arm_v1.skl", arm)); // registers upperarm and forearm
        bool ok = false;
        skin = load("blend.skn", ok);
        ASSERT_TRUE(ok);
        // Turn the forearm a quarter about z so weights show.
        Mat4 turn;
        turn.setRow(0, Vec3(0, 1, 0));
        turn.setRow(1, Vec3(-1, 0, 0));
        vorn::mox2::Quat q;
        q.fromMat(turn);
        arm.setRelativeBoneTransform(2, q, nullptr, 1.0f);
        // Must follow the new relative rotation, since the tests compare with the absolute
        // matrices.
        arm.transform(nullptr, -1);
    }
    std::vector<Vec3> blend(const std::vector<int>& vertexes, bool rigid)
    {
        std::vector<Vec3> out;
        // ASSERT cannot be used in a function that returns a value, hence EXPECT.
        EXPECT_TRUE(skin->getBlendedVertices(arm, out, &vertexes, rigid));
        return out;
    }
};

TEST_F(Blending, BonesMapOnceByName)
{
    const auto& vertices = skin->getVertexInformation(&arm);
    EXPECT_TRUE(skin->isMapped());
    EXPECT_EQ(vertices[0].influences[0].bone, 1) << "UPPERARM in any case";
    EXPECT_EQ(vertices[1].influences[2].bone, Skin::kMissingBone) << "a name no skeleton registered";
    EXPECT_EQ(vertices[2].influences[1].bone, Skin::kMissingBone) << "bone number 5 of 3";

    // The mapping stays with the first skeleton.
    Skeleton other;
    ASSERT_TRUE(loadSkeleton("bones10.skl", other));
    EXPECT_EQ(skin->getVertexInformation(&other)[0].influences[0].bone, 1);
}

TEST_F(Blending, BlendedPositions)
{
    const Mat4& upper = arm.bone(1).absolute;
    const Mat4& fore = arm.bone(2).absolute;
    // Index 99 has no vertex but still gets an entry, so results line up with the index list.
    const std::vector<Vec3> out = blend({0, 1, 2, 3, 99}, false);
    ASSERT_EQ(out.size(), 5u);
    expectNear(out[0], upper.transformPoint(Vec3(1, 2, 3)), 1e-6f, "one influence: weight 0.3 not applied");
    const Vec3 mixed = upper.transformPoint(Vec3(1, 0, 0)) * 0.5f + fore.transformPoint(Vec3(0, 1, 0)) * 0.25f;
    expectNear(out[1], mixed, 1e-6f, "the unknown bone adds nothing");
    // Only the forearm's 0.6 counts. The share of the invalid bone is lost, which pulls the point
    // towards the origin.
    expectNear(out[2], fore.getPosition() * 0.6f, 1e-6f, "no renormalising");
    expectNear(out[3], Vec3(0, 0, 0), 0.0f, "no influences");
    expectNear(out[4], Vec3(0, 0, 0), 0.0f, "no such vertex");

    // The same vertex as out[1], now at full weight instead of 0.5.
    const std::vector<Vec3> rigid = blend({1}, true);
    expectNear(rigid[0], upper.transformPoint(Vec3(1, 0, 0)), 1e-6f, "rigid: the first influence only");
}

TEST_F(Blending, IndexListsDecideTheAnswer)
{
    // A recognisable entry, so that an untouched vector can be told from a cleared one.
    std::vector<Vec3> out{Vec3(7, 7, 7)};
    EXPECT_TRUE(skin->getBlendedVertices(arm, out, nullptr, false));
    EXPECT_EQ(out.size(), 1u) << "no list: out untouched";
    EXPECT_TRUE(skin->isMapped());
    const std::vector<int> none;
    // An empty list differs from no list: the answer is false and out is cleared.
    EXPECT_FALSE(skin->getBlendedVertices(arm, out, &none, false));
    EXPECT_TRUE(out.empty());
}

TEST_F(Blending, NamesAreUsedAsStored)
{
    bool ok = false;
    auto blanks = load("blanks.skn", ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(blanks->getVertexInformation(&arm)[0].influences[0].bone, Skin::kMissingBone)
        << "\"forearm \" keeps its blank and misses";
}

// A later skeleton with fewer bones than the one mapped: nothing is read
// past its bones.
TEST_F(Blending, ALaterSmallerSkeletonIsChecked)
{
    // Fixes the bone numbers to those of arm before the smaller skeleton is used.
    skin->getVertexInformation(&arm);
    Skeleton tiny;
    ASSERT_TRUE(loadSkeleton("name256.skl", tiny));
    std::vector<Vec3> out;
    const std::vector<int> all{0, 1, 2};
    EXPECT_TRUE(skin->getBlendedVertices(tiny, out, &all, false));
    expectNear(out[0], Vec3(0, 0, 0), 0.0f);
}

} // namespace

// The fly-through benchmark over fixed frame times: a player whose vehicle
// is a free camera is carried along the curve of the laid-out points,
// upright and looking along it; the flight ends, or restarts with loop, at
// the curve's end, and the frame rates are those of the given frame times.
#include "engine/tools/ToolBenchmark.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/geometry/math/BSpline.h"
#include "engine/world/cameras/FreeCamera.h"
#include "engine/world/tests/PlayerFakes.h"

using namespace vorn::mox2;
using namespace vorn::mox2::tool;

namespace {

void expectNear(const Vec3& got, const Vec3& want, float tolerance = 1e-4f)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

const std::vector<Vec3> kSquare = {Vec3(0, 5, 0), Vec3(40, 5, 0), Vec3(40, 15, 40), Vec3(0, 5, 40)};

struct ToolBenchmarkTest : ::testing::Test {
    world::FreeCameraTemplate cameraTemplate;
    world::FreeCamera* camera = new world::FreeCamera(&cameraTemplate);
    worldtest::FakePlayer player{"operator", 1};
    ToolBenchmark* tool = static_cast<ToolBenchmark*>(
        static_cast<IToolBenchmark*>(ToolBenchmark::create(IID_IToolBenchmark, nullptr)));

    void SetUp() override
    {
        ASSERT_NE(tool, nullptr);
        player.vehicle = camera;
        tool->setOperator(&player);
    }
    void TearDown() override
    {
        tool->release();
        camera->release();
    }
    void layOut(const std::vector<Vec3>& points)
    {
        for (const Vec3& p : points)
            tool->addSplinePoint(p);
    }
    Mat4 pose() const { return camera->getAbsoluteTransformation(); }
};

TEST_F(ToolBenchmarkTest, TheFourthPointBuildsTheCurveAndStartNeedsIt)
{
    layOut({kSquare[0], kSquare[1], kSquare[2]});
    EXPECT_EQ(tool->getSpline(), nullptr);
    tool->start(true);
    EXPECT_FALSE(tool->isRunning());
    EXPECT_TRUE(tool->getLoop()); // stored all the same
    tool->update(0.02f);
    expectNear(pose().getRow(3), Vec3(0, 0, 0));

    tool->addSplinePoint(kSquare[3]);
    ASSERT_NE(tool->getSpline(), nullptr);
    tool->start(false);
    EXPECT_TRUE(tool->isRunning());
    EXPECT_EQ(tool->getPosition(), 0.0f);
    EXPECT_EQ(tool->getRestartCount(), 0);
}

TEST_F(ToolBenchmarkTest, FliesAlongTheCurveUprightAndEndsPastItsLength)
{
    layOut(kSquare);
    // The same curve, built independently: cubic, looped, 10 samples a segment.
    geom::BSpline curve;
    ASSERT_TRUE(curve.constructFromCV(3, kSquare, 10, true));
    std::unique_ptr<geom::SplineCoherence> at(curve.createCoherence());
    const float length = curve.getMaxParameter();
    EXPECT_FLOAT_EQ(tool->getSpline()->getMaxParameter(), length);
    ASSERT_GT(length, 20.0f);

    tool->start(false);
    const int frames = static_cast<int>(std::floor(length)) + 1; // the one past the end
    for (int i = 0; i < frames - 1; ++i) {
        tool->update(0.02f);
        const Mat4 m = pose();
        const float s = static_cast<float>(i);
        expectNear(m.getRow(3), curve.evaluate(s, at.get()), 1e-3f);
        Vec3 forward = curve.tangent(s, at.get());
        forward.normalize();
        expectNear(m.getRow(2), forward);
        // An orthonormal frame with the right axis level and the up axis up.
        EXPECT_NEAR(m.getRow(0).y, 0.0f, 1e-5f);
        EXPECT_GT(m.getRow(1).y, 0.0f);
        EXPECT_NEAR(m.getRow(0).dot(m.getRow(1)), 0.0f, 1e-4f);
        EXPECT_NEAR(m.getRow(1).dot(m.getRow(2)), 0.0f, 1e-4f);
        EXPECT_NEAR(m.getRow(0).dot(m.getRow(0)), 1.0f, 1e-4f);
        ASSERT_TRUE(tool->isRunning()) << i;
    }
    const Mat4 last = pose();
    tool->update(0.02f); // advances past the end: over, nothing moves
    EXPECT_FALSE(tool->isRunning());
    expectNear(pose().getRow(3), last.getRow(3), 0.0f);
    tool->update(0.02f);
    EXPECT_EQ(tool->getRestartCount(), 0);
}

TEST_F(ToolBenchmarkTest, LoopRestartsAtTheStartAndCountsTheRestart)
{
    layOut(kSquare);
    tool->start(true);
    const int frames = static_cast<int>(std::floor(tool->getSpline()->getMaxParameter())) + 1;
    for (int i = 0; i < frames; ++i)
        tool->update(0.02f);
    EXPECT_TRUE(tool->isRunning());
    EXPECT_EQ(tool->getRestartCount(), 1);
    EXPECT_EQ(tool->getPosition(), 0.0f);
    tool->update(0.02f); // the first frame of the new flight shows the start
    geom::BSpline curve;
    curve.constructFromCV(3, kSquare, 10, true);
    expectNear(pose().getRow(3), curve.evaluate(0.0f, nullptr), 1e-3f);
    // Starting while running counts as a restart too.
    tool->start(true);
    EXPECT_EQ(tool->getRestartCount(), 2);
}

TEST_F(ToolBenchmarkTest, FrameTimesGiveTheAdvanceAndTheFrameRates)
{
    layOut(kSquare);
    tool->setFPSDependentUpdate(false);
    tool->start(false);
    tool->update(0.02f);
    EXPECT_FLOAT_EQ(tool->getPosition(), 2.0f);
    EXPECT_FLOAT_EQ(tool->getHighestFps(), 50.0f);
    EXPECT_FLOAT_EQ(tool->getLowestFps(), 50.0f);
    EXPECT_FLOAT_EQ(tool->getMeanFps(), 50.0f);
    tool->update(0.04f); // 25 fps
    tool->update(0.01f); // 100 fps
    EXPECT_FLOAT_EQ(tool->getPosition(), 2.0f + 4.0f + 1.0f);
    EXPECT_FLOAT_EQ(tool->getHighestFps(), 100.0f);
    EXPECT_FLOAT_EQ(tool->getLowestFps(), 25.0f);
    EXPECT_FLOAT_EQ(tool->getMeanFps(), ((50.0f + 25.0f) * 0.5f + 100.0f) * 0.5f);

    tool->setSpeed(2.5f);
    tool->setFPSDependentUpdate(true);
    tool->update(0.5f);
    EXPECT_FLOAT_EQ(tool->getPosition(), 9.5f);
    // A new start begins the rates afresh.
    tool->start(false);
    EXPECT_EQ(tool->getMeanFps(), 0.0f);
}

TEST_F(ToolBenchmarkTest, DegenerateTangentsGiveZeroAxes)
{
    // All points in one place: the tangent is zero, so are the axes.
    layOut({Vec3(3, 4, 5), Vec3(3, 4, 5), Vec3(3, 4, 5), Vec3(3, 4, 5)});
    tool->setSpeed(0.0f);
    tool->start(false);
    tool->update(0.02f);
    Mat4 m = pose();
    for (int r = 0; r < 3; ++r)
        expectNear(m.getRow(r), Vec3(0, 0, 0));
    expectNear(m.getRow(3), Vec3(3, 4, 5));

    // A vertical tangent leaves no right axis.
    tool->clearAllSplinePoints();
    layOut({Vec3(0, 0, 0), Vec3(0, 10, 0), Vec3(0, 20, 0), Vec3(0, 30, 0)});
    tool->start(false);
    tool->update(0.02f);
    m = pose();
    expectNear(m.getRow(0), Vec3(0, 0, 0));
    expectNear(m.getRow(1), Vec3(0, 0, 0));
    EXPECT_NEAR(std::fabs(m.getRow(2).y), 1.0f, 1e-5f);
}

TEST_F(ToolBenchmarkTest, ClearingPointsKeepsTheFlightAndTheCurve)
{
    layOut(kSquare);
    const geom::BSpline* built = tool->getSpline();
    tool->start(false);
    tool->update(0.02f);
    tool->clearAllSplinePoints();
    EXPECT_EQ(tool->getPointCount(), 0u);
    EXPECT_TRUE(tool->isRunning());
    layOut({Vec3(1, 1, 1), Vec3(2, 2, 2), Vec3(3, 3, 3)});
    EXPECT_EQ(tool->getSpline(), built);
    tool->buildSpline(); // still three points
    EXPECT_EQ(tool->getSpline(), built);
    tool->update(0.02f);
    EXPECT_FLOAT_EQ(tool->getPosition(), 2.0f);
    // The fourth point rebuilds; the flight goes on from where it was.
    tool->addSplinePoint(Vec3(9, 1, 4));
    EXPECT_NE(tool->getSpline(), nullptr);
    EXPECT_TRUE(tool->isRunning());
    EXPECT_FLOAT_EQ(tool->getPosition(), 2.0f);
}

TEST_F(ToolBenchmarkTest, NothingMovesWithoutAnOperatorOrAVehicle)
{
    layOut(kSquare);
    tool->start(false);
    tool->setOperator(nullptr);
    tool->update(0.02f);
    EXPECT_EQ(tool->getPosition(), 0.0f);
    expectNear(pose().getRow(3), Vec3(0, 0, 0));

    worldtest::FakePlayer walker{"walker", 2};
    tool->setOperator(&walker); // controls nothing: the flight goes on unseen
    tool->update(0.02f);
    EXPECT_FLOAT_EQ(tool->getPosition(), 1.0f);
    expectNear(pose().getRow(3), Vec3(0, 0, 0));
    tool->stop();
    EXPECT_FALSE(tool->isRunning());
}

TEST_F(ToolBenchmarkTest, FlagsInterfacesAndSaveWritesNoFile)
{
    EXPECT_FALSE(tool->isActive());
    tool->setActive(true);
    EXPECT_TRUE(tool->isActive());
    tool->showSpline(true);
    EXPECT_TRUE(tool->getShowSpline());
    EXPECT_EQ(tool->getClassID(), CID_ToolBenchmark);
    EXPECT_EQ(tool->queryInterface(IID_IBase), static_cast<IBase*>(static_cast<IToolBenchmark*>(tool)));
    EXPECT_NE(tool->queryInterface(IID_ITool), nullptr);
    EXPECT_EQ(tool->queryInterface(IID_ILexicon), nullptr);
    EXPECT_EQ(ToolBenchmark::create(IID_ILexicon, nullptr), nullptr);
    EXPECT_EQ(ToolBenchmark::create(IID_ITool, reinterpret_cast<IBase*>(tool)), nullptr);

    const auto dir = std::filesystem::temp_directory_path() / ("bench-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "flight.txt";
    layOut(kSquare);
    tool->save(file.string());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    std::filesystem::remove_all(dir);
}

} // namespace

// Turbulence under a running engine over a fake terrain with water: the
// number of effects by height band, the first burst on the second working
// update and the timer between bursts, water as the surface, world-axis
// offsets, the effect chosen by the material pair, and the conditions that
// make nothing: switched off, engine at rest, no engine, skipped frames.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/math/Quat.h"
#include "engine/WorldObjTemplTarvish/Turbulence.h"
#include "engine/WorldObjTemplVehicle/Engine.h"
#include "engine/WorldObjTemplVehicle/PhysicsEngine.h"
#include "engine/world/tests/MaterialTableDouble.h"
#include "engine/world/tests/ObjectKindFakes.h"
#include "engine/world/tests/PhysicsTestSupport.h"

namespace {

using namespace physicstest;
// Answers effect templates from a map of (attacker material, target
// material) pairs and records what was asked.
class EffectTable : public worldtest::NullMaterialTable {
public:
    const IObjectTemplate* getEffectTemplate(std::uint32_t attacker, std::uint32_t target, float key) override
    {
        asked.push_back({attacker, target});
        lastKey = key;
        auto it = effects.find({attacker, target});
        return it == effects.end() ? nullptr : it->second;
    }

    std::map<std::pair<std::uint32_t, std::uint32_t>, const IObjectTemplate*> effects;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> asked;
    float lastKey = 0.0f;
};

constexpr unsigned kSingleTick = 3;

// Ground of a settable material.
class GroundTerrain : public worldtest::FakeTerrain {
public:
    int getMaterial(float, float) const override { return material; }
    int material = 7;
};

struct Played {
    Vec3 position;
    const IObjectTemplate* effect;
    Vec3 direction;
};

class RecordingGame : public kindtest::FakeGame {
public:
    RecordingGame() : FakeGame(&log) {}
    void playEffect(const Vec3& p, const IObjectTemplate* effect, const Vec3& d) override
    {
        played.push_back({p, effect, d});
    }
    std::vector<std::string> log;
    std::vector<Played> played;
};

class TurbulenceTest : public PhysicsTest {
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        geom::terrainBase = &ground;
        objectGame = &game;
        materialManager = &table;
        engineTemplate = new EngineTemplate();
        turbulenceTemplate = new TurbulenceTemplate();
        turbulenceTemplate->MaxHeight = 10.0f;
        turbulenceTemplate->EffectGrades = 2;
        turbulenceTemplate->EffectFrequency = 0.5f;
        table.effects[{388u, 7u}] = &effect;
    }
    void TearDown() override
    {
        objectGame = nullptr;
        materialManager = nullptr;
        PhysicsTest::TearDown();
        geom::terrainBase = nullptr;
        engineTemplate->release();
        turbulenceTemplate->release();
    }

    // A vehicle at height y with an engine at rpm and a turbulence object
    // under the engine.
    Turbulence* rig(float y, float rpm = 0.5f)
    {
        body = makeBody(BodySpec("hull" + std::to_string(++m_count), Vec3(20.0f, y, 30.0f),
                                            Vec3(1, 0.5f, 2), 2.0f, Node::Rigid, Response::None));
        engine = new Engine(engineTemplate);
        body->addChild(engine);
        engine->init();
        EXPECT_NE(engine->engineNode(), nullptr);
        if (engine->engineNode())
            engine->engineNode()->m_rpm = rpm;
        auto* t = new Turbulence(turbulenceTemplate);
        engine->addChild(t);
        t->init();
        return t;
    }
    // Effects of the second working update, the first burst.
    std::size_t burst(Turbulence* t)
    {
        game.played.clear();
        t->handleUpdate(0.1f, kSingleTick);
        EXPECT_TRUE(game.played.empty()) << "the first working update only counts down";
        t->handleUpdate(0.1f, kSingleTick);
        return game.played.size();
    }

    GroundTerrain ground;
    RecordingGame game;
    EffectTable table;
    SimpleObjectTemplate effect;
    EngineTemplate* engineTemplate = nullptr;
    TurbulenceTemplate* turbulenceTemplate = nullptr;
    Engine* engine = nullptr;
    HitObject* body = nullptr;
    int m_count = 0;
};

TEST_F(TurbulenceTest, TheLowerTheMoreEffectsPerBurst)
{
    ground.height = 2.0f;
    const std::vector<std::pair<float, std::size_t>> cases = {
        {10.0f, 1}, {7.5f, 1}, {5.0f, 2}, {4.9f, 2}, {0.0f, 3}, {10.01f, 0}, {-0.01f, 0},
    };
    for (const auto& [height, expected] : cases) {
        Turbulence* t = rig(2.0f + height);
        EXPECT_EQ(burst(t), expected) << "at height " << height;
        for (const Played& p : game.played) {
            EXPECT_EQ(p.position.y, 2.0f);
            EXPECT_EQ(p.effect, &effect);
            EXPECT_EQ(p.direction, Vec3(0.0f, 1.0f, 0.0f));
        }
    }
    EXPECT_EQ(table.asked.back(), (std::pair<std::uint32_t, std::uint32_t>{388u, 7u}));
    EXPECT_EQ(table.lastKey, 1.0f);
}

TEST_F(TurbulenceTest, BurstsComeEveryEffectFrequencyAfterTheFirst)
{
    turbulenceTemplate->EffectFrequency = 0.25f;
    Turbulence* t = rig(3.0f); // two effects a burst
    std::vector<int> bursts;
    for (int update = 0; update < 8; ++update) {
        game.played.clear();
        t->handleUpdate(0.1f, kSingleTick);
        bursts.push_back(static_cast<int>(game.played.size()));
    }
    // 0 → -0.1 plays, then 0.25 counts down over three updates to -0.05.
    EXPECT_EQ(bursts, (std::vector<int>{0, 2, 0, 0, 0, 2, 0, 0}));
}

TEST_F(TurbulenceTest, WaterAboveTheGroundIsTheSurface)
{
    ground.height = 0.0f;
    ground.water = 4.0f;
    Turbulence* t = rig(9.0f); // 5 above the water
    EXPECT_EQ(burst(t), 2u);
    EXPECT_EQ(game.played[0].position.y, 4.0f);
    EXPECT_EQ(ground.lastWaterQueryY, 100.0f);
    ground.water = -5.0f; // below the ground: the ground counts
    Turbulence* high = rig(10.5f);
    EXPECT_EQ(burst(high), 0u);
}

TEST_F(TurbulenceTest, OffsetsAreAlongTheWorldAxesWhateverTheHeading)
{
    turbulenceTemplate->XOffset = 3.0f;
    turbulenceTemplate->ZOffset = -2.0f;
    Turbulence* t = rig(5.0f);
    Mat4 turned;
    Quat(0.0f, 0.7071068f, 0.0f, 0.7071068f).toMat(turned);
    turned.setPosition(Vec3(20.0f, 5.0f, 30.0f));
    body->setAbsoluteTransformation(turned);
    const Vec3 at = t->getAbsolutePosition();
    ASSERT_EQ(burst(t), 2u);
    EXPECT_FLOAT_EQ(game.played[0].position.x, at.x + 3.0f);
    EXPECT_FLOAT_EQ(game.played[0].position.z, at.z - 2.0f);
}

TEST_F(TurbulenceTest, AMissingEffectIsStillAskedForAndNothingIsChosen)
{
    ground.material = 9;
    Turbulence* t = rig(1.0f);
    ASSERT_EQ(burst(t), 2u);
    EXPECT_EQ(game.played[0].effect, nullptr);
    EXPECT_EQ(t->m_effectTemplate, nullptr);
}

TEST_F(TurbulenceTest, NothingHappensOffAtRestWithoutAnEngineOrOnSkippedFrames)
{
    // Switched off: at once, and the timer keeps its value.
    Turbulence* off = rig(1.0f);
    off->handleUpdate(0.1f, kSingleTick);
    off->IsOn = false;
    off->handleUpdate(0.1f, kSingleTick);
    EXPECT_TRUE(game.played.empty());
    EXPECT_FLOAT_EQ(off->m_effectTimer, -0.1f);

    // Engine at rest or in reverse.
    for (float rpm : {0.0f, 1.0e-8f, -0.5f})
        EXPECT_EQ(burst(rig(1.0f, rpm)), 0u) << rpm;

    // Frames with bit 4 are skipped; the server never sets it.
    Turbulence* skipping = rig(1.0f);
    skipping->handleUpdate(0.1f, 0x4 | kSingleTick);
    EXPECT_EQ(skipping->m_effectTimer, 0.0f);

    // Switched off by the template.
    turbulenceTemplate->MaxHeight = 0.0f;
    EXPECT_EQ(burst(rig(0.0f)), 0u);
    turbulenceTemplate->MaxHeight = 10.0f;
    turbulenceTemplate->EffectGrades = 0;
    EXPECT_EQ(burst(rig(1.0f)), 0u);
    turbulenceTemplate->EffectGrades = 2;

    // Under a body that is not an engine.
    HitObject* plain = makeBody(BodySpec("plain", Vec3(0, 1, 0)));
    auto* orphan = new Turbulence(turbulenceTemplate);
    plain->addChild(orphan);
    orphan->init();
    EXPECT_EQ(burst(orphan), 0u);
}

} // namespace

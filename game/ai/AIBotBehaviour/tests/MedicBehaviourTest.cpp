/*
 * Checks how a medic bot picks a patient, how urgent it finds the job and what it tells its
 * pattern. Tests put wounded units in the environment's friend list for bot 0 and packs in the
 * kit, then call calculateUrgency. With true it runs a full step that chooses the patient and
 * weapon anew, with false a cheap step that keeps the last choice while it still holds. The
 * outcome is read from the returned urgency, the stored target and the pattern's patient and
 * weapon index.
 */
#include "game/ai/AIBotBehaviour/behaviours/BBMedicAssist.h"

#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "CoverWorld.h"
#include "ListedEnvironment.h"
#include "MedicKit.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIBotBehaviour/patterns/BBPMedicAssist.h"

namespace vorn::qz::ai {
namespace {

using avoidtest::Car;
using medictest::Kit;
using medictest::MedicPack;
using mox2::Mat4;
using mox2::Vec3;
namespace io = mox2::io;

class MedicBehaviourTest : public covertest::CoverTest {
protected:
    MedicBehaviourTest()
    {
        // The environment is reached through a global pointer. The destructor points it back at
        // the world's own environment, since this one dies with the fixture.
        IAIEnvironment::instance = &environment;
        kit = new Kit(&own.record);
        own.record.addPlugIn(kit);
    }
    ~MedicBehaviourTest() override { IAIEnvironment::instance = &world.environment; }

    MedicPack& carry(float ammo, int strength = 5, float maxRange = 10.0f)
    {
        packs.push_back(std::make_unique<MedicPack>(ammo, maxRange, io::PIMenuSelect4));
        // Replaces the strength of 5 that the pack's constructor sets, so that two packs can be
        // ranked against each other.
        packs.back()->pack.setStrength(0, strength);
        kit->weapons.push_back(packs.back().get());
        return *packs.back();
    }
    // A wounded friend at a point.
    Car& patient(const Vec3& at, float health)
    {
        Car& p = car(at, Vec3());
        p.physical->health = health;
        friends.push_back(p.handle);
        return p;
    }
    // Recomputes the urgency independently of the behaviour. A patient adds 1 / (curved health *
    // distance), so a nearer one weighs more, and the sum is shaped by the slope curve and then
    // multiplied by 4 and by the input urgency x.
    float expected(std::initializer_list<std::pair<float, float>> healthAndDistance, float x = 1.0f)
    {
        float sum = 0.0f;
        for (const auto& [health, d] : healthAndDistance)
            sum += 1.0f / (SCurve::calculate(health) * d);
        return DecleiningSlopeCurve::calculate(sum) * 4.0f * x;
    }

    behaviourtest::ListedEnvironment environment;
    // A reference to bot 0's entry, created here by operator[]. It needs environment to be
    // declared above it, and it stays valid when other entries are added because std::map does not
    // move its elements.
    IAIEnvironment::Handles& friends = environment.friends[0];
    Kit* kit;
    std::vector<std::unique_ptr<MedicPack>> packs;
    BBPMedicAssist pattern{6};
    BBMedicAssist medic{6, 0, &pattern, nullptr, nullptr};
};

TEST_F(MedicBehaviourTest, TheMostWorthyPatientIsChosenAndEveryPatientCounts)
{
    carry(3);
    carry(5, 7); // stronger: the weapon handed over
    patient(Vec3(8, 0, 0), 0.5f);
    Car& worst = patient(Vec3(0, 0, 4), 0.2f);
    const float u = medic.calculateUrgency(bot.get(), true, 0.5f);
    // Both patients go into the sum, at distances 8 and 4, although just one of them becomes the
    // target.
    EXPECT_FLOAT_EQ(u, expected({{0.5f, 8.0f}, {0.2f, 4.0f}}, 0.5f));
    EXPECT_GT(u, 0.0f);
    EXPECT_EQ(medic.targets[0], static_cast<std::int32_t>(worst.handle));
    EXPECT_TRUE(medic.hasChangedTarget(bot.get()));
    EXPECT_TRUE(pattern.isInitiated(bot.get()));
    EXPECT_EQ(pattern.patients[0], worst.handle);
    // Index 1 is the second pack, whose strength of 7 beats the first one's 5.
    EXPECT_EQ(pattern.weaponIndices[0], 1);

    // The same patient again is no change; a cheap step keeps the urgency
    // while the patient is known on the bot's side.
    medic.calculateUrgency(bot.get(), true, 0.5f);
    EXPECT_FALSE(medic.hasChangedTarget(bot.get()));
    EXPECT_FLOAT_EQ(medic.calculateUrgency(bot.get(), false, 0.5f), u);
    EXPECT_FALSE(medic.hasChangedTarget(bot.get()));

    // Gone: the cheap step stops.
    world.pool.pool().freeHandle(worst.handle);
    // Freeing the handle is enough to end the job: no full step is needed to notice that the
    // patient is gone.
    EXPECT_EQ(medic.calculateUrgency(bot.get(), false, 0.5f), 0.0f);
    EXPECT_TRUE(medic.hasChangedTarget(bot.get()));
    EXPECT_FALSE(pattern.isInitiated(bot.get()));
}

TEST_F(MedicBehaviourTest, OfEquallyWorthyPatientsTheFirstListedIsChosen)
{
    carry(3);
    Car& a = patient(Vec3(5, 0, 0), 0.5f);
    Car& b = patient(Vec3(0, 0, 5), 0.5f);
    // Health 0.5 at distance 5 makes both equally worthy. Running both orders shows that the place
    // in the list decides, not the handle or who was created first.
    for (const auto& order : {std::vector<AIHandle>{a.handle, b.handle}, std::vector<AIHandle>{b.handle, a.handle}}) {
        friends.assign(order.begin(), order.end());
        medic.calculateUrgency(bot.get(), true, 1.0f);
        EXPECT_EQ(medic.targets[0], static_cast<std::int32_t>(order.front()));
    }
}

TEST_F(MedicBehaviourTest, OnlyWoundedUprightReachableUnitsArePatients)
{
    carry(3);
    Mat4 tipped;
    // Row 1 is the unit's up axis and its y component the cosine of the tilt. A value of 0.66 is a
    // lean of about 49 degrees, just past the 45 degrees that 0.7071 stands for.
    tipped.setRow(1, Vec3(0.75f, 0.66f, 0)); // just under 0.7071 upright
    struct Case {
        const char* what;
        float health;
        Vec3 at;
        bool tip, alwaysTarget, validPosition, patient;
    };
    const Case cases[] = {
        {"wounded", 0.5f, Vec3(5, 0, 0), false, false, false, true},
        {"healthy enough", 0.95f, Vec3(5, 0, 0), false, false, false, false},
        {"dead", 0.0f, Vec3(5, 0, 0), false, false, false, false},
        {"lying on his side", 0.5f, Vec3(5, 0, 0), true, false, false, false},
        {"always a soldier target", 0.5f, Vec3(5, 0, 0), false, true, false, false},
        {"out of reach", 0.5f, Vec3(15, 0, 0), false, false, false, false},
        {"out of reach, on a valid position", 0.5f, Vec3(15, 0, 0), false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Leaves the new unit as the sole candidate, so the result depends on this case alone.
        friends.clear();
        Car& p = patient(c.at, c.health);
        if (c.tip)
            p.ai.transformation = tipped;
        auto* unit = new AITemplateUnit();
        unit->m_alwaysTargetSoldier = c.alwaysTarget;
        p.aiTemplate.addPlugIn(unit);
        // This matters for the unit at distance 15, beyond the pack's range of 10. The one at
        // distance 5 is accepted without a valid position.
        traces.validPosition = c.validPosition;
        const float u = medic.calculateUrgency(bot.get(), true, 1.0f);
        EXPECT_EQ(u > 0.0f, c.patient);
        EXPECT_EQ(medic.targets[0], c.patient ? static_cast<std::int32_t>(p.handle) : -1);
        // Without a patient the pattern still learns of none.
        EXPECT_TRUE(pattern.isInitiated(bot.get()));
        EXPECT_EQ(pattern.patients[0], c.patient ? p.handle : kNoHandle);
        EXPECT_EQ(pattern.weaponIndices[0], c.patient ? 0 : -1);
    }
}

TEST_F(MedicBehaviourTest, OnlyAHealingWeaponWithTwoRoundsHeals)
{
    patient(Vec3(5, 0, 0), 0.5f);
    struct Case {
        float ammo;
        bool healing, heals;
    };
    // Two rounds are the least that heal. A count of -1 is treated as too few, not as an endless
    // supply.
    for (const Case c : {Case{2, true, true}, Case{1, true, false}, Case{-1, true, false}, Case{3, false, false}}) {
        SCOPED_TRACE(c.ammo);
        packs.clear();
        kit->weapons.clear();
        carry(c.ammo).pack.setHealing(c.healing);
        // Applicability follows the healing flag and ignores ammunition: a pack with one round is
        // applicable and still gives zero urgency.
        EXPECT_EQ(medic.isAplicable(&own.record), c.healing);
        EXPECT_EQ(medic.calculateUrgency(bot.get(), true, 1.0f) > 0.0f, c.heals);
    }
    // No armament at all.
    EXPECT_FALSE(medic.isAplicable(&cover.record));
}

TEST_F(MedicBehaviourTest, DeepWaterStopsTheMedic)
{
    carry(3);
    patient(Vec3(5, 0, 0), 0.5f);
    bot->setFiringTarget(cover.handle);
    // The limit is not reached at exactly 0.75, while 0.8 is already too deep.
    for (const auto& [water, stops] : {std::pair{0.8f, true}, std::pair{0.75f, false}}) {
        SCOPED_TRACE(water);
        environment.water = water;
        const float u = medic.calculateUrgency(bot.get(), true, 1.0f);
        EXPECT_EQ(u == 0.0f, stops);
        EXPECT_TRUE(medic.hasChangedTarget(bot.get()));
        EXPECT_EQ(pattern.isInitiated(bot.get()), !stops);
        EXPECT_EQ(bot->getFiringTarget(), kNoHandle);
    }
    // A boat floats.
    environment.water = 5.0f;
    // Replaces the whole type mask with the naval bit. Water far deeper than the limit then no
    // longer stops the bot.
    own.record.m_types = 1u << ITNaval;
    EXPECT_GT(medic.calculateUrgency(bot.get(), true, 1.0f), 0.0f);
}

} // namespace
} // namespace vorn::qz::ai

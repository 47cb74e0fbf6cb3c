/*
 * Tests the weapon and kit template commands by sending console lines and comparing the text that
 * comes back. A group acts on its manager's active template, so the order of the lines matters:
 * create and active choose the template that later lines read or change. Some results never show
 * in an answer, and for those the tests look into the managers and templates directly. The fixture
 * resets the module before each test, so no template carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/OldConsole.h"
#include "core/console/ConsoleObjects.h"
#include "core/math/Random.h"
#include "game/ai/AI/AIModule.h"
#include "game/ai/AI/commands/AICommandShape.h"
#include "game/ai/AIKnowledge/Weapon.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"

namespace aitest {
namespace {

using namespace vorn;
using namespace vorn::qz::ai;

// The answer of a command that cannot run now, either because no template is active or because the
// module has been killed.
constexpr const char* kInactive = "Method is not active!";

// A console line, its answer and the manager's active name after it.
struct Step {
    const char* line;
    const char* answer;
    const char* active;
};

// A value set and the answer of a read after it.
struct SetRead {
    const char* set;
    const char* read;
    const char* answer;
};

// The "weaponTemplate" and "kitTemplate" commands as a level script gives
// them: through the console, over the AI's own managers, made afresh for
// every test.
class WeaponKitCommandsTest : public ::testing::Test {
protected:
    // Both members exist by the time this body runs, and the reset then makes the managers that
    // the commands work on.
    WeaponKitCommandsTest()
    {
        // The console object registry is shared by the whole process while a fixture is built per
        // test, so the static makes the registration happen once.
        static const bool filed = mox2::mainConsoleObjects().registerConsoleObjects(aiList());
        (void)filed;
        module.reset();
    }

    // Returns the text only: a refused line is recognised by its answer, as the result of
    // handleCommand is not looked at.
    std::string run(const std::string& line)
    {
        std::string text;
        console.handleCommand(line, text, mox2::fullAccess);
        return text;
    }
    // Sets a value and reads it back, case by case, on the active template. A successful set
    // answers with empty text. The cases share that template, so later ones see what earlier ones
    // stored.
    void runSetReads(const std::string& group, const std::vector<SetRead>& cases)
    {
        for (const SetRead& c : cases) {
            EXPECT_EQ(run(group + "." + c.set), "") << c.set;
            EXPECT_EQ(run(group + "." + c.read), c.answer) << c.set;
        }
    }
    // Takes the manager pointer by reference, so each step looks at the pointer as it is after its
    // line has run, not at a copy from before the first step.
    template <class Manager>
    void runSteps(const std::vector<Step>& steps, Manager* const& manager)
    {
        for (const Step& s : steps) {
            EXPECT_EQ(run(s.line), s.answer) << s.line;
            // Leaves this helper before a null manager could be used below; the calling test
            // itself goes on.
            ASSERT_NE(manager, nullptr);
            EXPECT_EQ(manager->getActive(), s.active) << s.line;
        }
    }
    WeaponTemplateManager& weapons() { return *WeaponTemplateManager::m_instance; }
    KitTemplateManager& kits() { return *KitTemplateManager::m_instance; }

    Module module;
    mox2::io::OldConsole console;
};

TEST_F(WeaponKitCommandsTest, WeaponCreateActiveAndATakenName)
{
    // Group and command names ignore case but template names do not, so Rifle and rifle are two
    // templates with a burst of their own, 1 and 0. Asking for an unknown name, or creating a
    // taken one, clears the active template; the commands that need one then answer that they are
    // inactive.
    runSteps({
        {"weaponTemplate.active", "", ""},
        {"weaponTemplate.burst", kInactive, ""},
        {"weaponTemplate.create Rifle", "WeaponTemplate 'Rifle' successfully created", "Rifle"},
        {"weaponTemplate.active", "Rifle", "Rifle"},
        {"weaponTemplate.burst 1", "", "Rifle"},
        {"weaponTemplate.create Rifle", "Error: Template 'Rifle' already exists", ""},
        {"weaponTemplate.active", "", ""},
        {"weaponTemplate.burst", kInactive, ""},
        {"weaponTemplate.active rifle", "", ""},
        {"weaponTemplate.getStrength Air", kInactive, ""},
        {"weaponTemplate.active Rifle", "", "Rifle"},
        {"weaponTemplate.burst", "1", "Rifle"},
        {"weaponTemplate.create rifle", "WeaponTemplate 'rifle' successfully created", "rifle"},
        {"weaponTemplate.burst", "0", "rifle"},
        {"WEAPONTEMPLATE.setActive Rifle", "", "Rifle"},
        {"weapontemplate.getactive", "Rifle", "Rifle"},
        {"weaponTemplate.active Nothing", "", ""},
    }, WeaponTemplateManager::m_instance);
}

TEST_F(WeaponKitCommandsTest, ANewWeaponTemplateReadsItsDefaultsWithoutADraw)
{
    ASSERT_EQ(run("weaponTemplate.create W"), "WeaponTemplate 'W' successfully created");
    // A known generator state, so that a draw made by any of the reads would show as a changed
    // state afterwards.
    mox2::Rand.mState = 12345;
    const std::pair<const char*, const char*> reads[] = {
        {"burst", "0"},           {"deviation", "5"},
        {"chargeTowards", "0"},   {"AIStationaryFreePos", "0"},
        {"deviationCorrectionTime", "10"},
        {"indirect", "0"},        {"healing", "0"},
        {"useAimerOnly", "0"},    {"drag", "0"},
        {"precision", "0"},       {"minRange", "0"},
        {"maxRange", "0"},        {"weaponActivate", "PINone"},
        {"weaponFire", "PINone"}, {"isThrown", "0"},
        {"soundSphereRadius", "0"}, {"exitVelocity", "0"},
        {"getStrength Air", "0"}, {"getStrength All", "0"},
    };
    for (const auto& [command, answer] : reads)
        EXPECT_EQ(run(std::string("weaponTemplate.") + command), answer) << command;
    EXPECT_EQ(mox2::Rand.mState, 12345) << "no draw while charging is off";
    // Seven entries, one more than a kit's battle table has: the word All has a place of its own
    // here, at index 6.
    EXPECT_EQ(weapons().getActiveTemplate()->getNStrengths(), 7);
}

TEST_F(WeaponKitCommandsTest, WeaponValuesSetAndReadBack)
{
    ASSERT_EQ(run("weaponTemplate.create W"), "WeaponTemplate 'W' successfully created");
    // Numbers come back in the console's short form, so 1234567 reads as 1.23457e+06. Input names
    // must match exactly: Fire and pifire are both unknown, replace the valid name set before them
    // and read as empty text.
    runSetReads("weaponTemplate", {
        {"burst 1", "burst", "1"},
        {"AIStationaryFreePos 1", "AIStationaryFreePos", "1"},
        {"indirect 1", "indirect", "1"},
        {"healing 1", "healing", "1"},
        {"useAimerOnly 1", "useAimerOnly", "1"},
        {"isThrown 1", "isThrown", "1"},
        {"drag 0.25", "drag", "0.25"},
        {"precision 1.5", "precision", "1.5"},
        {"minRange 20", "minRange", "20"},
        {"maxRange 1234567", "maxRange", "1.23457e+06"},
        {"soundSphereRadius 80", "soundSphereRadius", "80"},
        {"exitVelocity 350", "exitVelocity", "350"},
        {"deviationCorrectionTime 0", "deviationCorrectionTime", "0"},
        {"weaponFire PIFire", "weaponFire", "PIFire"},
        {"weaponActivate PIMenuSelect3", "weaponActivate", "PIMenuSelect3"},
        {"weaponActivate Fire", "weaponActivate", ""},
        {"weaponFire pifire", "weaponFire", ""},
        // The combat strength words: digits read as their own types.
        {"setStrength 4 10", "getStrength CSTAir", "10"},
        {"setStrength Structure 3", "getStrength 5", "3"},
        {"setStrength Infantery 2", "getStrength CSTInfantry", "2"},
        {"setStrength All 7", "getStrength CSTNumberOfTypes", "7"},
        {"setStrength HeavyArmour -4", "getStrength 2", "-4"},
    });
    const WeaponTemplate& t = *weapons().getActiveTemplate();
    EXPECT_TRUE(t.getHealing());
    EXPECT_TRUE(t.getIsThrown());
    EXPECT_FLOAT_EQ(t.m_deviationCorrectionRate, 0.0f) << "set through the template, not the field";
    // An unknown input name is stored as -1, which is why its read has no name to give.
    EXPECT_EQ(t.m_weaponActivate, static_cast<mox2::io::PlayerInputMap>(-1));
    // Indexes 0 to 6 hold Infantry 2, HeavyArmour -4 at 2, Air 10 at 4, Structure 3 at 5 and All 7
    // at 6. The zeros at 1 and 3 were never set, so no word landed on a wrong index.
    EXPECT_EQ(t.m_strengths, (std::vector<int>{2, 0, -4, 0, 10, 3, 7}));

    // The charge possibility is stored as given; the answer is always 1.
    EXPECT_EQ(run("weaponTemplate.ChargePossibility 0.3"), "1");
    EXPECT_FLOAT_EQ(t.m_chargePossibility, 0.3f);
    EXPECT_EQ(run("weaponTemplate.ChargePossibility 3"), "1");
    // The 3 is kept although it exceeds 1; limiting it is left to the draw.
    EXPECT_FLOAT_EQ(t.m_chargePossibility, 3.0f);
    EXPECT_FALSE(t.m_chargeTowards) << "nothing else changed";
}

TEST_F(WeaponKitCommandsTest, DeviationReadsHalfAsLargeAgainOnANightLevel)
{
    // Declared before the first read, because the deviation command asks the game whether it is
    // night.
    knowledgetest::RecordingGame game;
    ASSERT_EQ(run("weaponTemplate.create W"), "WeaponTemplate 'W' successfully created");
    EXPECT_EQ(run("weaponTemplate.deviation"), "5");
    game.night = true;
    // The factor of 1.5 is applied on reading: 5 reads as 7.5 and 4 as 6, while the field keeps
    // the value that was set.
    EXPECT_EQ(run("weaponTemplate.deviation"), "7.5");
    EXPECT_EQ(run("weaponTemplate.deviation 4"), "");
    EXPECT_EQ(run("weaponTemplate.deviation"), "6");
    EXPECT_FLOAT_EQ(weapons().getActiveTemplate()->m_deviation, 4.0f) << "stored as given";
    // Read and set back, the value grows by half.
    EXPECT_EQ(run("weaponTemplate.deviation 6"), "");
    EXPECT_EQ(run("weaponTemplate.deviation"), "9");
    game.night = false;
    EXPECT_EQ(run("weaponTemplate.deviation"), "6");
}

TEST_F(WeaponKitCommandsTest, ChargeTowardsReadsAFreshDrawOfTheSharedGenerator)
{
    ASSERT_EQ(run("weaponTemplate.create W"), "WeaponTemplate 'W' successfully created");
    EXPECT_EQ(run("weaponTemplate.chargeTowards 1"), "");
    EXPECT_EQ(run("weaponTemplate.ChargePossibility 0.5"), "1");
    // From state 12345 the generator's deviates are (AIPlanInterpreter's
    // tests/oracle/fake_fire_draws.py 12345 8) 0.680, 0.767, 0.197, 0.951,
    // 0.335, 0.065, 0.278, 0.293, the last state 629442282; with p 0.5 a
    // read charges when the deviate is at least 0.5.
    mox2::Rand.mState = 12345;
    std::string answers;
    // Each read is a new draw, so eight reads of one unchanged template give differing answers.
    // The deviates 0.680, 0.767 and 0.951, the first, second and fourth, reach 0.5 and make the
    // ones.
    for (int i = 0; i < 8; ++i)
        answers += run("weaponTemplate.chargeTowards");
    EXPECT_EQ(answers, "11010000");
    EXPECT_EQ(mox2::Rand.mState, 629442282);

    // The possibility is clamped when drawn; each read still draws once.
    const std::pair<const char*, const char*> clamped[] = {{"3", "1111"}, {"-2", "0000"}};
    for (const auto& [p, expected] : clamped) {
        run(std::string("weaponTemplate.ChargePossibility ") + p);
        // Set after the command and before the reads, so both passes use the same four deviates.
        mox2::Rand.mState = 12345;
        answers.clear();
        for (int i = 0; i < 4; ++i)
            answers += run("weaponTemplate.chargeTowards");
        EXPECT_EQ(answers, expected) << p;
        // The same end state in both passes shows that a draw is made even when its outcome is
        // certain. Skipping it would shift the later draws of everything that shares the
        // generator.
        EXPECT_EQ(mox2::Rand.mState, 2041926374) << p;
    }
}

TEST_F(WeaponKitCommandsTest, ResetMakesSevenStrengthsAgainAndKillSilencesBothGroups)
{
    ASSERT_EQ(run("weaponTemplate.create W"), "WeaponTemplate 'W' successfully created");
    ASSERT_EQ(run("kitTemplate.create K Assault"), "KitTemplate 'K' successfully created");
    // Drops the templates of both groups and with them the active ones, so the name W is free
    // again.
    module.reset();
    EXPECT_EQ(run("weaponTemplate.burst"), kInactive);
    EXPECT_EQ(run("kitTemplate.getType"), kInactive);
    EXPECT_EQ(run("weaponTemplate.create W"), "WeaponTemplate 'W' successfully created") << "the old one went";
    // All is the last index, so this set and its read succeed only if the new template has its
    // seven strengths.
    EXPECT_EQ(run("weaponTemplate.setStrength All 5"), "");
    EXPECT_EQ(run("weaponTemplate.getStrength CSTNumberOfTypes"), "5");
    EXPECT_EQ(weapons().getActiveTemplate()->getNStrengths(), 7);

    module.kill();
    // These lines need no active template, and after a reset active answers with empty text. Here
    // they are inactive as well, because the managers themselves are gone.
    for (const char* line : {"weaponTemplate.create X", "weaponTemplate.active", "kitTemplate.create X Scout",
                             "kitTemplate.active"})
        EXPECT_EQ(run(line), kInactive) << line;
    module.reset();
    EXPECT_EQ(run("kitTemplate.active"), "");
    EXPECT_EQ(run("weaponTemplate.active"), "");
}

TEST_F(WeaponKitCommandsTest, KitCreateByTypeWordAndTheTableByType)
{
    // A type may be given as Scout, as KTScout or as its number, 0, but not as scout: type words
    // are matched with their case. A word or number that names no kit ends up as KTNoKit and is
    // refused. Unlike a taken name, which clears the active template, a refused type leaves it in
    // place.
    runSteps({
        {"kitTemplate.active", "", ""},
        {"kitTemplate.getType", kInactive, ""},
        {"kitTemplate.create s scout", "Error: Template 's' is of type 'KTNoKit'", ""},
        {"kitTemplate.create s1 Scout", "KitTemplate 's1' successfully created", "s1"},
        {"kitTemplate.getType", "KTScout", "s1"},
        {"kitTemplate.create s2 KTScout", "KitTemplate 's2' successfully created", "s2"},
        {"kitTemplate.getType", "KTScout", "s2"},
        {"kitTemplate.create s3 0", "KitTemplate 's3' successfully created", "s3"},
        {"kitTemplate.create a5 5", "KitTemplate 'a5' successfully created", "a5"},
        {"kitTemplate.getType", "KTAssaultAlt", "a5"},
        // A refused type changes nothing, the active template included.
        {"kitTemplate.create k 9", "Error: Template 'k' is of type 'KTNoKit'", "a5"},
        {"kitTemplate.create k 8", "Error: Template 'k' is of type 'KTNoKit'", "a5"},
        {"kitTemplate.create k KTNoKit", "Error: Template 'k' is of type 'KTNoKit'", "a5"},
        {"kitTemplate.create a5 Assault", "Error: Template 'a5' already exists", ""},
        {"kitTemplate.getType", kInactive, ""},
        {"kitTemplate.active S1", "", ""},
        {"kitTemplate.active s1", "", "s1"},
        {"kitTemplate.getType", "KTScout", "s1"},
        {"kitTemplate.setActive a5", "", "a5"},
        {"kitTemplate.getactive", "a5", "a5"},
    }, KitTemplateManager::m_instance);
    // A refused create leaves nothing behind under its name either.
    EXPECT_EQ(kits().getTemplate(std::string("s")), nullptr);
    EXPECT_EQ(kits().getTemplate(std::string("k")), nullptr);
    // The table has one place per type: s1, s2 and s3 are all scouts, and each create takes the
    // place over. The earlier ones can still be found by name, as the steps above do with s1.
    EXPECT_EQ(kits().getTemplate(qz::KTScout), kits().getTemplate(std::string("s3"))) << "the last of its type";
    EXPECT_EQ(kits().getTemplate(qz::KTAssaultAlt), kits().getTemplate(std::string("a5")));
    EXPECT_EQ(kits().getTemplate(qz::KTAssault), nullptr) << "the refused create took no place";
}

TEST_F(WeaponKitCommandsTest, KitStrengthsWithinTheirTablesOnly)
{
    ASSERT_EQ(run("kitTemplate.create K AT"), "KitTemplate 'K' successfully created");
    // Reads the whole of both tables, two strategic and six battle strengths, to show that a new
    // kit starts at 0 throughout.
    for (const char* line : {"getStrategicStrength 0", "getStrategicStrength 1", "getBattleStrength 0",
                             "getBattleStrength 1", "getBattleStrength 2", "getBattleStrength 3",
                             "getBattleStrength 4", "getBattleStrength 5"})
        EXPECT_EQ(run(std::string("kitTemplate.") + line), "0") << line;
    // An index outside its table is ignored without an error: the set answers as usual, nothing is
    // stored and the read gives 0. That applies to 2 and -1 in the strategic table, and to All in
    // the battle table, which ends at index 5. The unknown word Tanks stores nothing either.
    runSetReads("kitTemplate", {
        {"setStrategicStrength 1 40", "getStrategicStrength 1", "40"},
        {"setStrategicStrength 0 -3", "getStrategicStrength 0", "-3"},
        {"setStrategicStrength 2 9", "getStrategicStrength 2", "0"},
        {"setStrategicStrength -1 9", "getStrategicStrength -1", "0"},
        {"setBattleStrength CSTAir 12", "getBattleStrength 4", "12"},
        {"setBattleStrength 5 6", "getBattleStrength Structure", "6"},
        {"setBattleStrength All 9", "getBattleStrength All", "0"},
        {"setBattleStrength Tanks 9", "getBattleStrength CSTNumberOfTypes", "0"},
    });
    const KitTemplate& k = *kits().getActiveTemplate();
    EXPECT_EQ(k.m_strategicStrengths[0], -3);
    EXPECT_EQ(k.m_strategicStrengths[1], 40);
    // Compares the complete array, so a set that went to a neighbouring index would show, and so
    // would a table of another size than six.
    EXPECT_EQ(std::vector<int>(std::begin(k.m_battleStrengths), std::end(k.m_battleStrengths)),
              (std::vector<int>{0, 0, 0, 0, 12, 6}));
    EXPECT_EQ(run("kitTemplate.getType"), "KTAT");
}

} // namespace
} // namespace aitest

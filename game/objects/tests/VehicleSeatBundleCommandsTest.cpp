// The template commands of vehicle positions, seats and fire arms bundles,
// as script lines run them: templates made by their type names, their
// defaults, the values that only gain bits or entries, the set-only
// settings, argument counts, and the names the fire arms also bind.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TemplateTestSupport.h"
#include "game/objects/vehicles/PlayerControlObjectTemplate.h"
#include "game/objects/vehicles/SeatObject.h"
#include "game/objects/weapons/FireArms.h"
#include "game/objects/weapons/FireArmsBundle.h"

using namespace templatetest;

namespace {

// Sends whole script lines through the console, so the splitting of arguments and the check of
// their number are tested together with the commands.
class VehicleCommandsTest : public TemplateTest {
protected:
    // A template made by its script type name, as the active one.
    template <class T>
    T* create(const std::string& type, const std::string& name)
    {
        IObjectTemplate* made = objectTemplateManager->createTemplate(type, name);
        // The cast proves that the script type name leads to the expected C++ class; with a wrong
        // name or class the test gets null and a recorded failure.
        auto* t = dynamic_cast<T*>(made);
        EXPECT_NE(t, nullptr) << type;
        objectTemplateManager->setActiveObjectTemplate(made);
        // The registry keeps its own reference.
        if (made)
            made->release();
        // The caller owns nothing: the registry's reference keeps the template alive until
        // TearDown calls deleteAll, so tests may hold several of these pointers at once.
        return t;
    }
    // Drops the status and keeps the text, so a refused line is recognised by its message.
    static std::string line(const std::string& text) { return run(text).second; }
    // Runs the lines in order against whichever template is active, so a row sees what the rows
    // before it stored. A write is expected to answer an empty text.
    static void expectLines(const std::vector<std::pair<std::string, std::string>>& lines)
    {
        for (const auto& [text, answer] : lines)
            EXPECT_EQ(line(text), answer) << text;
    }
};

TEST_F(VehicleCommandsTest, NewTemplatesAnswerTheirDefaults)
{
    create<PlayerControlObjectTemplate>("PlayerControlObject", "tankDriver");
    expectLines({
        {"ObjectTemplate.pcoId", "-1"},
        {"ObjectTemplate.pcoFlags", "0"},
        {"ObjectTemplate.exitSpeedMod", "1"},
        {"ObjectTemplate.crossHairIcon", "hk.tga"},
        {"ObjectTemplate.damageForBeingOutSideWorld", "999999"},
        {"ObjectTemplate.showVehicleHealth", "1"},
        {"ObjectTemplate.vehicleIconPos", "0/0"},
    });
    // Creating the seat also makes it active, so the same ObjectTemplate prefix now reaches the
    // seat and no longer the driver position.
    create<SeatObjectTemplate>("SeatObject", "tankSeat");
    expectLines({
        {"ObjectTemplate.seatFlags", "0"},
        {"ObjectTemplate.seatAnimationUpperBody", ""},
        {"ObjectTemplate.seatAnimationLowerBody", ""},
        {"ObjectTemplate.passengerTurnLeftAngle", "45"},
        {"ObjectTemplate.passengerTurnRightAngle", "45"},
        {"ObjectTemplate.passengerUpAngle", "45"},
        {"ObjectTemplate.passengerDownAngle", "45"},
    });
    create<FireArmsBundleTemplate>("FireArmsBundle", "twinGuns");
    expectLines({
        {"ObjectTemplate.numOfMag", "3"},
        {"ObjectTemplate.inputFire", "8"},
        {"ObjectTemplate.inputReload", "9"},
        {"ObjectTemplate.reloadTime", "1"},
        {"ObjectTemplate.roundOfFire", "10"},
        {"ObjectTemplate.fireAllAtOnce", "0"},
    });
}

// A write is or-ed into the stored value: 4 and then 1 give 5, and 0 adds nothing. A script
// therefore cannot clear a flag with these commands, and the order of the writes does not matter.
TEST_F(VehicleCommandsTest, FlagsOnlyGainBits)
{
    auto* pco = create<PlayerControlObjectTemplate>("PlayerControlObject", "driver");
    expectLines({
        {"ObjectTemplate.pcoFlags 4", ""},
        {"ObjectTemplate.pcoFlags 1", ""},
        {"ObjectTemplate.pcoFlags", "5"},
        {"ObjectTemplate.pcoFlags 0", ""},
        {"ObjectTemplate.pcoFlags", "5"},
    });
    EXPECT_EQ(pco->getPcoFlags(), 5);

    auto* seat = create<SeatObjectTemplate>("SeatObject", "seat");
    expectLines({
        {"ObjectTemplate.seatFlags 1", ""},
        {"ObjectTemplate.seatFlags", "1"},
        {"ObjectTemplate.seatFlags 64", ""},
        {"ObjectTemplate.seatFlags", "65"},
        {"ObjectTemplate.seatFlags 0", ""},
        {"ObjectTemplate.seatFlags", "65"},
        // A bit without a constant name is kept as well.
        {"ObjectTemplate.seatFlags 256", ""},
        {"ObjectTemplate.seatFlags", "321"},
    });
    // 1 + 64 + 256 = 321, so the stored number agrees with the text the console answered.
    EXPECT_EQ(seat->getSeatFlags(), 321);
}

TEST_F(VehicleCommandsTest, PositionSettingsReachTheTemplate)
{
    auto* t = create<PlayerControlObjectTemplate>("PlayerControlObject", "gunner");
    // Some settings are read back as text right after the write; the others are checked through
    // the getters below. The repeated addPcoPosId line is deliberate input for the check on the id
    // list.
    expectLines({
        {"ObjectTemplate.pcoId 7", ""},
        {"ObjectTemplate.pcoId", "7"},
        {"ObjectTemplate.GUIIndex 3", ""},
        {"ObjectTemplate.GUIIndex", "3"},
        {"ObjectTemplate.crossHairIcon cross.tga", ""},
        {"ObjectTemplate.crossHairIcon", "cross.tga"},
        {"ObjectTemplate.vehicleIconPos 1.5/-2", ""},
        {"ObjectTemplate.vehicleIconPos", "1.5/-2"},
        {"ObjectTemplate.nameTagOffset 0/2.5/0", ""},
        {"ObjectTemplate.nameTagOffset", "0/2.5/0"},
        {"ObjectTemplate.vehicleSpawnRadius -4", ""},
        {"ObjectTemplate.vehicleSpawnRadius", "-4"},
        {"ObjectTemplate.hasRestrictedExit 1", ""},
        {"ObjectTemplate.hasRestrictedExit", "1"},
        {"ObjectTemplate.altSoldierExitPosition 1/0/-1", ""},
        {"ObjectTemplate.altSoldierExitPosition", "1/0/-1"},
        {"ObjectTemplate.exitSpeedMod 0.5", ""},
        {"ObjectTemplate.useParentCameraToTrackObject 1", ""},
        {"ObjectTemplate.useParentCameraToTrackObject", "1"},
        {"ObjectTemplate.setSoldierExitLocation 1/2/3 0/1.5/0", ""},
        {"ObjectTemplate.setAIExitOffset 0/0/-2", ""},
        {"ObjectTemplate.addPcoPosId 3", ""},
        {"ObjectTemplate.addPcoPosId 3", ""},
        {"ObjectTemplate.submarineData 0.1 0.2 5 3 8 40 12", ""},
        // The set-only settings.
        {"ObjectTemplate.minimapIcon icon.tga", ""},
        {"ObjectTemplate.minimapIconSize -8", ""},
        {"ObjectTemplate.isMobileSpawn 1", ""},
        {"ObjectTemplate.minimapIcon", "Too few arguments, the min no of arguments is 1!"},
    });
    EXPECT_EQ(t->getPcoId(), 7);
    EXPECT_EQ(t->getGuiIndex(), 3);
    EXPECT_EQ(t->getExitOffset(), Vec3(1, 2, 3));
    EXPECT_EQ(t->getExitRotation(), Vec3(0, 1.5f, 0));
    EXPECT_EQ(t->getAIExitOffset(), Vec3(0, 0, -2));
    EXPECT_EQ(t->getAltSoldierExitPosition(), Vec3(1, 0, -1));
    EXPECT_FLOAT_EQ(t->getExitSpeedMod(), 0.5f);
    // The id 3 was added twice and is held twice: the command appends without looking for
    // duplicates.
    EXPECT_EQ(t->getPcoPosIds(), (std::vector<int>{3, 3}));
    const float* sub = t->getSubmarineData();
    // The getter gives a bare pointer, so the seven floats are copied into a vector to compare
    // them in one step. The first two are written as 0.1f and 0.2f because the double 0.1 would
    // not equal the stored float.
    EXPECT_EQ(std::vector<float>(sub, sub + 7), (std::vector<float>{0.1f, 0.2f, 5, 3, 8, 40, 12}));
    // The bare name of a set-only setting is refused for want of its one argument, so the getter
    // is the way to see what was stored.
    EXPECT_EQ(t->getMinimapIcon(), "icon.tga");
    EXPECT_EQ(t->getMinimapIconSize(), -8);
    EXPECT_TRUE(t->getIsMobileSpawn());

    // A short line is refused and changes nothing.
    EXPECT_EQ(line("ObjectTemplate.setSoldierExitLocation 9/9/9"), "Too few arguments, the min no of arguments is 2!");
    EXPECT_EQ(line("ObjectTemplate.submarineData 1 1 1 1 1 1"), "Too few arguments, the min no of arguments is 7!");
    // Still the values of the complete lines above. The refused lines stored none of their
    // arguments, not even the leading ones that were present.
    EXPECT_EQ(t->getExitOffset(), Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(t->getSubmarineData()[0], 0.1f);
}

TEST_F(VehicleCommandsTest, NewTemplateSubmarineDataIsOffAndZero)
{
    auto* t = create<PlayerControlObjectTemplate>("PlayerControlObject", "boat");
    const float* sub = t->getSubmarineData();
    // The defaults are not all zero: the sixth value starts at -1, so clearing the whole array to
    // zero would break this check.
    EXPECT_EQ(std::vector<float>(sub, sub + 7), (std::vector<float>{0, 0, 0, 0, 0, -1, 0}));
    EXPECT_FALSE(t->hasSubmarineBehaviour());
}

TEST_F(VehicleCommandsTest, EnumerationWordsStoreTheirValueOrOnePastTheLast)
{
    auto* t = create<PlayerControlObjectTemplate>("PlayerControlObject", "words");
    struct Case {
        const char* line;
        // A plain function pointer, which captureless lambdas convert to. Each lambda turns its
        // getter's result into an int, so one table covers several enumerations.
        int (*stored)(const PlayerControlObjectTemplate&);
        int value;
    };
    const auto primary = [](const PlayerControlObjectTemplate& p) { return static_cast<int>(p.getPrimaryAmmoBar()); };
    // A word matches with or without its prefix, but case counts: IconOnly and ABIconOnly both
    // store 6, while iconOnly matches nothing and stores 8. The value for an unknown word is one
    // past the last, so it differs by enumeration, such as 3 for crossHairType and 21 for
    // vehicleType, and moves when an enumeration grows.
    const Case cases[] = {
        {"primaryAmmoBar IconOnly", primary, 6},
        {"primaryAmmoBar ABIconOnly", primary, 6},
        {"primaryAmmoBar iconOnly", primary, 8},
        {"secondaryAmmoBar ABIconOnly",
         [](const PlayerControlObjectTemplate& p) { return static_cast<int>(p.getSecondaryAmmoBar()); }, 6},
        {"crossHairType Nothing", [](const PlayerControlObjectTemplate& p) { return static_cast<int>(p.getCrossHairType()); },
         3},
        {"vehicleCategory Nothing",
         [](const PlayerControlObjectTemplate& p) { return static_cast<int>(p.getVehicleCategory()); }, 4},
        {"vehicleType Nothing", [](const PlayerControlObjectTemplate& p) { return p.getVehicleType(); }, 21},
        {"toolTipType Nothing", [](const PlayerControlObjectTemplate& p) { return p.getToolTipType(); }, 22},
        {"toolTipType TTDefGun", [](const PlayerControlObjectTemplate& p) { return p.getToolTipType(); }, 15},
    };
    for (const Case& c : cases) {
        // An unknown word is answered with nothing, just like a known one, so only the stored
        // value tells them apart.
        EXPECT_EQ(line(std::string("ObjectTemplate.") + c.line), "") << c.line;
        EXPECT_EQ(c.stored(*t), c.value) << c.line;
    }
    // Set only: a read is refused.
    EXPECT_EQ(line("ObjectTemplate.vehicleType"), "Too few arguments, the min no of arguments is 1!");
}

// A float holds each whole number exactly up to 2^24; beyond that some are rounded to a neighbour,
// and the read turns the rounded value back into an int. The rows sit on both sides of that limit
// and at the two ends of the int range.
TEST_F(VehicleCommandsTest, BundleMagazinesAreAFloatReadAsAnInt)
{
    auto* t = create<FireArmsBundleTemplate>("FireArmsBundle", "mags");
    const std::pair<const char*, const char*> cases[] = {
        {"5", "5"},
        // 2^24 + 1 has no float; the float keeps 2^24.
        {"16777217", "16777216"},
        {"16777216", "16777216"},
        {"-7", "-7"},
        // Stored as 2^31, which no int holds: the read saturates.
        {"2147483647", "2147483647"},
        {"-2147483648", "-2147483648"},
    };
    for (const auto& [given, answer] : cases) {
        line(std::string("ObjectTemplate.numOfMag ") + given);
        EXPECT_EQ(line("ObjectTemplate.numOfMag"), answer) << given;
    }
    // Left by the last row. -2^31 is a power of two, which a float holds exactly, so an exact
    // comparison is right here.
    EXPECT_EQ(t->numOfMag, -2147483648.0f);
    expectLines({
        {"ObjectTemplate.roundOfFire 4", ""},
        {"ObjectTemplate.roundOfFire", "4"},
        {"ObjectTemplate.inputReload 24", ""},
        {"ObjectTemplate.fireAllAtOnce 1", ""},
        {"ObjectTemplate.fireAllAtOnce", "1"},
    });
    EXPECT_EQ(t->inputReload, 24);
    EXPECT_FLOAT_EQ(t->roundOfFire, 4.0f);
}

TEST_F(VehicleCommandsTest, SharedNamesRunTheBindingOfTheActiveClass)
{
    // The fire arms and the bundle have different defaults for inputReload, 24 and 9, so the
    // answer to the same line reveals which class's binding ran.
    auto* rifle = create<FireArmsTemplate>("FireArms", "rifle");
    expectLines({
        {"ObjectTemplate.numOfMag 6", ""},
        {"ObjectTemplate.inputReload", "24"},
        {"ObjectTemplate.crossHairIcon rifle.tga", ""},
        {"ObjectTemplate.GUIIndex 2", ""},
    });
    EXPECT_EQ(rifle->numOfMag, 6);

    auto* bundle = create<FireArmsBundleTemplate>("FireArmsBundle", "bundle");
    EXPECT_EQ(line("ObjectTemplate.numOfMag 6"), "");
    // The same line stores a float here, where the rifle compared as a whole number above.
    EXPECT_EQ(bundle->numOfMag, 6.0f);
    EXPECT_EQ(line("ObjectTemplate.inputReload"), "9");

    auto* pco = create<PlayerControlObjectTemplate>("PlayerControlObject", "turret");
    EXPECT_EQ(line("ObjectTemplate.crossHairIcon turret.tga"), "");
    // A new template answers its own default and not the 2 that was given to the rifle under the
    // same name.
    EXPECT_EQ(line("ObjectTemplate.GUIIndex"), "0");
    EXPECT_EQ(line("ObjectTemplate.crossHairType Icon"), "");
    EXPECT_EQ(pco->getCrossHairIcon(), "turret.tga");
    EXPECT_EQ(pco->getCrossHairType(), CHTIcon);
    // The rifle is no longer active but still registered, so it can show that the later
    // crossHairIcon line changed the turret alone.
    EXPECT_EQ(rifle->crossHairIcon, "rifle.tga");
    // Commands of one class stay inactive for the others.
    EXPECT_EQ(line("ObjectTemplate.seatFlags"), "Method is not active!");
    EXPECT_EQ(line("ObjectTemplate.fireAllAtOnce"), "Method is not active!");
    create<FireArmsTemplate>("FireArms", "rifle2");
    EXPECT_EQ(line("ObjectTemplate.pcoFlags"), "Method is not active!");
    // Given its full seven arguments, so the refusal can only come from the missing target and not
    // from the argument count.
    EXPECT_EQ(line("ObjectTemplate.submarineData 1 2 3 4 5 6 7"), "Method is not active!");
}

} // namespace

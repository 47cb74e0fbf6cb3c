// The four move sets as start-up builds them: the list and the map, the
// default manoeuvre, the class variants and every tuning value.

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "game/ai/AIPlanInterpreter/heli/HeliMoveSets.h"

namespace helitest {
namespace {

using namespace vorn::qz::ai;

// Fresh controllers of the four classes, as start-up builds them (the
// program's own are shared with the other tests).
struct FreshSets {
    // The members are complete before this body runs, so the array already points at the four
    // controllers. Calling init() here matters because the tests go straight to findMove and
    // getMoves.
    FreshSets()
    {
        for (GenericMoveControl* control : all)
            control->init();
    }
    HeliMoveControlLight light;
    HeliMoveControlAssault assault;
    HeliMoveControlHeavy heavy;
    HeliMoveControlHeavyAssault heavyAssault;
    // The order is that of the four value columns in the tuning table, which is indexed by the
    // same number. The pointers refer to this object's own members, so a copied FreshSets would
    // still point into the original.
    GenericMoveControl* all[4] = {&light, &assault, &heavy, &heavyAssault};
};

TEST(HeliMoveSet, EveryClassListsTheSameEightManoeuvresAndKeepsDefaultApart)
{
    // List order and moveId are independent: Aim stands second with id 11, Up fourth with id 0.
    // The comparison goes position by position, so moving a manoeuvre within the list fails even
    // when its id stays the same.
    const std::vector<std::pair<std::string, int>> expected = {{"Stabilize", 7}, {"Aim", 11},    {"Stop", 8},
                                                               {"Up", 0},        {"Down", 1},    {"Forward", 2},
                                                               {"Right", 5},     {"Left", 4}};
    FreshSets sets;
    for (GenericMoveControl* control : sets.all) {
        const std::vector<Move*>& list = control->getMoves();
        // This must stop the test on a wrong length, since the loop below indexes the list and the
        // expected table together.
        ASSERT_EQ(list.size(), expected.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i]->name, expected[i].first);
            EXPECT_EQ(list[i]->moveId, expected[i].second);
            // The same pointer is expected, not just an equal manoeuvre: list and map must share
            // one object, or a value changed through one would be missed through the other.
            EXPECT_EQ(control->findMove(expected[i].second), list[i]);
            EXPECT_EQ(list[i]->weight, 1);
            EXPECT_EQ(list[i]->score, 0);
            EXPECT_FALSE(list[i]->Draw_Eval || list[i]->Draw_Exec);
            // Manoeuvres hand over to others through their controller, so each must point back to
            // the set that holds it and not to that of another class.
            EXPECT_EQ(dynamic_cast<Generic_Move*>(list[i])->controller, control);
        }
        // The eight ids were found above, so an equal size leaves no room for a further entry;
        // Default can be reached through getDefaultMove alone.
        EXPECT_EQ(control->getMoveMap().size(), expected.size());
        Move* fallback = control->getDefaultMove();
        // The check has to end the test here, because typeid on a dereferenced null pointer
        // throws.
        ASSERT_NE(fallback, nullptr);
        EXPECT_EQ(typeid(*fallback), typeid(HeliMove_Default));
        EXPECT_EQ(fallback->name, "Default");
        // An id without a manoeuvre gives null; the lookup does not fall back to the default.
        EXPECT_EQ(control->findMove(10), nullptr);
        EXPECT_EQ(typeid(*control->findMove(7)), typeid(HeliMove_Stabilize));
    }
    // The program's own are built at start-up.
    for (GenericMoveControl* control : {static_cast<GenericMoveControl*>(&g_generic_heli_move_ControlLight),
                                        static_cast<GenericMoveControl*>(&g_generic_heli_move_ControlAssault),
                                        static_cast<GenericMoveControl*>(&g_generic_heli_move_ControlHeavy),
                                        static_cast<GenericMoveControl*>(&g_generic_heli_move_ControlHeavyAssault)})
        EXPECT_EQ(control->getMoves().size(), expected.size());
}

TEST(HeliMoveSet, EachClassUsesItsOwnVariants)
{
    FreshSets sets;
    // typeid compares the exact dynamic type, whereas a dynamic_cast to the general manoeuvre
    // would accept a class variant too. The rows are a sample from each set, not the complete
    // list.
    EXPECT_EQ(typeid(*sets.light.findMove(2)), typeid(HeliMove_ForwardLight));
    EXPECT_EQ(typeid(*sets.assault.findMove(11)), typeid(HeliMove_AimAssault));
    EXPECT_EQ(typeid(*sets.heavy.findMove(4)), typeid(HeliMove_LeftHeavy));
    EXPECT_EQ(typeid(*sets.heavy.findMove(5)), typeid(HeliMove_RightHeavy));
    EXPECT_EQ(typeid(*sets.heavyAssault.findMove(8)), typeid(HeliMove_StopHeavyAssault));
    EXPECT_EQ(typeid(*sets.heavyAssault.findMove(0)), typeid(HeliMove_UpHeavyAssault));
    EXPECT_EQ(typeid(*sets.heavyAssault.findMove(1)), typeid(HeliMove_DownHeavyAssault));
}

// One row of the tuning table: manoeuvre id, parameter, its four values.
struct Row {
    int id;
    const char* name;
    // The reader takes the base pointer, so rows for different manoeuvre classes fit into one
    // table.
    std::function<float(Move*)> read;
    float values[4]; // Light, Assault, Heavy, HeavyAssault
};

// Turns a pointer to a float member into a reader. The cast is to a reference, so a row whose id
// belongs to another manoeuvre class throws and fails the test instead of reading a foreign field.
template <class M>
std::function<float(Move*)> param(float M::*member)
{
    return [member](Move* move) { return dynamic_cast<M&>(*move).*member; };
}

TEST(HeliMoveSet, EveryTuningValueOfEveryClass)
{
    // The id is part of the key, since MaxLimit occurs for Forward, Right and Left; the name only
    // serves the failure message. Left's MaxLimit is Right's with the sign turned, but the heavy
    // set is not symmetric: PitchLimit is 0.3 on the left and 0.4 on the right, RotSpeedLimit 0.35
    // and 0.5.
    const Row rows[] = {
        {7, "PitchRotLimit", param(&HeliMove_Stabilize::PitchRotLimit), {0.8f, 0.8f, 0.8f, 0.8f}},
        {7, "YawRotLimit", param(&HeliMove_Stabilize::YawRotLimit), {0.4f, 0.4f, 0.4f, 0.4f}},
        {7, "RollRotLimit", param(&HeliMove_Stabilize::RollRotLimit), {0.9f, 0.9f, 0.9f, 0.9f}},
        {11, "DownLimit", param(&HeliMove_Aim::DownLimit), {0.6f, 0.6f, 0.6f, 0.6f}},
        {11, "Forward_Lim_Max", param(&HeliMove_Aim::Forward_Lim_Max), {-0.42f, -0.4f, -0.4f, -0.4f}},
        {8, "StopSpeed", param(&HeliMove_Stop::StopSpeed), {4, 4, 4, 4}},
        {8, "DotLimit", param(&HeliMove_Stop::DotLimit), {0.7f, 0.7f, 0.7f, 0.7f}},
        {8, "forLimitInv", param(&HeliMove_Stop::forLimitInv), {0.3f, 0.3f, 0.3f, 0.3f}},
        {8, "forLimit", param(&HeliMove_Stop::forLimit), {-0.3f, -0.3f, -0.3f, -0.3f}},
        {0, "ClimbDotLimit", param(&HeliMove_Up::ClimbDotLimit), {0.95f, 0.95f, 0.95f, 0.95f}},
        {0, "Rot_Speed_Limit", param(&HeliMove_Up::Rot_Speed_Limit), {0.2f, 0.2f, 0.5f, 0.5f}},
        {1, "Dotlimit", param(&HeliMove_Down::Dotlimit), {0.75f, 0.75f, 0.75f, 0.75f}},
        {1, "LandingAlt", param(&HeliMove_Down::LandingAlt), {60, 60, 60, 60}},
        {1, "CloseEnoughToLand", param(&HeliMove_Down::CloseEnoughToLand), {30, 30, 30, 30}},
        {1, "SpeedLimit", param(&HeliMove_Down::SpeedLimit), {10, 10, 20, 10}},
        {1, "Pitch_Limit", param(&HeliMove_Down::Pitch_Limit), {0.4f, 0.4f, 0.4f, 0.4f}},
        {2, "max_height", param(&HeliMove_Forward::max_height), {70, 70, 80, 80}},
        {2, "MaxLimit", param(&HeliMove_Forward::MaxLimit), {0.95f, 0.95f, 0.95f, 0.95f}},
        {2, "ForwardLimitMax", param(&HeliMove_Forward::ForwardLimitMax), {-0.2f, -0.2f, -0.25f, -0.2f}},
        {2, "ForwardLimitMin", param(&HeliMove_Forward::ForwardLimitMin), {-0.1f, -0.1f, -0.1f, -0.1f}},
        {2, "ForwardLimitInv", param(&HeliMove_Forward::ForwardLimitInv), {0.05f, 0.05f, 0.2f, 0.2f}},
        {2, "Div_LimitMax", param(&HeliMove_Forward::Div_LimitMax), {2.5f, 2.5f, 2.5f, 2.5f}},
        {2, "Div_LimitMin", param(&HeliMove_Forward::Div_LimitMin), {3, 3, 3, 3}},
        {2, "Div_Factor", param(&HeliMove_Forward::Div_Factor), {1, 1, 1, 1}},
        {2, "Accel_Limit", param(&HeliMove_Forward::Accel_Limit), {0.6f, 0.6f, 0.6f, 2}},
        {2, "ProjScale1", param(&HeliMove_Forward::ProjScale1), {0.5f, 0.5f, 0.5f, 0.6f}},
        {2, "ProjScale2", param(&HeliMove_Forward::ProjScale2), {1.5f, 1.5f, 1.5f, 1.2f}},
        {2, "ProjScale3", param(&HeliMove_Forward::ProjScale3), {2, 2, 2, 1.8f}},
        {2, "HeightLim", param(&HeliMove_Forward::HeightLim), {7.5f, 7.5f, 7.5f, 7.5f}},
        {2, "Min_speed", param(&HeliMove_Forward::Min_speed), {12, 12, 9, 12}},
        {2, "Acceptable_height", param(&HeliMove_Forward::Acceptable_height), {16, 16, 16, 16}},
        {5, "MaxLimit", param(&HeliMove_Side::MaxLimit), {0.1f, 0.1f, 0.1f, 0.1f}},
        {5, "RollLimit", param(&HeliMove_Side::RollLimit), {0.25f, 0.25f, 0.25f, 0.25f}},
        {5, "FullTurnLimit", param(&HeliMove_Side::FullTurnLimit), {0.93f, 0.93f, 0.5f, 0.8f}},
        {5, "PitchLimit", param(&HeliMove_Side::PitchLimit), {0.45f, 0.4f, 0.4f, 0.4f}},
        {5, "RotSpeedLimit", param(&HeliMove_Side::RotSpeedLimit), {0.5f, 0.5f, 0.5f, 0.5f}},
        {4, "MaxLimit", param(&HeliMove_Side::MaxLimit), {-0.1f, -0.1f, -0.1f, -0.1f}},
        {4, "PitchLimit", param(&HeliMove_Side::PitchLimit), {0.45f, 0.4f, 0.3f, 0.4f}},
        {4, "RollLimit", param(&HeliMove_Side::RollLimit), {0.25f, 0.25f, 0.25f, 0.25f}},
        {4, "FullTurnLimit", param(&HeliMove_Side::FullTurnLimit), {0.93f, 0.93f, 0.5f, 0.8f}},
        {4, "RotSpeedLimit", param(&HeliMove_Side::RotSpeedLimit), {0.5f, 0.5f, 0.35f, 0.5f}},
    };
    // Fresh sets are needed because the flight tests write to fields of the shared manoeuvres,
    // Div_Factor among them. Those tests also build on these numbers: a drift of 15 makes Down
    // hand over at light's SpeedLimit of 10 but not at heavy's 20, so a new value here can change
    // their expected results.
    FreshSets sets;
    for (const Row& row : rows)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(row.read(sets.all[c]->findMove(row.id)), row.values[c]) << row.name << " of set " << c
                                                                                << " (moveId " << row.id << ")";
}

} // namespace
} // namespace helitest

// The helicopter tuning tree under "AI" through the dotted-path front end,
// the console's access rule and a tree file the console runs by name: what
// a manoeuvre item offers, which member a name reaches, that one class's
// values leave the others alone, that a weight of 0 takes a manoeuvre out
// of the ranking, and that the manoeuvre lists cannot be edited.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/OldConsole.h"
#include "core/tests/TempDir.h"
#include "WrapperBinding.h"
#include "game/ai/AI/AIWrappers.h"
#include "game/ai/AIPlanInterpreter/heli/HeliMoves.h"
#include "game/ai/AIPlanInterpreter/tests/HeliWorld.h"
#include "reflection/trees/TreeFiles.h"
#include "reflection/trees/WrapperTree.h"
#include "reflection/wrappers/SimpleWrapperMan.h"
#include "reflection/wrappers/WrapperMan.h"

namespace vorn::qz::ai {
namespace {

using mox2::Vec3;
using Strings = std::vector<std::string>;

// The id has to be one the controller holds, because the result of findMove is dereferenced
// unchecked. A manoeuvre of another class than M makes the reference cast throw std::bad_cast,
// which fails the test.
template <class M>
M& moveOf(GenericMoveControl& control, int id)
{
    return dynamic_cast<M&>(*control.findMove(id));
}

// Shared ground for the tests. A test reaches a parameter in two ways, by its dotted path through
// the tree and directly through the controller object, and compares the two. The controllers are
// globals, so what one test writes is seen by the next unless TearDown puts it back.
class AIWrappersTest : public ::testing::Test {
protected:
    // Runs once per test suite, before its first test. The console fixture below inherits it, so a
    // run of both suites binds twice in the same process.
    static void SetUpTestSuite()
    {
        aitest::bindAIWrappers();
    }
    // Runs after failed tests too. Other tests compare against these defaults, so a test that
    // tunes a further member needs a line here; otherwise its outcome would depend on the order of
    // the tests.
    void TearDown() override
    {
        // The controllers live for the whole run: put back what a test tuned.
        forward(g_generic_heli_move_ControlLight).ProjScale1 = 0.5f;
        forward(g_generic_heli_move_ControlLight).weight = 1;
        forward(g_generic_heli_move_ControlLight).Draw_Eval = false;
        moveOf<HeliMove_Right>(g_generic_heli_move_ControlLight, HMRight).PitchLimit = 0.45f;
        // Only the tree file test changes this one, setting it to 6.
        moveOf<HeliMove_Stop>(g_generic_heli_move_ControlAssault, HMStop).StopSpeed = 4.0f;
    }

    static HeliMove_Forward& forward(GenericMoveControl& control) { return moveOf<HeliMove_Forward>(control, HMForward); }

    // A full-access line through the front end; its answer.
    static std::string line(const std::string& text)
    {
        // A bare path answers with the value, and a path followed by a value sets it. Errors
        // arrive in the same string, so tests that drop the answer of a setting line check the
        // member afterwards.
        std::string answer;
        mox2::G_simple_line_parser->execute_line(text, answer);
        return answer;
    }
    // Descends a dotted path from the root.
    static void walk(WrapperTree& tree, const std::string& path)
    {
        // An empty path stays at the root. For "AI.HeliControlerLight", 21 characters long, the
        // first step takes "AI" and moves start to 3; the second finds no dot, takes the rest up
        // to 21 and moves start to 22, which ends the loop.
        for (std::size_t start = 0; !path.empty() && start <= path.size();) {
            // Without a further dot find returns npos, which min cuts down to the length of the
            // path.
            const std::size_t dot = std::min(path.find('.', start), path.size());
            EXPECT_TRUE(tree.descend(path.substr(start, dot - start).c_str())) << path;
            start = dot + 1;
        }
    }
    // The names the tree offers at the end of a dotted path, in its order.
    static Strings offered(const std::string& path)
    {
        // A fresh tree for each call, so the position left by an earlier walk has no influence.
        WrapperTree tree(Wrapper::RootNodePtr);
        walk(tree, path);
        Strings names;
        // Slots without a wrapper are skipped, so the result can be shorter than the tree's count.
        for (int i = 0; i < tree.numOfWrappers(); ++i)
            if (Wrapper* w = tree.wrapper(i))
                names.push_back(w->name());
        return names;
    }
    // The flags of the entry a dotted path ends with.
    static unsigned flags(const std::string& path)
    {
        // The flags belong to the entry as its parent lists it, so the walk stops one step early
        // and the last name is looked up there. For a path without a dot, such as "AI", the parent
        // is the root.
        const std::size_t dot = path.rfind('.');
        WrapperTree tree(Wrapper::RootNodePtr);
        walk(tree, dot == std::string::npos ? "" : path.substr(0, dot));
        const int i = tree.wrapperInx(path.substr(dot == std::string::npos ? 0 : dot + 1).c_str());
        // An unknown name gives 0xff, which none of the expected values equals, so it fails the
        // comparison instead of reading a wrapper at a negative index.
        return i >= 0 ? tree.wrapper(i)->m_flags.bits() : 0xffu;
    }
};

TEST_F(AIWrappersTest, ControllersListTheirManoeuvresAndEachItemItsParameters)
{
    // The vectors are compared with their order. The controllers come alphabetically here, while
    // the manoeuvres below keep an order of their own that is the same for the four controllers.
    EXPECT_EQ(offered("AI"), (Strings{"HeliControlerAssault", "HeliControlerHeavy", "HeliControlerHeavyAssault",
                                      "HeliControlerLight"}));
    const Strings order = {"Stabilize", "Aim", "Stop", "Up", "Down", "Forward", "Right", "Left"};
    for (const char* controller : {"Light", "Heavy", "Assault", "HeavyAssault"})
        EXPECT_EQ(offered(std::string("AI.HeliControler") + controller + ".Behaviours"), order) << controller;
    EXPECT_EQ(offered("AI.HeliControlerLight"), Strings{"Behaviours"});

    // The order of the parameters is left open by comparing sets.
    const std::set<std::string> forwardEntries = {
        "weight",         "Draw_Eval",    "Draw_Exec",    "MaxLimit",     "ForwardLimitMax", "ForwardLimitMin",
        "ForwardLimitInv", "Div_LimitMax", "Div_LimitMin", "Div_Factor",   "max_height",      "Accel_Limit",
        "HeightLim",      "ProjScale1",   "ProjScale2",   "ProjScale3",   "Min_speed",       "Acceptable_height"};
    const Strings forward = offered("AI.HeliControlerLight.Behaviours.Forward");
    EXPECT_EQ(std::set<std::string>(forward.begin(), forward.end()), forwardEntries);
    // A set swallows duplicates, so the size is compared as well to catch a name offered twice.
    EXPECT_EQ(forward.size(), forwardEntries.size());
    const Strings stop = offered("AI.HeliControlerHeavy.Behaviours.Stop");
    EXPECT_EQ(std::set<std::string>(stop.begin(), stop.end()),
              (std::set<std::string>{"weight", "Draw_Eval", "Draw_Exec", "StopSpeed", "DotLimit", "forLimitInv",
                                     "forLimit"}));
    // The climb's dot limit has no entry.
    const Strings up = offered("AI.HeliControlerLight.Behaviours.Up");
    EXPECT_EQ(std::set<std::string>(up.begin(), up.end()),
              (std::set<std::string>{"weight", "Draw_Eval", "Draw_Exec", "Rot_Speed_Limit"}));

    // Read property, saved in trees, class member; the structure is saved
    // and returns its objects as their own classes.
    for (const char* path : {"AI.HeliControlerLight.Behaviours.Forward.ProjScale1",
                             "AI.HeliControlerLight.Behaviours.Forward.weight",
                             "AI.HeliControlerLight.Behaviours.Down.Draw_Exec",
                             "AI.HeliControlerLight.Behaviours.Left.PitchLimit"})
        EXPECT_EQ(flags(path), 0x15u) << path;
    // 0x15 is made of the bits 0x01, 0x04 and 0x10. The 0x04 recurs in all the entries checked
    // here, and a controller or a manoeuvre has 0x02 in addition, which makes 0x06. "AI" and the
    // manoeuvre list have 0x04 alone.
    EXPECT_EQ(flags("AI"), 0x04u);
    EXPECT_EQ(flags("AI.HeliControlerHeavyAssault"), 0x06u);
    EXPECT_EQ(flags("AI.HeliControlerLight.Behaviours"), 0x04u);
    EXPECT_EQ(flags("AI.HeliControlerLight.Behaviours.Aim"), 0x06u);
}

TEST_F(AIWrappersTest, NamesReachTheirOwnClassesMembersWithoutRegardToCase)
{
    EXPECT_EQ(line("AI.HeliControlerLight.Behaviours.Forward.ProjScale1"), "0.5");
    // The whole path is in small letters, so case is ignored at each step and not just for the
    // last name.
    EXPECT_EQ(line("ai.helicontrolerlight.behaviours.forward.projscale1"), "0.5");
    // Down writes it with a small l, Stop with a capital one.
    EXPECT_EQ(line("AI.HeliControlerLight.Behaviours.Down.DotLimit"), "0.75");
    EXPECT_EQ(line("AI.HeliControlerLight.Behaviours.Stop.Dotlimit"), "0.7");
    EXPECT_EQ(line("AI.HeliControlerLight.Behaviours.Stop.StopSpeed"), "4");

    // Left and Right hold the same names with different values.
    EXPECT_EQ(line("AI.HeliControlerLight.Behaviours.Left.MaxLimit"), "-0.1");
    EXPECT_EQ(line("AI.HeliControlerLight.Behaviours.Right.MaxLimit"), "0.1");
    line("AI.HeliControlerLight.Behaviours.Right.PitchLimit 0.25");
    // The value is checked on the object itself, so a tree that merely remembered the text would
    // not pass.
    EXPECT_EQ(moveOf<HeliMove_Right>(g_generic_heli_move_ControlLight, HMRight).PitchLimit, 0.25f);
    // Left has a PitchLimit too; 0.45 shows that the setting did not reach it by way of the shared
    // name.
    EXPECT_EQ(moveOf<HeliMove_Left>(g_generic_heli_move_ControlLight, HMLeft).PitchLimit, 0.45f);

    // The tree spells the controller with one l, and the usual spelling is not accepted. The error
    // quotes only the step that failed, not the full path.
    EXPECT_EQ(line("AI.HeliControllerLight.Behaviours.Forward.ProjScale1"),
              "Error unknown function HeliControllerLight");
    // Neither name is among the eight manoeuvres the controllers list.
    EXPECT_EQ(line("AI.HeliControlerLight.Behaviours.Default.weight"), "Error unknown function Default");
    EXPECT_EQ(line("AI.HeliControlerLight.Behaviours.Backward.MaxLimit"), "Error unknown function Backward");
}

TEST_F(AIWrappersTest, AValueSetOnOneClassLeavesTheOthersAsTheyWere)
{
    line("AI.HeliControlerLight.Behaviours.Forward.ProjScale1 0.7");
    EXPECT_EQ(line("AI.HeliControlerLight.Behaviours.Forward.ProjScale1"), "0.7");
    EXPECT_EQ(forward(g_generic_heli_move_ControlLight).ProjScale1, 0.7f);
    // The casts bring the controllers to one pointer type, which the braced list needs in order to
    // be deduced.
    for (GenericMoveControl* other : {static_cast<GenericMoveControl*>(&g_generic_heli_move_ControlHeavy),
                                      static_cast<GenericMoveControl*>(&g_generic_heli_move_ControlAssault)})
        EXPECT_EQ(forward(*other).ProjScale1, 0.5f);
    // This controller has a default of its own, 0.6, so it is checked apart from the two with 0.5.
    EXPECT_EQ(forward(g_generic_heli_move_ControlHeavyAssault).ProjScale1, 0.6f);
    EXPECT_EQ(line("AI.HeliControlerHeavy.Behaviours.Forward.ProjScale1"), "0.5");

    // No bounds: every value of the type is taken as it is.
    line("AI.HeliControlerLight.Behaviours.Forward.weight -3");
    // A negative weight arrives unclamped.
    EXPECT_EQ(forward(g_generic_heli_move_ControlLight).weight, -3);
    line("AI.HeliControlerLight.Behaviours.Forward.Draw_Eval 1");
    EXPECT_TRUE(forward(g_generic_heli_move_ControlLight).Draw_Eval);
    // Draw_Eval exists on each manoeuvre, so both a neighbour in the same controller and the same
    // manoeuvre in another one are checked.
    EXPECT_FALSE(moveOf<HeliMove_Stop>(g_generic_heli_move_ControlLight, HMStop).Draw_Eval);
    EXPECT_FALSE(forward(g_generic_heli_move_ControlHeavy).Draw_Eval);
}

TEST_F(AIWrappersTest, AWeightOfZeroTakesAManoeuvreOutOfTheRanking)
{
    helitest::HeliWorld w;
    // The helicopter faces along z, and the target lies 500 straight ahead at the same height of
    // 100, a position in which Forward is expected to win the ranking.
    w.heli().ai.position = Vec3(0.0f, 100.0f, 0.0f);
    w.heli().heading(Vec3(0, 0, 1));
    // The recorder gathers the lines drawn, which is how the test sees whether Forward's entry
    // test ran at all.
    helitest::LineRecorder lines;
    GenericMoveControl& light = g_generic_heli_move_ControlLight;
    const Vec3 ahead(0.0f, 100.0f, 500.0f);
    // Forward's entry test draws its line only while it is ranked.
    line("AI.HeliControlerLight.Behaviours.Forward.Draw_Eval 1");
    light.update(&w.bot(), ahead);
    // An ASSERT, because the next line dereferences the result.
    ASSERT_NE(light.currentMove(&w.bot()), nullptr);
    EXPECT_EQ(light.currentMove(&w.bot())->name, "Forward");
    // This first half is the control: with its weight in place Forward does draw, so the empty
    // list further down means something.
    EXPECT_EQ(lines.lines.size(), 1u);

    line("AI.HeliControlerLight.Behaviours.Forward.weight 0");
    // The line from the first update has to go, or the check for emptiness would fail on it.
    lines.lines.clear();
    // Forward is the current manoeuvre when its weight drops to 0. Two updates cover both the one
    // that meets it still running and the one after that.
    light.update(&w.bot(), ahead);
    light.update(&w.bot(), ahead);
    EXPECT_TRUE(lines.lines.empty()) << "neither ranked nor kept";
}

TEST_F(AIWrappersTest, TheManoeuvreListsCannotBeEdited)
{
    WrapperTree tree(Wrapper::RootNodePtr);
    ASSERT_TRUE(tree.descend("AI"));
    ASSERT_TRUE(tree.descend("HeliControlerHeavy"));
    const WNodePtr controller = tree.currentNode();
    // The wrapper is looked up at the controller's node, and the cast gives null if the entry is
    // not a list.
    auto* list = dynamic_cast<ListWrapper*>(wrapMan->wrapper(controller, "Behaviours"));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isMutable());
    // A reference to the live list, with a copy taken next to it, so the final comparison sees any
    // change the calls below make.
    std::vector<Move*>& moves = g_generic_heli_move_ControlHeavy.getMoveList();
    const std::vector<Move*> before = moves;

    // The manoeuvre to add is a real one from another controller, so a refusal cannot be put down
    // to a bad item. The list takes a pointer to the element, here the address of a Move pointer.
    Move* extra = g_generic_heli_move_ControlLight.findMove(HMForward);
    EXPECT_FALSE(list->addItem(controller, &extra));
    // With an item active, the refusal to remove cannot come from there being nothing to remove.
    ASSERT_TRUE(list->activateFirstItem(controller));
    EXPECT_FALSE(list->removeActiveItem(controller));
    // No result is checked here; that nothing was removed shows only in the comparison that
    // follows.
    list->removeAll(controller);
    EXPECT_EQ(moves, before);
    // Nor does the tree offer a way to add or remove.
    for (const std::string& name : offered("AI.HeliControlerHeavy.Behaviours"))
        EXPECT_TRUE(name != "ADD" && name != "REMOVE") << name;
}

// A tree file the console runs by its name without extension, and the
// console's access rule for the same paths.
class AIWrappersConsole : public AIWrappersTest {
protected:
    // Stands in for the loader the console's tree files go through. It is static and so has no
    // fixture to ask, which is why the directory is kept in s_dir.
    static bool load(const char* name, char*& data, unsigned& size)
    {
        std::ifstream in(s_dir / name, std::ios::binary);
        // For a missing file the two outputs are left as they were.
        if (!in)
            return false;
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        // The buffer is handed over to the caller and not freed here. It has no terminating zero,
        // so size is the only mark of its end.
        data = new char[text.size()];
        std::copy(text.begin(), text.end(), data);
        size = static_cast<unsigned>(text.size());
        return true;
    }
    void SetUp() override
    {
        s_dir = m_dir.path();
        // The old loader has to be saved before the next line replaces it. The save and crypt
        // callbacks are passed back unchanged, since the three can only be set together through
        // this call.
        m_previous = G_LoadFile_callback;
        setWrapperFileCallbacks(G_SaveFile_callback, &load, G_CryptFile_callback);
    }
    void TearDown() override
    {
        // The callbacks are global, so the old loader returns before the temporary directory goes
        // away with the fixture. The base version is then called by name, as this override would
        // otherwise skip putting the tuned values back.
        setWrapperFileCallbacks(G_SaveFile_callback, m_previous, G_CryptFile_callback);
        AIWrappersTest::TearDown();
    }
    std::pair<int, std::string> statement(const std::string& text, mox2::AccessType access)
    {
        // Pairs the console's code with its text. In these tests 0 comes with an answer and 2 with
        // a refusal or an unknown name.
        std::string result;
        const int code = m_console.handleCommand(text, result, access);
        return {code, result};
    }

    static inline std::filesystem::path s_dir;
    TempDir m_dir;
    LoadFileCallback m_previous = nullptr;
    mox2::io::OldConsole m_console;
};

TEST_F(AIWrappersConsole, ATreeFileRunByNameSetsAParameter)
{
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before the console runs it. Elements nest like the steps of a dotted path, and the
    // attribute names the parameter.
    std::ofstream(s_dir / "heliTuning.wst") << "<?xml version=\"1.0\"?>\n<WRAPPER_TREE VERS = \"1.1\">\n"
                                               "<AI><HeliControlerAssault><Behaviours>\n"
                                               "  <Stop StopSpeed = \"6\"></Stop>\n"
                                               "</Behaviours></HeliControlerAssault></AI>\n</WRAPPER_TREE>\n";
    std::string result;
    // The name is given without ".wst". On failure the console's answer is printed.
    EXPECT_TRUE(m_console.run("heliTuning", false, "", "", "", "", "", "", "", "", result)) << result;
    EXPECT_EQ(moveOf<HeliMove_Stop>(g_generic_heli_move_ControlAssault, HMStop).StopSpeed, 6.0f);
    // The file names only the assault controller, so the light one keeps its 4.
    EXPECT_EQ(moveOf<HeliMove_Stop>(g_generic_heli_move_ControlLight, HMStop).StopSpeed, 4.0f);
}

TEST_F(AIWrappersConsole, OnlyFullAccessLinesReachTheTree)
{
    const std::string path = "AI.HeliControlerLight.Behaviours.Forward.ProjScale1";
    EXPECT_EQ(statement(path, mox2::totalAccess), std::pair(0, std::string("0.5")));
    // The same path that answers with full access is refused with 2 for an end user, and the text
    // says nothing about the value.
    EXPECT_EQ(statement(path + " 0.9", mox2::endUserAccess), std::pair(2, std::string("Unauthorized method!")));
    // The refusal has to come before the setting takes effect, hence the look at the member
    // itself.
    EXPECT_EQ(forward(g_generic_heli_move_ControlLight).ProjScale1, 0.5f);
    // The tree's own error is carried inside the console's message, so a mistyped name can still
    // be told apart from a refused one.
    EXPECT_EQ(statement("AI.HeliControllerLight", mox2::totalAccess),
              std::pair(2, std::string("Unknown object or method or: Error unknown function HeliControllerLight")));
}

} // namespace
} // namespace vorn::qz::ai

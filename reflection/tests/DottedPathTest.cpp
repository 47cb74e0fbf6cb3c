/*
 * Runs console lines such as "widget.count 7" through the line parser and compares the success
 * flag and the exact answer text with a table. Those lines go through the global
 * G_simple_line_parser to the bound objects behind it, so one line can change what a later line
 * reads. The splitting and listing tests instead build a manager of their own and look at a single
 * stage: cutting a line into path and arguments, or naming what may follow a path.
 */
#include "TestBindings.h"

#include "reflection/wrappers/SimpleWrapperMan.h"

using namespace vorn;
using namespace vorn::mox2;
using namespace rtest;

namespace {

class DottedPath : public Bound {};

struct LineCase {
    const char* line;
    bool result;
    const char* answer;
};

// The table is one session and its order matters: "WIDGET.Count 7" replaces the 3 read just before
// it, and "twice.widget.count" still expects that 7. "widget.weight 99" succeeds but reads back as
// 10, and "widget.count xyz" succeeds but leaves the 7 in place.
TEST_F(DottedPath, LinesAndTheirAnswers) {
    const LineCase cases[] = {
        {"", true, ""},
        {"    ", true, ""},
        {"  widget.count  ", true, "3"},
        {"WIDGET.Count 7", true, ""},
        {"widget.count", true, "7"},
        {"widget.scale  2   1.5 1 ", true, "3"},
        {"widget.scale 1", false, "Error to few arguments passed to function scale"},
        {"widget.count 1 2", false, "Error to many arguments passed to function count"},
        {"widget. 1", false, "Error to many arguments passed to function widget"},
        {"widget..count", false, "Error unknown function "},
        {".widget", false, "Error unknown function "},
        {"nothing", false, "Error unknown function nothing"},
        {"widget.part.size", false, "Error unknown function size"},
        {"widget.scale.x", false, "Error unknown function x"},
        {"twice.widget.count", true, "7"},
        {"widget.count.gears", true, "2"},
        {"widget.count.title.x", false, "Error function count does not return an active object"},
        {"widget.describe", true, "widget 7"},
        {"widget.weight 99", true, ""},
        {"widget.weight", true, "10"},
        {"counter 5", true, ""},
        {"counter", true, "5"},
        {"twice 4", true, "8"},
        {"widget.count xyz", true, ""},
        {"widget.count", true, "7"},
    };
    for (const auto& c : cases) {
        std::string answer;
        EXPECT_EQ(G_simple_line_parser->execute_line(c.line, answer), c.result) << c.line;
        EXPECT_EQ(answer, c.answer) << c.line;
    }
}

TEST_F(DottedPath, SplittingPathsAndArguments) {
    Simple_Local_Wrapper_Man man;
    Simple_Line_Parser parser(man);
    const struct {
        const char* line;
        std::vector<std::string> path;
        std::vector<std::string> args;
    } cases[] = {
        {"a..b", {"a", "", "b"}, {}},
        {".a", {"", "a"}, {}},
        {"a. 5", {"a"}, {"5"}},
        {"  a.b  \"x  y\"\t3 ", {"a", "b"}, {"\"x", "y\"", "3"}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> path, args;
        // get_funcs returns the offset where the arguments begin, so get_args runs second, on the
        // rest of the same line. In "a. 5" the empty part after the last dot is dropped, while
        // "a..b" keeps its empty middle part.
        const int end = parser.get_funcs(c.line, path);
        parser.get_args(c.line + end, args);
        EXPECT_EQ(path, c.path) << c.line;
        EXPECT_EQ(args, c.args) << c.line;
    }
}

TEST_F(DottedPath, ListingForCompletion) {
    Simple_Local_Wrapper_Man man;
    std::vector<std::string> names;
    EXPECT_TRUE(man.funcs_for_wrapper({}, names));
    // A trailing dot marks a name that leads further down, a trailing blank one that takes
    // arguments next.
    EXPECT_EQ(names, (std::vector<std::string>{"counter ", "slot.", "twice ", "widget."}));
    names.clear();
    EXPECT_FALSE(man.funcs_for_wrapper({"widget", "count"}, names));
    EXPECT_FALSE(man.funcs_for_wrapper({"nothing"}, names));
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(man.funcs_for_wrapper({"widget", "parts"}, names));
    EXPECT_EQ(names, std::vector<std::string>{"ADD."});
}

TEST_F(DottedPath, TreeEditingLinesAndHostileLinesDoNotCrash) {
    const char* lines[] = {
        ".", "..", "...x", "widget.parts.ADD", "widget.parts.ADD.BigPart", "widget.parts.ADD.Part 1",
        "widget.parts.part.REMOVE", "widget.parts.REMOVE", "widget.part.CREATE.BigPart", "widget.part.DELETE",
        "widget.part.CREATE", "widget.part.CREATE.Part", "widget.part.size 1000000000000",
        "slot.CREATE.Gadget", "slot.gears 4", "slot.part.CREATE.Part", "slot.parts.ADD.Part", "widget.part.DELETE",
        "widget.parts.part.size", "widget.parts.part.part.REMOVE", "widget.parts.NULL",
        "\xff\xfe\x80", "widget.\t.count", "widget.count\n5", "ADD", "CREATE", "DELETE", "REMOVE",
        "widget.part.CREATE.Widget", "widget.parts.ADD.Gadget", "twice 99999999999999 1",
    };
    // Neither result nor answer is checked per line; the expectations after the loop look at the
    // state the lines leave behind. Order counts here too: "slot.gears 4" needs the Gadget that
    // "slot.CREATE.Gadget" put there.
    for (const char* line : lines) {
        std::string answer;
        G_simple_line_parser->execute_line(line, answer);
    }
    std::string longLine(100000, 'a');
    longLine += ".b";
    std::string answer;
    EXPECT_FALSE(G_simple_line_parser->execute_line(longLine, answer));
    EXPECT_TRUE(g_gadget.parts.empty());  // the one part added was removed again
    // This has to hold before the static_cast below may be used.
    ASSERT_NE(dynamic_cast<Gadget*>(g_slot), nullptr);
    EXPECT_EQ(static_cast<Gadget*>(g_slot)->gears, 4);
    EXPECT_EQ(g_slot->parts.size(), 1u);
}

} // namespace

// Aliases (and the access their replacement runs with), the alias table's
// rules, and the run/include statements over in-memory script files.

#include "ConsoleTestSupport.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;
using namespace vorn::mox2::io::testing;

using Lines = std::vector<std::string>;

// The statements build on one another: they share one console, and the aliases left by earlier
// lines decide what later lines do. Code 1 here means done with nothing to show, 0 carries a text
// back, and 2 is a refusal.
TEST_F(ConsoleTest, AliasExpandsWithTheRestOfTheLine)
{
    EXPECT_EQ(statement("alias a \"Test.join x\""), (std::pair<int, std::string>{1, ""}));
    // The rest of the line is put behind the stored text, so "a y" becomes "Test.join x y" and the
    // command joins its two arguments to "xy". Leading blanks, as in the next statement, do not
    // stop the name from being found.
    EXPECT_EQ(statement("a y"), (std::pair<int, std::string>{0, "xy"}));
    EXPECT_EQ(statement("  a z"), (std::pair<int, std::string>{0, "xz"}));
    // The history shows the expanded lines, not the ones given. Defining the alias added nothing
    // to it.
    EXPECT_EQ(console.getOutputHistory(), (std::deque<std::string>{"Test.join x y", "Test.join x z"}));
    EXPECT_EQ(statement("alias a"), (std::pair<int, std::string>{0, "Alias: a = \"Test.join x\""}));
    EXPECT_EQ(statement("alias none"), (std::pair<int, std::string>{1, ""}));
    EXPECT_EQ(statement("alias"), (std::pair<int, std::string>{2, "Wrong syntax!: most have 2 arg."}));
    // Defining b as another alias is accepted; it is running it that fails. b expands to a, and a
    // would need a second expansion, which is past the allowed depth.
    EXPECT_EQ(statement("alias b a"), (std::pair<int, std::string>{1, ""}));
    EXPECT_EQ(statement("b"), (std::pair<int, std::string>{2, "Alias Error: Max alias depth has been reached!"}));
    // Run straight after the depth error to show that the failed expansion is not still being
    // counted: one level of alias works again.
    EXPECT_EQ(statement("a w"), (std::pair<int, std::string>{0, "xw"}));
    EXPECT_EQ(statement("listalias x"), (std::pair<int, std::string>{2, "Wrong syntax!"}));
    EXPECT_EQ(statement("unalias"), (std::pair<int, std::string>{2, "Wrong syntax!: most have 1 arg."}));
    // The alias was defined as b and is removed as B, so letter case does not matter in removal
    // either.
    EXPECT_EQ(statement("unalias B"), (std::pair<int, std::string>{1, ""}));
    EXPECT_EQ(statement("listalias").first, 1);
    EXPECT_EQ(console.getOutputHistory().back(), "Alias: a = \"Test.join x\"");
}

TEST_F(ConsoleTest, AddAliasRules)
{
    // The stored name is compared just for accepted rows (code 1); refused rows leave it empty.
    struct Case {
        const char* name;
        int code;
        const char* message;
        const char* stored;
    };
    // Refusals name the statement word in its lower-case form, not as it was given: "listAlias" is
    // reported as "listalias". QUIT is reported as "exit", since both words stand for the same
    // statement. A name with a hyphen is refused with its own spelling in the message.
    const Case cases[] = {
        {"My_Cmd", 1, "", "my_cmd"},
        {"do-it", 2, "Wrong syntax!: \"do-it\" not allowed as alias.", ""},
        {"QUIT", 2, "Wrong syntax!: \"exit\" not allowed as alias.", ""},
        {"exit", 2, "Wrong syntax!: \"exit\" not allowed as alias.", ""},
        {"Run", 2, "Wrong syntax!: \"run\" not allowed as alias.", ""},
        {"include", 2, "Wrong syntax!: \"include\" not allowed as alias.", ""},
        {"alias", 2, "Wrong syntax!: \"alias\" not allowed as alias.", ""},
        {"unalias", 2, "Wrong syntax!: \"unalias\" not allowed as alias.", ""},
        {"listAlias", 2, "Wrong syntax!: \"listalias\" not allowed as alias.", ""},
    };
    for (const Case& c : cases) {
        std::string name = c.name;
        std::string text = "echo 1";
        // Starts empty in each round, so the accepted row also proves that success writes no
        // message.
        std::string message;
        EXPECT_EQ(console.addAlias(name, text, message), c.code) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
        if (c.code == 1) {
            // The first entry can be read without a search because the table starts empty and
            // "My_Cmd" is the one row that gets in.
            EXPECT_EQ(console.getAliases().begin()->first, c.stored);
        }
    }
    std::string name = "my_cmd";
    std::string text = "echo 2";
    std::string message;
    // Adding a name that exists answers 1, the same as a new one, but the first text stays: "echo
    // 1" is still there, not "echo 2". A caller cannot tell from the code that the text was not
    // replaced.
    EXPECT_EQ(console.addAlias(name, text, message), 1);
    EXPECT_EQ(console.getAliases().at("MY_CMD").text, "echo 1");
}

// An end-user line must not plant text that a script later runs with its
// total access, nor hide a script's own statements behind an alias.
TEST_F(ConsoleTest, AliasRunsWithNoMoreAccessThanItsAuthor)
{
    // Three aliases with the names of script statements, in other letter cases, are defined with
    // end-user access before the script runs with more.
    typed("alias var \"Admin.record planted\"");
    typed("alias softrun \"Admin.record planted\"");
    typed("alias endIf \"echo hijacked\"");
    // Each statement must keep its own meaning here. v_x becomes 1, softRun passes over the absent
    // other.con in silence, and 1 == 2 is false, so the record line is skipped. If endIf were
    // replaced by its alias, "hijacked" could be printed and the block would stay open, hiding the
    // final echo.
    const Lines out = script("var v_x = 1\nsoftRun other.con\nif v_x == 2\nAdmin.record skipped\nendIf\necho v_x\n");
    EXPECT_TRUE(commandLog().calls.empty());
    EXPECT_EQ(out, (Lines{"Echo: 1"}));
    // In the player's own lines the alias still applies, with the player's access.
    EXPECT_EQ(typed("softrun x"), "Unauthorized method!");
    EXPECT_TRUE(commandLog().calls.empty());

    // A script's own alias keeps the script's access; typed, it is lowered.
    script("alias grant \"Admin.record granted\"\ngrant\n");
    // The script defines and uses the alias itself, so the replacement runs with the script's
    // access and is recorded.
    EXPECT_EQ(commandLog().calls, std::vector<std::string>{"granted"});
    EXPECT_EQ(typed("grant"), "Unauthorized method!");
    // Still one entry: the typed line was refused before the command could record anything.
    EXPECT_EQ(commandLog().calls.size(), 1u);
}

TEST_F(ConsoleTest, ScriptStatements)
{
    // A script's v_result comes back as the text of the run statement. With the arguments a, ""
    // and c it is 3, so an empty quoted argument still counts.
    files.files["args.con"] = "v_result = v_noArg\n";
    files.files["empty.con"] = "";
    files.files["nine.con"] = "echo v_arg8\n";
    EXPECT_EQ(statement("run args.con a \"\" c"), (std::pair<int, std::string>{1, "3"}));
    // Messages give the resolved name, with the extension added: "include missing" below reports
    // missing.inc. The soft forms turn the same failure into code 1.
    EXPECT_EQ(statement("run missing.con"), (std::pair<int, std::string>{2, "Could not open file: missing.con!"}));
    EXPECT_EQ(statement("include missing"), (std::pair<int, std::string>{2, "Could not include file: missing.inc!"}));
    EXPECT_EQ(statement("softRun missing.con").first, 1);
    EXPECT_EQ(statement("softInclude missing.inc").first, 1);
    EXPECT_EQ(statement("run"), (std::pair<int, std::string>{
                                    2, "\"run/include\" requires atleast 1 argument (filename [arg1 arg2 arg3 arg4])!"}));
    // Nine arguments are one more than a script can take. The run is refused with code 2 and no
    // text, and softRun lowers even this to code 1.
    EXPECT_EQ(statement("run nine.con 1 2 3 4 5 6 7 8 9"), (std::pair<int, std::string>{2, ""}));
    EXPECT_EQ(statement("softRun nine.con 1 2 3 4 5 6 7 8 9"), (std::pair<int, std::string>{1, ""}));
    // Eight is the largest accepted number. Numbering starts at 1, so "eight" arrives in v_arg8,
    // the variable nine.con prints.
    EXPECT_EQ(statement("run nine.con 1 2 3 4 5 6 7 eight").first, 1);
    EXPECT_EQ(console.getOutputHistory().back(), "Echo: eight");
    // An empty file opens and has nothing to run, which counts as success, unlike a file that
    // cannot be opened.
    EXPECT_EQ(statement("run empty.con"), (std::pair<int, std::string>{1, ""}));
    // Typed lines cannot run scripts, and are told nothing.
    files.opened.clear();
    EXPECT_EQ(statement("run args.con", endUserAccess), (std::pair<int, std::string>{1, ""}));
    EXPECT_TRUE(files.opened.empty());
    // All the runs above, refused ones included, must have given back any level they took.
    EXPECT_EQ(console.getDepth(), 0);
}

TEST_F(ConsoleTest, RunGivesAScriptItsOwnLevelAndIncludeDoesNot)
{
    files.files["def.con"] = "var v_defined = 1\nv_result = 42\n";
    files.files["def.inc"] = "var v_defined = 1\n";
    std::string result;
    // The script's variables live on a level that goes away with it. Its v_result is copied out as
    // "42" first, and afterwards neither name can be found.
    EXPECT_TRUE(console.run("def.con", false, "", "", "", "", "", "", "", "", result));
    EXPECT_EQ(result, "42");
    std::string value;
    EXPECT_FALSE(console.exchangeVariable("v_defined", value));
    EXPECT_FALSE(console.exchangeVariable("v_result", value));
    // The same definition stays after an include, because the file runs on the caller's level. The
    // argument variables are left there too, even v_arg8 when no arguments were passed.
    EXPECT_TRUE(console.include("def"));
    EXPECT_TRUE(console.exchangeVariable("v_defined", value));
    EXPECT_TRUE(console.exchangeVariable("v_arg8", value));
}

TEST_F(ConsoleTest, ScriptLeavingBlocksOpenLeavesNoTrace)
{
    // Leaves two if blocks and a comment open. The "while 1" falls inside the comment, so it is
    // not taken as a loop.
    files.files["open.con"] = "if 1\nif 1\nbeginRem\nwhile 1\n";
    // The caller is itself inside an if when the run returns. Its endIf must close its own block;
    // if an inner block leaked out, "inside" or "after" would be missing.
    const Lines out = script("if 1\nrun open.con\necho inside\nendIf\necho after\n");
    EXPECT_EQ(out, (Lines{"Echo: inside", "Echo: after"}));
    EXPECT_EQ(console.getDepth(), 0);
}

TEST_F(ConsoleTest, NestedScriptsReportTheirOwnNames)
{
    files.files["inner.con"] = "Bad1\n";
    const Lines out = script("Bad0\nrun inner.con\nBad2\n");
    EXPECT_EQ(out, (Lines{"Error t.con (1): Bad0", "Error t.con: Wrong syntax!", "Error inner.con (1): Bad1",
                          "Error inner.con: Wrong syntax!", "Error t.con (3): Bad2", "Error t.con: Wrong syntax!"}));
    EXPECT_EQ(console.getWorkingFileAndLine(), "");
}

TEST_F(ConsoleTest, ScriptThatRunsItselfEndsWithAnError)
{
    files.files["self.con"] = "var v_x = 1\nrun self.con\n";
    files.files["selfinc.inc"] = "include selfinc\n";
    std::string result;
    // The outermost run still succeeds: the refusal happens in the innermost script, and there it
    // is an error of one statement. The scripts above it unwind without adding errors, so the
    // limit message stays last in the history.
    EXPECT_TRUE(console.run("self.con", false, "", "", "", "", "", "", "", "", result));
    EXPECT_EQ(console.getDepth(), 0);
    const std::string expected = "Error self.con: Script nesting deeper than 32, not running: self.con!";
    EXPECT_EQ(console.getOutputHistory().back(), expected);
    // An include opens no level of its own, yet it counts towards the same limit of 32.
    EXPECT_TRUE(console.include("selfinc"));
    EXPECT_EQ(console.getOutputHistory().back(),
              "Error selfinc.inc: Script nesting deeper than 32, not running: selfinc.inc!");
    EXPECT_EQ(console.getDepth(), 0);
}

TEST_F(ConsoleTest, ScriptNameResolution)
{
    struct Case {
        bool include;
        const char* workingPath;
        const char* file;
        const char* opened;
    };
    // None of these files exist, so every call fails and the name asked for is what gets compared.
    // A leading slash sets the working path aside and is then dropped, except when running
    // "/Settings/ServerSettings.con". For run, a dot in the directory counts as an extension
    // ("Mods/v1.2/x" gets none added); include still adds ".inc". Backslashes become slashes.
    const Case cases[] = {
        {false, "", "common", "common.con"},
        {true, "", "common", "common.inc"},
        {false, "Levels/Map1/", "init", "Levels/Map1/init.con"},
        {false, "Levels/Map1/", "/Objects/a.con", "Objects/a.con"},
        {false, "Levels/Map1/", "/Settings/ServerSettings.con", "/Settings/ServerSettings.con"},
        {true, "Levels/Map1/", "/Settings/ServerSettings.con", "Settings/ServerSettings.con"},
        {false, "Mods/v1.2/", "x", "Mods/v1.2/x"},
        {true, "Mods/v1.2/", "x", "Mods/v1.2/x.inc"},
        {false, "", "a\\b.con", "a/b.con"},
    };
    console.setUseRelativePaths(true);
    for (const Case& c : cases) {
        console.setWorkingPath(c.workingPath);
        files.opened.clear();
        std::string result;
        if (c.include) {
            EXPECT_FALSE(console.include(c.file, false, "", "", "", "", "", "", "", "", result));
        } else {
            EXPECT_FALSE(console.run(c.file, false, "", "", "", "", "", "", "", "", result));
        }
        // Stops the test here because the next line reads the first entry. A size of one also
        // proves that no second name is tried after a failure.
        ASSERT_EQ(files.opened.size(), 1u) << c.file;
        EXPECT_EQ(files.opened[0], c.opened);
    }
}

TEST_F(ConsoleTest, RelativeScriptsFollowTheirDirectory)
{
    console.setUseRelativePaths(true);
    files.files["Levels/Map1/init.con"] = "run sub.con\necho done\n";
    files.files["Levels/Map1/sub.con"] = "echo sub\n";
    files.unreadable = "Levels/broken.con";
    std::string result;
    // The file source looks up exact names, so "sub" is printed just when "run sub.con" was
    // resolved to Levels/Map1/sub.con. The working path follows the running script and is empty
    // again afterwards.
    EXPECT_TRUE(console.run("Levels/Map1/init.con", false, "", "", "", "", "", "", "", "", result));
    EXPECT_EQ(console.getOutputHistory(), (std::deque<std::string>{"Echo: sub", "Echo: done"}));
    EXPECT_EQ(console.getWorkingPath(), "");
    // A file that opens but cannot be read has its own message, apart from the "Could not open
    // file" one.
    EXPECT_FALSE(console.run("Levels/broken.con", false, "", "", "", "", "", "", "", "", result));
    EXPECT_EQ(result, "Could not read file: Levels/broken.con!");
}

#pragma once
// The console interpreter: reads a text line by line, recognises each
// statement by its first word (aliases, comments, blocks, conditionals,
// loops, variables and constants, commands of the registry, reflection
// paths, script files), keeps ten nesting levels with their variables and
// constants, the output and command histories, the line editor, the alias
// table and command completion.

#include <array>
#include <deque>
#include <list>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console/Console.h"
#include "core/console/ConsoleObjects.h"

namespace vorn::mox2::io {

// The statement keywords a line's first word may be.
enum class ConsoleKeyword : int;

// Orders names as strcasecmp does in the C locale (ASCII letters folded,
// compared up to the first NUL), inline: every variable use searches by it.
struct ConsoleNameLess {
    static int fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }
    bool operator()(const std::string& a, const std::string& b) const
    {
        const auto* x = reinterpret_cast<const unsigned char*>(a.c_str());
        const auto* y = reinterpret_cast<const unsigned char*>(b.c_str());
        for (;; ++x, ++y) {
            const int cx = fold(*x);
            const int cy = fold(*y);
            if (cx != cy)
                return cx < cy;
            if (cx == 0)
                return false;
        }
    }
};

class OldConsole : public Console {
public:
    // Nesting levels 0 to 9; script files may nest at most this many deep
    // (a script that runs itself ends with an error instead of exhausting
    // the stack).
    static constexpr int kMaxDepth = 9;
    static constexpr int kMaxScriptNesting = 32;
    // Longest line the reader takes; longer lines are reported and skipped.
    static constexpr std::size_t kMaxLineLength = 1022;
    static constexpr int kMaxArguments = 13;
    // Statements and loop passes that one top-level run (a script the driver
    // runs, a typed or remote line) may execute over all the scripts and
    // loops it starts: nesting and loop limits multiply, so a script that
    // runs itself twice would otherwise do 2^32 runs, and three nested
    // endless loops 10^9 passes. A million lines take well under a second,
    // and are far more than a mod's scripts execute in one run.
    static constexpr long kLineBudget = 1'000'000;
    // A run or include (started, refused for its nesting, or failed) costs
    // more than a line: the name is resolved, the file looked up, read and
    // set up; a small file read from disk costs about 15 to 30 lines. Each
    // counts this many lines against the budget.
    static constexpr long kRunLineCost = 50;
    // Runs and includes that one top-level run may start in all, so that
    // runs of nearly empty files cannot read files for long either.
    static constexpr int kMaxScriptRuns = 10'000;
    // Longest text that a substituted argument, an echo or command result
    // (and so a variable) may hold; longer ones are refused.
    static constexpr std::size_t kMaxValueLength = 64 * 1024;
    // Bytes that the variables and constants of all levels hold together
    // (names and values, and kEntryCost for each entry). Each value is short,
    // but a line copies one into a new name, so a small script could
    // otherwise hold its size times 64 KiB; a value that would pass the
    // total is refused with a warning and the old one stays.
    static constexpr std::size_t kMaxHeldBytes = 16 * 1024 * 1024;
    static constexpr std::size_t kEntryCost = 64;
    // Script errors one top-level run sends to the debug channel; a broken
    // line in a loop would otherwise flood the log. The one that stops a run
    // for its budget is always sent.
    static constexpr int kMaxReportedErrors = 100;
    // Longest line the output history keeps; the rest is cut.
    static constexpr std::size_t kMaxOutputLineLength = 4096;

    using NameTable = std::map<std::string, std::string, ConsoleNameLess>;

    struct Level {
        NameTable variables;
        NameTable constants;
        bool recordingWhile = false;
        std::list<std::string> whileBody;
        int nestedWhileCount = 0;
        std::string whileLeft, whileOperator, whileRight;
        int remDepth = 0;
        int noExecutionDepth = 0;
        int skippedIfNesting = 0;
        bool branchActive = false;
        bool branchTaken = false;
        bool inIf = false;
        bool elseSeen = false;
        bool returned = false;
        // What the two tables hold, as kMaxHeldBytes counts it.
        std::size_t heldBytes = 0;

        void reset() { *this = Level(); }
    };

    // An alias keeps the access of the line that defined it: its replacement
    // never runs with more access than its author had.
    struct Alias {
        std::string text;
        AccessType access = endUserAccess;
    };
    using AliasTable = std::map<std::string, Alias, ConsoleNameLess>;

    OldConsole();
    ~OldConsole() override = default;
    OldConsole(const OldConsole&) = delete;
    OldConsole& operator=(const OldConsole&) = delete;

    // Console
    void executeLine(const std::string& text, std::string& result, bool echoLine, bool showResult,
                     bool addToHistory, bool quiet, bool fromScript) override;
    void executeLines(const std::list<std::string>& lines, std::list<std::string>& results, bool echoLine,
                      bool showResult, bool addToHistory) override;
    void output(const std::string& text) override;
    void updateAsciiKey(char key) override;
    void updateGameInput(const GameInputView& input) override;
    void updateKeyMacros(const GameInputView& input) override;
    void getLines(int count, std::vector<std::string>& lines) const override;
    bool run(const std::string& file, bool soft = false, const std::string& argument1 = "",
             const std::string& argument2 = "", const std::string& argument3 = "",
             const std::string& argument4 = "", const std::string& argument5 = "",
             const std::string& argument6 = "", const std::string& argument7 = "",
             const std::string& argument8 = "", std::string& result = result_string) override;
    bool include(const std::string& file, bool soft = false, const std::string& argument1 = "",
                 const std::string& argument2 = "", const std::string& argument3 = "",
                 const std::string& argument4 = "", const std::string& argument5 = "",
                 const std::string& argument6 = "", const std::string& argument7 = "",
                 const std::string& argument8 = "", std::string& result = result_string) override;
    bool bindKeyToConsoleScript(int slot, const std::string& script) override;
    void setExitCallBack(void (*callback)()) override { mExitCallBack = callback; }
    void update(char key, std::string& line, std::vector<std::string>& newLines) override;
    bool addVariable(const std::string& name, const std::string& value) override;
    bool addConstant(const std::string& name, const std::string& value) override;
    std::string listVariables(const std::string& prefix) override;
    std::string listConstants(const std::string& prefix) override;
    void setEchoErrors(bool on) override { mEchoErrors = on; }
    bool getEchoErrors() const override { return mEchoErrors; }
    void setEcho(bool on) override { mEcho = on; }
    bool getEcho() const override { return mEcho; }
    void setMaxLineSize(int size) override { mMaxLineSize = size; }
    int getMaxLineSize() const override { return mMaxLineSize; }
    void setMaxHistorySize(int size) override;
    int getMaxHistorySize() const override { return mMaxOutputHistory; }
    void setMaxCommandHistorySize(int size) override;
    int getMaxCommandHistorySize() const override { return mMaxCommandHistory; }
    void setUseRelativePaths(bool on) override { mUseRelativePaths = on; }
    bool getUseRelativePaths() const override { return mUseRelativePaths; }
    const std::string& getWorkingPath() const override { return mWorkingPath; }
    void setWorkingPath(const std::string& path) override { mWorkingPath = path; }
    const std::string& getWorkingFile() const override { return mWorkingFile; }
    int getWorkingLine() const override { return mWorkingLine; }
    std::string getWorkingFileAndLine() const override;
    const std::string& getWorkingConsoleLine() const override { return mWorkingConsoleLine; }
    void setAccess(int access) override { mAccess = access; }
    int getAccess() const override { return mAccess; }
    void setCurrentLine(std::string& line) override;

    // Statements
    int handleCommand(const std::string& line, std::string& resultText, AccessType access);
    int getArgs(std::istringstream& in, std::string* arguments, std::string* rawArguments, int maxArguments,
                std::string& error, int firstSubstituted);
    // The same from `at` of `line`, leaving `at` after the last argument read.
    int getArgs(const std::string& line, std::size_t& at, std::string* arguments, std::string* rawArguments,
                int maxArguments, std::string& error, int firstSubstituted);
    bool incDepth();
    bool decDepth();
    int getDepth() const { return mDepth; }
    // The line budget and the run limit of a top-level run; lowered by tests
    // and fuzzing.
    void setLineBudget(long budget) { mLineBudget = budget; }
    void setScriptRunLimit(int runs) { mScriptRunLimit = runs; }

    // Variables and constants
    bool setVariable(const std::string& name, const std::string& value);
    // Whether `level` may hold `added` bytes more in place of `removed`;
    // warns when not.
    bool mayHold(Level& level, const std::string& name, std::size_t removed, std::size_t added) const;
    bool exchangeVariable(const std::string& name, std::string& value) const;
    bool exchangeConstant(const std::string& name, std::string& value) const;
    bool exchangeVarsAndConsts(const std::string& text, std::string& value, std::string& error) const;
    bool calcBooleanExpr(const std::string& left, const std::string& op, const std::string& right, bool& result,
                         std::string& error) const;

    // Line editor and aliases
    void setPrompt(const std::string& prompt) { mPrompt = prompt + " "; }
    const std::string& getPrompt() const { return mPrompt; }
    const std::string& getEditLine() const { return mEditLine; }
    // `definerAccess` is the access of the line that defines the alias.
    int addAlias(std::string& name, std::string& text, std::string& message,
                 AccessType definerAccess = endUserAccess);
    const AliasTable& getAliases() const { return mAliases; }
    static int get_funcs(const char* text, std::vector<std::string>& parts);
    const std::deque<std::string>& getOutputHistory() const { return mOutputHistory; }
    const std::deque<std::string>& getCommandHistory() const { return mCommandHistory; }

    // Completion
    void autoCompletion();
    void wrapperAutoCompletion();

private:
    // Marks a top-level run (the outermost executeLine, run, include or
    // statement): it starts with the whole line budget.
    class RunScope {
    public:
        explicit RunScope(OldConsole& console);
        ~RunScope() { --mConsole.mRunNesting; }
        RunScope(const RunScope&) = delete;
        RunScope& operator=(const RunScope&) = delete;

    private:
        OldConsole& mConsole;
    };

    // `result` null: the statements' texts are not collected.
    void executeText(const std::string& text, std::string* result, bool echoLine, bool showResult,
                     bool addToHistory, bool quiet, bool fromScript);
    // Takes one line or loop pass from the budget; false with the message
    // once it is spent, and the run then stops.
    bool chargeBudget(std::string& message, long lines = 1);
    // The same for a run or include of a script file inside a top-level run:
    // its line cost, and one of the runs the top-level run may start.
    bool chargeScriptRun(std::string& message);
    // Ends the top-level run with `message`, reported where it ran out.
    void spendBudget(std::string& message, std::string text);
    void reportScriptError(const std::string& message, bool always);
    // The steps of handleCommand, in the order a line passes them; a step
    // that answers a code ends the line there.
    static std::string firstWord(const std::string& line, std::size_t& at);
    std::optional<int> handleComment(ConsoleKeyword key, Level& level, std::string& resultText);
    std::optional<int> handleNoExecutionBlock(ConsoleKeyword key, Level& level, std::string& resultText);
    static bool skipsInactiveBranch(ConsoleKeyword key, Level& level);
    static bool recordsLoopBody(const std::string& line, ConsoleKeyword key, Level& level);
    std::optional<int> handleReturnOrQuit(ConsoleKeyword key, Level& level, std::string& resultText);
    int handleStatementWithArguments(const std::string& line, std::size_t at, const std::string& word,
                                     ConsoleKeyword key, std::string& resultText, AccessType access);
    int handleAlias(const std::string& line, const std::string& word, std::streamoff afterWord,
                    std::string& resultText, AccessType access);
    int handleWhile(std::string* arguments, std::string* rawArguments, int count, std::string& resultText);
    int handleEndWhile(int count, std::string& resultText);
    int handleIf(const std::string& word, std::string* arguments, int count, std::string& resultText);
    int handleVarConst(const std::string& word, std::string* arguments, std::string* rawArguments, int count,
                       std::string& resultText);
    int handleVariableStatement(const std::string& word, std::string* arguments, int count,
                                std::string& resultText);
    int handleAliasStatement(const std::string& word, std::string* arguments, int count, std::string& resultText,
                             AccessType access);
    int handleCommandStatement(const std::string& word, std::string* arguments, std::string* rawArguments,
                               int count, bool isEcho, std::string& resultText, AccessType access);
    // The steps of handleCommandStatement.
    bool takeResultVariable(const std::string* rawArguments, int count, std::string& resultVariable, int& n,
                            std::string& resultText);
    int runScriptStatement(const std::string& word, const std::string* arguments, int n, std::string& resultText);
    int runEcho(const std::string* arguments, int n, const std::string& resultVariable, std::string& resultText);
    bool runReflectionPath(const std::string& word, const std::string* arguments, int n, std::string& answer);
    int runReflectionStatement(const std::string& word, const std::string* arguments, int n,
                               std::string& resultText, AccessType access);
    int runSleepingCommand(const std::string& word, const std::string* arguments, int n,
                           const std::string& resultVariable, std::string& resultText, AccessType access);
    int runCommand(ConsoleObject& object, std::string* arguments, int n, std::string& resultText,
                   AccessType access);
    static bool acceptsArgumentCount(ConsoleObject& object, int n, std::string& resultText);
    bool runFile(const std::string& file, bool include, const std::string* arguments, std::string& result);
    void addHistoryLine(const std::string& line);
    void closeLevelsDownTo(int depth);

    std::deque<std::string> mOutputHistory;
    int mMaxOutputHistory = 1024;
    int mNewLineCount = 0;
    std::deque<std::string> mCommandHistory;
    int mMaxCommandHistory = 10;
    std::string mEditLine;
    int mMaxLineSize = 100;
    std::string mPrompt = "> ";
    int mLinesPerPage = 8;
    int mScrollPage = 0;
    int mHistoryPosition = 0;
    bool mUseRelativePaths = false;
    std::string mWorkingPath;
    std::string mWorkingFile;
    std::string mWorkingConsoleLine;
    int mAccess = endUserAccess;
    std::array<std::string, 5> mKeyMacroScripts;
    void (*mExitCallBack)() = nullptr;
    int mLastCompletionLength = 10000;
    bool mObjectMode = false;
    int mTabCount = 0;
    std::string mCompletionWord;
    bool mExtendedKeyPending = false;
    bool mEchoErrors = true;
    bool mEcho = true;
    std::string mCurrentScriptName;
    int mWorkingLine = 0;
    std::array<Level, kMaxDepth + 1> mLevels;
    Level* mCurrentLevel = &mLevels[0];
    int mDepth = 0;
    bool mArchiveFlag = false;
    AliasTable mAliases;
    int mAliasDepth = 0;
    int mScriptNesting = 0;
    long mLineBudget = kLineBudget;
    long mLinesExecuted = 0;
    int mScriptRunLimit = kMaxScriptRuns;
    int mScriptRuns = 0;
    std::string mBudgetMessage;
    int mRunNesting = 0;
    bool mBudgetSpent = false;
    bool mBudgetReportDue = false;
    int mErrorsReported = 0;
};

} // namespace vorn::mox2::io

/*
 * Runs console text line by line: executeText splits it, charges each statement to the run's
 * budget and gives it to handleCommand, which answers a code: 0 for a result, 1 for nothing to
 * show, 2 for an error, 3 for an echo. The state that spans lines (open comments, branches, loops
 * being recorded) lives in the current nesting level, so each statement first passes the filters
 * for these in a fixed order. Script files, loop passes and aliases re-enter the same path, and
 * the outermost entry resets the counters they share.
 */
#include "console/OldConsole.h"

#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>
#include <strings.h>

#include "console/ConsoleExpressions.h"
#include "core/diagnostics/Debug.h"
#include "core/strings/StringUtils.h"

namespace vorn::mox2::io {

// The statement keywords, found by one table search of the lower-cased
// word instead of a case-insensitive compare per keyword.
enum class ConsoleKeyword : int {
    None, Rem, BeginRem, EndRem, BeginNoExecution, EndNoExecution, If, EndIf, Else, ElseIf, While, EndWhile,
    Return, Quit, Exit, Var, Const, Echo, Alias, ListAlias, Unalias
};

namespace {

bool is(const std::string& word, const char* keyword)
{
    return strcasecmp(word.c_str(), keyword) == 0;
}

// Inline: asked of every statement's first word (prefix in lower case).
bool beginsWith(const std::string& text, const char* prefix)
{
    const char* c = text.c_str();
    // A text shorter than the prefix fails at its terminator, before anything behind it is read.
    for (; *prefix; ++prefix, ++c)
        if (ConsoleNameLess::fold(static_cast<unsigned char>(*c)) != static_cast<unsigned char>(*prefix))
            return false;
    return true;
}

// A result that a variable could not hold is refused, not stored or shown.
bool fitsValue(std::size_t length, std::string& error)
{
    if (length <= OldConsole::kMaxValueLength)
        return true;
    error = "Result longer than " + std::to_string(OldConsole::kMaxValueLength) + " bytes refused!";
    return false;
}

// These words are accepted without a dot and go to runScriptStatement instead of a console object.
bool isScriptStatement(const std::string& word)
{
    return is(word, "run") || is(word, "softRun") || is(word, "include") || is(word, "softInclude");
}

// Answers None for a word that is no keyword; handleCommand then treats it as a variable, constant
// or command.
ConsoleKeyword keywordOf(const std::string& word)
{
    struct Entry {
        std::string_view name; // lower case
        ConsoleKeyword keyword;
    };
    static constexpr Entry kKeywords[] = {
        {"rem", ConsoleKeyword::Rem},       {"beginrem", ConsoleKeyword::BeginRem}, {"endrem", ConsoleKeyword::EndRem},
        {"beginnoexecution", ConsoleKeyword::BeginNoExecution},           {"endnoexecution", ConsoleKeyword::EndNoExecution},
        {"if", ConsoleKeyword::If},         {"endif", ConsoleKeyword::EndIf},       {"else", ConsoleKeyword::Else},
        {"elseif", ConsoleKeyword::ElseIf}, {"while", ConsoleKeyword::While},       {"endwhile", ConsoleKeyword::EndWhile},
        {"return", ConsoleKeyword::Return}, {"quit", ConsoleKeyword::Quit},         {"exit", ConsoleKeyword::Exit},
        {"var", ConsoleKeyword::Var},       {"const", ConsoleKeyword::Const},       {"echo", ConsoleKeyword::Echo},
        {"alias", ConsoleKeyword::Alias},   {"listalias", ConsoleKeyword::ListAlias}, {"unalias", ConsoleKeyword::Unalias},
    };
    // Compared as C strings: a word is read up to its first NUL.
    const std::size_t length = std::strlen(word.c_str());
    // Exactly the length of the longest keyword, "beginnoexecution". No terminator is stored, as
    // the search key carries its length; a longer keyword in the table needs a larger buffer.
    char lower[16];
    if (length > sizeof lower)
        return ConsoleKeyword::None;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = word[i];
        lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    const std::string_view key(lower, length);
    for (const Entry& entry : kKeywords)
        if (entry.name == key)
            return entry.keyword;
    return ConsoleKeyword::None;
}

// The white space of the C locale, whatever locale is set.
bool isSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

OldConsole::OldConsole() = default;

// ---- Lines

OldConsole::RunScope::RunScope(OldConsole& console) : mConsole(console)
{
    // Only the outermost scope resets the counters. Nested scripts, loops and statements share one
    // budget, so splitting work over many scripts does not extend it.
    if (mConsole.mRunNesting++ == 0) {
        mConsole.mLinesExecuted = 0;
        mConsole.mScriptRuns = 0;
        mConsole.mBudgetSpent = false;
        mConsole.mBudgetReportDue = false;
        mConsole.mErrorsReported = 0;
    }
}

// Once the error limit is passed, a single closing note is written and later errors are only
// counted. `always` lets the budget report through even then.
void OldConsole::reportScriptError(const std::string& message, bool always)
{
    // The console's history is shown nowhere on a server. The line itself
    // is left out: it may carry a password.
    ++mErrorsReported;
    if (always || mErrorsReported <= kMaxReportedErrors)
        Debug(DT_Warning, __FILE__, __LINE__, "")
            << "Script error in " << mCurrentScriptName << "(" << mWorkingLine << "): " << message;
    else if (mErrorsReported == kMaxReportedErrors + 1)
        Debug(DT_Warning, __FILE__, __LINE__, "")
            << "More than " << kMaxReportedErrors << " script errors in this run; no more are reported";
}

bool OldConsole::chargeBudget(std::string& message, long lines)
{
    if (mBudgetSpent)
        return false;
    mLinesExecuted += lines;
    if (mLinesExecuted <= mLineBudget)
        return true;
    spendBudget(message, "Run stopped after " + std::to_string(mLineBudget) + " executed lines");
    return false;
}

// A script start counts against the limit of runs and also costs kRunLineCost lines, so many tiny
// scripts use up the line budget as well.
bool OldConsole::chargeScriptRun(std::string& message)
{
    if (mBudgetSpent)
        return false;
    if (++mScriptRuns > mScriptRunLimit) {
        spendBudget(message, "Run stopped after " + std::to_string(mScriptRunLimit) + " script runs");
        return false;
    }
    return chargeBudget(message, kRunLineCost);
}

// The text is fixed here because the script name and line change back while the nested runs
// return. The due flag makes executeText report it once.
void OldConsole::spendBudget(std::string& message, std::string text)
{
    mBudgetSpent = true;
    mBudgetReportDue = true;
    mBudgetMessage = std::move(text) + " at " + mCurrentScriptName + "(" + std::to_string(mWorkingLine) + ")!";
    message = mBudgetMessage;
}

void OldConsole::executeLine(const std::string& text, std::string& result, bool echoLine, bool showResult,
                             bool addToHistory, bool quiet, bool fromScript)
{
    executeText(text, &result, echoLine, showResult, addToHistory, quiet, fromScript);
}

// `result` may be null; otherwise the text of each statement, errors included, is appended to it
// without a separator. `fromScript` gives the lines total access and makes them advance the
// working line.
void OldConsole::executeText(const std::string& text, std::string* result, bool echoLine, bool showResult,
                             bool addToHistory, bool quiet, bool fromScript)
{
    const RunScope scope(*this);
    // Each call reads its own copy: statements re-enter executeLine.
    const std::string copy = text;
    std::size_t start = 0;
    // Tested before each line, so once a nested run has spent the budget, the callers' remaining
    // lines do not start either.
    while (start < copy.size() && !mBudgetSpent) {
        const std::size_t end = copy.find('\n', start);
        if (end == std::string::npos)
            break; // a final part without a line feed never runs
        std::string line = copy.substr(start, end - start);
        start = end + 1;

        int code = 0;
        std::string statementText;
        if (line.size() > kMaxLineLength) {
            // The reader takes no more; running a cut line could do harm.
            mWorkingConsoleLine = line;
            statementText = formatString("Line longer than %d characters skipped!", static_cast<int>(kMaxLineLength));
            code = 2;
        } else {
            // A line that ends in CR LF keeps the CR after the split; left in place, it would
            // become part of the last argument.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            mWorkingConsoleLine = line;
            if (echoLine)
                output(mPrompt + line);
            if (addToHistory && !line.empty())
                addHistoryLine(line);
            if (line.empty())
                continue;
            // Lines of a script run with total access even on a console without full access. A
            // typed line gets that only if the console itself has full access.
            const AccessType mask = (fromScript || (mAccess & fullAccess)) ? totalAccess : endUserAccess;
            if (chargeBudget(statementText))
                code = handleCommand(line, statementText, mask);
            else
                code = 2;
        }
        // The budget ran out here or in a run or loop of this statement:
        // it is reported once, where it ran out, and every level stops.
        const bool budgetReport = mBudgetSpent && mBudgetReportDue;
        // The innermost executeText that sees the spent budget clears the due flag and reports;
        // the outer ones find it cleared and leave without a second message.
        if (mBudgetSpent) {
            if (!budgetReport)
                break;
            mBudgetReportDue = false;
            // Also where the statement itself would report nothing (a soft
            // run, a command that ran a script).
            code = 2;
            statementText = mBudgetMessage;
        }

        switch (code) {
        case 0:
            if (showResult)
                output(statementText);
            break;
        case 2:
            // The two-line form names the script and repeats the line. With error echo off or in
            // quiet mode, the short form still answers a caller that asked to see results.
            if (!quiet && mEchoErrors) {
                output("Error " + mCurrentScriptName + " (" + std::to_string(mWorkingLine) + "): " +
                       mWorkingConsoleLine);
                output("Error " + mCurrentScriptName + ": " + statementText);
            } else if (showResult) {
                output("Error: " + statementText);
            }
            // Errors in typed lines are seen by whoever typed them, so only those inside a script
            // go to the debug output.
            if (mScriptNesting > 0)
                reportScriptError(statementText, budgetReport);
            break;
        case 3:
            if ((!quiet && mEcho) || showResult)
                output("Echo: " + statementText);
            break;
        default:
            break;
        }
        if (fromScript)
            ++mWorkingLine;
        if (result)
            *result += statementText;
    }
}

// Gives one result per line, in the same order. The line feed is added because executeText ignores
// a line without one.
void OldConsole::executeLines(const std::list<std::string>& lines, std::list<std::string>& results, bool echoLine,
                              bool showResult, bool addToHistory)
{
    for (const std::string& line : lines) {
        std::string result;
        executeLine(line + "\n", result, echoLine, showResult, addToHistory, false, false);
        results.push_back(result);
    }
}

// Splits at line feeds: "a\nb" stores two lines, "a\n" one, "\n" one empty line and an empty text
// none. Each stored line is cut to kMaxOutputLineLength.
void OldConsole::output(const std::string& text)
{
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.size() > kMaxOutputLineLength)
            part.resize(kMaxOutputLineLength);
        if (end == std::string::npos && part.empty())
            break;
        // Makes room before adding, so the history does not exceed its limit. With a limit of 0 it
        // is emptied and nothing is stored, but the line still counts as new.
        while (!mOutputHistory.empty() && static_cast<int>(mOutputHistory.size()) >= mMaxOutputHistory)
            mOutputHistory.pop_front();
        if (mMaxOutputHistory > 0)
            mOutputHistory.push_back(std::move(part));
        ++mNewLineCount;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

// A command equal to the one just before it is not stored again. Older repeats are kept.
void OldConsole::addHistoryLine(const std::string& line)
{
    if (!mCommandHistory.empty() && mCommandHistory.back() == line)
        return;
    while (!mCommandHistory.empty() && static_cast<int>(mCommandHistory.size()) >= mMaxCommandHistory)
        mCommandHistory.pop_front();
    if (mMaxCommandHistory > 0)
        mCommandHistory.push_back(line);
}

// ---- Levels

bool OldConsole::incDepth()
{
    // The level table has kMaxDepth + 1 entries, so kMaxDepth itself is a valid index and one more
    // is not.
    if (mDepth >= kMaxDepth)
        return false;
    ++mDepth;
    // The slots are reused. Without the reset a new block would start with the variables and flags
    // of an earlier one at the same depth.
    mLevels[mDepth].reset();
    mCurrentLevel = &mLevels[mDepth];
    return true;
}

bool OldConsole::decDepth()
{
    // Level 0 is not closed, so mCurrentLevel has a level to point at whatever the nesting does.
    // Both must change together.
    if (mDepth <= 0)
        return false;
    mLevels[mDepth].reset();
    --mDepth;
    mCurrentLevel = &mLevels[mDepth];
    return true;
}

void OldConsole::closeLevelsDownTo(int depth)
{
    // Does nothing when the depth is already at or below the target, so callers need not know
    // whether a level was really opened.
    while (mDepth > depth && decDepth()) {
    }
}

// ---- Arguments

int OldConsole::getArgs(std::istringstream& in, std::string* arguments, std::string* rawArguments,
                        int maxArguments, std::string& error, int firstSubstituted)
{
    const std::string rest{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::size_t at = 0;
    return getArgs(rest, at, arguments, rawArguments, maxArguments, error, firstSubstituted);
}

// Answers the number of arguments, or -1 with `error` set. Both arrays need maxArguments entries,
// and rawArguments must arrive empty because characters are appended to it. Arguments before
// firstSubstituted are taken literally; the others have variables and constants replaced. Parsing
// starts at `at` and stops when the array is full, leaving further words unread.
int OldConsole::getArgs(const std::string& line, std::size_t& at, std::string* arguments, std::string* rawArguments,
                        int maxArguments, std::string& error, int firstSubstituted)
{
    const std::size_t end = line.size();
    if (maxArguments <= 0 || at >= end)
        return 0;
    int i = 0;
    for (;;) {
        while (at < end && isSpace(static_cast<unsigned char>(line[at])))
            ++at;
        if (at >= end)
            return i;
        std::string& raw = rawArguments[i];
        bool inQuotes = false;
        bool quoted = false;
        while (at < end) {
            const char c = line[at++];
            if (!inQuotes && (c == ' ' || c == '\t'))
                break;
            // A closing quote ends the argument at once: "a b"c gives the two arguments a b and c.
            // An opening quote may stand inside a word: ab"c d" gives the single argument abc d.
            if (c == '"') {
                if (inQuotes) {
                    inQuotes = false;
                    break;
                }
                inQuotes = true;
                quoted = true;
                continue;
            }
            raw += c;
        }
        if (inQuotes) {
            // A typed line is refused; a script's line keeps what it can, so
            // a settings file's value (a server name with a lost quote) is
            // not lost to a default that its next save writes over it.
            if (mScriptNesting <= 0) {
                error = "no closing '\"'!";
                return -1;
            }
            Debug(DT_Warning, __FILE__, __LINE__, "")
                << "In " << mCurrentScriptName << "(" << mWorkingLine << "): no closing '\"'; argument " << i
                << " is read to the end of the line";
        }
        // An empty pair of quotes is a real argument with an empty text, which is why `quoted` is
        // checked as well.
        if (raw.empty() && !quoted)
            return i;
        arguments[i] = raw;
        // In "var v_x = 5" the first argument is the name to define. Replacing it would look up a
        // variable that need not exist yet. A quoted name is refused.
        if (i < firstSubstituted) {
            if (quoted) {
                error = "'\"' not allowed in arg " + std::to_string(i) + "!";
                return -1;
            }
        } else if (!exchangeVarsAndConsts(raw, arguments[i], error)) {
            // Checked after the replacement, since a short name can stand for a long value.
            return -1;
        } else if (arguments[i].size() > kMaxValueLength) {
            error = "Argument " + std::to_string(i) + " longer than " + std::to_string(kMaxValueLength) + " bytes!";
            return -1;
        }
        ++i;
        if (at >= end || i >= maxArguments)
            return i;
    }
}

// ---- Statements

int OldConsole::handleCommand(const std::string& line, std::string& resultText, AccessType access)
{
    const RunScope scope(*this);
    std::size_t at = 0;
    const std::string word = firstWord(line, at);
    if (word.empty())
        return 1;
    const ConsoleKeyword key = keywordOf(word);

    // Aliases come before everything else, but only those whose author
    // had every access bit of this line: a player's alias never replaces a
    // keyword or a command inside an administrator's line or a script.
    const auto alias = mAliases.find(word);
    // With access bits 1 and 2 on the line, an alias whose author had only bit 1 gives 1 & 3 = 1,
    // which is not 3, so it is ignored and the word keeps its normal meaning.
    if (alias != mAliases.end() && (alias->second.access & access) == access) {
        const auto afterWord = static_cast<std::streamoff>(at);
        return handleAlias(line, word, afterWord, resultText, access);
    }

    Level& level = *mCurrentLevel;
    // After "return" the rest of the level's lines do nothing. Inside an "if" this covers its
    // "endIf" too, so the block stays open and the script's remaining lines are skipped until
    // runFile closes the levels. In a loop, closing the pass's level ends the effect.
    if (level.returned)
        return 1;
    // The order matters. Comments come first, so keywords inside them count for nothing. Inactive
    // branches come before loop recording, so a "while" in a skipped branch records nothing.
    // "return" and "quit" come last, so neither acts from inside a comment, a skipped branch or a
    // body still being recorded.
    if (const std::optional<int> code = handleComment(key, level, resultText))
        return *code;
    if (const std::optional<int> code = handleNoExecutionBlock(key, level, resultText))
        return *code;
    if (skipsInactiveBranch(key, level))
        return 1;
    if (recordsLoopBody(line, key, level))
        return 1;
    if (const std::optional<int> code = handleReturnOrQuit(key, level, resultText))
        return *code;
    return handleStatementWithArguments(line, at, word, key, resultText, access);
}

// Leaves `at` just behind the word, on the white space or at the end of the line. handleAlias and
// getArgs continue from there.
std::string OldConsole::firstWord(const std::string& line, std::size_t& at)
{
    // As a stream's >> reads it.
    while (at < line.size() && isSpace(static_cast<unsigned char>(line[at])))
        ++at;
    const std::size_t wordStart = at;
    while (at < line.size() && !isSpace(static_cast<unsigned char>(line[at])))
        ++at;
    return line.substr(wordStart, at - wordStart);
}

// Answers a code if the line is used up here and nullopt if it has to go on to the next filter.
// Nested comments are counted, so with two "beginRem" the first "endRem" still leaves the text
// commented out.
std::optional<int> OldConsole::handleComment(ConsoleKeyword key, Level& level, std::string& resultText)
{
    if (key == ConsoleKeyword::Rem)
        return 1;
    if (key == ConsoleKeyword::BeginRem) {
        if (mDepth == 0) {
            resultText = "\"beginRem\" not allowed on the highest level!";
            return 2;
        }
        // Depths 0 to 9 may grow by one, so ten comments can be open inside each other and the
        // eleventh is refused.
        if (level.remDepth > 9) {
            resultText = "\"beginRem\" max depth has been reached!";
            return 2;
        }
        ++level.remDepth;
        return 1;
    }
    if (key == ConsoleKeyword::EndRem) {
        if (level.remDepth > 0) {
            --level.remDepth;
            return 1;
        }
        resultText = "Can not have a \"endRem\" without a \"beginRem\"!";
        return 2;
    }
    if (level.remDepth > 0)
        return 1;
    return std::nullopt;
}

// Only keeps count of the blocks. The lines inside still go on to the later steps, because
// commands there are checked for syntax, access and arguments; runCommand consults the count
// before it executes anything.
std::optional<int> OldConsole::handleNoExecutionBlock(ConsoleKeyword key, Level& level, std::string& resultText)
{
    if (key == ConsoleKeyword::BeginNoExecution) {
        if (mDepth == 0) {
            resultText = "\"beginNoExecution\" not allowed on the highest level!";
            return 2;
        }
        if (level.noExecutionDepth > 9) {
            resultText = "\"beginNoExecution\" max depth has been reached!";
            return 2;
        }
        ++level.noExecutionDepth;
        return 1;
    }
    if (key == ConsoleKeyword::EndNoExecution) {
        if (level.noExecutionDepth > 0) {
            --level.noExecutionDepth;
            return 1;
        }
        resultText = "Can not have a \"endNoExecution\" without a \"beginNoExecution\"!";
        return 2;
    }
    return std::nullopt;
}

// Answers true for a line that a branch not taken swallows. Only the "else", "elseIf" and "endIf"
// of the block itself get through to handleIf. Those of inner blocks are recognised by counting:
// an inner "if" raises the count to 1, its "else" is skipped, its "endIf" lowers it to 0, and the
// next "endIf" is the block's own.
bool OldConsole::skipsInactiveBranch(ConsoleKeyword key, Level& level)
{
    if (!level.inIf || level.branchActive)
        return false;
    if (key == ConsoleKeyword::If) {
        ++level.skippedIfNesting;
        return true;
    }
    if (key == ConsoleKeyword::EndIf) {
        if (level.skippedIfNesting > 0) {
            --level.skippedIfNesting;
            return true;
        }
        return false;
    }
    if (key == ConsoleKeyword::Else || key == ConsoleKeyword::ElseIf)
        return level.skippedIfNesting > 0;
    return true;
}

bool OldConsole::recordsLoopBody(const std::string& line, ConsoleKeyword key, Level& level)
{
    if (!level.recordingWhile)
        return false;
    // Stored as typed, with variable names not yet replaced, so each pass sees current values. The
    // closing "endWhile" is stored too, and handleEndWhile takes it off again.
    level.whileBody.push_back(line);
    if (key == ConsoleKeyword::While) {
        ++level.nestedWhileCount;
        return true;
    }
    if (key != ConsoleKeyword::EndWhile)
        return true;
    // An inner loop's "endWhile" belongs to the body. With the count back at 0 the line closes the
    // loop being recorded, and false sends it on to handleEndWhile.
    if (level.nestedWhileCount > 0) {
        --level.nestedWhileCount;
        return true;
    }
    return false;
}

// "return" only marks the level; handleCommand then ignores what follows. "quit" and "exit" call
// the callback if one is set and answer with a text, leaving the actual exit to that callback.
std::optional<int> OldConsole::handleReturnOrQuit(ConsoleKeyword key, Level& level, std::string& resultText)
{
    if (key == ConsoleKeyword::Return) {
        if (mDepth == 0) {
            resultText = "\"return\" not allowed on the highest level!";
            return 2;
        }
        level.returned = true;
        return 1;
    }
    if (key == ConsoleKeyword::Quit || key == ConsoleKeyword::Exit) {
        if (mExitCallBack)
            mExitCallBack();
        resultText = "*** Game will exit! ***";
        return 0;
    }
    return std::nullopt;
}

int OldConsole::handleStatementWithArguments(const std::string& line, std::size_t at, const std::string& word,
                                             ConsoleKeyword key, std::string& resultText, AccessType access)
{
    std::string arguments[kMaxArguments];
    std::string rawArguments[kMaxArguments];
    int firstSubstituted = (key == ConsoleKeyword::Var || key == ConsoleKeyword::Const) ? 1 : 0;
    // While a loop is being recorded, only its closing "endWhile" comes this far. Its arguments
    // are left unreplaced, so handleEndWhile can refuse them by count instead of failing on an
    // unknown name.
    if (mCurrentLevel->recordingWhile)
        firstSubstituted += 10;
    const int count = getArgs(line, at, arguments, rawArguments, kMaxArguments, resultText, firstSubstituted);
    if (count < 0)
        return 2;

    // Keywords are tried before the "v_" and "c_" prefixes, and commands come last, as they take
    // whatever word is left.
    if (key == ConsoleKeyword::While)
        return handleWhile(arguments, rawArguments, count, resultText);
    if (key == ConsoleKeyword::EndWhile)
        return handleEndWhile(count, resultText);
    if (key == ConsoleKeyword::Var || key == ConsoleKeyword::Const)
        return handleVarConst(word, arguments, rawArguments, count, resultText);
    if (key == ConsoleKeyword::If || key == ConsoleKeyword::EndIf || key == ConsoleKeyword::Else ||
        key == ConsoleKeyword::ElseIf)
        return handleIf(word, arguments, count, resultText);
    if (beginsWith(word, "v_"))
        return handleVariableStatement(word, arguments, count, resultText);
    if (beginsWith(word, "c_")) {
        if (count > 0) {
            resultText = "Wrong syntax!";
            return 2;
        }
        // One string serves as value and error text, since each path writes only one of them: the
        // constant's value with code 0 or the message with code 2.
        return exchangeVarsAndConsts(word, resultText, resultText) ? 0 : 2;
    }
    if (key == ConsoleKeyword::Alias || key == ConsoleKeyword::ListAlias || key == ConsoleKeyword::Unalias)
        return handleAliasStatement(word, arguments, count, resultText, access);
    const bool isEcho = key == ConsoleKeyword::Echo;
    return handleCommandStatement(word, arguments, rawArguments, count, isEcho, resultText, access);
}

// Puts the alias's text in place of the word and runs the line again. The word must be in
// mAliases, which handleCommand has checked. An alias whose text starts with another usable alias
// meets a depth of 1 on the second entry and is refused, so aliases cannot call each other in a
// circle.
int OldConsole::handleAlias(const std::string& line, const std::string& word, std::streamoff afterWord,
                            std::string& resultText, AccessType access)
{
    if (mAliasDepth != 0) {
        resultText = "Alias Error: Max alias depth has been reached!";
        mAliasDepth = 0;
        return 2;
    }
    const Alias& alias = mAliases.find(word)->second;
    std::string replacement = alias.text;
    // Skips the one separator behind the word. For "q hi" with q standing for "game.say",
    // afterWord is 1, the rest starts at 2 and the new line is "game.say hi". At most 256
    // characters of the rest are carried over.
    const std::size_t restStart = static_cast<std::size_t>(afterWord) + 1;
    if (static_cast<std::size_t>(afterWord) < line.size()) {
        replacement += " ";
        if (restStart < line.size())
            replacement += line.substr(restStart, 256);
    }
    // Never more access than the alias's author had.
    const AccessType mask = static_cast<AccessType>(access & alias.access);
    mAliasDepth = 1;
    output(replacement);
    const int code = handleCommand(replacement, resultText, mask);
    mAliasDepth = 0;
    return code;
}

// Checks the loop's head and starts recording; the body first runs when handleEndWhile is reached.
// The raw words are kept because the replaced ones would freeze the condition at its first values.
int OldConsole::handleWhile(std::string* /*arguments*/, std::string* rawArguments, int count,
                            std::string& resultText)
{
    if (mDepth == 0) {
        resultText = "\"while\" not allowed on the highest level!";
        return 2;
    }
    if (count == 0) {
        resultText = "\"while\" requires a expression!";
        return 2;
    }
    if (count > 3) {
        resultText = "Syntax error in boolean expression!";
        return 2;
    }
    // The passes need a level of their own.
    if (mDepth >= kMaxDepth) {
        resultText = "\"while\" max depth has been reached!";
        return 2;
    }
    Level* level = mCurrentLevel;
    const std::string left = rawArguments[0];
    const std::string op = count > 1 ? rawArguments[1] : std::string();
    const std::string right = count > 2 ? rawArguments[2] : std::string();
    bool value = false;
    std::string error;
    // A trial for syntax only, on names rather than values, so the truth it yields is dropped. For
    // "v_i < 3" the name reads as 0, which is enough to show that the operator is known.
    if (!calcBooleanExpr(left, op, right, value, error)) {
        resultText = "Error in bool expression";
        return 2;
    }
    level->whileLeft = left;
    level->whileOperator = op;
    level->whileRight = right;
    level->whileBody.clear();
    level->nestedWhileCount = 0;
    level->recordingWhile = true;
    return 1;
}

// Runs the recorded body while the condition holds. For v_i = 0, the condition "v_i < 2" and a
// body that adds one, the tests are 0 < 2, 1 < 2 and 2 < 2, so the body runs twice.
int OldConsole::handleEndWhile(int count, std::string& resultText)
{
    Level* level = mCurrentLevel;
    if (count > 0) {
        resultText = "\"endWhile\" takes no arguments!";
        return 2;
    }
    if (!level->recordingWhile) {
        resultText = "Can not have a \"endWhile\" without a \"while\"!";
        return 2;
    }
    // Cleared before anything below can fail, so an error in the condition does not leave the
    // level recording the lines that follow.
    level->recordingWhile = false;
    if (!level->whileBody.empty())
        level->whileBody.pop_back();
    const std::list<std::string> body = level->whileBody;
    const std::string texts[3] = {level->whileLeft, level->whileOperator, level->whileRight};
    const int loopDepth = mDepth;

    for (int pass = 0; pass < 1000; ++pass) {
        // Each pass costs a line of its own. Otherwise a loop with an empty body would use nothing
        // of the budget.
        if (!chargeBudget(resultText))
            return 2;
        std::string values[3];
        for (int i = 0; i < 3; ++i) {
            // Done anew for each pass; this is where changes made by the body reach the condition.
            // Words the condition did not have are empty and stay empty.
            if (!exchangeVarsAndConsts(texts[i], values[i], resultText))
                return 2;
        }
        bool value = false;
        std::string error;
        if (!calcBooleanExpr(values[0], values[1], values[2], value, error)) {
            resultText = error;
            return 2;
        }
        if (!value)
            return 1;
        // Each pass has a fresh level, so a "var" in the body is not a redefinition on the second
        // pass. Assignments still reach variables outside the loop through setVariable.
        if (!incDepth()) {
            resultText = "\"while\" max depth has been reached!";
            return 2;
        }
        for (const std::string& bodyLine : body) {
            if (mBudgetSpent)
                break;
            executeText(bodyLine + "\n", nullptr, false, false, false, false, false);
        }
        // Also closes blocks that the body left open.
        closeLevelsDownTo(loopDepth);
        if (mBudgetSpent)
            return 1; // reported where it ran out
    }
    // Reached after 1000 passes without testing the condition again. A loop can end normally after
    // at most 999, since the test that ends it must itself fall within the 1000.
    resultText = "Number of loops in while loop exceeded 1000, breaking!!";
    return 2;
}

// Each "if" block is a level of its own, opened here and closed by its "endIf", so variables
// defined in a branch go away with the block. "else" and "elseIf" only switch flags on that level.
int OldConsole::handleIf(const std::string& word, std::string* arguments, int count, std::string& resultText)
{
    Level* level = mCurrentLevel;
    if (is(word, "if")) {
        if (mDepth == 0) {
            resultText = "\"if\" not allowed on the highest level!";
            return 2;
        }
        if (count == 0) {
            resultText = "\"if\" requires a expression!";
            return 2;
        }
        if (count > 3) {
            resultText = "Syntax error in boolean expression!";
            return 2;
        }
        bool value = false;
        std::string error;
        if (!calcBooleanExpr(arguments[0], arguments[1], arguments[2], value, error)) {
            resultText = "Error in bool expression";
            return 2;
        }
        if (!incDepth()) {
            resultText = "\"if\" max depth has been reached!";
            return 2;
        }
        // branchActive says whether the current branch runs; branchTaken remembers that one has
        // run, so at most one branch of the chain does. skipsInactiveBranch reads the first,
        // "else" and "elseIf" read the second.
        mCurrentLevel->inIf = true;
        mCurrentLevel->branchActive = value;
        mCurrentLevel->branchTaken = value;
        return 1;
    }
    if (is(word, "endIf")) {
        if (count > 0) {
            resultText = "\"endIf\" takes no arguments!";
            return 2;
        }
        if (level->inIf) {
            // Discards the level together with its variables, constants and flags; the surrounding
            // level becomes current again.
            decDepth();
            return 1;
        }
        resultText = "Can not have an \"endIf\" without an \"if\"!";
        return 2;
    }
    if (is(word, "else")) {
        if (count > 0) {
            resultText = "\"else\" takes no arguments!";
            return 2;
        }
        if (!level->inIf) {
            resultText = "Can not have an \"else\" without an \"if\"!";
            return 2;
        }
        if (level->elseSeen) {
            resultText = "Can not have an \"else\" after an \"else\"!";
            return 2;
        }
        level->elseSeen = true;
        level->branchActive = !level->branchTaken;
        return 1;
    }
    // elseIf
    if (!level->inIf) {
        resultText = "Can not have an \"elseIf\" without an \"if\"!";
        return 2;
    }
    if (level->elseSeen) {
        resultText = "Can not have an \"elseIf\" after an \"else\"!";
        return 2;
    }
    if (count == 0) {
        resultText = "\"elseIf\" requires a expression!";
        return 2;
    }
    if (count > 3) {
        resultText = "Syntax error in boolean expression!";
        return 2;
    }
    // The condition is not evaluated once a branch has run. In "if 0", "elseIf 1", "elseIf 1",
    // "else" only the second branch is active: the third stops here and "else" finds branchTaken
    // set.
    if (level->branchTaken) {
        level->branchActive = false;
        return 1;
    }
    bool value = false;
    if (!calcBooleanExpr(arguments[0], arguments[1], arguments[2], value, resultText))
        return 2;
    level->branchActive = value;
    level->branchTaken = value;
    return 1;
}

// Name and "=" are taken from the raw words, so a variable's value cannot stand in for either;
// only the value on the right is replaced. Without an initial value a variable starts as an empty
// text.
int OldConsole::handleVarConst(const std::string& word, std::string* arguments, std::string* rawArguments,
                               int count, std::string& resultText)
{
    if (is(word, "var")) {
        if (!(count == 1 || (count == 3 && rawArguments[1] == "="))) {
            resultText = "\"var\" syntax: (variableName [= initValue])!";
            return 2;
        }
        const std::string& name = rawArguments[0];
        if (!beginsWith(name, "v_")) {
            resultText = "The variable name must begin with \"v_\"!";
            return 2;
        }
        // addVariable answers false if the current level already has the name. A variable of the
        // same name on an outer level is no redefinition; it is hidden until this level closes.
        if (addVariable(name, count == 3 ? arguments[2] : std::string()))
            return 1;
        resultText = "Variable redefinition \"" + name + "\"!";
        return 2;
    }
    if (!(count == 3 && rawArguments[1] == "=")) {
        resultText = "\"const\" syntax: (constName = value)!";
        return 2;
    }
    const std::string& name = rawArguments[0];
    if (!beginsWith(name, "c_")) {
        resultText = "The constant name must begin with \"c_\"!";
        return 2;
    }
    if (addConstant(name, arguments[2]))
        return 1;
    resultText = "Constant redefinition \"" + name + "\"!";
    return 2;
}

int OldConsole::handleVariableStatement(const std::string& word, std::string* arguments, int count,
                                        std::string& resultText)
{
    std::string value;
    // Also done before an assignment, so assigning to a name that no open level holds fails with
    // the unknown-variable message. Hence setVariable below finds its target.
    if (!exchangeVarsAndConsts(word, value, resultText))
        return 2;
    // The name alone, or followed by an empty argument, shows the value. Assigning an empty text
    // takes the full form with "=".
    if (count == 0 || arguments[0].empty()) {
        resultText = value;
        return 0;
    }
    if (count != 2 || arguments[0] != "=") {
        resultText = "Wrong syntax!";
        return 2;
    }
    setVariable(word, arguments[1]);
    return 1;
}

// "alias" with two arguments defines, with one it shows, and asking for an unknown name answers
// nothing. The access of the current line is passed to addAlias, because handleCommand and
// handleAlias later limit the alias by it.
int OldConsole::handleAliasStatement(const std::string& word, std::string* arguments, int count,
                                     std::string& resultText, AccessType access)
{
    if (is(word, "alias")) {
        if (count == 2)
            return addAlias(arguments[0], arguments[1], resultText, access);
        if (count == 1) {
            const auto found = mAliases.find(arguments[0]);
            if (found == mAliases.end())
                return 1;
            resultText = "Alias: " + found->first + " = \"" + found->second.text + "\"";
            return 0;
        }
        resultText = "Wrong syntax!: most have 2 arg.";
        return 2;
    }
    if (is(word, "listalias")) {
        if (count > 0) {
            resultText = "Wrong syntax!";
            return 2;
        }
        // Written straight to the output, one line per alias, so a caller that collects the result
        // text gets nothing from the listing.
        for (const auto& [name, alias] : mAliases)
            output("Alias: " + name + " = \"" + alias.text + "\"");
        return 1;
    }
    if (count != 1) {
        resultText = "Wrong syntax!: most have 1 arg.";
        return 2;
    }
    // Erasing a name that has no alias changes nothing and is not an error.
    mAliases.erase(arguments[0]);
    return 1;
}

int OldConsole::handleCommandStatement(const std::string& word, std::string* arguments, std::string* rawArguments,
                                       int count, bool isEcho, std::string& resultText, AccessType access)
{
    const bool isScript = isScriptStatement(word);
    // Script files need full access; refused quietly.
    if (isScript && !(access & fullAccess))
        return 1;

    const std::size_t dot = word.find('.');
    if (dot == std::string::npos && !isScript && !isEcho) {
        resultText = "Wrong syntax!";
        return 2;
    }
    // Split at the first dot: "a.b.c" looks for object "a" with function "b.c". If no object
    // matches, the whole word is tried as a reflection path.
    const std::string objectName = dot == std::string::npos ? word : word.substr(0, dot);
    const std::string functionName = dot == std::string::npos ? std::string() : word.substr(dot + 1);

    std::string resultVariable;
    int n = count;
    // From here on `n` counts only the arguments before "->", so the arrow and the variable are
    // not passed to the command.
    if (!takeResultVariable(rawArguments, count, resultVariable, n, resultText))
        return 2;

    if (isScript || isEcho) {
        if (mCurrentLevel->noExecutionDepth > 0)
            return 1;
        if (isScript)
            return runScriptStatement(word, arguments, n, resultText);
        return runEcho(arguments, n, resultVariable, resultText);
    }

    ConsoleObject* object = mainConsoleObjects().getConsoleObject(objectName, functionName);
    int code = 0;
    if (!object)
        code = runReflectionStatement(word, arguments, n, resultText, access);
    else if (!object->isActive())
        return runSleepingCommand(word, arguments, n, resultVariable, resultText, access);
    else
        code = runCommand(*object, arguments, n, resultText, access);
    // Only an answer is stored. An error, or a command merely checked in a no-execution block,
    // leaves the result variable as it was.
    if (code != 0)
        return code;
    if (!resultVariable.empty())
        setVariable(resultVariable, resultText);
    return 0;
}

// For "obj.get 1 -> v_r" the count is 3 and the arrow is word 1, so `n` becomes 1 and the result
// goes to v_r. Exactly one word may follow the arrow. The raw words are searched, because the
// replaced one would hold the variable's value instead of its name.
bool OldConsole::takeResultVariable(const std::string* rawArguments, int count, std::string& resultVariable, int& n,
                                    std::string& resultText)
{
    for (int i = 0; i < count; ++i) {
        if (rawArguments[i] != "->")
            continue;
        if (count - i - 1 < 1) {
            resultText = "A variable is required after \"->\"!";
            return false;
        }
        if (count - i - 1 > 1) {
            resultText = "There can only be one variable after \"->\"!";
            return false;
        }
        if (!beginsWith(rawArguments[i + 1], "v_")) {
            resultText = "The variable after \"->\" must have a name that begins with \"v_\"!";
            return false;
        }
        resultVariable = rawArguments[i + 1];
        n = i;
        break;
    }
    return true;
}

int OldConsole::runScriptStatement(const std::string& word, const std::string* arguments, int n,
                                   std::string& resultText)
{
    if (n == 0) {
        resultText = "\"run/include\" requires atleast 1 argument (filename [arg1 arg2 arg3 arg4])!";
        return 2;
    }
    // The soft forms turn a failed run into code 1, which executeText does not show as an error. A
    // spent budget is still reported there.
    const bool soft = is(word, "softRun") || is(word, "softInclude");
    const bool include = is(word, "include") || is(word, "softInclude");
    bool done = false;
    resultText.clear();
    // The file name and up to eight script arguments make nine. Argument i goes to slot i - 1, as
    // slot 0 is the script's first argument, v_arg1.
    if (n <= 9) {
        std::string scriptArguments[8];
        for (int i = 1; i < n; ++i)
            scriptArguments[i - 1] = arguments[i];
        done = runFile(arguments[0], include, scriptArguments, resultText);
    }
    if (done || soft)
        return 1;
    return 2;
}

// Joins its arguments without spaces: "echo a b" shows "ab". The total length is checked before
// anything is joined. With a result variable the text is stored and the code is 0 instead of 3, so
// it is not printed as an echo.
int OldConsole::runEcho(const std::string* arguments, int n, const std::string& resultVariable,
                        std::string& resultText)
{
    std::size_t length = 0;
    for (int i = 0; i < n; ++i)
        length += arguments[i].size();
    if (!fitsValue(length, resultText))
        return 2;
    resultText.clear();
    for (int i = 0; i < n; ++i)
        resultText += arguments[i];
    if (!resultVariable.empty()) {
        setVariable(resultVariable, resultText);
        return 0;
    }
    return 3;
}

bool OldConsole::runReflectionPath(const std::string& word, const std::string* arguments, int n,
                                   std::string& answer)
{
    std::vector<std::string> path;
    get_funcs(word.c_str(), path);
    const std::vector<std::string> pathArguments(arguments, arguments + n);
    ConsoleReflection* reflection = consoleReflection();
    if (reflection)
        return reflection->execute(path, pathArguments, answer);
    // Without a registered reflection library each path is unknown, and the message names its
    // first part.
    answer = "Error unknown function " + (path.empty() ? std::string() : path[0]);
    return false;
}

int OldConsole::runReflectionStatement(const std::string& word, const std::string* arguments, int n,
                                       std::string& resultText, AccessType access)
{
    // Reflection paths are for full access only.
    if (!(access & fullAccess)) {
        resultText = "Unauthorized method!";
        return 2;
    }
    // Kept apart from the result text, so an answer that is too long is replaced by the refusal
    // and does not reach the caller.
    std::string answer;
    if (!runReflectionPath(word, arguments, n, answer)) {
        resultText = "Unknown object or method or: " + answer;
        return 2;
    }
    if (mCurrentLevel->noExecutionDepth > 0)
        return 1;
    if (!fitsValue(answer.size(), resultText))
        return 2;
    resultText = answer;
    return 0;
}

int OldConsole::runSleepingCommand(const std::string& word, const std::string* arguments, int n,
                                   const std::string& resultVariable, std::string& resultText, AccessType access)
{
    // A name whose bindings all sleep may still be a reflected property on
    // the same path (the active template's radius on a projectile, its
    // pcoId on a camera); full access only, and nothing runs inside a
    // skipped block.
    if ((access & fullAccess) && mCurrentLevel->noExecutionDepth > 0)
        return 1;
    std::string answer;
    // Without full access the path is not even tried, and a failed path gives the same message, so
    // the caller learns only that the method is not active.
    if (!(access & fullAccess) || !runReflectionPath(word, arguments, n, answer)) {
        resultText = "Method is not active!";
        return 2;
    }
    if (!fitsValue(answer.size(), resultText))
        return 2;
    if (!resultVariable.empty())
        setVariable(resultVariable, answer);
    resultText = std::move(answer);
    return 0;
}

int OldConsole::runCommand(ConsoleObject& object, std::string* arguments, int n, std::string& resultText,
                           AccessType access)
{
    const unsigned int needed = object.getAccess();
    // A command with the archive bit needs both a script served from an archive and full access,
    // whatever other bits it has. For the others a single access bit in common with the line is
    // enough.
    const bool allowed = (needed & archiveScriptAccess) ? (mArchiveFlag && (access & fullAccess))
                                                        : (needed & access) != 0;
    if (!allowed) {
        resultText = "Unauthorized method!";
        return 2;
    }
    if (!acceptsArgumentCount(object, n, resultText))
        return 2;
    // Checked, not run, inside a no-execution block.
    if (mCurrentLevel->noExecutionDepth > 0)
        return 1;
    // Set before the call, so the command's code can tell which console it is running for. It
    // stays set after the call.
    activeMethodConsole = this;
    std::string answer = object.execute(arguments, n);
    if (!fitsValue(answer.size(), resultText))
        return 2;
    resultText = std::move(answer);
    return 0;
}

// Checks the kind of the object before its limits, so a property gets a message about properties
// instead of a count. A plain property passes with no argument or with one; a set-only one needs
// exactly one.
bool OldConsole::acceptsArgumentCount(ConsoleObject& object, int n, std::string& resultText)
{
    const int kind = object.getType();
    if (kind == kConsoleReadOnly && n > 0) {
        resultText = "Property is only readable!";
        return false;
    }
    if (kind == kConsoleSetOnly && n == 0) {
        resultText = "Property is only setable!";
        return false;
    }
    if ((kind == kConsoleProperty || kind == kConsoleSetOnly) && n > 1) {
        resultText = "Properties only takes one argument!";
        return false;
    }
    // Both limits are inclusive: with a minimum of 1 and a maximum of 3, the counts 1, 2 and 3
    // pass.
    if (n < object.getMinNoArgs()) {
        resultText = "Too few arguments, the min no of arguments is " + std::to_string(object.getMinNoArgs()) + "!";
        return false;
    }
    if (n > object.getMaxNoArgs()) {
        resultText = "Too many arguments, the max no of arguments is " + std::to_string(object.getMaxNoArgs()) + "!";
        return false;
    }
    return true;
}

} // namespace vorn::mox2::io

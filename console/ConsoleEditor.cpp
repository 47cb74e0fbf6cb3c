// The interactive front of a console: the edit line and its keys, browsing
// the command history, paging the output, polling new output, game inputs
// as editor keys, key-macro scripts, history bounds and the alias table.

#include <cctype>
#include <strings.h>

#include "console/OldConsole.h"

namespace vorn::mox2::io {

namespace {

constexpr int kKeyScrollBack = 2;
constexpr int kKeyScrollForward = 6;
constexpr int kKeyBackspace = 8;
constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kKeyNext = 14;
constexpr int kKeyPrevious = 16;
constexpr int kKeyClear = 127;
constexpr int kExtendedKeyPrefix = 224;
// Room for the line feed and terminator that Enter adds in a 256-byte line.
constexpr int kMaxTypedLength = 254;
constexpr std::size_t kMaxRecalledLength = 255;

// Game inputs that the editor and the key macros read.
constexpr int kGIUp = 3;
constexpr int kGIDown = 4;
// First of five consecutive inputs, 7 to 11: updateKeyMacros() adds the slot number to it.
constexpr int kGIScript1 = 7;
constexpr int kGIPageUp = 12;
constexpr int kGIPageDown = 13;

bool pressed(const GameInputView& input, int index)
{
    // An input that is not present counts as not pressed.
    return input.hasInput(index) && input.getInput(index) > 0.5f;
}

} // namespace

void OldConsole::updateAsciiKey(char key)
{
    // Going through unsigned char keeps codes above 127 from turning negative where char is
    // signed.
    const int value = static_cast<unsigned char>(key);
    switch (value) {
    case kKeyEnter: {
        std::string result;
        // The command works on a copy of the line with its line feed added. The edit line is
        // cleared only afterwards, so text that the command itself puts there with
        // setCurrentLine() is cleared too.
        executeLine(mEditLine + "\n", result, true, true, true, true, false);
        mEditLine.clear();
        break;
    }
    case kKeyBackspace:
        if (!mEditLine.empty())
            mEditLine.pop_back();
        break;
    case kKeyClear:
        mEditLine.clear();
        break;
    case kKeyTab:
        autoCompletion();
        break;
    case kKeyPrevious:
    case kKeyNext:
        if (!mCommandHistory.empty()) {
            const int size = static_cast<int>(mCommandHistory.size());
            // The position wraps at both ends. With three entries, Previous goes from 0 to 2, the
            // newest, then to 1 and 0.
            mHistoryPosition += value == kKeyPrevious ? -1 : 1;
            if (mHistoryPosition < 0)
                mHistoryPosition = size - 1;
            else if (mHistoryPosition >= size)
                mHistoryPosition = 0;
            mEditLine = mCommandHistory[static_cast<std::size_t>(mHistoryPosition)].substr(0, kMaxRecalledLength);
        }
        break;
    case kKeyScrollBack:
    case kKeyScrollForward: {
        // Only whole pages count: 250 lines at 20 per page give 12, so mScrollPage stays within 0
        // to 11. A page size of zero gives no pages instead of a division by zero.
        const int pages = mLinesPerPage > 0 ? static_cast<int>(mOutputHistory.size()) / mLinesPerPage : 0;
        if (pages > 0) {
            mScrollPage += value == kKeyScrollBack ? 1 : -1;
            if (mScrollPage < 0)
                mScrollPage = 0;
            if (mScrollPage > pages - 1)
                mScrollPage = pages - 1;
        }
        break;
    }
    case 0:
        break;
    default:
        // Both limits apply, and a character typed beyond the smaller one is dropped.
        if (static_cast<int>(mEditLine.size()) < mMaxLineSize &&
            static_cast<int>(mEditLine.size()) < kMaxTypedLength)
            mEditLine += key;
        break;
    }
    // Any key other than the two history keys ends the browsing, so the next Previous starts from
    // the newest command again.
    if (value != kKeyPrevious && value != kKeyNext)
        mHistoryPosition = 0;
    if (value != kKeyScrollBack && value != kKeyScrollForward)
        mScrollPage = 0;
}

void OldConsole::update(char key, std::string& line, std::vector<std::string>& newLines)
{
    // An arrow key arrives as two characters, the prefix and then 'H' for up or 'P' for down. They
    // come in separate calls, so the flag has to live in the console.
    if (mExtendedKeyPending) {
        if (key == 'H')
            key = static_cast<char>(kKeyPrevious);
        else if (key == 'P')
            key = static_cast<char>(kKeyNext);
        mExtendedKeyPending = false;
    }
    if (static_cast<unsigned char>(key) == kExtendedKeyPrefix) {
        mExtendedKeyPending = true;
        return;
    }
    updateAsciiKey(key);
    line = mEditLine;
    const int size = static_cast<int>(mOutputHistory.size());
    // More lines may have been added than the history still keeps. With 30 new lines and 20 kept,
    // first is 0 and those 20 are delivered.
    const int first = size - mNewLineCount > 0 ? size - mNewLineCount : 0;
    for (int i = first; i < size; ++i)
        newLines.push_back(mOutputHistory[static_cast<std::size_t>(i)]);
    // Resetting the count keeps the next call from delivering the same lines again.
    mNewLineCount = 0;
}

void OldConsole::getLines(int count, std::vector<std::string>& lines) const
{
    const int room = count - 1;
    const int size = static_cast<int>(mOutputHistory.size());
    int first = 0;
    int shown = size;
    if (size > room) {
        first = size - room - mScrollPage * mLinesPerPage;
        // Scrolling past the oldest line stops at the top instead of giving a negative index.
        if (first < 0)
            first = 0;
        shown = room;
    }
    if (mScrollPage != 0)
        --shown;
    for (int i = first; i < first + shown && i < size; ++i)
        lines.push_back(mOutputHistory[static_cast<std::size_t>(i)]);
    if (mScrollPage != 0)
        lines.push_back(std::string(60, '+'));
    lines.push_back(mPrompt + mEditLine);
}

void OldConsole::updateGameInput(const GameInputView& input)
{
    // The two arrays run in parallel, and their order is the priority: one key is passed on per
    // call, the first one found pressed.
    static constexpr int kInputs[4] = {kGIUp, kGIDown, kGIPageUp, kGIPageDown};
    static constexpr char kKeys[4] = {kKeyPrevious, kKeyNext, kKeyScrollBack, kKeyScrollForward};
    for (int i = 0; i < 4; ++i) {
        if (pressed(input, kInputs[i])) {
            updateAsciiKey(kKeys[i]);
            return;
        }
    }
}

void OldConsole::updateKeyMacros(const GameInputView& input)
{
    for (int slot = 0; slot < 5; ++slot) {
        // A pressed slot without a script is passed over, so a later slot can still run; after one
        // script the call ends.
        if (pressed(input, kGIScript1 + slot) && !mKeyMacroScripts[static_cast<std::size_t>(slot)].empty()) {
            run(mKeyMacroScripts[static_cast<std::size_t>(slot)], false, "", "", "", "", "", "", "", "",
                result_string);
            return;
        }
    }
}

bool OldConsole::bindKeyToConsoleScript(int slot, const std::string& script)
{
    // Callers count slots from 1 to 5, the array from 0 to 4. Binding an empty script turns the
    // slot off, since updateKeyMacros() skips it.
    if (slot < 1 || slot > 5)
        return false;
    mKeyMacroScripts[static_cast<std::size_t>(slot - 1)] = script;
    return true;
}

void OldConsole::setCurrentLine(std::string& line)
{
    mEditLine = line.substr(0, kMaxRecalledLength);
}

// Every kept line is memory for the whole run: at most 65536 output lines
// and 1024 command lines, well past what a screen or a recall shows.
void OldConsole::setMaxHistorySize(int size)
{
    if (!consoleValueInRange("console.maxHistorySize", size, 0, 65536))
        return;
    // A smaller limit takes effect at once by dropping the oldest lines; 0 empties the history.
    mMaxOutputHistory = size;
    while (!mOutputHistory.empty() && static_cast<int>(mOutputHistory.size()) > size)
        mOutputHistory.pop_front();
}

void OldConsole::setMaxCommandHistorySize(int size)
{
    if (!consoleValueInRange("console.maxCommandHistorySize", size, 0, 1024))
        return;
    // mHistoryPosition may now lie past the end, but updateAsciiKey() brings it back into range
    // before it reads an entry.
    mMaxCommandHistory = size;
    while (!mCommandHistory.empty() && static_cast<int>(mCommandHistory.size()) > size)
        mCommandHistory.pop_front();
}

// Returns 1 when the name is accepted, or 2 with the reason in message when it is refused.
int OldConsole::addAlias(std::string& name, std::string& text, std::string& message, AccessType definerAccess)
{
    // The caller's string is changed in place. Lowering it first lets "Foo" pass the character
    // test below, which accepts lower case only, and become "foo".
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const struct {
        const char* name;
        const char* message;
    } kReserved[] = {
        {"exit", "Wrong syntax!: \"exit\" not allowed as alias."},
        {"quit", "Wrong syntax!: \"exit\" not allowed as alias."},
        {"run", "Wrong syntax!: \"run\" not allowed as alias."},
        {"include", "Wrong syntax!: \"include\" not allowed as alias."},
        {"alias", "Wrong syntax!: \"alias\" not allowed as alias."},
        {"unalias", "Wrong syntax!: \"unalias\" not allowed as alias."},
        {"listalias", "Wrong syntax!: \"listalias\" not allowed as alias."},
    };
    for (const auto& reserved : kReserved) {
        if (strcasecmp(name.c_str(), reserved.name) == 0) {
            message = reserved.message;
            return 2;
        }
    }
    // Since a dot is refused, an alias cannot look like an object.command name.
    for (char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) {
            message = "Wrong syntax!: \"" + name + "\" not allowed as alias.";
            return 2;
        }
    }
    // The definer's access level is stored with the text.
    mAliases.emplace(name, Alias{text, definerAccess});
    return 1;
}

// Splits the first word of text at its dots and appends the pieces to parts, without clearing it.
// The result is the position just after that word: "  a.b rest" adds "a" and "b" and returns 5. A
// final dot adds nothing, while "a..b" gives an empty piece in the middle.
int OldConsole::get_funcs(const char* text, std::vector<std::string>& parts)
{
    int position = 0;
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (text[position] && isSpace(text[position]))
        ++position;
    while (text[position] && !isSpace(text[position])) {
        std::string part;
        while (text[position] && text[position] != '.' && !isSpace(text[position]))
            part += text[position++];
        parts.push_back(part);
        if (text[position] == '.')
            ++position;
    }
    return position;
}

} // namespace vorn::mox2::io

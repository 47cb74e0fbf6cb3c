// Tab completion of the edit line's first word: over the registered console
// commands (object names, then commands of one object, with candidate lists
// and signatures on repeated Tabs), or over the reflection tree.

#include <cctype>
#include <set>
#include <strings.h>

#include "console/OldConsole.h"

namespace vorn::mox2::io {

namespace {

bool startsWithNoCase(const std::string& text, const std::string& prefix)
{
    // The size test rejects a text shorter than the prefix. An empty prefix matches every text,
    // which is how an empty last part lists all children.
    return text.size() >= prefix.size() && strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

bool samePrefixNoCase(const std::string& a, const std::string& b, std::size_t count)
{
    // substr() stops at the end of a short string, so "ab" and "abc" differ at count 3, while a
    // string compared with itself agrees at any count.
    return strcasecmp(a.substr(0, count).c_str(), b.substr(0, count).c_str()) == 0;
}

// Optional arguments go in brackets, opened at index minimum. With a minimum of 1 and a maximum of
// 3 the arguments read " t0 [t1 t2]", followed by " -> " and the return type; with equal bounds
// there are no brackets.
std::string signatureLine(const std::string& candidate, const ConsoleObject& object)
{
    const ConsoleObjects& registry = mainConsoleObjects();
    const int minimum = object.getMinNoArgs();
    const int maximum = object.getMaxNoArgs();
    std::string line = candidate;
    for (int j = 0; j < maximum; ++j) {
        line += (minimum != maximum && j == minimum) ? " [" : " ";
        line += registry.typeAsString(object.getArgType(j));
    }
    if (minimum != maximum)
        line += "]";
    line += " -> " + registry.typeAsString(object.getReturnType());
    if (object.hasRange()) {
        const auto [low, high] = object.getRangeAsString();
        line += " (" + low + ", " + high + ")";
    }
    return line;
}

} // namespace

void OldConsole::autoCompletion()
{
    std::istringstream in(mEditLine);
    std::string word;
    std::string second;
    in >> word >> second;
    mCompletionWord = word;

    // A repeated Tab is recognised by the line still having the length that the last completion
    // recorded. Typing "con" and pressing Tab gives count 0 and completes; the next Tab gives 1
    // and lists the candidates, and the one after gives 2 and shows signatures for commands.
    const int length = static_cast<int>(mEditLine.size());
    if (length == mLastCompletionLength)
        ++mTabCount;
    else
        mTabCount = 0;
    // mObjectMode still holds the value from the previous Tab here, as it is only updated further
    // down. The prompt line is printed ahead of the list it belongs to.
    if (mTabCount == 1 || (mTabCount == 2 && !mObjectMode))
        output(mPrompt + mEditLine);
    if (!second.empty())
        return;

    // Without a dot, find() returns npos and substr() takes the whole word, so "win" is completed
    // as an object name. "winch.se" searches the commands of the object "winch".
    const std::size_t dot = word.find('.');
    const std::string objectPart = word.substr(0, dot);
    mObjectMode = dot == std::string::npos;

    struct Candidate {
        std::string text;
        std::string comparison;
    };
    std::vector<Candidate> candidates;
    std::size_t shortest = 10000;
    std::set<std::string, NoCaseStringCompare> offered;
    for (const ConsoleObject* object : mainConsoleObjects().getConsoleObjects()) {
        if (!object->isActive())
            continue;
        // Commands that need full access are left out for a console without it. An object with no
        // other commands is then not offered either.
        if (!(mAccess & fullAccess) && (object->getAccess() & fullAccess))
            continue;
        const std::string objectName = object->getObjectName();
        Candidate candidate;
        if (mObjectMode) {
            // The registry has an entry per command, so an object name can turn up many times; the
            // set lets it through once, ignoring case.
            if (!offered.insert(objectName).second)
                continue;
            candidate.comparison = objectName + ".";
            candidate.text = objectName + ". ";
            if (!startsWithNoCase(candidate.comparison, objectPart))
                continue;
        } else {
            // In command mode the object name must match in full, apart from case; only the part
            // after the dot may be incomplete.
            if (strcasecmp(objectName.c_str(), objectPart.c_str()) != 0)
                continue;
            candidate.comparison = objectName + "." + object->getFunctionName();
            candidate.text = candidate.comparison + " ";
            if (!startsWithNoCase(candidate.text, word))
                continue;
        }
        // The object candidate's text is shown and measured without its blank.
        const std::string shown = mObjectMode ? candidate.comparison : candidate.text;
        if (shown.size() < shortest)
            shortest = shown.size();
        if (mTabCount == 1)
            output(shown);
        if (!mObjectMode && mTabCount == 2)
            output(signatureLine(shown, *object));
        candidates.push_back(std::move(candidate));
    }
    // The length is recorded even when nothing matched, so that the next Tab counts as a repeat. A
    // successful completion overwrites it below.
    mLastCompletionLength = length;
    if (candidates.empty())
        return;

    // p grows from the typed length until the candidates disagree, and ends one too far, hence the
    // decrement. For "con" with "console." and "config.", p = 4 differs and the line stays "con".
    // The bound by shortest also ends the loop for a single candidate, which never differs from
    // itself: "console." stops at 8 characters.
    const Candidate& last = candidates.back();
    std::size_t p = word.size();
    while (p <= shortest) {
        ++p;
        bool differs = false;
        for (const Candidate& candidate : candidates) {
            if (!samePrefixNoCase(candidate.comparison, last.comparison, p)) {
                differs = true;
                break;
            }
        }
        if (differs)
            break;
    }
    --p;
    // The typed letters are replaced by the registered spelling. A lone command also gets its
    // trailing blank, ready for arguments.
    mEditLine = candidates.front().text.substr(0, p);
    mLastCompletionLength = static_cast<int>(mEditLine.size());
}

// Works on the mCompletionWord, mTabCount and mObjectMode that autoCompletion() leaves behind, so
// that has to run first. All parts but the last name the path to follow; the last is the prefix to
// complete among the children found there.
void OldConsole::wrapperAutoCompletion()
{
    std::vector<std::string> parts;
    get_funcs(mCompletionWord.c_str(), parts);
    std::string word = mCompletionWord;
    const std::size_t start = word.find_first_not_of(' ');
    word = start == std::string::npos ? std::string() : word.substr(start);
    word = word.substr(0, word.find(' '));
    // get_funcs() yields the same parts for "a.b" and "a.b.", so the final dot is checked
    // separately. With it, b belongs to the path and all its children match.
    const bool endsWithDot = !word.empty() && word.back() == '.';

    std::vector<std::string> path = parts;
    std::string lastPart;
    if (!endsWithDot && !path.empty()) {
        lastPart = path.back();
        path.pop_back();
    }
    std::string prefix;
    for (const std::string& part : path)
        prefix += part + ".";

    std::vector<ReflectionChild> children;
    ConsoleReflection* reflection = consoleReflection();
    // Without a reflection tree or with an unknown path there are no matches, and the edit line
    // stays as it is.
    if (!reflection || !reflection->childrenOf(path, children))
        children.clear();
    // These point into children, which must not change while matches is in use.
    std::vector<const ReflectionChild*> matches;
    for (const ReflectionChild& child : children)
        if (startsWithNoCase(child.name, lastPart))
            matches.push_back(&child);

    // Every match already shares lastPart, so counting starts there. With "getX" and "getY" and a
    // typed "g", common ends at 3.
    std::size_t common = lastPart.size();
    if (!matches.empty()) {
        const std::string& first = matches.front()->name;
        while (common < first.size()) {
            bool agree = true;
            for (const ReflectionChild* match : matches)
                if (!samePrefixNoCase(match->name, first, common + 1) || match->name.size() < common + 1)
                    agree = false;
            if (!agree)
                break;
            ++common;
        }
    }
    if (!matches.empty() && (mTabCount == 1 || mTabCount == 2) && !mObjectMode)
        output(mPrompt + mEditLine);
    if (mTabCount == 1 || mTabCount == 2) {
        for (const ReflectionChild* match : matches) {
            // A dot shows that the path can be continued through the returned pointer; a blank
            // ends the name.
            std::string line = prefix + match->name + (match->returnsPointer ? "." : " ");
            if (mTabCount == 2 && match->isMember) {
                line += "  " + match->argHelp;
                if (match->hasHelp)
                    line += "  \"" + match->help + "\"";
            }
            output(line);
        }
    }
    if (matches.empty())
        return;
    const std::string completion = prefix + matches.front()->name.substr(0, common);
    std::size_t n = 0;
    // Equal lengths are taken to mean that the line is still the typed word, which then gets the
    // whole completion. Otherwise only the leading characters on which completion and line agree
    // are kept.
    if (mEditLine.size() == mCompletionWord.size()) {
        n = completion.size();
    } else {
        while (n < completion.size() && n < mEditLine.size() &&
               std::tolower(static_cast<unsigned char>(completion[n])) ==
                   std::tolower(static_cast<unsigned char>(mEditLine[n])))
            ++n;
    }
    mEditLine = completion.substr(0, n);
}

} // namespace vorn::mox2::io

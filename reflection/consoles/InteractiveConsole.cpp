/*
 * Edits a command line one key at a time, with completion and history, and runs it through the
 * parser. update takes a key code, changes m_line at its end, and returns how many lines the key
 * added to m_output. Entry 0 of m_history mirrors the line being edited; executed lines follow it,
 * oldest first. Completion splits the first token of the line into words with get_funcs and asks
 * the wrapper manager for the names under the leading words.
 */
#include "reflection/consoles/InteractiveConsole.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

namespace vorn::mox2 {

namespace {
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
} // namespace

Interactive_Console::Interactive_Console(Simple_Wrapper_Man& man, Simple_Line_Parser& parser)
    : m_man(man), m_parser(parser) {
    m_line[0] = 0;
}

void Interactive_Console::setLine(const std::string& text) {
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(kLineSize - 1));
    std::memcpy(m_line, text.data(), n);
    m_line[n] = 0;
}

int Interactive_Console::update(char key) {
    const std::size_t before = m_output.size();
    int cursor = static_cast<int>(std::strlen(m_line));
    if (m_history.empty()) m_history.emplace_back(m_line);
    m_repeatCount = key == m_lastKey ? m_repeatCount + 1 : 0;

    // Where char is signed, 200 and 208 would be negative and miss their cases without this
    // conversion.
    const int code = static_cast<unsigned char>(key);
    const int entries = static_cast<int>(m_history.size());
    switch (code) {
    case 13: execute_cur_line(); break;
    case 8:
        if (cursor > 0) --cursor;
        break;
    case 9: complete(cursor); break;
    case 127: cursor = 0; break;
    case 200:
        // Stepping below 0 wraps to the newest line. With two executed lines, repeated presses
        // show entries 2, 1, then 0, the line that was being typed.
        if (--m_historyIndex < 0) m_historyIndex = entries - 1;
        setLine(m_history[m_historyIndex]);
        break;
    case 208:
        if (++m_historyIndex >= entries) m_historyIndex = 0;
        setLine(m_history[m_historyIndex]);
        break;
    default:
        // A full line takes no more characters.
        if (cursor < kLineSize - 1) m_line[cursor++] = key;
        break;
    }
    // Recall keys skip this, or the recalled line would overwrite entry 0 and the place in the
    // history would be lost.
    if (code != 200 && code != 208) {
        if (cursor > kLineSize - 1) cursor = kLineSize - 1;
        m_line[cursor] = 0;
        m_history[0] = m_line;
        m_historyIndex = 0;
    }
    m_lastKey = key;
    m_lastCursor = cursor;
    return static_cast<int>(m_output.size() - before);
}

void Interactive_Console::complete(int& cursor) {
    std::vector<std::string> words;
    m_line[cursor] = 0;
    int pos = get_funcs(m_line, words);
    while (m_line[pos] && isSpace(m_line[pos])) ++pos;
    // True while the cursor is in or just behind the first token; once an argument is begun,
    // nothing is completed.
    if (pos == cursor) {
        std::vector<std::string> matches;
        const int common = auto_complete(words, matches);
        const std::size_t n = matches.size();
        // Several matches are listed on the second press in a row, a single one or none on the
        // third. A press that moves the cursor counts as the first again.
        if ((n > 1 && m_repeatCount >= 1) || (n <= 1 && m_repeatCount >= 2)) {
            m_output.push_back(std::string("> ") + m_line);
            for (const std::string& m : matches) m_output.push_back(m);
        }
        // Only the missing tail is added, so typed letters keep their case: "ab" with matches abcd
        // and abce has common 3 and gains "c".
        const int p = words.empty() ? 0 : static_cast<int>(words.back().size());
        if (!matches.empty() && p < common) {
            for (int i = p; i < common && cursor < kLineSize - 1; ++i) m_line[cursor++] = matches[0][i];
            m_line[cursor] = 0;
        }
        if (n == 1 && cursor > 0 && m_line[cursor - 1] != '.' && m_line[cursor - 1] != ' ' &&
            cursor < kLineSize - 1) {
            m_line[cursor++] = ' ';
            m_line[cursor] = 0;
        }
    }
    if (cursor != m_lastCursor) m_repeatCount = 0;
}

int Interactive_Console::get_funcs(const char* line, std::vector<std::string>& words) const {
    int pos = 0;
    while (line[pos] && isSpace(line[pos])) ++pos;
    for (;;) {
        if (!line[pos] || isSpace(line[pos])) {
            // A token ending in the separator gets an empty last word, whose empty prefix matches
            // every name below it.
            if (pos > 0 && line[pos - 1] == m_separator) words.emplace_back();
            return pos;
        }
        const int start = pos;
        while (line[pos] && !isSpace(line[pos]) && line[pos] != m_separator) ++pos;
        if (pos > start) words.emplace_back(line + start, line + pos);
        if (line[pos] == m_separator) ++pos;
        else if (!line[pos] || isSpace(line[pos])) return pos;
    }
}

int Interactive_Console::auto_complete(std::vector<std::string>& words, std::vector<std::string>& matches) {
    const std::string prefix = words.empty() ? std::string() : words.back();
    std::vector<std::string> parent(words.begin(), words.empty() ? words.begin() : words.end() - 1);
    std::vector<std::string> names;
    m_man.funcs_for_wrapper(parent, names);
    if (names.empty()) return -1;
    for (const std::string& n : names)
        if (n.size() >= prefix.size() && strncasecmp(n.c_str(), prefix.c_str(), prefix.size()) == 0)
            matches.push_back(n);
    if (matches.empty()) return -1;
    std::size_t n = prefix.size();
    const std::string& first = matches[0];
    // Grows the shared length until a match ends or differs, ignoring case.
    while (n < first.size()) {
        bool all = true;
        for (const std::string& m : matches)
            if (m.size() < n + 1 || strncasecmp(m.c_str(), first.c_str(), n + 1) != 0) all = false;
        if (!all) break;
        ++n;
    }
    return static_cast<int>(n);
}

void Interactive_Console::execute_cur_line() {
    const std::string line = m_line;
    m_output.push_back("> " + line);
    std::string answer;
    m_parser.execute_line(line, answer);
    if (!answer.empty()) m_output.push_back(answer);
    if (m_history.empty()) m_history.emplace_back(); // run before the first key
    // Entry 0 may hold this same line, so comparing with it would keep the first command out;
    // hence the size test. Empty lines and immediate repeats are not stored.
    if (!line.empty() && (m_history.size() == 1 || m_history.back() != line)) m_history.push_back(line);
    m_line[0] = 0;
}

// Goes through the edit buffer: a line being typed is replaced, and text beyond kLineSize - 1
// characters is cut.
void Interactive_Console::execute_line(const std::string& line) {
    setLine(line);
    execute_cur_line();
}

} // namespace vorn::mox2

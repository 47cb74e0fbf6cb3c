#pragma once
// A one-line command editor over the dotted-path console: its owner feeds
// key codes; it edits the line at its end, runs it on a carriage return,
// completes wrapper paths on tab, recalls earlier lines, and collects every
// line to show in an output list the owner reads.

#include "reflection/wrappers/SimpleWrapperMan.h"

#include <string>
#include <vector>

namespace vorn::mox2 {

class Interactive_Console {
public:
    static constexpr int kLineSize = 1024;

    Interactive_Console(Simple_Wrapper_Man& man, Simple_Line_Parser& parser);

    // Handles one key; answers how many lines it appended to the output.
    int update(char key);
    // Replaces the edited line (cut to the line size) and runs it.
    void execute_line(const std::string& line);
    void execute_cur_line();
    int get_funcs(const char* line, std::vector<std::string>& words) const;
    // Completion candidates of the last word and the length of their common
    // prefix; -1 when there are none.
    int auto_complete(std::vector<std::string>& words, std::vector<std::string>& matches);

    const std::vector<std::string>& output() const { return m_output; }
    const std::vector<std::string>& history() const { return m_history; }
    std::string line() const { return m_line; }

private:
    void setLine(const std::string& text);
    void complete(int& cursor);

    Simple_Wrapper_Man& m_man;
    char m_line[kLineSize];
    std::vector<std::string> m_output;
    char m_separator = '.';
    int m_repeatCount = 0;
    char m_lastKey = 0;
    int m_lastCursor = 0;
    std::vector<std::string> m_history;
    int m_historyIndex = -1;
    Simple_Line_Parser& m_parser;
};

} // namespace vorn::mox2

#include "reflection/wrappers/SimpleWrapperMan.h"

#include "core/strings/StringUtils.h"

#include <cctype>

namespace vorn::mox2 {

namespace {
Simple_Local_Wrapper_Man my_simple_wrapper_man;
Simple_Line_Parser my_simple_line_parser(my_simple_wrapper_man);

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
} // namespace

Simple_Line_Parser* G_simple_line_parser = &my_simple_line_parser;

Simple_Local_Wrapper_Man& simpleWrapperMan() { return my_simple_wrapper_man; }

Simple_Local_Wrapper_Man::~Simple_Local_Wrapper_Man() { delete m_tree; }

WrapperTree& Simple_Local_Wrapper_Man::tree() {
    if (!m_tree) m_tree = new WrapperTree(Wrapper::RootNodePtr);
    m_tree->reset();
    return *m_tree;
}

bool Simple_Local_Wrapper_Man::execute(const std::vector<std::string>& path, const std::vector<std::string>& args,
                                       std::string& answer) {
    if (path.empty()) return false;
    WrapperTree& t = tree();
    const int last = static_cast<int>(path.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        const char* element = path[i].c_str();
        const int inx = t.wrapperInx(element);
        Wrapper* w = inx >= 0 ? t.wrapper(inx) : nullptr;
        if (!w) {
            answer = formatString("Error unknown function %s", element);
            return false;
        }
        if (i < last) {
            if (t.descend(inx)) continue;
            if (w->returnsPointer()) {
                answer = formatString("Error function %s does not return an object", element);
                return false;
            }
            if (i <= 1) continue;
            answer = formatString("Error function %s does not return an active object", path[i - 1].c_str());
            return false;
        }
        const int n = static_cast<int>(args.size());
        if (n < w->numArgs() - w->numDefArgs()) {
            answer = formatString("Error to few arguments passed to function %s", element);
            return false;
        }
        if (n > w->numArgs()) {
            answer = formatString("Error to many arguments passed to function %s", element);
            return false;
        }
        if (n == 1) w->primeArgument(t.currentNode());
        w->setArgs(args);
        t.execute(inx, n, &answer);
        return true;
    }
    return false;
}

bool Simple_Local_Wrapper_Man::funcs_for_wrapper(const std::vector<std::string>& path,
                                                 std::vector<Wrapper*>& wrappers) {
    WrapperTree& t = tree();
    for (const std::string& element : path) {
        const int inx = t.wrapperInx(element.c_str());
        if (inx < 0 || !t.descend(inx)) return false;
    }
    for (int i = 0; i < t.numOfWrappers(); ++i)
        if (Wrapper* w = t.wrapper(i)) wrappers.push_back(w);
    return true;
}

bool Simple_Local_Wrapper_Man::funcs_for_wrapper(const std::vector<std::string>& path,
                                                 std::vector<std::string>& names) {
    std::vector<Wrapper*> wrappers;
    const bool ok = funcs_for_wrapper(path, wrappers);
    for (Wrapper* w : wrappers) names.push_back(std::string(w->name()) + (w->returnsPointer() ? "." : " "));
    return ok;
}

int Simple_Line_Parser::get_funcs(const char* line, std::vector<std::string>& path) const {
    int pos = 0;
    while (line[pos] && isSpace(line[pos])) ++pos;
    for (;;) {
        if (!line[pos] || isSpace(line[pos])) return pos;
        const int start = pos;
        while (line[pos] && !isSpace(line[pos]) && line[pos] != m_separator) ++pos;
        path.emplace_back(line + start, line + pos);
        if (line[pos] != m_separator) return pos;
        ++pos;
    }
}

int Simple_Line_Parser::get_args(const char* text, std::vector<std::string>& args) const {
    int pos = 0;
    while (text[pos] && isSpace(text[pos])) ++pos;
    while (text[pos]) {
        const int start = pos;
        while (text[pos] && !isSpace(text[pos])) ++pos;
        args.emplace_back(text + start, text + pos);
        while (text[pos] && isSpace(text[pos])) ++pos;
    }
    return pos;
}

bool Simple_Line_Parser::execute_line(const std::string& line, std::string& answer) {
    std::vector<std::string> path;
    std::vector<std::string> args;
    const char* text = line.c_str();
    const int end = get_funcs(text, path);
    get_args(text + end, args);
    if (path.empty()) return true;
    return m_man.execute(path, args, answer);
}

} // namespace vorn::mox2

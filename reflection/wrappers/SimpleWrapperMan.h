#pragma once
// The dotted-path console: runs a line such as "obj.member.method 600"
// against the reflected tree. The first word is a path of wrapper names
// followed from the root; its last wrapper is executed with the remaining
// words as arguments. The console interpreter hands it lines that match no
// console command (full access only); it also lists wrappers for completion.

#include "reflection/trees/WrapperTree.h"

#include <string>
#include <vector>

namespace vorn {

class Simple_Wrapper_Man {
public:
    constexpr Simple_Wrapper_Man() = default;
    virtual ~Simple_Wrapper_Man() = default;
    virtual bool execute(const std::vector<std::string>& path, const std::vector<std::string>& args,
                         std::string& answer) = 0;
    virtual bool funcs_for_wrapper(const std::vector<std::string>& path, std::vector<std::string>& names) = 0;
};

namespace mox2 {

class Simple_Local_Wrapper_Man : public Simple_Wrapper_Man {
public:
    constexpr Simple_Local_Wrapper_Man() = default;
    ~Simple_Local_Wrapper_Man() override;
    Simple_Local_Wrapper_Man(const Simple_Local_Wrapper_Man&) = delete;
    Simple_Local_Wrapper_Man& operator=(const Simple_Local_Wrapper_Man&) = delete;

    bool execute(const std::vector<std::string>& path, const std::vector<std::string>& args,
                 std::string& answer) override;
    bool funcs_for_wrapper(const std::vector<std::string>& path, std::vector<std::string>& names) override;
    bool funcs_for_wrapper(const std::vector<std::string>& path, std::vector<Wrapper*>& wrappers);

private:
    WrapperTree& tree();
    WrapperTree* m_tree = nullptr;
};

class Simple_Line_Parser {
public:
    constexpr explicit Simple_Line_Parser(Simple_Wrapper_Man& man) : m_separator('.'), m_man(man) {}

    int get_funcs(const char* line, std::vector<std::string>& path) const;
    int get_args(const char* text, std::vector<std::string>& args) const;
    bool execute_line(const std::string& line, std::string& answer);

private:
    char m_separator;
    Simple_Wrapper_Man& m_man;
};

// The program's line parser over its static front end.
extern Simple_Line_Parser* G_simple_line_parser;

// The static front end itself (the console walks it for completion).
Simple_Local_Wrapper_Man& simpleWrapperMan();

} // namespace mox2
} // namespace vorn

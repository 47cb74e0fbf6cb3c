#pragma once
// The one exception of the reflection library: thrown by the string tree and
// the tree readers when a tree cannot be applied, caught by the tree loaders.

#include <exception>
#include <string>

namespace vorn {

class WrapperExeception : public std::exception {
public:
    WrapperExeception(std::string system, std::string message, int line)
        : m_system(std::move(system)), m_message(std::move(message)), m_line(line) {}
    const char* what() const noexcept override { return m_message.c_str(); }
    std::string system() const { return m_system; }
    std::string msg() const { return m_message; }
    int line() const { return m_line; }

    std::string m_system;
    std::string m_message;
    int m_line;
};

} // namespace vorn

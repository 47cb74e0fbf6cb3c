#pragma once
// The diagnostic channel: code builds a short-lived Debug message, writes its
// text into it, and the message is handed to its kind's callback when it is
// destroyed, unless the kind or the message's category is switched off.
// Until the server installs its own callbacks, messages go to standard error.

#include <sstream>
#include <string>

namespace vorn::mox2 {

enum DebugType : int {
    DT_Debug = 0,
    DT_Info = 1,
    DT_Warning = 2,
    DT_Assert = 3,
    DT_Error = 4,
    DT_Log = 5,
};

// Number of message kinds; the switch tables hold one entry per kind.
constexpr int kDebugTypeCount = 6;

using DebugCallback = void (*)(DebugType kind, const std::string& category, const std::string& fileName,
                               int line, const std::string& expression, const std::string& message,
                               const std::string& fullPath);

class Debug {
public:
    Debug(DebugType kind, const std::string& file, int line, const std::string& expression);
    ~Debug();
    Debug(const Debug&) = delete;
    Debug& operator=(const Debug&) = delete;

    // Works on the temporary too: Debug(DT_Info, __FILE__, __LINE__, "") << "text";
    template <typename T>
    Debug& operator<<(const T& value)
    {
        m_message << value;
        return *this;
    }

    std::ostringstream& stream() { return m_message; }

private:
    DebugType m_kind;
    std::string m_file;
    std::string m_expression;
    int m_line;
    std::ostringstream m_message;
};

// The name the default callback prints for a kind; empty outside 0-5.
const char* debugTypeName(DebugType kind);

// Kinds outside 0-5 are ignored by every switch below.
void setDebugCallback(DebugType kind, DebugCallback callback);
void turnOnAllDebug(int kind);
void turnOffAllDebug(int kind);
void turnOnDebug(int kind, const std::string& category);
void turnOffDebug(int kind, const std::string& category);

// Writes "path(line): Kind: category: [(expr) ]message" and an empty line to stderr.
void defaultCallback(DebugType kind, const std::string& category, const std::string& fileName, int line,
                     const std::string& expression, const std::string& message, const std::string& fullPath);

} // namespace vorn::mox2

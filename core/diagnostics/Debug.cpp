/*
 * Delivers finished debug messages to the callback of their kind and keeps the switches that
 * decide which ones go. Each kind has a default state plus a set of categories that depart from
 * it, all in one table object that the switch functions edit and the Debug destructor reads. The
 * category is not stored in the message: the destructor cuts it out of the source path just before
 * the check.
 */
#include "core/diagnostics/Debug.h"

#include <cstdio>

#include "core/strings/Hash.h"

namespace vorn::mox2 {

namespace {

// Indexed by DebugType, so the order must follow the enum's values.
const char* const kTypeNames[kDebugTypeCount] = {"Debug", "Info", "Warning", "Assert", "Error", "Log"};

struct DebugTables {
    DebugCallback callback[kDebugTypeCount];
    bool debugOn[kDebugTypeCount];
    // Categories whose state differs from their kind's default.
    Hash<std::string, std::string, StringHashFunc> debugModules[kDebugTypeCount];

    DebugTables()
    {
        for (int i = 0; i < kDebugTypeCount; ++i) {
            callback[i] = defaultCallback;
            debugOn[i] = true;
        }
    }
};

// Messages can be written during other files' static initialisation and
// destruction, so the tables are built on first use and never torn down.
DebugTables& tables()
{
    static DebugTables* instance = new DebugTables;
    return *instance;
}

bool validKind(int kind)
{
    return kind >= 0 && kind < kDebugTypeCount;
}

// Category is the directory holding the file; both split at backslashes.
void splitPath(const std::string& path, std::string& category, std::string& fileName)
{
    const std::string::size_type last = path.rfind('\\');
    if (last == std::string::npos) {
        category = path;
        fileName = path;
        return;
    }
    fileName = path.substr(last + 1);
    // For "src\net\Socket.cpp" the category is "net". When the only backslash is at index 0, last
    // - 1 would wrap to npos and find that same backslash again, making the category the file name
    // instead of empty.
    const std::string::size_type before = last == 0 ? std::string::npos : path.rfind('\\', last - 1);
    if (before == std::string::npos)
        category = path.substr(0, last);
    else
        category = path.substr(before + 1, last - before - 1);
}

} // namespace

Debug::Debug(DebugType kind, const std::string& file, int line, const std::string& expression)
    : m_kind(kind), m_file(file), m_expression(expression), m_line(line)
{
}

Debug::~Debug()
{
    if (!validKind(m_kind))
        return;
    DebugTables& t = tables();
    // A null callback silences its kind before any path is split.
    const DebugCallback callback = t.callback[m_kind];
    if (!callback)
        return;

    std::string category;
    std::string fileName;
    splitPath(m_file, category, fileName);

    const bool listed = t.debugModules[m_kind].exists(category);
    // Being listed inverts the default: with the kind on, a listed category is dropped; with it
    // off, only listed ones pass. Equal flags therefore mean silence.
    if (t.debugOn[m_kind] == listed)
        return;
    callback(m_kind, category, fileName, m_line, m_expression, m_message.str(), m_file);
}

const char* debugTypeName(DebugType kind)
{
    return validKind(kind) ? kTypeNames[kind] : "";
}

void setDebugCallback(DebugType kind, DebugCallback callback)
{
    if (validKind(kind))
        tables().callback[kind] = callback;
}

void turnOnAllDebug(int kind)
{
    if (!validKind(kind))
        return;
    tables().debugOn[kind] = true;
    // The exceptions must go with the old default, or categories once listed as on would now count
    // as off.
    tables().debugModules[kind].clear();
}

void turnOffAllDebug(int kind)
{
    if (!validKind(kind))
        return;
    tables().debugOn[kind] = false;
    tables().debugModules[kind].clear();
}

void turnOnDebug(int kind, const std::string& category)
{
    if (!validKind(kind))
        return;
    DebugTables& t = tables();
    if (t.debugOn[kind])
        t.debugModules[kind].remove(category);
    else
        t.debugModules[kind].add(category, std::string());
}

void turnOffDebug(int kind, const std::string& category)
{
    if (!validKind(kind))
        return;
    DebugTables& t = tables();
    if (t.debugOn[kind])
        t.debugModules[kind].add(category, std::string());
    else
        t.debugModules[kind].remove(category);
}

void defaultCallback(DebugType kind, const std::string& category, const std::string& /*fileName*/, int line,
                     const std::string& expression, const std::string& message, const std::string& fullPath)
{
    std::string text = fullPath + "(" + std::to_string(line) + "): " + debugTypeName(kind) + ": " + category + ": ";
    if (kind == DT_Assert)
        text += "(" + expression + ") ";
    text += message;
    text += "\n\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
}

} // namespace vorn::mox2

#include "reflection/trees/TextTreeFile.h"

#include "core/strings/StringUtils.h"

#include <cctype>
#include <cstring>

using vorn::mox2::formatString;

namespace vorn {

int line = -1;

namespace {
const char* const kHeader = "<?xml version=\"1.0\"?>";
const char* const kVersion = "1.1";

bool isWs(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

[[noreturn]] void fail(const char* system, const std::string& msg) { throw WrapperExeception(system, msg, -1); }

// Skips a comment ("<!" up to and including the next '>'), stopping at the
// end of the text.
void skipComment(const char*& c) {
    c += 2;
    while (*c && *c != '>') {
        if (*c == '\n') ++line;
        ++c;
    }
    if (*c) ++c;
}

void appendEscaped(std::string& out, const std::string& text) {
    for (char ch : text) {
        if (ch == '"') out += '\'';
        else if (ch == '\n' || ch == '\r') out += ' ';
        else out += ch;
    }
}
} // namespace

void FlatStringTree::assign(const char* data, unsigned n) {
    char* copy = new char[n ? n : 1];
    if (n) std::memcpy(copy, data, n);
    delete[] m_data;
    m_data = copy;
    m_size = n;
}

void FlatStringTree::clear() {
    delete[] m_data;
    m_data = nullptr;
    m_size = 0;
}

std::string safeTreeValue(const std::string& value) {
    if (value.find_first_of("\"\r\n") == std::string::npos) return value;
    std::string out;
    appendEscaped(out, value);
    return out;
}

std::string safeTreeName(const std::string& name) {
    // Quoted only where the text that is written needs it, so that a name
    // read back from a file is written the same way again.
    std::string text;
    appendEscaped(text, name);
    bool quote = text.empty() || text[0] == '!';
    for (char ch : text)
        if (isWs(ch) || ch == '=' || ch == '>' || ch == '/' || ch == '<') quote = true;
    return quote ? "\"" + text + "\"" : text;
}

StringTree& prepareStringTreeForSaving(StringTree& root, const std::string& path) {
    root.m_name = "WRAPPER_TREE";
    StringPair vers;
    vers.m_name = "VERS";
    vers.m_value = kVersion;
    vers.m_line = -1;
    root.m_pairs.push_back(vers);

    WrapperStringTree cursor(Wrapper::RootNodePtr);
    StringTree* current = &root;
    std::string rest = path;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string name = rest.substr(0, slash);
        rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
        if (name.empty()) continue;  // "a//b" or a leading '/'
        const int i = cursor.wrapperInx(name.c_str());
        Wrapper* w = i >= 0 ? cursor.wrapper(i) : nullptr;
        if (!w) fail("prepareStringTreeForSaving", formatString("Unknown path element: %s", name.c_str()));
        const StringPair p = cursor.nodeStringPair(w);
        current->m_children.emplace_back();
        StringTree& child = current->m_children.back();
        child.m_name = p.m_name;
        child.m_value = p.m_value;
        child.m_line = -1;
        if (!cursor.descend(w))
            fail("prepareStringTreeForSaving", formatString("Cannot enter path element: %s", name.c_str()));
        current = &child;
    }
    return *current;
}

bool _string_tree_to_string(const StringTree& tree, std::string& out, const std::string& indentation) {
    if (out.capacity() - out.size() < 0x8000) out.reserve(out.capacity() + 0x10000);
    const std::string name = safeTreeName(tree.m_name);
    out += indentation;
    out += '<';
    out += name;
    if (!tree.m_value.empty()) {
        out += '\n';
        out += indentation;
        out += "    TYPE = \"";
        out += safeTreeValue(tree.m_value);
        out += '"';
    }
    for (const StringPair& p : tree.m_pairs) {
        out += '\n';
        out += indentation;
        out += "    ";
        out += safeTreeName(p.m_name);
        out += " = \"";
        out += safeTreeValue(p.m_value);
        out += '"';
    }
    out += ">\n";
    const std::string inner = indentation + "    ";
    for (const StringTree& child : tree.m_children) _string_tree_to_string(child, out, inner);
    out += indentation;
    out += "</";
    out += name;
    out += ">\n";
    return true;
}

bool flattenStringTree(const StringTree& tree, FlatStringTree& out, const WNodePtr&) {
    std::string text = kHeader;
    text += '\n';
    _string_tree_to_string(tree, text, std::string());
    out.assign(text.data(), static_cast<unsigned>(text.size()));
    return true;
}

char skip_ws(const char*& cursor) {
    for (;;) {
        const char c = *cursor;
        if (c == '<' && cursor[1] == '!') {
            skipComment(cursor);
        } else if (c && isWs(c)) {
            if (c == '\n') ++line;
            ++cursor;
        } else {
            return c;
        }
    }
}

char read_name(const char*& cursor, std::string& name) {
    skip_ws(cursor);
    name.clear();
    if (*cursor == '"') {
        ++cursor;
        const char* start = cursor;
        while (*cursor && *cursor != '"') {
            if (*cursor == '\n') ++line;
            ++cursor;
        }
        name.assign(start, static_cast<std::size_t>(cursor - start));
        if (*cursor) ++cursor;
    } else {
        const char* start = cursor;
        while (*cursor && !isWs(*cursor) && *cursor != '=' && *cursor != '>' && *cursor != '/') ++cursor;
        name.assign(start, static_cast<std::size_t>(cursor - start));
    }
    return skip_ws(cursor);
}

void _string_to_string_tree(const char*& cursor, StringTree& tree, int depth) {
    static const char* const sys = "_string_to_string_tree";
    if (depth > kMaxTreeDepth) fail(sys, "Too deep nesting");
    if (!skip_ws(cursor)) return;
    if (*cursor != '<') fail(sys, "Expected '<'");
    ++cursor;
    char c = read_name(cursor, tree.m_name);
    const int L = line;
    std::string attr, value;
    while (c != '/' && c != '>') {
        if (!c) fail(sys, "Expected '<'");
        c = read_name(cursor, attr);
        if (!c) fail(sys, "Expected '<'");
        ++cursor;  // the '='
        c = read_name(cursor, value);
        if (attr == "TYPE") {
            tree.m_value = value;
        } else {
            StringPair p;
            p.m_name = attr;
            p.m_value = value;
            p.m_line = L;
            tree.m_pairs.push_back(std::move(p));
        }
    }
    if (c == '/') {
        ++cursor;
        if (*cursor != '>') fail(sys, "Expected '>' after '/'");
        ++cursor;
        return;
    }
    ++cursor;  // '>'
    for (;;) {
        if (skip_ws(cursor) != '<') fail(sys, "Expected '<'");
        if (cursor[1] == '/') {
            cursor += 2;
            std::string closing;
            if (read_name(cursor, closing) != '>') fail(sys, "Expected '>'");
            ++cursor;
            return;
        }
        tree.m_children.emplace_back();
        _string_to_string_tree(cursor, tree.m_children.back(), depth + 1);
    }
}

bool unflattenStringTree(const FlatStringTree& image, StringTree& tree) {
    tree.m_children.clear();
    tree.m_pairs.clear();
    line = 1;
    const std::string text = image.m_data ? std::string(image.m_data, image.m_size) : std::string();
    const char* cursor = text.c_str();
    skip_ws(cursor);
    const char* start = cursor;
    while (*cursor && *cursor != '>') ++cursor;
    if (*cursor) ++cursor;
    const std::string header(start, static_cast<std::size_t>(cursor - start));
    if (header != kHeader)
        fail("unflattenStringTree", formatString("Wrong version: %s, expected: %s", header.c_str(), kHeader));
    _string_to_string_tree(cursor, tree);
    for (const StringPair& p : tree.m_pairs) {
        if (p.m_name == "VERS" && p.m_value != kVersion)
            fail("unflattenStringTree", formatString("Wrong version: %s, should be: %s", p.m_value.c_str(), kVersion));
    }
    return true;
}

} // namespace vorn

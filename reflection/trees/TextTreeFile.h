#pragma once
// The text tree file (".wst"): a settings tree as small XML-like text. The
// writer turns a string tree (names, type texts and name/value pairs, see
// WrapperStringTree) into the file image inside an envelope that records the
// path from the global root to the saved object; the reader parses an image
// back into a string tree. Files come from mods and disks: the reader stops
// at the end of the text, caps the nesting depth and throws
// WrapperExeception on any fault.

#include "reflection/trees/WrapperStringTree.h"

#include <string>

namespace vorn {

using StringTree = WrapperStringTree::StringTree;
using StringPair = WrapperStringTree::StringPair;

// A file's bytes, without terminator. Owns m_data (array new).
struct FlatStringTree {
    char* m_data = nullptr;
    unsigned m_size = 0;

    FlatStringTree() = default;
    ~FlatStringTree() { delete[] m_data; }
    FlatStringTree(const FlatStringTree&) = delete;
    FlatStringTree& operator=(const FlatStringTree&) = delete;
    // Replaces the content by a copy of `n` bytes.
    void assign(const char* data, unsigned n);
    void clear();
};

// The reader's current line; 1 at the start of a parse.
extern int line;

// Deeper element nesting is refused.
inline constexpr int kMaxTreeDepth = 256;

// Builds the envelope for `path` ("a/b/" from the global root) in the empty
// `root` and returns the node that receives the saved object.
StringTree& prepareStringTreeForSaving(StringTree& root, const std::string& path);
bool flattenStringTree(const StringTree& tree, FlatStringTree& out, const WNodePtr& node);
bool _string_tree_to_string(const StringTree& tree, std::string& out, const std::string& indentation);

// Parses `image` into `tree`; throws WrapperExeception on a fault.
bool unflattenStringTree(const FlatStringTree& image, StringTree& tree);
// Both work on a text that ends with a NUL.
void _string_to_string_tree(const char*& cursor, StringTree& tree, int depth = 0);
char skip_ws(const char*& cursor);
char read_name(const char*& cursor, std::string& name);

// The text written for a name or value: as it stands when the reader gives
// it back unchanged, else made safe (a double quote becomes a single one, a
// line break a blank; a name with a blank, '=', '>', '/' or '<' is quoted).
std::string safeTreeValue(const std::string& value);
std::string safeTreeName(const std::string& name);

} // namespace vorn

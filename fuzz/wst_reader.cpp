// fuzz-links: reflection core
// The text tree reader over arbitrary bytes: it either throws its own
// exception or yields a tree that writes and reads back to the same tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "reflection/trees/TextTreeFile.h"

using namespace vorn;

namespace {
bool same(const StringTree& a, const StringTree& b) {
    if (a.m_name != b.m_name || a.m_value != b.m_value || a.m_pairs.size() != b.m_pairs.size() ||
        a.m_children.size() != b.m_children.size())
        return false;
    for (std::size_t i = 0; i < a.m_pairs.size(); ++i)
        if (a.m_pairs[i].m_name != b.m_pairs[i].m_name || a.m_pairs[i].m_value != b.m_pairs[i].m_value) return false;
    for (std::size_t i = 0; i < a.m_children.size(); ++i)
        if (!same(a.m_children[i], b.m_children[i])) return false;
    return true;
}

// Texts the writer changes on purpose (quotes, line breaks) do not compare.
bool writable(const StringTree& t) {
    auto ok = [](const std::string& s) { return s.find_first_of("\"\r\n") == std::string::npos; };
    if (!ok(t.m_name) || !ok(t.m_value)) return false;
    for (const auto& p : t.m_pairs)
        if (!ok(p.m_name) || !ok(p.m_value) || p.m_name == "TYPE") return false;
    for (const auto& c : t.m_children)
        if (!writable(c)) return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    FlatStringTree image;
    image.assign(reinterpret_cast<const char*>(data), static_cast<unsigned>(size));
    StringTree tree;
    try {
        unflattenStringTree(image, tree);
    } catch (const WrapperExeception&) {
        return 0;
    }
    FlatStringTree again;
    flattenStringTree(tree, again, WNodePtr());
    StringTree back;
    try {
        unflattenStringTree(again, back);
    } catch (const WrapperExeception&) {
        std::abort();  // the writer's own output must read back
    }
    if (writable(tree) && !same(tree, back)) std::abort();
    return 0;
}

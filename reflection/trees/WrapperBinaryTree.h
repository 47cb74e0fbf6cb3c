#pragma once
// The binary tree file (".wbt"), the compact twin of the text tree file:
// every wrapper is named once in a table at the front, the records hold
// table indexes and each value's binary image. It is built from the string
// tree that the text writer also writes and applied directly to the live
// objects below a root node. Images come from disks and mods: the reader
// checks the version, every count, index and length and the nesting depth,
// and a fault fails the load.

#include "reflection/trees/TextTreeFile.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vorn {

class WrapperBinaryTree {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    static constexpr std::uint32_t kNil = 0xFFFFFFFEu;
    static constexpr std::size_t kInline = 64;
    static constexpr std::size_t kMaxValueSize = 0xFFFF;
    static const char* const kVersion;  // "WrapBinTreeVers-1.4"

    struct Node {
        std::uint32_t m_wrapper = kNone;
        std::uint32_t m_creator = kNone;
        std::string m_name;
    };
    struct Leaf {
        std::uint32_t m_wrapper = kNone;
        unsigned char m_inline[kInline] = {};
        std::unique_ptr<unsigned char[]> m_heap;
        std::uint16_t m_size = 0;
        bool m_set = false;
        const unsigned char* bytes() const { return m_heap ? m_heap.get() : m_inline; }
    };
    struct Binary_Tree : Node {
        std::vector<Binary_Tree> m_children;
        std::vector<Leaf> m_leaves;
    };
    struct Load_Cache {
        std::string m_name;
        Wrapper* m_wrapper = nullptr;
        bool m_isCreator = false;
        // The class the entry was last resolved for.
        const std::type_info* m_resolvedFor = nullptr;
    };
    struct FlatBinaryTree {
        char* m_data = nullptr;
        int m_size = 0;
        FlatBinaryTree() = default;
        ~FlatBinaryTree() { delete[] m_data; }
        FlatBinaryTree(const FlatBinaryTree&) = delete;
        FlatBinaryTree& operator=(const FlatBinaryTree&) = delete;
        void assign(const void* data, std::size_t n);
    };

    explicit WrapperBinaryTree(const WNodePtr& root) : m_root(&root) {}

    // Builds the image of `top` (the first child of a saved envelope).
    // False, with `out` untouched, when a value's image reaches 64 KiB.
    bool getBinaryTree(const StringTree& top, FlatBinaryTree& out);
    // Applies an image below the root. False for an image that is not a
    // well-formed tree of this version, or whose root record is not
    // `expectedRoot` (when given); what was applied before a fault stays.
    bool setBinaryTree(const FlatBinaryTree& image, bool clearLists, const char* expectedRoot = nullptr);
    // The name of the root record's wrapper, or empty.
    static std::string rootName(const FlatBinaryTree& image);

    const std::vector<Load_Cache>& table() const { return m_loadCache; }
    const Binary_Tree& tree() const { return m_tree; }

private:
    class Reader;

    bool createBinaryTree(const StringTree& st, Binary_Tree& bt, const WNodePtr& owner, Wrapper* parent,
                          const WNodePtr& listOwner, int itemIndex, int depth);
    WNodePtr cacheNode(Wrapper* w, const std::string& type, Node& node, bool isListItem, void* obj);
    std::uint32_t indexOf(Wrapper* w);
    void flatten_tree(const Binary_Tree& bt, std::vector<unsigned char>& out) const;

    bool unflattenTree(Reader& in, const WNodePtr& owner, const WNodePtr& listOwner, bool noNameMatch,
                       Wrapper* parent, bool clearLists, bool apply, int depth);
    Wrapper* findCachedWrap(std::uint32_t index, const WNodePtr& node, bool creator);
    void clearList(ListWrapper* list, const WNodePtr& owner);

    std::map<Wrapper*, unsigned> m_cache;
    unsigned m_size = 0;
    const WNodePtr* m_root;
    std::vector<Load_Cache> m_loadCache;
    Binary_Tree m_tree;
    std::vector<unsigned char> m_scratch;  // one value's image; grows as needed
};

// The list view of a wrapper, or null.
ListWrapper* is_list(Wrapper* w);

} // namespace vorn

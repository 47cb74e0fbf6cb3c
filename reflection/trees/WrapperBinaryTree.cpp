#include "reflection/trees/WrapperBinaryTree.h"

#include <cstring>
#include <strings.h>

namespace vorn {

const char* const WrapperBinaryTree::kVersion = "WrapBinTreeVers-1.4";

namespace {
bool isValueProperty(const Wrapper* w) {
    return w && w->m_flags.isReadProperty && w->numArgs() == 1 && !w->returnsPointer() && w->arg(0);
}

void putU32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void putText(std::vector<unsigned char>& out, const std::string& s) {
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

// Runs a creator and returns its object as the receiver `w` declares it;
// null (nothing left behind) when the creator's object is not one.
void* makeFor(Wrapper* c, const Wrapper* w) {
    auto* creator = dynamic_cast<ObjectCreator*>(c);
    if (!creator || !w || !wrapMan->derivesFrom(w->returnTypeId(), c->returnTypeId())) return nullptr;
    c->execute(0, WNodePtr(), nullptr);
    void* obj = *static_cast<void* const*>(c->returnVal());
    if (!obj) return nullptr;
    void* adjusted = adjustObjectPointer(obj, c->returnPointeeTypeId(), w->returnPointeeTypeId());
    if (!adjusted) creator->destroy(c->returnedNode(obj));
    return adjusted;
}
// Creator names need not be unique across classes: of those with the
// saved name, the one that fits the slot builds the object.
Wrapper* creatorFor(Wrapper* named, const Wrapper* w) {
    if (!named || !w || wrapMan->derivesFrom(w->returnTypeId(), named->returnTypeId())) return named;
    std::vector<Wrapper*> fitting;
    wrapMan->objectCreators(w->returnTypeId(), fitting);
    for (Wrapper* c : fitting)
        if (c && strcasecmp(c->name(), named->name()) == 0) return c;
    return named;
}
} // namespace

ListWrapper* is_list(Wrapper* w) { return dynamic_cast<ListWrapper*>(w); }

void WrapperBinaryTree::FlatBinaryTree::assign(const void* data, std::size_t n) {
    char* copy = new char[n ? n : 1];
    if (n) std::memcpy(copy, data, n);
    delete[] m_data;
    m_data = copy;
    m_size = static_cast<int>(n);
}

// ---------------------------------------------------------------- building

std::uint32_t WrapperBinaryTree::indexOf(Wrapper* w) {
    auto it = m_cache.find(w);
    if (it != m_cache.end()) return it->second;
    const unsigned i = static_cast<unsigned>(m_cache.size());
    m_cache.emplace(w, i);
    return i;
}

WNodePtr WrapperBinaryTree::cacheNode(Wrapper* w, const std::string& type, Node& node, bool isListItem,
                                      void* obj) {
    Wrapper* c = nullptr;
    if (type == "nil") {
        node.m_creator = kNil;
    } else if (w->m_flags.useDowncastOnReturn && !type.empty()) {
        c = wrapMan->objectCreator(type.c_str());
    } else {
        c = wrapMan->objectCreator(w->returnedNode(obj));
    }
    if (!isListItem) node.m_wrapper = indexOf(w);
    if (c) {
        node.m_creator = indexOf(c);
        if (!obj) return WNodePtr(nullptr, c->returnTypeId(), true, nullptr, c->returnPointeeTypeId());
    }
    return w->returnedNode(obj);
}

bool WrapperBinaryTree::createBinaryTree(const StringTree& st, Binary_Tree& bt, const WNodePtr& owner,
                                         Wrapper* parent, const WNodePtr& listOwner, int itemIndex, int depth) {
    if (depth > kMaxTreeDepth) return false;
    Wrapper* w = nullptr;
    void* obj = nullptr;
    ListWrapper* L = is_list(parent);
    if (L) {
        w = L->listItem();
        if (!w) return true;
        if (L->tryMatchName()) bt.m_name = st.m_name;
        const bool onItem = listOwner.m_ptr && (L->tryMatchName() ? L->activateItem(listOwner, st.m_name)
                                                                  : L->activateItem(listOwner, itemIndex));
        if (onItem) {
            w->execute(0, listOwner, nullptr);
            obj = w->returnedObject();
        }
    } else {
        w = wrapMan->wrapper(owner, st.m_name.c_str());
        if (!w) return true;  // nothing of that name on the class: left out
        if (owner.m_ptr && w->returnsPointer()) {
            w->execute(0, owner, nullptr);
            obj = w->returnedObject();
        }
    }
    const WNodePtr node = cacheNode(w, st.m_value, bt, L != nullptr, obj);

    for (const StringPair& p : st.m_pairs) {
        Wrapper* pw = wrapMan->wrapper(node, p.m_name.c_str());
        if (!isValueProperty(pw)) continue;
        WType* a = pw->arg(0);
        if (node.m_ptr) pw->primeArgument(node);
        else a->resetVal();
        a->set(p.m_value);
        const std::size_t need = a->binarySize();
        if (need > kMaxValueSize) return false;
        if (m_scratch.size() < need + 1) m_scratch.resize(need + 1);
        const int n = a->writeToBinary(m_scratch.data());
        if (n < 0 || static_cast<std::size_t>(n) > need) return false;
        Leaf leaf;
        leaf.m_wrapper = indexOf(pw);
        leaf.m_size = static_cast<std::uint16_t>(n);
        if (static_cast<std::size_t>(n) <= kInline) {
            std::memcpy(leaf.m_inline, m_scratch.data(), static_cast<std::size_t>(n));
        } else {
            leaf.m_heap.reset(new unsigned char[n]);
            std::memcpy(leaf.m_heap.get(), m_scratch.data(), static_cast<std::size_t>(n));
        }
        leaf.m_set = true;
        bt.m_leaves.push_back(std::move(leaf));
    }

    const bool isList = is_list(w) != nullptr;
    int k = 0;
    for (const StringTree& child : st.m_children) {
        bt.m_children.emplace_back();
        if (!createBinaryTree(child, bt.m_children.back(), node, w, isList ? owner : node, k++, depth + 1))
            return false;
        const Binary_Tree& made = bt.m_children.back();
        // A child that named no wrapper was left out.
        if (made.m_wrapper == kNone && !isList) bt.m_children.pop_back();
    }
    return true;
}

void WrapperBinaryTree::flatten_tree(const Binary_Tree& bt, std::vector<unsigned char>& out) const {
    putU32(out, bt.m_wrapper);
    putU32(out, bt.m_creator);
    putText(out, bt.m_name);
    putU32(out, static_cast<std::uint32_t>(bt.m_leaves.size()));
    for (const Leaf& l : bt.m_leaves) {
        putU32(out, l.m_wrapper);
        out.push_back(static_cast<unsigned char>(l.m_size & 0xFF));
        out.push_back(static_cast<unsigned char>(l.m_size >> 8));
        out.insert(out.end(), l.bytes(), l.bytes() + l.m_size);
        out.push_back(1);
    }
    putU32(out, static_cast<std::uint32_t>(bt.m_children.size()));
    for (const Binary_Tree& c : bt.m_children) flatten_tree(c, out);
}

bool WrapperBinaryTree::getBinaryTree(const StringTree& top, FlatBinaryTree& out) {
    const ListWalk walk;
    m_cache.clear();
    m_tree = Binary_Tree();
    m_size = 0;
    if (!createBinaryTree(top, m_tree, *m_root, nullptr, *m_root, 0, 0)) return false;

    m_loadCache.assign(m_cache.size(), Load_Cache());
    for (const auto& [w, i] : m_cache) {
        m_loadCache[i].m_name = w->name() ? w->name() : "";
        m_loadCache[i].m_isCreator = w->m_flags.isObjectCreator;
    }
    std::vector<unsigned char> image;
    image.reserve(4096);
    for (const char* c = kVersion;; ++c) { // the version text with its terminator
        image.push_back(static_cast<unsigned char>(*c));
        if (*c == '\0') break;
    }
    putU32(image, static_cast<std::uint32_t>(m_loadCache.size()));
    for (const Load_Cache& e : m_loadCache) {
        putText(image, e.m_name);
        image.push_back(e.m_isCreator ? 1 : 0);
    }
    flatten_tree(m_tree, image);
    m_size = static_cast<unsigned>(image.size());
    out.assign(image.data(), image.size());
    return true;
}

// ----------------------------------------------------------------- reading

class WrapperBinaryTree::Reader {
public:
    Reader(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {}
    std::size_t left() const { return m_size - m_pos; }
    bool u8(unsigned char& v) {
        if (left() < 1) return false;
        v = m_data[m_pos++];
        return true;
    }
    bool u16(std::uint16_t& v) {
        if (left() < 2) return false;
        v = static_cast<std::uint16_t>(m_data[m_pos] | m_data[m_pos + 1] << 8);
        m_pos += 2;
        return true;
    }
    bool u32(std::uint32_t& v) {
        if (left() < 4) return false;
        v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | m_data[m_pos + i];
        m_pos += 4;
        return true;
    }
    bool text(std::string& s) {
        const void* end = std::memchr(m_data + m_pos, 0, left());
        if (!end) return false;
        const std::size_t n = static_cast<const unsigned char*>(end) - (m_data + m_pos);
        s.assign(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n + 1;
        return true;
    }
    bool bytes(const unsigned char*& p, std::size_t n) {
        if (left() < n) return false;
        p = m_data + m_pos;
        m_pos += n;
        return true;
    }

private:
    const unsigned char* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

namespace {
// Smallest encodings, so that a count cannot claim more than the image holds.
constexpr std::size_t kMinEntry = 2;
constexpr std::size_t kMinLeaf = 7;
constexpr std::size_t kMinRecord = 17;
} // namespace

Wrapper* WrapperBinaryTree::findCachedWrap(std::uint32_t index, const WNodePtr& node, bool creator) {
    if (index >= m_loadCache.size()) return nullptr;
    Load_Cache& e = m_loadCache[index];
    if (e.m_isCreator != creator) return nullptr;
    if (creator) {
        if (!e.m_resolvedFor) {
            e.m_wrapper = wrapMan->objectCreator(e.m_name.c_str());
            e.m_resolvedFor = &typeid(void);
        }
        return e.m_wrapper;
    }
    // A member entry is looked up again for every other class it is used
    // on, so that a wrapper never runs on an object of a foreign class.
    if (e.m_resolvedFor != node.m_typeId || node.m_downcast) {
        e.m_wrapper = wrapMan->wrapper(node, e.m_name.c_str());
        e.m_resolvedFor = node.m_downcast ? nullptr : node.m_typeId;
    }
    return e.m_wrapper;
}

void WrapperBinaryTree::clearList(ListWrapper* list, const WNodePtr& o) {
    if (list->isMutable()) emptyList(list, o, listItemNodes(list, o));
}

bool WrapperBinaryTree::unflattenTree(Reader& in, const WNodePtr& owner, const WNodePtr& listOwner,
                                      bool noNameMatch, Wrapper* parent, bool clearLists, bool apply, int depth) {
    if (depth > kMaxTreeDepth) return false;
    std::uint32_t wIdx = 0, cIdx = 0;
    std::string name;
    if (!in.u32(wIdx) || !in.u32(cIdx) || !in.text(name)) return false;
    if (wIdx != kNone && wIdx >= m_loadCache.size()) return false;
    if (cIdx != kNone && cIdx != kNil && cIdx >= m_loadCache.size()) return false;

    Wrapper* w = nullptr;
    void* obj = nullptr;
    bool haveObj = false;
    ListWrapper* L = is_list(parent);
    if (apply && L) {
        w = L->listItem();
        bool onItem = false;
        if (!noNameMatch && L->tryMatchName() && L->activateItem(listOwner, name)) onItem = true;
        if (!onItem && L->isMutable() && w) {
            Wrapper* c = cIdx == kNil ? nullptr : creatorFor(findCachedWrap(cIdx, WNodePtr(), true), w);
            void* made = c ? makeFor(c, w) : nullptr;
            onItem = made ? L->addItem(listOwner, &made) : L->addItem(listOwner, nullptr);
            if (!onItem && made) wrapMan->destroyObject(w->returnedNode(made));
        }
        if (!onItem) w = nullptr;
    } else if (apply && !L) {
        w = findCachedWrap(wIdx, owner, false);
        if (w && !parent && owner.m_ptr == nullptr) w = nullptr;
    }
    if (w && !w->returnsPointer() && !is_list(w)) w = nullptr;
    if (w && w->numArgs() > w->numDefArgs()) w = nullptr;
    apply = apply && w;

    const WNodePtr& execOn = L ? listOwner : owner;
    if (apply) {
        w->execute(0, execOn, nullptr);
        obj = w->returnedObject();
        haveObj = true;
        const bool settable = w->numArgs() == 1 && w->m_flags.isReadProperty && w->arg(0);
        const bool justAdded = L && L->isMutable();
        if (settable && cIdx == kNil) {
            if (obj) {
                const WNodePtr held = w->returnedNode(obj);
                void* none = nullptr;
                w->arg(0)->setVal(&none);
                w->execute(1, execOn, nullptr);
                wrapMan->destroyObject(held);
                w->execute(0, execOn, nullptr);
                obj = w->returnedObject();
            }
        } else if (settable && !justAdded && (!obj || w->m_flags.useDowncastOnReturn)) {
            Wrapper* c = creatorFor(findCachedWrap(cIdx, WNodePtr(), true), w);
            const WNodePtr held = w->returnedNode(obj);
            if (c && !(obj && wrapMan->objectCreator(held) == c)) {
                if (void* made = makeFor(c, w)) {
                    w->arg(0)->setVal(&made);
                    w->execute(1, execOn, nullptr);
                    if (obj && obj != made) wrapMan->destroyObject(held);
                    w->execute(0, execOn, nullptr);
                    obj = w->returnedObject();
                }
            }
        }
    }
    const WNodePtr node = haveObj ? w->returnedNode(obj) : WNodePtr();
    const bool applyInside = apply && (obj || is_list(w));

    std::uint32_t numLeaves = 0;
    if (!in.u32(numLeaves) || numLeaves > in.left() / kMinLeaf) return false;
    for (std::uint32_t i = 0; i < numLeaves; ++i) {
        std::uint32_t lIdx = 0;
        std::uint16_t len = 0;
        const unsigned char* bytes = nullptr;
        unsigned char set = 0;
        if (!in.u32(lIdx) || !in.u16(len) || !in.bytes(bytes, len) || !in.u8(set)) return false;
        if (lIdx >= m_loadCache.size()) return false;
        if (!applyInside || !obj) continue;
        Wrapper* lw = findCachedWrap(lIdx, node, false);
        if (!isValueProperty(lw)) continue;
        lw->primeArgument(node);
        const int r = lw->arg(0)->readFromBinary(bytes, len);
        if (r != static_cast<int>(len)) return false;
        lw->execute(1, node, nullptr);
    }

    ListWrapper* own = applyInside ? is_list(w) : nullptr;
    if (own && clearLists) clearList(own, owner);
    const bool emptyList = own && own->numItems(owner) == 0;

    std::uint32_t numChildren = 0;
    if (!in.u32(numChildren) || numChildren > in.left() / kMinRecord) return false;
    for (std::uint32_t i = 0; i < numChildren; ++i) {
        if (!unflattenTree(in, node, own ? owner : node, emptyList, applyInside ? w : nullptr, true, applyInside,
                           depth + 1))
            return false;
    }
    return true;
}

bool WrapperBinaryTree::setBinaryTree(const FlatBinaryTree& image, bool clearLists, const char* expectedRoot) {
    const ListWalk walk;
    if (!image.m_data || image.m_size <= 0) return false;
    Reader in(reinterpret_cast<const unsigned char*>(image.m_data), static_cast<std::size_t>(image.m_size));
    std::string version;
    if (!in.text(version) || version != kVersion) return false;
    std::uint32_t n = 0;
    if (!in.u32(n) || n > in.left() / kMinEntry) return false;
    m_loadCache.assign(n, Load_Cache());
    for (Load_Cache& e : m_loadCache) {
        unsigned char isCreator = 0;
        if (!in.text(e.m_name) || !in.u8(isCreator) || isCreator > 1) return false;
        e.m_isCreator = isCreator == 1;
    }
    if (expectedRoot) {
        const std::string root = rootName(image);
        if (strcasecmp(root.c_str(), expectedRoot) != 0) return false;
    }
    if (!unflattenTree(in, *m_root, *m_root, false, nullptr, clearLists, true, 0)) return false;
    return in.left() == 0;
}

std::string WrapperBinaryTree::rootName(const FlatBinaryTree& image) {
    if (!image.m_data || image.m_size <= 0) return std::string();
    Reader in(reinterpret_cast<const unsigned char*>(image.m_data), static_cast<std::size_t>(image.m_size));
    std::string text;
    std::uint32_t n = 0;
    if (!in.text(text) || text != kVersion || !in.u32(n) || n > in.left() / kMinEntry) return std::string();
    std::vector<std::string> names(n);
    for (std::string& s : names) {
        unsigned char c = 0;
        if (!in.text(s) || !in.u8(c)) return std::string();
    }
    std::uint32_t w = 0;
    if (!in.u32(w) || w >= n) return std::string();
    return names[w];
}

} // namespace vorn

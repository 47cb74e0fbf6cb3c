/*
 * Keeps the registry that maps a class to its wrappers, creator, bases and derived classes, and
 * uses it to resolve names, create descriptors and destroy objects. Most object lookups first
 * flatten the class graph into a list through get_inheritance, and the order of that list decides
 * which binding wins. The list helpers at the end of the chain pair with it: listItemNodes records
 * what a list holds, and emptyList hands those objects to their creators once the list has let go
 * of them.
 */
#include "reflection/wrappers/WrapperMan.h"

#include "reflection/trees/TreeFiles.h"

#include <strings.h>

namespace vorn {

namespace {
// Deeper inheritance walks only happen with a cyclic (mis-bound) hierarchy.
constexpr int kMaxInheritanceDepth = 64;
} // namespace

Wrapper_Man& wrapperManager() {
    // Never destroyed: bindings are reached until the very end of the run,
    // static destructors included.
    static Wrapper_Man* const instance = new Wrapper_Man();
    return *instance;
}

// Names that differ only in case are one key, so "Speed" and "speed" share a single entry in a
// class.
bool Wrapper_Man::No_Case_String_Compare::operator()(const std::string& a, const std::string& b) const {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

// Creates the entry on first use. Entries refer to each other by address through m_bases and
// m_derived, which relies on std::map never moving its elements.
Wrapper_Man::Node_Info& Wrapper_Man::node(const std::type_info& t) {
    Node_Info& n = m_nodes[std::type_index(t)];
    n.m_type = &t;
    return n;
}

const Wrapper_Man::Node_Info* Wrapper_Man::find(const std::type_info& t) const {
    auto it = m_nodes.find(std::type_index(t));
    return it == m_nodes.end() ? nullptr : &it->second;
}

void Wrapper_Man::add(Wrapper* w) {
    if (!w) return;
    if (w->m_flags.isObjectCreator) {
        if (auto* c = dynamic_cast<ObjectCreator*>(w)) addCreator(c);
        return;
    }
    Node_Info& n = node(w->classTypeId());
    // A later wrapper of the same name in the same class replaces the earlier one. The map holds
    // plain pointers and does not delete the one replaced.
    n.m_wrappers[w->name()] = w;
}

void Wrapper_Man::add(const std::vector<Wrapper*>& v) {
    for (Wrapper* w : v) add(w);
}

void Wrapper_Man::remove(Wrapper* w) {
    if (!w) return;
    if (w->m_flags.isObjectCreator) {
        // addCreator files by ObjectCreator::typeId, so a creator's returnTypeId has to name the
        // same type for it to be found here. The entry itself stays, since other entries may point
        // to it.
        auto it = m_nodes.find(std::type_index(w->returnTypeId()));
        if (it != m_nodes.end()) it->second.m_creator = nullptr;
        return;
    }
    auto it = m_nodes.find(std::type_index(w->classTypeId()));
    if (it != m_nodes.end()) it->second.m_wrappers.erase(w->name());
}

void Wrapper_Man::remove(const std::vector<Wrapper*>& v) {
    for (Wrapper* w : v) remove(w);
}

void Wrapper_Man::addCreator(ObjectCreator* c) {
    if (!c) return;
    node(c->typeId()).m_creator = dynamic_cast<Wrapper*>(c);
}

// Appends bases first, then the class itself, then the derived classes the object really belongs
// to. For A <- B <- C, a downcasting reference of static class B to a C object gives A, B, C.
// `from` keeps the walk from returning along the link it came by. A base reached by several paths
// can appear more than once.
void Wrapper_Man::get_inheritance(const Node_Info* e, const WNodePtr& obj, std::vector<const Node_Info*>& out,
                                  const Node_Info* from, int depth) const {
    if (!e || depth > kMaxInheritanceDepth) return;
    // The empty reference stops the walk from descending again from a base, which would bring in
    // sibling classes.
    for (const Node_Info* b : e->m_bases)
        if (b != from) get_inheritance(b, WNodePtr(), out, e, depth + 1);
    out.push_back(e);
    if (obj.m_ptr && obj.m_downcast) {
        for (const Node_Info* d : e->m_derived)
            if (d->m_caster && d->m_caster->cast(obj)) get_inheritance(d, obj, out, e, depth + 1);
    }
}

void Wrapper_Man::inheritanceOf(const WNodePtr& obj, std::vector<const Node_Info*>& out) const {
    get_inheritance(find(*obj.m_typeId), obj, out, nullptr);
}

// Appends to `out` without clearing it. A name bound in both a base and a derived class appears
// twice, the base's wrapper first.
void Wrapper_Man::wrappers(const WNodePtr& obj, std::vector<Wrapper*>& out) const {
    std::vector<const Node_Info*> list;
    inheritanceOf(obj, list);
    for (const Node_Info* n : list)
        for (const auto& [name, w] : n->m_wrappers) out.push_back(w);
}

Wrapper* Wrapper_Man::wrapper(const WNodePtr& obj, const char* name) const {
    if (!name) return nullptr;
    std::vector<const Node_Info*> list;
    inheritanceOf(obj, list);
    // Searching from the back lets a derived class's binding hide a base's binding of the same
    // name.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        auto w = (*it)->m_wrappers.find(name);
        if (w != (*it)->m_wrappers.end()) return w->second;
    }
    return nullptr;
}

Wrapper* Wrapper_Man::objectCreator(const WNodePtr& obj) const {
    // Without an object or permission to downcast, only the static class can be consulted.
    if (!obj.m_ptr || !obj.m_downcast) {
        const Node_Info* n = find(*obj.m_typeId);
        return n ? n->m_creator : nullptr;
    }
    std::vector<const Node_Info*> list;
    inheritanceOf(obj, list);
    // The list ends with the most derived registered class the object is.
    const Node_Info* last = nullptr;
    for (const Node_Info* n : list) {
        // An entry without a caster has no registered inheritance and is accepted as it is.
        if (n->m_caster && !n->m_caster->cast(obj)) break;
        last = n;
    }
    // When the class found has no creator the answer is null; a base's creator is not used
    // instead.
    return last ? last->m_creator : nullptr;
}

Wrapper* Wrapper_Man::objectCreator(const char* name) const {
    if (!name) return nullptr;
    for (const auto& [key, n] : m_nodes) {
        if (n.m_creator && strcasecmp(n.m_creator->name(), name) == 0) return n.m_creator;
    }
    return nullptr;
}

void Wrapper_Man::objectCreators(const std::type_info& t, std::vector<Wrapper*>& out) const {
    for (const auto& [key, n] : m_nodes) {
        // derivesFrom counts a class as derived from itself, so the creator of `t` is included.
        if (n.m_creator && n.m_type && derivesFrom(t, *n.m_type)) out.push_back(n.m_creator);
    }
}

bool Wrapper_Man::derivesFrom(const std::type_info& base, const std::type_info& derived) const {
    const Node_Info* b = find(base);
    if (!b) return false;
    std::vector<const Node_Info*> list;
    // With an empty reference the walk only goes upwards, so the list holds `derived` and its
    // bases. An unregistered class gives an empty list and the answer false.
    get_inheritance(find(derived), WNodePtr(), list, nullptr);
    for (const Node_Info* n : list)
        if (n == b) return true;
    return false;
}

// Null items are skipped, so the result can be shorter than numItems. One item wrapper serves all
// positions: each execute reads whichever element is active at that moment.
std::vector<WNodePtr> listItemNodes(ListWrapper* list, const WNodePtr& owner, WrapperTree* cursor) {
    const ListWalk walk;
    std::vector<WNodePtr> items;
    Wrapper* item = list->listItem();
    const int n = list->numItems(owner);
    bool on = item && list->activateFirstItem(owner);
    for (int i = 0; i < n && on; ++i) {
        item->execute(0, owner, nullptr);
        if (void* obj = item->returnedObject()) items.push_back(item->returnedNode(obj, cursor));
        on = list->activateNextItem(owner);
    }
    return items;
}

// Collect `items` with listItemNodes beforehand, because the emptied list can no longer name them.
// Destruction comes after removal so that the list never refers to destroyed objects.
void emptyList(ListWrapper* list, const WNodePtr& owner, const std::vector<WNodePtr>& items) {
    if (!list->isMutable()) return;
    list->removeAll(owner);
    if (list->numItems(owner) != 0) return; // not emptied: the items stay owned
    for (const WNodePtr& n : items) wrapMan->destroyObject(n);
}

bool Wrapper_Man::destroyObject(const WNodePtr& obj) const {
    if (!obj.m_ptr) return false;
    // The creator is stored as a Wrapper, so this casts across to its ObjectCreator side; a null
    // creator simply stays null.
    auto* c = dynamic_cast<ObjectCreator*>(objectCreator(obj));
    return c && c->destroy(obj);
}

void Wrapper_Man::addType(WType* t) {
    if (t) m_types.emplace_back(t);
}

// The first prototype added for a type wins. The caller owns the clone; on null, createType builds
// a fallback descriptor.
WType* Wrapper_Man::cloneType(const std::type_info& t) const {
    for (const auto& p : m_types)
        if (p->isType(t)) return p->clone();
    return nullptr;
}

// Run this before bindings are built: createType looks for a prototype at the moment it is called,
// so an int descriptor made earlier would be the opaque fallback.
void addWrapperSystemWrappers() {
    Wrapper_Man& m = *wrapMan;
    m.addType(new WTypeVoid);
    m.addType(new WTypeBool<bool>("bool"));
    m.addType(new WTypeSimple<signed char>("int8bit"));
    m.addType(new WTypeSimple<unsigned char>("uint8bit"));
    m.addType(new WTypeSimple<short>("int16bit"));
    m.addType(new WTypeSimple<unsigned short>("uint16bit"));
    m.addType(new WTypeSimple<int>("int"));
    m.addType(new WTypeSimple<unsigned int>("uint"));
    m.addType(new WTypeSimple<long long>("int64bit"));
    m.addType(new WTypeSimple<unsigned long long>("uint64bit"));
    m.addType(new WTypeFloat<float>("float", 4));
    m.addType(new WTypeFloat<double>("double", 6));
    m.addType(new WTypeStringType);
    m.addType(new WTypeCharPtrType);
    addFileHandlingWrappers();
}

} // namespace vorn

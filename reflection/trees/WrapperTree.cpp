#include "reflection/trees/WrapperTree.h"

#include <strings.h>

namespace vorn {

WrapperTree::WrapperTree(const WNodePtr& root)
    : m_root(&root), m_create(new TreeWrapper("CREATE")), m_add(new TreeWrapper("ADD")),
      m_delete(new TreeWrapper("DELETE")), m_remove(new TreeWrapper("REMOVE")) {
    getWrapVec();
    m_create->m_returnsPointer = true;
    m_add->m_returnsPointer = true;
}

WrapperTree::~WrapperTree() {
    delete m_create;
    delete m_add;
    delete m_delete;
    delete m_remove;
}

void WrapperTree::reset() {
    m_path.clear();
    getWrapVec();
}

ListWrapper* WrapperTree::currentList() const {
    return m_path.empty() ? nullptr : dynamic_cast<ListWrapper*>(m_path.back().m_wrapper);
}

void WrapperTree::getWrapVec() {
    m_wrapVec.clear();
    const int last = static_cast<int>(m_path.size()) - 1;
    Wrapper* L = last >= 0 ? m_path[last].m_wrapper : nullptr;
    const WNodePtr& cur = currentNode();

    if (ListWrapper* list = currentList(); list && list->isMutable()) {
        Wrapper* item = list->listItem();
        const int n = item ? numObjectCreators(item->returnTypeId()) : 0;
        if (!item) m_creators.clear();
        m_add->m_returnsPointer = n > 1;
        m_wrapVec.push_back(m_add);
        return;
    }
    if (L && L->m_flags.isReadProperty && L->numArgs() == 1) {
        const int n = numObjectCreators(L->returnTypeId());
        if (n >= 1) {
            m_wrapVec.push_back(m_create);
            m_create->m_returnsPointer = n > 1;
        }
        if (cur.m_ptr && L->m_flags.deletable) m_wrapVec.push_back(m_delete);
    }
    ListWrapper* prevList = last >= 1 ? dynamic_cast<ListWrapper*>(m_path[last - 1].m_wrapper) : nullptr;
    if (prevList && prevList->isMutable() && L == prevList->listItem()) m_wrapVec.push_back(m_remove);

    if (L && L == m_create) {
        if (last >= 1) wrapMan->objectCreators(m_path[last - 1].m_wrapper->returnTypeId(), m_wrapVec);
    } else if (L && L == m_add) {
        if (prevList && prevList->listItem())
            wrapMan->objectCreators(prevList->listItem()->returnTypeId(), m_wrapVec);
    } else if (cur.m_ptr) {
        wrapMan->wrappers(cur, m_wrapVec);
    }

    if (m_isInDatabaseMode) {
        for (std::size_t i = 0; i < m_wrapVec.size();) {
            if (!m_wrapVec[i]->m_flags.saveInTree) {
                m_wrapVec[i] = m_wrapVec.back();
                m_wrapVec.pop_back();
            } else {
                ++i;
            }
        }
    }
}

int WrapperTree::numOfWrappers() {
    int n = static_cast<int>(m_wrapVec.size());
    if (ListWrapper* list = currentList()) n += list->numItems(owner());
    return n;
}

Wrapper* WrapperTree::wrapper(int i) {
    if (i < 0) return nullptr;
    const int base = static_cast<int>(m_wrapVec.size());
    if (i < base) return m_wrapVec[i];
    ListWrapper* list = currentList();
    if (!list) return nullptr;
    const WNodePtr& o = owner();
    if (i - base >= list->numItems(o) || !list->activateItem(o, i - base)) return nullptr;
    return list->listItem();
}

int WrapperTree::wrapperInx(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < numOfWrappers(); ++i) {
        Wrapper* w = wrapper(i);
        if (w && w->name() && strcasecmp(w->name(), name) == 0) return i;
    }
    return -1;
}

bool WrapperTree::descend(const char* name) {
    const int i = wrapperInx(name);
    return i >= 0 && descend(i);
}

bool WrapperTree::descend(Wrapper* w) {
    if (!w || w == m_delete || !w->returnsPointer() || w->numArgs() != w->numDefArgs()) return false;
    w->execute(0, currentNode(), nullptr);
    void* child = w->returnedObject();
    const bool emptyProperty = w->m_flags.isReadProperty && w->numArgs() == 1;
    if (!child && !emptyProperty && w != m_create && w != m_add) return false;
    m_path.push_back(Node_Info{w, w->returnedNode(child, this), w->name() ? w->name() : ""});
    getWrapVec();
    return true;
}

bool WrapperTree::ascend() {
    if (m_path.empty()) return false;
    m_path.pop_back();
    getWrapVec();
    return true;
}

Wrapper* WrapperTree::nodeCreator() {
    if (m_path.empty() || !currentNode().m_ptr) return nullptr;
    return wrapMan->objectCreator(currentNode());
}

int WrapperTree::numObjectCreators(const std::type_info& t) {
    m_creators.clear();
    wrapMan->objectCreators(t, m_creators);
    return static_cast<int>(m_creators.size());
}

void WrapperTree::setIsInDatabaseMode(bool on) {
    m_isInDatabaseMode = on;
    getWrapVec();
}

std::string WrapperTree::getActivePath(int n) const {
    std::string s;
    const int end = depth() - n;
    for (int i = 0; i < end && i < static_cast<int>(m_path.size()); ++i) s += m_path[i].m_name + "/";
    return s;
}

void WrapperTree::execute(int i, int n, std::string* answer) {
    Wrapper* w = wrapper(i);
    if (!w) return;
    const int last = static_cast<int>(m_path.size()) - 1;
    Wrapper* L = last >= 0 ? m_path[last].m_wrapper : nullptr;

    if (last >= 0 && (w == m_delete || w == m_remove)) {
        destroyHeld(L, ownerOf(last), w == m_remove, last - 1);
        // The entry referred to the destroyed object: leave it.
        ascend();
        return;
    }

    const bool direct = w == m_create || (w == m_add && m_creators.size() <= 1);
    const bool chosen = !direct && L && (L == m_create || L == m_add) && w->m_flags.isObjectCreator;
    if (direct || chosen) {
        Wrapper* creator = direct ? (m_creators.empty() ? nullptr : m_creators.front()) : w;
        const int entry = last - (direct ? 0 : 1);
        // Without a creator (or a place to put the object) nothing is made.
        if (!creator || entry < 0) return;
        create(creator, direct ? w == m_add : L == m_add, entry);
        return;
    }
    w->execute(n, currentNode(), answer);
}

void WrapperTree::create(Wrapper* creatorWrapper, bool toList, int entry) {
    auto* creator = dynamic_cast<ObjectCreator*>(creatorWrapper);
    if (!creator) return;
    creatorWrapper->execute(0, WNodePtr(), nullptr);
    void* obj = *static_cast<void* const*>(creatorWrapper->returnVal());
    if (!obj) return;
    const WNodePtr made = creatorWrapper->returnedNode(obj, this);
    Wrapper* target = m_path[entry].m_wrapper;
    const WNodePtr o = ownerOf(entry);

    if (toList) {
        auto* list = dynamic_cast<ListWrapper*>(target);
        Wrapper* item = list ? list->listItem() : nullptr;
        void* value = item ? adjustObjectPointer(obj, creatorWrapper->returnPointeeTypeId(),
                                                 item->returnPointeeTypeId())
                           : nullptr;
        if (!value || !list->addItem(o, &value)) creator->destroy(made);
        return;
    }

    if (!target || !target->m_flags.isReadProperty || target->numArgs() != 1 || !target->arg(0) ||
        !target->returnsPointer()) {
        creator->destroy(made);
        return;
    }
    void* value = adjustObjectPointer(obj, creatorWrapper->returnPointeeTypeId(), target->returnPointeeTypeId());
    if (!value) {
        creator->destroy(made);
        return;
    }
    target->execute(0, o, nullptr);
    void* old = target->returnedObject();
    const WNodePtr oldNode = target->returnedNode(old, this);
    target->arg(0)->setVal(&value);
    target->execute(1, o, nullptr);
    if (old && old != value) wrapMan->destroyObject(oldNode);
    m_path[entry].m_node = made;
}

void WrapperTree::destroyHeld(Wrapper* P, const WNodePtr& o, bool isList, int listEntry) {
    if (!P || !P->returnsPointer()) return;
    P->execute(0, o, nullptr);
    void* old = P->returnedObject();
    if (!old) return;
    const WNodePtr oldNode = P->returnedNode(old, this);

    if (!isList) {
        // Only a property can be emptied; anything else keeps its object.
        if (!P->m_flags.isReadProperty || P->numArgs() != 1 || !P->arg(0)) return;
        void* none = nullptr;
        P->arg(0)->setVal(&none);
        P->execute(1, o, nullptr);
        wrapMan->destroyObject(oldNode);
        return;
    }
    if (listEntry < 0) return;
    auto* list = dynamic_cast<ListWrapper*>(m_path[listEntry].m_wrapper);
    if (!list || !list->isMutable() || list->listItem() != P) return;
    const WNodePtr& listOwner = ownerOf(listEntry);
    const int before = list->numItems(listOwner);
    list->removeActiveItem(listOwner);
    if (list->numItems(listOwner) < before) wrapMan->destroyObject(oldNode);
}

} // namespace vorn

#include "reflection/trees/WrapperStringTree.h"

#include "core/strings/StringUtils.h"

using vorn::mox2::formatString;

namespace vorn {

void WrapperStringTree::getTree(StringTree& t) {
    const ListWalk walk;
    for (int i = 0; i < numOfWrappers(); ++i) {
        Wrapper* w = wrapper(i);
        if (!w || !w->m_flags.saveInTree || isPseudoWrapper(w)) continue;
        if (w->returnsPointer()) {
            const StringPair p = nodeStringPair(w);
            t.m_children.emplace_back();
            StringTree& child = t.m_children.back();
            static_cast<StringPair&>(child) = p;
            if (descend(i)) {
                getTree(child);
                ascend();
            }
        } else if (w->m_flags.isReadProperty && w->numArgs() == 1) {
            t.m_pairs.push_back(propertyStringPair(w));
        }
    }
}

WrapperStringTree::StringPair WrapperStringTree::propertyStringPair(Wrapper* w) {
    StringPair p;
    p.m_name = w->name();
    w->execute(0, currentNode(), &p.m_value);
    return p;
}

WrapperStringTree::StringPair WrapperStringTree::nodeStringPair(Wrapper* w) {
    StringPair p;
    ListWrapper* L = currentList();
    p.m_name = (L && !L->tryMatchName() && L->enumPrefix()) ? L->enumPrefix() : w->name();
    w->execute(0, currentNode(), nullptr);
    void* obj = w->returnedObject();
    const bool oneArgProperty = w->numArgs() == 1 && w->m_flags.isReadProperty;
    if (oneArgProperty && !obj) {
        p.m_value = "nil";
        return p;
    }
    if (w->returnsPointer() && (oneArgProperty || (L && L->isMutable()))) {
        Wrapper* c = wrapMan->objectCreator(w->returnedNode(obj, this));
        if (!c)
            throw WrapperExeception("WrapperStringTree::nodeStringPair",
                                    formatString("Missing object creator for type: %s", w->returnTypeId().name()),
                                    -1);
        if (w->m_flags.useDowncastOnReturn) p.m_value = c->name();
    }
    return p;
}

bool WrapperStringTree::_setFromTree(const StringTree& t, bool newItems, bool clearLists) {
    const ListWalk walk;
    Wrapper* w = setNode(t, newItems);
    if (!w || !descend(w)) return true;
    for (const StringPair& p : t.m_pairs) setProperty(p);
    auto* list = dynamic_cast<ListWrapper*>(w);
    if (list && clearLists) clearList(list, owner());
    const bool emptyList = list && list->numItems(owner()) == 0;
    for (const StringTree& child : t.m_children) _setFromTree(child, emptyList, clearLists);
    ascend();
    return true;
}

void WrapperStringTree::clearList(ListWrapper* list, const WNodePtr& o) {
    if (list->isMutable()) emptyList(list, o, listItemNodes(list, o, this));
}

Wrapper* WrapperStringTree::setProperty(const StringPair& p) {
    const int i = wrapperInx(p.m_name.c_str());
    Wrapper* w = i >= 0 ? wrapper(i) : nullptr;
    // Only values are set from a tree: a name that is no one-argument
    // property (a method, a list) is refused like an unknown one.
    if (!w || !w->m_flags.isReadProperty || w->numArgs() != 1 || w->returnsPointer())
        throw WrapperExeception("WrapperStringTree::setProperty",
                                formatString("Unknown property: %s", p.m_name.c_str()), p.m_line);
    w->primeArgument(currentNode());
    w->setArgs({p.m_value});
    w->execute(1, currentNode(), nullptr);
    return w;
}

void* WrapperStringTree::makeFor(Wrapper* c, const Wrapper* w) {
    auto* creator = dynamic_cast<ObjectCreator*>(c);
    if (!creator) return nullptr;
    c->execute(0, WNodePtr(), nullptr);
    void* obj = *static_cast<void* const*>(c->returnVal());
    if (!obj) return nullptr;
    void* adjusted = adjustObjectPointer(obj, c->returnPointeeTypeId(), w->returnPointeeTypeId());
    if (!adjusted) creator->destroy(c->returnedNode(obj, this));
    return adjusted;
}

Wrapper* WrapperStringTree::setNode(const StringPair& node, bool newItems) {
    Wrapper* w = nullptr;
    if (ListWrapper* L = currentList()) {
        int a = -1;
        if (!newItems && L->tryMatchName()) a = wrapperInx(node.m_name.c_str());
        if (L->isMutable() && a == -1) {
            Wrapper* item = L->listItem();
            if (!item) return nullptr;
            Wrapper* c = getNodeCreator(node.m_value, item);
            void* obj = c ? makeFor(c, item) : nullptr;
            const bool added = obj ? L->addItem(owner(), &obj) : L->addItem(owner(), nullptr);
            if (!added && obj) wrapMan->destroyObject(item->returnedNode(obj, this));
            return added ? item : nullptr;
        }
        if (a >= 0) w = wrapper(a);
    } else {
        const int i = wrapperInx(node.m_name.c_str());
        if (i >= 0) w = wrapper(i);
    }
    if (!w || w->numArgs() > w->numDefArgs() || !w->returnsPointer()) return nullptr;

    w->execute(0, currentNode(), nullptr);
    void* held = w->returnedObject();
    if (held && w->numArgs() == 0) return w;
    if (w->numArgs() != 1 || !w->m_flags.isReadProperty || !w->arg(0)) return nullptr;
    if (held && !w->m_flags.useDowncastOnReturn) return w;

    const bool nil = node.m_value == "nil";
    Wrapper* c = getNodeCreator(node.m_value, w);
    if (!c && !nil)
        throw WrapperExeception("WrapperStringTree::setNode",
                                formatString("Missing node creator for node: %s of type: %s", node.m_name.c_str(),
                                             node.m_value.c_str()),
                                node.m_line);
    const WNodePtr heldNode = w->returnedNode(held, this);
    if (held && c && wrapMan->objectCreator(heldNode) == c) return w;

    void* value = nullptr;
    if (!nil) {
        value = makeFor(c, w);
        if (!value) return nullptr;
    }
    w->arg(0)->setVal(&value);
    w->execute(1, currentNode(), nullptr);
    if (held && held != value) wrapMan->destroyObject(heldNode);
    return w;
}

Wrapper* WrapperStringTree::getNodeCreator(const std::string& typeText, Wrapper* w) {
    if (typeText == "nil" || !w) return nullptr;
    Wrapper* c = nullptr;
    if (w->m_flags.useDowncastOnReturn) {
        c = wrapMan->objectCreator(typeText.c_str());
    } else {
        void* current = w->returnsPointer() ? w->returnedObject() : nullptr;
        c = wrapMan->objectCreator(WNodePtr(current, w->returnTypeId(), false, this, w->returnPointeeTypeId()));
    }
    if (c && wrapMan->derivesFrom(w->returnTypeId(), c->returnTypeId())) return c;
    return nullptr;
}

} // namespace vorn

#pragma once
// Child lists: a container of object pointers held by a bound owner appears
// as one member of the owner's class. The tree counts, walks, names, finds,
// appends and removes the owner's children through it; the children
// themselves are never touched. One list object serves every owner of its
// class through a single cursor that each walk positions first. Factories:
// createNamePropList, createNameList, createEnumPropList, createEnumList.

#include "core/strings/StringUtils.h"
#include "reflection/templates/VariableWrappers.h"

#include <cstdlib>
#include <iterator>
#include <string>
#include <type_traits>

namespace vorn {

template <class C, class T>
class ListWrapperBase : public WrapperBase, public ListWrapper {
public:
    // settableItems: the item wrapper is a property (items may be replaced).
    ListWrapperBase(const char* name, bool settableItems) : WrapperBase(name, 0) {
        setClassType(createType<C*>());
        m_returnType = createType<void*>();
        m_flags.saveInTree = m_returnType->isPtr();
        if (settableItems) m_listItem = createVarProp<T>(name, &m_initVal);
        else m_listItem = createVar<T>(name, &m_initVal);
        // The list's own result: a non-null pointer that is never followed.
        static void* const ptr = reinterpret_cast<void*>(1);
        m_returnType->setVal(&ptr);
    }
    ~ListWrapperBase() override { delete m_listItem; }

    void execute(int, const WNodePtr&, std::string*) override {}

    bool isMutable() const override { return m_isMutable; }
    ListWrapperBase* setIsMutable() {
        m_isMutable = true;
        return this;
    }
    C* objPtr(const WNodePtr& node) const { return getNodePtr<C>(node); }
    Wrapper* listItem() override { return m_listItem; }
    ListWrapperBase* setInitVal(const T& value) {
        m_initVal = value;
        return this;
    }
    Variable_Wrapper<T>* itemWrapper() { return m_listItem; }

    int numItems(const WNodePtr& node) const override {
        C* o = objPtr(node);
        return o ? numItems(o) : 0;
    }
    bool activateFirstItem(const WNodePtr& node) override {
        C* o = objPtr(node);
        if (!o) return viewNothing();
        activateFirstItem(o);
        return refresh(o);
    }
    bool activateNextItem(const WNodePtr& node) override {
        C* o = objPtr(node);
        if (!o) return viewNothing();
        activateNextItem(o);
        return refresh(o);
    }
    bool addItem(const WNodePtr& node, const void* value) override {
        C* o = objPtr(node);
        if (!m_isMutable || !o) return false;
        const T* source = value ? static_cast<const T*>(value) : &m_initVal;
        if (!addItem(o, *source)) return false;
        // The item wrapper views the stored element (the cursor is on it),
        // not the caller's copy, which may not outlive the call.
        if (!refresh(o)) m_listItem->m_varPtr = &m_initVal;
        return true;
    }
    bool removeActiveItem(const WNodePtr& node) override {
        C* o = objPtr(node);
        if (!m_isMutable || !o || !removeActiveItem(o)) return false;
        return activateFirstItem(node);
    }
    void removeAll(const WNodePtr& node) override {
        C* o = objPtr(node);
        if (m_isMutable && o) removeAll(o);
    }

    // Owner-level steps.
    virtual const std::string& itemName(C* owner) const = 0;
    virtual int numItems(C* owner) const = 0;
    virtual T* activeItem(C* owner) = 0;
    virtual void activateFirstItem(C* owner) = 0;
    virtual void activateNextItem(C* owner) = 0;
    virtual bool addItem(C*, const T&) { return false; }
    virtual bool removeActiveItem(C*) { return false; }
    virtual void removeAll(C*) {}

protected:
    // Points the item wrapper at the element under the cursor.
    bool refresh(C* o) {
        T* item = activeItem(o);
        m_listItem->m_varPtr = item;
        m_listItem->m_nameCopy = itemName(o);
        return item != nullptr;
    }
    bool viewNothing() {
        m_listItem->m_varPtr = nullptr;
        return false;
    }

    Variable_Wrapper<T>* m_listItem = nullptr;
    T m_initVal{};
    bool m_isMutable = false;
};

// Names items "<prefix><position>".
template <class C, class Cont>
struct EnumListItemName {
    const char* m_prefix;
    std::string operator()(C* owner, Cont& cont, const typename Cont::iterator& it) const {
        (void)owner;
        return at(static_cast<long>(std::distance(cont.begin(), it)));
    }
    std::string at(long pos) const { return mox2::formatString("%s%ld", m_prefix ? m_prefix : "", pos); }
};

// A list over a standard sequence container returned by an accessor. The
// cursor is an index, not an iterator: the owner's container may grow or
// shrink between two calls, so every use re-derives the position and
// checks it against the container's size. On a linked container, within
// one ListWalk, the position is found from the iterator of the last one, so
// a walk takes one step per item.
template <class T, class C, class Cont, class NameFunc>
class StdSeqContWrapper : public ListWrapperBase<C, T> {
public:
    using ContFunc = Cont& (*)(C*);

    StdSeqContWrapper(const char* name, ContFunc contFunc, NameFunc nameFunc, const char* enumPrefix,
                      bool settableItems)
        : ListWrapperBase<C, T>(name, settableItems), m_contFunc(contFunc), m_nameFunc(nameFunc),
          m_enumPrefix(enumPrefix) {}

    bool isEnumerated() const override { return m_enumPrefix != nullptr; }
    const char* enumPrefix() const override { return m_enumPrefix; }
    Cont& cont(C* owner) const { return m_contFunc(owner); }

    const std::string& itemName(C* owner) const override {
        typename Cont::iterator it;
        const bool onItem = cursor(owner, it);
        if (m_enumPrefix || (onItem && *it)) {
            Cont& c = cont(owner);
            if constexpr (std::is_same_v<NameFunc, EnumListItemName<C, Cont>>) {
                // The position is known: no walk to count it.
                m_itemName = m_nameFunc.at(onItem ? m_activeIndex : static_cast<long>(c.size()));
            } else {
                if (!onItem) it = c.end();
                m_itemName = std::string(m_nameFunc(owner, c, it));
            }
        } else {
            m_itemName = "NULL";
        }
        return m_itemName;
    }
    int numItems(C* owner) const override { return static_cast<int>(cont(owner).size()); }
    T* activeItem(C* owner) override {
        typename Cont::iterator it;
        return cursor(owner, it) ? &*it : nullptr;
    }
    void activateFirstItem(C* owner) override {
        m_activeObject = owner;
        m_activeIndex = 0;
    }
    void activateNextItem(C* owner) override {
        if (m_activeObject != owner || m_activeIndex < 0) return;
        // At the end the cursor stays at the end.
        if (m_activeIndex < numItems(owner)) ++m_activeIndex;
    }
    bool addItem(C* owner, const T& item) override {
        Cont& c = cont(owner);
        forgetPosition();
        c.insert(c.end(), item);
        m_activeObject = owner;
        m_activeIndex = static_cast<int>(c.size()) - 1;
        return true;
    }
    bool removeActiveItem(C* owner) override {
        typename Cont::iterator it;
        if (!cursor(owner, it)) return false;
        forgetPosition();
        cont(owner).erase(it);
        m_activeIndex = -1;
        return true;
    }
    void removeAll(C* owner) override {
        forgetPosition();
        cont(owner).clear();
        m_activeIndex = -1;
    }

    using ListWrapperBase<C, T>::activateItem;
    bool activateItem(const WNodePtr& node, int position) override {
        C* o = this->objPtr(node);
        if (!o) return false;
        if (m_activeObject != o) {
            m_activeIndex = -1;
            m_activeObject = nullptr;
        }
        const int n = numItems(o);
        if (position < 0 || position >= n) {
            // Leaves the cursor at the end, as a walk past the last item
            // does: the item wrapper then stands on nothing.
            m_activeObject = o;
            m_activeIndex = n;
            this->refresh(o);
            return false;
        }
        m_activeObject = o;
        m_activeIndex = position;
        return this->refresh(o);
    }

    int activeIndex() const { return m_activeIndex; }

private:
    // The element under the cursor when the cursor is on one of `owner`'s
    // elements; false at the end, without a cursor or for another owner.
    bool cursor(C* owner, typename Cont::iterator& it) const {
        if (!owner || m_activeObject != owner || m_activeIndex < 0) return false;
        Cont& c = cont(owner);
        if (static_cast<std::size_t>(m_activeIndex) >= c.size()) return false;
        it = position(c, m_activeIndex);
        return true;
    }

    using Iter = typename Cont::iterator;
    using IterKind = typename std::iterator_traits<Iter>::iterator_category;
    static_assert(std::is_base_of_v<std::bidirectional_iterator_tag, IterKind>, "a list walks both ways");

    // The iterator of `index` (below c.size()). A linked container is walked
    // from the nearest of its start, its end and the last position found.
    Iter position(Cont& c, int index) const {
        if constexpr (std::is_base_of_v<std::random_access_iterator_tag, IterKind>) {
            return c.begin() + index;
        } else {
            const long size = static_cast<long>(c.size());
            long from = 0;
            Iter it = c.begin();
            if (size - index < index) {
                from = size;
                it = c.end();
            }
            const unsigned long long walk = ListWalk::current();
            if (walk && m_known.walk == walk && m_known.cont == &c && m_known.size == c.size() && m_known.index >= 0 &&
                std::labs(index - static_cast<long>(m_known.index)) < std::labs(index - from)) {
                from = m_known.index;
                it = m_known.it;
            }
            std::advance(it, index - from);
            m_known = {walk, &c, c.size(), index, it};
            return it;
        }
    }
    // Changes through this list may move or end the element of the last
    // position found.
    void forgetPosition() { m_known.index = -1; }

    // The last position found on a linked container: valid in the same walk
    // while `cont` is the same container at the same size.
    struct KnownPosition {
        unsigned long long walk = 0;
        const Cont* cont = nullptr;
        std::size_t size = 0;
        int index = -1;
        Iter it{};
    };

    ContFunc m_contFunc;
    int m_activeIndex = -1;
    C* m_activeObject = nullptr;
    mutable std::string m_itemName;
    mutable KnownPosition m_known;
    NameFunc m_nameFunc;
    const char* m_enumPrefix;
};

template <class C, class Cont, class NameFunc>
StdSeqContWrapper<typename Cont::value_type, C, Cont, NameFunc>* createNamePropList(const char* name,
                                                                                   Cont& (*contFunc)(C*),
                                                                                   NameFunc nameFunc) {
    return new StdSeqContWrapper<typename Cont::value_type, C, Cont, NameFunc>(name, contFunc, nameFunc, nullptr,
                                                                               true);
}

template <class C, class Cont, class NameFunc>
StdSeqContWrapper<typename Cont::value_type, C, Cont, NameFunc>* createNameList(const char* name,
                                                                               Cont& (*contFunc)(C*),
                                                                               NameFunc nameFunc) {
    return new StdSeqContWrapper<typename Cont::value_type, C, Cont, NameFunc>(name, contFunc, nameFunc, nullptr,
                                                                               false);
}

template <class C, class Cont>
StdSeqContWrapper<typename Cont::value_type, C, Cont, EnumListItemName<C, Cont>>*
createEnumPropList(const char* name, Cont& (*contFunc)(C*), const char* prefix) {
    return new StdSeqContWrapper<typename Cont::value_type, C, Cont, EnumListItemName<C, Cont>>(
        name, contFunc, EnumListItemName<C, Cont>{prefix}, prefix, true);
}

template <class C, class Cont>
StdSeqContWrapper<typename Cont::value_type, C, Cont, EnumListItemName<C, Cont>>*
createEnumList(const char* name, Cont& (*contFunc)(C*), const char* prefix) {
    return new StdSeqContWrapper<typename Cont::value_type, C, Cont, EnumListItemName<C, Cont>>(
        name, contFunc, EnumListItemName<C, Cont>{prefix}, prefix, false);
}

} // namespace vorn

#pragma once
// Small helpers that binding units hand to the generic templates: naming of
// template items by their getName(), a child list that announces additions
// and removals to its owner, and the tree-file name of a named group.

#include "reflection/templates/ListWrappers.h"

#include <string>
#include <vector>

namespace vorn {

// Names an item by the name its template reports.
template <class C, class Cont>
struct TemplateName {
    std::string operator()(C*, Cont&, const typename Cont::iterator& it) const { return (*it)->getName(); }
};

// A list of template pointers whose owner hears of every addition and
// removal (owner->willBeAdded(item), owner->willBeRemoved(item)) before the
// container changes.
template <class T, class Owner>
class TemplateList : public StdSeqContWrapper<T*, Owner, std::vector<T*>, TemplateName<Owner, std::vector<T*>>> {
public:
    using Base = StdSeqContWrapper<T*, Owner, std::vector<T*>, TemplateName<Owner, std::vector<T*>>>;

    TemplateList(const char* name, std::vector<T*>& (*contFunc)(Owner*))
        : Base(name, contFunc, TemplateName<Owner, std::vector<T*>>{}, nullptr, true) {}

    bool addItem(Owner* owner, T* const& item) override {
        owner->willBeAdded(item);
        return Base::addItem(owner, item);
    }
    bool removeActiveItem(Owner* owner) override {
        T** item = this->activeItem(owner);
        if (!item) return false;
        owner->willBeRemoved(*item);
        return Base::removeActiveItem(owner);
    }
    using Base::addItem;
    using Base::removeActiveItem;
};

// "wrapperTest/<name>" for a group whose name is one safe file-name
// component; empty (the tree commands then refuse) for any other name.
std::string groupTreeFileName(const std::string& groupName);

} // namespace vorn

#pragma once
// Converts the reflected objects below a cursor position into a tree of
// name/value texts and applies such a tree back to live objects, creating,
// replacing and filling objects as it goes. The text and binary tree files
// read and write through it.

#include "reflection/wrappers/WrapperExeception.h"
#include "reflection/trees/WrapperTree.h"

#include <string>
#include <vector>

namespace vorn {

class WrapperStringTree : public WrapperTree {
public:
    struct StringPair {
        std::string m_name;
        std::string m_value;
        int m_line = -1;
    };
    struct StringTree : StringPair {
        std::vector<StringPair> m_pairs;
        std::vector<StringTree> m_children;
    };

    explicit WrapperStringTree(const WNodePtr& root) : WrapperTree(root) {}

    // Appends the properties and child objects of the current position.
    void getTree(StringTree& t);
    bool setFromTree(const StringTree& t, bool newItems) { return _setFromTree(t, newItems, true); }
    bool _setFromTree(const StringTree& t, bool newItems, bool clearLists);
    Wrapper* setNode(const StringPair& node, bool newItems);
    Wrapper* setProperty(const StringPair& p);
    Wrapper* getNodeCreator(const std::string& typeText, Wrapper* w);
    StringPair propertyStringPair(Wrapper* w);
    StringPair nodeStringPair(Wrapper* w);

private:
    // Makes one object with creator `c` for a receiver declared by `w`
    // (the pointer adjusted to the receiver's class); null when none.
    void* makeFor(Wrapper* c, const Wrapper* w);
    // Empties a mutable list, destroying the removed items.
    void clearList(ListWrapper* list, const WNodePtr& owner);
};

} // namespace vorn

#pragma once
// The file of a reflected tree: how the file is named and which object is
// its root. A class whose objects keep their own tree file carries a "FILE"
// member (FileHandlingWrapper) that records the object and hands out this
// information; the tree-file commands "loadTree", "saveTree", "clearTree",
// "testTree" and "printTree" act on it.

#include "reflection/wrappers/Wrapper.h"

#include <string>

namespace vorn {

class WrapperTreeFileInfo {
public:
    virtual ~WrapperTreeFileInfo() = default;
    // The file name without extension for the tree rooted at `node`; empty
    // when no usable name can be made.
    virtual std::string filename(const WNodePtr& node) const = 0;
    virtual const WNodePtr& getRootNodePtr() const { return m_rootNode; }
    virtual void setRootNodePtr(const WNodePtr& node) { m_rootNode = node; }

protected:
    WNodePtr m_rootNode;
};

} // namespace vorn

#pragma once
// A cursor over the tree of reflected objects. It starts at a root reference
// (normally Wrapper::RootNodePtr), keeps the path of wrappers it descended
// through, and at every position offers a numbered list of wrappers: the
// registry's wrappers of the current object, the items of a child list, the
// creators to choose from, and the pseudo-wrappers CREATE, ADD, DELETE and
// REMOVE. The dotted-path console and the string tree walk objects with it.

#include "reflection/wrappers/WrapperMan.h"

#include <string>
#include <vector>

namespace vorn {

class WrapperTree {
public:
    class TreeWrapper : public OnlyANameWrapper {
    public:
        explicit TreeWrapper(const char* name) : OnlyANameWrapper(name) { m_flags.saveInTree = true; }
    };

    struct Node_Info {
        Wrapper* m_wrapper = nullptr;
        WNodePtr m_node;
        std::string m_name;
    };

    explicit WrapperTree(const WNodePtr& root);
    virtual ~WrapperTree();
    WrapperTree(const WrapperTree&) = delete;
    WrapperTree& operator=(const WrapperTree&) = delete;

    virtual int depth() const { return static_cast<int>(m_path.size()); }

    void reset();
    int numOfWrappers();
    Wrapper* wrapper(int i);
    int wrapperInx(const char* name);
    bool descend(Wrapper* w);
    bool descend(int i) { return descend(wrapper(i)); }
    bool descend(const char* name);
    bool ascend();
    // Executes the wrapper at position i with n arguments already set.
    // CREATE/ADD make objects through a creator; DELETE/REMOVE destroy the
    // current object through its creator and move the cursor up one level.
    void execute(int i, int n, std::string* answer);
    Wrapper* nodeCreator();
    int numObjectCreators(const std::type_info& t);
    void setIsInDatabaseMode(bool on);
    bool isInDatabaseMode() const { return m_isInDatabaseMode; }
    std::string getActivePath(int n) const;
    void getWrapVec();

    const WNodePtr& currentNode() const { return m_path.empty() ? *m_root : m_path.back().m_node; }
    const std::vector<Node_Info>& path() const { return m_path; }
    Wrapper* createWrapper() const { return m_create; }
    Wrapper* addWrapper() const { return m_add; }
    Wrapper* deleteWrapper() const { return m_delete; }
    Wrapper* removeWrapper() const { return m_remove; }
    bool isPseudoWrapper(const Wrapper* w) const {
        return w == m_create || w == m_add || w == m_delete || w == m_remove;
    }

protected:
    // The list wrapper of the last path entry, when it is one.
    ListWrapper* currentList() const;
    // The node of path entry i-1, or the root for i == 0.
    const WNodePtr& ownerOf(int i) const { return i > 0 ? m_path[i - 1].m_node : *m_root; }
    const WNodePtr& owner() const { return ownerOf(static_cast<int>(m_path.size()) - 1); }

    std::vector<Node_Info> m_path;
    std::vector<Wrapper*> m_wrapVec;
    const WNodePtr* m_root;
    TreeWrapper* m_create;
    TreeWrapper* m_add;
    TreeWrapper* m_delete;
    TreeWrapper* m_remove;
    std::vector<Wrapper*> m_creators;
    bool m_isInDatabaseMode = false;

private:
    void create(Wrapper* creator, bool toList, int entry);
    void destroyHeld(Wrapper* P, const WNodePtr& owner, bool isList, int listEntry);
};

} // namespace vorn

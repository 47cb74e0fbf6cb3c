#pragma once
// Small classes bound to the global registry once per test binary: a widget
// with plain members, a clamped property, a method, an enum, a pointer
// property, a child list of parts, and derived classes of both.

#include "reflection/navigation/TypeNavMan.h"
#include "reflection/templates/Templates.h"

#include <string>
#include <vector>

namespace rtest {

enum class Color { Red = 5, Green = 7 };

struct Part {
    virtual ~Part() { ++destroyed; }
    int size = 1;
    std::string label = "part";
    static int destroyed;
};

struct BigPart : Part {
    int extra = 9;
};

struct Widget {
    virtual ~Widget() { for (Part* p : parts) delete p; delete part; }
    int count = 3;
    float weight = 1.5f;
    std::string title = "w";
    bool on = false;
    Color color = Color::Red;
    int level = 2;
    Part* part = nullptr;
    std::vector<Part*> parts;

    int getLevel() const { return level; }
    void setLevel(int v) { level = v; }
    float scale(int a, float x, bool multiply) { return multiply ? x * static_cast<float>(a) : x + static_cast<float>(a); }
};

struct Gadget : Widget {
    int gears = 2;
};

// A mutable child list of Part pointers, named by the parts' labels.
class PartList : public vorn::WrapperBase, public vorn::ListWrapper {
public:
    PartList(const char* name, std::vector<Part*> Widget::*member, bool isMutable);
    ~PartList() override { delete m_item; }
    void execute(int, const vorn::WNodePtr&, std::string*) override {}
    bool isMutable() const override { return m_mutable; }
    bool isEnumerated() const override { return false; }
    const char* enumPrefix() const override { return nullptr; }
    vorn::Wrapper* listItem() override { return m_item; }
    int numItems(const vorn::WNodePtr& obj) const override;
    bool activateFirstItem(const vorn::WNodePtr& obj) override { return select(obj, 0); }
    bool activateNextItem(const vorn::WNodePtr& obj) override { return select(obj, m_index + 1); }
    bool addItem(const vorn::WNodePtr& obj, const void* value) override;
    bool removeActiveItem(const vorn::WNodePtr& obj) override;
    void removeAll(const vorn::WNodePtr& obj) override;

private:
    std::vector<Part*>* vec(const vorn::WNodePtr& obj) const;
    bool select(const vorn::WNodePtr& obj, int i);

    std::vector<Part*> Widget::*m_member;
    bool m_mutable;
    vorn::Variable_Wrapper<Part*>* m_item;
    Part* m_init = nullptr;
    std::vector<Part*>* m_active = nullptr;
    int m_index = -1;
};

extern Gadget g_gadget;
extern Widget* g_widget;  // points at g_gadget
extern Widget* g_slot;    // null until created
extern int g_counter;

// Puts the globals back to their start state.
void resetWorld();

// Registers the system types and the test classes.
void bindTestClasses();

// Wrappers and value navigations of the tests' own. While a test runs they
// stand in for the program's registries (the contents are exchanged), bound
// on first use; afterwards the program's are back as they were, so tests
// pass in any order and in one process.
class TestRegistry {
public:
    using Bind = void (*)();
    explicit TestRegistry(Bind bind) : m_bind(bind) {}
    TestRegistry(const TestRegistry&) = delete;
    TestRegistry& operator=(const TestRegistry&) = delete;
    void enter();
    void leave();

private:
    Bind m_bind;
    bool m_bound = false;
    bool m_entered = false;
    vorn::Wrapper_Man m_wrappers;
    vorn::mox2::SimpleTypeNavigationMan m_navs;
};

// The registry of bindTestClasses; kept for the whole run.
TestRegistry& boundRegistry();

// Takes wrappers out of the registry until the end of the scope.
class Unregistered {
public:
    explicit Unregistered(std::vector<vorn::Wrapper*> wrappers) : m_wrappers(std::move(wrappers)) {
        vorn::wrapMan->remove(m_wrappers);
    }
    ~Unregistered() { vorn::wrapMan->add(m_wrappers); }
    Unregistered(const Unregistered&) = delete;
    Unregistered& operator=(const Unregistered&) = delete;

private:
    std::vector<vorn::Wrapper*> m_wrappers;
};

// A node for an object reached as class C.
template <class C>
vorn::WNodePtr nodeOf(C* obj, bool downcast = false) {
    return vorn::WNodePtr(obj, typeid(C*), downcast, nullptr, typeid(C));
}

} // namespace rtest

#include <gtest/gtest.h>

namespace rtest {
class Bound : public ::testing::Test {
protected:
    void SetUp() override {
        boundRegistry().enter();
        resetWorld();
    }
    void TearDown() override {
        resetWorld();
        boundRegistry().leave();
    }
};
} // namespace rtest

#pragma once
// The registry of value navigations: the interactive editors of single
// values, one per value type, found by the type of the value. It owns the
// navigations registered with it and deletes them at exit. The reflection
// set-up, the geometry and the effects modules fill it at start-up.

#include "reflection/navigation/Navigation.h"

#include <memory>
#include <typeinfo>
#include <vector>

namespace vorn::mox2 {

class SimpleTypeNavigationMan {
public:
    SimpleTypeNavigationMan() = default;
    SimpleTypeNavigationMan(const SimpleTypeNavigationMan&) = delete;
    SimpleTypeNavigationMan& operator=(const SimpleTypeNavigationMan&) = delete;

    // Exchanges the registered navigations with `other` (see Wrapper_Man::swap).
    void swap(SimpleTypeNavigationMan& other) noexcept { m_navs.swap(other.m_navs); }

    // Takes ownership; kept in registration order.
    void add(SimpleTypeNavigation* nav);
    // The first navigation registered for `type`, or null.
    SimpleTypeNavigation* get(const std::type_info& type) const;
    std::size_t size() const { return m_navs.size(); }

private:
    std::vector<std::unique_ptr<SimpleTypeNavigation>> m_navs;
};

// The program's one registry, built on first use, destroyed at exit.
SimpleTypeNavigationMan& typeNavigationManager();

struct TypeNavManRef {
    SimpleTypeNavigationMan* operator->() const { return &typeNavigationManager(); }
    SimpleTypeNavigationMan& operator*() const { return typeNavigationManager(); }
};
inline constexpr TypeNavManRef typeNavMan{};

} // namespace vorn::mox2

/*
 * Stores navigations in an owning vector and finds them by linear search; add drops null, so get
 * can dereference each entry without a check.
 */
#include "reflection/navigation/TypeNavMan.h"

namespace vorn::mox2 {

void SimpleTypeNavigationMan::add(SimpleTypeNavigation* nav) {
    if (nav) m_navs.emplace_back(nav);
}

SimpleTypeNavigation* SimpleTypeNavigationMan::get(const std::type_info& type) const {
    for (const auto& n : m_navs)
        if (n->typeId() == type) return n.get();
    return nullptr;
}

SimpleTypeNavigationMan& typeNavigationManager() {
    static SimpleTypeNavigationMan instance;
    return instance;
}

} // namespace vorn::mox2

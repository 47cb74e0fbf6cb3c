#pragma once
// Turning a node of the reflected tree into a typed object pointer. A node
// carries the object's address and its static class; where the object may
// be of another class of the same hierarchy a checked run-time cast is made.

#include "reflection/wrappers/Wrapper.h"

namespace vorn {

// Casts `p`, an object referenced as class `src`, to class `dst`. Null when
// the object is not a `dst`, or when `src` is not a known polymorphic class
// (and the classes differ).
void* dynamicCastObject(void* p, const std::type_info& src, const std::type_info& dst);

// The address to hand to a receiver declared as `dst` for an object that
// was made as `src`: unchanged for equal or non-polymorphic classes, else
// cast (null when the object is not a `dst`).
void* adjustObjectPointer(void* p, const std::type_info& src, const std::type_info& dst);

template <class T>
T* getNodePtr(const WNodePtr& node) {
    notePolymorphic<T>();
    if (!node.m_ptr) return nullptr;
    if (*node.m_classType == typeid(T)) return static_cast<T*>(node.m_ptr);
    if (isPolymorphicType(*node.m_classType))
        return static_cast<T*>(dynamicCastObject(node.m_ptr, *node.m_classType, typeid(T)));
    // Without type information the address is taken as it is, unless the
    // node asked for its dynamic class, which cannot be checked.
    return node.m_downcast ? nullptr : static_cast<T*>(node.m_ptr);
}

} // namespace vorn

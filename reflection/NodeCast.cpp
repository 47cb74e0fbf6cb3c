/*
 * Casts object pointers between classes known only by run-time type_info, through the C++ ABI's
 * dynamic cast; p must point at the src object itself.
 */
#include "reflection/NodeCast.h"

#include <cxxabi.h>

namespace vorn {

void* dynamicCastObject(void* p, const std::type_info& src, const std::type_info& dst) {
    if (!p) return nullptr;
    if (src == dst) return p;
    if (!isPolymorphicType(src)) return nullptr;
    const auto* s = dynamic_cast<const abi::__class_type_info*>(&src);
    const auto* d = dynamic_cast<const abi::__class_type_info*>(&dst);
    if (!s || !d) return nullptr;
    // -1: no hint about the relation of the two classes.
    return abi::__dynamic_cast(p, s, d, -1);
}

// Where dynamicCastObject answers null for a non-polymorphic source, this hands p back unchanged.
void* adjustObjectPointer(void* p, const std::type_info& src, const std::type_info& dst) {
    if (!p || src == dst || dst == typeid(void) || !isPolymorphicType(src)) return p;
    return dynamicCastObject(p, src, dst);
}

} // namespace vorn

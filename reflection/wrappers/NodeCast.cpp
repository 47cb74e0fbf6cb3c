#include "reflection/wrappers/NodeCast.h"

#include <cstddef>
#include <cxxabi.h>

namespace vorn {

void* dynamicCastObject(void* p, const std::type_info& src, const std::type_info& dst) {
    if (!p) return nullptr;
    if (src == dst) return p;
    if (!isPolymorphicType(src)) return nullptr;
    const auto* target = dynamic_cast<const abi::__class_type_info*>(&dst);
    if (!target) return nullptr;
    // The object's vtable (Itanium C++ ABI) gives the offset to the whole
    // object and its dynamic type; the target is then looked up as a unique
    // public base of that type, which covers down-, up- and cross-casts.
    void* const* vptr = *static_cast<void* const* const*>(p);
    const auto offsetToTop = reinterpret_cast<std::ptrdiff_t>(vptr[-2]);
    const auto* wholeType = static_cast<const std::type_info*>(vptr[-1]);
    void* whole = static_cast<char*>(p) + offsetToTop;
    if (*wholeType == dst) return whole;
    void* obj = whole;
    return wholeType->__do_upcast(target, &obj) ? obj : nullptr;
}

void* adjustObjectPointer(void* p, const std::type_info& src, const std::type_info& dst) {
    if (!p || src == dst || dst == typeid(void) || !isPolymorphicType(src)) return p;
    return dynamicCastObject(p, src, dst);
}

} // namespace vorn

#pragma once
// dynamic_cast with its answer kept per class. A cross or down cast walks
// the class tree and compares type names, which costs more than the work
// around it in code run for every soldier and weapon every tick. Where a
// cast leads from a subobject of an object depends only on the object's own
// class and on which subobject the pointer names, so the first cast from a
// class finds the distance and later ones from the same class add it.
//
// Each call site (each pair of types) keeps the last few classes it saw; a
// class it has not seen is cast as usual. Only for polymorphic types, and
// not for an object still being made or taken apart (its class is then the
// constructor's, laid out as part of another).

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace vorn::mox2 {

namespace keptcast {

struct Entry {
    const std::type_info* type = nullptr;
    std::ptrdiff_t from = 0;  // where the cast pointer lies in its object
    std::ptrdiff_t to = 0;    // where the answer lies, if any
    bool found = false;
};

constexpr std::size_t kEntries = 8;

template <class To, class From>
struct Site {
    // The server's frame runs on one thread; every thread keeps its own.
    static inline thread_local Entry entries[kEntries];
    static inline thread_local std::size_t next = 0;
};

} // namespace keptcast

template <class To, class From>
To* keptCast(From* from)
{
    static_assert(std::is_polymorphic_v<std::remove_cv_t<From>>);
    if (!from)
        return nullptr;
    using Site = keptcast::Site<std::remove_cv_t<To>, std::remove_cv_t<From>>;
    const std::type_info* type = &typeid(*from);
    // The whole object, found through its table of virtual functions alone.
    const auto* top = static_cast<const char*>(const_cast<const void*>(dynamic_cast<const volatile void*>(from)));
    const auto* self = reinterpret_cast<const char*>(from);
    const std::ptrdiff_t at = self - top;
    for (const keptcast::Entry& entry : Site::entries)
        if (entry.type == type && entry.from == at)
            return entry.found ? reinterpret_cast<To*>(const_cast<char*>(top + entry.to)) : nullptr;
    To* answer = dynamic_cast<To*>(from);
    keptcast::Entry& slot = Site::entries[Site::next];
    Site::next = (Site::next + 1) % keptcast::kEntries;
    slot.type = type;
    slot.from = at;
    slot.found = answer != nullptr;
    slot.to = answer ? reinterpret_cast<const char*>(answer) - top : 0;
    return answer;
}

} // namespace vorn::mox2

#pragma once
// The one create function every component class uses: register
// `&ClassFactory<Impl>::create` in the module's class list. Impl must be
// default-constructible with a reference count of 1. Primary names the base
// whose release to call when Impl implements several interfaces.

#include "core/classes/IBase.h"

namespace vorn::mox2 {

template <typename Impl, typename Primary = Impl>
struct ClassFactory {
    // Interface `iid` of a new Impl carrying its one reference, or null.
    // Aggregation is not supported: any outer gives null.
    static IBase* create(unsigned int iid, IBase* outer)
    {
        if (outer)
            return nullptr;
        Impl* object = new Impl();
        IBase* itf = object->queryInterface(iid);
        if (!itf) {
            static_cast<Primary*>(object)->release();
            return nullptr;
        }
        return itf;
    }
};

} // namespace vorn::mox2

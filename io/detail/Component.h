#pragma once
// Shared create-function contract of the io classes: no aggregation, a new
// object with one reference, released again when it lacks the interface.

#include "core/IBase.h"

namespace vorn::mox2::io::detail {

template <typename Class, typename Primary>
IBase* createComponent(unsigned int iid, IBase* outer)
{
    if (outer)
        return nullptr;
    Class* object = new Class();
    IBase* itf = object->queryInterface(iid);
    if (!itf)
        static_cast<Primary*>(object)->release();
    return itf;
}

} // namespace vorn::mox2::io::detail

#pragma once
// The plain (not atomic) reference count every component carries.

#include "core/classes/IBase.h"

namespace vorn::mox2 {

// Reference count for an implementation of one or more interfaces: starts
// at 1, the object deletes itself when release brings it to 0. With several
// interfaces every face's addRef and release share the one count.
template <class... Faces>
class RefCounted : public Faces... {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    int addRef() override { return ++m_refCount; }
    int release() override
    {
        const int count = --m_refCount;
        if (count == 0)
            delete this;
        return count;
    }

protected:
    int m_refCount = 1;
};

} // namespace vorn::mox2

#pragma once
// The reference count of a component with several interface faces: one
// addRef and release that every face's table shares.

#include "core/IBase.h"

namespace vorn::mox2::geom {

template <class... Faces>
class RefCountedFaces : public Faces... {
public:
    RefCountedFaces() = default;
    RefCountedFaces(const RefCountedFaces&) = delete;
    RefCountedFaces& operator=(const RefCountedFaces&) = delete;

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

} // namespace vorn::mox2::geom

#pragma once
// Result objects of positioned transfers that finished inside begin...():
// already complete, carrying the outcome of the operation.

#include "io/Streams.h"

namespace vorn::mox2::io {

template <typename T>
class DummySyncResult : public IAsyncResult {
public:
    explicit DummySyncResult(T value) : m_value(value) {}

    int addRef() override { return ++m_refCount; }
    int release() override
    {
        const int count = --m_refCount;
        if (count == 0)
            delete this;
        return count;
    }
    IBase* queryInterface(unsigned int iid) const override
    {
        if (iid == IID_IBase || iid == IID_IAsyncResult)
            return const_cast<DummySyncResult*>(this);
        return nullptr;
    }
    bool isCompleted() override { return true; }
    bool wait(int) override { return true; }
    T getValue() const { return m_value; }

private:
    int m_refCount = 1;
    T m_value;
};

} // namespace vorn::mox2::io

#pragma once
// Result objects of positioned transfers that finished inside begin...():
// already complete, carrying the outcome of the operation.

#include "core/classes/RefCounted.h"
#include "io/streams/Streams.h"

namespace vorn::mox2::io {

template <typename T>
class DummySyncResult : public RefCounted<IAsyncResult> {
public:
    explicit DummySyncResult(T value) : m_value(value) {}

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
    T m_value;
};

} // namespace vorn::mox2::io

#pragma once
// The pool that does not pool: every block comes from and goes back to the
// global allocation functions. For callers that name it to switch pooling off.

#include "core/memory/IMemoryPool.h"

namespace vorn::mox2 {

class MemoryPoolNull : public IMemoryPool {
public:
    int addRef() override;
    int release() override;
    IBase* queryInterface(unsigned int iid) const override;

    void* alloc(unsigned size) override;
    void free(void* p) override;
    void* alloc(unsigned size, const char* file, unsigned line) override;
    void free(void* p, const char* file, unsigned line) override;
    void init(const char* name, int blockSize, int sizeArg, bool flag) override;

    static IBase* create(unsigned int iid, IBase* outer);

private:
    int m_refCount = 1;
};

} // namespace vorn::mox2

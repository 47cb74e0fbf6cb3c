#pragma once
// Interface of the fixed-size block pools. Hot classes keep one pool each and
// get it with createMemoryPool(); the class manager makes the object, by the
// default class of IID_IMemoryPool or by an explicit class id.

#include "core/classes/IBase.h"

namespace vorn::mox2 {

class IAllocator : public IBase {
public:
    virtual void* alloc(unsigned size) = 0;
    virtual void free(void* p) = 0;
    virtual void* alloc(unsigned size, const char* file, unsigned line) = 0;
    virtual void free(void* p, const char* file, unsigned line) = 0;
};

class IMemoryPool : public IAllocator {
public:
    // sizeArg: chunk bytes for the standard pool, block count for the
    // indexable pool.
    virtual void init(const char* name, int blockSize, int sizeArg, bool flag) = 0;
};

// Makes the pool object for createMemoryPool: classId 0 asks for the default
// class of IID_IMemoryPool, any other id for that class; answers an object
// carrying one reference, or null. The class-manager integration installs it
// (classManager->createInstance(iid, null) / createInstance(classId, iid, null));
// while none is installed, createMemoryPool answers null.
using MemoryPoolInstanceHook = IBase* (*)(unsigned classId, unsigned interfaceId);
void setMemoryPoolInstanceHook(MemoryPoolInstanceHook hook);
MemoryPoolInstanceHook getMemoryPoolInstanceHook();

// An initialised pool with one reference owned by the caller, or null.
IMemoryPool* createMemoryPool(const char* name, int blockSize, int sizeArg, bool flag, unsigned classId);

} // namespace vorn::mox2

#pragma once
// Makes the file classes creatable by class id and dotted name: the file
// manager, the file change manager, the POSIX file system, the zip and flat
// archive handlers and the memory, buffered and batched stream classes.
// The driver registers one instance with the class manager.

#include "core/IBase.h"

namespace vorn::mox2::io {

class IOFileModule : public IModule {
public:
    int addRef() override { return ++m_refCount; }
    int release() override;
    IBase* queryInterface(unsigned int iid) const override;

    void getClassList(std::vector<ClassRegInfo>& list) override;
    void getSingletonList(std::vector<SingletonRegInfo>&) override {}
    bool init() override { return true; }
    bool close() override { return true; }

private:
    int m_refCount = 1;
};

} // namespace vorn::mox2::io

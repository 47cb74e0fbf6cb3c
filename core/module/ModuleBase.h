#pragma once
// The shell every module starts from: answers the module interfaces,
// publishes nothing, init and close succeed. A library's module derives
// from ModuleBase and overrides only what it fills.

#include <vector>

#include "core/classes/RefCounted.h"

namespace vorn::mox2 {

class ModuleBase : public RefCounted<IModule> {
public:
    IBase* queryInterface(unsigned int iid) const override
    {
        if (iid == IID_IBase || iid == IID_IClassServer || iid == IID_IModule)
            return const_cast<ModuleBase*>(this);
        return nullptr;
    }
    void getClassList(std::vector<ClassRegInfo>&) override {}
    void getSingletonList(std::vector<SingletonRegInfo>&) override {}
    bool init() override { return true; }
    bool close() override { return true; }
};

} // namespace vorn::mox2

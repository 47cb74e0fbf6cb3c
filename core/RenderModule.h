#pragma once
// The two render modules of the server. Module publishes the "RenderView"
// singleton; MiscModule publishes the creatable render view and the memory
// index and vertex blocks.

#include "core/IBase.h"

namespace vorn::mox2::rend {

class Module : public IModule {
public:
    Module() = default;
    int addRef() override;
    int release() override;
    IBase* queryInterface(unsigned int iid) const override;
    void getClassList(std::vector<ClassRegInfo>& list) override;
    void getSingletonList(std::vector<SingletonRegInfo>& list) override;
    bool init() override;
    bool close() override;

private:
    int m_refCount = 1;
};

class MiscModule : public IModule {
public:
    MiscModule() = default;
    int addRef() override;
    int release() override;
    IBase* queryInterface(unsigned int iid) const override;
    void getClassList(std::vector<ClassRegInfo>& list) override;
    void getSingletonList(std::vector<SingletonRegInfo>& list) override;
    bool init() override;
    bool close() override;

private:
    int m_refCount = 1;
};

} // namespace vorn::mox2::rend

#pragma once
// Module of the effects library. The server renders no effects, so it
// publishes no classes or singletons and its init and close do nothing;
// it still takes its place in the driver's module table.

#include <vector>

#include "core/IBase.h"

namespace vorn::mox2::fx {

class Module : public IModule {
public:
    Module() = default;
    ~Module() override = default;
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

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

} // namespace vorn::mox2::fx

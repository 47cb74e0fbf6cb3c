#pragma once
// Module shell of the math code: it publishes no classes or singletons; its
// init and close only bracket the math set-up hooks.

#include "core/IBase.h"

namespace vorn::mox2 {

bool initMath();
void closeMath();

class MathModule : public IModule {
public:
    MathModule() = default;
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

} // namespace vorn::mox2

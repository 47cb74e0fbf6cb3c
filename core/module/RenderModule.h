#pragma once
// The two render modules of the server. Module publishes the "RenderView"
// singleton; MiscModule publishes the creatable render view and the memory
// index and vertex blocks.

#include "core/module/ModuleBase.h"

namespace vorn::mox2::rend {

class Module : public ModuleBase {
public:
    void getSingletonList(std::vector<SingletonRegInfo>& list) override;
};

class MiscModule : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override;
};

} // namespace vorn::mox2::rend

#pragma once
// Module shell of the math code: it publishes no classes or singletons; its
// init and close only bracket the math set-up hooks.

#include "core/module/ModuleBase.h"

namespace vorn::mox2 {

bool initMath();
void closeMath();

class MathModule : public ModuleBase {
public:
    bool init() override;
    bool close() override;
};

} // namespace vorn::mox2

#pragma once
// Module of the effects library. The server renders no effects, so it
// publishes no classes or singletons and its init and close do nothing;
// it still takes its place in the driver's module table.

#include "core/module/ModuleBase.h"

namespace vorn::mox2::fx {

class Module : public ModuleBase {};

} // namespace vorn::mox2::fx

#include "net/networkables/SpringNetworkable.h"

namespace vorn::mox2::world {

bool SpringNetworkable::globalUseSpringFix = true;

} // namespace vorn::mox2::world

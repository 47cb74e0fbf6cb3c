#pragma once
// The spring networkable's class-wide switch, read by its reader and set by
// the "networkableInfo.enableSpringFix" command.

namespace vorn::mox2::world {

class SpringNetworkable {
public:
    static bool globalUseSpringFix;
};

} // namespace vorn::mox2::world

#pragma once
// The transport library's module: publishes the transport server class, which
// the game server creates by its class id. No singletons or commands.

#include "core/module/ModuleBase.h"

namespace vorn::mox2::io {

class ProtocolModule : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override;
};

} // namespace vorn::mox2::io

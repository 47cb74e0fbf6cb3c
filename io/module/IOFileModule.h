#pragma once
// Makes the file classes creatable by class id and dotted name: the file
// manager, the file change manager, the POSIX file system, the zip and flat
// archive handlers and the memory, buffered and batched stream classes.
// The driver registers one instance with the class manager.

#include "core/module/ModuleBase.h"

namespace vorn::mox2::io {

class IOFileModule : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override;
};

} // namespace vorn::mox2::io

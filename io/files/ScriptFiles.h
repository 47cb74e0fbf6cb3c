#pragma once
// The console's script files read through the virtual file system. The io
// library installs this source when it is linked in; a program or test that
// links io selectively installs it by hand.

#include "console/ConsoleHooks.h"

namespace vorn::mox2::io {

ScriptFileSource* fileManagerScripts();

} // namespace vorn::mox2::io

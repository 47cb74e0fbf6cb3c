#pragma once
// Guard for paths chosen by outside text (script and console arguments such
// as the fileManager commands): such a path must stay below the server's
// root folder.

#include <string>

namespace vorn::mox2::io {

// True when `path` is relative and no ".." component climbs above its
// start ("a/../b" stays inside, "../b" and "a/../../b" do not). Both '/'
// and '\\' separate components. Refused too: empty paths, paths starting
// with a separator or a drive letter ("c:"), "~" as first component and
// embedded zero bytes.
bool isPathInsideRoot(const std::string& path);

} // namespace vorn::mox2::io

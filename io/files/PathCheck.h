#pragma once
// Guards for paths chosen by outside text (script and console arguments such
// as the fileManager commands, entry names stored in archives): such a path
// must stay below the root it is taken from.

#include <string>

namespace vorn::mox2::io {

// True when `path` is relative and no ".." component climbs above its
// start ("a/../b" stays inside, "../b" and "a/../../b" do not). Both '/'
// and '\\' separate components. Refused too: empty paths, paths starting
// with a separator or a drive letter ("c:"), "~" as first component and
// embedded zero bytes.
bool isPathInsideRoot(const std::string& path);

// An archive entry name in its one lookup form: '\\' made '/', empty and
// "." components dropped and ".." resolved ("a//./x/../b" becomes "a/b").
// False, with `name` unchanged, when isPathInsideRoot refuses it or nothing
// is left of it.
bool normaliseEntryName(std::string& name);
// True when `name` may become one path component: letters, digits, '_', '-'
// and '.', at most 64 characters, not "." or "..".
bool isValidPathName(const std::string& name);

} // namespace vorn::mox2::io

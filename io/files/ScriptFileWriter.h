#pragma once
// Replacing a script file whole: the console scripts that the program writes
// (settings, level set-ups) are run back with full access, so a half-written
// one must never take the old one's place.

#include <string>

namespace vorn::mox2::io {

// Writes `text` as the file `path` of the file manager: first into a
// temporary file in the same folder, which is then renamed over the old
// one. On failure the old file stays, the temporary one is removed and a
// warning on the debug channel names the file; the result is false.
bool replaceScriptFile(const std::string& path, const std::string& text);

} // namespace vorn::mox2::io

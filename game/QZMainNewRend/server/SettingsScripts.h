#pragma once
// What every settings script of the server shares: the scripts are console
// lines that run with full access at the next start, so texts that remote
// administrators or clients chose are checked before they are kept, and a
// script is replaced whole or not at all.

#include <string>

#include "io/files/ScriptFileWriter.h"

namespace vorn::qz {

// True when `text` may stand between double quotes on a script line: no
// double quote and no control character (bytes 0 to 31 and 127).
bool isQuotableSettingsText(const std::string& text);
// The setters' form of that check: false, with one warning on the debug
// channel naming `setting` (never the text), when the text is refused.
bool checkQuotableSettingsText(const char* setting, const std::string& text);
// `text` without the characters isQuotableSettingsText refuses; the writers
// put every quoted text through it.
std::string quotableSettingsText(const std::string& text);

// A remote console user name or password, or a remote admin password: 1 to
// 64 letters, digits, '.', '_' and '-' (written unquoted).
bool isValidAdminAccountText(const std::string& text);

// A script is replaced whole or not at all (io's writer).
using mox2::io::replaceScriptFile;

// A float as the scripts write it: six decimals ("%f").
std::string settingsFloat(float value);

// Warnings of the settings scripts, on the debug channel.
void settingsWarning(const std::string& text);

} // namespace vorn::qz

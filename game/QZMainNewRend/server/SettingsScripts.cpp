// The shared checks of settings texts and the replacement of a script file.

#include "game/QZMainNewRend/server/SettingsScripts.h"

#include <cstdio>

#include "core/diagnostics/Debug.h"
#include "io/files/File.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"

namespace vorn::qz {

namespace {

// The quoted-text check and the filter share this test, so a text passes the check exactly when
// the filter would return it unchanged. Account texts follow a stricter rule, a short list of
// permitted characters.
bool isControl(char c)
{
    // Where char is signed, bytes from 128 up are negative and would count as below 32; the cast
    // keeps accented and UTF-8 text.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 32 || byte == 127;
}

} // namespace

std::string settingsFloat(float value)
{
    // A minus sign and the terminator bring that to 48, still within the buffer.
    char buffer[64]; // the largest float takes 46 characters
    std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
    return buffer;
}

void settingsWarning(const std::string& text)
{
    mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "") << text;
}

bool isQuotableSettingsText(const std::string& text)
{
    for (const char c : text)
        if (c == '"' || isControl(c))
            return false;
    return true;
}

bool checkQuotableSettingsText(const char* setting, const std::string& text)
{
    if (isQuotableSettingsText(text))
        return true;
    settingsWarning(std::string("Refused the ") + setting +
                    ": it may hold no double quote and no control character");
    return false;
}

std::string quotableSettingsText(const std::string& text)
{
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text)
        if (c != '"' && !isControl(c))
            kept += c;
    return kept;
}

bool isValidAdminAccountText(const std::string& text)
{
    // The length counts bytes: 64 pass, 65 are refused.
    if (text.empty() || text.size() > 64)
        return false;
    for (const char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace vorn::qz

// The shared checks of settings texts and the replacement of a script file.

#include "game/QZMainNewRend/driver/SettingsScripts.h"

#include <cstdio>

#include "core/diagnostics/Debug.h"
#include "io/files/File.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"

namespace vorn::qz {

namespace {

bool isControl(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 32 || byte == 127;
}

// The temporary file beside `path`: its name without ".con" (so nothing
// that runs every script of a folder picks it up) plus ".tmp".
std::string temporaryName(const std::string& path)
{
    std::string stem = path;
    if (stem.size() >= 4 && stem.compare(stem.size() - 4, 4, ".con") == 0)
        stem.resize(stem.size() - 4);
    return stem + ".tmp";
}

} // namespace

std::string settingsFloat(float value)
{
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

bool replaceScriptFile(const std::string& path, const std::string& text)
{
    mox2::io::IFileManager* files = mox2::io::fileManager;
    const std::string temporary = temporaryName(path);
    bool written = false;
    if (files) {
        mox2::io::File file;
        if (file.open(temporary, mox2::io::FMCreate, mox2::io::FAWrite, 0)) {
            written = text.empty() || file.write(text);
            file.close();
            written = written && files->moveFile(temporary, path);
        }
        if (!written)
            files->deleteFile(temporary);
    }
    if (!written)
        settingsWarning("Cannot write " + path + "; its previous content is kept");
    return written;
}

} // namespace vorn::qz

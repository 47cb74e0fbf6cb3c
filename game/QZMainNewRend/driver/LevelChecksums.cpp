#include "game/QZMainNewRend/driver/LevelChecksums.h"

#include "core/strings/StringUtils.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "game/QZMainNewRend/server/SettingsScripts.h"
#include "io/files/PathCheck.h"

namespace vorn::qz {

namespace {

int getHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

} // namespace

MD5Database& MD5Database::getInstance()
{
    static MD5Database database;
    return database;
}

void MD5Database::addChecksum(const std::string& levelName, int ordinal, const std::string& digestText)
{
    const MD5Hash hash = stringToMd5(digestText);
    addChecksum(levelName, ordinal, hash.bytes.data());
}

void MD5Database::addChecksum(const std::string& levelName, int ordinal, const std::uint8_t* digest)
{
    // Names are written back unquoted into a script: plain level names only.
    if (!isValidPathName(levelName)) {
        settingsWarning("Refused a level checksum: the level name may only hold letters, digits, '_', '-' and '.'");
        return;
    }
    if (!digest)
        return;
    MD5Hash hash;
    std::copy(digest, digest + hash.bytes.size(), hash.bytes.begin());
    m_levels[mox2::getLowerCase(levelName)].emplace(ordinal, hash);
}

const MD5Hash* MD5Database::getChecksum(const std::string& levelName, int ordinal) const
{
    const auto level = m_levels.find(mox2::getLowerCase(levelName));
    if (level == m_levels.end())
        return nullptr;
    const auto found = level->second.find(ordinal);
    return found == level->second.end() ? nullptr : &found->second;
}

std::string MD5Database::md5ToString(const MD5Hash& hash)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(32);
    for (const std::uint8_t byte : hash.bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

MD5Hash MD5Database::stringToMd5(const std::string& text)
{
    MD5Hash hash;
    if (text.size() != 32)
        return hash;
    for (size_t i = 0; i < hash.bytes.size(); ++i)
        hash.bytes[i] = static_cast<std::uint8_t>(getHexValue(text[2 * i]) * 16 + getHexValue(text[2 * i + 1]));
    return hash;
}

std::string MD5Database::toScript() const
{
    std::string text = "rem *** automatically generated, do not edit ***\n";
    for (const auto& [name, ordinals] : m_levels) {
        text += "\nrem *** level: " + name + "\n";
        for (const auto& [ordinal, hash] : ordinals)
            text += "md5.addChecksum " + name + " " + std::to_string(ordinal) + " " + md5ToString(hash) + "\n";
    }
    return text;
}

void MD5Database::writeToFile(const std::string& path) const
{
    // The console command takes any text: it may not reach outside the
    // server's folder.
    if (!mox2::io::isPathInsideRoot(path)) {
        settingsWarning("Refused to write the level checksums: the file must lie below the server's folder");
        return;
    }
    replaceScriptFile(path, toScript());
}

} // namespace vorn::qz

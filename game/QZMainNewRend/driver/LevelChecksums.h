#pragma once
// The level checksum database: for every level of the current mod, the
// expected MD5 digest of its archive content under each check ordinal. The
// mod's "LevelCheck.con" fills it through `md5.addChecksum` lines; the
// game's level load asks it for the digest the clients must report.

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace vorn::qz {

// One digest, 16 bytes in the order MD5 produces them; all zero for a
// malformed text.
struct MD5Hash {
    std::array<std::uint8_t, 16> bytes{};
    bool operator==(const MD5Hash&) const = default;
};

class MD5Database {
public:
    // The one database of the process; others are for tests.
    static MD5Database& getInstance();
    MD5Database() = default;

    // Stores the digest under the lower-cased level name and the ordinal,
    // unless that pair has one already (the first one stays). A name that
    // is not a plain level name is refused with a warning.
    void addChecksum(const std::string& levelName, int ordinal, const std::string& digestText);
    void addChecksum(const std::string& levelName, int ordinal, const std::uint8_t* digest);
    // The stored digest, or null; valid until the process ends.
    const MD5Hash* getChecksum(const std::string& levelName, int ordinal) const;

    // 32 upper-case hexadecimal digits.
    static std::string md5ToString(const MD5Hash& hash);
    // 32 hexadecimal digits in any case; any other length gives the zero
    // digest, and a character that is no digit counts as 0.
    static MD5Hash stringToMd5(const std::string& text);

    // The whole database as a "LevelCheck.con" script.
    std::string toScript() const;
    // Writes toScript() as the file `path`, which must stay below the
    // working folder (a relative path that does not climb out of it).
    void writeToFile(const std::string& path) const;

private:
    std::map<std::string, std::map<int, MD5Hash>> m_levels;
};

} // namespace vorn::qz

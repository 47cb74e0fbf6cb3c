// The level checksum database: digests by lower-cased level name and check
// ordinal, the first digest kept, the digest text in both directions, and
// "LevelCheck.con" written exactly and read back through `md5.addChecksum`.

#include <filesystem>

#include "SettingsScriptSupport.h"
#include "console/Console.h"
#include "game/QZMainNewRend/driver/LevelChecksums.h"

using namespace vorn;
using drivertest::golden;
using drivertest::WarningCapture;
using qz::MD5Database;
using qz::MD5Hash;

namespace {

class LevelChecksums : public drivertest::SettingsScriptTest {};

} // namespace

// Entries go in out of order, bravo_2 before alpha and ordinal 10 before 2, so matching the golden
// text cannot come from insertion order alone.
TEST_F(LevelChecksums, WrittenInNameAndOrdinalOrderWithTheFirstDigestKept)
{
    MD5Database database;
    EXPECT_EQ(database.toScript(), golden("levelcheck-empty.con"));

    database.addChecksum("Bravo_2", 3, "0123456789abcdef0123456789ABCDEF"); // lower case in, upper case out
    database.addChecksum("bravo_2", 3, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF");  // the first digest stays
    database.addChecksum("BRAVO_2", -1, std::string(31, 'A'));               // malformed: zero digest
    database.addChecksum("alpha", 10, "FFEEDDCCBBAA99887766554433221100");
    database.addChecksum("alpha", 2, "00112233445566778899AABBCCDDEEFF");
    EXPECT_EQ(database.toScript(), golden("levelcheck.con"));

    // The digest was added under "Bravo_2" and is asked for in capitals. Byte 1 comes from the
    // third and fourth digits, "23"; 0xFF here would mean the second add had replaced the first.
    const MD5Hash* found = database.getChecksum("BRAVO_2", 3);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->bytes[1], 0x23);
    EXPECT_EQ(database.getChecksum("bravo_2", 4), nullptr);
    EXPECT_EQ(database.getChecksum("charlie", 3), nullptr);
}

TEST(LevelChecksumText, DigestTextBothWays)
{
    // A text of any length but 32 gives the zero digest as a whole: 33 digits are not cut short,
    // and 31 are not padded.
    EXPECT_EQ(MD5Database::md5ToString(MD5Database::stringToMd5(std::string(33, '1'))), std::string(32, '0'));
    EXPECT_EQ(MD5Database::md5ToString(MD5Database::stringToMd5(std::string(31, '1'))), std::string(32, '0'));
    // A character that is no hexadecimal digit counts as 0.
    EXPECT_EQ(MD5Database::md5ToString(MD5Database::stringToMd5("zZ" + std::string(30, 'f'))),
              "00" + std::string(30, 'F'));
    // The last byte, 0x0F, needs its leading zero in the text. Without it the text would have 31
    // digits and read back as the zero digest.
    MD5Hash hash;
    hash.bytes[0] = 0xA5;
    hash.bytes[15] = 0x0F;
    EXPECT_EQ(MD5Database::stringToMd5(MD5Database::md5ToString(hash)), hash);
}

TEST_F(LevelChecksums, ScriptWrittenByTheCommandReadsBackTheSameDatabase)
{
    // The script commands fill the shared instance, so this test reads that one. The comparison
    // with the golden text at the end holds only if nothing else has added entries to it.
    MD5Database& database = MD5Database::getInstance();
    // Stored in lower case but run as "LevelCheck.con", so the file has to be found whatever the
    // case of its name.
    TempDir::put("mods/demo/levelcheck.con", golden("levelcheck.con"));
    mox2::io::mainConsole->run("mods/demo/LevelCheck.con", true);
    ASSERT_NE(database.getChecksum("ALPHA", 10), nullptr);
    EXPECT_EQ(MD5Database::md5ToString(*database.getChecksum("alpha", 10)), "FFEEDDCCBBAA99887766554433221100");

    TempDir::put("write.con", "md5.writeToFile mods/demo/written.con\n");
    mox2::io::mainConsole->run("write.con", true);
    EXPECT_EQ(TempDir::get("mods/demo/written.con"), database.toScript());
    EXPECT_EQ(database.toScript(), golden("levelcheck.con"));
}

TEST_F(LevelChecksums, NamesAndTargetsFromOutsideAreRefused)
{
    MD5Database database;
    {
        WarningCapture warnings;
        // Written into the script as it stands, the name with the line break would start a second
        // command line. The warning must not repeat that text either.
        for (const char* name : {"../x", "two words", "x\nmd5.writeToFile", ""})
            database.addChecksum(name, 1, std::string(32, 'A'));
        EXPECT_NE(warnings.text().find("level checksum"), std::string::npos);
        EXPECT_EQ(warnings.text().find("md5.writeToFile"), std::string::npos);
    }
    EXPECT_EQ(database.toScript(), golden("levelcheck-empty.con"));

    // The folder makes both relative paths resolvable: "inside/../../escape.con" ends one level
    // above the working folder, while "inside/../levelcheck.con" ends within it and is written.
    std::filesystem::create_directory("inside");
    const std::string outside = (std::filesystem::current_path() / "outside.con").string();
    for (const std::string& target : {outside, std::string("inside/../../escape.con"), std::string()}) {
        WarningCapture warnings;
        database.writeToFile(target);
        EXPECT_NE(warnings.text().find("Refused"), std::string::npos) << target;
    }
    EXPECT_FALSE(std::filesystem::exists("outside.con"));
    database.writeToFile("inside/../levelcheck.con");
    EXPECT_EQ(TempDir::get("levelcheck.con"), golden("levelcheck-empty.con"));
}

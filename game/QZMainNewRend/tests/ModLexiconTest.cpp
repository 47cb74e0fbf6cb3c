// A mod's "lexiconAll.dat" gives the texts the locale answers: the driver
// loads it for every mod path it adds, through the reader the tools
// library's module hands the locale at start.

#include <gtest/gtest.h>

#include <filesystem>

#include "DriverTestSupport.h"
#include "core/strings/Locale.h"
#include "engine/tools/tests/LexiconFiles.h"

using namespace vorn;

TEST(ModLexicon, AddModPathLoadsTheModsLexicon)
{
    drivertest::startEngineOnce();
    const std::string written = tooltest::lexiconFile("basic.dat");
    TempDir dir;
    std::filesystem::create_directories("mods/lex");
    std::filesystem::copy_file(written, "mods/lex/lexiconAll.dat");

    const mox2::LocaleId previous = mox2::locale.getLocale();
    mox2::locale.setLocale(mox2::LOCALE_GERMAN);
    EXPECT_EQ(mox2::locale.getWideLocale("HELLO_KEY"), L"HELLO_KEY");
    qz::Setup setup;
    setup.addModPath("mods/lex/");
    EXPECT_EQ(mox2::locale.getWideLocale("hello_key"), L"Hallo");
    EXPECT_EQ(mox2::locale.getAnsiLocale("DUP"), "erste");
    EXPECT_EQ(mox2::locale.getAnsiLocale("NOT_THERE"), "NOT_THERE");

    mox2::locale.removeLexicon("mods/lex/lexiconAll.dat");
    EXPECT_EQ(mox2::locale.getAnsiLocale("DUP"), "DUP");
    mox2::locale.setLocale(previous);
}

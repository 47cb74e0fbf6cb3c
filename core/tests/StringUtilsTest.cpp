#include "core/strings/Hash.h"
#include "core/strings/StringUtils.h"

#include <gtest/gtest.h>

using namespace vorn::mox2;

TEST(StringUtils, CaseInsensitiveComparison)
{
    EXPECT_EQ(compareIgnoreCase("Abc", "aBC"), 0);
    EXPECT_LT(compareIgnoreCase("abc", "abd"), 0);
    EXPECT_EQ(compareIgnoreCase("abc", "abd", 2), 0);
    EXPECT_EQ(compareIgnoreCase("abc", "xyz", 0), 0);
    EXPECT_TRUE(equalsIgnoreCase("abc", "xyz", 0));
    EXPECT_TRUE(equalsIgnoreCase("abc", "ABD", 2));
    EXPECT_FALSE(equalsIgnoreCase("abc", "ABD"));
}

TEST(StringUtils, CaseConversionTouchesOnlyAsciiLetters)
{
    const std::string in = "aZ09_-!\x80\xe9";
    EXPECT_EQ(getUpperCase(in), "AZ09_-!\x80\xe9");
    EXPECT_EQ(getLowerCase(in), "az09_-!\x80\xe9");
}

TEST(StringUtils, PathFunctions)
{
    struct Case {
        std::string path, ext, name, nameNoExt, allButExt;
    };
    const Case cases[] = {
        {"archive.tar.gz", "gz", "archive.tar.gz", "archive.tar", "archive.tar"},
        {"noext", "", "noext", "noext", "noext"},
        {"dir.x/file", "x/file", "file", "file", "dir"},
        {"a\\b/c.txt", "txt", "c.txt", "c", "a/b/c"},
        {"a/b\\c.txt", "txt", "c.txt", "c", "a/b/c"},
        {"dir.v2/file", "v2/file", "file", "file", "dir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(extractFileExt(c.path), c.ext);
        EXPECT_EQ(extractFileName(c.path), c.name);
        EXPECT_EQ(extractFileNameWithoutExt(c.path), c.nameNoExt);
        EXPECT_EQ(extractEverythingExceptExt(c.path), c.allButExt);
    }
    EXPECT_EQ(extractFilePath("a/b/c.txt", '\\'), "a/b\\");
    EXPECT_EQ(extractFilePath("c.txt", '/'), "");
    EXPECT_EQ(getFixPath("a\\b", '/'), "a/b/");
    EXPECT_EQ(getFixPath("a/b/", '/'), "a/b/");
    EXPECT_EQ(getFixPath("", '/'), "");
    EXPECT_EQ(getFixPathDelimiters("a\\b/c", '\\'), "a\\b\\c");
}

TEST(StringUtils, FormatStringNeverTruncates)
{
    EXPECT_EQ(formatString("%s.%s %d", "game", "setName", 42), "game.setName 42");
    const std::string longText(1000, 'x');
    const std::string line = formatString("sv.welcomeMessage \"%s\"", longText.c_str());
    EXPECT_EQ(line.size(), longText.size() + 20);
    EXPECT_EQ(line.substr(line.size() - 2), "x\"");
    EXPECT_EQ(formatString("%s", ""), "");
}

TEST(StringUtils, PrintableTextKeepsNoControlCharacters)
{
    struct Case {
        std::string text, printable;
    } cases[] = {
        {"demo_mod-1.0", "demo_mod-1.0"},
        {"", ""},
        {"\x1b[2J\x1b]0;title\x07name", "?[2J?]0;title?name"},
        {"tab\there\nline\rend\x7f", "tab?here?line?end?"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"c1 \xc2\x9b" "2J \x9b" "2J", "c1 ?2J ?2J"}, // CSI as UTF-8 and as one byte
        {"bad \xc0\xaf \xed\xa0\x80 \xe2\x82", "bad ?? ??? ??"}, // overlong, surrogate, cut short
        {std::string("nul\0byte", 8), "nul?byte"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printableText(c.text), c.printable) << c.text;
}

TEST(StringUtils, PrintableTextCutsLongText)
{
    EXPECT_EQ(printableText(std::string(200, 'x')), std::string(200, 'x'));
    EXPECT_EQ(printableText(std::string(201, 'x')), std::string(200, 'x') + "...[cut, 201 bytes]");
    EXPECT_EQ(printableText(std::string(100 * 1024, 'x')), std::string(200, 'x') + "...[cut, 102400 bytes]");
    // Characters are counted, not bytes; a character is never split.
    std::string euros;
    for (int i = 0; i < 5; ++i)
        euros += "\xe2\x82\xac";
    EXPECT_EQ(printableText(euros, 3), euros.substr(0, 9) + "...[cut, 15 bytes]");
}

TEST(StringUtils, HashValues)
{
    struct Case {
        std::string text;
        unsigned int hash;
    };
    const Case cases[] = {
        {"", 0},          {"a", 260},          {"abc", 5188},
        {"ABC", 5188},    {"Debug", 34571},    {"DEBUG", 34571},
        {"objectTemplate", 676293}, {"\xe9t\xe9", 396542},
    };
    for (const Case& c : cases)
        EXPECT_EQ(calcStringHashValueNoCase(c.text), c.hash) << c.text;
}

TEST(Hash, CaseSensitiveTableKeepsBothSpellings)
{
    Hash<std::string, int, StringHashFunc> table;
    EXPECT_TRUE(table.add("Name", 1));
    EXPECT_TRUE(table.add("name", 2));
    EXPECT_EQ(table.bucketOf("Name"), table.bucketOf("name"));
    int v = 0;
    EXPECT_TRUE(table.get("Name", v));
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(table.get("name", v));
    EXPECT_EQ(v, 2);
    EXPECT_FALSE(table.get("NAME", v));
}

TEST(Hash, NoCaseTableKeepsFirstEntry)
{
    Hash<std::string, int, StringHashNoCaseHashFunc> table;
    EXPECT_TRUE(table.add("Name", 1));
    EXPECT_FALSE(table.add("name", 2));
    EXPECT_FALSE(table.add("Name", 3));
    int v = 0;
    EXPECT_TRUE(table.get("NAME", v));
    EXPECT_EQ(v, 1);
    EXPECT_EQ(table.size(), 1u);
}

TEST(Hash, RemoveAndClear)
{
    Hash<std::string, int, StringHashNoCaseHashFunc> table;
    for (int i = 0; i < 5000; ++i)
        table.add("key" + std::to_string(i), i);
    EXPECT_EQ(table.size(), 5000u);
    EXPECT_TRUE(table.remove("KEY42"));
    EXPECT_FALSE(table.remove("key42"));
    int v = -1;
    EXPECT_FALSE(table.get("key42", v));
    EXPECT_TRUE(table.get("key4999", v));
    EXPECT_EQ(v, 4999);
    EXPECT_TRUE(table.exists("key7", table.bucketOf("key7")));
    table.clear();
    EXPECT_EQ(table.size(), 0u);
    EXPECT_FALSE(table.get("key7", v));
    EXPECT_TRUE(table.add("key7", 7));
}

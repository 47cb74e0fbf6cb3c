// The lexicon reader over files written from the format: the chosen
// language's texts by case-blind key, the first of duplicate rows, the
// narrow texts under the process locale, and every way a damaged file is
// refused without keeping anything.
#include "engine/tools/ExcelLexicon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <string>

#include "LexiconFiles.h"
#include "core/strings/Locale.h"
#include "engine/tools/ToolBenchmark.h"
#include "engine/tools/ToolIds.h"

using namespace vorn::mox2;
using namespace vorn::mox2::tool;
using tooltest::lexiconFile;

namespace {

// A lexicon that must be empty: nothing found, no language, no characters.
void expectEmpty(ExcelLexicon& lex)
{
    std::wstring wide;
    EXPECT_FALSE(lex.getString("HELLO_KEY", wide));
    EXPECT_FALSE(lex.getString("k", wide));
    EXPECT_EQ(lex.getLanguage(), "");
    lex.getUnicodes(wide);
    EXPECT_EQ(wide, std::wstring(1, L'\0'));
}

class CLocale {
public:
    explicit CLocale(const char* name) { m_ok = std::setlocale(LC_CTYPE, name) != nullptr; }
    ~CLocale() { std::setlocale(LC_CTYPE, "C"); }
    bool ok() const { return m_ok; }

private:
    bool m_ok;
};

} // namespace

TEST(ExcelLexicon, KeepsTheChosenLanguageAndFindsKeysBlindToCase)
{
    ExcelLexicon lex;
    ASSERT_TRUE(lex.load(lexiconFile("basic.dat"), "german")); // header says "GerMan"
    EXPECT_EQ(lex.getLanguage(), "german");
    struct Case {
        const char* key;
        const wchar_t* text;
    };
    for (const Case& c : {Case{"HELLO_KEY", L"Hallo"}, Case{"hello_key", L"Hallo"}, Case{"Hello_Key", L"Hallo"},
                          Case{"dup", L"erste"}, Case{"DUP", L"erste"}, Case{"empty", L""},
                          Case{"greeting", L"Gr\u00fc\u00dfe"}}) {
        std::wstring text = L"untouched";
        EXPECT_TRUE(lex.getString(c.key, text)) << c.key;
        EXPECT_EQ(text, c.text) << c.key;
    }
    std::wstring text = L"untouched";
    EXPECT_FALSE(lex.getString("missing", text));
    EXPECT_FALSE(lex.getString("Key", text)); // the header row is no entry
    EXPECT_EQ(text, L"untouched");

    ASSERT_TRUE(lex.load(lexiconFile("basic.dat"), "English"));
    EXPECT_TRUE(lex.getString("hello_KEY", text));
    EXPECT_EQ(text, L"Hello");
    // Every stored unit is one wide character: a surrogate pair stays two.
    EXPECT_TRUE(lex.getString("emoji", text));
    EXPECT_EQ(text, (std::wstring{L'a', 0xD83D, 0xDE00}));
}

TEST(ExcelLexicon, UnicodesAreTheDistinctUnitsOfTheTextsThenZero)
{
    ExcelLexicon lex;
    std::wstring out = L"x";
    lex.getUnicodes(out);
    EXPECT_EQ(out, std::wstring(1, L'\0'));

    ASSERT_TRUE(lex.load(lexiconFile("basic.dat"), "English"));
    lex.getUnicodes(out);
    // Texts: Hello first second "Grüße €" a+surrogates "" (keys do not count).
    std::wstring expected;
    for (wchar_t c : std::wstring(L"Hellofirstsecond Gr\u00fc\u00dfe \u20aca") + std::wstring{0xD83D, 0xDE00})
        if (expected.find(c) == std::wstring::npos)
            expected.push_back(c);
    std::sort(expected.begin(), expected.end());
    expected.push_back(L'\0');
    EXPECT_EQ(out, expected);
}

TEST(ExcelLexicon, NarrowTextsFollowTheProcessLocale)
{
    ExcelLexicon lex;
    ASSERT_TRUE(lex.load(lexiconFile("basic.dat"), "English"));
    std::string text = "untouched";
    {
        CLocale c("C");
        EXPECT_TRUE(lex.getString("HELLO_KEY", text));
        EXPECT_EQ(text, "Hello");
        text = "untouched";
        EXPECT_FALSE(lex.getString("greeting", text)); // not ASCII: does not convert
        EXPECT_EQ(text, "untouched");
    }
    {
        CLocale utf8("C.UTF-8");
        ASSERT_TRUE(utf8.ok());
        EXPECT_TRUE(lex.getString("greeting", text));
        EXPECT_EQ(text, "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac");
        // A lone surrogate half does not convert.
        EXPECT_FALSE(lex.getString("emoji", text));
    }
    // A text of 8191 units is cut at 1023 converted bytes.
    ASSERT_TRUE(lex.load(lexiconFile("cell_fits.dat"), "English"));
    EXPECT_TRUE(lex.getString("long", text));
    EXPECT_EQ(text, std::string(1023, 'x'));
}

TEST(ExcelLexicon, LoadsThatSucceedWithoutTexts)
{
    ExcelLexicon lex;
    // Only the header row: with or without the language, nothing to keep.
    for (const char* language : {"English", "Swedish"}) {
        ASSERT_TRUE(lex.load(lexiconFile("header_only.dat"), language)) << language;
        std::wstring all;
        lex.getUnicodes(all);
        EXPECT_EQ(all, std::wstring(1, L'\0'));
    }
    // Column 0 named like the language is still the key column.
    ASSERT_TRUE(lex.load(lexiconFile("key_named_english.dat"), "English"));
    std::wstring text;
    EXPECT_FALSE(lex.getString("k", text));
    EXPECT_TRUE(lex.load(lexiconFile("key_named_english.dat"), "French"));
    EXPECT_TRUE(lex.getString("k", text));
    EXPECT_EQ(text, L"v");
}

TEST(ExcelLexicon, AFileWithFewerRowsThanCountedKeepsItsRows)
{
    ExcelLexicon lex;
    ASSERT_TRUE(lex.load(lexiconFile("fewer_rows.dat"), "English"));
    std::wstring text;
    EXPECT_TRUE(lex.getString("hello_key", text));
    EXPECT_EQ(text, L"Hello");
    EXPECT_TRUE(lex.getString("dup", text));
    EXPECT_EQ(text, L"first");
    EXPECT_FALSE(lex.getString("greeting", text));
}

TEST(ExcelLexicon, DamagedFilesFailAndLeaveItEmpty)
{
    struct Case {
        const char* file;
        const char* language;
    };
    for (const Case& c : {Case{"short_size_0.dat", "English"}, Case{"short_size_1.dat", "English"},
                          Case{"short_size_2.dat", "German"}, Case{"no_language_row.dat", "English"},
                          Case{"basic.dat", "Swedish"}, Case{"cell_too_long.dat", "English"},
                          Case{"key_too_long.dat", "English"}, Case{"huge_size.dat", "English"},
                          Case{"huge_columns.dat", "English"}, Case{"no_columns.dat", "English"},
                          Case{"tiny.dat", "English"}, Case{"does_not_exist.dat", "English"}}) {
        ExcelLexicon lex;
        ASSERT_TRUE(lex.load(lexiconFile("basic.dat"), "English"));
        EXPECT_FALSE(lex.load(lexiconFile(c.file), c.language)) << c.file;
        expectEmpty(lex);
    }
    // A size entry one short of another column does not matter.
    ExcelLexicon lex;
    EXPECT_TRUE(lex.load(lexiconFile("short_size_2.dat"), "English"));
    // A file cut in the middle loads or fails, but never reads past its data.
    lex.load(lexiconFile("cut.dat"), "English");
}

TEST(ExcelLexicon, HashIsBlindToCaseAndStaysInTheBuckets)
{
    EXPECT_EQ(calculateHash(""), 0);
    EXPECT_EQ(calculateHash("ABC"), calculateHash("abc"));
    EXPECT_EQ(calculateHash("abc"), ('a' + 'b' + 'c') & 0x3FF);
    // Bytes from 0x80 count as negative.
    EXPECT_EQ(calculateHash("a\xff"), ('a' - 1) & 0x3FF);
    EXPECT_EQ(calculateHash("\x80"), -128 & 0x3FF);
    const std::string many(500, 'z');
    const int h = calculateHash(many.c_str());
    EXPECT_GE(h, 0);
    EXPECT_LT(h, 1024);
}

TEST(ExcelLexicon, FactoryAndInterfaces)
{
    EXPECT_EQ(ExcelLexicon::create(IID_ILexicon, reinterpret_cast<IBase*>(1)), nullptr);
    EXPECT_EQ(ExcelLexicon::create(IID_ITool, nullptr), nullptr);
    IBase* made = ExcelLexicon::create(IID_ILexicon, nullptr);
    ASSERT_NE(made, nullptr);
    auto* lex = static_cast<ILexicon*>(made);
    EXPECT_EQ(lex->queryInterface(IID_IBase), made);
    EXPECT_EQ(lex->addRef(), 2);
    EXPECT_EQ(lex->release(), 1);
    EXPECT_EQ(lex->release(), 0);
}

TEST(ExcelLexicon, TheLocaleReadsThroughTheFactoryTheModuleRegisters)
{
    ToolBenchmarkModule module;
    ASSERT_TRUE(module.init());
    {
        Locale l;
        l.setLocale(LOCALE_GERMAN);
        l.loadLexicon(lexiconFile("no_language_row.dat"), true); // no German column: not kept
        l.loadLexicon(lexiconFile("basic.dat"), true);
        EXPECT_EQ(l.getWideLocale("hello_key"), L"Hallo");
        EXPECT_EQ(l.getAnsiLocale("DUP"), "erste");
        // Not convertible under "C": the key stands for itself.
        EXPECT_EQ(l.getAnsiLocale("greeting"), "greeting");
        EXPECT_EQ(l.getWideLocale("greeting"), L"Gr\u00fc\u00dfe");
        EXPECT_EQ(l.getAnsiLocale("NO_SUCH_KEY"), "NO_SUCH_KEY");
        l.setLocale(LOCALE_ENGLISH); // reloads both in English
        EXPECT_EQ(l.getWideLocale("hello_key"), L"Hello");
    }
    ASSERT_TRUE(module.close());
    EXPECT_EQ(createLexicon(), nullptr);
    module.init(); // as the test host's start-up left it
}

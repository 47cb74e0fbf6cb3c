/*
 * Checks how Locale finds texts in lexicons, and which lexicons it keeps, reloads or drops when
 * the language changes or a file is removed. A fake lexicon reads from an in-memory table instead
 * of files and is handed to Locale through the lexicon factory. It logs its load attempts and
 * counts its living instances, so the tests can see the order of loads and whether lexicons were
 * released. The fixture refills the table, clears the log and sets the factory before each test
 * that uses it.
 */
#include "core/strings/Locale.h"
#include "core/classes/RefCounted.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace vorn::mox2;

namespace {

// Lexicon files of the test: file -> language -> key -> text.
using Column = std::map<std::string, std::string>;
// Returns a reference to a table built on first use, so SetUp can assign new contents to it.
std::map<std::string, std::map<std::string, Column>>& files()
{
    static std::map<std::string, std::map<std::string, Column>> table;
    return table;
}

std::vector<std::string>& loads() // "file/language" of every load attempt
{
    static std::vector<std::string> list;
    return list;
}

// Raised by the constructor and lowered by the destructor of TestLexicon; TearDown expects it back
// at zero.
int& liveLexicons()
{
    static int count = 0;
    return count;
}

class TestLexicon : public RefCounted<tool::ILexicon> {
public:
    TestLexicon() { ++liveLexicons(); }
    ~TestLexicon() override { --liveLexicons(); }

    IBase* queryInterface(unsigned int iid) const override
    {
        return iid == IID_IBase || iid == tool::IID_ILexicon ? const_cast<TestLexicon*>(this) : nullptr;
    }
    // Gives a string of length one that holds just the null character, not an empty string.
    void getUnicodes(std::wstring& out) override { out.assign(1, L'\0'); }
    bool load(const std::string& file, const std::string& language) override
    {
        // Logged before the lookup, so failed attempts show up in the list too.
        loads().push_back(file + "/" + language);
        auto f = files().find(file);
        if (f == files().end())
            return false;
        auto c = f->second.find(language);
        if (c == f->second.end())
            return false;
        // The column is copied, so a loaded lexicon does not depend on later changes to the table.
        m_column = c->second;
        return true;
    }
    bool getString(const std::string& key, std::wstring& text) override
    {
        std::string narrow;
        if (!getString(key, narrow))
            return false;
        // The prefix tells a wide text that came from a lexicon from a key that was merely
        // widened: "bye" gives "w:Bye", an unknown key comes back without "w:".
        text = L"w:" + Locale::asciiToUnicode(narrow);
        return true;
    }
    bool getString(const std::string& key, std::string& text) override
    {
        auto it = m_column.find(key);
        if (it == m_column.end())
            return false;
        text = it->second;
        return true;
    }

private:
    Column m_column;
};

tool::ILexicon* makeTestLexicon()
{
    return new TestLexicon;
}

class LocaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The key "both" stands in two files with different texts, which shows whose answer wins.
        // No file has a German column, and english-only.xls has no French one, so loads in those
        // languages fail.
        files() = {
            {"one.xls", {{"English", {{"hello", "Hello"}, {"both", "from one"}}}, {"French", {{"hello", "Bonjour"}}}}},
            {"two.xls", {{"English", {{"both", "from two"}, {"bye", "Bye"}}}, {"French", {{"bye", "Salut"}}}}},
            {"english-only.xls", {{"English", {{"only", "Only"}}}}},
        };
        loads().clear();
        tool::setLexiconFactory(makeTestLexicon);
    }
    void TearDown() override
    {
        tool::setLexiconFactory(nullptr);
        // The Locale of a test is local to its body and already destroyed here, so a lexicon still
        // alive was never released.
        EXPECT_EQ(liveLexicons(), 0);
    }
};

} // namespace

TEST(LocaleNames, LanguagesAndWidening)
{
    const char* names[] = {"English", "German", "French", "Italian", "Spanish",
                           "Swedish", "Japanese", "Korean", "Chinese"};
    // The table is indexed by the value of LocaleId, so its order must follow the enum, and it
    // needs a name for each value below kLocaleCount.
    for (int i = 0; i < kLocaleCount; ++i)
        EXPECT_EQ(Locale::getLanguage(static_cast<LocaleId>(i)), names[i]);
    EXPECT_EQ(Locale::getLanguage(LOCALE_NONE), "");
    EXPECT_EQ(Locale::getLanguage(static_cast<LocaleId>(-1)), "");

    EXPECT_EQ(locale.getLocale(), LOCALE_NONE);
    const std::string bytes = "A\x7f\x80\xe9\xff";
    // Each byte becomes the wide character of the same value. Bytes from 0x80 up must not be
    // sign-extended where char is signed: 0xe9 stays 0xe9.
    EXPECT_EQ(locale.getWideLocale(bytes), (std::wstring{L'A', 0x7f, 0x80, 0xe9, 0xff}));
    EXPECT_EQ(locale.getAnsiLocale(bytes), bytes);
}

TEST_F(LocaleTest, FirstLoadedLexiconAnswers)
{
    Locale l;
    l.setLocale(LOCALE_ENGLISH);
    l.loadLexicon("one.xls", true);
    l.loadLexicon("two.xls", true);
    // Both files have this key; the one loaded first answers.
    EXPECT_EQ(l.getAnsiLocale("both"), "from one");
    EXPECT_EQ(l.getAnsiLocale("bye"), "Bye");
    EXPECT_EQ(l.getWideLocale("bye"), L"w:Bye");
    EXPECT_EQ(l.getAnsiLocale("unknown"), "unknown");
    EXPECT_EQ(l.getWideLocale("unknown"), L"unknown");
}

TEST_F(LocaleTest, FailedLoadsAddNothing)
{
    Locale l;
    l.loadLexicon("one.xls", true); // no language yet: nothing to read
    EXPECT_TRUE(loads().empty());
    l.setLocale(LOCALE_GERMAN);
    l.loadLexicon("one.xls", true); // no German column
    l.loadLexicon("missing.xls", true);
    EXPECT_EQ(loads(), (std::vector<std::string>{"one.xls/German", "missing.xls/German"}));
    // Setting a language reloads the remembered files, so a file remembered in spite of its failed
    // load would add an entry to the list.
    l.setLocale(LOCALE_ENGLISH);
    EXPECT_EQ(loads().size(), 2u) << "nothing was remembered";
    EXPECT_EQ(l.getAnsiLocale("hello"), "hello");

    // With no factory there is nothing to make a lexicon with; the load has no effect and the key
    // itself comes back.
    tool::setLexiconFactory(nullptr);
    l.loadLexicon("one.xls", true);
    EXPECT_EQ(l.getAnsiLocale("hello"), "hello");
}

TEST_F(LocaleTest, SecondSetLocaleReloadsRememberedFilesInOrder)
{
    Locale l;
    l.setLocale(LOCALE_ENGLISH);
    l.loadLexicon("one.xls", true);
    // The flag false means that the file is loaded now but not remembered for later reloads.
    l.loadLexicon("english-only.xls", false);
    l.loadLexicon("two.xls", true);
    EXPECT_EQ(l.getAnsiLocale("only"), "Only");

    loads().clear();
    l.setLocale(LOCALE_FRENCH);
    EXPECT_EQ(l.getLocale(), LOCALE_FRENCH);
    EXPECT_EQ(loads(), (std::vector<std::string>{"one.xls/French", "two.xls/French"}));
    EXPECT_EQ(l.getAnsiLocale("hello"), "Bonjour");
    EXPECT_EQ(l.getAnsiLocale("bye"), "Salut");
    EXPECT_EQ(l.getAnsiLocale("only"), "only") << "a lexicon not remembered is gone";
}

TEST_F(LocaleTest, RemoveLexiconMatchesNamesWithoutCase)
{
    Locale l;
    l.setLocale(LOCALE_ENGLISH);
    l.loadLexicon("one.xls", true);
    l.loadLexicon("two.xls", true);
    l.loadLexicon("english-only.xls", false);

    loads().clear();
    // A name that matches no file causes no reload, so even the lexicon that was not remembered
    // survives.
    l.removeLexicon("never.xls");
    EXPECT_TRUE(loads().empty());
    EXPECT_EQ(l.getAnsiLocale("only"), "Only");

    // Removing a match reloads the remaining remembered files. That is why two.xls is read again
    // and "only", from a file not remembered, is lost.
    l.removeLexicon("ONE.XLS");
    EXPECT_EQ(loads(), (std::vector<std::string>{"two.xls/English"}));
    EXPECT_EQ(l.getAnsiLocale("hello"), "hello");
    EXPECT_EQ(l.getAnsiLocale("both"), "from two");
    EXPECT_EQ(l.getAnsiLocale("only"), "only");
}

TEST_F(LocaleTest, RemoveAllThenLoadAllRestoresRememberedOnly)
{
    Locale l;
    l.setLocale(LOCALE_ENGLISH);
    l.loadLexicon("english-only.xls", false);
    l.loadLexicon("two.xls", true);
    l.loadLexicon("one.xls", true);
    EXPECT_EQ(l.getAnsiLocale("both"), "from two");

    // Releases the lexicons at once but keeps the remembered names in their order, so after
    // loadAllLexicon two.xls is again the first to answer for "both".
    l.removeAllLexicon();
    EXPECT_EQ(liveLexicons(), 0);
    EXPECT_EQ(l.getAnsiLocale("bye"), "bye");

    l.loadAllLexicon();
    EXPECT_EQ(l.getAnsiLocale("both"), "from two");
    EXPECT_EQ(l.getAnsiLocale("hello"), "Hello");
    EXPECT_EQ(l.getAnsiLocale("only"), "only");
}

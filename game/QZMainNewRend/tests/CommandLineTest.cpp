// The "+key value" command line: what each pair sets, quoting, repeated and
// unknown keys, and the keys that only act on "1".

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "core/module/Mox2Settings.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "game/QZMainNewRend/driver/SimpleParser.h"

using Driver = vorn::qz::Setup;
using vorn::qz::SimpleParser;

// Feeds whole command lines to Setup::applyCommandLine and checks the members it fills, then
// drives SimpleParser on its own. The Setup tests start each line from a fresh object, because a
// pair changes only what it names and earlier values would show through. The working folder is the
// exception: it is static, so its test has to put the old value back. The last test compares the
// parser with readByTheRules, a slow reference reader, over fixed and generated lines.
TEST(CommandLine, GameAndConfigChooseTheModAndSettingsFile)
{
    Driver setup;
    setup.applyCommandLine("+game demo +config other.con");
    EXPECT_EQ(setup.m_customGame.id, "demo");
    EXPECT_EQ(setup.getCurrentModPath(), "mods/demo/");
    EXPECT_EQ(setup.m_serverSettingsFile, "other.con");
    EXPECT_EQ(setup.m_commandLine, "+game demo +config other.con");
}

TEST(CommandLine, DefaultsWithoutPairs)
{
    // The first two lines hold no '+', so there is no pair to read; the third is a pair that
    // leaves the four checked members at their defaults.
    for (const char* line : {"", "no pairs here", "+dedicated 1"}) {
        Driver setup;
        setup.applyCommandLine(line);
        EXPECT_EQ(setup.m_customGame.id, "QZTARVISH") << line;
        EXPECT_EQ(setup.getCurrentModPath(), "mods/QZTARVISH/") << line;
        EXPECT_EQ(setup.m_reconnectSlots, 0) << line;
        EXPECT_FALSE(setup.m_serverStatusMonitor) << line;
    }
}

TEST(CommandLine, LaterPairWinsAndFlagsOnlySet)
{
    Driver setup;
    // The second +game replaces the first, but "+restart 0" does not undo "+restart 1", and "yes"
    // is not "1", so m_noDll stays false.
    setup.applyCommandLine("+game first +game second +restart 1 +restart 0 +NoDll yes");
    EXPECT_EQ(setup.m_customGame.id, "second");
    EXPECT_TRUE(setup.m_restartFlag);
    EXPECT_FALSE(setup.m_noDll);
}

TEST(CommandLine, StatusMonitorAndOverlayPath)
{
    // Unlike the restart flag, the monitor follows its last pair: "1" and then "0" ends false. An
    // overlay path gains a closing slash only if it lacks one, and "---" leaves it empty.
    struct Case {
        const char* line;
        bool monitor;
        const char* overlay;
    } cases[] = {
        {"+statusMonitor 1", true, ""},
        {"+statusMonitor 1 +statusMonitor 0", false, ""},
        {"+statusMonitor on", false, ""},
        {"+overlayPath run/here", false, "run/here/"},
        {"+overlayPath run/here/", false, "run/here/"},
        {"+overlayPath ---", false, ""},
    };
    for (const Case& c : cases) {
        Driver setup;
        setup.applyCommandLine(c.line);
        EXPECT_EQ(setup.m_serverStatusMonitor, c.monitor) << c.line;
        EXPECT_EQ(setup.m_overlayPath, c.overlay) << c.line;
    }
}

TEST(CommandLine, QuotedAndEdgeValues)
{
    // An unclosed quote loses its own pair, yet the "+game g" inside it is still read. A key
    // counts only with a blank after it: "+game" and "+game\tx" keep the default, while "+game "
    // sets an empty id.
    struct Case {
        const char* line;
        const char* password;
        const char* game;
    } cases[] = {
        {"+password \"with blanks\" +game g", "with blanks", "g"},
        {"+password 'single\"rest +game g", "single", "g"},
        {"+password \"unclosed +game g", "", "g"},
        {"+game", "", "QZTARVISH"},
        {"+game ", "", ""},
        {"+game\tx", "", "QZTARVISH"},
    };
    for (const Case& c : cases) {
        Driver setup;
        setup.applyCommandLine(c.line);
        EXPECT_EQ(setup.m_playerPassword, c.password) << c.line;
        EXPECT_EQ(setup.m_customGame.id, c.game) << c.line;
    }
}

TEST(CommandLine, IntegersAndDeferredKeys)
{
    Driver setup;
    // "4x" gives 4, as reading stops at the first character that is no digit. One +joinServer pair
    // sets both the flag and the address.
    setup.applyCommandLine("+reconnectSlots 4x +challengeId -7 +goToInterface 3 +joinServer 10.0.0.1 "
                           "+isInternet 1 +continueCampaign 1 +campaignProfile p +campaignId 9");
    EXPECT_EQ(setup.m_reconnectSlots, 4);
    EXPECT_EQ(setup.m_challengeId, -7);
    EXPECT_EQ(setup.m_goToInterface, 3);
    EXPECT_TRUE(setup.m_joinServer);
    EXPECT_TRUE(setup.m_joinInternet);
    EXPECT_EQ(setup.m_joinServerAddress, "10.0.0.1");
    EXPECT_TRUE(setup.m_continueCampaign);
    EXPECT_EQ(setup.m_campaignProfile, "p");
    EXPECT_EQ(setup.m_campaignId, 9);
}

TEST(CommandLine, WorkingFolderIsTheEnginesSetting)
{
    using vorn::mox2::Mox2Settings;
    // The setting outlives every Setup, so it is saved here and restored on the last line. The
    // checks between are EXPECT, not ASSERT, so that a failure still reaches the restore.
    const std::string saved = Mox2Settings::m_workingFolder;
    Mox2Settings::m_workingFolder.clear();
    Driver setup;
    setup.applyCommandLine("+workingFolder /x +game g");
    EXPECT_EQ(Mox2Settings::m_workingFolder, "/x");
    Driver other;
    other.applyCommandLine("+game h");
    EXPECT_EQ(Mox2Settings::m_workingFolder, "/x") << "a line without the key leaves it";
    Mox2Settings::m_workingFolder = saved;
}

TEST(CommandLine, ParserRefusesOverlongValuesAndKeepsFirstName)
{
    SimpleParser parser;
    parser.add(1, "key");
    parser.add(1, "other");
    SimpleParser::Result result;
    // The 300-character value is dropped whole and "+other 1" matches no name, since id 1 kept
    // "key". Reading goes on past both, which leaves only "ok".
    EXPECT_TRUE(parser.parseString("+key " + std::string(300, 'v') + " +other 1 +key ok", result));
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0].second, "ok");
    // The result still holds the pair from the call before; a line without pairs must empty it as
    // well as return false.
    EXPECT_FALSE(parser.parseString("no prefix", result));
    EXPECT_TRUE(result.empty());
}

namespace {

// The reading rules spelled out the plain way: every prefix character starts
// an attempt on the whole rest of the line.
SimpleParser::Result readByTheRules(const std::vector<std::pair<int, std::string>>& keys, const std::string& text)
{
    SimpleParser::Result result;
    // The search resumes one character after the '+', not after the value, so "+key +key +key v"
    // gives "+key", "+key" and "v".
    for (size_t plus = text.find('+'); plus != std::string::npos; plus = text.find('+', plus + 1)) {
        const std::string rest = text.substr(plus + 1);
        int id = -1;
        size_t start = 0;
        // The blank is part of the match, so "k" does not claim "+key a".
        for (const auto& [keyId, name] : keys) // ascending ids
            if (rest.rfind(name + " ", 0) == 0) {
                id = keyId;
                start = name.size() + 1;
                break;
            }
        if (id == -1)
            continue;
        std::string value;
        if (start < rest.size() && (rest[start] == '"' || rest[start] == '\'')) {
            // A double quote closes the value whichever quote opened it, and a single quote counts
            // only if no double one follows: 'to"double gives "to".
            size_t close = rest.find('"', start + 1);
            if (close == std::string::npos)
                close = rest.find('\'', start + 1);
            if (close == std::string::npos)
                continue;
            value = rest.substr(start + 1, close - start - 1);
        } else {
            size_t end = start;
            // A tab ends a value, though it cannot end a key. The cast is needed because isspace
            // is undefined for negative char values.
            while (end < rest.size() && !std::isspace(static_cast<unsigned char>(rest[end])))
                ++end;
            value = rest.substr(start, end - start);
        }
        if (value.size() <= SimpleParser::kMaxValueLength)
            result.emplace_back(id, value);
    }
    return result;
}

} // namespace

TEST(CommandLine, ParserFollowsTheReadingRules)
{
    // Names that begin one another show up a parser that settles for the shortest. The ids must
    // ascend, as the reference takes the first match.
    const std::vector<std::pair<int, std::string>> keys{{1, "k"}, {2, "key"}, {3, "password"}, {7, "ke"}};
    SimpleParser parser;
    for (const auto& [id, name] : keys)
        parser.add(id, name);

    const std::string v255(255, 'v'), v256(256, 'v');
    // In the line with both lengths, the double quote at the end closes the value past the single
    // one, so it is 255 + 1 + 256 = 512 characters long and is dropped.
    std::vector<std::string> lines{
        "+key a +ke b +k c",
        "+key \"quoted value\" +k 'single' +ke 'to\"double",
        "+password 'no close +key x",
        "+password \"no close either",
        "+key +key +key v",
        "+key a+key b+k\tc+ke ",
        "+password \"" + v255 + "\" +k after",
        "+password \"" + v256 + "\" +k after",
        "+password '" + v255 + "' +k after",
        "+password '" + v256 + "' +k after",
        "+password '" + v256 + "\"' +k after",
        "+password '" + v255 + "'" + v256 + "\" +k after",
        "+key " + v255 + " +key " + v256 + " +k z",
        std::string(5000, '+') + "key last",
        "++++key ''+k \"\"",
    };
    // Random lines over the characters that matter, some with long runs.
    unsigned int seed = 12345;
    // The fixed seed gives the same lines on every run. The shift uses the higher bits, since the
    // low bits of such a generator repeat quickly; results run from 0 to 32767.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    // '+' is listed twice, so two picks in ten start an attempt.
    const std::string alphabet = "+k ey'\"\ta+";
    for (int i = 0; i < 400; ++i) {
        std::string line;
        const unsigned int length = next() % 900;
        while (line.size() < length) {
            // About one turn in fifty adds up to 299 letters at once, so a line may end well past
            // the length drawn.
            if (next() % 50 == 0)
                line += std::string(next() % 300, 'a');
            else
                line += alphabet[next() % alphabet.size()];
        }
        lines.push_back(line);
    }
    for (const std::string& line : lines) {
        SimpleParser::Result result;
        parser.parseString(line, result);
        EXPECT_EQ(result, readByTheRules(keys, line)) << line;
    }

    SimpleParser::Result result;
    // With "ke" removed, "+ke a" gives nothing, while "key", which begins with it, is still found.
    parser.remove(7);
    parser.parseString("+ke a +key b", result);
    EXPECT_EQ(result, (SimpleParser::Result{{2, "b"}}));
}

// The "+key value" command line: what each pair sets, quoting, repeated and
// unknown keys, and the keys that only act on "1".

#include <gtest/gtest.h>

#include "game/QZMainNewRend/Setup.h"
#include "game/QZMainNewRend/SimpleParser.h"

using Driver = vorn::qz::Setup;
using vorn::qz::SimpleParser;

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
    setup.applyCommandLine("+game first +game second +restart 1 +restart 0 +NoDll yes");
    EXPECT_EQ(setup.m_customGame.id, "second");
    EXPECT_TRUE(setup.m_restartFlag);
    EXPECT_FALSE(setup.m_noDll);
}

TEST(CommandLine, StatusMonitorAndOverlayPath)
{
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

TEST(CommandLine, ParserRefusesOverlongValuesAndKeepsFirstName)
{
    SimpleParser parser;
    parser.add(1, "key");
    parser.add(1, "other");
    SimpleParser::Result result;
    EXPECT_TRUE(parser.parseString("+key " + std::string(300, 'v') + " +other 1 +key ok", result));
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0].second, "ok");
    EXPECT_FALSE(parser.parseString("no prefix", result));
    EXPECT_TRUE(result.empty());
}

// The game enumerations' words: game play modes in any case with short
// names, connection types and kits with case, and lists of numbers.

#include <gtest/gtest.h>

#include <sstream>

#include "game/QZMainNewRend/server/GameEnums.h"

using namespace vorn::qz;

namespace {

// Reads one value from text with the stream operator. start is what value holds beforehand, so a
// start that differs from the expected result shows that the reader stores something even for a
// word it does not know.
template <class T>
T readWord(const std::string& text, T start)
{
    std::istringstream in(text);
    T value = start;
    in >> value;
    return value;
}

template <class T>
std::string written(const T& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

} // namespace

TEST(GameEnums, GamePlayModeWordsIgnoreCaseAndFallBackToConquest)
{
    const struct {
        const char* word;
        GamePlayMode mode;
    } cases[] = {
        {"gpm_tdm", GPM_TDM},     {"Tdm", GPM_TDM},         {"tdm", GPM_TDM},       {"GPM_CTF", GPM_CTF},
        {"ctf", GPM_CTF},         {"conquest", GPM_CQ},     {"Cq", GPM_CQ},         {"coop", GPM_COOP},
        {"customcombat", GPM_CCOMBAT}, {"ccombat", GPM_CCOMBAT}, {"gpm_ccombat", GPM_CCOMBAT},
        {"evolution", GPM_EVOL},  {"evol", GPM_EVOL},       {"GPM_EVOL", GPM_EVOL}, {"deathmatch", GPM_CQ},
        {"", GPM_CQ},             {"GPM_Invalid", GPM_CQ},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stringToGpm(c.word), c.mode) << c.word;
        // The stream reader stores the same, the default included.
        EXPECT_EQ(readWord(c.word, GPM_EVOL), c.mode) << c.word;
    }
}

TEST(GameEnums, GamePlayModeNamesWriteConquestForEveryOtherValue)
{
    EXPECT_EQ(gpmToString(GPM_CTF), "GPM_CTF");
    EXPECT_EQ(gpmToString(GPM_TDM), "GPM_TDM");
    EXPECT_EQ(gpmToString(GPM_COOP), "GPM_COOP");
    EXPECT_EQ(gpmToString(GPM_CCOMBAT), "GPM_CCOMBAT");
    EXPECT_EQ(gpmToString(GPM_EVOL), "GPM_EVOL");
    // 0 and 7 lie just outside the named modes 1 to 6. 2 is conquest itself, as the round trip
    // below shows: it is written as GPM_CQ and reads back as 2.
    for (int value : {0, 2, 7, -1, 1000})
        EXPECT_EQ(gpmToString(static_cast<GamePlayMode>(value)), "GPM_CQ") << value;
    for (int value = 1; value <= 6; ++value) {
        const auto mode = static_cast<GamePlayMode>(value);
        EXPECT_EQ(readWord(written(mode), GPM_CTF), mode) << value;
    }
}

TEST(GameEnums, ConnectionTypesReadWithCase)
{
    const struct {
        const char* word;
        ConnectionType type;
    } cases[] = {
        {"CTConnecting", CTConnecting}, {"CTModem56Kbps", CTModem56Kbps}, {"CTLanT1", CTLanT1},
        {"ctlant1", CTNumTypes},        {"CTNumTypes", CTNumTypes},       {"5", CTNumTypes},
        {"", CTNumTypes},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readWord(c.word, CTConnecting), c.type) << c.word;
    EXPECT_EQ(written(CTCable256Kbps), "CTCable256Kbps");
    EXPECT_EQ(written(CTNumTypes), "CTNumTypes");
    // A value outside the enumeration is written like CTNumTypes, the same fallback the reader
    // uses for unknown words and digits.
    EXPECT_EQ(written(static_cast<ConnectionType>(-3)), "CTNumTypes");
}

TEST(GameEnums, KitsReadNamesShortNamesAndDigitsWithCase)
{
    // Digits stand for the enumeration values, so 3 is KTEngineer and 7, four higher, is
    // KTEngineerAlt, while 8 is past the last kit and reads as KTNone.
    const struct {
        const char* word;
        KitType kit;
    } cases[] = {
        {"KTScout", KTScout},   {"Engineer", KTEngineer}, {"3", KTEngineer},     {"KTEngineerAlt", KTEngineerAlt},
        {"ATAlt", KTATAlt},     {"7", KTEngineerAlt},     {"engineer", KTNone},  {"KTNone", KTNone},
        {"8", KTNone},          {"", KTNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readWord(c.word, KTScout), c.kit) << c.word;
    EXPECT_EQ(written(KTAT), "KTAT");
    EXPECT_EQ(written(KTAssaultAlt), "KTAssaultAlt");
    EXPECT_EQ(written(static_cast<KitType>(8)), "");
    // Reading and writing are not symmetrical here: the word KTNone reads as KTNone, but that
    // value is written as empty text, which again reads as KTNone.
    EXPECT_EQ(written(KTNone), "");
}

TEST(GameEnums, NumberListsStopAtABlankAfterANumber)
{
    // One character after a number is taken as the separator, comma and slash alike, unless it is
    // a blank. For -1/2 the slash is consumed and 2 is read next; for 4 5 the blank ends the list
    // at 4.
    const struct {
        const char* text;
        std::list<int> values;
    } cases[] = {
        {"4,5,6", {4, 5, 6}},
        {"4, 5,6", {4, 5, 6}}, // the number's own reading skips the blank
        {"4 5", {4}},
        {"-1/2", {-1, 2}},
        {"7", {7}},
        {"4,", {4, 4}},  // a later number that does not read repeats the one before
        {"4,x", {4, 4}},
        {"", {0}},       // a first number that does not read appends 0
        {"x", {0}},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        // Starts with two other numbers to show that reading replaces the list and does not append
        // to it.
        std::list<int> values{99, 98};
        in >> values;
        EXPECT_EQ(values, c.values) << c.text;
    }
    EXPECT_EQ(written(std::list<int>{4, 5, 6}), "4,5,6");
    EXPECT_EQ(written(std::list<int>{}), "");
    std::istringstream back(written(std::list<int>{4, -5, 6}));
    std::list<int> read;
    back >> read;
    EXPECT_EQ(read, (std::list<int>{4, -5, 6}));
}

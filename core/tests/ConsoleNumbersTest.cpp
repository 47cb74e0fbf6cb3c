// The console's number readings and texts against a string stream's, which
// they replace: every text and value must come out the same, and the exact
// readings but for the texts whose prefix the stream misreads.

#include "core/console/ConsoleArgs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>

using namespace vorn::mox2;

namespace {

template <class T>
bool streamRead(const std::string& text, T& out)
{
    std::istringstream in(text);
    T value{};
    if (!(in >> value))
        return false;
    out = value;
    return true;
}

template <class Wide>
std::string streamText(Wide value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

const char* const kTexts[] = {
    "0", "1", "-1", "+1", "-0", "42", "  42", "\t\n 7", "12abc", "1.5", ".5", "5.", "-.5", "+.5e1", "0.5",
    "1e3", "1E3", "1e+3", "1e-3", "1e", "1e+", "1e-", "e3", ".e3", "5.e3", "1.2.3", "1e5e3", "1e5.3", "1e+-5",
    "- 5", "-", "+", ".", "", " ", "abc", "x1", "0x10", "007", "00.5", "0e5", "inf", "-inf", "nan", "NaN",
    "infinity", "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967295", "4294967296",
    "-4294967295", "-4294967296", "999999999999999999", "9999999999999999999", "99999999999999999999",
    "-9223372036854775808", "9223372036854775807", "9223372036854775808", "123456789012345678901234567890",
    "3.4028235e38", "3.5e38", "-3.5e38", "1e39", "1e308", "1e309", "-1e309", "1e-38", "1e-45", "1e-46",
    "1e-50", "1e-320", "1e-400", "0.1", "0.333333333333333333333", "1234567", "1.23457e+06", "16777217",
    "2", "10", "01", "-01", "1 2", "3 -> v", "0.000001", "123456789.123456789e-3",
    "1.00000000000000000000000000000000000000000000000000000000000000001", "7x", "20 x", "0x", "20x5", "1e3x",
    "3.7abc", "-2kg",
};

// What the stream reads as another number than the one written, taking
// only its prefix: letters, an exponent or a hex prefix, or a second number
// after it, and for an integer a fraction other than zeros.
const char* const kMisreadAsInteger[] = {
    "12abc", "1.5", "0.5", "00.5", "0.1", "0.333333333333333333333", "0.000001",
    "1.00000000000000000000000000000000000000000000000000000000000000001", "7x", "20 x", "0x", "20x5", "1e3x",
    "3.7abc", "-2kg", "1e3", "1E3", "1e+3", "1e-3", "1e", "1e+", "1e-", "5.e3", "1.2.3", "1e5e3", "1e5.3",
    "1e+-5", "0x10", "0e5", "1 2", "3 -> v", "1.23457e+06", "123456789.123456789e-3", "3.4028235e38", "3.5e38",
    "-3.5e38", "1e39", "1e308", "1e309", "-1e309", "1e-38", "1e-45", "1e-46", "1e-50", "1e-320", "1e-400"};
// And an unsigned number with a minus, which the stream wraps.
const char* const kMisreadAsUnsigned[] = {"-1", "-01", "-2147483648", "-2147483649", "-4294967295"};
const char* const kMisreadAsFloat[] = {"12abc", "7x",    "20 x", "0x",  "1e3x",  "3.7abc", "-2kg",
                                       "1e",    "1e+",   "1e-",  "1.2.3", "1e5e3", "1e5.3", "1e+-5",
                                       "0x10",  "1 2",   "3 -> v", "20x5"};

template <class T>
bool misread(const std::string& text)
{
    auto listed = [&text](const auto& list) {
        return std::find(std::begin(list), std::end(list), text) != std::end(list);
    };
    if constexpr (std::is_floating_point_v<T>)
        return listed(kMisreadAsFloat);
    else if constexpr (std::is_same_v<T, unsigned int>)
        return listed(kMisreadAsInteger) || listed(kMisreadAsUnsigned);
    else
        return listed(kMisreadAsInteger);
}

template <class T>
void expectSameReading(const char* typeName, bool exactly = false)
{
    for (const char* text : kTexts) {
        T expected{}, actual{};
        // Start from a value neither reading would produce, to see "untouched".
        if constexpr (std::is_same_v<T, bool>) {
            expected = actual = true;
        } else {
            expected = actual = static_cast<T>(77);
        }
        const bool streamOk = !(exactly && misread<T>(text)) && streamRead(text, expected);
        const bool ok = exactly ? readConsoleNumberExactly(text, actual) : readConsoleNumber(text, actual);
        EXPECT_EQ(ok, streamOk) << typeName << " \"" << text << "\"";
        if constexpr (std::is_floating_point_v<T>) {
            // Bit for bit: the same rounding, the same sign of zero.
            EXPECT_EQ(std::signbit(actual), std::signbit(expected)) << typeName << " \"" << text << "\"";
            EXPECT_TRUE(actual == expected || (std::isnan(actual) && std::isnan(expected)))
                << typeName << " \"" << text << "\": " << actual << " against " << expected;
        } else {
            EXPECT_EQ(actual, expected) << typeName << " \"" << text << "\"";
        }
    }
}

} // namespace

TEST(ConsoleNumbers, ReadLikeTheStream)
{
    expectSameReading<int>("int");
    expectSameReading<unsigned int>("unsigned int");
    expectSameReading<float>("float");
    expectSameReading<double>("double");
    expectSameReading<bool>("bool");
}

// The exact readings: the stream's, but for the texts whose prefix it reads
// as another number than the one written, which do not read.
TEST(ConsoleNumbers, ReadExactlyLikeTheStreamButForWhatItMisreads)
{
    expectSameReading<int>("int", true);
    expectSameReading<unsigned int>("unsigned int", true);
    expectSameReading<float>("float", true);
    expectSameReading<double>("double", true);
    expectSameReading<bool>("bool", true);
}

// Typed, and what the exact reading takes: a value only as typed, whole;
// anything after the number, or a whole number's fraction, is refused and
// leaves the value as it was.
TEST(ConsoleNumbers, ExactReadingsTakeAValueOnlyAsTyped)
{
    const struct {
        const char* text;
        bool taken;
        int value;
    } ints[] = {{"20", true, 20},      {" +24 ", true, 24},   {"-7", true, -7},      {"3.0", true, 3},
                {"9.", true, 9},       {"20x", false, 0},     {" 20abc ", false, 0}, {"20 x", false, 0},
                {"3.7", false, 0},     {"3.7abc", false, 0},  {"-2kg", false, 0},    {"0.5", false, 0},
                {"1e3", false, 0},     {"1e", false, 0},      {"0x10", false, 0},    {"0x", false, 0},
                {"20x5", false, 0},    {"20 30", false, 0},   {"1.2.3", false, 0},   {"3 -> v", false, 0},
                {"abc", false, 0},     {"nan", false, 0},     {"", false, 0},        {"4294967296", false, 0},
                {"2147483648", false, 0}};
    for (const auto& c : ints) {
        int value = 77;
        EXPECT_EQ(readConsoleNumberExactly(c.text, value), c.taken) << c.text;
        EXPECT_EQ(value, c.taken ? c.value : 77) << c.text;
    }
    const struct {
        const char* text;
        bool taken;
        float value;
    } floats[] = {{"2.5", true, 2.5f},   {"1e3", true, 1000.0f}, {" -0.25 ", true, -0.25f}, {"2.5x", false, 0},
                  {"1e3x", false, 0},    {"0x", false, 0},       {"45s", false, 0},         {"0x10", false, 0},
                  {"1ex", false, 0},     {"nan", false, 0},      {"nanx", false, 0},        {"inf", false, 0},
                  {"2.5.5", false, 0},   {"2.5 7", false, 0},    {"1e39", false, 0}};
    for (const auto& c : floats) {
        float value = 77.0f;
        EXPECT_EQ(readConsoleNumberExactly(c.text, value), c.taken) << c.text;
        EXPECT_EQ(value, c.taken ? c.value : 77.0f) << c.text;
    }
    // A minus on an unsigned number, and a switch past 1 or with letters.
    unsigned int count = 5;
    EXPECT_FALSE(readConsoleNumberExactly("-1", count));
    EXPECT_FALSE(readConsoleNumberExactly("7x", count));
    EXPECT_EQ(count, 5u);
    bool on = false;
    for (const char* text : {"1x", "2", "1.5", "true"})
        EXPECT_FALSE(readConsoleNumberExactly(text, on)) << text;
    EXPECT_FALSE(on);
    EXPECT_TRUE(readConsoleNumberExactly("1", on));
    EXPECT_TRUE(on);
}

TEST(ConsoleNumbers, WriteLikeTheStream)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double doubles[] = {0.0, -0.0, 0.5, 1.0, -1.0, 2.5, 0.1, 1.0 / 3.0, 1234567.0, 123456.0, 999999.5,
                              1e-5, 0.0001, 1e-4 * 1.5, 1e21, -1e300, 1e-300, 5e-324, 1.7976931348623157e308,
                              100.0, 1e6, 16777217.0, inf, -inf, nan, -nan};
    for (const double value : doubles)
        EXPECT_EQ(consoleNumberText(value), streamText(value)) << value;
    const float floats[] = {0.5f, 1.23457e+06f, 1.f / 3.f, -2.f, 3.4028235e38f, 1e-45f, 0.1f, 1234567.f,
                            std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    for (const float value : floats) {
        EXPECT_EQ(consoleNumberText(static_cast<double>(value)), streamText(static_cast<double>(value))) << value;
        EXPECT_EQ(writeConsoleResult<float>(value), streamText(static_cast<double>(value))) << value;
    }
    const long longs[] = {0, 1, -1, 42, 2147483647L, -2147483648L, std::numeric_limits<long>::min(),
                          std::numeric_limits<long>::max()};
    for (const long value : longs)
        EXPECT_EQ(consoleNumberText(value), streamText(value)) << value;
    const unsigned long unsignedLongs[] = {0ul, 1ul, 4294967295ul, std::numeric_limits<unsigned long>::max()};
    for (const unsigned long value : unsignedLongs)
        EXPECT_EQ(consoleNumberText(value), streamText(value)) << value;
    EXPECT_EQ(writeConsoleResult<int>(-5), "-5");
    EXPECT_EQ(writeConsoleResult<unsigned int>(4294967295u), "4294967295");
    EXPECT_EQ(writeConsoleResult<bool>(true), streamText(true));
    EXPECT_EQ(writeConsoleResult<bool>(false), streamText(false));
    EXPECT_EQ(writeConsoleResult<double>(0.25), "0.25");
}

// Blend modes by name: read without regard to case, written from the
// table, nothing for a value that is no single mode.

#include "engine/geometry/particles/BlendMode.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace vorn::mox2;
using namespace vorn::mox2::rend;

namespace {

// The stream reader and the console reader must leave the same value behind, but report an unknown
// word differently: the stream stays good, while readConsoleArg returns false. Only the first word
// counts, and a number such as "2" is not accepted as a mode.
TEST(BlendModeText, ReadsWithoutCaseAndKeepsTheValueOnAnUnknownWord)
{
    struct Case {
        const char* text;
        BlendMode expected;
        bool consoleReads;
    };
    // Each read starts from BMDestColor.
    const Case cases[] = {
        {"bmone", BMOne, true},
        {"BMInvSourceAlpha", BMInvSourceAlpha, true},
        {"  BMSOURCEALPHASATURATE", BMSourceAlphaSaturate, true},
        {"BMOne extra", BMOne, true},
        {"BMZeroo", BMDestColor, false},
        {"2", BMDestColor, false},
        {"", BMDestColor, false},
    };
    for (const Case& c : cases) {
        BlendMode mode = BMDestColor;
        std::istringstream in(c.text);
        streamToType(in, mode);
        EXPECT_EQ(mode, c.expected) << c.text;
        // Extracting a word from an empty stream sets failbit, so the empty text is left out of
        // this check.
        if (c.text[0] != '\0') {
            EXPECT_FALSE(in.fail()) << c.text;
        }

        BlendMode arg = BMDestColor;
        EXPECT_EQ(readConsoleArg<BlendMode>(c.text, arg), c.consoleReads) << c.text;
        EXPECT_EQ(arg, c.expected) << c.text;
    }
}

// The named values are single bits. 3 has two bits set, 0 has none and 2048 lies one bit above the
// highest named here, so each of these writes an empty string.
TEST(BlendModeText, WritesTheNameOrNothing)
{
    struct Case {
        int value;
        const char* text;
    };
    const Case cases[] = {{1, "BMZero"}, {16, "BMSourceAlpha"}, {1024, "BMSourceAlphaSaturate"},
                          {3, ""},       {0, ""},              {2048, ""}};
    for (const Case& c : cases) {
        std::ostringstream out;
        typeToStream(out, static_cast<const BlendMode&>(static_cast<BlendMode>(c.value)));
        EXPECT_EQ(out.str(), c.text) << c.value;
        EXPECT_EQ(writeConsoleResult<BlendMode>(static_cast<BlendMode>(c.value)), c.text) << c.value;
    }
    EXPECT_STREQ(ConsoleArg<BlendMode>::typeName, "vorn::mox2::rend::BlendMode");
}

} // namespace

// Conditions and the arithmetic of script expressions.

#include "console/ConsoleExpressions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace vorn::mox2;
using namespace vorn::mox2::io;

TEST(ConsoleExpr, EvaluatesConditionsAndReportsMalformedOnes)
{
    struct Case {
        const char* left;
        const char* op;
        const char* right;
        bool value;
        const char* error;
    };
    const char* syntax = "Error: Syntax error in expression!";
    // Ordering operators compare numbers, but equality compares text: "1" and "1.0" differ. A lone
    // operand is true when its leading whole number is not zero, so "7up" is true and "0.5" is
    // false. For a negation the operator arrives in the left place and its operand in the middle
    // one. Operator words are case-sensitive.
    const Case cases[] = {
        {"5", "greaterThan", "3", true, ""},
        {"3", "greaterThan", "5", false, ""},
        {"3", ">=", "3", true, ""},
        {"2.5", "<", "10", true, ""},
        {"3", "<=", "2", false, ""},
        {"1", "==", "1.0", false, ""},
        {"1", "!=", "1.0", true, ""},
        {"abc", "equals", "abc", true, ""},
        {"abc", "=", "ABC", false, ""},
        {"2", "", "", true, ""},
        {"0.5", "", "", false, ""},
        {"7up", "", "", true, ""},
        {"not", "0", "", true, ""},
        {"!", "3", "", false, ""},
        {"1", "and", "0", false, ""},
        {"1", "&&", "2", true, ""},
        {"0", "|", "2", true, ""},
        {"0", "or", "0", false, ""},
        {"nan", "<", "1", false, ""},
        {"1", "and", "", false, syntax},
        {"", "==", "1", false, syntax},
        {"1", "xor", "0", false, "Error: Unknown operand in expression \"xor\"!"},
        {"1", "AND", "1", false, "Error: Unknown operand in expression \"AND\"!"},
    };
    for (const Case& c : cases) {
        // Filled beforehand to prove that a successful evaluation clears the error text.
        std::string error = "stale";
        EXPECT_EQ(console_expr(c.left, c.op, c.right, error), c.value) << c.left << " " << c.op << " " << c.right;
        EXPECT_EQ(error, c.error) << c.left << " " << c.op << " " << c.right;
    }
}

TEST(ConsoleMathExpr, IntegerDivisionNeverTraps)
{
    EXPECT_EQ(console_mathExprI(7, "/", 2), 3);
    EXPECT_EQ(console_mathExprI(-7, "div", 2), -3);
    // Division by zero answers 0 instead of stopping the process.
    EXPECT_EQ(console_mathExprI(7, "/", 0), 0);
    // The true quotient is one more than INT_MAX, so the result wraps back to INT_MIN. The
    // addition below wraps the same way; plain signed overflow would be undefined in C++.
    EXPECT_EQ(console_mathExprI(INT_MIN, "div", -1), INT_MIN);
    EXPECT_EQ(console_mathExprI(INT_MAX, "add", 1), INT_MIN);
    EXPECT_EQ(console_mathExprI(6, "mul", 7), 42);
    EXPECT_EQ(console_mathExprI(6, "-", 7), -1);
    // An unknown operator answers 0 and reports no error.
    EXPECT_EQ(console_mathExprI(2, "pow", 3), 0);
}

TEST(ConsoleMathExpr, FloatsAndVectors)
{
    EXPECT_FLOAT_EQ(console_mathExprF(1, "div", 3), 1.0f / 3.0f);
    // Floats follow the usual floating-point rule and give infinity, unlike the integer form,
    // which gives 0.
    EXPECT_TRUE(std::isinf(console_mathExprF(1, "/", 0)));
    EXPECT_EQ(console_mathExprF(1, "pow", 3), 0.0f);
    const Vec2 sum = console_mathExprV2(Vec2(1, 2), "add", Vec2(3, 4));
    EXPECT_EQ(sum.x, 4);
    EXPECT_EQ(sum.y, 6);
    // Vectors can be added and subtracted; "mul" here and "/" below give a zero vector.
    const Vec2 product = console_mathExprV2(Vec2(1, 2), "mul", Vec2(3, 4));
    EXPECT_EQ(product.x, 0);
    EXPECT_EQ(product.y, 0);
    const Vec3 difference = console_mathExprV3(Vec3(1, 2, 3), "-", Vec3(1, 1, 1));
    EXPECT_EQ(difference.z, 2);
    const Vec4 zero = console_mathExprV4(Vec4(1, 2, 3, 4), "/", Vec4(1, 1, 1, 1));
    EXPECT_EQ(zero.w, 0);
}

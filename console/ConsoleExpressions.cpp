/*
 * Evaluates a condition of up to three words and applies one operator to two numbers or vectors,
 * keeping no state between calls. Conditions work on text: equality compares the characters,
 * ordering reads floats, and the logical words read integers. Arithmetic goes through two
 * templates, one for scalars and one for vectors. The integer entry point handles its operators
 * that can overflow itself and passes only the rest to the scalar template.
 */
#include "console/ConsoleExpressions.h"

#include <climits>
#include <cstdlib>
#include <type_traits>

namespace vorn::mox2::io {

namespace {

const char* const kSyntaxError = "Error: Syntax error in expression!";

// Text that does not start with a number reads as 0, so an ordering test between two plain words
// compares 0 with 0.
float numberOf(const std::string& text)
{
    return std::strtof(text.c_str(), nullptr);
}

// Only a leading integer counts: "2x" is true, while "0.5" and "true" both read as 0 and are
// false.
bool truthOf(const std::string& text)
{
    return std::strtol(text.c_str(), nullptr, 10) != 0;
}

template <class T>
T console_mathExpr(T a, const std::string& op, T b)
{
    if (op == "+" || op == "add")
        return a + b;
    if (op == "-" || op == "sub")
        return a - b;
    if (op == "*" || op == "mul")
        return a * b;
    if (op == "/" || op == "div") {
        if constexpr (std::is_integral_v<T>) {
            // Both would trap the processor.
            if (b == 0)
                return 0;
            if (a == INT_MIN && b == -1)
                return INT_MIN;
        }
        return a / b;
    }
    return T{};
}

template <class V>
V console_mathExprVec(V a, const std::string& op, V b)
{
    if (op == "+" || op == "add")
        return a + b;
    if (op == "-" || op == "sub")
        return a - b;
    return V{};
}

} // namespace

bool console_expr(const std::string& left, const std::string& op, const std::string& right,
                  std::string& error)
{
    error.clear();
    if (left.empty()) {
        error = kSyntaxError;
        return false;
    }
    // A single word is its own condition. With two words the first must be a negation: "! 0"
    // arrives as left "!" and op "0" and gives true.
    if (op.empty())
        return truthOf(left);
    if ((left == "!" || left == "not") && right.empty())
        return !truthOf(op);
    if (right.empty()) {
        error = kSyntaxError;
        return false;
    }
    // Equality is textual and ordering numeric: "1" == "1.0" is false, but "1" >= "1.0" is true.
    if (op == "=" || op == "==" || op == "equals")
        return left == right;
    if (op == "!=" || op == "notEquals")
        return left != right;
    if (op == ">" || op == "greaterThan")
        return numberOf(left) > numberOf(right);
    if (op == ">=" || op == "greaterOrEqualThan")
        return numberOf(left) >= numberOf(right);
    if (op == "<" || op == "lessThan")
        return numberOf(left) < numberOf(right);
    if (op == "<=" || op == "lessOrEqualThan")
        return numberOf(left) <= numberOf(right);
    if (op == "&" || op == "&&" || op == "and")
        return truthOf(left) && truthOf(right);
    if (op == "|" || op == "||" || op == "or")
        return truthOf(left) || truthOf(right);
    error = "Error: Unknown operand in expression \"" + op + "\"!";
    return false;
}

int console_mathExprI(int a, const std::string& op, int b)
{
    if (op == "+" || op == "add" || op == "-" || op == "sub" || op == "*" || op == "mul") {
        // Wrap like the hardware does instead of overflowing signed arithmetic.
        const long long wide = (op == "+" || op == "add")   ? static_cast<long long>(a) + b
                               : (op == "-" || op == "sub") ? static_cast<long long>(a) - b
                                                            : static_cast<long long>(a) * b;
        // INT_MAX + 1 is 2147483648 in the wide type, and cutting it to 32 bits gives -2147483648.
        // The wide type also holds the product of two ints without overflow.
        return static_cast<int>(static_cast<unsigned int>(static_cast<unsigned long long>(wide)));
    }
    return console_mathExpr<int>(a, op, b);
}

float console_mathExprF(float a, const std::string& op, float b)
{
    return console_mathExpr<float>(a, op, b);
}

Vec2 console_mathExprV2(Vec2 a, const std::string& op, Vec2 b)
{
    return console_mathExprVec<Vec2>(a, op, b);
}

Vec3 console_mathExprV3(Vec3 a, const std::string& op, Vec3 b)
{
    return console_mathExprVec<Vec3>(a, op, b);
}

Vec4 console_mathExprV4(Vec4 a, const std::string& op, Vec4 b)
{
    return console_mathExprVec<Vec4>(a, op, b);
}

} // namespace vorn::mox2::io

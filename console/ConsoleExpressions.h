#pragma once
// Small script expressions: a condition of at most three words (left operand,
// operator word, right operand) for if/elseIf/while and Utils.expr, and one
// arithmetic operator applied to two numbers or vectors for Utils.mathExpr*.
// Operator words are compared exactly.

#include <string>

#include "core/math/Vec.h"

namespace vorn::mox2::io {

// Truth of the condition; `error` is emptied first and holds a message when
// the expression is malformed (the result is then false).
bool console_expr(const std::string& left, const std::string& op, const std::string& right,
                  std::string& error);

// "+"/"add", "-"/"sub", "*"/"mul", "/"/"div"; any other word gives 0.
// Integer division by zero gives 0 and INT_MIN / -1 gives INT_MIN, so a
// script can never stop the process with a division.
int console_mathExprI(int a, const std::string& op, int b);
float console_mathExprF(float a, const std::string& op, float b);

// Component-wise "+"/"add" and "-"/"sub"; any other word gives the zero vector.
Vec2 console_mathExprV2(Vec2 a, const std::string& op, Vec2 b);
Vec3 console_mathExprV3(Vec3 a, const std::string& op, Vec3 b);
Vec4 console_mathExprV4(Vec4 a, const std::string& op, Vec4 b);

} // namespace vorn::mox2::io

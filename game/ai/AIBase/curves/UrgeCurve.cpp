#include "game/ai/AIBase/curves/UrgeCurve.h"

namespace vorn::qz::ai {

namespace {
// Only a value below 0 is replaced, so a NaN stays what it is.
float notBelowZero(float y) { return y < 0.0f ? 0.0f : y; }
} // namespace

float UCLinear::calculate(float x) { return notBelowZero(m_a * x + m_b); }

float UCXInverse::calculate(float x) { return notBelowZero(m_a / (m_c * x + m_b) + m_d); }

} // namespace vorn::qz::ai

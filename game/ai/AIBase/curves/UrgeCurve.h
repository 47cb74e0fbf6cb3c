#pragma once
// Urge curves shape how the pull of a behaviour grows or fades the longer a
// bot keeps doing it: x is the time in seconds since the behaviour became
// the bot's active one. The behaviour registry creates them by name; the
// shaped kinds never answer below 0 (a NaN passes unchanged).

namespace vorn::qz::ai {

class UrgeCurve {
public:
    virtual ~UrgeCurve() = default;
    virtual float calculate(float x) = 0;
};

class UCConstant : public UrgeCurve {
public:
    explicit UCConstant(float value) : m_value(value) {}
    float calculate(float) override { return m_value; }

private:
    float m_value;
};

// a·x + b
class UCLinear : public UrgeCurve {
public:
    UCLinear(float a, float b) : m_a(a), m_b(b) {}
    float calculate(float x) override;

private:
    float m_a;
    float m_b;
};

// a / (c·x + b) + d
class UCXInverse : public UrgeCurve {
public:
    UCXInverse(float a, float b, float c, float d) : m_a(a), m_b(b), m_c(c), m_d(d) {}
    float calculate(float x) override;

private:
    float m_a;
    float m_b;
    float m_c;
    float m_d;
};

} // namespace vorn::qz::ai

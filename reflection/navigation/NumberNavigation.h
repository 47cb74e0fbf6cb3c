#pragma once
// Digit-stepping navigations of integers and floating-point numbers: the
// cursor stands on one decimal digit of the displayed number and a force
// steps the number by the force times that digit's place value, clamped to
// the type's range. Steps are computed in 128 bits so that no step can
// overflow before it is clamped.

#include "reflection/navigation/Navigation.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

namespace vorn::mox2 {

namespace navdetail {

using Wide = __int128;

inline int numDigitsWide(Wide v) {
    int n = 0;
    for (v /= 10; v != 0; v /= 10) ++n;
    return n;
}

inline Wide pow10Wide(int e) {
    Wide p = 1;
    for (int i = 0; i < e; ++i) p *= 10;
    return p;
}

template <class T>
Wide clampTo(Wide v) {
    if constexpr (std::is_floating_point_v<T>) return v; // float kinds never step as integers
    const Wide lo = static_cast<Wide>(std::numeric_limits<T>::min());
    const Wide hi = static_cast<Wide>(std::numeric_limits<T>::max());
    return v < lo ? lo : (v > hi ? hi : v);
}

} // namespace navdetail

template <class T>
class IntegerNavigation : public BaseNavigation<T> {
public:
    using NavInfo = SimpleTypeNavigation::NavInfo;

    // Position of the highest decimal digit: 0 for -9..9.
    virtual int num_digits(std::int64_t v) { return navdetail::numDigitsWide(v); }

    int implMaxInx(NavInfo& info) override { return navdetail::numDigitsWide(wideVal(info)); }
    void implChangeValWithForce(NavInfo& info, float force) override {
        bool cursorToZero = false;
        const navdetail::Wide v = step(info.inx, navdetail::truncForce(force), wideVal(info), cursorToZero);
        const T t = static_cast<T>(v);
        this->setTypeVal(info, t);
        if (cursorToZero) info.inx = 0;
    }
    void impMarkRange(NavInfo& info, int& from, int& to) override {
        from = info.inx + (wideVal(info) < 0 ? 1 : 0);
        to = from + 1;
    }

    // The stepped value of v at cursor inx (the cursor is only read).
    std::int64_t change(int inx, float force, std::int64_t v) {
        bool unused = false;
        return static_cast<std::int64_t>(
            navdetail::clampTo<std::int64_t>(step(inx, navdetail::truncForce(force), v, unused)));
    }

protected:
    // Unsigned 64-bit values above the signed range are held exactly.
    navdetail::Wide wideVal(const NavInfo& info) const {
        return static_cast<navdetail::Wide>(this->typeVal(info));
    }

    static navdetail::Wide step(int inx, long long f, navdetail::Wide v, bool& cursorToZero) {
        using namespace navdetail;
        const int h = numDigitsWide(v);
        if (inx > h) return clampTo<T>(f >= 0 ? v * 10 : v * 10 + 9);
        const Wide cand = clampTo<T>(v + static_cast<Wide>(f) * pow10Wide(h - inx > 0 ? h - inx : 0));
        if (numDigitsWide(cand) < h) {
            // The step would remove the leading digit: step the digit to
            // the right instead and put the cursor on the first digit.
            cursorToZero = true;
            const int e = h - (inx + 1);
            return clampTo<T>(v + static_cast<Wide>(f) * pow10Wide(e > 0 ? e : 0));
        }
        return cand;
    }
};

template <class T>
class FloatNavigation : public IntegerNavigation<T> {
public:
    using NavInfo = SimpleTypeNavigation::NavInfo;
    using IntegerNavigation<T>::num_digits;

    explicit FloatNavigation(int decimals) : m_decimals(decimals) {}

    virtual int num_digits(std::int64_t v, int min) {
        const int n = navdetail::numDigitsWide(v);
        return n > min ? n : min;
    }

    // Digit characters of a number text and its decimals; -1 for a text in
    // exponent form.
    static int getNumDigitsAndDecimals(const std::string& text, int& decimals) {
        if (text.find('e') != std::string::npos) return -1;
        const std::size_t dot = text.find('.');
        decimals = dot == std::string::npos ? 0 : static_cast<int>(text.size() - dot - 1);
        int n = static_cast<int>(text.size());
        if (dot != std::string::npos) --n;
        if (!text.empty() && text[0] == '-') --n;
        return n;
    }

    int implMaxInx(NavInfo& info) override {
        Digits g;
        return digits(info, g) ? g.n : 1;
    }

    void implChangeValWithForce(NavInfo& info, float force) override {
        using namespace navdetail;
        Digits g;
        if (!digits(info, g)) return;
        const long double value = static_cast<long double>(this->typeVal(info));
        const bool lowered = std::fabs(value) < 1.0L;
        int inx = info.inx - (lowered ? 1 : 0);
        const long double scale = static_cast<long double>(pow10Wide(g.d));
        const long double ms = std::round(value * scale);
        if (!fitsInt64(ms)) return; // too many digits to step
        const Wide m = static_cast<Wide>(static_cast<long long>(ms));
        const int gDigits = maxOf(numDigitsWide(m), g.d);
        const int h = numDigitsWide(m);
        const Wide cand = stepScaled(m, force, h - inx);
        if (maxOf(numDigitsWide(cand), g.d) < gDigits) {
            // The step would remove the leading digit: step the digit to
            // the right instead.
            ++inx;
            this->setTypeVal(info, static_cast<T>(static_cast<long double>(stepScaled(m, force, h - inx)) / scale));
            info.inx = inx - 2 > 0 ? inx - 2 : 0;
            return;
        }
        const T result = static_cast<T>(static_cast<long double>(cand) / scale);
        this->setTypeVal(info, result);
        info.inx = inx + (lowered ? 1 : 0);
        const int mx = implMaxInx(info);
        if (info.inx > mx) info.inx = mx;
    }

    void impMarkRange(NavInfo& info, int& from, int& to) override {
        Digits g;
        if (!digits(info, g)) {
            from = 0;
            to = static_cast<int>(this->valueText(info).size());
            info.inx = -1;
            return;
        }
        if (info.inx > g.n - 1) info.inx = g.n - 1;
        const long double value = static_cast<long double>(this->typeVal(info));
        const long double scaled = std::trunc(value * static_cast<long double>(navdetail::pow10Wide(g.d)));
        const std::int64_t t = fitsInt64(scaled) ? static_cast<std::int64_t>(scaled) : 0;
        const int k = num_digits(t, g.d) - g.d;
        from = info.inx + (info.inx > k ? 1 : 0) + (value < 0 ? 1 : 0);
        to = from + 1;
    }

    void implStartEdit(NavInfo& info) override {
        Digits g;
        if (digits(info, g) && info.inx >= g.n - g.d) ++info.inx; // past the '.'
        BaseNavigation<T>::implStartEdit(info);
    }

    void implEndEdit(NavInfo& info) override {
        Digits g;
        if (digits(info, g) && info.inx >= g.n - g.d) --info.inx;
        BaseNavigation<T>::implEndEdit(info);
    }

    int decimals() const { return m_decimals; }

private:
    struct Digits {
        int n = 0;
        int d = 0;
    };

    // The digits of the value's text; false for an exponent form or a
    // value that is not finite, which cannot be stepped by digit.
    bool digits(NavInfo& info, Digits& g) const {
        if (!std::isfinite(static_cast<long double>(this->typeVal(info)))) return false;
        g.n = getNumDigitsAndDecimals(this->valueText(info), g.d);
        return g.n >= 0 && g.d <= 30;
    }
    // m + force x 10^e (e at least 0) truncated toward zero; beyond 64
    // bits it clamps at the 64-bit limits.
    static navdetail::Wide stepScaled(navdetail::Wide m, float force, int e) {
        if (!(force == force)) return m;
        if (e < 0) e = 0;
        if (e > 36) e = 36;
        long double c = static_cast<long double>(m) +
                        static_cast<long double>(force) * static_cast<long double>(navdetail::pow10Wide(e));
        c = std::trunc(c);
        const long double lim = 9.2233720368547758e18L;
        if (!(c < lim)) c = lim;
        if (!(c > -lim)) c = -lim;
        return static_cast<navdetail::Wide>(static_cast<long long>(c));
    }
    static bool fitsInt64(long double v) { return v > -9.2233720368547758e18L && v < 9.2233720368547758e18L; }
    static int maxOf(int a, int b) { return a > b ? a : b; }

    std::int32_t m_decimals;
};

} // namespace vorn::mox2

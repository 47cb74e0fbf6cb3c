#include "core/console/ConsoleArgs.h"

#include "core/math/Vec.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace vorn::mox2 {

namespace {

bool isStreamSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The stream's own reading, kept for the texts the quick paths leave to it.
template <class T>
bool streamRead(const std::string& text, T& out)
{
    return ConsoleStreamValue<T>::read(text, out);
}

// Blanks, a sign and up to 18 decimal digits, as the stream takes them
// (whatever follows is left); false for what the stream must judge itself.
bool quickInteger(const std::string& text, bool& negative, unsigned long long& magnitude)
{
    const char* c = text.c_str();
    const char* end = c + text.size();
    while (c < end && isStreamSpace(*c))
        ++c;
    negative = c < end && *c == '-';
    if (c < end && (*c == '-' || *c == '+'))
        ++c;
    const char* digits = c;
    magnitude = 0;
    while (c < end && isDigit(*c) && c - digits < 18)
        magnitude = magnitude * 10 + static_cast<unsigned>(*c++ - '0');
    return c > digits && !(c < end && isDigit(*c));
}

bool onlyBlanks(const char* c, const char* end)
{
    while (c < end && isStreamSpace(*c))
        ++c;
    return c == end;
}

// Blanks, a sign and decimal digits, then only blanks, or a fraction of
// zeros (3.0 and 9. are 3 and 9 as typed). False for no number at all and
// for what would be read as another number than the one written: an
// integer's fraction (3.7), an exponent or a hex prefix (1e3, 0x10),
// letters (20x) or a second number (1.2.3, 20 30). `magnitude` stops
// growing past what any 32-bit value holds.
bool readExactInteger(const std::string& text, bool& negative, unsigned long long& magnitude)
{
    const char* c = text.c_str();
    const char* end = c + text.size();
    while (c < end && isStreamSpace(*c))
        ++c;
    negative = c < end && *c == '-';
    if (c < end && (*c == '-' || *c == '+'))
        ++c;
    const char* digits = c;
    magnitude = 0;
    constexpr unsigned long long kPastAnyValue = 1ull << 40;
    while (c < end && isDigit(*c)) {
        if (magnitude < kPastAnyValue)
            magnitude = magnitude * 10 + static_cast<unsigned>(*c - '0');
        ++c;
    }
    if (c == digits)
        return false;
    if (c < end && *c == '.') {
        for (++c; c < end && isDigit(*c); ++c)
            if (*c != '0')
                return false;
    }
    return onlyBlanks(c, end);
}

// The characters the stream collects for a floating number: sign, digits
// with one point, and an exponent once a digit was seen.
bool quickFloatText(const std::string& text, char* buffer, std::size_t capacity, std::size_t& length,
                    std::size_t& stop)
{
    const char* c = text.c_str();
    const char* end = c + text.size();
    const char* const begin = c;
    while (c < end && isStreamSpace(*c))
        ++c;
    length = 0;
    auto put = [&](char ch) {
        if (length == capacity)
            return false;
        buffer[length++] = ch;
        return true;
    };
    if (c < end && *c == '-') {
        if (!put('-'))
            return false;
        ++c;
    } else if (c < end && *c == '+') {
        ++c; // from_chars takes no plus; the value is the same
    }
    bool mantissa = false, point = false, exponent = false;
    while (c < end) {
        const char ch = *c;
        if (isDigit(ch)) {
            mantissa = true;
        } else if (ch == '.' && !point && !exponent) {
            point = true;
        } else if ((ch == 'e' || ch == 'E') && !exponent && mantissa) {
            exponent = true;
            if (!put('e'))
                return false;
            ++c;
            if (c < end && (*c == '+' || *c == '-')) {
                if (!put(*c))
                    return false;
                ++c;
            }
            continue;
        } else {
            break;
        }
        if (!put(ch))
            return false;
        ++c;
    }
    stop = static_cast<std::size_t>(c - begin);
    return true;
}

template <class T>
bool readFloating(const std::string& text, T& out)
{
    char buffer[64];
    std::size_t length = 0;
    std::size_t stop = 0;
    if (quickFloatText(text, buffer, sizeof buffer, length, stop)) {
        T value{};
        const auto [end, error] = std::from_chars(buffer, buffer + length, value);
        if (error == std::errc() && end == buffer + length) {
            out = value;
            return true;
        }
    }
    // Out of range, too long or no number: the stream decides.
    return streamRead(text, out);
}

template <class T>
bool readExactFloating(const std::string& text, T& out)
{
    char buffer[64];
    std::size_t length = 0;
    std::size_t stop = 0;
    if (quickFloatText(text, buffer, sizeof buffer, length, stop)) {
        // What follows the number: letters or a second number (0x10, 20x,
        // 1.2.3) would leave a prefix read as another value.
        if (!onlyBlanks(text.c_str() + stop, text.c_str() + text.size()))
            return false;
        T value{};
        const auto [last, error] = std::from_chars(buffer, buffer + length, value);
        if (error == std::errc()) {
            if (last != buffer + length)
                return false; // "1e": an exponent without digits
            out = value;
            return true;
        }
        if (error != std::errc::result_out_of_range)
            return false;
    }
    // Out of range or too long: the stream decides, and only blanks may
    // follow what it read.
    std::istringstream in(text);
    T value{};
    if (!(in >> value) || !(in >> std::ws).eof())
        return false;
    out = value;
    return true;
}

} // namespace

bool readConsoleNumber(const std::string& text, int& out)
{
    bool negative = false;
    unsigned long long magnitude = 0;
    if (!quickInteger(text, negative, magnitude))
        return streamRead(text, out);
    const long long value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(value);
    return true;
}

bool readConsoleNumber(const std::string& text, unsigned int& out)
{
    bool negative = false;
    unsigned long long magnitude = 0;
    if (!quickInteger(text, negative, magnitude))
        return streamRead(text, out);
    if (magnitude > std::numeric_limits<unsigned int>::max())
        return false;
    // A minus wraps, as the stream reads it.
    out = negative ? 0u - static_cast<unsigned int>(magnitude) : static_cast<unsigned int>(magnitude);
    return true;
}

bool readConsoleNumber(const std::string& text, bool& out)
{
    bool negative = false;
    unsigned long long magnitude = 0;
    if (!quickInteger(text, negative, magnitude) || magnitude > 1 || (negative && magnitude == 1))
        return streamRead(text, out);
    out = magnitude == 1;
    return true;
}

bool readConsoleNumber(const std::string& text, float& out)
{
    return readFloating(text, out);
}

bool readConsoleNumber(const std::string& text, double& out)
{
    return readFloating(text, out);
}

bool readConsoleNumberExactly(const std::string& text, int& out)
{
    bool negative = false;
    unsigned long long magnitude = 0;
    if (!readExactInteger(text, negative, magnitude))
        return false;
    const long long value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(value);
    return true;
}

bool readConsoleNumberExactly(const std::string& text, unsigned int& out)
{
    bool negative = false;
    unsigned long long magnitude = 0;
    // A minus would wrap (the stream reads -1 as 4294967295).
    if (!readExactInteger(text, negative, magnitude) || (negative && magnitude != 0) ||
        magnitude > std::numeric_limits<unsigned int>::max())
        return false;
    out = static_cast<unsigned int>(magnitude);
    return true;
}

bool readConsoleNumberExactly(const std::string& text, bool& out)
{
    bool negative = false;
    unsigned long long magnitude = 0;
    if (!readExactInteger(text, negative, magnitude) || magnitude > 1 || (negative && magnitude == 1))
        return false;
    out = magnitude == 1;
    return true;
}

bool readConsoleNumberExactly(const std::string& text, float& out)
{
    return readExactFloating(text, out);
}

bool readConsoleNumberExactly(const std::string& text, double& out)
{
    return readExactFloating(text, out);
}

std::string consoleNumberText(long value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string consoleNumberText(unsigned long value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string consoleNumberText(double value)
{
    if (std::isfinite(value)) {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
        if (result.ec == std::errc())
            return std::string(buffer, result.ptr);
    }
    std::ostringstream out;
    out << value;
    return out.str();
}

bool readConsoleFloats(const std::string& text, float* out, int count)
{
    if (count <= 0 || count > 16)
        return false;
    std::istringstream in(text);
    // One running value: a component that does not read repeats the one
    // before it, and the next non-blank character separates, whatever it is.
    float value = 0.0f;
    if (!(in >> value))
        return false;
    out[0] = value;
    for (int i = 1; i < count; ++i) {
        char separator = 0;
        float next = 0.0f;
        if (in >> separator && in >> next)
            value = next;
        out[i] = value;
    }
    return true;
}

void writeConsoleFloats(std::ostream& out, const float* values, int count)
{
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out << '/';
        out << static_cast<double>(values[i]);
    }
}

bool ConsoleValue<Vec3>::read(const std::string& text, Vec3& out)
{
    float v[3];
    if (!readConsoleFloats(text, v, 3))
        return false;
    out = Vec3(v[0], v[1], v[2]);
    return true;
}

void ConsoleValue<Vec3>::write(std::ostream& out, const Vec3& value)
{
    const float v[3] = {value.x, value.y, value.z};
    writeConsoleFloats(out, v, 3);
}

} // namespace vorn::mox2

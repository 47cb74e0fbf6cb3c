#pragma once
// How console command arguments and results turn into values and back.
// ConsoleValue<T> gives a value type its registered type name, its reader
// (from one argument text) and its writer (into a result text). Modules add
// a specialisation for their own types (vectors, enumerations, distributions);
// ConsoleAs<T, "name"> registers a type under another name ("uint", "U32").

#include <concepts>
#include <cstddef>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace vorn::mox2 {

// Primary template left undefined: a type without a specialisation cannot be
// used in a command.
template <class T, class Enable = void>
struct ConsoleValue;

// Streams a number as the console always has: decimal, stream defaults.
template <class T, class Wide = T>
struct ConsoleStreamValue {
    static bool read(const std::string& text, T& out)
    {
        std::istringstream in(text);
        T value{};
        if (!(in >> value))
            return false;
        out = value;
        return true;
    }
    static void write(std::ostream& out, const T& value) { out << static_cast<Wide>(value); }
};

// The same readings and texts as the stream's, without building a stream
// per value (every command call reads and writes numbers): false, with `out`
// untouched, where the stream would fail.
bool readConsoleNumber(const std::string& text, int& out);
bool readConsoleNumber(const std::string& text, unsigned int& out);
bool readConsoleNumber(const std::string& text, float& out);
bool readConsoleNumber(const std::string& text, double& out);
bool readConsoleNumber(const std::string& text, bool& out);
// The same readings, but false wherever the value would be taken other than
// as typed: anything but blanks after the number (letters as in 20x, an
// exponent or a hex prefix on an integer as in 1e3 or 0x10, a second number
// as in 1.2.3), an integer's fraction other than zeros (3.7; 3.0 is 3) and a
// minus on an unsigned number (the stream wraps -1 to 4294967295).
bool readConsoleNumberExactly(const std::string& text, int& out);
bool readConsoleNumberExactly(const std::string& text, unsigned int& out);
bool readConsoleNumberExactly(const std::string& text, float& out);
bool readConsoleNumberExactly(const std::string& text, double& out);
bool readConsoleNumberExactly(const std::string& text, bool& out);
std::string consoleNumberText(long value);
std::string consoleNumberText(unsigned long value);
std::string consoleNumberText(double value); // the stream's default: %.6g

template <class T, class Wide = T>
struct ConsoleNumberValue {
    static bool read(const std::string& text, T& out) { return readConsoleNumber(text, out); }
    static void write(std::ostream& out, const T& value) { out << static_cast<Wide>(value); }
    static std::string text(const T& value) { return consoleNumberText(static_cast<Wide>(value)); }
};

template <>
struct ConsoleValue<int> : ConsoleNumberValue<int, long> {
    static constexpr const char* typeName = "int";
};
template <>
struct ConsoleValue<unsigned int> : ConsoleNumberValue<unsigned int, unsigned long> {
    static constexpr const char* typeName = "unsigned int";
};
template <>
struct ConsoleValue<float> : ConsoleNumberValue<float, double> {
    static constexpr const char* typeName = "float";
};
template <>
struct ConsoleValue<double> : ConsoleNumberValue<double> {
    static constexpr const char* typeName = "double";
};
// Read as a number: 0 or 1; written as "0" or "1".
template <>
struct ConsoleValue<bool> : ConsoleNumberValue<bool, long> {
    static constexpr const char* typeName = "bool";
};
// One character, blanks skipped.
template <>
struct ConsoleValue<char> : ConsoleStreamValue<char> {
    static constexpr const char* typeName = "char";
};
// Registered as "std::string" the text reaches the command as given (never
// read); under any other name it is read as one blank-separated word.
template <>
struct ConsoleValue<std::string> : ConsoleStreamValue<std::string> {
    static constexpr const char* typeName = "std::string";
};

// Reads count floats, each but the last followed by one separator character
// (any non-blank; blanks around it are skipped): 1/2/3, 1,2,3 and 1 / 2 / 3.
// A component that does not read repeats the one before it (5 reads 5/5/5,
// 1/2 reads 1/2/2, and 1 2 3 reads 1/3/3: the 2 is taken as the separator).
// Leaves `out` untouched, and answers false, when not even the first reads.
bool readConsoleFloats(const std::string& text, float* out, int count);
// Writes the floats joined by "/" with the stream's default format (1.5/0/-2).
void writeConsoleFloats(std::ostream& out, const float* values, int count);

class Vec3; // core/math/Vec.h

// "Math::Vec3": three floats as readConsoleFloats reads them, written x/y/z.
template <>
struct ConsoleValue<Vec3> {
    static constexpr const char* typeName = "Math::Vec3";
    static bool read(const std::string& text, Vec3& out);
    static void write(std::ostream& out, const Vec3& value);
};

// Text of a registered type name, usable as a template argument.
template <std::size_t N>
struct ConsoleTypeName {
    char text[N] = {};
    constexpr ConsoleTypeName(const char (&name)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            text[i] = name[i];
    }
};

// T, registered under another type name: ConsoleAs<unsigned int, "uint">.
template <class T, ConsoleTypeName Name>
struct ConsoleAs {
    using Value = T;
};

// A number type (int, float, bool, or one of them under another name) read
// with readConsoleNumberExactly and registered under its own name: a text
// that does not read so, whole and as typed, is named in a warning and the
// command does not run, so that what it would set keeps the value in force
// (a property's warning names that value). For settings and rules, whose
// misread values would otherwise stand as plainly wrong ones.
template <class A>
struct ConsoleExact {
};

// What a command's declared type stands for: its value type, registered
// name, reader and writer.
template <class A>
struct ConsoleArg {
    using Value = A;
    static constexpr const char* typeName = ConsoleValue<A>::typeName;
    static constexpr bool exact = false;
};
template <class T, ConsoleTypeName Name>
struct ConsoleArg<ConsoleAs<T, Name>> {
    using Value = T;
    static constexpr const char* typeName = Name.text;
    static constexpr bool exact = false;
};
template <class A>
struct ConsoleArg<ConsoleExact<A>> {
    using Value = typename ConsoleArg<A>::Value;
    static constexpr const char* typeName = ConsoleArg<A>::typeName;
    static constexpr bool exact = true;
};

// The result type of a command without result.
template <>
struct ConsoleArg<void> {
    using Value = void;
    static constexpr const char* typeName = "void";
    static constexpr bool exact = false;
};

template <class A>
using ConsoleValueOf = typename ConsoleArg<A>::Value;

// True for an argument handed over as the caller's text.
template <class A>
inline constexpr bool isConsolePassedText =
    std::string_view(ConsoleArg<A>::typeName) == std::string_view("std::string");

// Reads one argument text; false (value untouched) when it does not read.
template <class A>
bool readConsoleArg(const std::string& text, ConsoleValueOf<A>& out)
{
    if constexpr (ConsoleArg<A>::exact)
        return readConsoleNumberExactly(text, out);
    else
        return ConsoleValue<ConsoleValueOf<A>>::read(text, out);
}

template <class A>
std::string writeConsoleResult(const ConsoleValueOf<A>& value)
{
    using Value = ConsoleValue<ConsoleValueOf<A>>;
    if constexpr (requires { { Value::text(value) } -> std::same_as<std::string>; })
        return Value::text(value);
    std::ostringstream out;
    ConsoleValue<ConsoleValueOf<A>>::write(out, value);
    return out.str();
}

} // namespace vorn::mox2

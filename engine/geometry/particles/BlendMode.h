#pragma once
// How a drawn surface is blended: one bit per blend factor. The server
// draws nothing; effect templates only store and report these values, by
// name in scripts ("BMSourceAlpha").

#include <istream>
#include <ostream>
#include <string>

#include "core/console/ConsoleArgs.h"

namespace vorn::mox2::rend {

enum BlendMode : int {
    BMZero = 1,
    BMOne = 2,
    BMSourceColor = 4,
    BMInvSourceColor = 8,
    BMSourceAlpha = 16,
    BMInvSourceAlpha = 32,
    BMDestColor = 64,
    BMInvDestColor = 128,
    BMDestAlpha = 256,
    BMInvDestAlpha = 512,
    BMSourceAlphaSaturate = 1024,
};

// The name of a mode; an empty text for a value that is no single mode.
const char* blendModeName(BlendMode mode);
// Writes the name (nothing for a value that is no single mode).
std::ostream& typeToStream(std::ostream& os, const BlendMode& mode);
// Reads one word and takes the first mode whose name matches it without
// regard to case; a word that names none leaves the mode as it was and the
// stream good.
std::istream& streamToType(std::istream& is, BlendMode& mode);

} // namespace vorn::mox2::rend

namespace vorn::mox2 {

// A console argument that names no mode leaves the value as it was.
template <>
struct ConsoleValue<rend::BlendMode> {
    static constexpr const char* typeName = "vorn::mox2::rend::BlendMode";
    static bool read(const std::string& text, rend::BlendMode& out);
    static void write(std::ostream& out, const rend::BlendMode& value) { rend::typeToStream(out, value); }
};

} // namespace vorn::mox2

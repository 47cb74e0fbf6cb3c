/*
 * Translates blend modes to and from their script names through one table. Writing searches it by
 * value and reading by name; the stream reader and the console reader share findMode, so they
 * accept the same words. They differ on an unknown word: the stream reader passes over it
 * silently, the console reader answers false.
 */
#include "engine/geometry/particles/BlendMode.h"

#include <sstream>

#include "core/strings/StringUtils.h"

namespace vorn::mox2::rend {

namespace {

struct ModeName {
    BlendMode mode;
    const char* name;
};

constexpr ModeName kModes[] = {
    {BMZero, "BMZero"},
    {BMOne, "BMOne"},
    {BMSourceColor, "BMSourceColor"},
    {BMInvSourceColor, "BMInvSourceColor"},
    {BMSourceAlpha, "BMSourceAlpha"},
    {BMInvSourceAlpha, "BMInvSourceAlpha"},
    {BMDestColor, "BMDestColor"},
    {BMInvDestColor, "BMInvDestColor"},
    {BMDestAlpha, "BMDestAlpha"},
    {BMInvDestAlpha, "BMInvDestAlpha"},
    {BMSourceAlphaSaturate, "BMSourceAlphaSaturate"},
};

// The table entry named by word, or null.
const ModeName* findMode(const std::string& word)
{
    for (const ModeName& m : kModes)
        if (equalsIgnoreCase(word, m.name))
            return &m;
    return nullptr;
}

} // namespace

const char* blendModeName(BlendMode mode)
{
    // Values are compared whole, not bit by bit: 16 gives "BMSourceAlpha", but 3, which is BMZero
    // and BMOne together, gives the empty text.
    for (const ModeName& m : kModes)
        if (m.mode == mode)
            return m.name;
    return "";
}

std::ostream& typeToStream(std::ostream& os, const BlendMode& mode)
{
    return os << blendModeName(mode);
}

std::istream& streamToType(std::istream& is, BlendMode& mode)
{
    std::string word;
    is >> word;
    if (const ModeName* m = findMode(word))
        mode = m->mode;
    return is;
}

} // namespace vorn::mox2::rend

namespace vorn::mox2 {

bool ConsoleValue<rend::BlendMode>::read(const std::string& text, rend::BlendMode& out)
{
    std::istringstream in(text);
    // Only the first word counts: "bmone BMZero" yields BMOne.
    std::string word;
    in >> word;
    const rend::ModeName* m = rend::findMode(word);
    if (!m)
        return false;
    out = m->mode;
    return true;
}

} // namespace vorn::mox2

/*
 * Turns console words into world pointers and back. The read functions cut the first word from the
 * text and look it up in the matching manager; a missing manager, an empty word or a failed lookup
 * all end in null while the read itself still reports success. The write functions give null a
 * fixed word of its own, so the output is never blank for it.
 */
#include "engine/world/module/WorldConsoleValues.h"

#include <cctype>
#include <cstdint>
#include <sstream>

#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IPlayerManager.h"

namespace vorn::mox2 {

namespace {

// Leading white space is skipped and the rest after the word ignored: "  tank 2" gives "tank", and
// blank text gives an empty string.
std::string firstWord(const std::string& text)
{
    std::istringstream in(text);
    std::string word;
    in >> word;
    return word;
}

// The object named by an "id" word: digits after the prefix up to the first
// non-digit (0 when none); null for a number past 32 bits.
world::IObject* objectOfIdWord(const std::string& word)
{
    std::uint64_t id = 0;
    // Starts behind the two prefix letters, which the caller has checked. "id42x7" stops at the x
    // and gives 42.
    for (std::size_t i = 2; i < word.size() && std::isdigit(static_cast<unsigned char>(word[i])); ++i) {
        id = id * 10 + static_cast<unsigned>(word[i] - '0');
        // Testing after each digit keeps the 64-bit sum from ever overflowing, however long the
        // word: 4294967295 still passes, 4294967296 ends the loop with null.
        if (id > 0xFFFFFFFFull)
            return nullptr;
    }
    return world::objectManager->getObjectFromGrid(static_cast<std::uint32_t>(id));
}

world::IObjectTemplate* templateOfWord(const std::string& text)
{
    const std::string word = firstWord(text);
    if (word.empty() || !world::objectTemplateManager)
        return nullptr;
    return world::objectTemplateManager->getTemplate(word);
}

void writeTemplate(std::ostream& out, const world::IObjectTemplate* value)
{
    out << (value ? value->getName() : std::string("NoObjectTemplate"));
}

} // namespace

bool ConsoleValue<world::IObject*>::read(const std::string& text, world::IObject*& out)
{
    out = nullptr;
    const std::string word = firstWord(text);
    if (word.empty() || !world::objectManager)
        return true;
    // The casts to unsigned char are needed because tolower is undefined for negative char values.
    // The prefix wins over names, so "idol" is looked up as id 0.
    if (word.size() >= 2 && std::tolower(static_cast<unsigned char>(word[0])) == 'i' &&
        std::tolower(static_cast<unsigned char>(word[1])) == 'd')
        out = objectOfIdWord(word);
    else
        out = world::objectManager->getObjectFromNameHash(word);
    return true;
}

void ConsoleValue<world::IObject*>::write(std::ostream& out, world::IObject* value)
{
    if (!value)
        out << "NoObject";
    else if (!value->getName().empty())
        out << value->getName();
    else
        out << "id" << value->m_id;
}

bool ConsoleValue<const world::IObjectTemplate*>::read(const std::string& text, const world::IObjectTemplate*& out)
{
    out = templateOfWord(text);
    return true;
}

void ConsoleValue<const world::IObjectTemplate*>::write(std::ostream& out, const world::IObjectTemplate* value)
{
    writeTemplate(out, value);
}

bool ConsoleValue<world::IObjectTemplate*>::read(const std::string& text, world::IObjectTemplate*& out)
{
    out = templateOfWord(text);
    return true;
}

void ConsoleValue<world::IObjectTemplate*>::write(std::ostream& out, world::IObjectTemplate* value)
{
    writeTemplate(out, value);
}

bool ConsoleValue<world::IPlayer*>::read(const std::string& text, world::IPlayer*& out)
{
    out = nullptr;
    const std::string word = firstWord(text);
    if (!word.empty() && world::playerManager)
        out = world::playerManager->getPlayerFromName(word);
    return true;
}

void ConsoleValue<world::IPlayer*>::write(std::ostream& out, world::IPlayer* value)
{
    out << (value ? value->getName() : std::string("NoPlayer"));
}

} // namespace vorn::mox2

#include "game/QZMainNewRend/driver/SimpleParser.h"

#include <cctype>

namespace vorn::qz {

namespace {

// Index of `c` in text[from, from + window), or npos.
size_t findWithin(std::string_view text, char c, size_t from, size_t window)
{
    if (from >= text.size())
        return std::string_view::npos;
    const size_t found = text.substr(from, window).find(c);
    return found == std::string_view::npos ? found : from + found;
}

} // namespace

void SimpleParser::add(int id, const std::string& name)
{
    if (m_keys.emplace(id, name).second)
        noteKeyStart(name);
}

void SimpleParser::remove(int id)
{
    m_keys.erase(id);
    m_keyStarts.reset();
    for (const auto& [keyId, name] : m_keys)
        noteKeyStart(name);
}

void SimpleParser::noteKeyStart(const std::string& name)
{
    if (name.empty())
        m_keyStarts.set(); // an empty name fits whatever comes first
    else
        m_keyStarts.set(static_cast<unsigned char>(name[0]));
}

bool SimpleParser::getKey(std::string_view text, int& id, std::string& value) const
{
    return readPair(text, text.rfind('"'), text.rfind('\''), id, value);
}

bool SimpleParser::readPair(std::string_view text, size_t lastDoubleQuote, size_t lastSingleQuote, int& id,
                            std::string& value) const
{
    id = -1;
    if (text.empty() || !m_keyStarts.test(static_cast<unsigned char>(text[0])))
        return false;
    size_t start = 0;
    for (const auto& [keyId, name] : m_keys) {
        if (text.size() > name.size() && text[name.size()] == ' ' && text.compare(0, name.size(), name) == 0) {
            id = keyId;
            start = name.size() + 1;
            break;
        }
    }
    if (id == -1)
        return false;

    // Every search looks at most one character past the longest value kept:
    // a value that runs further is refused whatever ends it.
    constexpr size_t window = kMaxValueLength + 1;
    constexpr size_t npos = std::string_view::npos;
    std::string_view found;
    if (start < text.size() && (text[start] == '"' || text[start] == '\'')) {
        // The value ends at the first double quote after the opening one, or
        // when there is none at all, at the first single quote.
        const bool doubleFollows = lastDoubleQuote != npos && lastDoubleQuote > start;
        const bool singleFollows = lastSingleQuote != npos && lastSingleQuote > start;
        if (!doubleFollows && !singleFollows)
            return false;
        const size_t close = findWithin(text, doubleFollows ? '"' : '\'', start + 1, window);
        if (close == npos)
            return false;
        found = text.substr(start + 1, close - start - 1);
    } else {
        size_t end = start;
        while (end < text.size() && end - start < window && !std::isspace(static_cast<unsigned char>(text[end])))
            ++end;
        found = text.substr(start, end - start);
    }
    if (found.size() > kMaxValueLength)
        return false;
    value = found;
    return true;
}

bool SimpleParser::parseString(const std::string& text, Result& result) const
{
    result.clear();
    const std::string_view all(text);
    const size_t lastDoubleQuote = all.rfind('"');
    const size_t lastSingleQuote = all.rfind('\'');
    constexpr size_t npos = std::string_view::npos;
    size_t position = 0;
    int count = 0;
    for (;;) {
        const size_t found = all.find(m_prefix, position);
        if (found == npos)
            break;
        position = found + 1;
        ++count;
        // The last quotes, as indices into the rest of the line.
        const auto fromHere = [position](size_t last) {
            return last != npos && last >= position ? last - position : npos;
        };
        const size_t doubleQuote = fromHere(lastDoubleQuote);
        const size_t singleQuote = fromHere(lastSingleQuote);
        int id = -1;
        std::string value;
        if (readPair(all.substr(position), doubleQuote, singleQuote, id, value))
            result.emplace_back(id, value);
    }
    return count > 0;
}

} // namespace vorn::qz

/*
 * Cuts a joined command line into (id, value) pairs. parseString steps from one prefix character
 * to the next and hands the rest of the line to getKey, which recognises the key and cuts out its
 * value. A piece that getKey refuses is left out without stopping the scan.
 */
#include "game/QZMainNewRend/SimpleParser.h"

#include <cctype>

namespace vorn::qz {

bool SimpleParser::getKey(const std::string& text, int& id, std::string& value) const
{
    id = -1;
    size_t start = 0;
    // Tried in ascending id order. The blank required after the name keeps a key "map" from
    // matching "mapList x".
    for (const auto& [keyId, name] : m_keys) {
        if (text.size() > name.size() && text.compare(0, name.size(), name) == 0 && text[name.size()] == ' ') {
            id = keyId;
            start = name.size() + 1;
            break;
        }
    }
    if (id == -1)
        return false;

    std::string found;
    if (start < text.size() && (text[start] == '"' || text[start] == '\'')) {
        size_t close = text.find('"', start + 1);
        if (close == std::string::npos)
            close = text.find('\'', start + 1);
        if (close == std::string::npos)
            return false;
        found = text.substr(start + 1, close - start - 1);
    } else {
        size_t end = start;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])))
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
    size_t position = 0;
    int count = 0;
    for (;;) {
        const size_t found = text.find(m_prefix, position);
        if (found == std::string::npos)
            break;
        // Resumes right behind the prefix, not behind the value.
        position = found + 1;
        ++count;
        int id = -1;
        std::string value;
        if (getKey(text.substr(position), id, value))
            result.emplace_back(id, value);
    }
    // Counts prefixes, not pairs: true can come with an empty result.
    return count > 0;
}

} // namespace vorn::qz

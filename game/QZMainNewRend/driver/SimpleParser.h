#pragma once
// The command-line reader of the driver: finds "+key value" pairs in one
// joined line. Keys are registered with an id; a parse lists the (id, value)
// pairs in the order they stand in the line.

#include <bitset>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn::qz {

class SimpleParser {
public:
    using Result = std::vector<std::pair<int, std::string>>;

    // Longest value kept; a longer value is refused (its pair is skipped).
    static constexpr size_t kMaxValueLength = 255;

    void setPrefix(char prefix) { m_prefix = prefix; }
    // Keeps one name per id; an id already present is left unchanged.
    void add(int id, const std::string& name);
    void remove(int id);
    // True when `text` starts with a registered key, one blank and a value.
    bool getKey(std::string_view text, int& id, std::string& value) const;
    // True when the prefix character occurs at least once. Linear in the
    // length of the text, however many prefix characters it holds.
    bool parseString(const std::string& text, Result& result) const;

private:
    // getKey on `text`, told whether a double quote and a single quote occur
    // anywhere after each position (the last index of each, or npos), so that
    // no attempt has to search the rest of the line.
    bool readPair(std::string_view text, size_t lastDoubleQuote, size_t lastSingleQuote, int& id,
                  std::string& value) const;

    void noteKeyStart(const std::string& name);

    std::map<int, std::string> m_keys;
    // The characters a key name can start with: most attempts end on it.
    std::bitset<256> m_keyStarts;
    char m_prefix = '+';
};

} // namespace vorn::qz

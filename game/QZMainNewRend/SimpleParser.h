#pragma once
// The command-line reader of the driver: finds "+key value" pairs in one
// joined line. Keys are registered with an id; a parse lists the (id, value)
// pairs in the order they stand in the line.

#include <map>
#include <string>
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
    void add(int id, const std::string& name) { m_keys.emplace(id, name); }
    void remove(int id) { m_keys.erase(id); }
    // True when `text` starts with a registered key, one blank and a value.
    bool getKey(const std::string& text, int& id, std::string& value) const;
    // True when the prefix character occurs at least once.
    bool parseString(const std::string& text, Result& result) const;

private:
    std::map<int, std::string> m_keys;
    char m_prefix = '+';
};

} // namespace vorn::qz

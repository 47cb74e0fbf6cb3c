#pragma once
// The store of server-browser data: five maps (basic, info, players, teams,
// rules) from (row index, key) to text, filled by the game's request
// callbacks and read by the query hosts. Rows are never removed, so readers
// bound their reads by a count. Also the browser key vocabulary: the custom
// key registration and the labels browsers show for the keys.

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace vorn::matchmaking {

class JoinMatchmaking;

enum keyType { basic = 0, info = 1, players = 2, teams = 3, rules = 4 };

class ServerData {
public:
    // (row index, key); std::string orders bytes as unsigned characters and
    // a proper prefix first.
    using Key = std::pair<int32_t, std::string>;
    using DataMap = std::map<Key, std::string>;

    ServerData() = default;
    // The joining client's form; the server never builds one.
    ServerData(JoinMatchmaking* join, const std::string& text1, const std::string& text2, unsigned number1,
               unsigned number2, void* user);

    void addData(keyType type, unsigned index, const char* key, const char* value);
    void addData(keyType type, const char* key, const char* value);
    std::string getStringData(keyType type, unsigned index, const std::string& key) const;
    std::string getStringData(keyType type, const std::string& key) const;
    long getIntData(keyType type, unsigned index, const std::string& key) const;
    long getIntData(keyType type, const std::string& key) const;
    DataMap& getMapFromKey(keyType type);
    const DataMap& getMapFromKey(keyType type) const;

    // The joining client's members; empty on the server.
    JoinMatchmaking* joinMatchmaking() const { return m_join; }
    const std::string& joinText1() const { return m_text1; }
    const std::string& joinText2() const { return m_text2; }
    unsigned joinNumber1() const { return m_number1; }
    unsigned joinNumber2() const { return m_number2; }
    void* joinUser() const { return m_user; }

private:
    DataMap m_basic, m_info, m_players, m_teams, m_rules;
    JoinMatchmaking* m_join = nullptr;
    std::string m_text1, m_text2;
    unsigned m_number1 = 0, m_number2 = 0;
    void* m_user = nullptr;
};

// A decimal number the way strtol reads it: leading blanks and a sign
// allowed, stops at the first non-digit; 0 when there is none. Out-of-range
// values are clamped to the long range.
long readDecimal(const std::string& text);
// A long limited to the int range.
int clampToInt(long value);

// Registers the custom browser keys 50 to 86 in the key-value kit's key list,
// after emptying entries 50 to 253. May run any number of times.
void registerCustomKeys();

// One row of the label table: section, label, browser key.
struct GameSpyKeyRow {
    const char* section;
    const char* label;
    const char* key;
};
// Ended by a row whose texts are all null.
extern const GameSpyKeyRow g_gamespy_keys[];
extern const char* const invalid_conversion;

class KeyMap {
public:
    static KeyMap& getSingleton();
    // The label of a browser key, or "invalid_key".
    std::string convertKey(const std::string& browserKey) const;
    const GameSpyKeyRow* getTranslationTable() const { return g_gamespy_keys; }

private:
    KeyMap();
    std::map<std::string, std::string> m_labels;
};

class DataStorage;

class DataPair {
public:
    DataPair(DataStorage* storage, const char* group, const char* key, const char* value);
    ~DataPair();
    DataPair(const DataPair&) = delete;
    DataPair& operator=(const DataPair&) = delete;

    DataStorage* m_storage;
    bool m_hasGroup;
    std::string m_group;
    std::string m_key;
    std::string m_value;
    DataPair* m_next = nullptr;
    DataPair* m_prev = nullptr;
};

// A small key/value list; new entries go first.
class DataStorage {
public:
    DataStorage() = default;
    ~DataStorage();
    DataStorage(const DataStorage&) = delete;
    DataStorage& operator=(const DataStorage&) = delete;

    void addData(const char* group, const char* key, const char* value);
    void addData(unsigned group, const char* key, const char* value);
    void addData(const char* key, const char* value);
    std::string getStringData(const std::string& key) const;
    std::string getStringData(const std::string& group, const std::string& key) const;
    std::string getStringData(unsigned group, const std::string& key) const;
    long getIntData(const std::string& key) const;
    long getIntData(const std::string& group, const std::string& key) const;
    long getIntData(unsigned group, const std::string& key) const;
    unsigned count() const { return m_count; }
    DataPair* first() const { return m_first; }

private:
    friend class DataPair;
    void pushFront(DataPair* pair);
    DataPair* find(const std::string* group, const std::string& key) const;

    DataPair* m_first = nullptr;
    DataPair* m_last = nullptr;
    unsigned m_count = 0;
};

} // namespace vorn::matchmaking

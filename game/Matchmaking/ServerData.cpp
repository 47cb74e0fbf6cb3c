/*
 * Stores browser data as text and turns it back into numbers on request. ServerData picks one of
 * five maps by type and addresses it by row and key; the calls without a row use row 0.
 * DataStorage is a linked list that owns its DataPair nodes: pushFront() links a pair in, and the
 * pair's destructor takes it out. The numeric getters read the stored text through readDecimal(),
 * so a missing entry reads as 0. registerCustomKeys() and KeyMap work from fixed tables and use no
 * stored data.
 */
#include "game/Matchmaking/ServerData.h"

#include "game/Matchmaking/Qr2Kit.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace vorn::matchmaking {

ServerData::ServerData(JoinMatchmaking* join, const std::string& text1, const std::string& text2, unsigned number1,
                       unsigned number2, void* user)
    : m_join(join), m_text1(text1), m_text2(text2), m_number1(number1), m_number2(number2), m_user(user)
{
}

// basic and any value outside the enum end in the default branch, so the caller gets a map in
// every case.
ServerData::DataMap& ServerData::getMapFromKey(keyType type)
{
    switch (type) {
    case info:
        return m_info;
    case players:
        return m_players;
    case teams:
        return m_teams;
    case rules:
        return m_rules;
    default:
        return m_basic;
    }
}

const ServerData::DataMap& ServerData::getMapFromKey(keyType type) const
{
    return const_cast<ServerData*>(this)->getMapFromKey(type);
}

void ServerData::addData(keyType type, unsigned index, const char* key, const char* value)
{
    DataMap& map = getMapFromKey(type);
    // An index above INT32_MAX turns negative and sorts before row 0: 4294967295 becomes row -1. A
    // null key is stored as the empty key.
    Key k(static_cast<int32_t>(index), key ? key : "");
    // One search serves both cases: lower_bound gives either the entry itself or the place where
    // it belongs, which emplace_hint uses. A repeated key thus keeps one entry with the newest
    // value.
    auto at = map.lower_bound(k);
    if (at == map.end() || at->first != k)
        at = map.emplace_hint(at, std::move(k), std::string());
    at->second = value ? value : "";
}

void ServerData::addData(keyType type, const char* key, const char* value)
{
    addData(type, 0, key, value);
}

// A missing entry and one stored with empty text give the same result.
std::string ServerData::getStringData(keyType type, unsigned index, const std::string& key) const
{
    const DataMap& map = getMapFromKey(type);
    const auto found = map.find(Key(static_cast<int32_t>(index), key));
    return found == map.end() ? std::string() : found->second;
}

std::string ServerData::getStringData(keyType type, const std::string& key) const
{
    return getStringData(type, 0, key);
}

long ServerData::getIntData(keyType type, unsigned index, const std::string& key) const
{
    return readDecimal(getStringData(type, index, key));
}

long ServerData::getIntData(keyType type, const std::string& key) const
{
    return getIntData(type, 0, key);
}

long readDecimal(const std::string& text)
{
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise look like this call's.
    errno = 0;
    return std::strtol(text.c_str(), nullptr, 10);
}

int clampToInt(long value)
{
    // Where long has 64 bits, 3000000000 gives 2147483647 instead of a wrapped negative number.
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

void registerCustomKeys()
{
    static const struct {
        int number;
        const char* name;
    } kCustomKeys[] = {
        {50, "dedicated"},
        {51, "status"},
        {52, "game_id"},
        {53, "map_id"},
        {56, "number_of_rounds"},
        {57, "spawn_wave_time"},
        {58, "spawn_delay"},
        {59, "soldier_friendly_fire"},
        {60, "vehicle_friendly_fire"},
        {61, "game_start_delay"},
        {62, "ticket_ratio"},
        {63, "allow_nose_cam"},
        {64, "external_view"},
        {65, "us_team_ratio"},
        {66, "zuv_team_ratio"},
        {67, "bandwidth_choke_limit"},
        {68, "free_camera"},
        {69, "auto_balance_teams"},
        {70, "name_tag_distance"},
        {71, "name_tag_distance_scope"},
        {72, "kickback"},
        {73, "kickback_on_splash"},
        {74, "soldier_friendly_fire_on_splash"},
        {75, "vehicle_friendly_fire_on_splash"},
        {76, "cpu"},
        {77, "bot_skill"},
        {78, "kills_"},
        {79, "tickets_t"},
        {80, "reservedslots"},
        {84, "spectatorsallowed"},
        {85, "spectatorvoting"},
        {86, "spectatorswitchtime"},
        {81, "active_mods"},
        {82, "all_active_mods"},
        {83, "game_id_name"},
    };
    // Emptied before the table is applied, so numbers without a row, such as 54, 55 and those from
    // 87 up, are null afterwards; entries below 50 are not touched here.
    for (int i = 50; i < MAX_REGISTERED_KEYS; ++i)
        qr2_registered_key_list[i] = nullptr;
    for (const auto& key : kCustomKeys)
        qr2_register_keyA(key.number, key.name);
}

// Row order matters where a key appears twice: KeyMap reads top to bottom and the later label
// wins, so "password" converts to "Password" and "dedicated" to "Dedicated". Two keys may share a
// label, as active_mods and all_active_mods do, so a label does not lead back to one key. New rows
// go above the null row, which ends the loop.
const GameSpyKeyRow g_gamespy_keys[] = {
    {"info", "maxplayers", "maxplayers"},
    {"info", "numplayers", "numplayers"},
    {"info", "hostname", "hostname"},
    {"info", "mapname", "mapname"},
    {"info", "gametype", "gametype"},
    {"info", "ping_", "ping_"},
    {"info", "hostip", "hostip"},
    {"info", "hostport", "hostport"},
    {"info", "password", "password"},
    {"info", "dedicated", "dedicated"},
    {"info", "status", "status"},
    {"info", "gamever", "gamever"},
    {"info", "gameId", "game_id"},
    {"info", "mapId", "map_id"},
    {"info", "averageFPS", "average_fps"},
    {"info", "tickets1", "tickets1"},
    {"info", "tickets2", "tickets2"},
    {"info", "roundTime", "roundtime"},
    {"info", "reservedslots", "reservedslots"},
    {"info", "spectatorsallowed", "spectatorsallowed"},
    {"info", "Active mods", "active_mods"},
    {"players", "player_", "player_"},
    {"players", "kills_", "kills_"},
    {"players", "ping_", "ping_"},
    {"players", "deaths_", "deaths_"},
    {"players", "score_", "score_"},
    {"rules", "Version", "version"},
    {"rules", "AI skill", "bot_skill"},
    {"rules", "AI CPU", "cpu_given_to_ai"},
    {"rules", "CPU", "cpu"},
    {"rules", "Number of rounds", "number_of_rounds"},
    {"rules", "Spawn wave time", "spawn_wave_time"},
    {"rules", "Spawn delay", "spawn_delay"},
    {"rules", "Soldier FF", "soldier_friendly_fire"},
    {"rules", "Vehicle FF", "vehicle_friendly_fire"},
    {"rules", "Game start delay", "game_start_delay"},
    {"rules", "Ticket ratio", "ticket_ratio"},
    {"rules", "Allow nose cam", "allow_nose_cam"},
    {"rules", "Allied team ratio", "us_team_ratio"},
    {"rules", "Axis team ratio", "zuv_team_ratio"},
    {"rules", "Bandwidth choke", "bandwidth_choke_limit"},
    {"rules", "Free camera", "free_camera"},
    {"rules", "Auto balance teams", "auto_balance_teams"},
    {"rules", "Name tag distance", "name_tag_distance"},
    {"rules", "Name tag scope d.", "name_tag_distance_scope"},
    {"rules", "Kickback", "kickback"},
    {"rules", "Kickback on splash", "kickback_on_splash"},
    {"rules", "Soldier splash FF", "soldier_friendly_fire_on_splash"},
    {"rules", "Vehicle splash FF", "vehicle_friendly_fire_on_splash"},
    {"rules", "Game ID", "game_id_name"},
    {"rules", "gamever", "gamever"},
    {"rules", "TK mode", "tk_mode"},
    {"rules", "Hit indicator", "hit_indicator"},
    {"rules", "Time limit", "timelimit"},
    {"rules", "Score limit", "score_limit"},
    {"rules", "Password", "password"},
    {"rules", "Active mods", "all_active_mods"},
    {"rules", "Dedicated", "dedicated"},
    {"rules", "reservedslots", "reservedslots"},
    {"rules", "spectatorsallowed", "spectatorsallowed"},
    {"rules", "spectatorvoting", "spectatorvoting"},
    {"rules", "spectatorswitchtime", "spectatorswitchtime"},
    {nullptr, nullptr, nullptr},
};

const char* const invalid_conversion = "invalid_key";

KeyMap::KeyMap()
{
    for (const GameSpyKeyRow* row = g_gamespy_keys; row->section; ++row)
        m_labels[row->key] = row->label;
}

KeyMap& KeyMap::getSingleton()
{
    static KeyMap instance;
    return instance;
}

std::string KeyMap::convertKey(const std::string& browserKey) const
{
    const auto found = m_labels.find(browserKey);
    return found == m_labels.end() ? std::string(invalid_conversion) : found->second;
}

// Only fills the fields; pushFront() does the linking. m_hasGroup keeps a null group apart from an
// empty one, since both leave m_group empty.
DataPair::DataPair(DataStorage* storage, const char* group, const char* key, const char* value)
    : m_storage(storage), m_hasGroup(group != nullptr), m_group(group ? group : ""), m_key(key ? key : ""),
      m_value(value ? value : "")
{
}

// Unlinks the pair, so the list stays whole: with A, B, C, deleting B joins A to C. A pair that
// names a storage must be in its list by then, because without neighbours it is taken for the sole
// entry and m_first and m_last both become null.
DataPair::~DataPair()
{
    if (!m_storage)
        return;
    if (m_prev)
        m_prev->m_next = m_next;
    else
        m_storage->m_first = m_next;
    if (m_next)
        m_next->m_prev = m_prev;
    else
        m_storage->m_last = m_prev;
    --m_storage->m_count;
}

DataStorage::~DataStorage()
{
    // Each delete moves m_first on to the next pair, which is what ends the loop.
    while (m_first)
        delete m_first;
}

void DataStorage::pushFront(DataPair* pair)
{
    pair->m_next = m_first;
    if (m_first)
        m_first->m_prev = pair;
    else
        m_last = pair;
    m_first = pair;
    ++m_count;
}

// A null group matches pairs of any group and of none; a given group, even an empty one, matches
// only pairs added with a group. The walk starts at the newest pair, so that one wins when several
// groups hold the key.
DataPair* DataStorage::find(const std::string* group, const std::string& key) const
{
    for (DataPair* p = m_first; p; p = p->m_next) {
        if (group && (!p->m_hasGroup || p->m_group != *group))
            continue;
        if (p->m_key == key)
            return p;
    }
    return nullptr;
}

void DataStorage::addData(const char* group, const char* key, const char* value)
{
    if (!group) {
        addData(key, value);
        return;
    }
    const std::string g(group);
    if (DataPair* p = find(&g, key ? key : "")) {
        p->m_value = value ? value : "";
        return;
    }
    pushFront(new DataPair(this, group, key, value));
}

namespace {

// Formatted as signed, so group 4294967295 becomes "-1". The longest result, "-2147483648", takes
// 12 bytes with its NUL. Group 3 and the text group "3" are the same group.
std::string groupText(unsigned group)
{
    char text[16];
    std::snprintf(text, sizeof text, "%i", static_cast<int>(group));
    return text;
}

} // namespace

void DataStorage::addData(unsigned group, const char* key, const char* value)
{
    addData(groupText(group).c_str(), key, value);
}

void DataStorage::addData(const char* key, const char* value)
{
    // Groups are ignored, as in getStringData(key): if the newest "score" is in group "2", its
    // value is replaced there and no ungrouped pair is added.
    if (DataPair* p = find(nullptr, key ? key : "")) {
        p->m_value = value ? value : "";
        return;
    }
    pushFront(new DataPair(this, nullptr, key, value));
}

std::string DataStorage::getStringData(const std::string& key) const
{
    const DataPair* p = find(nullptr, key);
    return p ? p->m_value : std::string();
}

std::string DataStorage::getStringData(const std::string& group, const std::string& key) const
{
    const DataPair* p = find(&group, key);
    return p ? p->m_value : std::string();
}

std::string DataStorage::getStringData(unsigned group, const std::string& key) const
{
    return getStringData(groupText(group), key);
}

long DataStorage::getIntData(const std::string& key) const
{
    return readDecimal(getStringData(key));
}

long DataStorage::getIntData(const std::string& group, const std::string& key) const
{
    return readDecimal(getStringData(group, key));
}

long DataStorage::getIntData(unsigned group, const std::string& key) const
{
    return readDecimal(getStringData(group, key));
}

} // namespace vorn::matchmaking

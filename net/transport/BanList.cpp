/*
 * Keeps bans in two ordered maps and ages the timed ones out. parseBanTime turns a time text into
 * a BanInfo, the add methods store it, and update drops expired entries a few at a time. Lookups
 * do not consult the clock, so an expired ban still counts until the sweep reaches it. Each map
 * has a cursor marking where its sweep stopped, and whatever erases entries must leave that cursor
 * valid.
 */
#include "net/transport/BanList.h"

#include <cctype>
#include <ctime>
#include <limits>

namespace vorn::mox2::io {

using vorn::network::ISocket;

int64_t wallClockSeconds()
{
    return static_cast<int64_t>(std::time(nullptr));
}

namespace {

std::string lowerCase(const std::string& text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The decimal number a text begins with (after blanks and a '+'), 0 when it
// begins with none; false when the number does not fit 63 bits.
bool leadingNumber(const std::string& text, size_t from, int64_t& value)
{
    size_t i = from;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // Tests before multiplying, since signed overflow is undefined. With 922337203685477580
        // read so far, a further 7 gives the largest int64_t and passes, while an 8 is refused.
        if (value > (std::numeric_limits<int64_t>::max() - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    return true;
}

// Host part and port part (the latter keeping its ':') of an address text.
void splitHostPort(const std::string& text, std::string& host, std::string& port)
{
    const size_t colon = text.find(':');
    host = text.substr(0, colon);
    port = colon == std::string::npos ? std::string() : text.substr(colon);
}

std::string banLine(const char* prefix, const std::string& entry, const BanInfo& info, bool display, int64_t now)
{
    switch (info.kind) {
    case BanInfo::Permanent:
        return prefix + entry + " Perm";
    case BanInfo::Round:
        // Round bans have no script form; the empty string tells getLines to add no line.
        return display ? prefix + entry + " Round" : std::string();
    default:
        if (display)
            return prefix + entry + " Time Left: " + std::to_string(info.time - now);
        // parseBanTime takes ":1700" as the absolute expiry 1700, so a time read back from this
        // form does not start running anew.
        return prefix + entry + " :" + std::to_string(info.time);
    }
}

} // namespace

BanList::BanList(SecondsClock clock)
    : m_clock(clock ? clock : &wallClockSeconds), m_addressCursor(m_addresses.end()), m_keyCursor(m_keys.end())
{
}

bool BanList::isNumeric(const std::string& text)
{
    return text.find('-') == std::string::npos;
}

bool BanList::parseBanTime(const std::string& text, BanInfo& info) const
{
    const std::string lower = lowerCase(text);
    if (lower.empty() || lower == "perm") {
        info = BanInfo{0, BanInfo::Permanent};
        return true;
    }
    if (lower == "round") {
        info = BanInfo{0, BanInfo::Round};
        return true;
    }
    if (!isNumeric(lower))
        return false;
    int64_t number = 0;
    // An absolute time is stored as given, even when already past. A bare ":" gives 0, which sweep
    // treats as no expiry.
    if (lower[0] == ':') {
        if (!leadingNumber(lower, 1, number))
            return false;
        info = BanInfo{number, BanInfo::Timed};
        return true;
    }
    if (!leadingNumber(lower, 0, number))
        return false;
    const int64_t now = m_clock();
    // Keeps now + number from overflowing. A text such as "abc" gives 0 and so an expiry of now,
    // which the sweep already counts as past because it compares with <=.
    if (number > std::numeric_limits<int64_t>::max() - now)
        return false;
    info = BanInfo{now + number, BanInfo::Timed};
    return true;
}

void BanList::addAddress(const std::string& text, const ISocket::Address& resolved, const BanInfo& info)
{
    m_addresses[text] = AddressBan{info, resolved};
    m_addressCursor = m_addresses.begin();
}

void BanList::addKey(const std::string& key, const BanInfo& info)
{
    m_keys[key] = info;
    m_keyCursor = m_keys.begin();
}

void BanList::removeAddress(const std::string& text)
{
    std::string host, port;
    splitHostPort(text, host, port);
    for (auto it = m_addresses.begin(); it != m_addresses.end();) {
        std::string entryHost, entryPort;
        splitHostPort(it->first, entryHost, entryPort);
        if (entryHost == host && (port.empty() || entryPort == port))
            it = m_addresses.erase(it);
        else
            ++it;
    }
    m_addressCursor = m_addresses.begin();
}

bool BanList::removeKey(const std::string& key)
{
    const bool removed = m_keys.erase(key) != 0;
    m_keyCursor = m_keys.begin();
    return removed;
}

void BanList::clear()
{
    m_addresses.clear();
    m_keys.clear();
    m_addressCursor = m_addresses.end();
    m_keyCursor = m_keys.end();
}

const std::string* BanList::findBannedAddress(ISocket& socket, const ISocket::Address& address) const
{
    // Walks the entries one by one because the map is ordered by text, not by resolved address.
    // The returned pointer refers to the map's own key and lasts only until that entry is erased.
    for (const auto& [text, ban] : m_addresses)
        if (socket.equalAddress(&ban.resolved, &address))
            return &text;
    return nullptr;
}

const BanInfo* BanList::findAddress(const std::string& text) const
{
    const auto it = m_addresses.find(text);
    return it == m_addresses.end() ? nullptr : &it->second.info;
}

const BanInfo* BanList::findKey(const std::string& key) const
{
    const auto it = m_keys.find(key);
    return it == m_keys.end() ? nullptr : &it->second;
}

namespace {

const BanInfo& infoOf(const std::pair<const std::string, BanInfo>& entry)
{
    return entry.second;
}

// For key entries both overloads match and the non-template one above wins; this one serves
// entries that hold their BanInfo in an info member.
template <typename Ban>
const BanInfo& infoOf(const std::pair<const std::string, Ban>& entry)
{
    return entry.second.info;
}

} // namespace

template <typename Map>
void BanList::sweep(Map& map, typename Map::iterator& cursor, int64_t now)
{
    if (map.empty())
        return;
    if (cursor == map.end())
        cursor = map.begin();
    // At most ten entries are visited per call, which bounds the cost per frame: 25 bans take
    // three calls for a full round. The cursor wraps at the end, so a shorter list may be walked
    // more than once in a call.
    for (int step = 0; step < kSweepStepsPerCall && !map.empty(); ++step) {
        if (cursor == map.end())
            cursor = map.begin();
        const BanInfo& info = infoOf(*cursor);
        // erase returns the following entry, which keeps the cursor valid where incrementing the
        // erased one would not.
        if (info.kind == BanInfo::Timed && info.time != 0 && info.time <= now)
            cursor = map.erase(cursor);
        else
            ++cursor;
    }
}

void BanList::update()
{
    // Called every frame: with nothing banned there is nothing to expire,
    // and the clock need not be read.
    if (m_addresses.empty() && m_keys.empty())
        return;
    const int64_t now = m_clock();
    sweep(m_addresses, m_addressCursor, now);
    sweep(m_keys, m_keyCursor, now);
}

void BanList::getLines(std::list<std::string>& lines, bool display) const
{
    lines.clear();
    const int64_t now = m_clock();
    for (const auto& [text, ban] : m_addresses) {
        std::string line = banLine(display ? "IP: " : "", text, ban.info, display, now);
        if (!line.empty())
            lines.push_back(std::move(line));
    }
    for (const auto& [key, info] : m_keys) {
        std::string line = banLine(display ? "Key: " : "key:", key, info, display, now);
        if (!line.empty())
            lines.push_back(std::move(line));
    }
}

} // namespace vorn::mox2::io

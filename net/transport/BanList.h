#pragma once
// The transport's two ban lists: bans by network address, which the
// admission checks for every connect request, and bans by player key, which
// the game server looks up. A ban is permanent, lasts the round, or expires
// at a wall-clock time. An address text is resolved once, when it is added,
// so that no name lookup ever runs while a connect request is handled; the
// text itself is kept for the ban list script.
//
// No lock of its own: the transport server serialises every call.

#include <cstdint>
#include <list>
#include <map>
#include <string>

#include "net/transport/Socket.h"

namespace vorn::mox2::io {

struct BanInfo {
    enum Kind : int32_t { Timed = 0, Permanent = 1, Round = 2 };
    // A timed ban's expiry in seconds since the epoch, 0 for never; 0 for
    // the other kinds.
    int64_t time = 0;
    int32_t kind = Timed;
};

// Seconds since the epoch.
using SecondsClock = int64_t (*)();
int64_t wallClockSeconds();

class BanList {
public:
    static constexpr int kSweepStepsPerCall = 10;

    explicit BanList(SecondsClock clock = nullptr);

    // The ban time grammar: "" or "perm" permanent, "round" round, ":N" the
    // absolute expiry N, any other text now plus the number it begins with.
    // A text holding '-' is refused, and so is a time beyond 64 bits.
    bool parseBanTime(const std::string& text, BanInfo& info) const;
    static bool isNumeric(const std::string& text);

    // The address as resolved by the caller; replaces an entry of the same text.
    void addAddress(const std::string& text, const vorn::network::ISocket::Address& resolved, const BanInfo& info);
    void addKey(const std::string& key, const BanInfo& info);
    // Every entry with the text's host part, and its port part if it has one.
    void removeAddress(const std::string& text);
    bool removeKey(const std::string& key);
    void clear();

    bool isKeyBanned(const std::string& key) const { return m_keys.count(key) != 0; }
    // The first address ban whose resolved address equals the given one,
    // port aside (compared by `socket`); null when none does.
    const std::string* findBannedAddress(vorn::network::ISocket& socket,
                                         const vorn::network::ISocket::Address& address) const;

    // One step of the expiry sweep over each list.
    void update();
    // One line per ban, script form (display false) or display form.
    void getLines(std::list<std::string>& lines, bool display) const;

    size_t addressCount() const { return m_addresses.size(); }
    size_t keyCount() const { return m_keys.size(); }
    const BanInfo* findAddress(const std::string& text) const;
    const BanInfo* findKey(const std::string& key) const;

private:
    struct AddressBan {
        BanInfo info;
        vorn::network::ISocket::Address resolved;
    };
    template <typename Map>
    void sweep(Map& map, typename Map::iterator& cursor, int64_t now);

    SecondsClock m_clock;
    std::map<std::string, AddressBan> m_addresses;
    std::map<std::string, BanInfo> m_keys;
    std::map<std::string, AddressBan>::iterator m_addressCursor;
    std::map<std::string, BanInfo>::iterator m_keyCursor;
};

} // namespace vorn::mox2::io

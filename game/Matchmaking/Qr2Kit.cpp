/*
 * Answers key-value server queries over a datagram socket from values supplied by callbacks.
 * qr2_initA opens the one default record and stores the callbacks; after that qr2_think must be
 * called regularly, since replies are made nowhere else. Each accepted datagram passes the parser
 * and the rate limiter, then a reply is built by asking the callbacks for key lists, counts and
 * values. The callbacks write into buffers that live on the stack for a single value or list, so
 * they must not keep the pointers.
 */
#include "game/Matchmaking/Qr2Kit.h"

#include "game/Matchmaking/QueryLimiter.h"

#include <chrono>
#include <thread>

using namespace vorn::matchmaking::kit;

// The position is the key id. A null entry has no name, and such a key is left out of replies even
// when a key list callback offers it.
const char* qr2_registered_key_list[MAX_REGISTERED_KEYS] = {
    nullptr,    "hostname", "gamename", "gamever",  "hostport", "mapname", "gametype", nullptr,
    "numplayers", nullptr,  "maxplayers", "gamemode", nullptr,  "fraglimit", nullptr,  nullptr,
    "timelimit", nullptr,   nullptr,    "password", nullptr,    "player_", "score_",   nullptr,
    "ping_",    "team_",    "deaths_",  nullptr,    "team_t",   nullptr,
};

struct qr2_implementation_s {
    QuerySocket socket;
    KeyValueCallbacks callbacks;
    qr2_adderrorcallback_t addError = nullptr;
    QueryLimiter limiter;
    bool open = false;
};

namespace {

// Functions that take a record fall back to this one when given null.
qr2_implementation_s g_defaultRecord;

// Writes the name with its terminating zero byte, or nothing at all when it returns false.
bool appendKeyName(std::string& out, int key)
{
    if (key < 0 || key >= MAX_REGISTERED_KEYS || !qr2_registered_key_list[key])
        return false;
    out += qr2_registered_key_list[key];
    out.push_back('\0');
    return true;
}

// A player or team section: count, key names, then each row's values.
void appendRows(std::string& out, int type, qr2_playerteamkeycallback_t callback, const KeyValueCallbacks& c)
{
    long count = c.count ? c.count(type, c.userdata) : 0;
    if (count < 0)
        count = 0;
    // The count is sent in two bytes, high byte first, so it is held within 0 to 65535. A count of
    // 300 goes out as 0x01 0x2C.
    if (count > 0xFFFF)
        count = 0xFFFF;
    out.push_back(static_cast<char>(count >> 8 & 0xFF));
    out.push_back(static_cast<char>(count & 0xFF));
    qr2_keybuffer_s keys;
    if (c.keyList)
        c.keyList(type, &keys, c.userdata);
    // Keeps the keys whose names were really written, in that order. The reader matches values to
    // names by position alone, so both loops must use the same keys.
    std::vector<int> named;
    for (int key : keys.keys)
        if (appendKeyName(out, key))
            named.push_back(key);
    // An empty name ends the list of names.
    out.push_back('\0');
    // Once the reply is over the datagram limit it will be refused by buildKeyValueReply, so
    // further rows would be wasted callbacks.
    for (long row = 0; row < count && out.size() <= kMaxDatagram; ++row)
        for (int key : named) {
            qr2_buffer_s value;
            if (callback)
                callback(key, static_cast<int>(row), &value, c.userdata);
            // A value the callback left empty still gets its zero byte; dropping it would shift
            // all later values by one column.
            out += value.data;
            out.push_back('\0');
        }
}

} // namespace

namespace vorn::matchmaking::kit {

// A query is exactly ten bytes: FE FD 00, four id bytes, then one flag each for server, players
// and teams, either FF or 00. With the flags FF 00 FF, server and teams are wanted. A refused
// datagram leaves out untouched.
bool readKeyValueQuery(const unsigned char* data, size_t size, KeyValueQuery* out)
{
    if (!data || size != 10 || data[0] != 0xFE || data[1] != 0xFD || data[2] != 0x00)
        return false;
    for (size_t i = 7; i < 10; ++i)
        if (data[i] != 0xFF && data[i] != 0x00)
            return false;
    for (int i = 0; i < 4; ++i)
        out->id[i] = data[3 + i];
    out->server = data[7] == 0xFF;
    out->players = data[8] == 0xFF;
    out->teams = data[9] == 0xFF;
    return true;
}

bool buildKeyValueReply(const KeyValueQuery& query, const KeyValueCallbacks& c, std::string* out)
{
    out->clear();
    out->push_back('\0');
    // The four id bytes go back unchanged, which lets the asker match the reply to its query.
    out->append(reinterpret_cast<const char*>(query.id), 4);
    if (query.server) {
        qr2_keybuffer_s keys;
        if (c.keyList)
            c.keyList(key_server, &keys, c.userdata);
        for (int key : keys.keys) {
            if (key < 0 || key >= MAX_REGISTERED_KEYS || !qr2_registered_key_list[key])
                continue;
            qr2_buffer_s value;
            if (c.serverKey)
                c.serverKey(key, &value, c.userdata);
            // Unlike in the rows, a server value stands beside its own name, so a key the callback
            // did not answer can be left out whole. One answered with an empty text is still
            // listed.
            if (!value.added)
                continue;
            appendKeyName(*out, key);
            *out += value.data;
            out->push_back('\0');
        }
        // An empty name closes the list of pairs, and the player or team section follows directly.
        out->push_back('\0');
    }
    if (query.players)
        appendRows(*out, key_player, c.playerKey, c);
    if (query.teams)
        appendRows(*out, key_team, c.teamKey, c);
    // An oversized reply is reported as false and qr2_think then sends nothing; it is not cut
    // short.
    return out->size() <= kMaxDatagram;
}

} // namespace vorn::matchmaking::kit

// Just the pointer is stored, so the text must outlive its use in replies. An id outside the table
// is ignored.
void qr2_register_keyA(int keyid, const char* key)
{
    if (keyid >= 0 && keyid < MAX_REGISTERED_KEYS)
        qr2_registered_key_list[keyid] = key;
}

qr2_error_t qr2_initA(qr2_t* rec, const char* ip, int baseport, const char*, const char*, int, int,
                      qr2_serverkeycallback_t serverKey, qr2_playerteamkeycallback_t playerKey,
                      qr2_playerteamkeycallback_t teamKey, qr2_keylistcallback_t keyList,
                      qr2_countcallback_t playerTeamCount, qr2_adderrorcallback_t addError, void* userdata)
{
    // One default record only; the game name, secret key, public flag and
    // NAT negotiation matter for a master server, which this kit never contacts.
    if (rec || g_defaultRecord.open)
        return e_qrwsockerror;
    // A failed bind leaves the record closed and its callbacks unchanged, so another start can be
    // tried.
    if (!g_defaultRecord.socket.open(ip ? ip : "", baseport))
        return e_qrbinderror;
    g_defaultRecord.callbacks = KeyValueCallbacks{serverKey, playerKey, teamKey, keyList, playerTeamCount, userdata};
    g_defaultRecord.addError = addError;
    g_defaultRecord.limiter = QueryLimiter{};
    g_defaultRecord.open = true;
    return e_qrnoerror;
}

void qr2_think(qr2_t rec)
{
    qr2_implementation_s& r = rec ? *rec : g_defaultRecord;
    if (!r.open)
        return;
    unsigned char datagram[64];
    std::string reply;
    // The cap keeps a flood of datagrams from holding up the caller; what remains waits for the
    // next call.
    for (unsigned i = 0; i < kDatagramsPerPass; ++i) {
        sockaddr_in from{};
        const int n = r.socket.receive(datagram, sizeof datagram, &from);
        if (n <= 0)
            break;
        KeyValueQuery query;
        // Malformed datagrams are dropped before the limiter, so they do not count against their
        // sender's address.
        if (!readKeyValueQuery(datagram, static_cast<size_t>(n), &query))
            continue;
        if (!r.limiter.allow(from.sin_addr.s_addr, queryClock()))
            continue;
        if (buildKeyValueReply(query, r.callbacks, &reply))
            r.socket.send(reinterpret_cast<const unsigned char*>(reply.data()), reply.size(), from);
    }
}

void qr2_shutdown(qr2_t rec)
{
    qr2_implementation_s& r = rec ? *rec : g_defaultRecord;
    r.socket.close();
    // Clears the userdata pointer with the callbacks, so the record no longer refers to its host.
    // Names registered in the key table stay.
    r.callbacks = KeyValueCallbacks{};
    r.addError = nullptr;
    r.open = false;
}

void qr2_send_statechanged(qr2_t)
{
    // Nothing to tell without a master server.
}

void qr2_buffer_addA(qr2_buffer_t outbuf, const char* value)
{
    if (!outbuf)
        return;
    // Set even when the text adds nothing, because it marks the key as answered.
    outbuf->added = true;
    // The sizes are unsigned: without the test, a buffer already past the limit would yield a huge
    // room instead of none. Repeated calls append to the same value and share this limit.
    const size_t room = outbuf->data.size() < kMaxValueLength ? kMaxValueLength - outbuf->data.size() : 0;
    appendClean(outbuf->data, value, room);
}

// Keys past the table's size are dropped silently, which bounds the work one reply can cause.
void qr2_keybuffer_add(qr2_keybuffer_t keybuffer, int keyid)
{
    if (keybuffer && keybuffer->keys.size() < MAX_REGISTERED_KEYS)
        keybuffer->keys.push_back(keyid);
}

void GSIStartAvailableCheckA(const char*)
{
}

GSIACResult GSIAvailableCheckThink()
{
    // Nothing to ask: the kit answers for itself.
    return GSIACAvailable;
}

void msleep(unsigned long milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

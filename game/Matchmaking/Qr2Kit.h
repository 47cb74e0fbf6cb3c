#pragma once
// The key-value query kit: answers browsers' key queries on one UDP socket
// from the program's key callbacks, and the service availability check. It
// keeps one default record and contacts no master server.
//
// Request: FE FD 00 <id: 4 bytes> <s> <p> <t>, each of s, p, t FF (all keys
// of that type) or 00 (none). Reply: 00 <id>, then for s = FF every server
// key as name NUL value NUL (a key without value left out) and one NUL; for
// p = FF the player count (16-bit big-endian), the player key names each
// NUL-terminated, one NUL, and each row's values NUL-terminated; for t = FF
// the same for teams.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct qr2_buffer_s {
    std::string data;
    bool added = false;
};
struct qr2_keybuffer_s {
    std::vector<int> keys;
};
struct qr2_implementation_s;
using qr2_t = qr2_implementation_s*;
using qr2_buffer_t = qr2_buffer_s*;
using qr2_keybuffer_t = qr2_keybuffer_s*;

enum { key_server = 0, key_player = 1, key_team = 2 };
enum qr2_error_t { e_qrnoerror = 0, e_qrwsockerror = 1, e_qrbinderror = 2, e_qrdnserror = 3, e_qrconnerror = 4 };
enum GSIACResult { GSIACWaiting = 0, GSIACAvailable = 1, GSIACUnavailable = 2, GSIACTemporarilyUnavailable = 3 };

using qr2_serverkeycallback_t = void (*)(int keyid, qr2_buffer_t outbuf, void* userdata);
using qr2_playerteamkeycallback_t = void (*)(int keyid, int index, qr2_buffer_t outbuf, void* userdata);
using qr2_keylistcallback_t = void (*)(int keytype, qr2_keybuffer_t keybuffer, void* userdata);
using qr2_countcallback_t = int (*)(int keytype, void* userdata);
using qr2_adderrorcallback_t = void (*)(qr2_error_t error, char* errmsg, void* userdata);

constexpr int MAX_REGISTERED_KEYS = 254;
// Key names by number; 0 to 29 are the kit's standard keys.
extern const char* qr2_registered_key_list[MAX_REGISTERED_KEYS];

void qr2_register_keyA(int keyid, const char* key);
// Opens the default record (rec must be null) on ip:port; 0 on success.
qr2_error_t qr2_initA(qr2_t* rec, const char* ip, int baseport, const char* gamename, const char* secretKey,
                      int ispublic, int natnegotiate, qr2_serverkeycallback_t serverKey,
                      qr2_playerteamkeycallback_t playerKey, qr2_playerteamkeycallback_t teamKey,
                      qr2_keylistcallback_t keyList, qr2_countcallback_t playerTeamCount,
                      qr2_adderrorcallback_t addError, void* userdata);
void qr2_think(qr2_t rec);
void qr2_shutdown(qr2_t rec);
void qr2_send_statechanged(qr2_t rec);
void qr2_buffer_addA(qr2_buffer_t outbuf, const char* value);
void qr2_keybuffer_add(qr2_keybuffer_t keybuffer, int keyid);

void GSIStartAvailableCheckA(const char* gamename);
GSIACResult GSIAvailableCheckThink();
void msleep(unsigned long milliseconds);

namespace vorn::matchmaking::kit {

struct KeyValueQuery {
    uint8_t id[4] = {};
    bool server = false;
    bool players = false;
    bool teams = false;
};

// Reads a key-value request; false for anything that is not one.
bool readKeyValueQuery(const unsigned char* data, size_t size, KeyValueQuery* out);

struct KeyValueCallbacks {
    qr2_serverkeycallback_t serverKey = nullptr;
    qr2_playerteamkeycallback_t playerKey = nullptr;
    qr2_playerteamkeycallback_t teamKey = nullptr;
    qr2_keylistcallback_t keyList = nullptr;
    qr2_countcallback_t count = nullptr;
    void* userdata = nullptr;
};

// Builds the reply to a query from the callbacks; false when it would not
// fit in one datagram.
bool buildKeyValueReply(const KeyValueQuery& query, const KeyValueCallbacks& callbacks, std::string* out);

// Longest value text a key adds to a reply.
constexpr size_t kMaxValueLength = 255;

} // namespace vorn::matchmaking::kit

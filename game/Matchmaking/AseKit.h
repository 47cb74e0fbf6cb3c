#pragma once
// The status query kit: answers the single-byte status query "s" on one UDP
// socket. For each query it asks the program for status, rules and players
// (ASEQuery_wantstatus, ASEQuery_wantrules, ASEQuery_wantplayers, in that
// order) and sends what they supplied as one datagram:
//   "EYE1", then fields as one length byte (text length + 1) and the text:
//   "qztarvish", game port, server name, game type, map, version, password
//   flag, player count, player limit; rule name/value pairs; a field of
//   length byte 1; then per player a flag byte (1 name, 2 team, 4 skin,
//   8 score, 16 ping, 32 time) and the flagged fields.
// Texts lose their control bytes and are cut to 254 bytes. An answer of
// exactly 1364 bytes, which browsers read as a part, gets one 0 byte more. The master
// announcement is accepted and does nothing: there is no master contact.

#include <cstddef>
#include <string>

int ASEQuery_initialize2(int gameport, int announce, const char* ip, int queryport);
// Answers the waiting queries; 0 on a socket error.
int ASEQuery_check();
void ASEQuery_shutdown();
void ASEQuery_status(const char* hostname, const char* gametype, const char* mapname, const char* version,
                     int password, int numplayers, int maxplayers);
void ASEQuery_addrule(const char* name, const char* value);
void ASEQuery_addplayer(const char* name, const char* team, const char* skin, const char* score,
                        const char* ping, const char* time);

// Supplied by the program.
void ASEQuery_wantstatus();
void ASEQuery_wantrules();
void ASEQuery_wantplayers();

namespace vorn::matchmaking::kit {

constexpr size_t kMaxFieldLength = 254;
// The one answer length browsers read as part of a split answer.
constexpr size_t kSplitAnswerLength = 1364;

// Whether a datagram is a status query.
bool readStatusQuery(const unsigned char* data, size_t size);
// Runs the three program functions and builds the answer; false when it
// would not fit in one datagram.
bool buildStatusReply(int gamePort, std::string* out);

} // namespace vorn::matchmaking::kit

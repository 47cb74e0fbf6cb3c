/*
 * Receives status queries and assembles their answers, with all state in the single g_kit, so a
 * process has one query port. ASEQuery_check filters datagrams by form and then by sender rate,
 * and buildStatusReply calls the program's want functions. Those push values back through
 * ASEQuery_status, ASEQuery_addrule and ASEQuery_addplayer, which do nothing unless an answer is
 * being collected. Status fields go straight into the answer, while rules and players gather in
 * their own strings and are joined at the end.
 */
#include "game/Matchmaking/AseKit.h"

#include "game/Matchmaking/QueryLimiter.h"

#include <string>

using namespace vorn::matchmaking::kit;

namespace {

struct StatusKit {
    QuerySocket socket;
    QueryLimiter limiter;
    int gamePort = 0;
    bool open = false;
    // The answer being collected while the program's functions run.
    std::string* collecting = nullptr;
    std::string rules;
    std::string players;
    bool statusGiven = false;
};

StatusKit g_kit;

void appendField(std::string& out, const char* text)
{
    std::string clean;
    appendClean(clean, text ? text : "", kMaxFieldLength);
    // The 254-byte cut keeps the length in one byte: 254 + 1 is 255. "qztarvish" gets 10, and a
    // null or empty text is the single byte 1.
    out.push_back(static_cast<char>(clean.size() + 1));
    out += clean;
}

} // namespace

namespace vorn::matchmaking::kit {

bool readStatusQuery(const unsigned char* data, size_t size)
{
    return data && size == 1 && data[0] == 's';
}

bool buildStatusReply(int gamePort, std::string* out)
{
    // assign drops the previous answer, as ASEQuery_check reuses one string for a whole pass.
    out->assign("EYE1");
    appendField(*out, "qztarvish");
    appendField(*out, std::to_string(gamePort).c_str());
    g_kit.collecting = out;
    g_kit.statusGiven = false;
    g_kit.rules.clear();
    g_kit.players.clear();
    ASEQuery_wantstatus();
    // The status fields are told apart by position alone, so all seven must be present even if the
    // program gave none; otherwise the first rules would be read in their place.
    if (!g_kit.statusGiven)
        ASEQuery_status("", "", "", "", 0, 0, 0);
    ASEQuery_wantrules();
    ASEQuery_wantplayers();
    g_kit.collecting = nullptr;
    *out += g_kit.rules;
    // An empty field, length byte 1, marks the end of the rules.
    out->push_back('\x01');
    *out += g_kit.players;
    g_kit.rules.clear();
    g_kit.players.clear();
    // Browsers take an answer of exactly this length for the first part of
    // a split one and wait for the rest; a trailing flag byte without fields
    // lists no player and lengthens it.
    if (out->size() == kSplitAnswerLength)
        out->push_back('\0');
    return out->size() <= kMaxDatagram;
}

} // namespace vorn::matchmaking::kit

int ASEQuery_initialize2(int gameport, int, const char* ip, int queryport)
{
    // A second start is refused and leaves the running socket, port and limiter untouched.
    if (g_kit.open)
        return 0;
    if (!g_kit.socket.open(ip ? ip : "", queryport))
        return 0;
    g_kit.gamePort = gameport;
    g_kit.limiter = QueryLimiter{};
    g_kit.open = true;
    return 1;
}

int ASEQuery_check()
{
    if (!g_kit.open)
        return 0;
    unsigned char datagram[64];
    std::string reply;
    // A bounded number of datagrams per call keeps a flood from holding up the caller; what is
    // left waits for the next call.
    for (unsigned i = 0; i < kDatagramsPerPass; ++i) {
        sockaddr_in from{};
        const int n = g_kit.socket.receive(datagram, sizeof datagram, &from);
        if (n < 0)
            return 0;
        if (n == 0)
            break;
        if (!readStatusQuery(datagram, static_cast<size_t>(n)))
            continue;
        // Checked after the form, so malformed datagrams do not reach the limiter, and before the
        // costly building of an answer.
        if (!g_kit.limiter.allow(from.sin_addr.s_addr, queryClock()))
            continue;
        // An answer too long for one datagram is dropped, not cut, and the sender hears nothing.
        if (buildStatusReply(g_kit.gamePort, &reply))
            g_kit.socket.send(reinterpret_cast<const unsigned char*>(reply.data()), reply.size(), from);
    }
    return 1;
}

void ASEQuery_shutdown()
{
    g_kit.socket.close();
    g_kit.open = false;
}

void ASEQuery_status(const char* hostname, const char* gametype, const char* mapname, const char* version,
                     int password, int numplayers, int maxplayers)
{
    // Only once per answer, and only while one is collected.
    if (!g_kit.collecting || g_kit.statusGiven)
        return;
    g_kit.statusGiven = true;
    std::string& out = *g_kit.collecting;
    appendField(out, hostname);
    appendField(out, gametype);
    appendField(out, mapname);
    appendField(out, version);
    appendField(out, std::to_string(password).c_str());
    appendField(out, std::to_string(numplayers).c_str());
    appendField(out, std::to_string(maxplayers).c_str());
}

void ASEQuery_addrule(const char* name, const char* value)
{
    if (!g_kit.collecting)
        return;
    // An empty name would end the rules early.
    std::string clean;
    appendClean(clean, name, kMaxFieldLength);
    // The test needs the cleaned name, since one made only of control bytes also ends up empty. An
    // empty value is fine: it is written as length byte 1.
    if (clean.empty())
        return;
    appendField(g_kit.rules, name);
    appendField(g_kit.rules, value);
}

void ASEQuery_addplayer(const char* name, const char* team, const char* skin, const char* score,
                        const char* ping, const char* time)
{
    if (!g_kit.collecting)
        return;
    // The array order sets both the flag bits and the order of the fields sent, so it is part of
    // the wire format. Name, team, score and ping without skin and time give 1 + 2 + 8 + 16 = 27.
    // A null leaves its bit clear, whereas an empty text sets it and still writes a field.
    const char* fields[] = {name, team, skin, score, ping, time};
    unsigned char flags = 0;
    for (unsigned i = 0; i < 6; ++i)
        if (fields[i])
            flags |= static_cast<unsigned char>(1u << i);
    g_kit.players.push_back(static_cast<char>(flags));
    for (const char* field : fields)
        if (field)
            appendField(g_kit.players, field);
}

/*
 * Answers the qr2 kit's key queries from the game's data store. start() gives the kit the
 * callbacks at the end of this code with the host as user data, and update() lets the kit run
 * them. A callback gets a key number, which is turned into a name and looked up in the store's map
 * for that kind of data, and a value found is appended to the kit's buffer. Before the lookup
 * refill() has the owner refresh that map, at most once per kind within an update. The host must
 * outlive the kit session, which the destructor ensures by stopping first.
 */
#include "game/Matchmaking/GameSpyHost.h"

#include <climits>
#include <cstdlib>

#include "core/diagnostics/Debug.h"
#include "core/strings/StringUtils.h"

namespace vorn::matchmaking::gamespy {

const char* const GAMESPY_GAMENAME = "qztarvish";

namespace {

const char* const kLanName = "lan";
// The secret key comes from the deployment, never from the source; the kit
// contacts no master server, so an absent key costs nothing.
const char* const kSecretKeyVariable = "GAMEHOST_QUERY_SECRET_KEY";
// The availability check answers at once; the wait is bounded all the same.
constexpr int kAvailabilityTries = 200;

// Gives an empty string for a number outside 1..last or a slot without a name; the range is tested
// first so that the table is not indexed outside it.
std::string keyName(int key, int last)
{
    if (key < 1 || key > last || !qr2_registered_key_list[key])
        return std::string();
    return qr2_registered_key_list[key];
}

} // namespace

GameSpyHost::GameSpyHost(std::string name, HostMatchmaking* owner, std::string address, unsigned port)
    : m_name(std::move(name)), m_owner(owner), m_address(std::move(address)), m_port(port)
{
    // Done on construction, so it precedes start() and with it any callback that looks up a key
    // name.
    registerCustomKeys();
}

GameSpyHost::~GameSpyHost()
{
    stop();
}

void GameSpyHost::update()
{
    if (!m_active)
        return;
    // One query can ask for dozens of keys, each through its own callback. Between these two
    // assignments refill() remembers which kinds are fresh; clearing the mask first makes every
    // update start with new data.
    m_inPass = true;
    m_filledInPass = 0;
    qr2_think(nullptr);
    m_inPass = false;
}

void GameSpyHost::refill(keyType kind)
{
    if (!m_owner)
        return;
    // One bit per kind: a kind of value 3 uses 1 << 3 = 8. Outside an update the mask is neither
    // read nor set, so each call then goes to the owner.
    const unsigned bit = 1u << kind;
    if (m_inPass && (m_filledInPass & bit))
        return;
    switch (kind) {
    case basic:
        m_owner->basicRequest(nullptr);
        break;
    case info:
        m_owner->infoRequest(nullptr);
        break;
    case players:
        m_owner->playersRequest(nullptr);
        break;
    case teams:
        m_owner->teamsRequest(nullptr);
        break;
    case rules:
        m_owner->rulesRequest(nullptr);
        break;
    }
    if (m_inPass)
        m_filledInPass |= bit;
}

void GameSpyHost::start()
{
    if (m_active)
        return;
    const char* secret = std::getenv(kSecretKeyVariable);
    // At most six characters are passed on, and an unset variable becomes an empty key.
    const std::string secretKey = secret ? std::string(secret).substr(0, 6) : std::string();
    m_public = m_name == kLanName ? 0 : 1;

    GSIStartAvailableCheckA(GAMESPY_GAMENAME);
    GSIACResult result = GSIACWaiting;
    // The wait blocks the caller for at most 200 tries of 5 ms, about one second. A check still
    // waiting by then counts as not available, and the host stays inactive.
    for (int tries = 0; tries < kAvailabilityTries; ++tries) {
        result = GSIAvailableCheckThink();
        if (result != GSIACWaiting)
            break;
        msleep(5);
    }
    if (result != GSIACAvailable)
        return;

    const std::string serviceName = m_owner ? m_owner->serviceGameName() : std::string(GAMESPY_GAMENAME);
    const qr2_error_t error =
        qr2_initA(nullptr, m_address.c_str(), static_cast<int>(m_port), serviceName.c_str(), secretKey.c_str(),
                  m_public, 0, server_key_callback, playerkey_callback, teamkey_callback, keylist_callback,
                  count_callback, adderror_callback, this);
    if (error == e_qrbinderror) {
        // The server runs on without answering browsers: the operator is told.
        mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "")
            << "Cannot open the query port " << mox2::printableText(m_address.empty() ? "0.0.0.0" : m_address)
            << ":" << m_port << " of the " << mox2::printableText(m_name) << " host";
    }
    // This also catches the bind error reported above. m_active stays false after a failure, so
    // stop() leaves the kit alone and a later start() can try again.
    if (error != e_qrnoerror)
        return;
    m_active = true;
}

void GameSpyHost::stop()
{
    if (!m_active)
        return;
    qr2_shutdown(nullptr);
    m_active = false;
}

void GameSpyHost::stateChange()
{
    if (m_active)
        qr2_send_statechanged(nullptr);
}

std::string GameSpyHost::getServerKeyName(int key) const
{
    // The last valid index of the table, while the player and team variants stop at 49.
    return keyName(key, MAX_REGISTERED_KEYS - 1);
}

std::string GameSpyHost::getPlayerKeyName(int key) const
{
    return keyName(key, 49);
}

std::string GameSpyHost::getTeamKeyName(int key) const
{
    return keyName(key, 49);
}

bool GameSpyHost::addRowValue(const ServerData::DataMap& map, qr2_buffer_s* out, int key, int index)
{
    // The server range serves player and team rows too: keylist_callback offers player key 78 and
    // team key 79, for which getPlayerKeyName and getTeamKeyName return an empty name because they
    // end at 49.
    const std::string name = getServerKeyName(key);
    if (name.empty())
        return false;
    // Values are stored under row and name. Server-wide values sit in row 0, which
    // createGameSpyOutput passes, and players and teams use their own index.
    const auto found = map.find(ServerData::Key(index, name));
    if (found == map.end())
        return false;
    qr2_buffer_addA(out, found->second.c_str());
    return true;
}

bool GameSpyHost::createGameSpyOutput(const ServerData::DataMap& map, qr2_buffer_s* out, int key)
{
    return addRowValue(map, out, key, 0);
}

void GameSpyHost::createGameSpyPlayersOutput(const ServerData::DataMap& map, qr2_buffer_s* out, int key, int index)
{
    addRowValue(map, out, key, index);
}

void GameSpyHost::createGameSpyTeamOutput(const ServerData::DataMap& map, qr2_buffer_s* out, int key, int index)
{
    addRowValue(map, out, key, index);
}

void GameSpyHost::basicRequest(qr2_buffer_s* out, int key)
{
    if (!m_active || !m_owner)
        return;
    refill(basic);
    // The first map that holds the key wins, in the order basic, info, rules, so a name present in
    // both basic and info is answered from basic. Later kinds are refilled only when the earlier
    // ones miss, and a key found nowhere adds nothing to the buffer.
    if (createGameSpyOutput(m_owner->data().getMapFromKey(basic), out, key))
        return;
    refill(info);
    if (createGameSpyOutput(m_owner->data().getMapFromKey(info), out, key))
        return;
    rulesRequest(out, key);
}

void GameSpyHost::infoRequest(qr2_buffer_s* out, int key)
{
    if (!m_active || !m_owner)
        return;
    refill(info);
    createGameSpyOutput(m_owner->data().getMapFromKey(info), out, key);
}

void GameSpyHost::rulesRequest(qr2_buffer_s* out, int key)
{
    if (!m_active || !m_owner)
        return;
    refill(rules);
    createGameSpyOutput(m_owner->data().getMapFromKey(rules), out, key);
}

void GameSpyHost::playersRequest(qr2_buffer_s* out, int key, int index)
{
    if (!m_active || !m_owner)
        return;
    refill(players);
    createGameSpyPlayersOutput(m_owner->data().getMapFromKey(players), out, key, index);
}

void GameSpyHost::teamsRequest(qr2_buffer_s* out, int key, int index)
{
    if (!m_active || !m_owner)
        return;
    refill(teams);
    createGameSpyTeamOutput(m_owner->data().getMapFromKey(teams), out, key, index);
}

void server_key_callback(int keyid, qr2_buffer_t outbuf, void* userdata)
{
    // Server keys arrive without their kind, so they enter through basicRequest, which searches
    // all three server maps. The cast relies on start() having passed this as user data.
    static_cast<GameSpyHost*>(userdata)->basicRequest(outbuf, keyid);
}

void playerkey_callback(int keyid, int index, qr2_buffer_t outbuf, void* userdata)
{
    static_cast<GameSpyHost*>(userdata)->playersRequest(outbuf, keyid, index);
}

void teamkey_callback(int keyid, int index, qr2_buffer_t outbuf, void* userdata)
{
    static_cast<GameSpyHost*>(userdata)->teamsRequest(outbuf, keyid, index);
}

int count_callback(int keytype, void* userdata)
{
    auto* host = static_cast<GameSpyHost*>(userdata);
    // The team count is fixed and needs no owner, hence the test before the owner check.
    if (keytype == key_team)
        return 2;
    if (keytype != key_player || !host->owner())
        return 0;
    // The player count comes from info, not from the players map, and shares the once-per-update
    // mark with the info keys. A stored "17" gives 17, and a missing entry gives 0.
    host->refill(info);
    for (const auto& [key, value] : host->owner()->data().getMapFromKey(info))
        if (key.second == "numplayers")
            return clampToInt(readDecimal(value));
    return 0;
}

void keylist_callback(int keytype, qr2_keybuffer_t keybuffer, void*)
{
    // The numbers are indexes into qr2_registered_key_list. A key listed here without a registered
    // name or a stored value is simply left unanswered by addRowValue.
    static const int kServerKeys[] = {1,  4,  5,  6,  8,  10, 11, 19, 3,  50, 51, 52, 53, 16, 56, 57,
                                      58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73,
                                      74, 75, 76, 77, 80, 84, 85, 86, 81, 82, 83};
    static const int kPlayerKeys[] = {21, 22, 26, 24, 25, 78};
    static const int kTeamKeys[] = {28, 79};
    if (keytype == key_server)
        for (int key : kServerKeys)
            qr2_keybuffer_add(keybuffer, key);
    else if (keytype == key_player)
        for (int key : kPlayerKeys)
            qr2_keybuffer_add(keybuffer, key);
    else if (keytype == key_team)
        for (int key : kTeamKeys)
            qr2_keybuffer_add(keybuffer, key);
}

// Errors delivered here are dropped. The failure that does get reported, a query port that cannot
// be opened, comes from the result of qr2_initA in start().
void adderror_callback(qr2_error_t, char*, void*)
{
}

} // namespace vorn::matchmaking::gamespy

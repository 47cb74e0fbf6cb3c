#pragma once
// Lists the server with the key-value query kit and answers its key queries
// from the data store, having the game refill the store for every key.
// "gamespy" lists publicly, "lan" on the local network only; both share the
// kit's one record, so only one of them is active at a time.

#include <string>

#include "game/Matchmaking/Matchmaking.h"
#include "game/Matchmaking/Qr2Kit.h"

namespace vorn::matchmaking::gamespy {

extern const char* const GAMESPY_GAMENAME;

class GameSpyHost : public IHostService {
public:
    GameSpyHost(std::string name, HostMatchmaking* owner, std::string address, unsigned port);
    ~GameSpyHost() override;

    void update() override;
    std::string getName() override { return m_name; }
    void start() override;
    void stop() override;
    void stateChange() override;
    bool active() const override { return m_active; }

    virtual void basicRequest(qr2_buffer_s* out, int key);
    virtual void infoRequest(qr2_buffer_s* out, int key);
    virtual void playersRequest(qr2_buffer_s* out, int key, int index);
    virtual void teamsRequest(qr2_buffer_s* out, int key, int index);
    virtual void rulesRequest(qr2_buffer_s* out, int key);

    std::string getServerKeyName(int key) const;
    std::string getPlayerKeyName(int key) const;
    std::string getTeamKeyName(int key) const;

    bool createGameSpyOutput(const ServerData::DataMap& map, qr2_buffer_s* out, int key);
    void createGameSpyPlayersOutput(const ServerData::DataMap& map, qr2_buffer_s* out, int key, int index);
    void createGameSpyTeamOutput(const ServerData::DataMap& map, qr2_buffer_s* out, int key, int index);

    HostMatchmaking* owner() const { return m_owner; }
    // The public flag of the last start: 0 for "lan", 1 otherwise.
    int publicFlag() const { return m_public; }
    unsigned port() const { return m_port; }

    // Has the game fill one kind of data: always outside a main-loop pass,
    // once per kind within one (the game cannot change in between).
    void refill(keyType kind);

private:
    bool addRowValue(const ServerData::DataMap& map, qr2_buffer_s* out, int key, int index);

    std::string m_name;
    HostMatchmaking* m_owner;
    std::string m_address;
    unsigned m_port;
    bool m_active = false;
    int m_public = 0;
    bool m_inPass = false;
    unsigned m_filledInPass = 0;
};

void server_key_callback(int keyid, qr2_buffer_t outbuf, void* userdata);
void playerkey_callback(int keyid, int index, qr2_buffer_t outbuf, void* userdata);
void teamkey_callback(int keyid, int index, qr2_buffer_t outbuf, void* userdata);
int count_callback(int keytype, void* userdata);
void keylist_callback(int keytype, qr2_keybuffer_t keybuffer, void* userdata);
void adderror_callback(qr2_error_t error, char* errmsg, void* userdata);

} // namespace vorn::matchmaking::gamespy

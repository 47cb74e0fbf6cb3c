#pragma once
// Lists the server with the status query kit. The kit asks for status,
// rules and players through three free functions without user data, which
// reach the host through aseHost; the values come from the data store,
// refilled by the game for each query.

#include <string>

#include "game/Matchmaking/Matchmaking.h"

namespace vorn::matchmaking::ase {

class ASEHost : public IHostService {
public:
    ASEHost(std::string name, HostMatchmaking* owner, std::string address, unsigned port);
    ~ASEHost() override;

    void update() override;
    std::string getName() override { return m_name; }
    void start() override;
    void stop() override;
    void stateChange() override {}
    bool active() const override { return m_active; }

    virtual void basicRequest(char* request, int size);
    virtual void infoRequest(char* request, int size);
    virtual void playersRequest(char* request, int size);
    virtual void rulesRequest(char* request, int size);

    HostMatchmaking* owner() const { return m_owner; }
    unsigned port() const { return m_port; }

private:
    std::string m_name;
    HostMatchmaking* m_owner;
    std::string m_address;
    unsigned m_port;
    bool m_active = false;
};

// The host the kit's requests go to; null once that host is gone.
extern ASEHost* aseHost;

// The rules that follow the store's, with info values.
extern const char* const kExtraRuleNames[10];
// Players listed in an answer at most.
constexpr long kMaxListedPlayers = 64;

} // namespace vorn::matchmaking::ase

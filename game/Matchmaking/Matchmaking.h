#pragma once
// The server's side of server-browser listing: the host matchmaking object
// holds one service container per back-end service ("gamespy", "lan",
// "ase"), each owning one query host, fans the main-loop update and start and
// stop by name out to them, and owns the data store the game's request
// callbacks fill for the hosts.

#include <string>
#include <vector>

#include "game/Matchmaking/ServerData.h"

namespace vorn::matchmaking {

class IService {
public:
    virtual ~IService() = default;
    virtual void update() = 0;
    virtual std::string getName() = 0;
};

class IHostService : public IService {
public:
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void stateChange() = 0;
    virtual bool active() const = 0;
};

class Matchmaking;

class ServiceContainer {
public:
    // Makes the host the name asks for; any other name gets none.
    ServiceContainer(const std::string& name, Matchmaking* owner, const std::string& address, unsigned port);
    ServiceContainer(const std::string& name, Matchmaking* owner);
    ~ServiceContainer();
    ServiceContainer(const ServiceContainer&) = delete;
    ServiceContainer& operator=(const ServiceContainer&) = delete;

    void update();
    const std::string& name() const { return m_name; }
    IHostService* host() const { return m_host; }
    Matchmaking* owner() const { return m_owner; }

private:
    std::string m_name;
    Matchmaking* m_owner;
    IHostService* m_host = nullptr;
};

class Matchmaking {
public:
    Matchmaking(bool isHost, const std::string& gameName, const std::string& serviceGameName);
    virtual ~Matchmaking();
    Matchmaking(const Matchmaking&) = delete;
    Matchmaking& operator=(const Matchmaking&) = delete;

    bool isHost() const { return m_host; }
    const std::string& gameName() const { return m_gameName; }
    const std::string& serviceGameName() const { return m_serviceGameName; }
    const std::vector<ServiceContainer*>& services() const { return m_services; }

protected:
    bool m_host;
    std::string m_gameName;
    std::string m_serviceGameName;
    std::vector<ServiceContainer*> m_services;
};

using RequestCallback = void (*)(void* userData, void* request);

class HostMatchmaking : public Matchmaking {
public:
    HostMatchmaking(RequestCallback basicCallback, RequestCallback infoCallback, RequestCallback playersCallback,
                    RequestCallback teamsCallback, RequestCallback rulesCallback, void* userData,
                    const std::string& gameName, const std::string& serviceGameName);
    ~HostMatchmaking() override;

    bool addBackendService(const std::string& name, const std::string& address, unsigned port);
    void update();
    void startHost(const std::string& name);
    void stopHost(const std::string& name);
    void stateChange();

    void basicRequest(void* request);
    void infoRequest(void* request);
    void playersRequest(void* request);
    void teamsRequest(void* request);
    void rulesRequest(void* request);

    ServerData& data() { return m_data; }
    // The container of a service name, or null.
    ServiceContainer* service(const std::string& name) const;

    int m_gamePort = 0;

private:
    ServerData m_data;
    void* m_userData;
    RequestCallback m_basic, m_info, m_players, m_teams, m_rules;
};

} // namespace vorn::matchmaking

/*
 * Builds the query hosts by service name and passes the game's calls on to them. Update, start,
 * stop and state changes go down through the containers to their hosts. Requests go the other way:
 * a request method hands its opaque pointer, with the user data given at construction, to the
 * game's callback. The containers are owned through raw pointers, so the destructors here decide
 * the order in which hosts and data store go.
 */
#include "game/Matchmaking/Matchmaking.h"

#include "game/Matchmaking/ASEHost.h"
#include "game/Matchmaking/GameSpyHost.h"

namespace vorn::matchmaking {

ServiceContainer::ServiceContainer(const std::string& name, Matchmaking* owner, const std::string& address,
                                   unsigned port)
    : m_name(name), m_owner(owner)
{
    // The cast gives null when the owner is not a HostMatchmaking, and the host then receives that
    // null as its owner.
    auto* host = dynamic_cast<HostMatchmaking*>(owner);
    if (name == "ase")
        m_host = new ase::ASEHost(name, host, address, port);
    else if (name == "gamespy" || name == "lan")
        m_host = new gamespy::GameSpyHost(name, host, address, port);
}

ServiceContainer::ServiceContainer(const std::string& name, Matchmaking* owner) : m_name(name), m_owner(owner) {}

// Deleting a null host is harmless, so containers whose name matched no service need no special
// case.
ServiceContainer::~ServiceContainer()
{
    delete m_host;
}

void ServiceContainer::update()
{
    if (m_host)
        m_host->update();
}

Matchmaking::Matchmaking(bool isHost, const std::string& gameName, const std::string& serviceGameName)
    : m_host(isHost), m_gameName(gameName), m_serviceGameName(serviceGameName)
{
}

Matchmaking::~Matchmaking()
{
    for (ServiceContainer* container : m_services)
        delete container;
}

HostMatchmaking::HostMatchmaking(RequestCallback basicCallback, RequestCallback infoCallback,
                                 RequestCallback playersCallback, RequestCallback teamsCallback,
                                 RequestCallback rulesCallback, void* userData, const std::string& gameName,
                                 const std::string& serviceGameName)
    : Matchmaking(true, gameName, serviceGameName), m_userData(userData), m_basic(basicCallback),
      m_info(infoCallback), m_players(playersCallback), m_teams(teamsCallback), m_rules(rulesCallback)
{
}

HostMatchmaking::~HostMatchmaking()
{
    // The hosts stop (and so stop calling back) before the store goes.
    for (ServiceContainer* container : m_services)
        delete container;
    // The base destructor walks the same list after this one; emptying it keeps the containers
    // from being deleted twice.
    m_services.clear();
}

// Returns true for any name. An unknown one still gets a container, just without a host, and a
// repeated one gets a second container; neither is filtered here.
bool HostMatchmaking::addBackendService(const std::string& name, const std::string& address, unsigned port)
{
    m_services.push_back(new ServiceContainer(name, this, address, port));
    return true;
}

void HostMatchmaking::update()
{
    for (ServiceContainer* container : m_services)
        container->update();
}

// An empty name addresses every container that has a host; otherwise all containers of that exact
// name are started, not just the first.
void HostMatchmaking::startHost(const std::string& name)
{
    for (ServiceContainer* container : m_services)
        if (container->host() && (name.empty() || name == container->name()))
            container->host()->start();
}

void HostMatchmaking::stopHost(const std::string& name)
{
    for (ServiceContainer* container : m_services)
        if (container->host() && (name.empty() || name == container->name()))
            container->host()->stop();
}

void HostMatchmaking::stateChange()
{
    for (ServiceContainer* container : m_services)
        if (container->host())
            container->host()->stateChange();
}

// The five request methods share this form: a null callback makes the call do nothing, so the game
// may leave out kinds of data it does not serve.
void HostMatchmaking::basicRequest(void* request)
{
    if (m_basic)
        m_basic(m_userData, request);
}

void HostMatchmaking::infoRequest(void* request)
{
    if (m_info)
        m_info(m_userData, request);
}

void HostMatchmaking::playersRequest(void* request)
{
    if (m_players)
        m_players(m_userData, request);
}

void HostMatchmaking::teamsRequest(void* request)
{
    if (m_teams)
        m_teams(m_userData, request);
}

void HostMatchmaking::rulesRequest(void* request)
{
    if (m_rules)
        m_rules(m_userData, request);
}

// With several containers of one name, the first one added is returned, since the list keeps the
// order of addition.
ServiceContainer* HostMatchmaking::service(const std::string& name) const
{
    for (ServiceContainer* container : m_services)
        if (container->name() == name)
            return container;
    return nullptr;
}

} // namespace vorn::matchmaking

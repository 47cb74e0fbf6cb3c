#include "engine/world/objects/PlayerManager.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

#include "core/classes/ClassFactory.h"
#include "core/classes/ClassManager.h"
#include "engine/world/faces/IConsoleSaveable.h"
#include "engine/world/faces/IPlayerRecord.h"
#include "io/files/FileSystem.h"
#include "io/module/IoSingletons.h"
#include "io/files/PathCheck.h"
#include "io/streams/Streams.h"

namespace vorn::mox2::world {

IPlayerManager* playerManager = nullptr;

IBase* PlayerManager::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<PlayerManager>::create(iid, outer);
}

IBase* PlayerManager::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IPlayerManager)
        return const_cast<PlayerManager*>(this);
    return nullptr;
}

void PlayerManager::addPlayer(IPlayer* p)
{
    m_players.push_back(p);
    m_byId.emplace(p->getId(), p);
    m_names.add(p->getName(), p);
    setActivePlayer(p);
}

void PlayerManager::removeNameEntry(IPlayer* p, const std::string& name)
{
    // Only p's own entry: a second player added under a taken name must not
    // take the first holder's entry with it.
    IPlayer* holder = nullptr;
    if (m_names.get(name, holder) && holder == p)
        m_names.remove(name);
}

void PlayerManager::removePlayer(IPlayer* p)
{
    removeNameEntry(p, p->getName());
    m_players.remove(p);
    auto it = m_byId.find(p->getId());
    if (it != m_byId.end() && it->second == p)
        m_byId.erase(it);
    // A parked player goes too, so reactivating never hands back a record
    // that its owner has already freed.
    for (auto parked = m_deactivated.begin(); parked != m_deactivated.end();) {
        if (parked->second == p)
            parked = m_deactivated.erase(parked);
        else
            ++parked;
    }
    setActivePlayer(nullptr);
    if (m_localHumanPlayer == p || m_players.empty())
        m_localHumanPlayer = nullptr;
}

IPlayer* PlayerManager::getPlayerFromName(const std::string& name)
{
    IPlayer* p = nullptr;
    return m_names.get(name, p) ? p : nullptr;
}

IPlayer* PlayerManager::getPlayerFromId(int id)
{
    auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : it->second;
}

IPlayer* PlayerManager::getNextPlayerFromId(int id)
{
    auto it = m_byId.find(id);
    if (it == m_byId.end())
        return nullptr;
    ++it;
    if (it == m_byId.end())
        it = m_byId.begin();
    return it->second;
}

PlayerList& PlayerManager::getPlayersSortedByScore()
{
    m_sorted.clear();
    while (m_sorted.size() < m_players.size()) {
        IPlayer* best = nullptr;
        int bestScore = -999999;
        int bestKills = -999999;
        int bestDeaths = 999999;
        double bestTime = 999999.0;
        for (IPlayer* p : m_players) {
            if (std::find(m_sorted.begin(), m_sorted.end(), p) != m_sorted.end())
                continue;
            const IPlayerRecord* r = playerRecord(p);
            const int score = r ? r->getScore() : 0;
            const int kills = r ? r->getKills() : 0;
            const int deaths = r ? r->getDeaths() : 0;
            const double time = r ? r->getConnectionTime() : 0.0;
            bool better;
            if (score != bestScore)
                better = score > bestScore;
            else if (kills != bestKills)
                better = kills > bestKills;
            else if (deaths != bestDeaths)
                better = deaths < bestDeaths;
            else
                better = time > bestTime;
            if (better) {
                best = p;
                bestScore = score;
                bestKills = kills;
                bestDeaths = deaths;
                bestTime = time;
            }
        }
        if (!best)
            break;
        m_sorted.push_back(best);
    }
    return m_sorted;
}

void PlayerManager::updatePlayers(float dt, UpdateFreqencyType type, unsigned int frame)
{
    for (auto it = m_players.begin(); it != m_players.end();) {
        IPlayer* p = *it;
        ++it;
        if (p->getUpdateFrequencyType() == type)
            p->handleUpdate(dt, frame);
    }
}

void PlayerManager::registerPlayerClass(unsigned int classId, const std::string& className)
{
    m_classes[classId] = className;
}

void PlayerManager::getPlayerClasses(PlayerClassList& out) const
{
    for (const auto& [id, name] : m_classes)
        out.emplace_back(id, name);
}

const std::string& PlayerManager::getClassNameFromPlayerClassID(unsigned int classId) const
{
    static const std::string unknown = "UnknownPlayerClass";
    auto it = m_classes.find(classId);
    return it == m_classes.end() ? unknown : it->second;
}

IPlayer* PlayerManager::createPlayer(unsigned int classId, const std::string& name, int id)
{
    if (id < 0) {
        id = 0;
        while (m_byId.count(id))
            ++id;
    } else if (m_byId.count(id)) {
        return nullptr;
    }
    if (m_names.exists(name)) {
        setActivePlayer(nullptr);
        return nullptr;
    }
    auto* p = static_cast<IPlayer*>(classManager->createInstance(classId, IID_IPlayer, nullptr));
    if (!p) {
        setActivePlayer(nullptr);
        return nullptr;
    }
    p->setName(name);
    p->setId(id);
    addPlayer(p);
    return p;
}

IPlayer* PlayerManager::createPlayer(const std::string& className, const std::string& name, int id)
{
    for (const auto& [classId, registered] : m_classes) {
        if (strncasecmp(registered.c_str(), className.c_str(), className.size()) == 0)
            return createPlayer(classId, name, id);
    }
    return nullptr;
}

bool PlayerManager::saveAllPlayers(const std::string& fileName)
{
    // The name comes from a console command and the file is truncated:
    // it must stay below the file system's root.
    if (!io::isPathInsideRoot(fileName) || !io::fileManager)
        return false;
    io::INonlinearStream* stream = io::fileManager->open(fileName, io::FMCreate, io::FAWrite, 0);
    if (!stream)
        return false;
    bool ok = true;
    for (IPlayer* p : m_players) {
        auto* saveable = static_cast<IConsoleSaveable*>(p->queryInterface(IID_IConsoleSaveable));
        if (saveable && !saveable->save(stream)) {
            ok = false;
            break;
        }
    }
    stream->release();
    return ok;
}

template <class Pred>
int PlayerManager::countPlayers(Pred pred) const
{
    int n = 0;
    for (IPlayer* p : m_players)
        if (pred(p))
            ++n;
    return n;
}

namespace {

int teamOf(IPlayer* p)
{
    const IPlayerRecord* r = playerRecord(p);
    return r ? r->getTeam() : 0;
}

bool isLocalOrConnected(IPlayer* p)
{
    const IPlayerRecord* r = playerRecord(p);
    return !p->getIsRemote() || (r && r->isConnected());
}

} // namespace

int PlayerManager::getNrOfPlayerInTeam(int team)
{
    return countPlayers([team](IPlayer* p) { return teamOf(p) == team; });
}

int PlayerManager::getTeamToAddPlayer(float ratio1, float ratio2)
{
    const double n1 = getNrOfPlayerInTeam(1);
    const double n2 = getNrOfPlayerInTeam(2);
    const double n = n1 + n2;
    const double share1 = double(ratio1) / (double(ratio1) + double(ratio2));
    const double share2 = double(ratio2) / (double(ratio1) + double(ratio2));
    if (n > 0) {
        const double dev1 = n1 / n - share1;
        const double dev2 = n2 / n - share2;
        if (dev1 > dev2)
            return 2;
        if (dev2 > dev1)
            return 1;
    }
    const double d1 = std::fabs(((n1 + 1) / (n + 1) - share1) - (n2 / (n + 1) - share2));
    const double d2 = std::fabs((n1 / (n + 1) - share1) - ((n2 + 1) / (n + 1) - share2));
    if (d1 > d2)
        return 2;
    if (d2 > d1)
        return 1;
    return (m_random() & 1) + 1;
}

bool PlayerManager::deactivatePlayer(int id)
{
    auto it = m_byId.find(id);
    if (it == m_byId.end())
        return false;
    IPlayer* p = it->second;
    auto listed = std::find(m_players.begin(), m_players.end(), p);
    if (listed == m_players.end())
        return false;
    m_players.erase(listed);
    m_byId.erase(it);
    if (m_localHumanPlayer == p)
        m_localHumanPlayer = nullptr;
    return m_deactivated.emplace(id, p).second;
}

bool PlayerManager::reactivatePlayer(int id)
{
    auto it = m_deactivated.find(id);
    if (it == m_deactivated.end())
        return false;
    IPlayer* p = it->second;
    // An id that a newer player holds stays with it; no id has two players.
    if (m_byId.count(p->getId()))
        return false;
    m_players.push_back(p);
    m_byId.emplace(p->getId(), p);
    m_deactivated.erase(it);
    if (!p->getIsRemote() && !p->getIsAIPlayer())
        m_localHumanPlayer = p;
    return true;
}

bool PlayerManager::renamePlayer(IPlayer* p, std::string newName)
{
    if (m_names.exists(newName))
        return false;
    IPlayer* holder = nullptr;
    if (!m_names.get(p->getName(), holder) || holder != p)
        return false;
    m_names.remove(p->getName());
    p->setName(newName);
    m_names.add(newName, p);
    return true;
}

int PlayerManager::getNumberOfNonSpectators()
{
    return countPlayers([](IPlayer* p) { return !p->isSpectator(); });
}

int PlayerManager::getNumberOfSpectators()
{
    return countPlayers([](IPlayer* p) { return p->isSpectator(); });
}

int PlayerManager::getNumberOfHumanPlayers()
{
    return countPlayers([](IPlayer* p) { return !p->getIsAIPlayer() && !p->isSpectator(); });
}

int PlayerManager::getNrOfHumanPlayerInTeam(int team)
{
    return countPlayers([team](IPlayer* p) { return !p->getIsAIPlayer() && teamOf(p) == team; });
}

int PlayerManager::getNumberOfConnectedHumanPlayers()
{
    return countPlayers([](IPlayer* p) { return !p->getIsAIPlayer() && isLocalOrConnected(p); });
}

int PlayerManager::getNrOfChaseablePlayersInTeam(int team)
{
    return countPlayers([team](IPlayer* p) {
        const IPlayerRecord* r = playerRecord(p);
        return !p->getIsAIPlayer() && teamOf(p) == team && r && r->isAlive();
    });
}

int PlayerManager::getNrOfConnectedHumanPlayerInTeam(int team)
{
    return countPlayers(
        [team](IPlayer* p) { return !p->getIsAIPlayer() && teamOf(p) == team && isLocalOrConnected(p); });
}

void PlayerModule::getClassList(std::vector<ClassRegInfo>& list)
{
    list.push_back({CID_PlayerManager, CLASSNAME_PlayerManager, &PlayerManager::create});
}

} // namespace vorn::mox2::world

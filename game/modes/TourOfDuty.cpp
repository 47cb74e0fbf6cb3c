/*
 * Tracks how far each team has come through its campaigns and maps, with the enabled flags as the
 * record of progress. The kit and team checks look only into the team's last unlocked campaign.
 * getInsignia tries to unlock the next map first; failing that, it reads the insignia and tries
 * the next campaign, saving when something was unlocked.
 */
#include "game/modes/TourOfDuty.h"

#include "game/objects/services/DriverServices.h"

namespace vorn::qz {

namespace {

// Stops at the first locked entry, so unlocked ones beyond it are ignored: on, on, off, on gives
// index 1. The test for i == 0 keeps i - 1 from wrapping around.
template <class T>
T* lastUnlocked(const OwnedList<T>& list)
{
    if (list.empty())
        return nullptr;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]->getEnabled())
            return list[i == 0 ? 0 : i - 1].get();
    }
    return list.back().get();
}

std::string currentLevel()
{
    IDriverServices* driver = getDriverServices();
    return driver ? driver->getCurrentLevel() : std::string();
}

} // namespace

TourOfDuty::Map* TourOfDuty::Campaign::getLastUnlockedMap() const
{
    return lastUnlocked(m_maps);
}

TourOfDuty::TourOfDuty(const std::string& fileName, const std::string& defaultFileName)
    : GameMode(fileName, defaultFileName)
{
}

TourOfDuty::Team* TourOfDuty::getTeamRecord(int team) const
{
    if (team < 1 || team > static_cast<int>(m_teams.size()))
        return nullptr;
    return m_teams[static_cast<size_t>(team - 1)].get();
}

TourOfDuty::Campaign* TourOfDuty::getLastUnlockedCampaign(int team) const
{
    const Team* record = getTeamRecord(team);
    return record ? lastUnlocked(record->m_campaigns) : nullptr;
}

bool TourOfDuty::unlockNextMap(const std::string& levelName, int team)
{
    const Campaign* campaign = getLastUnlockedCampaign(team);
    if (!campaign)
        return false;
    Map* next = findNextObject(levelName, campaign->m_maps);
    if (!next || next->getEnabled())
        return false;
    // Does not save; the true result tells the caller that there is something to save.
    next->setEnabled(true);
    return true;
}

bool TourOfDuty::unlockNextTour(const std::string& name, int team)
{
    const Team* record = getTeamRecord(team);
    if (!record)
        return false;
    Campaign* next = findNextObject(name, record->m_campaigns);
    if (!next || next->getEnabled())
        return false;
    next->setEnabled(true);
    return true;
}

bool TourOfDuty::getInsignia(std::string& name, const std::string& levelName, int team)
{
    name.clear();
    if (unlockNextMap(currentLevel(), team)) {
        saveData();
        return false;
    }
    // The insignia is game team 2's campaign's, whichever team won.
    if (const Campaign* campaign = getLastUnlockedCampaign(2); campaign && !campaign->m_insignia.empty())
        name = campaign->m_insignia;
    // The insignia is read before this step, because unlocking the next campaign can change which
    // one getLastUnlockedCampaign returns.
    if (unlockNextTour(levelName, team))
        saveData();
    return !name.empty();
}

bool TourOfDuty::isKitEnabled(int kitType, int team, const std::string& levelName)
{
    const Campaign* campaign = getLastUnlockedCampaign(team);
    const Map* map = campaign ? findObject(levelName, campaign->m_maps) : nullptr;
    if (!map)
        return false;
    // Kit types repeat in fours: 6 gives class 2. A remainder keeps its sign in C++, so -1 gives
    // -1 and is lifted to 3.
    int kitClass = kitType % 4;
    if (kitClass < 0)
        kitClass += 4;
    return kitClass == static_cast<int>(map->m_value);
}

bool TourOfDuty::isTeamEnabled(int team, const std::string& levelName)
{
    const Campaign* campaign = getLastUnlockedCampaign(team);
    const Map* map = campaign ? findObject(levelName, campaign->m_maps) : nullptr;
    return map && map->getEnabled();
}

} // namespace vorn::qz

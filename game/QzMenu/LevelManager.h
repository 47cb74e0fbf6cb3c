#pragma once
// The level catalogue: the levels installed under the mod's levels folder,
// in the order the sorting script sets, one record each. The driver makes
// it once at world start-up and points its current level at the hosted one;
// the level-description commands write the current level.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/QzMenu/Level.h"
#include "game/objects/services/IGame.h"

namespace vorn::qz::menu {

using SortTable = std::map<std::wstring, int>;

// Orders wide level keys by their sort index (1000 when unlisted), equal
// indices by character code.
class LevelSorter {
public:
    // One copy of the table, shared by the copies a sort makes of the sorter.
    explicit LevelSorter(SortTable table) : m_table(std::make_shared<const SortTable>(std::move(table))) {}
    bool operator()(const std::wstring& a, const std::wstring& b) const;

private:
    std::shared_ptr<const SortTable> m_table;
};

class LevelManager {
public:
    LevelManager();
    ~LevelManager();
    LevelManager(const LevelManager&) = delete;
    LevelManager& operator=(const LevelManager&) = delete;

    // Builds the catalogue from the folder `levelsPath` (ending in "/").
    void initLevels(std::string levelsPath);
    void addNewLevel(const std::string& levelsPath, const std::string& folderName);
    void insertGameType(Level* level, std::string name);
    // By folder name first, then display name, ignoring case; null for none.
    Level* getLevel(const std::string& name);
    static std::string getStringFromGamePlayMode(GamePlayMode mode);
    bool hasGamePlayMode(GamePlayMode mode, const std::string& levelName);

    // Each writes one field of the current level; nothing without one.
    void setServerBrowserMapName(std::string v);
    void setLoadPicture(std::string v);
    void setMapId(std::string v);
    void setServerInfoIcon(std::string v);
    void setBackgroundMusic(std::string v);
    void setAlliedCampaign(std::string v);
    void setAlliedSkirmish(std::string v);
    void setAlliedObjectives(std::string v);
    void setAlliedHints(std::string v);
    void setAxisCampaign(std::string v);
    void setAxisSkirmish(std::string v);
    void setAxisObjectives(std::string v);
    void setAxisHints(std::string v);
    void setMultiplayerBriefingObjectives(std::string v);
    void setMultiplayerBriefingMapType(std::string v);
    void setAlliedDebriefingMajorVictory(std::string v);
    void setAlliedDebriefingMinorVictory(std::string v);
    void setAlliedDebriefingMajorDefeat(std::string v);
    void setAlliedDebriefingMinorDefeat(std::string v);
    void setAxisDebriefingMajorVictory(std::string v);
    void setAxisDebriefingMinorVictory(std::string v);
    void setAxisDebriefingMajorDefeat(std::string v);
    void setAxisDebriefingMinorDefeat(std::string v);
    void setLocalized(bool v);

    Level* m_currentLevel = nullptr;
    std::vector<Level*> m_levels;
    std::vector<std::string> m_allGameTypes;
    SortTable m_sortTable;
    int m_nextSortIndex = 0;
};

// The wide key a level name sorts and matches by: lower-cased, then through
// the loaded lexicons.
std::wstring levelKey(const std::string& name);

// Runs the script `path` on the main console with empty arguments.
bool runLevelScript(const std::string& path);

// The one catalogue, from world start-up to engine close.
extern LevelManager* levelManager;

} // namespace vorn::qz::menu

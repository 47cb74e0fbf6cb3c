/*
 * Plain public record that LevelManager fills in stages: the constructor takes the names and
 * thumbnail, addNewLevel adds what it finds in the level's folder, and the menu script's commands
 * write the rest while this is the current level.
 */
#pragma once
// One installed level as the menus and the server see it: its names, game
// types, pictures and the texts its menu script sets.

#include <string>
#include <vector>

namespace vorn::qz::menu {

class Level {
public:
    Level(std::string name, std::string folderName, std::string levelsPath, std::string thumbnail)
        : m_name(std::move(name)), m_folderName(std::move(folderName)), m_levelsPath(std::move(levelsPath)),
          m_thumbnail(std::move(thumbnail))
    {
    }

    std::string m_name;
    std::string m_serverBrowserMapName;
    // Keeps the spelling of the listing, while m_name is upper-cased with spaces for underscores.
    std::string m_folderName;
    std::string m_levelsPath;
    std::string m_thumbnail;
    // True when the level folder holds SinglePlayerAllied.con.
    bool m_hasSinglePlayerAllied = false;
    bool m_hasSinglePlayerAxis = false;
    // File names from the GameTypes folder without their last four characters, such as "conquest".
    std::vector<std::string> m_gameTypes;
    std::string m_loadPicture;
    std::string m_mapId;
    std::string m_serverInfoIcon;
    std::string m_backgroundMusic;
    bool m_localized = false;
    std::string m_alliedCampaign;
    std::string m_alliedSkirmish;
    std::string m_alliedObjectives;
    std::string m_alliedHints;
    std::string m_axisCampaign;
    std::string m_axisSkirmish;
    std::string m_axisObjectives;
    std::string m_axisHints;
    std::string m_multiplayerBriefingObjectives;
    std::string m_multiplayerBriefingMapType;
    // Empty when neither briefing.dds nor briefing.tga exists.
    std::string m_briefingPicture;
    std::string m_alliedDebriefingMajorVictory;
    std::string m_alliedDebriefingMinorVictory;
    std::string m_alliedDebriefingMajorDefeat;
    std::string m_alliedDebriefingMinorDefeat;
    std::string m_axisDebriefingMajorVictory;
    std::string m_axisDebriefingMinorVictory;
    std::string m_axisDebriefingMajorDefeat;
    std::string m_axisDebriefingMinorDefeat;
};

} // namespace vorn::qz::menu

#pragma once
// What the four settings-driven game modes share: their saved and default
// settings files, the one active mode that every settings file is read into
// and written from, and the queries a single-player mode answers.

#include <string>

#include "game/modes/GameModeObjects.h"

namespace vorn::qz {

// Where the default files live (the mod's data) and where saved state goes.
inline constexpr const char* kGameModeDataFolder = "QzTarvish/game/GameModeSettings/";
inline constexpr const char* kGameModeSaveFolder = "save/GameModeSettings/";

class GameMode {
public:
    enum GMClassType : int { Scout = 0, Assault = 1, Heavy_Assault = 2, Engineer = 3 };
    // A vehicle type index of the custom combat's vehicle type list.
    using GMVehicleType = int;

    GameMode(const std::string& fileName, const std::string& defaultFileName);
    virtual ~GameMode() = default;
    GameMode(const GameMode&) = delete;
    GameMode& operator=(const GameMode&) = delete;

    // Writes the active mode's tree into this mode's saved file.
    virtual bool saveData();
    // The base names no insignia: the out name stays, false.
    virtual bool getInsignia(std::string& name, const std::string& levelName, int team);
    // The saved settings, else the defaults; the result of the last load.
    virtual bool init();
    virtual bool isKitEnabled(int kitType, int team, const std::string& levelName);
    virtual bool isTeamEnabled(int team, const std::string& levelName);
    virtual void setDefaultSettingsFolder(const std::string& folder) { m_defaultSettingsFolder = folder; }

    // The data folder's file of the saved name first, then the save folder's.
    bool loadData();
    bool loadDefaultData();
    // The defaults, saved at once; false when they could not be loaded.
    bool resetData();

    const std::string& getFileName() const { return m_fileName; }
    const std::string& getDefaultFileName() const { return m_defaultFileName; }
    const std::string& getDefaultSettingsFolder() const { return m_defaultSettingsFolder; }

    // The mode every settings file is read into and written from.
    static GameMode* m_activeGameMode;

protected:
    std::string m_fileName;
    std::string m_defaultFileName;
    std::string m_defaultSettingsFolder;
    // Handed as the last argument to every tree load and save; always none.
    const char* m_extraTreeArgument = nullptr;
};

// The settings tree files of the modes, read and written through the
// modes' tree bindings; a read refuses a file whose object does not hang
// below "gameMode". False for an empty path (and, on save, without a mode or
// root name) or when the file cannot be read or written.
bool loadGameModeTree(const std::string& path, const char* extra);
bool saveGameModeTree(const std::string& path, const char* rootName, GameMode* mode, const char* extra);

// The driver's settings folder of a path, for reading and for writing; the
// path itself while no driver is registered.
std::string validLoadSettingsPath(const std::string& path);
std::string validSaveSettingsPath(const std::string& path);

} // namespace vorn::qz

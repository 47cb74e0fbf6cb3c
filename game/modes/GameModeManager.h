#pragma once
// The one owner of the four game modes, in fixed slots: 0 custom combat,
// 1 challenge, 2 Evolution, 3 tour of duty. It keeps the prize insignias,
// selects the active mode that settings files are read into and written
// from, and answers the custom-combat queries of the objects below.

#include <string>

#include "game/modes/ChallengeMode.h"
#include "game/modes/CustomCombat.h"
#include "game/modes/Evolution.h"
#include "game/modes/GameMode.h"
#include "game/modes/TourOfDuty.h"
#include "game/objects/services/GameModeRules.h"

namespace vorn::qz {

struct Insignia {
    std::string m_name;
    bool m_enabled = false;
    int m_team = 2;
};

class GameModeManager final : public IGameModeRules {
public:
    enum Slot : int { CustomCombatSlot = 0, ChallengeSlot = 1, EvolutionSlot = 2, TourOfDutySlot = 3 };
    static constexpr int kSlotCount = 4;

    // Builds the four modes and makes the tour of duty active.
    GameModeManager(const std::string& fileName, const std::string& defaultFileName,
                    const std::string& insigniaFolder);
    ~GameModeManager();
    GameModeManager(const GameModeManager&) = delete;
    GameModeManager& operator=(const GameModeManager&) = delete;

    void init();
    // The saved insignias, from the save folder only.
    bool loadData();
    bool loadDefaultData();
    // The insignias only: the modes have files of their own.
    bool saveData();

    // Slots outside 0 to 3 change nothing.
    void setActiveGameMode(int slot);
    GameMode* getActiveGameMode() const { return GameMode::m_activeGameMode; }
    bool initGameMode(int slot);
    bool loadData(int slot);
    bool loadDefaultData(int slot);
    bool saveData(int slot);

    // A won round of single-player mode 2 or 3: the mode's insignia.
    void unlockInsignia(int team);
    bool unlockInsignia(const std::string& name);
    bool isInsigniaEnabled(const std::string& name) const;
    Insignia* getInsignia(const std::string& name) const;
    // 1-based; none outside 1 to the count.
    Insignia* getInsignia(int number) const;
    int getInsigniaNbr(const Insignia* insignia) const;

    // Custom combat's answers, whatever mode is active.
    bool isKitEnabled(const std::string& kitName, int team);
    bool isSkinEnabled(const std::string& skinName, int team);
    bool isWeaponEnabled(const std::string& kitName, int slot, int team) override;
    bool changeVehicle(std::string& templateName) override;

    GameMode* getGameMode(int slot) const;
    CustomCombat* getCustomCombat() const;
    ChallengeMode* getChallengeMode() const;
    Evolution* getEvolution() const;
    TourOfDuty* getTourOfDuty() const;

    const std::string& getFileName() const { return m_fileName; }
    const std::string& getDefaultFileName() const { return m_defaultFileName; }
    const std::string& getInsigniaFolder() const { return m_insigniaFolder; }

    OwnedList<Insignia> m_prizeInsignias;
    OwnedList<GameMode> m_gameModes;

private:
    // The manager's tree file, with the modes kept out of its list.
    bool loadOwnTree(const std::string& path);

    std::string m_fileName;
    std::string m_defaultFileName;
    std::string m_insigniaFolder;
};

// The manager, from the driver's world start-up to the end of the program.
extern GameModeManager* gameModeManager;

} // namespace vorn::qz

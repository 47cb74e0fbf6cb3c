/*
 * Owns the four game modes, keeps the prize insignias and routes load, save and query calls to the
 * right mode. Mode files are read into and written from GameMode::m_activeGameMode, so the slot
 * calls select their mode first, and it stays selected whatever the result. The insignias have a
 * separate file, and the mode list is swapped out while that file is read or written. A won round
 * leads from the single-player mode to a slot, then to an insignia name, and ends in a save if
 * that insignia was still locked. Custom-combat queries leave the active mode alone.
 */
#include "game/modes/GameModeManager.h"

#include "game/objects/services/DriverServices.h"
#include "game/objects/services/IGame.h"
#include "reflection/trees/TreeFiles.h"

namespace vorn::qz {

GameModeManager* gameModeManager = nullptr;

namespace {

// Single-player mode numbers, not slots: the tour of duty is 2 here but slot 3, the challenge is 3
// here but slot 1.
constexpr int kTourOfDutySinglePlayer = 2;
constexpr int kChallengeSinglePlayer = 3;

// One comparison covers both ends: -1 becomes the largest unsigned value and fails the test
// against 4, just as 4 itself does.
bool validSlot(int slot)
{
    return static_cast<unsigned>(slot) < static_cast<unsigned>(GameModeManager::kSlotCount);
}

std::string currentLevel()
{
    IDriverServices* driver = getDriverServices();
    return driver ? driver->getCurrentLevel() : std::string();
}

bool loadManagerTree(const std::string& path)
{
    if (path.empty())
        return false;
    return loadWrapTree(path.c_str(), true, nullptr, "gameModeSettings");
}

bool saveManagerTree(const std::string& path, GameModeManager* manager)
{
    if (path.empty() || !manager)
        return false;
    return saveWrapTree(path.c_str(), manager, "gameModeSettings/", false, nullptr);
}

} // namespace

GameModeManager::GameModeManager(const std::string& fileName, const std::string& defaultFileName,
                                 const std::string& insigniaFolder)
    : m_fileName(fileName), m_defaultFileName(defaultFileName), m_insigniaFolder(insigniaFolder)
{
    // The empty slots come first so that each mode can be placed by its index; the enum fixes the
    // positions, not the order of these lines.
    m_gameModes.resize(kSlotCount);
    m_gameModes[CustomCombatSlot] = std::make_unique<CustomCombat>("CustomCombat.wst", "DefaultCustomCombat.wst");
    m_gameModes[EvolutionSlot] = std::make_unique<Evolution>();
    m_gameModes[TourOfDutySlot] = std::make_unique<TourOfDuty>("TourOfDuty.wst", "DefaultTourOfDuty.wst");
    m_gameModes[ChallengeSlot] = std::make_unique<ChallengeMode>("ChallengeMode.wst", "DefaultChallengeMode.wst");
    setActiveGameMode(TourOfDutySlot);
    setGameModeRules(this);
}

GameModeManager::~GameModeManager()
{
    // Each global is cleared only if it still names this manager, so another one that took its
    // place stays registered.
    if (getGameModeRules() == this)
        setGameModeRules(nullptr);
    if (gameModeManager == this)
        gameModeManager = nullptr;
    // The modes are freed after this body, when the members are destroyed, so the active pointer
    // has to be dropped here.
    for (const auto& mode : m_gameModes) {
        if (mode && GameMode::m_activeGameMode == mode.get())
            GameMode::m_activeGameMode = nullptr;
    }
}

void GameModeManager::init()
{
    // Defaults read here are not written to the save folder until saveData runs, for instance
    // after a first unlock.
    if (!loadData())
        loadDefaultData();
}

bool GameModeManager::loadOwnTree(const std::string& path)
{
    // A tree that names the mode list must not take the four modes with it.
    OwnedList<GameMode> modes;
    modes.swap(m_gameModes);
    const bool loaded = loadManagerTree(path);
    // The swap moves pointers, not modes, so m_activeGameMode stays valid. Modes the tree added
    // end up in the local list and are destroyed on return. While the list is out, getGameMode
    // finds nothing, so a setActiveGameMode call from the tree has no effect.
    m_gameModes.swap(modes);
    return loaded;
}

bool GameModeManager::loadData()
{
    return loadOwnTree(validLoadSettingsPath(kGameModeSaveFolder + m_fileName));
}

bool GameModeManager::loadDefaultData()
{
    return loadOwnTree(kGameModeDataFolder + m_defaultFileName);
}

bool GameModeManager::saveData()
{
    OwnedList<GameMode> modes;
    modes.swap(m_gameModes);
    const bool saved = saveManagerTree(validSaveSettingsPath(kGameModeSaveFolder + m_fileName), this);
    m_gameModes.swap(modes);
    return saved;
}

void GameModeManager::setActiveGameMode(int slot)
{
    if (GameMode* mode = getGameMode(slot))
        GameMode::m_activeGameMode = mode;
}

bool GameModeManager::initGameMode(int slot)
{
    // setActiveGameMode ignores a bad slot silently, so without this test slot 7 would initialise
    // whichever mode was active before.
    if (!validSlot(slot))
        return false;
    setActiveGameMode(slot);
    return getActiveGameMode()->init();
}

bool GameModeManager::loadData(int slot)
{
    if (!validSlot(slot))
        return false;
    setActiveGameMode(slot);
    return getActiveGameMode()->loadData();
}

bool GameModeManager::loadDefaultData(int slot)
{
    if (!validSlot(slot))
        return false;
    setActiveGameMode(slot);
    return getActiveGameMode()->loadDefaultData();
}

bool GameModeManager::saveData(int slot)
{
    if (!validSlot(slot))
        return false;
    setActiveGameMode(slot);
    return getActiveGameMode()->saveData();
}

void GameModeManager::unlockInsignia(int team)
{
    if (!game)
        return;
    const int singlePlayer = static_cast<int>(game->getSinglePlayerMode());
    int slot = -1;
    if (singlePlayer == kTourOfDutySinglePlayer)
        slot = TourOfDutySlot;
    else if (singlePlayer == kChallengeSinglePlayer)
        slot = ChallengeSlot;
    else
        return;
    setActiveGameMode(slot);
    std::string name;
    // The second call is true only for an insignia that exists and was locked, so winning the same
    // round again writes no file.
    if (getActiveGameMode()->getInsignia(name, currentLevel(), team) && unlockInsignia(name))
        saveData();
}

bool GameModeManager::unlockInsignia(const std::string& name)
{
    Insignia* insignia = getInsignia(name);
    if (!insignia || insignia->m_enabled)
        return false;
    insignia->m_enabled = true;
    return true;
}

bool GameModeManager::isInsigniaEnabled(const std::string& name) const
{
    const Insignia* insignia = getInsignia(name);
    return insignia && insignia->m_enabled;
}

Insignia* GameModeManager::getInsignia(const std::string& name) const
{
    for (const auto& insignia : m_prizeInsignias) {
        if (sameName(insignia->m_name, name))
            return insignia.get();
    }
    return nullptr;
}

Insignia* GameModeManager::getInsignia(int number) const
{
    if (number < 1 || number > static_cast<int>(m_prizeInsignias.size()))
        return nullptr;
    return m_prizeInsignias[static_cast<size_t>(number - 1)].get();
}

int GameModeManager::getInsigniaNbr(const Insignia* insignia) const
{
    if (!insignia)
        return 0;
    for (size_t i = 0; i < m_prizeInsignias.size(); ++i) {
        // Compared by name, not by address, so a copy gets the number of the listed entry, and the
        // first of two duplicates wins. The third entry gives 3; 0 means none, and
        // getInsignia(int) rejects it too.
        if (sameName(m_prizeInsignias[i]->m_name, insignia->m_name))
            return static_cast<int>(i + 1);
    }
    return 0;
}

bool GameModeManager::isKitEnabled(const std::string& kitName, int team)
{
    const CustomCombat* mode = getCustomCombat();
    return mode && mode->isKitEnabled(kitName, team);
}

bool GameModeManager::isSkinEnabled(const std::string& skinName, int team)
{
    const CustomCombat* mode = getCustomCombat();
    return mode && mode->isSkinEnabled(skinName, team);
}

bool GameModeManager::isWeaponEnabled(const std::string& kitName, int slot, int team)
{
    const CustomCombat* mode = getCustomCombat();
    return mode && mode->isWeaponEnabled(kitName, slot, team);
}

bool GameModeManager::changeVehicle(std::string& templateName)
{
    const CustomCombat* mode = getCustomCombat();
    // Without a custom combat mode the answer is true and the name stays as it is, whereas the
    // three enable queries above answer false.
    return !mode || mode->changeVehicle(templateName);
}

GameMode* GameModeManager::getGameMode(int slot) const
{
    // The size is tested too because loadOwnTree and saveData leave the list empty while they run.
    if (!validSlot(slot) || static_cast<size_t>(slot) >= m_gameModes.size())
        return nullptr;
    return m_gameModes[static_cast<size_t>(slot)].get();
}

CustomCombat* GameModeManager::getCustomCombat() const
{
    return dynamic_cast<CustomCombat*>(getGameMode(CustomCombatSlot));
}

ChallengeMode* GameModeManager::getChallengeMode() const
{
    return dynamic_cast<ChallengeMode*>(getGameMode(ChallengeSlot));
}

Evolution* GameModeManager::getEvolution() const
{
    return dynamic_cast<Evolution*>(getGameMode(EvolutionSlot));
}

TourOfDuty* GameModeManager::getTourOfDuty() const
{
    return dynamic_cast<TourOfDuty*>(getGameMode(TourOfDutySlot));
}

} // namespace vorn::qz

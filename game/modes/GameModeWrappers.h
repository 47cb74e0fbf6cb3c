#pragma once
// The reflection bindings of the game modes: the schema of every game-mode
// settings tree. Registered once at start-up, after the library's own value
// types and before any settings file is read.

#include "game/modes/ChallengeMode.h"
#include "game/modes/CustomCombat.h"
#include "game/modes/Evolution.h"
#include "game/modes/GameModeManager.h"
#include "game/modes/TourOfDuty.h"

#include <string>

namespace vorn::qz {

class GameModeWrappers {
public:
    static void addWrappers();

    static OwnedList<GameMode>& getGameModes(GameModeManager* m) { return m->m_gameModes; }
    static OwnedList<Insignia>& getInsigniaVec(GameModeManager* m) { return m->m_prizeInsignias; }
    static OwnedList<CustomCombat::Team>& getTeamVec(CustomCombat* c) { return c->m_teams; }
    static OwnedList<GMEnableObject2>& getSkinVec(CustomCombat::Team* t) { return t->m_skins; }
    static OwnedList<CustomCombat::Class>& getClassVec(CustomCombat::Team* t) { return t->m_classes; }
    static OwnedList<CustomCombat::Kit>& getKitVec(CustomCombat::Class* c) { return c->m_kits; }
    static OwnedList<GMEnableObject>& getWeaponVec(CustomCombat::Team* t) { return t->m_weapons; }
    static OwnedList<CustomCombat::VehicleType>& getVehicleTypeVec(CustomCombat* c) { return c->m_vehicleTypes; }
    static OwnedList<CustomCombat::Vehicle>& getVehicleVec(CustomCombat::VehicleType* t) { return t->m_vehicles; }
    static OwnedList<Evolution::PlayerInfo>& getPlayerStats(Evolution* e) { return e->m_playerStats; }
    static OwnedList<GMEnableObject>& getEvolMaps(Evolution::Scenario* s) { return s->m_maps; }
    static SharedList<Evolution::Scenario>& getEvolutions(Evolution* e) { return e->m_scenarios; }
    static OwnedList<TourOfDuty::Team>& getTODTeamVec(TourOfDuty* t) { return t->m_teams; }
    static OwnedList<TourOfDuty::Campaign>& getCampaignVec(TourOfDuty::Team* t) { return t->m_campaigns; }
    static OwnedList<TourOfDuty::Map>& getMapVec(TourOfDuty::Campaign* c) { return c->m_maps; }
    static OwnedList<ChallengeMode::Map>& getCMaps(ChallengeMode* c) { return c->m_maps; }
    static SharedList<ChallengeMode::Challenge>& getChallenges(ChallengeMode::Map* m) { return m->m_challenges; }
    static OwnedList<SubChallenge>& getSubChallenges(ChallengeMode::Challenge* c) { return c->m_subChallenges; }

private:
    // The bindings of one part each, bases first, in the order addWrappers
    // registers them.
    static void addCommonRecordBindings();
    static void addManagerBindings();
    static void addGameModeBaseBindings();
    static void addCustomCombatBindings();
    static void addEvolutionBindings();
    static void addTourOfDutyBindings();
    static void addChallengeBindings();
    static void addSubChallengeValueBindings();
    static void addRuleBindings();
};

// Registers the game-mode bindings once; later calls do nothing.
void addCustomCombatWrappers();

} // namespace vorn::qz

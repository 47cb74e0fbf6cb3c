#pragma once
// The one scale on which the vehicle change behaviours rate a vehicle or a
// seat for a bot, the place it sits in included: the combined battle
// strength against the enemy types present, mobility, health and basic
// temperature, less the enemies' strength against the candidate's own type;
// 0 for a position a player just asked for or just left, and 100 for a free
// stationary weapon position. Free functions without state; everything is
// read from the side's records, the bot and (when it runs) the strategic AI.

#include <cstdint>

namespace vorn::qz::ai {

class Bot;
class Information;

inline constexpr float kFireShareOffset = 0.15f;
inline constexpr float kFreeStationaryPosUrgency = 100.0f;
inline constexpr float kPlayerWindow = 5.0f; // seconds after a request or an exit
inline constexpr float kFloatEpsilon = 1.1920929e-07f;

float calculateVehicleUrgency(Bot* bot, Information* candidate, const float* enemyStrengths,
                              const float* enemyTypes, bool otherVehicle, Information* currentEquipment,
                              float fireShare, float moveShare, int side);

// Negative when the candidate is outmatched by a spotted enemy.
float calculateFireStrength(Bot* bot, Information* candidate, int side, const float* enemyStrengths,
                            const float* enemyTypes, bool otherVehicle, Information* currentEquipment);

float calculateVehicleMoveUrgency(Information* candidate, int side, int botIndex, bool otherVehicle,
                                  Information* currentEquipment);

// An aircraft whose engine is overheated is no option.
bool airOverheatBail(Information* candidate, int side);

// The mobility factor of a primary object with a mobile view.
float engineHeatInfluence(Information* candidate);
// The same for an engine heat h: 1 up to 0.95, then falling to 0 at 1.
float engineHeatFactor(float h);

float calculateVehicleFireUrgency(Bot* bot, Information* candidate, const float* enemyStrengths,
                                  const float* enemyTypes, int, bool otherVehicle, Information* currentEquipment,
                                  int side);

float sqrDistance(const float* a, const float* b);
float vulnerability(const float* v, int i, bool both, int j);

// Record helpers shared by the change behaviours and patterns.
namespace vehicle {

// The side's record of the primary object of the record's AI object (the
// record itself for a primary), null when the side knows none.
Information* primaryOf(Information* info, int side);
std::uint32_t primaryHandleOf(Information* info, std::uint32_t handle, int side);
bool isPrimary(Information* info);
// Whether the unit plug-in of the record's AI object is occupied.
bool isOccupied(Information* info);
// maxSpeed and vehicleNumber of the mobile template (0 and -1 without).
float maxSpeedOf(Information* info);
int vehicleNumberOf(Information* info);
// The unit template's no-path-finding flag.
bool noPathfinding(Information* info);
// The side's record of the bot's soldier, null without.
Information* soldierOf(Bot* bot);
float gameTime();

} // namespace vehicle

} // namespace vorn::qz::ai

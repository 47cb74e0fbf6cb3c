#pragma once
// Which of a bot's weapons a plan should use against (or, for a medic, on)
// a target: an index into the list given, -1 when none qualifies. A null
// entry is skipped but keeps its place in the numbering. The weapon the
// caller holds for the bot (currentIndex) is favoured threefold.

#include <vector>

namespace vorn::qz::ai {

class Weapon;

// Weapons in range (strictly between the minimum and maximum range) beat
// any out of range; among those in range a later one wins a tie, among
// those out of range an earlier one. The current weapon's bonus counts only
// against the weapons after it.
int choseWeapon(const std::vector<Weapon*>& weapons, int currentIndex, float distance, int strengthType,
                bool noIndirect, bool healing);

// Ranges play no part. allowMask: 1 direct weapons, 2 indirect ones, 4
// healing ones.
int choseWeaponDistanceIndependent(int currentIndex, int strengthType, const std::vector<Weapon*>& weapons,
                                   unsigned int allowMask);

// The first thrown weapon with ammunition, strength and a minimum range not
// beyond the distance; currentIndex is not used.
int soldier_choseThrownWeapon(const std::vector<Weapon*>& weapons, int currentIndex, float distance,
                              int strengthType);

} // namespace vorn::qz::ai

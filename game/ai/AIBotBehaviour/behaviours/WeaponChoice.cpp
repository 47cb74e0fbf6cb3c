/*
 * Chooses weapons by one pass over the bot's list, where each entry first goes through a shared
 * filter for ammunition and a positive score. The pass keeps an index and the best score so far,
 * so the answer depends on list order wherever scores tie. Nothing is stored between calls.
 */
#include "game/ai/AIBotBehaviour/behaviours/WeaponChoice.h"

#include <cstdint>

#include "game/ai/AIKnowledge/Weapon.h"

namespace vorn::qz::ai {

namespace {

// The weapon's template when it has ammunition and a positive score, with
// the score.
WeaponTemplate* usable(Weapon* weapon, int strengthType, int& score)
{
    if (!weapon)
        return nullptr;
    WeaponTemplate* t = weapon->getTemplate();
    if (!t)
        return nullptr;
    score = t->getStrength(strengthType);
    // The count is only tested against zero, and a score of 0 or less rules the weapon out
    // whatever its ammunition.
    return score > 0 && weapon->getAmmo() != 0 ? t : nullptr;
}

} // namespace

int choseWeapon(const std::vector<Weapon*>& weapons, int currentIndex, float distance, int strengthType,
                bool noIndirect, bool healing)
{
    int result = -1;
    std::int64_t best = 0;
    bool inRangeFound = false;
    for (int i = 0; i < static_cast<int>(weapons.size()); ++i) {
        int score = 0;
        WeaponTemplate* t = usable(weapons[static_cast<std::size_t>(i)], strengthType, score);
        // Healing must match exactly: a healing request sees healing weapons only, any other
        // request none of them.
        if (!t || t->getHealing() != healing || (noIndirect && t->m_indirect))
            continue;
        // Strict on both sides: a distance on a bound, or not a number, is out.
        const bool inRange = t->m_minRange < distance && distance < t->m_maxRange;
        bool take;
        if (inRange) {
            // The first weapon in range is taken whatever its score, because best may still hold
            // that of a weapon out of range.
            take = !inRangeFound || score >= best;
            inRangeFound = true;
        } else {
            take = !inRangeFound && score > best;
        }
        if (take) {
            result = i;
            // The bonus is stored after the comparison. In range, a current weapon of 6 followed
            // by one of 10 stays, since best is 18; in the reverse order 6 loses to 10. 64 bits
            // keep the tripling from overflowing.
            best = i == currentIndex ? std::int64_t{3} * score : score;
        }
    }
    return result;
}

int choseWeaponDistanceIndependent(int currentIndex, int strengthType, const std::vector<Weapon*>& weapons,
                                   unsigned int allowMask)
{
    int result = -1;
    std::int64_t best = 0;
    for (int i = 0; i < static_cast<int>(weapons.size()); ++i) {
        int score = 0;
        WeaponTemplate* t = usable(weapons[static_cast<std::size_t>(i)], strengthType, score);
        // A healing weapon needs bit 4 as well as the bit for its kind of fire: a mask of 5 admits
        // a direct one, 4 alone does not.
        if (!t || (t->getHealing() && !(allowMask & 4u)) || (t->m_indirect && !(allowMask & 2u)) ||
            (!t->m_indirect && !(allowMask & 1u)))
            continue;
        // Here the bonus comes before the comparison, so it counts against weapons on both sides;
        // an earlier weapon wins a tie.
        const std::int64_t s = i == currentIndex ? std::int64_t{3} * score : score;
        if (s > best) {
            result = i;
            best = s;
        }
    }
    return result;
}

int soldier_choseThrownWeapon(const std::vector<Weapon*>& weapons, int, float distance, int strengthType)
{
    for (int i = 0; i < static_cast<int>(weapons.size()); ++i) {
        int score = 0;
        WeaponTemplate* t = usable(weapons[static_cast<std::size_t>(i)], strengthType, score);
        // A distance equal to the minimum passes, and the maximum range is not looked at.
        if (t && t->getIsThrown() && !(t->m_minRange > distance))
            return i;
    }
    return -1;
}

} // namespace vorn::qz::ai

// Weapon choice over real weapon templates: one table per function, each
// row a list of weapons and the index expected.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/ai/AIBotBehaviour/behaviours/WeaponChoice.h"
#include "game/ai/AIKnowledge/Weapon.h"

namespace {

using namespace vorn::qz::ai;

// A known weapon with no world weapon behind it: the choice reads only its
// ammunition and template.
class ListedWeapon : public WeaponKnown<WeaponFireArm> {
public:
    // The world weapon is null and m_ammo comes straight from the row. The template stays owned by
    // the WeaponList that builds this weapon.
    ListedWeapon(WeaponTemplate* t, float ammo) : WeaponKnown(nullptr, t) { m_ammo = ammo; }
    bool update() override { return true; }
    bool isReadyToFire() override { return true; }
};

// One weapon of the list, '-' in kinds for a null entry: d direct, i
// indirect, h healing, t thrown (direct); score against strength type 2,
// range (min, max), ammunition.
struct Spec {
    char kind;
    int score;
    // With these defaults a weapon has ammunition and its range holds a distance of 50, so a row
    // spells out only the values its case turns on.
    float minRange = 0.0f;
    float maxRange = 100.0f;
    float ammo = 10.0f;
};

// Builds the weapons of one row and owns them for as long as the row is tested. Members are
// destroyed in reverse order of declaration, so the weapons in owned go before the templates they
// were given.
class WeaponList {
public:
    explicit WeaponList(const std::vector<Spec>& specs)
    {
        for (const Spec& s : specs) {
            if (s.kind == '-') {
                // Only the list handed to the choice gets the null. Its indices therefore match
                // the row's, while owned and templates may be shorter.
                weapons.push_back(nullptr);
                continue;
            }
            auto t = std::make_unique<WeaponTemplate>();
            // The kinds 'd' and 't' leave both the indirect and the healing flag off, which is
            // what makes them direct.
            t->m_indirect = s.kind == 'i';
            t->setHealing(s.kind == 'h');
            t->setIsThrown(s.kind == 't');
            t->m_minRange = s.minRange;
            t->m_maxRange = s.maxRange;
            t->setStrength(2, s.score);
            // A high strength in another slot shows up a choice that reads the wrong type: a row
            // with score 0 expects -1, but would then yield a weapon.
            t->setStrength(0, 50); // another kind of target
            // Taking t.get() before the move below is fine, as moving the unique_ptr does not move
            // the template itself.
            owned.push_back(std::make_unique<ListedWeapon>(t.get(), s.ammo));
            weapons.push_back(owned.back().get());
            templates.push_back(std::move(t));
        }
    }

    std::vector<Weapon*> weapons;

private:
    std::vector<std::unique_ptr<WeaponTemplate>> templates;
    std::vector<std::unique_ptr<ListedWeapon>> owned;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(WeaponChoice, ChoseWeapon)
{
    // Both current and expected are indices into weapons, with -1 for no weapon.
    struct Case {
        const char* name;
        std::vector<Spec> weapons;
        int current;
        float distance;
        bool noIndirect, healing;
        int expected;
    };
    // The current weapon's score counts three times against weapons after it, but once against
    // those before it. With scores 4 and 12 and current 0, both stand at 12: in range the later
    // one wins the tie (1), out of range the earlier one (0). With 6 and 5 and current 1, the
    // plain 5 loses to 6, so 0 is expected. Range bounds are exclusive: at distance 50 a range of
    // 50 to 100 is missed, so the out-of-range weapon with score 2 beats the one with score 1.
    const std::vector<Case> cases = {
        {"empty list", {}, -1, 50, false, false, -1},
        {"null entries", {{'-', 0}, {'-', 0}}, -1, 50, false, false, -1},
        {"no ammunition", {{'d', 5, 0, 100, 0}, {'d', 5, 0, 100, 0}}, -1, 50, false, false, -1},
        {"no strength against the kind", {{'d', 0}, {'d', -3}}, -1, 50, false, false, -1},
        {"a null entry keeps its place", {{'-', 0}, {'d', 1}}, -1, 50, false, false, 1},
        {"in range beats a stronger out of range", {{'d', 9, 0, 10}, {'d', 1}}, -1, 50, false, false, 1},
        {"in range beats a stronger later out of range", {{'d', 1}, {'d', 9, 0, 10}}, -1, 50, false, false, 0},
        {"in range: a later one wins a tie", {{'d', 4}, {'d', 4}}, -1, 50, false, false, 1},
        {"out of range: an earlier one wins a tie", {{'d', 4, 0, 10}, {'d', 4, 0, 10}}, -1, 50, false, false, 0},
        {"the current weapon is kept", {{'d', 4}, {'d', 5}}, 0, 50, false, false, 0},
        {"a later one needs three times the current", {{'d', 4}, {'d', 12}}, 0, 50, false, false, 1},
        {"out of range it needs more than that", {{'d', 4, 0, 10}, {'d', 12, 0, 10}}, 0, 50, false, false, 0},
        {"the current one against the weapons before it", {{'d', 4}, {'d', 5}}, 1, 50, false, false, 1},
        {"with its plain score", {{'d', 6}, {'d', 5}}, 1, 50, false, false, 0},
        {"a distance on the minimum range is out", {{'d', 1, 50, 100}, {'d', 2, 0, 10}}, -1, 50, false, false, 1},
        {"a distance on the maximum range is out", {{'d', 1, 0, 50}, {'d', 2, 0, 10}}, -1, 50, false, false, 1},
        {"not a number is out of every range", {{'d', 1}, {'d', 2}}, -1, kNaN, false, false, 1},
        {"no indirect weapons", {{'i', 9}, {'d', 1, 0, 10}}, -1, 50, true, false, 1},
        {"indirect weapons allowed", {{'i', 9}, {'d', 1, 0, 10}}, -1, 50, false, false, 0},
        {"healing weapons only", {{'d', 9}, {'h', 1}}, -1, 50, false, true, 1},
        {"no healing weapons", {{'h', 9}, {'d', 1}}, -1, 50, false, false, 1},
    };
    for (const Case& c : cases) {
        WeaponList list(c.weapons);
        EXPECT_EQ(choseWeapon(list.weapons, c.current, c.distance, 2, c.noIndirect, c.healing), c.expected) << c.name;
    }
}

TEST(WeaponChoice, ChoseWeaponDistanceIndependent)
{
    struct Case {
        const char* name;
        std::vector<Spec> weapons;
        int current;
        unsigned mask;
        int expected;
    };
    // Here the threefold score also counts against earlier weapons: with 5 and 2 and current 1, 6
    // beats 5, while with 2 and 7 and current 0, 6 loses to 7. A healing weapon that is not
    // indirect needs bits 1 and 4 together: mask 1 and mask 4 each refuse it, mask 5 takes it.
    const std::vector<Case> cases = {
        {"empty list", {}, -1, 7, -1},
        {"null and dry entries", {{'-', 0}, {'d', 5, 0, 100, 0}}, -1, 7, -1},
        {"ranges play no part", {{'d', 3, 0, 1}, {'d', 2}}, -1, 7, 0},
        {"an earlier weapon wins a tie", {{'d', 5}, {'d', 5}}, -1, 7, 0},
        {"mask 1: direct only", {{'i', 9}, {'h', 9}, {'d', 1}}, -1, 1, 2},
        {"mask 2: indirect, not healing", {{'d', 9}, {'h', 9}, {'i', 1}}, -1, 2, 2},
        {"mask 4 alone allows nothing", {{'d', 9}, {'h', 9}}, -1, 4, -1},
        {"mask 5: direct and healing", {{'i', 9}, {'h', 2}}, -1, 5, 1},
        {"the current weapon's threefold score beats 5", {{'d', 5}, {'d', 2}}, 1, 7, 1},
        {"and loses to 7", {{'d', 2}, {'d', 7}}, 0, 7, 1},
        {"no strength against the kind", {{'d', 0}}, 0, 7, -1},
    };
    for (const Case& c : cases) {
        WeaponList list(c.weapons);
        // The argument order differs from choseWeapon: the current index comes first, then the
        // strength type, then the list.
        EXPECT_EQ(choseWeaponDistanceIndependent(c.current, 2, list.weapons, c.mask), c.expected) << c.name;
    }
}

TEST(WeaponChoice, SoldierChoseThrownWeapon)
{
    struct Case {
        const char* name;
        std::vector<Spec> weapons;
        float distance;
        int expected;
    };
    // The first usable weapon wins whatever its score. The minimum range is inclusive, unlike in
    // choseWeapon: 10 passes a minimum of 10 and 9 does not. The maximum is not checked, so 500
    // still takes a weapon that reaches 5.
    const std::vector<Case> cases = {
        {"empty list", {}, 10, -1},
        {"not thrown", {{'d', 5}, {'i', 5}}, 10, -1},
        {"list order, not score", {{'t', 1}, {'t', 9}}, 10, 0},
        {"on the minimum range", {{'t', 1, 10, 20}}, 10, 0},
        {"short of the minimum range", {{'t', 1, 10, 20}, {'t', 1, 0, 5}}, 9, 1},
        {"beyond the maximum range", {{'t', 1, 0, 5}}, 500, 0},
        {"dry, null or without strength", {{'t', 1, 0, 5, 0}, {'-', 0}, {'t', 0}, {'t', 2}}, 1, 3},
    };
    for (const Case& c : cases) {
        WeaponList list(c.weapons);
        EXPECT_EQ(soldier_choseThrownWeapon(list.weapons, 0, c.distance, 2), c.expected) << c.name;
    }
}

} // namespace

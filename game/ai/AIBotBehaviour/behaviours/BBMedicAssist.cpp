/*
 * Scores the wounded friendly units around a bot and turns the result into a patient, a weapon and
 * an urgency. A full step first builds a table of the best healing weapon per strength type, then
 * filters and scores the units found and hands the winner to the pattern. A quick step only checks
 * that the stored patient still resolves on the bot's side. Early exits go through stop, which
 * leaves the stored patient in place, so a later quick step tests the same handle again.
 */
#include "game/ai/AIBotBehaviour/behaviours/BBMedicAssist.h"

#include <algorithm>
#include <cmath>

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBotBehaviour/behaviours/BehaviourParts.h"
#include "game/ai/AIBotBehaviour/patterns/BBPMedicAssist.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"
#include "game/ai/AIKnowledge/Weapon.h"

namespace vorn::qz::ai {

using mox2::Pos2;
using mox2::Vec2;
using mox2::Vec3;

namespace {

constexpr float kDeepWater = 0.75f;
constexpr float kHealthy = 0.95f;
// Cosine of 45 degrees: the least agreement between a unit's up axis and the ground normal.
constexpr float kUpright = 0.7071f;
constexpr int kMinAmmo = 2;
constexpr float kUrgencyScale = 4.0f;
constexpr int kNoPathType = -2;

IPIArmament* armamentOf(Information* info)
{
    return static_cast<IPIArmament*>(info->getPlugIn(IPTArmament));
}

// Per battle strength type: the first healing weapon with the highest
// strength against it.
struct HealRow {
    int weapon = -1;
    float strength = 0.0f;
    float rangeSq = 0.0f;
};

// Sizes the table by the settings' count of strength types; without settings it is empty and no
// unit can qualify. A row keeps weapon -1 when no loaded healing weapon has a strength above 0 for
// its type.
std::vector<HealRow> healTable(Information* own)
{
    const int n = IAISettings::instance ? IAISettings::instance->getNBattleStrengths() : 0;
    std::vector<HealRow> rows(static_cast<std::size_t>(std::max(n, 0)));
    IPIArmament* armament = armamentOf(own);
    if (!armament)
        return rows;
    const std::vector<Weapon*>& weapons = armament->getWeapons();
    for (std::size_t k = 0; k < weapons.size(); ++k) {
        Weapon* weapon = weapons[k];
        WeaponTemplate* t = weapon ? weapon->getTemplate() : nullptr;
        if (!t || !t->getHealing() || weapon->getAmmo() < kMinAmmo)
            continue;
        for (std::size_t j = 0; j < rows.size(); ++j) {
            // The strict comparison lets the earlier slot win ties: strengths 5, 8, 8 in slots 0,
            // 1, 2 leave slot 1. The range is stored squared to be compared with squared
            // distances.
            const auto s = static_cast<float>(t->getStrength(static_cast<int>(j)));
            if (s > rows[j].strength)
                rows[j] = HealRow{static_cast<int>(k), s, t->m_maxRange * t->m_maxRange};
        }
    }
    return rows;
}

} // namespace

BBMedicAssist::BBMedicAssist(unsigned char id, unsigned char evaluationGroup, BBPMedicAssist* pattern,
                             UrgeCurve* curve, float* weights)
    : BotBehaviour(weights, curve, parts::maxBots()), m_pattern(pattern)
{
    parts::setUp(*this, id, evaluationGroup, pattern, {});
    // One patient handle per bot, owned by this class and freed in its destructor.
    targets = new std::int32_t[static_cast<std::size_t>(getNBots())];
    std::fill(targets, targets + getNBots(), -1);
}

BBMedicAssist::~BBMedicAssist() { delete[] targets; }

// Ammunition is not looked at here, unlike in healTable: equipment with an empty healing weapon
// still qualifies.
bool BBMedicAssist::isAplicable(Information* info)
{
    IPIArmament* armament = info ? armamentOf(info) : nullptr;
    if (!armament)
        return false;
    for (Weapon* weapon : armament->getWeapons())
        if (WeaponTemplate* t = weapon ? weapon->getTemplate() : nullptr; t && t->getHealing())
            return true;
    return false;
}

float BBMedicAssist::stop(Bot* bot, int i, bool changed)
{
    targetChanged[i] = changed;
    if (m_pattern)
        m_pattern->unInit(bot);
    urgencies[i] = 0.0f;
    return 0.0f;
}

float BBMedicAssist::calculateUrgency(Bot* bot, bool full, float x)
{
    const int i = slot(bot);
    if (i < 0)
        return 0.0f;
    if (!m_pattern)
        return urgencies[i] = 0.0f;
    if (!full) {
        Information* patient = resolveInformation(static_cast<std::uint32_t>(targets[i]));
        // The side is tested as well as the handle, since a record can still resolve after its
        // side has changed.
        if (patient && patient->getSide() == bot->getSide())
            return parts::keptUrgency(*this, *m_pattern, bot, i);
        // Reports a change only on the first failed check: stop zeroes the urgency, so the next
        // failure passes false.
        return stop(bot, i, urgencies[i] != 0.0f);
    }

    Information* own = resolveInformation(bot->getCurrentEquipment());
    if (!own)
        return stop(bot, i, false);
    const Vec3 p = own->getPosition();
    IAIEnvironment* environment = IAIEnvironment::instance;

    // 1: wading too deep to treat anyone.
    if (environment && !hasType(own->m_types, ITNaval) && !hasType(own->m_types, ITAir) &&
        environment->getWaterLevel(p.x, p.z) - environment->getHeight(p.x, p.z) > kDeepWater) {
        bot->setFiringTarget(kNoHandle);
        return stop(bot, i, true);
    }

    // 2 and 3.
    const bool ownMobile = own->hasPlugIn(IPTMobile);
    const auto* mobileTemplate = parts::templateOf<AITemplateMobile>(own, AIOMobile);
    const int pathType = ownMobile && mobileTemplate ? mobileTemplate->m_vehicleNumber : kNoPathType;
    const std::vector<HealRow> heal = healTable(own);

    // 4.
    friendlyUnits.clear();
    if (environment)
        environment->getFriendlyUnits(friendlyUnits, p, bot);

    // 5.
    const bool isOrdered = parts::ordered(bot, behaviourId);
    const Bot::Handles* orders = isOrdered ? &bot->getOrderList(behaviourId) : nullptr;
    const float orderFactor = isOrdered ? parts::orderStrength(bot) : 1.0f;
    std::size_t matched = 0;
    float sum = 0.0f;
    float best = 0.0f;
    std::uint32_t chosen = kNoHandle;
    int chosenWeapon = -1;
    IAIPathfinding* paths = IAIPathfinding::instance;
    for (const std::uint32_t h : friendlyUnits) {
        Information* unit = resolveInformation(h);
        auto* physical = unit ? static_cast<IPIPhysical*>(unit->getPlugIn(IPTPhysical)) : nullptr;
        if (!physical)
            continue;
        const int t = physical->getStrengthType();
        // Units of a type without a table row, or whose row has no weapon, cannot be healed by
        // this bot.
        if (t < 0 || static_cast<std::size_t>(t) >= heal.size() || heal[static_cast<std::size_t>(t)].weapon == -1)
            continue;
        const HealRow& row = heal[static_cast<std::size_t>(t)];
        const float health = physical->getHealth();
        if (!(health > 0.0f && health < kHealthy))
            continue;
        const Vec3 at = unit->getPosition();
        const mox2::Mat4& frame = unit->getTransformation();
        Vec3 normal;
        if (environment)
            environment->getNormal(at.x, at.z, normal);
        // Measured against the slope, not the vertical, so a unit standing on a hillside passes
        // while one on its side or roof is left out.
        if (normal.dot(frame.getRow(1)) < kUpright)
            continue;
        const auto* unitTemplate = parts::templateOf<AITemplateUnit>(unit, AIOUnit);
        if (unitTemplate && unitTemplate->m_alwaysTargetSoldier)
            continue;
        const Vec3 d = at - p;
        const float dSq = d.dot(d);
        // A patient within the weapon's range needs no path. One farther off counts only if the
        // bot can move and pathfinding is there to be asked.
        if (dSq > row.rangeSq) {
            if (!ownMobile || !paths)
                continue;
            const Pos2 from(at.x, at.z);
            if (unitTemplate && unitTemplate->m_useNoPathfindingToGetToObject) {
                const float k = physical->getRadius() + row.rangeSq - 1.0f;
                const Vec3 forward = frame.getRow(2);
                Pos2 out;
                if (!paths->traceValidPoint(pathType, from, Pos2(at.x - k * forward.x, at.z - k * forward.z), out))
                    continue;
            } else if (!paths->isValidPosition(pathType, Vec2(at.x, at.z))) {
                continue;
            }
        }
        float value = unit->m_basicTemp;
        // Matches stop at the list's size, which also spares the search once every listed unit has
        // been found.
        if (orders && matched < orders->size() && std::find(orders->begin(), orders->end(), h) != orders->end()) {
            ++matched;
            value *= orderFactor;
        }
        // Worth falls with plain distance: value 10 at curve value 0.5 and distance 5 gives 4, at
        // distance 10 it gives 2.
        const float term = value / (SCurve::calculate(health) * std::sqrt(dSq));
        sum += term;
        if (term > best) {
            best = term;
            chosen = h;
            chosenWeapon = row.weapon;
        }
    }

    // 6 to 9.
    if (orders && orders->empty())
        sum *= orderFactor;
    // The sum drives the urgency while the best term alone picks the patient: terms 2 and 3 feed 5
    // into the curve.
    urgencies[i] = DecleiningSlopeCurve::calculate(sum) * kUrgencyScale * x;
    const auto target = static_cast<std::int32_t>(chosen);
    // The comparison has to come before the new patient overwrites the old one.
    targetChanged[i] = target != targets[i];
    targets[i] = target;
    m_pattern->init(chosen, chosenWeapon, bot);
    return urgencies[i];
}

} // namespace vorn::qz::ai

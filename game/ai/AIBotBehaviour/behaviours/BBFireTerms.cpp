#include "game/ai/AIBotBehaviour/behaviours/BBFireTerms.h"

#include <algorithm>
#include <cmath>

#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBot/BotMain.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIKnowledge/Weapon.h"

namespace vorn::qz::ai::fireterms {

using mox2::Vec3;

float modifiedSoftStepFunc(float x)
{
    const float a = 2.0f * x - 0.95f;
    return static_cast<float>(std::pow(static_cast<double>(a), 21.0) * 1.012f + 1.0);
}

float targetDraw(std::int32_t& state, AIHandle equipment, AIHandle target)
{
    constexpr std::uint64_t kModulus = 2147483647u; // 2^31 - 1
    std::uint64_t s = (static_cast<std::uint64_t>(equipment) + 2u * static_cast<std::uint64_t>(target)) & 0x7FFFFFFFu;
    s = s * 24112u % kModulus;
    s = s * 26143u % kModulus;
    state = static_cast<std::int32_t>(s);
    return static_cast<float>(((s >> 7) | 1u) + 1u) / 16777216.0f;
}

bool passOver(Information* info, int side, const Bot::SpottedObject& record)
{
    if (!info || info->getSide() == side)
        return true;
    auto* physical = view<IPIPhysical>(info, IPTPhysical);
    if (!physical)
        return true;
    if (hasType(info->m_types, ITLowPriority) || hasType(info->m_types, ITVegetation) ||
        hasType(info->m_types, ITNoTemperature))
        return true;
    return !(physical->getHealth() > 0.0f) || (record.firedAt && record.hitCount < 0);
}

float attackFactor(BotMain* bot, AIHandle target, float now)
{
    float since = 0.0f;
    if (!bot || !bot->isAttacking(target, since))
        return 1.0f;
    return 1.5f - 0.5f * std::clamp((now - since) / 30.0f, 0.0f, 1.0f);
}

float sightFactor(const Bot::SpottedObject& record, float now)
{
    return record.lostSight ? 1.0f / ((now - record.lostSightTime) * 0.03f + 1.0f) : 1.0f;
}

WeaponRating rateWeapons(const std::vector<Weapon*>& weapons, int strengthType, const Bot::SpottedObject& record)
{
    WeaponRating rating;
    const std::size_t n = std::min<std::size_t>(weapons.size(), 8);
    for (std::size_t k = 0; k < n; ++k) {
        Weapon* w = weapons[k];
        WeaponTemplate* t = w ? w->getTemplate() : nullptr;
        if (!t)
            continue;
        const auto s = static_cast<float>(t->getStrength(strengthType));
        if (s == 0.0f)
            continue;
        rating.range = std::max(rating.range, t->m_maxRange);
        int ammo = w->getAmmo();
        if (ammo == -1)
            ammo = 65536;
        if (ammo <= 0)
            continue;
        const float missed = record.firedStrength[k] - record.hitStrength[k];
        const float value = s / ((missed * 20.0f + 10.0f) / static_cast<float>(ammo) + 1.0f);
        if (value > rating.value) {
            rating.value = value;
            rating.best = static_cast<int>(k);
        }
    }
    return rating;
}

float maxSpeedOf(Information* record)
{
    if (!view<IPIMobile>(record, IPTMobile))
        return 0.0f;
    auto* mobile = templatePart<AITemplateMobile>(record, AIOMobile);
    return mobile ? mobile->m_maxSpeed : 0.0f;
}

float engagementFactor(Information* own, IPIArmament* armament, Information* target, float e, float range,
                       const Vec3& dir, float& P)
{
    auto* targetMobile = view<IPIMobile>(target, IPTMobile);
    const Vec3 v = targetMobile ? targetMobile->getSpeed() : Vec3();
    const float speed = v.length();
    if (hasType(target->m_types, ITAir)) {
        if (armament->isAntiAircraft()) {
            if (e < 0.9f * range)
                return 1.0f;
        } else if (!(e <= 0.5f * range && speed <= 5.0f)) {
            return 0.0f;
        }
    }
    if (!targetMobile) {
        P = 0.5f;
        return 1.0f;
    }
    if (e <= range) {
        P = 0.5f;
        return 1.0f / (0.5f * speed + 1.0f);
    }
    auto* ownMobile = view<IPIMobile>(own, IPTMobile);
    const Vec3 ownVelocity = ownMobile ? ownMobile->getSpeed() : Vec3();
    if (maxSpeedOf(target) - maxSpeedOf(own) > 5.0f) {
        const Vec3 w(dir.z, 0.0f, -dir.x);
        const float closing = std::max(0.0f, dir.dot(v) - dir.dot(ownVelocity));
        const float crossing = std::max(0.0f, w.dot(v) - w.dot(ownVelocity));
        return 0.25f / (0.5f * speed + 2.0f * closing + 2.0f * crossing + 1.0f);
    }
    return 0.25f;
}

} // namespace vorn::qz::ai::fireterms

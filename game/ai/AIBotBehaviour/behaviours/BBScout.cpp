#include "game/ai/AIBotBehaviour/behaviours/BBScout.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIBase/botfaces/BotSensing.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"
#include "game/ai/AIBotBehaviour/behaviours/KindParts.h"
#include "game/ai/AIBotBehaviour/behaviours/Quadrants.h"
#include "game/ai/AIBotBehaviour/patterns/BBPScout.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/FireObject.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"

namespace vorn::qz::ai {

using mox2::Vec3;
using namespace quadrants;

namespace {

constexpr float kFacingCone = 0.087f;

float gameTime() { return IAITimer::instance ? IAITimer::instance->getGameTime() : 0.0f; }

// How much the sensing inertia counts under the bot's plan: nothing while
// it fires, half while it takes cover.
float inertiaFactor(Bot* bot)
{
    auto* root = dynamic_cast<BAPStatement*>(bot->getPlan());
    if (!root || root->getId() != BAPSTInfoWrapper)
        return 0.01f;
    switch (static_cast<BAPInfoWrapper*>(root)->getInfoType()) {
    case BAPITFire:
        return 0.0f;
    case BAPITTakeCover:
        return 0.005f;
    default:
        return 0.01f;
    }
}

bool turnable(Information* own)
{
    if (!own->getPlugIn(IPTMobile) || !own->m_object)
        return false;
    AITemplate* t = own->m_object->getAITemplate();
    auto* mobile = t ? static_cast<AITemplateMobile*>(t->getPlugIn(AIOMobile)) : nullptr;
    return mobile && mobile->m_isTurnable;
}

bool airAware(Information* own)
{
    if (hasType(own->m_types, ITAir))
        return true;
    auto* armament = static_cast<IPIArmament*>(own->getPlugIn(IPTArmament));
    return armament && armament->isAntiAircraft();
}

// A heard or lost enemy worth a look: with a unit view, and no aircraft
// unless the bot can fight them.
Information* considered(AIHandle handle, bool air)
{
    Information* info = resolveInformation(handle);
    if (!info || !info->getPlugIn(IPTUnit))
        return nullptr;
    return air || !hasType(info->m_types, ITAir) ? info : nullptr;
}

} // namespace

BBScout::BBScout(unsigned char id, unsigned char evaluationGroup, BBPScout* pattern, std::list<unsigned char> codes,
                 UrgeCurve* curve, float* weights)
    : BotBehaviour(weights, curve, parts::maxBots()),
      m_pattern(pattern)
{
    setUpKind(*this, id, evaluationGroup, pattern, codes);
    const auto n = static_cast<std::size_t>(getNBots());
    scoutInterest = new float[n];
    lastUpdateTimes = new float[n];
    quadrantTimes = new float[n];
    scoutQuadrants = new std::int32_t[n];
    m_placeholders.assign(n, nullptr);
    for (std::size_t i = 0; i < n; ++i) {
        scoutInterest[i] = 100.0f;
        lastUpdateTimes[i] = 0.0f;
        quadrantTimes[i] = 0.0f;
        scoutQuadrants[i] = -1;
        placeholder(static_cast<int>(i));
    }
}

BBScout::~BBScout()
{
    for (std::size_t i = 0; i < m_placeholders.size(); ++i) {
        InformationDummy* dummy = m_placeholders[i];
        const auto handle = static_cast<std::uint32_t>(targets[i]);
        if (dummy && informationManager && resolveInformation(handle) == dummy)
            informationManager->m_pool->freeHandle(handle);
        delete dummy;
    }
    delete[] scoutInterest;
    delete[] lastUpdateTimes;
    delete[] quadrantTimes;
    delete[] scoutQuadrants;
    delete[] targets;
}

InformationDummy* BBScout::placeholder(int i)
{
    InformationDummy*& dummy = m_placeholders[static_cast<std::size_t>(i)];
    if (dummy && resolveInformation(static_cast<std::uint32_t>(targets[i])) == dummy)
        return dummy;
    // A rebuilt pool leaves the old handle stale, or names another record.
    delete dummy;
    dummy = nullptr;
    targets[i] = -1;
    if (!informationManager)
        return nullptr;
    dummy = new InformationDummy(Vec3(), 0, 0u);
    targets[i] = static_cast<std::int32_t>(informationManager->m_pool->allocateHandle(dummy));
    return dummy;
}

void BBScout::reset(Bot* bot)
{
    const int i = slot(bot);
    if (i < 0)
        return;
    const std::int32_t kept = targets[i];
    BotBehaviour::reset(bot);
    targets[i] = kept; // the placeholder stays registered
}

float BBScout::calculateUrgency(Bot* bot, bool full, float)
{
    const int i = slot(bot);
    if (i < 0)
        return 0.0f;
    if (!m_pattern)
        return stopKind(*this, bot, i);
    if (!full) {
        targetChanged[i] = 0;
        if (m_pattern->isInitiated(bot))
            return urgencies[i];
        targetChanged[i] = urgencies[i] != 0.0f;
        urgencies[i] = 0.0f;
        return 0.0f;
    }

    // Without its own record, its physical view or its control object the
    // bot has nothing to look with.
    BotSensing* senses = bot->sensing();
    Information* own = resolveInformation(bot->getCurrentEquipment());
    auto* physical = own ? static_cast<IPIPhysical*>(own->getPlugIn(IPTPhysical)) : nullptr;
    auto* control = own && own->m_object
                        ? dynamic_cast<AIObjectControlInfo*>(own->m_object->getPlugIn(AIOControlInfo))
                        : nullptr;
    IAIEnvironment* environment = IAIEnvironment::instance;
    if (!senses || !physical || !control || !environment)
        return stopKind(*this, bot, i);
    const Vec3 p = own->getPosition();
    const int ownType = physical->getStrengthType();
    const bool canTurn = turnable(own);
    const bool air = airAware(own);
    const float now = gameTime();
    const float f = inertiaFactor(bot);

    float dangerFactor[8];
    std::fill(dangerFactor, dangerFactor + 8, 0.75f);
    if (targetChanged[i])
        quadrantTimes[i] = now - lastUpdateTimes[i];
    else
        quadrantTimes[i] += now - lastUpdateTimes[i];
    lastUpdateTimes[i] = now;

    if (bot->getIsScouting() && scoutQuadrants[i] != -1 && quadrantTimes[i] > 5.0f) {
        senses->resetSensingQuadInertia(static_cast<unsigned>(botQuadMapping[scoutQuadrants[i]]));
        scoutInterest[i] = 0.0f;
        quadrantTimes[i] = 0.0f;
    } else {
        scoutInterest[i] *= senses->getInvAttention();
    }
    if (senses->getInvAttention() == 0.0f) {
        senses->setInvAttention(1.0f);
        quadrantTimes[i] = 0.0f;
    }

    float interest[8];
    float peak[8] = {};
    QuadrantDanger danger[8];
    for (int q = 0; q < 8; ++q)
        interest[q] = senses->getSensingQuadInertia(static_cast<unsigned>(botQuadMapping[q])) * f;

    auto add = [&](const Vec3& at, float v, auto&& take) {
        int quads[2];
        computeQuadrants(quads[0], quads[1], p, at);
        for (const int q : quads) {
            interest[q] += v;
            if (v > peak[q]) {
                peak[q] = v;
                take(q);
            }
        }
    };

    const Bot::IncomingFire fire = environment->getIncommingFire(bot);
    for (const auto& entry : fire) {
        auto* shot = entry.first;
        if (!shot)
            continue;
        const float e = std::max(fireStrength(*shot, ownType, now), 0.1f);
        add(shot->m_from, e, [&](int q) { danger[q].setFire(shot); });
    }

    for (const Bot::SoundEmittingObject* s : bot->getSoundEmittingEnemyObjects()) {
        Information* heard = considered(s->handle, air);
        if (!heard)
            continue;
        float v = battleStrength(heard, ownType);
        if (!s->heard)
            v *= (now - s->time) / 30.0f;
        add(s->position, v, [&](int q) { danger[q].setInfo(s->handle); });
    }

    std::set<AIHandle> lost;
    for (const Bot::SpottedObject* o : bot->getSpottedEnemyObjects()) {
        if (!o->lostSight)
            continue;
        Information* g = considered(o->handle, air);
        if (!g)
            continue;
        lost.insert(o->handle);
        const Vec3 ep = g->getPosition();
        const float v = battleStrength(g, ownType) / (1.0f + 0.01f * (ep - p).length()) * (now - o->lostSightTime);
        add(ep, v, [&](int q) { danger[q].setInfo(o->handle); });
    }

    for (const auto& attacker : senses->getAttackers()) {
        auto* shot = attacker.second;
        if (!shot || lost.count(attacker.first))
            continue;
        add(shot->m_from, 10.0f * fireStrength(*shot, ownType, now), [&](int q) {
            dangerFactor[q] = 1.0f;
            danger[q].setFire(shot);
        });
    }

    float total = 0.0f;
    float most = interest[0];
    for (int q = 0; q < 8; ++q) {
        total += interest[q];
        most = std::max(most, interest[q]);
    }

    // The current quadrant keeps a tie; others are drawn for.
    int tied[8];
    int n = 0;
    bool keepsCurrent = false;
    for (int q = 0; q < 8; ++q)
        if (interest[q] == most) {
            tied[n++] = q;
            keepsCurrent = keepsCurrent || q == scoutQuadrants[i];
        }
    int c = tied[0];
    if (keepsCurrent)
        c = scoutQuadrants[i];
    else if (n > 1)
        c = tied[static_cast<int>(std::floor(drawUniform() * (static_cast<float>(n) - 0.01f)))];

    Vec3 dir;
    Vec3 at;
    if (danger[c].position(at)) {
        if (InformationDummy* dummy = placeholder(i))
            dummy->m_position = at;
        dir = at - p;
        dir.normalize();
        if (!canTurn && !control->validateCameraDirection(dir)) {
            const Vec3 up = own->getTransformation().getRow(1);
            Vec3 s = up.cross(dir);
            s.normalize();
            dir = s.cross(up);
        }
    } else {
        const float k =
            std::clamp(senses->getSensingQuadInertia(static_cast<unsigned>(botQuadMapping[c])), 0.0f, 25.0f);
        dir = getQuadRecommendedLookDirection(own, c, 1.0f - k / 30.0f);
    }

    const mox2::Mat4 camera = control->getCameraTransformation();
    if (std::abs(dir.dot(camera.getRow(1))) < kFacingCone && std::abs(dir.dot(camera.getRow(0))) < kFacingCone) {
        scoutQuadrants[i] = -1;
        targetChanged[i] = 1;
        urgencies[i] = 0.0f;
        return 0.0f;
    }
    const std::int32_t previous = scoutQuadrants[i];
    scoutQuadrants[i] = c;
    targetChanged[i] = c != previous;
    if (!canTurn && !control->validateCameraDirection(dir)) {
        urgencies[i] = 0.0f;
        return 0.0f;
    }
    m_pattern->init(dir, bot);

    const int id = static_cast<int>(bot->getBotId());
    const float r = (1.0f + parts::radioStrength(menu::RMArmorSpotted, id)) * (1.0f + parts::radioStrength(menu::RMTroopsSpotted, id)) *
                    (1.0f + parts::radioStrength(menu::RMArtillerySpotted, id)) * (1.0f + parts::radioStrength(menu::RMShipSpotted, id)) *
                    (1.0f + parts::radioStrength(menu::RMShipSpotted, id)) * (1.0f + parts::radioStrength(menu::RMFighterSpotted, id)) *
                    (1.0f + parts::radioStrength(menu::RMSniperSpotted, id));
    urgencies[i] = DecleiningSlopeCurve::calculate((0.1f * total + 0.2f * scoutInterest[i]) * r * dangerFactor[c]);
    return urgencies[i];
}

} // namespace vorn::qz::ai

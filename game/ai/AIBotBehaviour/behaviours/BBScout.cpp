/*
 * Scores eight quadrants around the bot, picks the one of most interest and starts the pattern
 * with a look into it. A full step runs updateAttention, fills a QuadrantInterest from the sensing
 * inertia and addSources, then goes through chooseQuadrant and lookDirection to the urgency. That
 * order matters: updateAttention reads the targetChanged and scoutQuadrants the previous step
 * left, and may reset an inertia that the scoring then reads. targets holds the handle of the
 * bot's placeholder record, not of an enemy, and so has to survive a reset.
 */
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
    // No plan, or a plan with another kind of root, counts in full, and the id is checked before
    // the static_cast. A quadrant inertia of 20 adds 0.2 to the interest normally, 0.1 in cover
    // and 0 while firing.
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

// Any missing link, from the mobile view to the template's plug-in, makes the bot count as unable
// to turn, and its looks are then checked against the camera's reach.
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
    // placeholder() reads m_placeholders and writes targets, so it runs after setUpKind and with
    // the list already sized and nulled. A quadrant of -1 stands for none.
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
        // The handle is given back only while it still names this record, since it may belong to
        // another by now. This comes before the delete, so the pool is not left with a handle to
        // freed memory.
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

// Answers null only without an information manager; targets[i] is then -1 and the caller has to do
// without. A record that is still registered is reused, so its handle stays the same from step to
// step.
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
    // Were targets[i] lost, placeholder() would take the record for stale and delete it while the
    // pool still held its handle.
    const std::int32_t kept = targets[i];
    BotBehaviour::reset(bot);
    targets[i] = kept; // the placeholder stays registered
}

namespace {

constexpr float kQuietDanger = 0.75f;     // a quadrant's danger factor unless an attacker is in it
constexpr float kQuadrantHold = 5.0f;     // s a scouted quadrant holds before it counts as seen
constexpr float kFireFloor = 0.1f;        // a shot counts at least this
constexpr float kSilenceSpan = 30.0f;     // s over which a silent enemy's weight grows back to full
constexpr float kLostDistanceScale = 0.01f;
constexpr float kAttackerWeight = 10.0f;  // an attacker's shot counts tenfold
constexpr float kMaxInertiaLook = 25.0f;  // the sensing inertia bends the recommended look up to this,
constexpr float kInertiaLookSpan = 30.0f; // out of this
constexpr float kTotalShare = 0.1f;       // the urgency: this of the total interest
constexpr float kScoutShare = 0.2f;       // and this of the scouting interest

// The interest in each of the eight quadrants and the strongest source
// seen in each.
struct QuadrantInterest {
    // Inertia enters interest but not peak, so a source needs only to beat 0 to become the danger
    // of its quadrant, however long that quadrant went unwatched.
    QuadrantInterest(const Vec3& p, BotSensing* senses, float inertia) : p(p)
    {
        std::fill(dangerFactor, dangerFactor + 8, kQuietDanger);
        for (int q = 0; q < 8; ++q)
            interest[q] = senses->getSensingQuadInertia(static_cast<unsigned>(botQuadMapping[q])) * inertia;
    }
    QuadrantInterest(const QuadrantInterest&) = delete; // the dangers point into themselves

    // Adds v in full to both quadrants of the source, so a source of 4 raises the summed interest
    // by 8. take runs only where v beats the peak, which lets the caller record the strongest
    // source; on a tie the earlier one stays.
    template <class Take>
    void add(const Vec3& at, float v, Take&& take)
    {
        int quads[2];
        computeQuadrants(quads[0], quads[1], p, at);
        for (const int q : quads) {
            interest[q] += v;
            if (v > peak[q]) {
                peak[q] = v;
                take(q);
            }
        }
    }

    Vec3 p;
    float dangerFactor[8];
    float interest[8];
    float peak[8] = {};
    QuadrantDanger danger[8];
};

// The shots at the bot, heard enemies (less while silent), lost ones (more
// the longer lost and the nearer) and attackers not lost.
void addSources(QuadrantInterest& q, Bot* bot, BotSensing* senses, IAIEnvironment* environment, int ownType, bool air,
                float now)
{
    const Bot::IncomingFire fire = environment->getIncommingFire(bot);
    for (const auto& entry : fire) {
        auto* shot = entry.first;
        if (!shot)
            continue;
        const float e = std::max(fireStrength(*shot, ownType, now), kFireFloor);
        q.add(shot->m_from, e, [&](int k) { q.danger[k].setFire(shot); });
    }

    for (const Bot::SoundEmittingObject* s : bot->getSoundEmittingEnemyObjects()) {
        Information* heard = considered(s->handle, air);
        if (!heard)
            continue;
        float v = battleStrength(heard, ownType);
        // An enemy of strength 5 counts 5 * 6 / 30 = 1 after 6 s of silence and 5 again after 30
        // s.
        if (!s->heard)
            v *= (now - s->time) / kSilenceSpan;
        q.add(s->position, v, [&](int k) { q.danger[k].setInfo(s->handle); });
    }

    std::set<AIHandle> lost;
    for (const Bot::SpottedObject* o : bot->getSpottedEnemyObjects()) {
        if (!o->lostSight)
            continue;
        Information* g = considered(o->handle, air);
        if (!g)
            continue;
        // Noted so that the attacker loop below does not count the same enemy again. An enemy that
        // considered() turned down is not in the set, so its shots still count there.
        lost.insert(o->handle);
        const Vec3 ep = g->getPosition();
        // Strength 2, at a distance of 100 and lost for 5 s, gives 2 / (1 + 0.01 * 100) * 5 = 5.
        // At the moment of the loss the weight is 0.
        const float v = battleStrength(g, ownType) / (1.0f + kLostDistanceScale * (ep - q.p).length()) *
                        (now - o->lostSightTime);
        q.add(ep, v, [&](int k) { q.danger[k].setInfo(o->handle); });
    }

    for (const auto& attacker : senses->getAttackers()) {
        auto* shot = attacker.second;
        if (!shot || lost.count(attacker.first))
            continue;
        // Attackers come last, so only another attacker can take a quadrant over from one. The
        // danger factor of 1 therefore holds just where the final danger is an attacker's shot;
        // adding another group after this one would break that.
        q.add(shot->m_from, kAttackerWeight * fireStrength(*shot, ownType, now), [&](int k) {
            q.dangerFactor[k] = 1.0f;
            q.danger[k].setFire(shot);
        });
    }
}

// The quadrant of the most interest; the current one keeps a tie, others
// are drawn for.
int chooseQuadrant(const float* interest, int current)
{
    float most = interest[0];
    for (int q = 0; q < 8; ++q)
        most = std::max(most, interest[q]);
    int tied[8];
    int n = 0;
    bool keepsCurrent = false;
    for (int q = 0; q < 8; ++q)
        if (interest[q] == most) {
            tied[n++] = q;
            keepsCurrent = keepsCurrent || q == current;
        }
    // A current of -1 matches no quadrant, so a bot that dropped its quadrant has no preference
    // among equals.
    if (keepsCurrent)
        return current;
    // The 0.01 keeps the index inside the list even for a draw of 1: with three tied quadrants, 1
    // * 2.99 floors to 2.
    if (n > 1)
        return tied[static_cast<int>(std::floor(drawUniform() * (static_cast<float>(n) - 0.01f)))];
    return tied[0];
}

// The spotting reports over the radio raise the urgency; the ship report
// counts twice.
float reportFactor(int id)
{
    // Silence leaves each factor at 1. A ship report of 0.5 alone gives 1.5 * 1.5 = 2.25, a sniper
    // report of 0.5 just 1.5.
    return (1.0f + parts::radioStrength(menu::RMArmorSpotted, id)) *
           (1.0f + parts::radioStrength(menu::RMTroopsSpotted, id)) *
           (1.0f + parts::radioStrength(menu::RMArtillerySpotted, id)) *
           (1.0f + parts::radioStrength(menu::RMShipSpotted, id)) *
           (1.0f + parts::radioStrength(menu::RMShipSpotted, id)) *
           (1.0f + parts::radioStrength(menu::RMFighterSpotted, id)) *
           (1.0f + parts::radioStrength(menu::RMSniperSpotted, id));
}

} // namespace

float BBScout::calculateUrgency(Bot* bot, bool full, float)
{
    const int i = slot(bot);
    if (i < 0)
        return 0.0f;
    if (!m_pattern)
        return stopKind(*this, bot, i);
    // A cheap step repeats the last urgency while the pattern runs. If the pattern has stopped
    // since, the change is read from the old urgency before that is cleared, so it is flagged once
    // and not on the cheap steps after it.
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
    const bool canTurn = turnable(own);
    const float now = gameTime();
    const float f = inertiaFactor(bot);

    updateAttention(bot, senses, i, now);
    QuadrantInterest q(p, senses, f);
    addSources(q, bot, senses, environment, physical->getStrengthType(), airAware(own), now);
    float total = 0.0f;
    for (int k = 0; k < 8; ++k)
        total += q.interest[k];
    // The previous quadrant is passed in so that equal interest does not make the bot swing from
    // side to side.
    const int c = chooseQuadrant(q.interest, scoutQuadrants[i]);
    const Vec3 dir = lookDirection(i, own, senses, control, canTurn, q.danger[c], c);

    const mox2::Mat4 camera = control->getCameraTransformation();
    // asin(0.087) is about 5 degrees: dir lies that close to the line at right angles to both
    // camera rows, which is taken as already facing it. A quadrant of -1 keeps updateAttention
    // from marking it as seen, and targetChanged makes the quadrant's clock start over.
    if (std::abs(dir.dot(camera.getRow(1))) < kFacingCone && std::abs(dir.dot(camera.getRow(0))) < kFacingCone) {
        scoutQuadrants[i] = -1;
        targetChanged[i] = 1;
        urgencies[i] = 0.0f;
        return 0.0f;
    }
    // The quadrant is stored even if the camera check below fails, so targetChanged compares
    // choices, not looks that were carried out.
    const std::int32_t previous = scoutQuadrants[i];
    scoutQuadrants[i] = c;
    targetChanged[i] = c != previous;
    // lookDirection may have levelled dir, and the result can still be out of the camera's reach.
    // The pattern is then not started with it.
    if (!canTurn && !control->validateCameraDirection(dir)) {
        urgencies[i] = 0.0f;
        return 0.0f;
    }
    m_pattern->init(dir, bot);
    const float r = reportFactor(static_cast<int>(bot->getBotId()));
    // With a total of 10, a scouting interest of 100, no reports and a quiet quadrant, the curve
    // is given (1 + 20) * 1 * 0.75 = 15.75. With an attacker's shot as the danger it would be
    // given 21.
    urgencies[i] =
        DecleiningSlopeCurve::calculate((kTotalShare * total + kScoutShare * scoutInterest[i]) * r * q.dangerFactor[c]);
    return urgencies[i];
}

void BBScout::updateAttention(Bot* bot, BotSensing* senses, int i, float now)
{
    // The flag still belongs to the previous step. A new quadrant starts with the time since that
    // step, an unchanged one adds it to what it has.
    if (targetChanged[i])
        quadrantTimes[i] = now - lastUpdateTimes[i];
    else
        quadrantTimes[i] += now - lastUpdateTimes[i];
    lastUpdateTimes[i] = now;
    // A quadrant scouted long enough counts as seen.
    if (bot->getIsScouting() && scoutQuadrants[i] != -1 && quadrantTimes[i] > kQuadrantHold) {
        // The scoring that follows reads this inertia, so clearing it lets the other quadrants win
        // the next choice.
        senses->resetSensingQuadInertia(static_cast<unsigned>(botQuadMapping[scoutQuadrants[i]]));
        scoutInterest[i] = 0.0f;
        quadrantTimes[i] = 0.0f;
    } else {
        scoutInterest[i] *= senses->getInvAttention();
    }
    // An inverse attention of 0 works as a one-time signal: the product above has used it to wipe
    // the interest, and setting it back to 1 afterwards keeps later steps from doing so again.
    if (senses->getInvAttention() == 0.0f) {
        senses->setInvAttention(1.0f);
        quadrantTimes[i] = 0.0f;
    }
}

Vec3 BBScout::lookDirection(int i, Information* own, BotSensing* senses, AIObjectControlInfo* control, bool canTurn,
                            const QuadrantDanger& danger, int c)
{
    Vec3 dir;
    Vec3 at;
    if (danger.position(at)) {
        // targets[i] names this record, so moving the record moves what the handle stands for.
        if (InformationDummy* dummy = placeholder(i))
            dummy->m_position = at;
        dir = at - own->getPosition();
        dir.normalize();
        // A bot that cannot turn looks level along the direction.
        if (!canTurn && !control->validateCameraDirection(dir)) {
            // The two cross products take out the part of dir along the bot's own up axis. With up
            // (0, 1, 0) and dir (0.6, 0.8, 0), s becomes (0, 0, -1) and dir (1, 0, 0).
            const Vec3 up = own->getTransformation().getRow(1);
            Vec3 s = up.cross(dir);
            s.normalize();
            dir = s.cross(up);
        }
        return dir;
    }
    // More inertia lowers the last argument: 0 gives 1, 15 gives 0.5, and the cap at 25 keeps it
    // from falling below 1/6.
    const float k =
        std::clamp(senses->getSensingQuadInertia(static_cast<unsigned>(botQuadMapping[c])), 0.0f, kMaxInertiaLook);
    return getQuadRecommendedLookDirection(own, c, 1.0f - k / kInertiaLookSpan);
}

} // namespace vorn::qz::ai

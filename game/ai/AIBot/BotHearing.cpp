// What a bot hears and the shots around it: sources heard by chance and
// forgotten 30 seconds after they fell silent, the incoming fire and its
// attackers decaying with time, and the fate of the bot's tracked shot.

#include <algorithm>

#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBot/BotMain.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/FireObject.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"
#include "game/ai/AIKnowledge/Weapon.h"
#include "game/objects/services/IAICollisionHandler.h"

namespace vorn::qz::ai {

using mox2::Vec3;

AI_POOLED_CLASS_DEFINE(Bot::SoundEmittingObject, s_soundPool, 64)

constinit mox2::Random g_randomGenerator{};

namespace {

constexpr float kWeaponHeardFor = 3.0f;
// For this long after its own shot the bot takes up no new source. Sources already tracked are
// shut out for the shorter time below.
constexpr float kDeafAfterFiring = 3.0f;
constexpr float kNoReHearingAfterFiring = 1.0f;
constexpr float kForgetSilentAfter = 30.0f;

float draw() { return mox2::uniformFromRaw(g_randomGenerator.getRaw()); }

// Returns the mobile plug-in, or null for a null object or one whose flags lack AIOMobile. The
// flag is tested before the plug-in is asked for.
AIObjectMobile* mobileOf(AIObject* object)
{
    return object && ((object->getFlags() >> AIOMobile) & 1u) ? static_cast<AIObjectMobile*>(object->getPlugIn(AIOMobile))
                                                               : nullptr;
}

// Shot strength of one type, decayed by the record's age.
float decayed(const FireObject* shot, int type, float now)
{
    // A type outside the strength table counts as no strength. Otherwise a strength of 10 with
    // weight 0.5 has fallen to 10 / (2 * 0.5 + 1) = 5 after two seconds.
    if (type < 0 || static_cast<std::size_t>(type) >= shot->m_strengths.size())
        return 0.0f;
    return shot->m_strengths[static_cast<std::size_t>(type)] / ((now - shot->m_time) * shot->m_weight + 1.0f);
}

} // namespace

// Decides by chance whether the bot hears the source now. A recent shot is tried first, and if
// that fails the noise of movement gets a roll of its own. Two calls with the same state may
// therefore differ.
bool BotMain::soundPerceptionCalculation(AIHandle, Information* record)
{
    Information* own = equipment();
    AIObject* emitter = record ? record->m_object : nullptr;
    if (!own || !emitter)
        return false;
    const float d = (emitter->getPosition() - own->getPosition()).length();
    // These values serve a bot whose own record or object has no mobile part. It then also counts
    // as standing still.
    float hMax = 0.15f, hMin = 0.01f, m = 0.0f;
    if (own->hasPlugIn(IPTMobile)) {
        if (AIObjectMobile* mobile = mobileOf(own->m_object)) {
            hMax = mobile->getHearingProbabilityMax();
            hMin = mobile->getHearingProbabilityMin();
            const float speed = static_cast<IPIMobile*>(own->getPlugIn(IPTMobile))->getSpeedMagnitude();
            const float maxSpeed = mobile->m_template->m_maxSpeed;
            // A template without a top speed counts any motion as full.
            m = maxSpeed > 0.0f ? std::min(speed / maxSpeed, 1.0f) : (speed > 0.0f ? 1.0f : 0.0f);
        }
    }
    // The draw must exceed a threshold that grows with the relative distance a and shrinks with
    // the bot's own speed share m. With the default values, a = 0.5 and m = 0, it is 0.5 * 0.01 +
    // 0.5 * 0.15 = 0.08; at m = 0.5 it is 0.04, and at full speed 0.
    const auto heard = [&](float a) { return draw() > (1.0f - m) * ((1.0f - a) * hMin + a * hMax); };
    const float now = gameTime();
    if (record->hasPlugIn(IPTArmament)) {
        Weapon* weapon = static_cast<IPIArmament*>(record->getPlugIn(IPTArmament))->getLastFiredWeapon();
        WeaponTemplate* weaponTemplate = weapon ? weapon->getTemplate() : nullptr;
        if (weaponTemplate && now - weapon->getTimeOfFiring() < kWeaponHeardFor) {
            const float radius = weaponTemplate->m_soundSphereRadius;
            // The test for a positive radius comes first because the distance is divided by it.
            if (radius > 0.0f && d <= radius && heard(d / radius))
                return true;
        }
    }
    if (!record->hasPlugIn(IPTMobile))
        return false;
    // A crouching or lying soldier makes no movement noise, though his shots were already tried
    // above.
    if (hasType(record->m_types, ITSoldier)) {
        const int pose = emitter->getSoldierPose();
        if (pose == SPCrouching || pose == SPLying)
            return false;
    }
    AIObjectMobile* mobile = mobileOf(emitter);
    // The current radius decides whether the source is in reach, while the maximum radius scales
    // the distance. With a current radius of 20, a maximum of 40 and a distance of 10, a is 0.25.
    if (!mobile || mobile->getSoundSphereRadius() < d || mobile->getSoundSphereRadiusMax() <= 0.0f)
        return false;
    return heard(d / mobile->getSoundSphereRadiusMax());
}

// Starts tracking a newly heard mobile source. The handle goes into the sorted m_trackedSounds and
// the sound into m_soundQueue; the two must stay in step, since a handle without a queue entry
// would be ignored from then on.
void BotMain::event_soundEmitter(AIHandle handle)
{
    const float now = gameTime();
    if (now - m_lastFiringTime < kDeafAfterFiring)
        return;
    // Most sources heard in a frame are tracked already: one search over the
    // sorted handles, before the record is even resolved (a tracked source
    // is ignored either way).
    const auto tracked = std::lower_bound(m_trackedSounds.begin(), m_trackedSounds.end(), handle);
    if (tracked != m_trackedSounds.end() && *tracked == handle)
        return;
    Information* record = resolveInformation(handle);
    if (!record || !record->hasPlugIn(IPTMobile))
        return;
    if (!soundPerceptionCalculation(handle, record))
        return;
    // The search position is still valid because m_trackedSounds has not changed since. Inserting
    // there keeps the handles sorted, which each binary search relies on.
    m_trackedSounds.insert(tracked, handle);
    auto* sound = new SoundEmittingObject();
    sound->handle = handle;
    sound->heard = true;
    sound->position = record->m_object->getPosition();
    sound->time = now;
    record->setTime(now, 0.5f);
    m_soundQueue.emplace_back(now, sound);
}

// Removes a source from both containers and frees it. The handle is copied before its owner is
// deleted. m_soundEmittingEnemyObjects may still hold the freed pointer, so the caller has to
// rebuild that list, as updateHearingMemory does at its end.
void BotMain::dropSound(SoundQueue::iterator entry)
{
    const AIHandle handle = entry->second->handle;
    const auto tracked = std::lower_bound(m_trackedSounds.begin(), m_trackedSounds.end(), handle);
    if (tracked != m_trackedSounds.end() && *tracked == handle)
        m_trackedSounds.erase(tracked);
    delete entry->second;
    m_soundQueue.erase(entry);
}

void BotMain::updateHearingMemory(const double& budget)
{
    const double deadline = updateTime() + budget;
    const float now = gameTime();
    const bool recentlyFired = now - m_lastFiringTime < kNoReHearingAfterFiring;
    // The count is fixed at the start and each kept entry goes to the back, so no source is
    // visited twice in one call. What the budget leaves over is at the front next time.
    for (std::size_t n = m_soundQueue.size(); n > 0 && updateTime() < deadline; --n) {
        const auto front = m_soundQueue.begin();
        SoundEmittingObject* sound = front->second;
        Information* record = resolveInformation(sound->handle);
        if (!record || !record->m_object) {
            dropSound(front);
            continue;
        }
        if (!recentlyFired && soundPerceptionCalculation(sound->handle, record)) {
            sound->heard = true;
            sound->time = now;
            sound->position = record->m_object->getPosition();
            record->setTime(now, 0.5f);
        } else if (sound->heard) {
            // The time now marks the start of the silence. A source that falls silent at 101 and
            // is not heard again is dropped at the first visit after 131.
            sound->heard = false;
            sound->time = now;
        } else if (now - sound->time > kForgetSilentAfter) {
            dropSound(front);
            continue;
        }
        // To the back; the tracked handle's place stays valid.
        front->first = now;
        m_soundQueue.splice(m_soundQueue.end(), m_soundQueue, front);
    }
    // Written over in place: a node made or freed only when the list grows
    // or shrinks.
    auto at = m_soundEmittingEnemyObjects.begin();
    // The list takes in silent sources that are still remembered and those the budget did not
    // reach. It borrows the pointers; the queue owns them.
    for (auto& [time, sound] : m_soundQueue) {
        if (at == m_soundEmittingEnemyObjects.end()) {
            m_soundEmittingEnemyObjects.push_back(sound);
        } else {
            *at = sound;
            ++at;
        }
    }
    m_soundEmittingEnemyObjects.erase(at, m_soundEmittingEnemyObjects.end());
}

// Sums the decayed strength of the recorded shots, frees those that have timed out and keeps the
// newest shot of each attacker. m_attackers points at shots owned by m_incomingFire, and that
// decides when a shot may be deleted.
void BotMain::updateIncomingFire()
{
    m_incomingFireTotalStrength = 0.0f;
    m_incomingFireTotalStrengthAgainstSelf = 0.0f;
    Information* own = equipment();
    auto* physical = own && own->hasPlugIn(IPTPhysical) ? static_cast<IPIPhysical*>(own->getPlugIn(IPTPhysical))
                                                        : nullptr;
    const int ownType = physical ? physical->getStrengthType() : 0;
    const float now = gameTime();
    if (!m_incomingFire.empty()) {
        // Up to 12 shots are kept for 5 seconds each; 30 shots only for 2. The list is known not
        // to be empty, so the division holds.
        const float timeOut = std::min(60.0f / static_cast<float>(m_incomingFire.size()), 5.0f);
        for (auto entry = m_incomingFire.begin(); entry != m_incomingFire.end();) {
            auto [shot, attacker] = *entry;
            const float weight = shot->m_hit ? 10.0f : 1.0f;
            float sum = 0.0f;
            for (int type = 0; type < 6; ++type)
                sum += decayed(shot, type, now);
            m_incomingFireTotalStrength += weight * sum;
            if (physical)
                m_incomingFireTotalStrengthAgainstSelf += weight * decayed(shot, ownType, now);
            if (now - shot->m_time > timeOut) {
                // A timed-out shot stays while it is its attacker's latest, because deleting it
                // would leave m_attackers with a dangling pointer.
                const auto latest = m_attackers.find(attacker);
                if (latest == m_attackers.end() || latest->second != shot) {
                    delete shot;
                    entry = m_incomingFire.erase(entry);
                    continue;
                }
            } else {
                const auto [latest, inserted] = m_attackers.emplace(attacker, shot);
                if (!inserted && shot->m_time > latest->second->m_time)
                    latest->second = shot;
            }
            ++entry;
        }
    }
    m_attackerStrength = 0.0f;
    if (m_attackers.empty())
        return;
    // One attacker is remembered for 300 seconds, ten for 30, and thirty or more for 10. This is
    // longer than the 5 seconds a shot can last, so a forgotten attacker's shot is already due to
    // be freed by the next call.
    const float timeOut = std::max(300.0f / static_cast<float>(m_attackers.size()), 10.0f);
    for (auto entry = m_attackers.begin(); entry != m_attackers.end();) {
        if (now - entry->second->m_time >= timeOut) {
            entry = m_attackers.erase(entry);
            continue;
        }
        // Each attacker adds one shot, measured against the bot's own type and without the tenfold
        // weight for hits.
        m_attackerStrength += decayed(entry->second, ownType, now);
        ++entry;
    }
}

// Gives the time of the attacker's latest remembered shot, or -1000 when there is none.
bool BotMain::isAttacking(AIHandle attacker, float& time) const
{
    const auto found = m_attackers.find(attacker);
    if (found == m_attackers.end()) {
        time = -1000.0f;
        return false;
    }
    time = found->second->m_time;
    return true;
}

void BotMain::event_shotHit(int shotId, mox2::world::IObject* hit, const Vec3& position)
{
    // Striking anything but the target is handled as a miss.
    if (hit != m_fireCorrection.target) {
        event_shotMissed(shotId, position);
        return;
    }
    // A known result without a miss is the state in which event_firing follows the next shot.
    m_fireCorrection.hit = true;
    m_fireCorrection.resultKnown = true;
    m_fireCorrection.missed = false;
}

void BotMain::event_shotMissed(int shotId, const Vec3& position)
{
    // Shots other than the tracked one do not touch the correction data.
    if (shotId != m_fireCorrection.shot)
        return;
    FireCorrectionData& data = m_fireCorrection;
    data.missPosition = position;
    data.missTime = gameTime();
    data.hit = false;
    data.resultKnown = true;
    const int id = static_cast<int>(m_botId);
    if (IAICollisionHandler* handler = IAICollisionHandler::instance) {
        data.prePoint = handler->botProjectilePrePoint(id);
        data.postPoint = handler->botProjectilePostPoint(id);
        data.targetPoint = handler->botProjectileTargetPoint(id);
        data.maxHeight = handler->botProjectileMaxHeight(id);
        data.passedTarget = handler->botProjectilePassedPoint(id);
    }
    // While missed stays set, event_firing follows no further shot; setFiringTarget clears it for
    // a new target.
    data.missed = true;
    if (IAICollisionHandler* handler = IAICollisionHandler::instance)
        handler->removeBotProjectile(id);
}

void BotMain::event_shotTimeOut(int shotId)
{
    if (shotId != m_fireCorrection.shot)
        return;
    // A timeout closes the shot without judging it: hit and missed keep their values.
    m_fireCorrection.resultKnown = true;
    if (IAICollisionHandler* handler = IAICollisionHandler::instance)
        handler->removeBotProjectile(static_cast<int>(m_botId));
}

} // namespace vorn::qz::ai

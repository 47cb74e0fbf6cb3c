// The bot's vision: one distance ring of its view per sweep, gathered,
// sorted nearest first and line-tested within the budget, resumed in later
// frames; the smoke clouds; the compass quadrants of the view.

#include <algorithm>
#include <cmath>

#include "engine/GeomPatchTerrain/UnderGrowthManager.h"
#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/interfaces/IAIDebugRenderer.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBot/BotMain.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"
#include "game/objects/services/IGame.h"

namespace vorn::qz::ai {

using mox2::Mat4;
using mox2::Vec3;

SmokyVisionmanager g_smokymanager;

namespace {

constexpr float kHalfPi = 1.5707964f;

struct FrustumAngle {
    float angle;       // field of view, radians
    float quarterCos;  // a turn past this cosine restarts the near ring
};

// For 1.0471976, which is 60 degrees, a quarter is 15 degrees and quarterCos about 0.966. A larger
// turn gives a smaller cosine, hence the "<=" test in sense.
FrustumAngle entry(float angle) { return {angle, std::cos(angle / 4.0f)}; }

// By obstructed view x 3 + ring.
const FrustumAngle tweak_frustumUpdateAngle[6] = {
    entry(1.7453293f), entry(1.0471976f), entry(0.5235988f),
    entry(1.3089969f), entry(0.7853982f), entry(0.2617994f),
};

struct RingFractions {
    float nearFraction;
    float farFraction;
};

// Shares of the view distance by ring: at 200 the rings run from 0 to 100, 100 to 150 and 150 to
// 200. Each begins where the one before ends, so three sweeps leave no gap in depth.
const RingFractions tweak_frustumUpdateStateMinMaxDistances[3] = {{0.0f, 0.5f}, {0.5f, 0.75f}, {0.75f, 1.0f}};

// These hold world x and z: north is +z and east is +x, the same flattening computeQuadrants
// applies to a direction.
const mox2::Vec2 north(0.0f, 1.0f);
const mox2::Vec2 east(1.0f, 0.0f);
const mox2::Vec2 northEast(0.70710677f, 0.70710677f);
const mox2::Vec2 southEast(0.70710677f, -0.70710677f);

// Objects of other sides strictly inside the view distance; sideless ones
// only when they are units.
class SideFilter : public AIObjectPredicate {
public:
    SideFilter(int side, const Vec3& centre, float radiusSquared)
        : m_side(side), m_centre(centre), m_radiusSquared(radiusSquared)
    {
    }
    bool predicate(IAIObject* object) override
    {
        AITemplate* aiTemplate = object->getAITemplate();
        int side = object->getSide();
        // An object without a side of its own counts for its template's side, so the two tests
        // below work on that fallback.
        if (side == 0 && aiTemplate)
            side = aiTemplate->m_side;
        if (side == m_side)
            return false;
        if (side == 0 && !(aiTemplate && ((aiTemplate->m_plugInMask >> AIOUnit) & 1u)))
            return false;
        // Measured from the bot's own position, not from the camera that places the frustum;
        // squared on both sides to spare the root.
        return (object->getPosition() - m_centre).lengthSquared() < m_radiusSquared;
    }

private:
    int m_side;
    Vec3 m_centre;
    float m_radiusSquared;
};

struct InfoDistPred {
    bool operator()(const std::pair<float, AIHandle>& a, const std::pair<float, AIHandle>& b) const
    {
        return a.first < b.first;
    }
};

bool isUnit(AIObject* object) { return (object->getFlags() >> AIOUnit) & 1u; }

AIObjectUnit* unitOf(AIObject* object)
{
    return isUnit(object) ? static_cast<AIObjectUnit*>(object->getPlugIn(AIOUnit)) : nullptr;
}

bool hasExposedSoldier(AIObject* object)
{
    // Null is accepted because exposedPartner passes on the occupied object unchecked.
    AIObjectUnit* unit = object ? unitOf(object) : nullptr;
    return unit && unit->m_template && unit->m_template->m_hasExposedSoldier;
}

// Scales the quadrants of one set of four (base 0 or 4) by how much of each
// the sensing frustum of half-angle h covers.
void coverQuadrants(float* inertia, int base, int quadrant, float cosine, float h)
{
    // Angle from the view direction to the quadrant's counter-clockwise edge. The clamp keeps a
    // cosine rounded slightly past 1 from turning acos into NaN.
    const float t = std::acos(std::clamp(cosine, 0.0f, 1.0f));
    const int q = quadrant - base;
    float covered;
    // Overlap past the counter-clockwise edge. Quadrants are numbered clockwise, so that neighbour
    // is q + 3 modulo 4. With h at 50 degrees and the view centred (t = 45), s1 is 5 degrees: the
    // neighbour keeps 1 - 5/90, about 0.94 of its value.
    const float s1 = h - t;
    if (s1 > 0.0f) {
        inertia[base + (q + 3) % 4] *= 1.0f - s1 / kHalfPi;
        covered = kHalfPi;
    } else {
        covered = kHalfPi + s1;
    }
    // The same for the clockwise edge. A negative s2 is the part of the own quadrant left
    // uncovered on that side, so it is added to covered: with h at 7.5 and t at 45 degrees,
    // covered goes 52.5, then 15, and the quadrant keeps about 0.83.
    const float s2 = h - (kHalfPi - t);
    if (s2 > 0.0f)
        inertia[base + (q + 1) % 4] *= 1.0f - s2 / kHalfPi;
    else
        covered += s2;
    inertia[quadrant] *= 1.0f - covered / kHalfPi;
}

} // namespace

bool isInHidableUndergrowth(const Vec3& position)
{
    if (!mox2::geom::underGrowthManager || !game)
        return false;
    const int material = mox2::geom::underGrowthManager->getMaterial(position.x, position.z);
    const auto& hidable = game->gethidableUndergrowthMaterials();
    // The sign is tested before the cast: a negative material would become a huge unsigned number.
    return material >= 0 &&
           std::find(hidable.begin(), hidable.end(), static_cast<std::uint32_t>(material)) != hidable.end();
}

void SmokyVisionmanager::tick(float elapsed)
{
    // The index stays put after an erase, because the next cloud has moved into that slot; so each
    // cloud ages exactly once per call.
    for (std::size_t i = 0; i < m_clouds.size();) {
        m_clouds[i].life -= elapsed;
        if (m_clouds[i].life <= 0.0f)
            m_clouds.erase(m_clouds.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

bool SmokyVisionmanager::isInSmoky(const Vec3& position) const
{
    // The radius is shared by all clouds and read at each test, so changing m_radius resizes
    // existing clouds, while m_life is copied into a cloud when it is added.
    return std::any_of(m_clouds.begin(), m_clouds.end(), [&](const Smoky& cloud) {
        return (position - cloud.position).length() < m_radius;
    });
}

bool computeQuadrants(int& axisQuadrant, int& diagonalQuadrant, float& axisCosine, float& diagonalCosine,
                      const Vec3& direction)
{
    mox2::Vec2 d(direction.x, direction.z);
    // Below a horizontal length of about 1.2e-7 the heading means nothing and normalizing would
    // blow up rounding noise. The outputs are left untouched.
    if (d.lengthSquared() < 1.4210855e-14f)
        return false;
    d.normalize();
    // The signs of these two dot products tell which side of each diagonal d lies on, which
    // singles out one axis-centred quadrant. For d = (0.6, 0.8), dNE is 0.99 and dSE is -0.14:
    // north, with cosine 0.14 to its north-west edge.
    const float dNE = d.dot(northEast);
    const float dSE = d.dot(southEast);
    if (dNE >= 0.0f && dSE < 0.0f) {
        axisQuadrant = 0;
        axisCosine = -dSE;
    } else if (dNE >= 0.0f) {
        axisQuadrant = 1;
        axisCosine = dNE;
    } else if (dSE >= 0.0f) {
        axisQuadrant = 2;
        axisCosine = dSE;
    } else {
        axisQuadrant = 3;
        axisCosine = -dNE;
    }
    // The same with the axes as borders: (0.6, 0.8) falls in quadrant 4 with cosine 0.8 to north.
    // Exactly north also belongs to 4, as its own counter-clockwise edge.
    const float dN = d.dot(north);
    const float dE = d.dot(east);
    if (dN >= 0.0f && dE >= 0.0f) {
        diagonalQuadrant = 4;
        diagonalCosine = dN;
    } else if (dE >= 0.0f) {
        diagonalQuadrant = 5;
        diagonalCosine = dE;
    } else if (dN < 0.0f) {
        diagonalQuadrant = 6;
        diagonalCosine = -dN;
    } else {
        diagonalQuadrant = 7;
        diagonalCosine = -dE;
    }
    return true;
}

// Each quadrant's inertia grows by the game time passed, then shrinks by the share of it now in
// view: a quadrant wholly covered drops to 0, an unwatched one keeps growing.
void BotMain::updateSensingQuads()
{
    const float h = tweak_frustumUpdateAngle[m_obstructedView * 3 + m_sensingRing].angle * 0.5f;
    const float now = gameTime();
    for (float& inertia : m_sensingQuadInertia)
        inertia += now - m_lastQuadUpdateTime;
    // Stored before the returns below, so that time already added is not added again when there is
    // no player or the view is vertical.
    m_lastQuadUpdateTime = now;
    if (!m_player)
        return;
    int axis = 0, diagonal = 0;
    float axisCosine = 0.0f, diagonalCosine = 0.0f;
    if (!computeQuadrants(axis, diagonal, axisCosine, diagonalCosine, m_player->getCameraTransformation().getRow(2)))
        return;
    // Both sets describe the same full circle, turned by 45 degrees against each other, so each is
    // scaled on its own.
    coverQuadrants(m_sensingQuadInertia, 0, axis, axisCosine, h);
    coverQuadrants(m_sensingQuadInertia, 4, diagonal, diagonalCosine, h);
}

// A sweep goes through m_sensingStage: 0 gathers, 1 sorts, 2 line-tests, 3 is finished. When the
// budget runs out the stage stays as it is, and the next call goes on from there.
void BotMain::sense(const double& budget)
{
    const double t0 = updateTime();
    Information* own = equipment();
    if (!own || !own->m_object || !m_player)
        return;
    const Mat4 camera = m_player->getCameraTransformation();
    m_obstructedView = hasType(own->m_types, ITObstructedView) ? 1 : 0;
    const FrustumAngle* row = &tweak_frustumUpdateAngle[m_obstructedView * 3];
    // The ring changes only after a finished sweep. m_sensingFrustum still holds the camera of the
    // last gathering, so the dot product below measures the turn since then.
    if (m_sensingStage == 3) {
        m_sensingStage = 0;
        m_sensingRing = (m_sensingRing + 1) % 3;
        // Turned by a quarter of the ring's angle or more: near ring first.
        if (camera.getRow(2).dot(m_sensingFrustum.getTransformation().getRow(2)) <= row[m_sensingRing].quarterCos)
            m_sensingRing = 0;
    }
    // Standing in smoke shrinks the whole view, rings included: the near ring then ends at 1.1.
    const float viewDistance = g_smokymanager.isInSmoky(own->getPosition()) ? 2.2f : m_player->getViewDistance();
    // Rebuilt on each call with the row's first angle and the full distance, because candidates
    // gathered in an earlier frame must be checked against the present view.
    m_visionFrustum.setupFrustum(row[0].angle, 1.0f, 0.01f, viewDistance);
    m_visionFrustum.transform(camera);
    // Gathering and sorting each run to their end; the budget is looked at only after them and
    // between candidates.
    const auto spent = [&] { return updateTime() - t0 > budget; };
    if (m_sensingStage == 0) {
        checkpointPassed("SSns0");
        gatherCandidates(own, camera, viewDistance);
        if (spent())
            return;
    }
    if (m_sensingStage == 1) {
        checkpointPassed("SSns1");
        // Nearest first, so a short budget goes to the closest objects.
        std::sort(m_candidates.begin(), m_candidates.end(), InfoDistPred());
        m_sensingStage = 2;
        if (spent())
            return;
    }
    if (m_sensingStage == 2) {
        checkpointPassed("Sns2");
        testCandidates(own, camera.getRow(3), t0, budget);
    }
}

void BotMain::gatherCandidates(Information* own, const Mat4& camera, float viewDistance)
{
    const RingFractions& ring = tweak_frustumUpdateStateMinMaxDistances[m_sensingRing];
    const float farDistance = viewDistance * ring.farFraction;
    // The near ring starts at 0.01 rather than at its fraction's 0, keeping the near plane off the
    // eye.
    const float nearDistance = m_sensingRing == 0 ? 0.01f : viewDistance * ring.nearFraction;
    m_sensingFrustum.setupFrustum(tweak_frustumUpdateAngle[m_obstructedView * 3 + m_sensingRing].angle, 1.0f,
                                  nearDistance, farDistance);
    m_sensingFrustum.transform(camera);
    updateSensingQuads();
    const Vec3 from = own->getPosition();
    std::vector<IAIObject*> objects;
    // The filter uses the whole view distance; the limits of the ring come from the frustum alone.
    SideFilter filter(m_side, from, viewDistance * viewDistance);
    if (IAIEnvironment* environment = IAIEnvironment::instance)
        environment->getWorldFrustumObjects(objects, m_sensingFrustum, &filter);
    m_candidates.clear();
    IAIMain* main = IAIMain::instance;
    for (IAIObject* seen : objects) {
        auto* object = static_cast<AIObject*>(seen);
        // Concealment applies to human soldiers only and is decided anew at each gathering, so one
        // missed now can become a candidate in a later sweep.
        if (object->isOfType(ITSoldier) && main && main->isHumanPlayer(seen) && isConcealed(object, from, viewDistance))
            continue;
        addCandidate(object, from);
        addExposedOccupier(object, from);
        // The cursor belongs to the object's walk over its secondary objects; both calls must
        // share it.
        int it = 0;
        for (AIObject* secondary = object->getFirstSecondaryObject(it); secondary;
             secondary = object->getSecondaryObject(it))
            addExposedOccupier(secondary, from);
    }
    m_candidateIndex = 0;
    m_lastGatheringTime = gameTime();
    // Set last, together with the reset index: stages 1 and 2 rely on a fresh list. Without an
    // environment the list is empty and the sweep simply finishes.
    m_sensingStage = 1;
}

bool BotMain::isConcealed(AIObject* soldier, const Vec3& from, float viewDistance)
{
    const Vec3& position = soldier->getPosition();
    const float d = (position - from).length();
    // Chance of staying visible. Under 15 units it is not lowered. On a night level, at 100 with a
    // view distance of 150, it is 0.9, and a draw of 0.9 or more conceals.
    float p = 1.0f;
    if (d >= 15.0f) {
        if (game && game->getIsNightLevel())
            p -= 0.1f;
        if (d < viewDistance / 3.0f)
            p -= 0.15f;
        if (isInHidableUndergrowth(position)) {
            // Either pose brings p under the 0.1 tested below, so such a soldier is concealed
            // without a draw.
            const int pose = soldier->getSoldierPose();
            if (pose == SPLying)
                p = 0.0f;
            else if (pose == SPCrouching)
                p = 0.02f;
        }
    }
    if (p < 0.1f)
        return true;
    // Relies on the caller having checked IAIMain::instance.
    if (IAIMain::instance->getAIRandomValue() >= p)
        return true;
    return g_smokymanager.isInSmoky(position) && d > 2.0f;
}

void BotMain::addCandidate(IAIObject* object, const Vec3& from)
{
    auto* ai = static_cast<AIObject*>(object);
    // The squared distance is enough for sorting. A handle is kept instead of the pointer, since
    // the test may come frames later; testCandidates resolves it again.
    m_candidates.emplace_back((ai->getPosition() - from).lengthSquared(),
                              static_cast<AIHandle>(ai->getInformation(m_side)));
}

void BotMain::addExposedOccupier(AIObject* object, const Vec3& from)
{
    AIObjectUnit* unit = unitOf(object);
    if (!unit || !unit->m_template || !unit->m_template->m_hasExposedSoldier || !unit->isOccupied())
        return;
    // The occupier goes straight in, without SideFilter or isConcealed: the unit it sits in has
    // passed for it.
    if (IAIObject* occupier = unit->getOccupier())
        addCandidate(occupier, from);
}

// Finds the other half of a soldier-and-vehicle pair, so that the line test can ignore it;
// otherwise a vehicle could hide its own exposed soldier, or he the vehicle.
AIObject* BotMain::exposedPartner(Information* record, AIObject* target)
{
    if (!record->hasPlugIn(IPTUnit))
        return nullptr;
    AIObjectUnit* unit = unitOf(target);
    if (!unit)
        return nullptr;
    if (hasType(record->m_types, ITSoldier)) {
        auto* vehicle = static_cast<AIObject*>(unit->getOccupiedObject());
        return hasExposedSoldier(vehicle) ? vehicle : nullptr;
    }
    return hasExposedSoldier(target) ? static_cast<AIObject*>(unit->getOccupier()) : nullptr;
}

void BotMain::testCandidates(Information* own, const Vec3& eye, double t0, const double& budget)
{
    IAIEnvironment* environment = IAIEnvironment::instance;
    IBotManager* manager = IBotManager::instance;
    IAIMain* main = IAIMain::instance;
    const Vec3 from = own->getPosition();
    std::vector<IAIObject*> ignore;
    // t0 is the start of sense, so time spent gathering or sorting in the same call counts too.
    while (m_candidateIndex < m_candidates.size() && updateTime() - t0 < budget) {
        const AIHandle handle = m_candidates[m_candidateIndex].second;
        Information* record = indexed(handle) ? nullptr : resolveInformation(handle);
        AIObject* target = record ? record->m_object : nullptr;
        // The record may have lost its object, or the object may have left the view, since
        // gathering; such a candidate is passed over.
        if (target && environment && m_visionFrustum.inside(target->getPosition(), target->getBoundingRadius())) {
            Bot* targetBot = manager ? manager->getBot(target) : nullptr;
            const bool lowDetail = targetBot && targetBot->getLodLevel() > BLLFull;
            ignore.assign({own->m_object, target});
            if (AIObject* partner = exposedPartner(record, target))
                ignore.push_back(partner);
            const float distance = (target->getPosition() - from).length();
            // Objects that look larger get more tries: radius 2 at distance 20 gives 3, radius 1
            // at 100 gives 0.3, raised to 1, and radius 5 at 10 gives 15, cut to 10. Distance 0
            // takes 10 without dividing.
            const float ratio = distance > 0.0f ? target->getBoundingRadius() * 30.0f / distance : 10.0f;
            const int tests = ratio > 10.0f ? 10 : std::max(1, static_cast<int>(ratio));
            const bool soldier = hasType(record->m_types, ITSoldier);
            const bool human = soldier && main && main->isHumanPlayer(target);
            unsigned senseIndex = 0xFFFFFFFFu;
            for (int i = 0; i < tests; ++i) {
                Vec3 point, local;
                // With several tries the first one aims at the object's position and the rest at
                // picked points; a single try goes to a picked point.
                if (!soldier && i == 0 && tests > 1)
                    point = target->getPosition();
                else
                    pickSensePosition(*environment, soldier, point, local, eye, target, senseIndex);
                checkpointPassed("SnsBeginCollide2");
                const bool visible =
                    !environment->collideLineWithWorld(eye, point, ignore, lowDetail, 0.0f, true, true, m_side, false,
                                                       human);
                checkpointPassed("SnsEndCollide2");
                if (manager && manager->getRenderBotSensing() && IAIDebugRenderer::instance)
                    IAIDebugRenderer::instance->renderLine(eye, point, visible ? 0xff0000u : 0x0000ffu, 0.033333335f);
                if (!visible) {
                    checkpointPassed("MoreTests");
                    continue;
                }
                // One clear line is enough, so the remaining tries are dropped.
                reportSighting(own, handle, local, senseIndex, record, false);
                break;
            }
        }
        checkpointPassed("SnsForEnd2");
        // Advanced only after all tries for a candidate, so a later call never resumes in the
        // middle of one.
        ++m_candidateIndex;
    }
    checkpointPassed("SnsEnd2");
    // An empty list gets here at once. If candidates remain, stage 2 stands and the next call
    // resumes at m_candidateIndex.
    if (m_candidateIndex == m_candidates.size())
        m_sensingStage = 3;
}

void pickSensePosition(IAIEnvironment& environment, bool soldier, Vec3& point, Vec3& local, const Vec3& eye,
                       IAIObject* target, unsigned& senseIndex)
{
    // A soldier whose template lists no sense points is looked for on its
    // body as any other object is; without this nobody could ever see him.
    if (soldier && environment.pickSoldierRandomSensePosition(point, local, target, senseIndex))
        return;
    environment.pickRandomSensePosition(point, local, eye, target);
}

void BotMain::reportSighting(Information* own, AIHandle handle, const Vec3& localPoint, unsigned senseIndex,
                             Information* record, bool fromMemory)
{
    AIObject* ownObject = own->m_object;
    // When the bot's object is a secondary one, the report goes through its side's record of the
    // primary object, from which the whole crew can be reached.
    Information* reporting = ownObject->isPrimary()
                                 ? own
                                 : resolveInformation(static_cast<AIHandle>(
                                       ownObject->getPrimaryObject()->getInformation(m_side)));
    if (!reporting || !reporting->m_object) {
        // Without the vehicle's record nobody else can be told: a fresh
        // sighting stays with this bot.
        if (!fromMemory)
            event_SpottedEnemyObject(handle, localPoint, senseIndex, record);
        return;
    }
    IBotManager* manager = IBotManager::instance;
    const auto tell = [&](AIObject* object) {
        Bot* bot = manager ? manager->getBot(object) : nullptr;
        // A fresh sighting reaches this bot through the same walk as its crew; one from memory
        // skips it, since it already holds that sighting.
        if (bot && !(fromMemory && bot == this))
            bot->event_SpottedEnemyObject(handle, localPoint, senseIndex, record);
    };
    checkpointPassed("Sns2Propagate1");
    AIObject* vehicle = reporting->m_object;
    tell(vehicle);
    int it = 0;
    for (AIObject* secondary = vehicle->getFirstSecondaryObject(it); secondary;
         secondary = vehicle->getSecondaryObject(it)) {
        if (!resolveInformation(static_cast<AIHandle>(secondary->getInformation(m_side))))
            break;
        checkpointPassed("Sns2Propagate2");
        tell(secondary);
    }
}

} // namespace vorn::qz::ai

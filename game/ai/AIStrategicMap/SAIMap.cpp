/*
 * Builds a side's influence map over a grid of squares in resumable stages. update writes into the
 * buffer that is not current, while m_updateState keeps the stage and progress between calls; the
 * buffers swap only after the last stage, so readers of the current one see a finished map.
 * Records are gathered as handles and entered one by one into their square's temperature tree, the
 * control and strength maps and the side's state sums. Then the maps are smoothed, and each
 * square's status is derived from control, unit counts and its previous status.
 */
#include "game/ai/AIStrategicMap/SAIMap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/interfaces/ISAI.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/StrategicTypes.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIStrategicMap/MapClock.h"
#include "game/ai/AIStrategicMap/RecordViews.h"

namespace vorn::qz::ai {

namespace {

namespace sc = strategycondition;

constexpr float kLowSecurity = 0.1f;
constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

// Weights of 1, for every map built without a strategy's.
const TemperatureTreeModifiers* defaultModifiers()
{
    static const TemperatureTreeModifiers modifiers;
    return &modifiers;
}

// The budget in seconds is added as budget x 1,000,000 milliseconds, a
// thousand times its length, so a rebuild practically always finishes in
// the call that starts it; the sum saturates.
std::uint64_t deadlineFrom(std::uint64_t now, float budget)
{
    const double add = static_cast<double>(budget) * 1000000.0;
    std::uint64_t step = 0;
    // Converting a double of 2^64 or more to a 64-bit integer is undefined, so such budgets become
    // kNever first; a zero, negative or NaN budget adds nothing. With now 5000 and budget 0.5 the
    // deadline is 505000.
    if (add >= 18446744073709551615.0)
        step = kNever;
    else if (add > 0.0)
        step = static_cast<std::uint64_t>(add);
    return now > kNever - step ? kNever : now + step;
}

bool reached(std::uint64_t deadline)
{
    return MapClock::now() >= deadline;
}

// The speed at and above which the object is heard farthest; none without
// a mobile plug-in.
bool referenceSpeed(Information* r, float& speed)
{
    AIObject* object = r->m_object;
    auto* mobile = object ? static_cast<AIObjectMobile*>(object->getPlugIn(AIOMobile)) : nullptr;
    if (!mobile || !mobile->m_template)
        return false;
    speed = mobile->m_template->m_maxSpeed;
    return true;
}

float entry(const std::vector<float>& values, int i)
{
    return i >= 0 && static_cast<std::size_t>(i) < values.size() ? values[static_cast<std::size_t>(i)] : 0.0f;
}

} // namespace

bool SecurityPredicate::includeInformation(Information* information)
{
    return information->getSecurity() < kLowSecurity;
}

SAIMap::SAIMap(int side, int dimX, int dimY, mox2::Vec2 worldMin, mox2::Vec2 worldMax,
               TemperatureTreeModifiers* modifiers)
    : m_side(side), m_dimX(dimX), m_dimY(dimY), m_worldMin(worldMin), m_worldMax(worldMax),
      m_fastThreshold(std::numeric_limits<float>::max()),
      m_modifiers(modifiers ? modifiers : defaultModifiers())
{
    // A negative dimension gives empty maps; converted to size_t it would ask for a huge array.
    const int n = std::max(cells(), 0);
    const int w = std::max(dimX, 0);
    const int h = std::max(dimY, 0);
    for (int b = 0; b < 2; ++b) {
        m_controlMaps[b] = std::make_unique<ScalarMap>(w, h);
        m_temperatureMaps[b] = std::make_unique<ScalarMap>(w, h);
        m_staticTemperatureMaps[b] = std::make_unique<ScalarMap>(w, h);
        m_friendlyStrengthMaps[b] = std::make_unique<ScalarMap>(w, h);
        m_hostileStrengthMaps[b] = std::make_unique<ScalarMap>(w, h);
    }
    m_scratchMap = std::make_unique<ScalarMap>(w, h);
    for (int b = 0; b < 2; ++b) {
        m_statusMaps[b] = std::make_unique<StatusMap>(w, h);
        m_squares[b] = std::make_unique<SAIMapSquare[]>(static_cast<std::size_t>(n));
        m_securityMaps[b] = std::make_unique<ScalarMap>(w, h);
    }
    m_squareXSize = (worldMax.x - worldMin.x) / static_cast<float>(dimX);
    m_squareYSize = (worldMax.y - worldMin.y) / static_cast<float>(dimY);
    m_squareArea = m_squareXSize * m_squareYSize;
    // Half the square's diagonal: squares of 30 by 40 give sqrt(225 + 400) = 25.
    m_squareBoundingCircleRadius = std::sqrt(0.25f * m_squareXSize * m_squareXSize + 0.25f * m_squareYSize * m_squareYSize);
    for (int b = 0; b < 2; ++b) {
        m_friendlyStates[b] = std::make_unique<float[]>(kStates);
        m_hostileStates[b] = std::make_unique<float[]>(kStates);
        clearStates(m_friendlyStates[b].get(), m_hostileStates[b].get());
    }
    // Buffer 1 gets the same start as buffer 0, so that no cell is ever
    // read unset; the first rebuild overwrites it before it becomes current.
    for (int b = 0; b < 2; ++b) {
        std::fill_n(m_controlMaps[b]->getCells(), n, 0.0f);
        std::fill_n(m_temperatureMaps[b]->getCells(), n, 0.0f);
        std::fill_n(m_staticTemperatureMaps[b]->getCells(), n, 0.0f);
        std::fill_n(m_friendlyStrengthMaps[b]->getCells(), n, 0.0f);
        std::fill_n(m_hostileStrengthMaps[b]->getCells(), n, 0.0f);
        std::fill_n(m_statusMaps[b]->getCells(), n, static_cast<std::int32_t>(StatusMap::Neutral));
        std::fill_n(m_securityMaps[b]->getCells(), n, 1.0f);
    }
    std::fill_n(m_scratchMap->getCells(), n, 0.0f);
}

SAIMap::~SAIMap() = default;

void SAIMap::setTemperatureTreeModifiers(const TemperatureTreeModifiers* modifiers)
{
    m_modifiers = modifiers ? modifiers : defaultModifiers();
}

void SAIMap::clearStates(float* friendly, float* hostile)
{
    std::fill_n(friendly, kStates, 0.0f);
    std::fill_n(hostile, kStates, 0.0f);
    // Security is built as a product over records, so it must start at 1, while the entries that
    // records add to start at 0.
    friendly[sc::Security] = hostile[sc::Security] = 1.0f;
    friendly[sc::UnitConstant] = hostile[sc::UnitConstant] = 1.0f;
}

bool SAIMap::getSquareId(int& x, int& y, const mox2::Vec3& position) const
{
    const float spanX = m_worldMax.x - m_worldMin.x;
    const float spanZ = m_worldMax.y - m_worldMin.y;
    // Scales the offset from the minimum corner to squares: in a world from -512 to 512 with 64
    // squares, x = 0 gives 64 * 512 / 1024 = 32.
    const float fx = static_cast<float>(m_dimX) * (position.x - m_worldMin.x) / spanX;
    const float fy = static_cast<float>(m_dimY) * (position.z - m_worldMin.y) / spanZ;
    // A map of no extent, or a position that is not finite, has no square;
    // converting such a quotient to int would be undefined.
    if (spanX == 0.0f || spanZ == 0.0f || !std::isfinite(fx) || !std::isfinite(fy)) {
        x = y = -1;
        return false;
    }
    auto truncate = [](float f) {
        constexpr float kLimit = 2147483520.0f; // the largest float below 2^31
        return f >= kLimit ? std::numeric_limits<int>::max()
                           : (f <= -kLimit ? std::numeric_limits<int>::min() : static_cast<int>(f));
    };
    x = truncate(fx);
    y = truncate(fy);
    // x and y are written even when the answer is false. A position on the maximum edge gives x =
    // m_dimX and is outside.
    return x >= 0 && x < m_dimX && y >= 0 && y < m_dimY;
}

mox2::Vec2 SAIMap::getCoordFromSquareId(int id) const
{
    if (m_dimX <= 0)
        return m_worldMin;
    // Inverts id = y * m_dimX + x and adds half a square to reach the centre: with 64 columns, id
    // 65 is column 1, row 1, at 1.5 squares from the minimum on both axes.
    return mox2::Vec2(m_worldMin.x + (static_cast<float>(id % m_dimX) + 0.5f) * m_squareXSize,
                      m_worldMin.y + (static_cast<float>(id / m_dimX) + 0.5f) * m_squareYSize);
}

bool SAIMap::update(ISAI* sai, float budget)
{
    const std::uint64_t deadline = deadlineFrom(MapClock::now(), budget);
    const int b = 1 - m_currentBuffer;
    SAIMapUpdateState& u = m_updateState;
    for (;;) {
        // Stage 0 means idle, so a call after a finished rebuild starts a new one at stage 1.
        if (u.stage <= 0 || u.stage >= kStages) {
            u.progress = 0;
            u.stage = 1;
            continue;
        }
        // The unit counts are needed up to the status stage; the swap makes the rebuilt maps
        // current, and true tells the caller that a rebuild ended in this call.
        if (u.stage == kStages - 1) {
            u.friendlyUnitCounts.reset();
            u.hostileUnitCounts.reset();
            u.stage = 0;
            m_currentBuffer = b;
            return true;
        }
        // An unfinished stage keeps its number and progress, so the next update carries on there.
        if (!runStage(sai, b, deadline))
            return false;
        ++u.stage;
        // Stages count their rows or records from 0, so leftover progress would make the next one
        // skip its start.
        u.progress = 0;
        if (reached(deadline))
            return false;
    }
}

template <class Row>
bool SAIMap::rows(std::uint64_t deadline, Row row)
{
    // The clock is tested before each row and y is stored before leaving, so the next call starts
    // with a row that has not run and none runs twice.
    for (int y = m_updateState.progress; y < m_dimY; ++y) {
        if (reached(deadline)) {
            m_updateState.progress = y;
            return false;
        }
        row(y);
    }
    return true;
}

bool SAIMap::runStage(ISAI* sai, int b, std::uint64_t deadline)
{
    SAIMapUpdateState& u = m_updateState;
    const int w = m_dimX;
    auto square = [&](int x, int y) -> TemperatureTree& {
        return m_squares[b][static_cast<std::size_t>(y) * w + x].getTemperatureTree();
    };
    switch (u.stage) {
    case 1:
        if (!rows(deadline, [&](int y) {
                for (int x = 0; x < w; ++x) {
                    square(x, y).reset();
                    m_controlMaps[b]->at(x, y) = 0.0f;
                }
            }))
            return false;
        clearStates(m_friendlyStates[b].get(), m_hostileStates[b].get());
        return true;
    case 2:
        return rows(deadline, [&](int y) {
            for (int x = 0; x < w; ++x)
                m_friendlyStrengthMaps[b]->at(x, y) = m_hostileStrengthMaps[b]->at(x, y) = 0.0f;
        });
    case 3:
        // Both gathers fill the same handle list, first from side 0, then from m_side with the
        // low-security predicate.
        gather(0, nullptr);
        return true;
    case 4: {
        SecurityPredicate lowSecurity;
        gather(m_side, &lowSecurity);
        return true;
    }
    case 5:
        u.friendlyUnitCounts = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(std::max(cells(), 0)));
        return true;
    case 6:
        u.hostileUnitCounts = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(std::max(cells(), 0)));
        return true;
    case 7:
        // Must follow the clearing stages and the count arrays, since it adds to the trees, maps,
        // states and counts they prepare.
        return informationPass(sai, b, deadline);
    case 8:
        return rows(deadline, [&](int y) {
            for (int x = 0; x < w; ++x) {
                m_temperatureMaps[b]->at(x, y) = square(x, y).accumulator[TTNTop];
                m_staticTemperatureMaps[b]->at(x, y) = square(x, y).accumulator[TTNStatic];
            }
        });
    case 9:
        // Each map is smoothed twice, into the scratch map and back, so the result ends in its own
        // storage. The pairs share one scratch map, so each has to finish before the next begins.
        return m_temperatureMaps[b]->smooth(*m_scratchMap, deadline, u.progress);
    case 10:
        return m_scratchMap->smooth(*m_temperatureMaps[b], deadline, u.progress);
    case 11:
        return m_staticTemperatureMaps[b]->smooth(*m_scratchMap, deadline, u.progress);
    case 12:
        return m_scratchMap->smooth(*m_staticTemperatureMaps[b], deadline, u.progress);
    case 13:
        return m_controlMaps[b]->smooth(*m_scratchMap, deadline, u.progress);
    case 14:
        return m_scratchMap->smooth(*m_controlMaps[b], deadline, u.progress);
    case 15:
        // Runs after control is smoothed and before the final stage frees the counts; it reads the
        // current buffer's statuses as the previous ones.
        return rows(deadline, [&](int y) { newStatuses(b, y); });
    case 16:
        return rows(deadline, [&](int y) {
            for (int x = 0; x < w; ++x)
                m_securityMaps[b]->at(x, y) = square(x, y).product[TTNTop];
        });
    case 17:
        return m_securityMaps[b]->smooth(*m_scratchMap, deadline, u.progress);
    case 18:
        return m_scratchMap->smooth(*m_securityMaps[b], deadline, u.progress);
    case 19:
        return m_friendlyStrengthMaps[b]->smooth(*m_scratchMap, deadline, u.progress);
    case 20:
        return m_scratchMap->smooth(*m_friendlyStrengthMaps[b], deadline, u.progress);
    case 21:
        return m_hostileStrengthMaps[b]->smooth(*m_scratchMap, deadline, u.progress);
    case 22:
        return m_scratchMap->smooth(*m_hostileStrengthMaps[b], deadline, u.progress);
    case 23:
        if (sai)
            sai->updateStates(m_friendlyStates[b].get(), m_hostileStates[b].get());
        return true;
    default:
        return true;
    }
}

void SAIMap::gather(int side, IAIInformationGridPredicate* remove)
{
    IAIEnvironment* environment = IAIEnvironment::instance;
    if (!environment)
        return;
    // Reads the unit grid, then the other one; a missing grid is skipped, and without an
    // environment the list stays as it was.
    for (bool units : {true, false})
        if (IAIInformationGrid* grid = environment->getInformationGrid(side, units))
            grid->getAllInformation(m_updateState.handles, nullptr, remove);
}

bool SAIMap::informationPass(ISAI* sai, int b, std::uint64_t deadline)
{
    SAIMapUpdateState& u = m_updateState;
    // Progress is the index of the first handle not yet entered. Entering a record twice would add
    // its strength and temperature twice.
    for (std::size_t i = static_cast<std::size_t>(std::max(u.progress, 0)); i < u.handles.size(); ++i) {
        if (reached(deadline)) {
            u.progress = static_cast<int>(i);
            return false;
        }
        // Handles are kept across calls, so a record may be gone by the time its turn comes; one
        // that no longer resolves is skipped.
        Information* info = resolveInformation(u.handles[i]);
        if (!info || hasType(info->m_types, ITNoTemperature))
            continue;
        // Read once: a known record's security is a curve of its age.
        const float security = info->getSecurity();
        if (security == 0.0f)
            continue;
        enterWithSecondaries(info, security, sai, b);
    }
    u.handles.clear();
    return true;
}

void SAIMap::enterWithSecondaries(Information* info, float security, ISAI* sai, int b)
{
    updateInformation(info, security, sai, b);
    AIObject* object = info->m_object;
    if (!object)
        return;
    int it = 0;
    for (AIObject* o = object->getFirstSecondaryObject(it); o; o = object->getSecondaryObject(it)) {
        Information* secondary = resolveInformation(static_cast<std::uint32_t>(o->getInformation(m_side)));
        // An unresolved secondary ends the walk, whereas one marked ITNoTemperature is merely
        // passed over.
        if (!secondary)
            break;
        if (hasType(secondary->m_types, ITNoTemperature))
            continue;
        if (const float trust = secondary->getSecurity(); trust > 0.0f)
            updateInformation(secondary, trust, sai, b);
    }
}

void SAIMap::updateInformation(Information* info, ISAI* sai, int buffer)
{
    updateInformation(info, info->getSecurity(), sai, buffer);
}

void SAIMap::updateInformation(Information* info, float sec, ISAI* sai, int buffer)
{
    const int b = buffer & 1;
    int x = 0;
    int y = 0;
    // A record outside the map changes nothing and keeps its old m_temperature.
    if (!getSquareId(x, y, info->getPosition()))
        return;
    const int cell = y * m_dimX + x;
    TemperatureTree& tree = m_squares[b][static_cast<std::size_t>(cell)].getTemperatureTree();

    const int side = info->getSide();
    // Friend is asked first and wins; with no sai, each record counts as neutral.
    bool isFriend = sai && sai->isFriend(side);
    bool isEnemy = !isFriend && sai && sai->isEnemy(side);
    IPIUnit* unit = unitOf(info);
    const bool neutral = !isFriend && !isEnemy;
    float weight = 0.75f;
    if (!neutral) {
        if (unit && unitOccupied(info))
            weight = 1.0f;
    } else {
        // A neutral record takes its side from the finished map: an owned square makes it
        // friendly, a hostile or neutral one hostile. This affects only its temperature; the
        // strengths, states, control and counts below skip neutral records.
        const std::int32_t status = m_statusMaps[m_currentBuffer]->getCells()[cell];
        isFriend = status == StatusMap::Owned;
        isEnemy = status == StatusMap::Hostile || status == StatusMap::Neutral;
    }

    IAISettings* settings = IAISettings::instance;
    float s[CSTNumberOfTypes] = {};
    if (unit) {
        // Entries beyond the unit's list stay 0, as they start.
        const std::vector<float>& battle = unit->m_battleStrengths;
        // Three limits apply: the list's length, the configured number and the size of s. Negative
        // strengths become 0 so that they cannot lower the sums.
        const int n = settings ? settings->getNBattleStrengths() : CSTNumberOfTypes;
        const int listed = static_cast<int>(std::min<std::size_t>(battle.size(), CSTNumberOfTypes));
        const int count = std::min(listed, n);
        for (int i = 0; i < count; ++i)
            s[i] = std::max(0.0f, battle[static_cast<std::size_t>(i)]);
    }
    const float e = s[0] + s[1] + s[2] + s[3] + s[4] + s[5];
    // Taken before the tree changes so that the record's own share can be read off at the end.
    const float before = tree.accumulator[TTNTop];
    float* v = isFriend ? m_friendlyStates[b].get() : m_hostileStates[b].get();
    float& control = m_controlMaps[b]->getCells()[cell];
    const float sign = isFriend ? 1.0f : -1.0f;

    if (!neutral) {
        if (unit) {
            std::uint8_t* counts = isFriend ? m_updateState.friendlyUnitCounts.get()
                                            : m_updateState.hostileUnitCounts.get();
            if (counts)
                ++counts[cell];
        }
        (isFriend ? m_friendlyStrengthMaps : m_hostileStrengthMaps)[b]->getCells()[cell] += e;
        // A product, so one doubtful record lowers the whole side: 0.9 and 0.5 give 0.45.
        v[sc::Security] *= sec;
        if (unit) {
            const int n = settings ? settings->getNStrategicStrengths() : 2;
            if (n > 0) {
                float sum = 0.0f;
                for (int i = 0; i < n; ++i)
                    sum += entry(unit->m_strategicStrengths, i);
                // Adds the record's mean, so the entry is a sum of means over the side: strengths
                // 4 and 2 with n = 2 add 3 here, 4 to attack and 2 to defence.
                v[sc::AverageStrategicStrength] += sum / static_cast<float>(n);
            }
            v[sc::AttackStrategicStrength] += entry(unit->m_strategicStrengths, 0);
            v[sc::DefenceStrategicStrength] += entry(unit->m_strategicStrengths, 1);
        }
    }

    const bool sided = isFriend || isEnemy;
    const bool mobile = info->hasPlugIn(IPTMobile);
    const std::uint32_t types = info->m_types;
    const TemperatureTreeModifiers* m = m_modifiers;
    auto sidedNode = [&](TemperatureTreeNode friendNode, TemperatureTreeNode enemyNode) {
        if (sided)
            tree.addTemperature(m, isFriend ? friendNode : enemyNode, s, weight, sec);
    };
    const float target = info->m_basicTemp * weight;

    // The type tests are independent, so a record with several types enters once for each. Control
    // takes 1 for air, 2 for ground and 4 for naval, positive for friends: a friendly ground and a
    // hostile naval record in one square leave 2 - 4 = -2.
    if (hasType(types, ITAir)) {
        sidedNode(mobile ? TTNFriendAirMobile : TTNFriendAirFixed, mobile ? TTNHostileAirMobile : TTNHostileAirFixed);
        if (!neutral) {
            control += sign;
            v[sc::Bomber] += s[CSTHeavyArmour];
            v[sc::Air] += e;
            v[sc::AntiAir] += s[CSTAir];
            v[sc::AntiTank] += s[CSTHeavyArmour];
        }
    }
    if (hasType(types, ITGround)) {
        sidedNode(mobile ? TTNFriendGroundMobile : TTNFriendGroundFixed,
                  mobile ? TTNHostileGroundMobile : TTNHostileGroundFixed);
        if (!neutral) {
            control += 2.0f * sign;
            v[sc::AntiAir] += s[CSTAir];
            v[sc::AntiTank] += s[CSTHeavyArmour];
            if (strengthTypeOf(info) == CSTHeavyArmour)
                v[sc::HeavyAttack] += s[CSTHeavyArmour];
            float speed = 0.0f;
            // m_fastThreshold starts at the largest float, so ordinary speeds do not count as fast
            // until it is lowered.
            if (mobile && referenceSpeed(info, speed) && speed >= m_fastThreshold)
                v[sc::FastAttack] += e;
        }
    }
    if (hasType(types, ITNaval)) {
        sidedNode(mobile ? TTNFriendNavalMobile : TTNFriendNavalFixed,
                  mobile ? TTNHostileNavalMobile : TTNHostileNavalFixed);
        if (!neutral) {
            if (strengthTypeOf(info) == CSTNavalArmour)
                v[sc::BattleShip] += s[CSTNavalArmour];
            v[sc::Naval] += e;
            v[sc::AntiAir] += s[CSTAir];
            control += 4.0f * sign;
        }
    }
    if (hasType(types, ITControlpoint))
        tree.addTemperature(m, TTNControlPoint, s, weight, sec);
    if (hasType(types, ITTransportation) && !neutral && mobile && hasType(types, ITNaval))
        v[sc::LCVP] += 1.0f;
    if (hasType(types, ITArtillery)) {
        sidedNode(TTNFriendArtillery, TTNHostileArtillery);
        if (!neutral)
            v[sc::Artillery] += e;
    }
    if (hasType(types, ITEditors))
        tree.addTemperature(m, TTNEditors, target, sec);
    if (hasType(types, ITSoldier) && !neutral)
        v[sc::Infantery] += e;
    // Here and for editors the record's base temperature scaled by weight goes in, not its
    // strengths. What is not friendly counts as hostile.
    if (hasType(types, ITTargetTemperature))
        tree.addTemperature(m, isFriend ? TTNFriendly : TTNHostile, target, sec);

    // The rise of the square's top value caused by this record alone.
    info->m_temperature = tree.accumulator[TTNTop] - before;
}

void SAIMap::newStatuses(int b, int y)
{
    const std::int32_t* old = m_statusMaps[m_currentBuffer]->getCells();
    std::int32_t* now = m_statusMaps[b]->getCells();
    const std::uint8_t* friends = m_updateState.friendlyUnitCounts.get();
    const std::uint8_t* hostiles = m_updateState.hostileUnitCounts.get();
    for (int x = 0; x < m_dimX; ++x) {
        const int i = y * m_dimX + x;
        const float c = m_controlMaps[b]->getCells()[i];
        // Control is smoothed and can spread into squares without units, while the counts belong
        // to the square itself, so both are needed to decide.
        const int f = friends ? friends[i] : 0;
        const int h = hostiles ? hostiles[i] : 0;
        const bool units = f != 0 || h != 0;
        switch (old[i]) {
        case StatusMap::Owned:
            // Owned with control -2: a friendly unit still there keeps it Owned, hostile units
            // alone make it Hostile, and no units at all make it Neutral. A side change without
            // units thus takes two rebuilds.
            now[i] = !units ? (c < 0.001f ? StatusMap::Neutral : StatusMap::Owned)
                            : (c < 0.0f && f == 0 ? StatusMap::Hostile : StatusMap::Owned);
            break;
        case StatusMap::Hostile:
            // The mirror case: without units the square stays Hostile up to control -0.001, and
            // with units it turns Owned only on positive control and no hostile unit.
            now[i] = !units ? (c > -0.001f ? StatusMap::Neutral : StatusMap::Hostile)
                            : (c > 0.0f && h == 0 ? StatusMap::Owned : StatusMap::Hostile);
            break;
        case StatusMap::Neutral:
            // A neutral square goes to the side control favours unless the other side has a unit
            // in it. With control 1 it becomes Owned, but one hostile unit keeps it Neutral.
            if (c > 0.0f)
                now[i] = h > 0 ? StatusMap::Neutral : StatusMap::Owned;
            else if (c < 0.0f)
                now[i] = f > 0 ? StatusMap::Neutral : StatusMap::Hostile;
            else
                now[i] = StatusMap::Neutral;
            break;
        default:
            break;
        }
    }
}

} // namespace vorn::qz::ai

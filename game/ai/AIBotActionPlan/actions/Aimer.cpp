#include "game/ai/AIBotActionPlan/actions/Aimer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/math/FloatToInt.h"
#include "engine/geometry/math/CollisionMath.h"
#include "game/ai/AIBase/CodeCheckpoints.h"

namespace vorn::qz::ai {

using mox2::Vec3;

namespace {

constexpr const char* kCheckpoint = "AIBotActionPlan/Aimer";
constexpr float kPi = 3.14159265358979f;
constexpr float kIndirectStart = 1.5079645f;    // 0.48 pi
constexpr float kElevationClamp = 1.5393804f;   // 0.49 pi
constexpr double kElevationBound = 1.5393804430961608; // 0.49 pi, wider than the clamp
constexpr int kMaxSteps = 1025;

float horizontal(const Vec3& p) { return std::sqrt(p.x * p.x + p.z * p.z); }

// Trigonometry of an elevation, kept in range.
void sinCos(float elevation, float& s, float& c)
{
    const float e = std::clamp(elevation, -1000.0f, 1000.0f);
    s = std::sin(e);
    c = std::cos(e);
}

// Whether a move up (or down) goes the other way than the search's first
// move, which it records: from then on the target is bracketed.
bool turnsBack(int& direction, bool up)
{
    const int wanted = up ? 1 : -1;
    if (direction == 0) {
        direction = wanted;
        return false;
    }
    return direction != wanted;
}

// The elevation one step up or down, held within the clamp.
float moved(float elevation, float step, bool up)
{
    return up ? std::min(elevation + step, kElevationClamp) : std::max(elevation - step, -kElevationClamp);
}

// The stepping and halving of an elevation search. A negative precision
// counts as 0: its halving count would otherwise wrap to a huge number.
struct ElevationSearch {
    explicit ElevationSearch(float precision)
    {
        const float p = std::max(precision, 0.0f);
        step = kPi / (60.0f * p + 5.0f);
        halvingsNeeded = static_cast<unsigned>(mox2::clampedInt<int>(8.0f * p + 2.0f));
    }

    // One move of the elevation after a shot passed below (up) or at or
    // above (down) the target.
    void move(float& elevation, bool up)
    {
        if (turnsBack(direction, up))
            bracketed = true;
        if (bracketed)
            step = step / 2.0f;
        elevation = moved(elevation, step, up);
    }

    float step;
    unsigned halvingsNeeded;
    unsigned halvings = 0;
    int direction = 0;
    bool bracketed = false;
};

// The launch direction towards the horizontal offset of p; false when it
// is not a usable direction (also for a target at the origin's vertical).
bool launchDirection(const Vec3& p, float h, float elevation, Vec3& direction)
{
    if (!(h > 0.0f))
        return false;
    float s, c;
    sinCos(elevation, s, c);
    direction = Vec3(p.x / h * c, s, p.z / h * c);
    return direction.lengthSquared() >= 0.9f;
}

} // namespace

Aimer::Aimer() = default;

bool Aimer::addTargetSample(const Vec3& position, const Vec3& velocity, float time)
{
    checkpointPassed(kCheckpoint);
    if (m_sampleCount != 0 && time <= m_lastSampleTime + 0.001f)
        return false;
    m_targetPosition = m_firstPosition = m_secondPosition = position;
    m_targetVelocity = m_firstVelocity = m_secondVelocity = velocity;
    m_firstChange = m_secondChange = Vec3(0.0f, 0.0f, 0.0f);
    m_sampleTime = m_lastSampleTime = time;
    ++m_sampleCount;
    return true;
}

void Aimer::getPredictedTargetPosition(float time, Vec3& position) const
{
    checkpointPassed(kCheckpoint);
    position = m_targetPosition + (time - m_sampleTime) * m_targetVelocity;
}

namespace {

// What the elevation search's loop hands back: the last step's elevation,
// prediction and its horizontal distance, flight and impact times.
struct SearchState {
    float elevation;
    float h;
    Vec3 predicted;
    float t;
    float impact;
    bool failed = false;
};

// elevation >= 0.49 pi in double precision, for a float elevation: the
// smallest float at or above that double, so one float comparison decides.
constexpr float kElevationBoundAbove = 0x1.8a14d8p+0f;
static_assert(static_cast<double>(kElevationBoundAbove) >= kElevationBound &&
              static_cast<double>(0x1.8a14d6p+0f) < kElevationBound);

// A step's two checkpoints, the prediction's (0) and the step count's, as
// two checkpointPassed calls leave the ring. The search keeps the ring's
// position in `ring`, read once after its start checkpoint (so within
// [0, 7], where the mask advances it as checkpointPassed does).
void stepCheckpoints(int& ring, int steps)
{
    const int first = (ring + 1) & (kCodeCheckpoints - 1);
    const int second = (ring + 2) & (kCodeCheckpoints - 1);
    codeCheckpointsStr[first] = kCheckpoint;
    codeCheckpointsInt[first] = 0;
    codeCheckpointsStr[second] = kCheckpoint;
    codeCheckpointsInt[second] = steps;
    currentCheckpoint = ring = second;
}

// The elevation search's loop, with or without drag: the drag test is taken
// once a search, not once a step. It runs in two phases: stepping by the
// first step until the shot passes the target the other way (the direction
// of the first move kept), then halving at every step. Once bracketed the
// direction no longer matters, so the second phase keeps none.
template <bool WithDrag>
void searchElevation(ElevationSearch& search, SearchState& state, float k, float g, float v, float time,
                     const Vec3& samplePosition, const Vec3& sampleVelocity, float sampleTime)
{
    float elevation = state.elevation, h = state.h, t = 0.0f, impact = state.impact;
    Vec3 predicted = state.predicted;
    float step = search.step;
    const unsigned halvingsNeeded = search.halvingsNeeded;
    unsigned halvings = 0;
    int steps = 0;
    bool failed = false;
    bool bracketed = false;
    const float halfG = 0.5f * g;
    int ring = currentCheckpoint;
    // One step's shot and prediction; false when the search fails there,
    // else whether the shot passed below the target.
    auto shoot = [&](bool& below) {
        // No clamp for the trigonometry here: the elevation starts from an
        // arc tangent and each move holds it within 0.49 pi (or leaves it
        // NaN, which the clamp keeps too).
        const float s = std::sin(elevation), c = std::cos(elevation);
        float y;
        if constexpr (WithDrag) {
            t = h * (1.0f - k) / (v * c);
            y = v * s * t + (k * v * s + g) * t * t / (2.0f * (1.0f - k));
        } else {
            t = h / (v * c);
            y = v * s * t + halfG * t * t;
        }
        impact = time + t;
        // The prediction, as getPredictedTargetPosition makes it; its
        // checkpoint is passed with the step's.
        predicted = samplePosition + (impact - sampleTime) * sampleVelocity;
        h = horizontal(predicted);
        if (!std::isfinite(h) || !std::isfinite(predicted.y)) {
            checkpointPassed(kCheckpoint);
            return false;
        }
        below = y < predicted.y;
        if (below ? elevation >= kElevationBoundAbove : elevation <= -kElevationBoundAbove) {
            checkpointPassed(kCheckpoint);
            return false;
        }
        return true;
    };
    auto moveBy = [&](bool below) {
        elevation = moved(elevation, step, below);
    };
    if (halvings < halvingsNeeded) {
        int direction = 0;
        for (;;) {
            bool below;
            if (!shoot(below)) {
                failed = true;
                break;
            }
            if (turnsBack(direction, below))
                bracketed = true;
            if (bracketed)
                step = step / 2.0f;
            moveBy(below);
            // The step count, for a debugger to see where a search got stuck.
            stepCheckpoints(ring, ++steps);
            if (steps == kMaxSteps || bracketed)
                break;
        }
        if (bracketed && !failed && steps != kMaxSteps) {
            ++halvings;
            while (halvings < halvingsNeeded) {
                bool below;
                if (!shoot(below)) {
                    failed = true;
                    break;
                }
                step = step / 2.0f;
                moveBy(below);
                stepCheckpoints(ring, ++steps);
                if (steps == kMaxSteps)
                    break;
                ++halvings;
            }
        }
    }
    search.bracketed = bracketed;
    state.elevation = elevation;
    state.h = h;
    state.predicted = predicted;
    state.t = t;
    state.impact = impact;
    state.failed = failed;
}

} // namespace

bool Aimer::getFiringDirection(float time, float precision, bool indirect, Vec3& direction, Vec3& aimPoint,
                               float* impactTime)
{
    checkpointPassed(kCheckpoint);
    const float k = m_drag, g = m_gravity, v = m_exitVelocity;
    // The search works on copies: the compiler cannot tell the aim point from
    // the sample's fields, so writing it at every step made every step read
    // the sample again. The outputs are written on every way out.
    const Vec3 samplePosition = m_targetPosition, sampleVelocity = m_targetVelocity;
    const float sampleTime = m_sampleTime;
    getPredictedTargetPosition(time, aimPoint);
    SearchState state;
    state.predicted = aimPoint;
    state.h = horizontal(state.predicted);
    state.elevation = std::atan2(state.predicted.y, state.h);
    if (indirect)
        state.elevation = (state.elevation + kIndirectStart) / 2.0f;
    state.impact = time;
    ElevationSearch search(precision);
    checkpointPassed(kCheckpoint, -1);
    const bool runs = search.halvings < search.halvingsNeeded; // always: at least two halvings
    if (k == 0.0f)
        searchElevation<false>(search, state, k, g, v, time, samplePosition, sampleVelocity, sampleTime);
    else
        searchElevation<true>(search, state, k, g, v, time, samplePosition, sampleVelocity, sampleTime);
    aimPoint = state.predicted;
    if (runs)
        m_verticalExtremeTime = state.t / 2.0f;
    if (state.failed)
        return false;
    checkpointPassed(kCheckpoint, -2);
    if (!search.bracketed) {
        checkpointPassed(kCheckpoint, -3);
        return false;
    }
    if (!launchDirection(state.predicted, state.h, state.elevation, direction))
        return false;
    if (impactTime)
        *impactTime = state.impact;
    return true;
}

void Aimer::getImpactPosition(Vec3& position, const Vec3& direction, float flightTime) const
{
    const float k = m_drag, g = m_gravity, v = m_exitVelocity, t = flightTime;
    if (k == 0.0f) {
        position = v * t * direction + Vec3(0.0f, 0.5f * g * t * t, 0.0f);
        return;
    }
    const Vec3 velocity = v * direction;
    const Vec3 acceleration = k * velocity + Vec3(0.0f, g, 0.0f);
    const float denominator = 2.0f * (1.0f - k);
    const Vec3 drop = acceleration * (t * t);
    position = velocity * t + Vec3(drop.x / denominator, drop.y / denominator, drop.z / denominator);
}

bool Aimer::getNearestImpactPoint(const Vec3& direction, Vec3& position, float& flightTime) const
{
    const float k = m_drag;
    const Vec3 velocity = m_exitVelocity * direction;
    const Vec3 pull = k * velocity + Vec3(0.0f, m_gravity, 0.0f);
    const float remaining = 1.0f - k;
    const Vec3 a(pull.x / remaining, pull.y / remaining, pull.z / remaining);
    const Vec3 d = velocity - m_secondVelocity;
    const Vec3& p0 = m_secondPosition;
    const mox2::Polynom derivative(std::vector<float>{-2.0f * p0.dot(d), 2.0f * (d.lengthSquared() - p0.dot(a)),
                                                      3.0f * d.dot(a), a.lengthSquared()});
    std::vector<float> roots;
    derivative.findRoots(roots);
    bool ahead = false;
    float best = 3.4028235e38f;
    for (const float t : roots) {
        if (!(t >= 0.0f))
            continue;
        ahead = true;
        Vec3 shot;
        getImpactPosition(shot, direction, t);
        const Vec3 target = m_firstPosition + t * m_firstVelocity;
        const float distance = (shot - target).lengthSquared();
        if (distance < best) {
            best = distance;
            position = shot;
            flightTime = t;
        }
    }
    return ahead;
}

bool Aimer::aimAt(const Vec3& targetPosition, const Vec3& targetVelocity, float drag, float gravity,
                  float exitVelocity, float precision, bool indirect, Vec3& direction, float* flightTime)
{
    checkpointPassed(kCheckpoint);
    const float g = gravity, v = exitVelocity;
    const bool withDrag = drag > 0.01f;
    Vec3 p = targetPosition;
    float h = horizontal(p);
    float elevation = std::atan2(p.y, h);
    if (indirect)
        elevation = (elevation + kIndirectStart) / 2.0f;
    ElevationSearch search(precision);
    float t = 0.0f;
    while (search.halvings < search.halvingsNeeded) {
        float s, c;
        sinCos(elevation, s, c);
        float y;
        if (withDrag) {
            t = -std::log(1.0f - h * drag / (v * c)) / drag;
            y = ((v * s - g / drag) * (1.0f - std::exp(-drag * t)) + g * t) / drag;
        } else {
            t = h / (v * c);
            y = 0.5f * g * t * t + v * s * t;
        }
        m_verticalExtremeTime = t / 2.0f;
        p = targetPosition + t * targetVelocity;
        h = horizontal(p);
        if (!std::isfinite(h) || !std::isfinite(p.y))
            return false;
        const bool below = y < p.y;
        if (below ? elevation >= kElevationClamp : elevation <= -kElevationClamp)
            return false;
        search.move(elevation, below);
        if (search.bracketed)
            ++search.halvings;
    }
    if (!search.bracketed)
        return false;
    if (!launchDirection(p, h, elevation, direction))
        return false;
    if (flightTime)
        *flightTime = t;
    return true;
}

void Aimer::iterationTargeting(float elevation, float startDistance, float startHeight, float targetDistance,
                               float timeStep, float& time, float& height)
{
    const float k = m_drag, g = m_gravity, dt = timeStep;
    float s, c;
    sinCos(elevation, s, c);
    float u = m_exitVelocity * c, w = m_exitVelocity * s;
    float x = startDistance, y = startHeight;
    time = 0.0f;
    if (g == 0.0f && k == 0.0f) {
        time = (targetDistance - startDistance) / u;
        height = startHeight + w * time;
        return;
    }
    if (x < targetDistance) {
        do {
            if (k != 0.0f && g != 0.0f) {
                u = u - k * u * dt;
                w = w + (g - k * w) * dt;
            } else if (g != 0.0f) {
                w = w + g * dt;
            } else {
                u = u - k * u * dt;
                w = w - k * w * dt;
            }
            x = x + u * dt;
            y = y + w * dt;
            time = time + dt;
        } while (x < targetDistance && time < 5.0f);
    }
    height = y;
}

} // namespace vorn::qz::ai

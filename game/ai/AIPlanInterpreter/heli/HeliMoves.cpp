/*
 * Steers a bot's helicopter by turning its frame, motion and target into throttle, turn, roll and
 * pitch inputs. An entry test rates a manoeuvre through its score, and execute then either writes
 * the inputs or passes the step to another manoeuvre with handOver, which runs it inside the same
 * call. Most steps read the vehicle through a short-lived Heli object, while altitude,
 * acceleration and target state come from the shared analysers in g_heli_Analysis. The y parts of
 * the frame axes serve as sines of pitch and bank, so the limits are compared with them and not
 * with angles.
 */
#include "game/ai/AIPlanInterpreter/heli/HeliMoves.h"

#include <algorithm>
#include <cmath>

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IAIDebugRenderer.h"
#include "game/ai/AIBase/botfaces/BotInput.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"
#include "game/ai/AIPlanInterpreter/heli/HeliAnalysis.h"

namespace vorn::qz::ai {

using mox2::Vec3;
namespace io = mox2::io;

namespace {

Vec3 normalised(Vec3 v)
{
    v.normalize();
    return v;
}

float clamp1(float x) { return std::clamp(x, -1.0f, 1.0f); }

} // namespace

// The helicopter of the bot as one step reads it: the record of its
// current equipment, the frame rows as stored, motion from the mobile view;
// the drive inputs of its aircraft control template are looked up at the
// first write (entry tests write none).
struct HeliMove::Heli {
    explicit Heli(Bot* bot) : bot(bot)
    {
        // Without a bot or a record the constructor stops early and leaves the frame and motion
        // unfilled, so callers must test the object before they read S, F or P.
        record = bot ? resolveInformation(bot->getCurrentEquipment()) : nullptr;
        if (!record)
            return;
        const mox2::Mat4& m = record->getTransformation();
        // The rows are kept unnormalised; steps that need unit axes normalise them themselves.
        S = m.getRow(0);
        U = m.getRow(1);
        F = m.getRow(2);
        P = record->getPosition();
        // Without a mobile view omega and v keep their default-constructed values, yet the object
        // still counts as valid.
        if (auto* mobile = dynamic_cast<IPIMobile*>(record->getPlugIn(IPTMobile))) {
            omega = mobile->getRotationalSpeed();
            v = mobile->getSpeed();
        }
    }
    explicit operator bool() const { return record != nullptr; }

    void throttle(float value) const { write(&Inputs::throttle, value); }
    void turn(float value) const { write(&Inputs::turn, value); }
    void roll(float value) const { write(&Inputs::roll, value); }
    void pitch(float value) const { write(&Inputs::pitch, value); }

    Bot* bot;
    Information* record = nullptr;
    Vec3 S, U, F, P, omega, v;

private:
    struct Inputs {
        io::PlayerInput* record = nullptr;
        io::PlayerInputMap throttle = io::PINone;
        io::PlayerInputMap turn = io::PINone;
        io::PlayerInputMap roll = io::PINone;
        io::PlayerInputMap pitch = io::PINone;
    };

    // Looks the inputs up on the first write and reuses them for the others of the step. The
    // member pointer picks which of the four mapped inputs receives the value.
    void write(io::PlayerInputMap Inputs::*which, float value) const
    {
        if (!m_resolved)
            resolve();
        if (m_inputs.record)
            m_inputs.record->setInput(m_inputs.*which, value);
    }
    void resolve() const
    {
        // Set before the lookup, so that a missing template is not searched for again on the next
        // write.
        m_resolved = true;
        m_inputs.record = bot ? &bot->input()->getInput() : nullptr;
        AITemplate* aiTemplate = record->m_object ? record->m_object->getAITemplate() : nullptr;
        auto* controls =
            aiTemplate ? dynamic_cast<AITemplateControlInfo3d*>(aiTemplate->getPlugIn(AIOControlInfo)) : nullptr;
        // The input record is already set here, so without a control template the writes still go
        // out, under PINone.
        if (!controls)
            return;
        m_inputs.throttle = controls->m_driveThrottleControl;
        m_inputs.turn = controls->m_driveTurnControl;
        m_inputs.roll = controls->m_driveRollControl;
        m_inputs.pitch = controls->m_drivePitchControl;
    }

    // Mutable because the steps hold their Heli as const and the lookup happens inside a const
    // write.
    mutable bool m_resolved = false;
    mutable Inputs m_inputs;
};

namespace {

void drawLine(bool on, const Vec3& from, const Vec3& to, unsigned colour)
{
    if (on && IAIDebugRenderer::instance)
        IAIDebugRenderer::instance->renderLine(from, to, colour, 0.05f);
}

} // namespace

// Shared steps.

HeliMove::Heli HeliMove::beginEntry(const Vec3& target)
{
    // Cleared first, so a test that fails later on does not leave the score of an earlier round.
    score = 0;
    Heli heli(bot);
    if (heli)
        drawEval(heli.P, target);
    return heli;
}

HeliMove::Heli HeliMove::beginStep(const Vec3& target, bool setCurrent)
{
    // Done before the helicopter is checked: the manoeuvre becomes current even when the step then
    // does nothing.
    if (setCurrent)
        becomeCurrent();
    Heli heli(bot);
    if (heli)
        drawExec(heli.P, target);
    return heli;
}

void HeliMove::becomeCurrent()
{
    if (controller)
        controller->currentMove(bot) = this;
}

bool HeliMove::handOver(std::int32_t id, const Vec3& q)
{
    auto* next = controller ? dynamic_cast<Generic_Move*>(controller->findMove(id)) : nullptr;
    if (!next)
        return false;
    // The next manoeuvre works on its own bot field, so it must be set before execute runs. True
    // means that a manoeuvre was found and run, not that it wrote any input.
    next->bot = bot;
    next->execute(q, true);
    return true;
}

void HeliMove::drawEval(const Vec3& from, const Vec3& to) const { drawLine(Draw_Eval, from, to, 0xff00u); }

void HeliMove::drawExec(const Vec3& from, const Vec3& to) const { drawLine(Draw_Exec, from, to, 0xffffu); }

// Default.

void HeliMove_Default::execute(Vec3 target, bool setCurrent)
{
    if (setCurrent)
        becomeCurrent();
    MotionAnalyser* motion = g_heli_Analysis.motionAnalyser(bot);
    const Vec3 p = motion->pos();
    // With altitude 25 and a minimum of 30 the difference is -5 and Up takes over, keeping the
    // caller's target.
    if (motion->altitude() - motion->minAlt() < 0.0f) {
        handOver(HMUp, target);
        return;
    }
    // The target is ignored here: the goal is a point 40 ahead along the nose, renewed at each
    // call, so the helicopter holds its heading. Forward makes itself current, which replaces
    // Default.
    handOver(HMForward, p + 40.0f * motion->trans().getRow(2));
}

// Stabilize.

bool HeliMove_Stabilize::evaluateEntry(Vec3)
{
    // Not entered by score; Down reaches it through handOver when it is too fast.
    score = 0;
    return false;
}

bool HeliMove_Stabilize::evaluateExit(Vec3)
{
    const Heli heli(bot);
    if (!heli)
        return false;
    const Vec3 f = heli.F;
    // A level side axis built from the nose alone, so bank does not mix the pitch and yaw rates. A
    // nose along (0,0,1) gives s = (1,0,0) and u = (0,1,0).
    const Vec3 s = normalised(Vec3(f.z, 0.0f, -f.x));
    const Vec3 u = f.cross(s);
    return std::fabs(heli.omega.dot(s)) <= PitchRotLimit && std::fabs(heli.omega.dot(u)) <= YawRotLimit &&
           std::fabs(heli.omega.dot(f)) <= RollRotLimit;
}

void HeliMove_Stabilize::execute(Vec3, bool setCurrent)
{
    if (setCurrent)
        becomeCurrent();
    const Heli heli(bot);
    if (!heli)
        return;
    heli.pitch(0.0f);
    heli.turn(0.0f);
    heli.roll(0.0f);
    heli.throttle(0.0f);
}

// Stop.

bool HeliMove_Stop::evaluateExit(Vec3)
{
    const Heli heli(bot);
    // Measures the whole velocity, climb and sink included. Without a helicopter the test stays
    // false.
    return heli && heli.v.length() <= StopSpeed;
}

void HeliMove_Stop::execute(Vec3 target, bool setCurrent)
{
    const Heli heli = beginStep(target, setCurrent);
    if (!heli)
        return;
    const Vec3 s = normalised(heli.S);
    const Vec3 a = g_heli_Analysis.motionAnalyser(bot)->accel();
    const Vec3 d = target - heli.P;
    const float r = heli.omega.dot(s);
    heli.throttle(0.0f);
    // The sign tells whether the horizontal acceleration points towards the target. If it does,
    // the nose is held at the upper limit, otherwise at the lower one.
    const float h = d.dot(Vec3(a.x, 0.0f, a.z));
    const float limit = h > 0.0f ? forLimitInv : forLimit;
    const float fy = heli.F.y;
    // The stick equals the distance from the limit, but goes to full while the rotation about the
    // side axis has the opposite sign. With the nose at 0.1 and a limit of -0.3 the pitch is 0.4,
    // or 1 if r is negative.
    if (fy > limit)
        heli.pitch(r < 0.0f ? 1.0f : std::min(fy - limit, 1.0f));
    else
        heli.pitch(r > 0.0f ? -1.0f : std::max(fy - limit, -1.0f));
    heli.roll(s.y);
    // Full turn by sign alone; a target exactly ahead or behind counts as the negative side.
    heli.turn(d.dot(s) > 0.0f ? 1.0f : -1.0f);
}

// Up.

bool HeliMove_Up::evaluateEntry(Vec3 target)
{
    const Heli heli = beginEntry(target);
    if (!heli)
        return false;
    // The target must be almost straight overhead. Being over the target already cancels the score
    // again, whatever the angle.
    if (normalised(target - heli.P).y > ClimbDotLimit)
        score = 6;
    if (g_heli_Analysis.targetAnalyser(bot)->overTarget)
        score = 0;
    return score != 0;
}

void HeliMove_Up::execute(Vec3 target, bool setCurrent)
{
    const Heli heli = beginStep(target, setCurrent);
    if (!heli)
        return;
    const Vec3 f = normalised(heli.F);
    const Vec3 s = normalised(heli.S);
    heli.throttle(1.0f);
    const float r = heli.omega.dot(s);
    // While the nose swings slowly, the pitch follows its tilt, five times as strongly above 0.1:
    // a nose at 0.15 gives 0.75. A faster swing is first countered with full stick.
    if (std::fabs(r) <= Rot_Speed_Limit) {
        float k = f.y;
        if (f.y > 0.1f)
            k *= 5.0f;
        heli.pitch(clamp1(k));
    } else {
        heli.pitch(r < 0.0f ? 1.0f : -1.0f);
    }
    heli.roll(clamp1(2.0f * s.y));
    heli.turn(0.0f);
}

// Down.

bool HeliMove_Down::evaluateEntry(Vec3 target)
{
    const Heli heli = beginEntry(target);
    if (!heli)
        return false;
    const Vec3 d = target - heli.P;
    const float distance = d.length();
    const Vec3 u = normalised(d);
    TargetAnalyser* analyser = g_heli_Analysis.targetAnalyser(bot);
    // A forced descent skips the altitude, position and pitch conditions below.
    if (analyser->forcedDescent) {
        score = 6;
        return true;
    }
    if (!analyser->altitudeReached || !analyser->overTarget)
        return false;
    // Either near or steeply below is enough. A target 40 below and 20 aside is 44.7 away, too far
    // for a limit of 30, but its downward part of 0.89 passes 0.75.
    if (!(CloseEnoughToLand > distance) && !(-u.y > Dotlimit))
        return false;
    if (!(Pitch_Limit > std::fabs(heli.F.y)))
        return false;
    score = 6;
    return true;
}

void HeliMove_Down::execute(Vec3 target, bool setCurrent)
{
    const Heli heli = beginStep(target, setCurrent);
    if (!heli)
        return;
    // Horizontal speed alone counts, so sinking fast does not trigger this. Stabilize becomes the
    // current manoeuvre and this step writes nothing itself.
    if (std::sqrt(heli.v.x * heli.v.x + heli.v.z * heli.v.z) > SpeedLimit) {
        handOver(HMStabilize, target);
        return;
    }
    const Vec3 f = normalised(heli.F);
    const Vec3 s = normalised(heli.S);
    const float h = heli.P.y - heliGroundLevel(heli.P.x, heli.P.z);
    // Full descent above 4, then a tenth of the height: the strength drops to 0.4 at 4 and to 0.1
    // at 1, which softens the touchdown.
    const float c = h > 4.0f ? 1.0f : std::min(h / 10.0f, 1.0f);
    heli.throttle(-c);
    heli.pitch(clamp1(2.0f * f.y));
    heli.roll(clamp1(2.0f * s.y));
    heli.turn(0.0f);
}

// Forward.

bool HeliMove_Forward::evaluateEntry(Vec3 target)
{
    const Heli heli = beginEntry(target);
    if (!heli)
        return false;
    const Vec3 d = target - heli.P;
    const Vec3 u = normalised(Vec3(d.x, 0.0f, d.z));
    // Normalised before y is dropped, so a steep nose shortens the vector. At 20 degrees of pitch
    // its length is 0.94, which misses a limit of 0.95 even when the heading is exact.
    Vec3 h = normalised(heli.F);
    h.y = 0.0f;
    if (u.dot(h) > MaxLimit) {
        score = 4;
        return true;
    }
    return false;
}

void HeliMove_Forward::execute(Vec3 target, bool setCurrent)
{
    const Heli heli = beginStep(target, setCurrent);
    if (!heli)
        return;
    MotionAnalyser* motion = g_heli_Analysis.motionAnalyser(bot);
    const Vec3 v = motion->velocity();
    const Vec3 a = motion->accel();
    const float m = motion->minAlt();
    const Vec3 d = target - heli.P;
    const float speed = v.length();
    const float verticalSpeed = std::fabs(v.y);
    const float distance = d.length();
    const float height = heli.P.y - heliGroundLevel(heli.P.x, heli.P.z);
    const float r = heli.omega.dot(heli.S);
    const float fy = heli.F.y;

    // Guards the two divisions below.
    if (Div_Factor == 0.0f)
        Div_Factor = 1.0f;
    // The floor keeps the braking distances from shrinking to nothing in a hover. With a minimum
    // of 12 and the factors 2.5 and 3, a standing helicopter uses 30 and 36.
    const float o = std::max(speed, Min_speed);
    const float dMax = o * Div_LimitMax / Div_Factor;
    const float dMin = o * Div_LimitMin / Div_Factor;

    // The value that the nose's y should reach, negative for nose down; the pitch further below
    // works on the gap to it.
    float t;
    if (distance > dMin) {
        heli.throttle(1.0f);
        // Slow with height to spare gets the steepest dive: limits of -0.2 and -0.1 give -0.225.
        if (speed < Min_speed && height > m)
            t = ForwardLimitMax + 0.25f * ForwardLimitMin;
        else if (Min_speed > verticalSpeed)
            t = ForwardLimitMax;
        else
            t = ForwardLimitInv > fy ? ForwardLimitInv : ForwardLimitMin;
    } else {
        heli.throttle(speed < Min_speed ? 0.5f : 0.0f);
        // Between the two distances the nose stays down although the throttle is already reduced.
        // Closer in, the nose rises if the helicopter still accelerates hard towards the target.
        if (distance > dMax)
            t = ForwardLimitMax;
        else
            t = a.dot(d) > 0.0f && a.length() > Accel_Limit ? ForwardLimitInv : ForwardLimitMin;
    }

    float e;
    // The gap is used when nose and goal lie on the same side of level; otherwise the demand is
    // full. A nose at -0.05 with a goal of -0.2 gives 0.15, and one at 0.02 gives 1.
    if (fy > t) {
        e = std::min(fy * t > 0.0f ? fy - t : 1.0f, 1.0f);
        if (r < 0.0f)
            e = 1.0f;
    } else {
        e = std::max(fy * t > 0.0f ? fy - t : -1.0f, -1.0f);
    }

    // Below the minimum altitude the demand is overridden until the nose reaches ForwardLimitInv:
    // full while it points down, half once it is level or slightly raised.
    if (height < m) {
        if (fy < 0.0f)
            e = -1.0f;
        else if (fy < ForwardLimitInv)
            e = -0.5f;
    } else {
        // At a sufficient height the terrain ahead may still override the demand, judged from
        // three projected altitudes.
        const float f1 = motion->futureAltitude(ProjScale1);
        const float f2 = motion->futureAltitude(ProjScale2);
        const float f3 = motion->futureAltitude(ProjScale3);
        const int k = MotionAnalyser::terrainType(f1, f2, f3, HeightLim);
        if ((k == 1 && f2 > Acceptable_height) || (k == 2 && f1 > Acceptable_height)) {
            e = 0.0f;
        } else if (f1 < m && f2 - f1 > HeightLim) {
            // Up writes the rest; without it the throttle stays alone.
            handOver(HMUp, target);
            // Leaving here keeps the writes below from following those of Up.
            return;
        } else if (f1 < m) {
            // A nose already raised gets a correction in proportion to the shortfall: a projected
            // 24 with a minimum of 30 gives -0.2. Lower noses get the fixed, stronger values.
            if (fy > 0.5f * ForwardLimitInv)
                e = (f1 - m) / m;
            else if (fy > 0.25f * ForwardLimitInv)
                e = -0.5f;
            else
                e = -1.0f;
        }
    }

    heli.pitch(clamp1(2.0f * e));
    heli.roll(clamp1(2.0f * normalised(heli.S).y));
    heli.turn(0.0f);
    // Must follow the normal writes, as it sets throttle and pitch again. Limits of -0.2 and -0.1
    // give a pitch of 0.3.
    if (height > max_height && ForwardLimitMax < fy && fy < ForwardLimitInv) {
        heli.throttle(0.0f);
        heli.pitch(clamp1(-(ForwardLimitMax + ForwardLimitMin)));
    }
}

// Left and Right.

bool HeliMove_Side::evaluateEntry(Vec3 target)
{
    const Heli heli = beginEntry(target);
    if (!heli)
        return false;
    const Vec3 u = normalised(target - heli.P);
    const float w = u.dot(normalised(heli.S));
    const bool side = sideTest(w, u.dot(heli.F));
    // Turning starts from a nearly level attitude; pitch and bank must both be inside their
    // limits.
    const bool level = std::fabs(heli.F.y) < PitchLimit && std::fabs(heli.S.y) < RollLimit;
    if (side && level) {
        score = 4;
        return true;
    }
    return false;
}

void HeliMove_Side::execute(Vec3 target, bool setCurrent)
{
    const Heli heli = beginStep(target, setCurrent);
    if (!heli)
        return;
    heli.throttle(0.0f);
    const float g = heli.F.x * heli.v.x + heli.F.z * heli.v.z;
    // Drifting backwards with the nose above MaxLimit calls for full pitch; otherwise the nose is
    // levelled in proportion.
    heli.pitch(g < 0.0f && heli.F.y > MaxLimit ? 1.0f : clamp1(2.0f * heli.F.y));
    // Past RollLimit the gain rises from 2 to 10. With a limit of 0.25, a bank of 0.2 gives 0.4
    // and one of 0.3 is already at full stick.
    heli.roll(std::fabs(heli.S.y) <= RollLimit ? clamp1(2.0f * heli.S.y) : clamp1(10.0f * heli.S.y));
    heli.turn(turnFor(heli.omega.y));
}

float HeliMove_Left::turnFor(float yawRate) const
{
    // The sign is flipped so that y is positive while turning left. With a limit of 0.5, a yaw
    // rate of -0.6 is countered with 1, -0.3 is held with -0.5, and anything not yet turning left
    // gets -1.
    const float y = -yawRate;
    return y > RotSpeedLimit ? 1.0f : y > 0.0f ? -0.5f : -1.0f;
}

float HeliMove_Right::turnFor(float yawRate) const
{
    const float y = yawRate;
    // With a limit of 0.5, a rate of 0.6 is countered with -1, 0.3 is held with 0.5, and 0 gets
    // the full 1.
    return y > RotSpeedLimit ? -1.0f : y > 0.0f ? 0.5f : 1.0f;
}

// Aim.

void HeliMove_Aim::execute(Vec3 aim, bool setCurrent)
{
    const Heli heli = beginStep(aim, setCurrent);
    if (!heli)
        return;
    MotionAnalyser* motion = g_heli_Analysis.motionAnalyser(bot);
    const Vec3 p = motion->pos();
    if (motion->altitude() - motion->minAlt() < 0.0f) {
        // The aim is a direction, while Up expects a point, hence the added position.
        handOver(HMUp, p + aim);
        return;
    }
    const Vec3 s = normalised(heli.S);
    const Vec3 u = normalised(heli.U);
    const Vec3 f = normalised(heli.F);
    const Vec3 h(heli.F.x, 0.0f, heli.F.z);
    // The posture is given up when the aim points too far down, the helicopter drifts backwards or
    // the nose leaves its band. Flying forward for a while restores it.
    if (-aim.y > DownLimit || h.dot(heli.v) < 0.0f || f.y < Forward_Lim_Max || f.y > -0.5f * Forward_Lim_Max) {
        handOver(HMForward, p + 40.0f * h);
        return;
    }
    heli.roll(s.y);
    heli.pitch(-u.dot(aim));
    const float side = s.dot(aim);
    heli.turn(side > 0.0f ? 1.0f - side : side - 1.0f);
    heli.throttle(0.0f);
}

// Backward.

bool HeliMove_Backward::evaluateEntry(Vec3 target)
{
    const Heli heli(bot);
    if (!heli)
        return false;
    drawEval(heli.P, target);
    const float c = normalised(target - heli.P).dot(normalised(heli.F));
    // The cosine is -1 for a target straight behind, so the lowest threshold earns the highest
    // score. The limits must rise from MaxLimit to MinLimit for all three scores to be reachable.
    if (c < MaxLimit)
        score = 3;
    else if (c < MedLimit)
        score = 2;
    else if (c < MinLimit)
        score = 1;
    else {
        score = 0;
        return false;
    }
    return true;
}

void HeliMove_Backward::execute(Vec3 target, bool setCurrent)
{
    const Heli heli = beginStep(target, setCurrent);
    if (!heli)
        return;
    heli.throttle(0.0f);
    heli.turn((target - heli.P).dot(heli.S) > 0.0f ? 1.0f : -1.0f);
    heli.roll(0.0f);
}

// AvoidCollision.

bool HeliMove_AvoidCollision::evaluateEntry(Vec3)
{
    score = 0;
    const Heli heli(bot);
    if (!heli || !heli.record->hasPlugIn(IPTMobile))
        return false;
    // The probe lies at a fixed distance along the direction of flight, whatever the speed.
    const Vec3 z = heli.P + Sensor_Length * normalised(heli.v);
    drawEval(heli.P, z);
    const float ground = heliGroundLevel(z.x, z.z);
    groundPoint = Vec3(z.x, ground, z.z);
    // The probe needs the minimum altitude over the ground beneath it. With ground at 100 and a
    // minimum of 30, a probe at 120 is too low and scores 5.
    if (g_heli_Analysis.motionAnalyser(bot)->minAlt() + ground > z.y) {
        score = 5;
        return true;
    }
    return false;
}

void HeliMove_AvoidCollision::execute(Vec3 target, bool setCurrent)
{
    // The debug line goes to the ground point stored by the last entry test, while Up below
    // receives the real target.
    const Heli heli = beginStep(groundPoint, setCurrent);
    if (!heli)
        return;
    if (handOver(HMUp, target))
        return;
    // Reached when the controller has no Up: full throttle, with pitch and roll at full stick by
    // sign.
    heli.throttle(1.0f);
    heli.pitch(normalised(heli.F).y > 0.0f ? 1.0f : -1.0f);
    heli.roll(normalised(heli.S).y > 0.0f ? 1.0f : -1.0f);
    heli.turn(0.0f);
}

} // namespace vorn::qz::ai

/*
 * Turns a plan tree into text rows that a test can compare as a list. The printer supplies type
 * names and depths, a separate walk supplies the parameters, and the last function joins the two
 * position by position. The walk must therefore produce exactly one entry for each line of the
 * printer, in the same order; one entry too many or too few shifts every later row. Statements and
 * conditions are recognised by a chain of casts, and unknown ones still yield some text, so the
 * rows stay aligned.
 */
#pragma once
// A plan as the tests compare it: the plan printer's lines (statement
// types, indented by depth), each followed by the parameters the patterns
// choose, written by a walk of the same tree in the same order; an info
// wrapper, which the printer lists as its inner statement, shows as
// "[wrapper parameters]" before that statement's.

#include <cmath>
#include <cstdio>
#include <list>
#include <string>
#include <vector>

#include "game/ai/AIBotActionPlan/actions/BAP3dMoves.h"
#include "game/ai/AIBotActionPlan/actions/BAPAimActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPBasicActions.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/BAPFlowControl.h"
#include "game/ai/AIBotActionPlan/BAPLogic.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"
#include "game/ai/AIBotActionPlan/actions/BAPLookActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPMoveActions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPObjectConditions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPPrecisionConditions.h"
#include "game/ai/AIBotActionPlan/actions/BAPWeaponActions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPWeaponConditions.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"
#include "game/ai/AIBotActionPlan/PrettyPrinter.h"

namespace patterntest {

using namespace vorn::qz::ai;

// Six significant digits without trailing zeros: 10.0f gives "10", 0.1f gives "0.1" and 1234567
// gives "1.23457e+06". Numbers that differ only beyond the sixth digit look the same in a listing.
inline std::string num(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}
inline std::string vec(const vorn::mox2::Vec3& v) { return "(" + num(v.x) + "," + num(v.y) + "," + num(v.z) + ")"; }
// Hexadecimal without a prefix, so 10 gives "a". Unlike num it is exact for all 64 bits, which a
// control mask needs; sixteen digits and the terminator fit the buffer.
inline std::string mask(std::uint64_t m)
{
    char text[24];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(m));
    return text;
}

// Describes a condition, and through boolean operators its operands, as one string. The first cast
// that fits wins, so a class derived from another one in the chain has to be tested before its
// base.
inline std::string condition(BAPCondition* c)
{
    // A statement may have no condition; "none" keeps that apart from a condition that is always
    // true.
    if (!c)
        return "none";
    if (dynamic_cast<BAPConTrue*>(c))
        return "true";
    if (dynamic_cast<BAPConFalse*>(c))
        return "false";
    // The radius stays squared, as stored: a flat test around (1,0,0) with radius 5 reads
    // "near2d(1,0,0)^2<=25".
    if (auto* p = dynamic_cast<BAPConPosition*>(c))
        return std::string(p->m_3d ? "near3d" : "near2d") + vec(p->m_point) + "^2<=" + num(p->m_radiusSquared);
    if (auto* v = dynamic_cast<BAPConObjectVisible*>(c))
        return "visible " + num(v->m_object);
    if (auto* m = dynamic_cast<BAPConObjectMoved*>(c))
        return "moved " + num(m->m_object) + " ^2>" + num(m->m_distanceSquared);
    // Reads the two variables as they stand when the listing is made, so they must still exist
    // then, and running the plan first can change the text.
    if (auto* y = dynamic_cast<BAPConObjectValidYawAiming*>(c))
        return "yawAim " + mask(y->m_object) + " " + (y->m_validVariable->value ? "valid" : "invalid") +
               vec(y->m_aimVecVariable->value);
    if (auto* b = dynamic_cast<BAPBoleanOp*>(c)) {
        // Only not and or are recognised by class; any other boolean operator is shown as "and(".
        std::string text = dynamic_cast<BAPConNot*>(c) ? "not(" : dynamic_cast<BAPConOr*>(c) ? "or(" : "and(";
        for (BAPCondition* x : b->getConditions())
            text += (text.back() == '(' ? "" : ", ") + condition(x);
        return text + ")";
    }
    // A negative minimum stands for no lower bound and must not reach the square root. Stored
    // squares of 100 and 900 give "dist[10,30]"; a minimum of -1 with the same maximum gives
    // "dist[<=30]".
    if (auto* d = dynamic_cast<BAPConObjectDistance*>(c))
        return (d->m_minDistanceSquared >= 0.0f ? "dist[" + num(std::sqrt(d->m_minDistanceSquared)) + "," : "dist[<=") +
               num(std::sqrt(d->m_maxDistanceSquared)) + "]" + (d->m_horizontal ? " flat" : "") +
               (d->m_useEstimate ? " est" : "");
    if (auto* f = dynamic_cast<BAPConObjectInFront*>(c))
        return "ahead " + num(f->m_distance);
    if (auto* z = dynamic_cast<BAPConInsideBattleZone*>(c))
        return "zone " + num(z->m_margin);
    if (dynamic_cast<BAPConObjectExists*>(c))
        return "exists";
    if (dynamic_cast<BAPConObjectOccupied*>(c))
        return "occupied";
    if (auto* h = dynamic_cast<BAPConObjectHealth*>(c))
        return "health<=" + num(h->m_threshold);
    if (auto* l = dynamic_cast<BAPConObjectLineOfFire*>(c))
        return std::string("lineOfFire") + (l->m_flag ? " lod" : "");
    if (auto* h = dynamic_cast<BAPConWeaponHeat*>(c))
        return "heat " + num(h->m_upperHeat);
    if (auto* m = dynamic_cast<BAPConWeaponMagAmmo*>(c))
        return std::string("mag") + (m->m_compareUnequal ? "!=" : "==") + num(m->m_ammoVariable->value);
    // Shown as the root of the stored square, so a test writes the plain radius here, unlike in
    // the near and moved texts.
    if (auto* p = dynamic_cast<BAPCConPrecision3d*>(c))
        return "precision3d " + num(std::sqrt(p->m_radiusSquared)) + (p->m_closestApproach ? " closest" : "");
    if (auto* b = dynamic_cast<BAPCConBombPrecision3d*>(c))
        return "bomb " + num(std::sqrt(b->m_radiusSquared)) + (b->m_closestApproach ? " closest" : "");
    if (auto* d = dynamic_cast<BAPCConLookDeviation*>(c))
        return "lookDeviation cos" + num(d->m_cosLimit) + (d->m_horizontalOnly ? " flat" : "");
    // A condition without a case of its own shows its type number, so two unknown kinds still
    // differ, though their parameters do not appear.
    return "condition " + num(c->getConditionType());
}

// Gives the text for one statement without its children. As with the conditions, the first fitting
// cast ends the search, so a derived class belongs above its base.
inline std::string parameters(BAPStatement* s)
{
    if (auto* w = dynamic_cast<BAPIWIdle*>(s))
        return "idle at " + vec(w->m_position);
    if (auto* w = dynamic_cast<BAPIWScout*>(s))
        return "scout " + vec(w->m_position);
    if (auto* w = dynamic_cast<BAPIWRoam*>(s))
        return "roam " + num(w->m_handle);
    if (auto* w = dynamic_cast<BAPIWFire*>(s))
        return "fire w" + num(w->m_firstValue) + " mode" + num(w->m_fireMode) + (w->m_firstFlag ? " first" : "") +
               (w->m_secondFlag ? " second" : "");
    if (auto* w = dynamic_cast<BAPIWMoveTo*>(s))
        return "moveTo " + vec(w->m_destination);
    if (auto* p = dynamic_cast<BAPCombinerParallel*>(s))
        return p->waitsForAll() ? "all" : "first";
    // Has nothing to show but must still return a text, because the printer's line for it needs a
    // partner.
    if (dynamic_cast<BAPCombinerSerial*>(s))
        return "";
    if (auto* w = dynamic_cast<BAPFlowCWhile*>(s))
        return "while " + condition(w->getCondition());
    if (auto* i = dynamic_cast<BAPFlowCIf*>(s))
        return "if " + condition(i->getCondition()) + (i->getRetest() ? " retest" : "");
    // Names only the groups that are reset: movement and aiming without actions give "reset move
    // look".
    if (auto* r = dynamic_cast<BAPAResetControls*>(s))
        return std::string("reset") + (r->getResetMovement() ? " move" : "") + (r->getResetAiming() ? " look" : "") +
               (r->getResetActions() ? " act" : "");
    // The pair after v is the top speed and the arrival speed: 10 and 5 read "v10/5". The other
    // moves use the same form.
    if (auto* m = dynamic_cast<BAPAMoveTo3d*>(s))
        return "fly " + vec(*m->getFirstPoint()) + " v" + num(m->getMaxSpeed()) + "/" + num(m->getMaxArriveSpeed()) +
               " h" + num(m->getAltitude()) + " until " + condition(m->getBreakCondition()) + " m" +
               mask(m->getControls());
    // While the move is pending it shows its distance ahead, such as "flyOn 50 ahead"; after that
    // it shows the point and heading. The same statement can thus read differently before and
    // after it has run.
    if (auto* m = dynamic_cast<BAPAMoveTo3dDirection*>(s))
        return "flyOn " + (m->isPending() ? num(m->getDistanceAhead()) + " ahead" : vec(m->getPoint()) + " heading " + vec(m->getHeading())) +
               " v" + num(m->getMaxSpeed()) + "/" + num(m->getMaxArriveSpeed()) + " h" + num(m->getHeight()) +
               " until " + condition(m->getBreakCondition()) + " m" + mask(m->getControls());
    if (auto* a = dynamic_cast<BAPAAimAtObject3d*>(s))
        return "aim3d limits " + num(a->getControlLimit()) + "/" + num(a->getSecondLimit()) + " m" +
               mask(a->getControls());
    if (auto* t = dynamic_cast<BAPATrigger*>(s))
        return "press " + num(t->m_input) + " when " + condition(t->m_pressCondition) + " until " +
               condition(t->m_breakCondition) + " m" + mask(t->getControls());
    if (auto* l = dynamic_cast<BAPICTurnLock*>(s))
        return l->m_lock ? "lock" : "unlock";
    if (auto* m = dynamic_cast<BAPAMoveTo3dObject*>(s))
        return "flyTo " + num(m->getObject()) + " d" + num(m->getApproachDistance()) + " v" + num(m->getMaxSpeed()) +
               "/" + num(m->getMaxArriveSpeed()) + " h" + num(m->getHeight()) + " until " +
               condition(m->getBreakCondition()) + " m" + mask(m->getControls());
    // Has two conditions with different jobs: "until" ends the move, "replan" is the one for
    // planning the path again.
    if (auto* m = dynamic_cast<BAPAMoveToObjectFinding*>(s))
        return "driveTo " + num(m->getObject()) + " d" + num(m->getApproachDistance()) + " v" +
               num(m->getMaxSpeed()) + "/" + num(m->getMaxArriveSpeed()) + " until " +
               condition(m->getBreakCondition()) + " replan " + condition(m->getReplanCondition()) + " min" +
               num(m->getMinimumDistance()) + " m" + mask(m->getControls());
    if (auto* m = dynamic_cast<BAPAMoveToFinding*>(s))
        return "drive " + vec(*m->getCoordinate()) + " v" + num(m->getMaxSpeed()) + "/" +
               num(m->getMaxArriveSpeed()) + " r" + num(m->getGoalRadius()) + " until " +
               condition(m->getBreakCondition()) + " m" + mask(m->getControls());
    if (auto* m = dynamic_cast<BAPAMoveToDirect*>(s))
        return "direct " + vec(*m->getCoordinate()) + " v" + num(m->getMaxSpeed()) + "/" +
               num(m->getMaxArriveSpeed()) + " until " + condition(m->getBreakCondition()) +
               (m->getIsEmergencyMove() ? " emergency" : "") + " m" + mask(m->getControls());
    // Three conditions appear in a fixed order: pressing, releasing, and ending the statement as a
    // whole.
    if (auto* t = dynamic_cast<BAPATriggerContinously*>(s))
        return "hold " + num(t->m_input) + " press " + condition(t->m_pressCondition) + " release " +
               condition(t->m_releaseCondition) + " until " + condition(t->m_breakCondition) + " m" +
               mask(t->getControls());
    if (auto* l = dynamic_cast<BAPALookInDir*>(s))
        return "look " + vec(l->m_direction) + " " + num(l->m_lookValue) + " until " +
               condition(l->m_breakCondition) + " m" + mask(l->getControls());
    if (auto* l = dynamic_cast<BAPALookAhead*>(s))
        return "lookAhead " + num(l->m_lookValue) + " until " + condition(l->m_breakCondition) + " m" +
               mask(l->getControls());
    if (auto* t = dynamic_cast<BAPATurnTowardsDirection*>(s))
        return "turn " + vec(t->m_direction) + " " + num(t->m_turnValue) + " until " +
               condition(t->m_breakCondition) + " m" + mask(t->getControls());
    if (auto* a = dynamic_cast<BAPASense*>(s))
        return "sense " + condition(a->getFirstCondition()) + " / " + condition(a->getSecondCondition());
    if (auto* p = dynamic_cast<BAPASoldierPose*>(s))
        return "pose " + num(p->getNormalPose()) + "/" + num(p->getIncommingFirePose()) + "/" +
               num(p->getDangerPose()) + " control" + num(p->getControlThreshold()) + " run " +
               condition(p->getRunCondition()) + " stop " + condition(p->getBreakCondition());
    if (dynamic_cast<BAPICScout*>(s))
        return "scouting";
    // Reached by a statement of unknown class and also by null, which no cast accepts. The text
    // fills the row and makes the gap visible in a failing comparison.
    return "?";
}

// The children in the order the printer lists them.
inline std::vector<BAPStatement*> childrenOf(BAPStatement* s)
{
    // An if is not covered here because walk handles its branches itself; every other statement
    // without a case counts as a leaf.
    if (auto* c = dynamic_cast<BAPCombiner*>(s))
        return {c->getChildren().begin(), c->getChildren().end()};
    if (auto* w = dynamic_cast<BAPFlowCWhile*>(s))
        return {w->getLoopStatement()};
    return {};
}

// The printer lists an info wrapper's inner statement in its place; the
// wrapper's parameters lead that line.
inline void walk(BAPStatement* s, std::list<std::string>& out, const std::string& lead = "")
{
    // A wrapper adds no entry of its own, since the printer has no line for it. Its text travels
    // in lead, so nested wrappers pile up in front of the innermost statement, outermost first.
    if (auto* w = dynamic_cast<BAPInfoWrapper*>(s)) {
        walk(w->getInner(), out, lead + "[" + parameters(s) + "] ");
        return;
    }
    out.push_back(lead + parameters(s));
    // The printer gives the false branch a line of its own.
    if (auto* i = dynamic_cast<BAPFlowCIf*>(s)) {
        // An if with two leaf branches makes four entries: the if, the true branch, an empty one
        // for the printer's separate line, and the false branch. Without the empty entry the false
        // branch would be paired with the wrong line.
        walk(i->getTrueStatement(), out);
        out.push_back("");
        walk(i->getFalseStatement(), out);
        return;
    }
    // The lead is not passed on, so a wrapper around a combiner marks the combiner's row and not
    // those of its children.
    for (BAPStatement* child : childrenOf(s))
        walk(child, out);
}

// "BAPSTType parameters" per statement, two spaces of indent per level.
inline std::list<std::string> listing(BotScript* plan, Bot* bot)
{
    // Null and a script that is not a statement both end up as "no plan", so a test can list the
    // result of createPlan without checking it first.
    auto* root = dynamic_cast<BAPStatement*>(plan);
    if (!root)
        return {"no plan"};
    PrettyPrinter printer(root, bot);
    std::list<std::string> lines;
    std::list<int> depths;
    printer.getLineStrings(lines);
    printer.getLineDepths(depths);
    std::list<std::string> params;
    walk(root, params);
    std::list<std::string> out;
    auto line = lines.begin();
    auto depth = depths.begin();
    // Stops at the shorter of lines and parameters; depths are not tested, so the printer has to
    // give one for each line. Depth 2 indents by four spaces. An empty parameter text leaves a
    // space at the end of the row, which expected rows have to include.
    for (auto param = params.begin(); line != lines.end() && param != params.end(); ++line, ++depth, ++param)
        out.push_back(std::string(2 * static_cast<std::size_t>(*depth), ' ') + *line + " " + *param);
    // Turns a mismatch into a failing comparison instead of dropping rows silently: five printer
    // lines against four entries give four joined rows and then "printer lists 5 statements".
    if (lines.size() != params.size())
        out.push_back("printer lists " + num(static_cast<double>(lines.size())) + " statements");
    return out;
}

} // namespace patterntest

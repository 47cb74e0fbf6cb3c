/*
 * Runs the statements that steer a plan: ending it, branching, waiting and looping. Each execute
 * is one step: it evaluates its condition where needed, may pass control to one sub-statement
 * through runStatement, and reports through success and finished. The if and the while remember
 * between steps where they are, so a sub-statement can take many steps before the condition is
 * looked at again. The if also caches the union of its branches' control masks, valid as long as
 * the epoch shared by the parallel combiners stands still.
 */
#include "game/ai/AIBotActionPlan/BAPFlowControl.h"

#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"

namespace vorn::qz::ai {

AI_POOLED_CLASS_DEFINE(BAPFlowCEnd, s_endPool, 10)
AI_POOLED_CLASS_DEFINE(BAPFlowCIf, s_ifPool, 10)
AI_POOLED_CLASS_DEFINE(BAPFlowCWait, s_waitPool, 10)
AI_POOLED_CLASS_DEFINE(BAPFlowCWhile, s_whilePool, 10)

// The layout the if's comment describes; a change here costs a line a step.
static_assert(sizeof(BAPFlowCIf) == 64);

// The if and while ids are what maskOf compares a statement's type with before it casts, so they
// must stay distinct from the other statement types.
int BAPFlowCIf::miId = BAPSTIf;
int BAPFlowCWait::miId = BAPSTWait;
int BAPFlowCWhile::miId = BAPSTWhile;

// --------------------------------------------------------------------- End

BAPFlowCEnd::BAPFlowCEnd(int behaviourId, EndType endType, BAPCondition* condition)
    : BAPFlowControl(behaviourId), m_condition(condition), m_endType(endType)
{
    adopt(m_condition, this);
}

bool BAPFlowCEnd::execute(Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIBotActionPlan/BAPFlowCEnd", __LINE__);
    switch (m_endType) {
    case FailWhen:
        // A missing condition counts as one that holds: the test short-circuits and the plan fails
        // at once.
        if (m_condition && !m_condition->evaluate(bot)) {
            success = true;
            finished = false;
        } else {
            success = false;
            finished = true;
        }
        break;
    case FinishWhen:
        if (m_condition) {
            success = true;
            finished = m_condition->evaluate(bot);
        } else {
            success = false;
            finished = true;
        }
        break;
    case FinishUnless:
        if (m_condition) {
            success = true;
            finished = !m_condition->evaluate(bot);
        } else {
            success = false;
            finished = false;
        }
        break;
    default: // an unknown end type leaves the caller's flags
        break;
    }
    return true;
}

// ---------------------------------------------------------------------- If

BAPFlowCIf::BAPFlowCIf(BAPCondition* condition, BAPStatement* trueStatement, BAPStatement* falseStatement,
                       int behaviourId, bool retest)
    : BAPFlowControl(behaviourId), m_retest(retest), m_condition(condition), m_trueStatement(trueStatement),
      m_falseStatement(falseStatement)
{
    adopt(m_condition, this);
    adopt(m_trueStatement, this);
    adopt(m_falseStatement, this);
}

// The if owns its condition and both branches; a null branch is harmless to delete.
BAPFlowCIf::~BAPFlowCIf()
{
    delete m_condition;
    delete m_trueStatement;
    delete m_falseStatement;
}

namespace {

// The statement's mask as getControls gives it; kept turns false when that
// mask may change without a child being added to a parallel combiner.
std::uint64_t maskOf(BAPStatement* statement, bool& kept)
{
    // A missing branch adds no bits and leaves kept alone, since it can never start to claim
    // controls.
    if (!statement)
        return 0;
    // The type narrows the classes down before a cast confirms one; every
    // other statement's mask is its own, set when it was made.
    const int type = statement->getId();
    if (type == BAPSTSerial) {
        kept = false;
    } else if (type == BAPSTParallel) {
        // Marking ties this combiner to the epoch that keepsControls compares, which is how a
        // child added later makes the cached union stale.
        if (auto* parallel = dynamic_cast<BAPCombinerParallel*>(statement))
            parallel->markMaskKept();
        else
            kept = false; // not one of ours: asked every time
    } else if (type == BAPFlowCIf::miId) {
        if (auto* branch = dynamic_cast<BAPFlowCIf*>(statement)) {
            // The order matters: getControls settles the nested if's mask kind and epoch, and
            // keepsControls reads them. Asked the other way round, an if that was never queried
            // would still be Unknown and would needlessly turn kept false.
            const std::uint64_t controls = branch->getControls();
            kept = kept && branch->keepsControls();
            return controls;
        }
        kept = false;
    } else if (type == BAPFlowCWhile::miId) {
        // A while reports its loop statement's mask, so whether that mask can change is decided by
        // the loop statement; the wrapper below is looked through in the same way.
        if (auto* loop = dynamic_cast<BAPFlowCWhile*>(statement))
            return maskOf(loop->getLoopStatement(), kept);
        kept = false;
    } else if (type == BAPSTInfoWrapper) {
        if (auto* wrapper = dynamic_cast<BAPInfoWrapper*>(statement))
            return maskOf(wrapper->getInner(), kept);
        kept = false;
    }
    return statement->getControls();
}

} // namespace

std::uint64_t BAPFlowCIf::branchControls(bool& kept)
{
    // Both calls share one flag, which maskOf can turn false but never back to true, so a single
    // changeable branch is enough to prevent caching. Masks of 0x1 and 0x4 give 0x5.
    return maskOf(m_trueStatement, kept) | maskOf(m_falseStatement, kept);
}

bool BAPFlowCIf::keepsControls() const
{
    // The epoch is shared by all parallel combiners, so a change in an unrelated plan can also
    // make this false; that costs one recomputation and never a wrong mask.
    return m_maskKind == MaskKind::Kept && m_maskEpoch == BAPCombinerParallel::keptMaskEpoch();
}

std::uint64_t BAPFlowCIf::getControls()
{
    if (keepsControls())
        return m_controls;
    // Asked is final: no path leads back to Kept, and each later call queries both branches
    // afresh.
    if (m_maskKind == MaskKind::Asked) {
        std::uint64_t controls = 0;
        if (m_trueStatement)
            controls |= m_trueStatement->getControls();
        if (m_falseStatement)
            controls |= m_falseStatement->getControls();
        return controls;
    }
    // First asked, or a kept parallel mask below may have changed.
    bool kept = true;
    const std::uint64_t controls = branchControls(kept);
    m_maskKind = kept ? MaskKind::Kept : MaskKind::Asked;
    m_maskEpoch = BAPCombinerParallel::keptMaskEpoch();
    m_controls = controls;
    return controls;
}

bool BAPFlowCIf::execute(Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIBotActionPlan/BAPFlowCIf", __LINE__);
    BAPStatement* active;
    // Without retest, a chosen branch runs until it reports finished, even if the condition
    // changes meanwhile. With retest, the choice is made anew each step and may switch branches in
    // the middle of a run.
    if (m_retest || m_active == None) {
        // Either branch may follow: ask for both while the condition runs.
        __builtin_prefetch(m_trueStatement);
        // Either pointer may be null here; a prefetch of an invalid address does not fault.
        __builtin_prefetch(m_falseStatement);
        const bool holds = m_condition->evaluate(bot);
        active = holds ? m_trueStatement : m_falseStatement;
        // The chosen side has no statement, so the if is over in this step, with success.
        if (!active) {
            m_active = None;
            success = true;
            finished = true;
            return true;
        }
        m_active = holds ? True : False;
    } else {
        active = branch(m_active);
    }
    runStatement(active, bot, success, finished);
    // Forgetting the branch makes the next execute test the condition again, which a surrounding
    // loop relies on for each pass.
    if (finished)
        m_active = None;
    return true;
}

void BAPFlowCIf::debug(BotScriptDebugger::DebugLevel, std::string& text)
{
    if (BAPStatement* active = getActiveStatement())
        text = std::string("If, currently executing ") + (active == m_trueStatement ? "Then" : "Else") +
               " block...";
    else
        text = "If, now about to test condition...";
}

// -------------------------------------------------------------------- Wait

BAPFlowCWait::BAPFlowCWait(BAPCondition* condition, int behaviourId)
    : BAPFlowControl(behaviourId), m_condition(condition)
{
    adopt(m_condition, this);
}

bool BAPFlowCWait::execute(Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIBotActionPlan/BAPFlowCWait", __LINE__);
    // The condition's answer is the finished flag itself; success is true during the waiting steps
    // as well.
    finished = m_condition->evaluate(bot);
    success = true;
    return true;
}

// ------------------------------------------------------------------- While

BAPFlowCWhile::BAPFlowCWhile(BAPCondition* condition, BAPStatement* loopStatement, bool testOnlyBetweenPasses,
                             int behaviourId)
    : BAPFlowControl(behaviourId), m_condition(condition), m_loopStatement(loopStatement),
      m_testOnlyBetweenPasses(testOnlyBetweenPasses)
{
    adopt(m_condition, this);
    adopt(m_loopStatement, this);
}

BAPFlowCWhile::~BAPFlowCWhile()
{
    delete m_condition;
    delete m_loopStatement;
}

bool BAPFlowCWhile::execute(Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIBotActionPlan/BAPFlowCWhile", __LINE__);
    // A requested break is looked at before the condition and used up here, so it ends the loop
    // once and a later run starts without it.
    if (m_breakRequested) {
        success = true;
        finished = true;
        m_breakRequested = false;
        return true;
    }
    // When no test is due, the short circuit leaves the condition unevaluated. Testing only
    // between passes, with a loop statement that takes three steps, the condition is evaluated at
    // step 1, skipped at steps 2 and 3, and evaluated again at step 4.
    if (!m_testNext || m_condition->evaluate(bot)) {
        runStatement(m_loopStatement, bot, success, finished);
        m_testNext = m_testOnlyBetweenPasses ? finished : true;
        // The flag so far speaks of one pass, not of the loop; left true, it would end the while
        // after its first pass. Success is passed on as the loop statement set it.
        finished = false;
        return true;
    }
    success = true;
    finished = true;
    return true;
}

} // namespace vorn::qz::ai

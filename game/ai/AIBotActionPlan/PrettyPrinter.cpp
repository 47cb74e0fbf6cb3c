/*
 * Turns a plan into a tree of text lines and hands it out as separate lists of texts, depths and
 * active marks. An update drops the old tree and walks the plan from its root; a node can be
 * active only when its parent is. The getters walk the finished tree in one common order, so entry
 * n of each list describes the same line. The tree is a snapshot and shows later plan progress
 * only after another update.
 */
#include "game/ai/AIBotActionPlan/PrettyPrinter.h"

#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/BAPFlowControl.h"
#include "game/ai/AIBotActionPlan/BAPStatementText.h"
#include "game/ai/AIBotActionPlan/actions/BAPWeaponActions.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"

namespace vorn::qz::ai {

namespace {

using Node = PrettyPrinter::Node;

// The parent's child list owns the new node, and destroyPrettyTree frees it from there. A null
// statement is allowed and still makes a line.
Node* addChild(Node* parent, BAPStatement* statement, bool active)
{
    Node* child = new Node;
    child->statement = statement;
    child->depth = parent->depth + 1;
    child->specialInfo.value = active ? 1 : 0;
    parent->children.push_back(child);
    return child;
}

template <class Visit>
void preOrder(const Node* node, Visit& visit)
{
    if (!node)
        return;
    visit(*node);
    for (const Node* child : node->children)
        preOrder(child, visit);
}

// Evaluates the condition for real, so one that keeps state, such as BAPConIteration, counts this
// call too. A missing condition reads as false: pressed without one gives "Trig StrtF ".
std::string triggerText(bool pressed, BAPCondition* pressCondition, Bot* bot)
{
    std::string text = pressed ? "Trig " : "NoTr ";
    text += pressCondition && pressCondition->evaluate(bot) ? "StrtT " : "StrtF ";
    return text;
}

} // namespace

PrettyPrinter::PrettyPrinter(BAPStatement* root, Bot* bot) : m_root(root), m_bot(bot) { update(); }

PrettyPrinter::~PrettyPrinter() { destroyPrettyTree(m_rootNode); }

void PrettyPrinter::update()
{
    // The null check inside covers the first call, when there is no tree yet.
    destroyPrettyTree(m_rootNode);
    m_rootNode = new Node;
    m_rootNode->statement = m_root;
    // The root counts as active, and the marks of all nodes below derive from this one.
    m_rootNode->specialInfo.value = 1;
    prettyPrintScriptNode(m_rootNode);
}

void PrettyPrinter::destroyPrettyTree(Node* node)
{
    if (!node)
        return;
    // Children go first, as the list that reaches them is deleted with the node. The statements
    // belong to the plan and stay.
    for (Node* child : node->children)
        destroyPrettyTree(child);
    delete node;
}

void PrettyPrinter::prettyPrintScriptNode(Node* node)
{
    if (!node)
        return;
    // Info wrappers stand for their inner statement and take no line.
    while (node->statement && node->statement->getId() == BAPSTInfoWrapper) {
        auto* wrapper = dynamic_cast<BAPInfoWrapper*>(node->statement);
        // A statement that reports the wrapper type without being a BAPInfoWrapper is printed
        // under its type name like a plain one.
        if (!wrapper)
            break;
        node->statement = wrapper->getInner();
    }
    BAPStatement* statement = node->statement;
    // The node stays in the tree with an empty text, as for a missing branch of an If.
    if (!statement)
        return;

    const BAPStatementType type = statement->getId();
    const char* name = statementTypeText(type);
    node->text = name ? name : "";
    const bool active = node->specialInfo.value != 0;

    // The type picks the layout; a statement of another class that reports
    // the same type gets a plain line.
    switch (type) {
    case BAPSTParallel: {
        auto* parallel = dynamic_cast<BAPCombinerParallel*>(statement);
        if (!parallel)
            break;
        // Flags and children are walked side by side, and a child beyond the last flag counts as
        // unfinished. In an active parallel with three children and the flags true, false, the
        // first child is inactive and the other two are active.
        auto flag = parallel->getIsFinished().begin();
        const auto flagsEnd = parallel->getIsFinished().end();
        for (BAPStatement* child : parallel->getChildren()) {
            const bool finished = flag != flagsEnd && *flag;
            prettyPrintScriptNode(addChild(node, child, active && !finished));
            if (flag != flagsEnd)
                ++flag;
        }
        break;
    }
    case BAPSTSerial: {
        auto* serial = dynamic_cast<BAPCombinerSerial*>(statement);
        if (!serial)
            break;
        BAPStatement* current = serial->getCurrentStatement();
        for (BAPStatement* child : serial->getChildren())
            prettyPrintScriptNode(addChild(node, child, active && child == current));
        break;
    }
    case BAPSTIf: {
        auto* branch = dynamic_cast<BAPFlowCIf*>(statement);
        if (!branch)
            break;
        node->text = std::string(name) + "(If)";
        BAPStatement* running = branch->getActiveStatement();
        BAPStatement* onTrue = branch->getTrueStatement();
        BAPStatement* onFalse = branch->getFalseStatement();
        // The null test matters while no branch runs: a missing branch would otherwise equal the
        // null running pointer and be marked active.
        prettyPrintScriptNode(addChild(node, onTrue, active && onTrue && onTrue == running));
        // A child without a statement, so that the walk reaches it between the two branches. Its
        // depth is set back to that of the If: an If at depth 2 has its branches at 3 and the Else
        // line at 2.
        Node* marker = addChild(node, nullptr, false);
        marker->depth = node->depth;
        marker->text = std::string(name) + "(Else)";
        prettyPrintScriptNode(addChild(node, onFalse, active && onFalse && onFalse == running));
        break;
    }
    case BAPSTWhile: {
        auto* loop = dynamic_cast<BAPFlowCWhile*>(statement);
        if (!loop)
            break;
        prettyPrintScriptNode(addChild(node, loop->getLoopStatement(), active));
        break;
    }
    case BAPSTTrigger: {
        if (auto* trigger = dynamic_cast<BAPATrigger*>(statement))
            node->text += " " + triggerText(trigger->m_pressed, trigger->m_pressCondition, m_bot);
        break;
    }
    case BAPSTTriggerContinously: {
        if (auto* trigger = dynamic_cast<BAPATriggerContinously*>(statement))
            node->text += " " + triggerText(trigger->m_pressed, trigger->m_pressCondition, m_bot);
        break;
    }
    default:
        break;
    }
}

// Appends to the caller's list without clearing it, as do the two getters below.
void PrettyPrinter::getLineStrings(std::list<std::string>& lines) const
{
    auto visit = [&lines](const Node& node) { lines.push_back(node.text); };
    preOrder(m_rootNode, visit);
}

void PrettyPrinter::getLineDepths(std::list<int>& depths) const
{
    auto visit = [&depths](const Node& node) { depths.push_back(node.depth); };
    preOrder(m_rootNode, visit);
}

void PrettyPrinter::getLineSpecialInfos(std::list<PrettySpecialInfo>& infos) const
{
    auto visit = [&infos](const Node& node) { infos.push_back(node.specialInfo); };
    preOrder(m_rootNode, visit);
}

} // namespace vorn::qz::ai

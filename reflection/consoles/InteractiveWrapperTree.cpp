#include "reflection/consoles/InteractiveWrapperTree.h"

#include "core/strings/StringUtils.h"

#include <algorithm>

namespace vorn::mox2 {

WType* InteractiveWrapperTree::defType() {
    static WTypeBool<bool> type("bool");
    return &type;
}

InteractiveWrapperTree::InteractiveWrapperTree(int numLines)
    : Base(Info{-1, "root"}, numLines - 3), m_tree(Wrapper::RootNodePtr) {
    setNumLines(numLines);
    set_navigation();
}

InteractiveWrapperTree::~InteractiveWrapperTree() {
    if (m_navigation) m_navigation->endNavigate(m_navInfo);
}

bool InteractiveWrapperTree::descendNode(Node& node) {
    if (node.info.inx < 0) return true;
    return m_tree.descend(node.info.inx);
}

bool InteractiveWrapperTree::ascendNode() { return m_tree.ascend(); }

void InteractiveWrapperTree::expand(Node&, std::vector<Info>& nodes, std::vector<Info>& leaves) {
    const int n = m_tree.numOfWrappers();
    for (int i = 0; i < n; ++i) {
        Wrapper* w = m_tree.wrapper(i);
        if (!w) continue;
        (w->returnsPointer() ? nodes : leaves).push_back(Info{i, w->name()});
    }
}

void InteractiveWrapperTree::print_text(int column, int row, const std::string& text, bool highlighted) {
    if (m_drawTarget) m_drawTarget->push_back(Draw_Instruction{column, row, text, highlighted});
}

void InteractiveWrapperTree::draw_instructions(std::vector<Draw_Instruction>& out) {
    m_drawTarget = &out;
    printTree();
    m_drawTarget = nullptr;
}

void InteractiveWrapperTree::printNode(const Node& node, int depth, bool active) {
    const int col = 2 * depth;
    const std::string& name = node.info.name;
    print_text(col, m_printRow, formatString("%c%s", node.m_numSubNodes > 0 ? '-' : '+', name.c_str()), active);
    Wrapper* w = m_tree.wrapper(node.info.inx);
    if (w && w->m_flags.useDowncastOnReturn && m_tree.descend(w)) {
        Wrapper* creator = m_tree.nodeCreator();
        m_tree.ascend();
        if (creator)
            print_text(col + std::max(11, static_cast<int>(name.size()) + 2), m_printRow,
                       formatString("{%s}", creator->name()), false);
    }
    ++m_printRow;
}

void InteractiveWrapperTree::printLeaf(const Leaf& leaf, int depth, bool active) {
    const int col = 2 * depth + 1;
    const std::string& name = leaf.info.name;
    print_text(col, m_printRow, name, active && m_argInx < 0);
    int vcol = col + std::max(10, static_cast<int>(name.size()) + 1);
    Wrapper* w = m_tree.wrapper(leaf.info.inx);
    if (!w) {
        ++m_printRow;
        return;
    }
    const bool valueProperty = w->m_flags.isReadProperty && w->numArgs() <= 1 && !w->returnsPointer();
    if (!active || (w->m_flags.isReadProperty && w->numArgs() == 0)) {
        if (valueProperty) {
            std::string value;
            m_tree.execute(leaf.info.inx, 0, &value);
            print_text(vcol, m_printRow, value, false);
        }
    } else {
        const int shown = std::min(valueProperty ? 1 : m_numArgsShown, static_cast<int>(m_args.size()));
        for (int a = 0; a < shown; ++a) {
            if (a == m_argInx) {
                const std::string text = nav_string();
                int from = 0, to = 0;
                nav_mark_range(from, to);
                const int len = static_cast<int>(text.size());
                from = std::clamp(from, 0, len);
                to = std::clamp(to, from, len);
                print_text(vcol, m_printRow, text.substr(0, from), false);
                print_text(vcol + from, m_printRow, text.substr(from, to - from), true);
                print_text(vcol + to, m_printRow, text.substr(to), false);
                vcol += len + 1;
            } else {
                const std::string text = m_args[a]->string();
                print_text(vcol, m_printRow, text, false);
                vcol += static_cast<int>(text.size()) + 1;
            }
        }
        const bool more = !isOneArgReadProperty(w) && !w->returnsPointer() &&
                          ((m_argInx >= 0 && m_numArgsShown < w->numArgs()) || (m_argInx < 0 && w->numArgs() > 0));
        if (more) print_text(vcol, m_printRow, "...", false);
    }
    ++m_printRow;
}

void InteractiveWrapperTree::printTree() {
    if (!m_active) return;
    m_printRow = 0;
    Base::printTree();
    if (m_showAnswer) print_text(0, m_numLines - 2, m_answer, false);
    const int row = m_numLines - 1;
    int col = 0;
    if (m_databaseMode) print_text(col, row, "DB", true);
    col += 3;
    if (is_interactive()) print_text(col, row, "INT", true);
    col += 4;
    if (Wrapper* w = activeWrapper()) {
        const WNodePtr cls(nullptr, w->classTypeId(), false, nullptr, typeid(void));
        if (Wrapper* creator = wrapMan->objectCreator(cls)) {
            const std::string text = formatString("{%s}", creator->name());
            print_text(col, row, text, false);
            col += static_cast<int>(text.size()) + 1;
        }
        auto* wb = dynamic_cast<WrapperBase*>(w);
        if (wb && !w->returnsPointer()) {
            const std::string help = wb->get_arg_help();
            print_text(col + 1, row, help, false);
            col += 1 + static_cast<int>(help.size()) + 1;
        }
        if (w->help()) print_text(col + 1, row, formatString("\"%s\"", w->help()), false);
    }
}

int InteractiveWrapperTree::activeIndex() {
    if (Node* n = activeSubNode()) return n->info.inx;
    if (Leaf* l = activeLeaf()) return l->info.inx;
    return -1;
}

Wrapper* InteractiveWrapperTree::activeWrapper() {
    const int i = activeIndex();
    return i >= 0 ? m_tree.wrapper(i) : nullptr;
}

bool InteractiveWrapperTree::is_interactive() const {
    return m_interactive && m_argInx >= 0 && !m_navInfo.editing;
}

void InteractiveWrapperTree::set_navigation() {
    if (m_navigation) m_navigation->endNavigate(m_navInfo);
    if (m_argInx < 0 || m_argInx >= static_cast<int>(m_args.size())) {
        m_navigation = &m_defaultNavigation;
        m_navigation->beginNavigate(m_navInfo, defType());
        return;
    }
    WType* arg = m_args[m_argInx];
    SimpleTypeNavigation* nav = typeNavMan->get(arg->typeId());
    m_navigation = nav ? nav : &m_defaultNavigation;
    m_navigation->beginNavigate(m_navInfo, arg);
}

void InteractiveWrapperTree::execute() {
    const int i = activeIndex();
    if (i < 0 || !m_tree.wrapper(i)) return;
    m_answer.clear();
    m_tree.execute(i, m_numArgsShown, &m_answer);
    m_showAnswer = !m_answer.empty();
}

void InteractiveWrapperTree::setNumLines(int numLines) {
    if (numLines != m_numRows + 3 && numLines - 3 < m_numRows)
        m_firstVisibleRow += m_numRows - (numLines - 3);
    m_numLines = numLines;
    m_numRows = numLines - 3;
}

void InteractiveWrapperTree::showAtLeast(int n) {
    m_numArgsShown = std::max({m_numArgsShown, n, requiredArgs(activeWrapper())});
}

void InteractiveWrapperTree::updateArgs(Wrapper* w, int, bool changed) {
    m_args.clear();
    if (changed) {
        // Reset before reading the property, so that the edit of a newly
        // active property starts from its current value.
        if (w) w->resetArgs();
        m_argInx = -1;
        m_numArgsShown = requiredArgs(w);
    }
    if (w && !w->returnsPointer()) {
        for (int i = 0; i < w->numArgs(); ++i) m_args.push_back(w->arg(i));
        if (isOneArgReadProperty(w) && !m_args.empty() && m_args[0]) {
            std::string value;
            m_tree.execute(activeIndex(), 0, &value);
            m_args[0]->set(value);
        }
    }
    if (changed) set_navigation();
}

void InteractiveWrapperTree::afterKey() {
    const int index = activeIndex();
    Wrapper* w = index >= 0 ? m_tree.wrapper(index) : nullptr;
    const bool changed = index != m_lastInx || w != m_lastWrapper;
    m_interactive = m_argInx >= 0 && isOneArgReadProperty(w) && !w->returnsPointer();
    if (!changed && is_interactive()) execute();
    updateArgs(w, index, changed);
    m_lastInx = index;
    m_lastWrapper = w;
}

void InteractiveWrapperTree::update(char key, float seconds) {
    if (!m_active) {
        Base::update(key, seconds);
        if (m_active) afterKey();
        return;
    }
    const int code = static_cast<unsigned char>(key);
    const bool editing = m_argInx >= 0 && m_argInx < static_cast<int>(m_args.size());
    Wrapper* w = activeWrapper();
    bool consumed = false;

    if (editing && ((code >= 32 && code <= 126) || code == 23 || code == 24)) {
        nav_change_val_with_key(code == 23 ? static_cast<char>(-1) : code == 24 ? static_cast<char>(1) : key);
        if (w) w->clamp();
        consumed = true;
    } else {
        switch (code) {
        case 1:
            if (editing) {
                if (!nav_dec_inx()) {
                    if (m_argInx > 0) {
                        --m_argInx;
                        set_navigation();
                        while (nav_inc_inx()) {
                        }
                    } else {
                        m_argInx = -1;
                        set_navigation();
                        m_numArgsShown = requiredArgs(w);
                    }
                }
                consumed = true;
            }
            break;
        case 2:
            if (editing) {
                if (!nav_inc_inx() && m_argInx + 1 < static_cast<int>(m_args.size())) {
                    ++m_argInx;
                    set_navigation();
                }
                showAtLeast(m_argInx + 1);
            } else if (!m_args.empty()) {
                m_argInx = 0;
                set_navigation();
                showAtLeast(1);
                consumed = true;
            } else {
                m_showAnswer = false;
            }
            break;
        case 3:
        case 4:
            if (editing) {
                nav_change_val_with_force(code == 3 ? 1.f : -1.f);
                if (w) w->clamp();
                consumed = true;
            } else {
                m_showAnswer = false;
            }
            break;
        case 9:
            if (editing) {
                if (m_argInx > 0) {
                    --m_argInx;
                    set_navigation();
                } else {
                    m_argInx = -1;
                    set_navigation();
                    m_numArgsShown = requiredArgs(w);
                }
                consumed = true;
            }
            break;
        case 10:
        case 18:
            if (editing || !m_args.empty()) {
                if (m_argInx + 1 < static_cast<int>(m_args.size())) {
                    ++m_argInx;
                    set_navigation();
                }
                showAtLeast(m_argInx + 1);
                consumed = true;
            }
            break;
        case 11:
        case 12:
            if (editing && isOneArgReadProperty(w)) {
                m_argInx = -1;
                nav_end_navigate();
                execute();
                update(code == 11 ? 3 : 4, 0.f);
                if (!m_args.empty()) update(2, 0.f);
            }
            break;
        case 19:
            if (activeLeaf()) {
                nav_end_navigate();
                execute();
                refreshTree();
            }
            break;
        case 20: m_interactive = !m_interactive; break;
        case 22:
            m_databaseMode = !m_databaseMode;
            m_tree.setIsInDatabaseMode(m_databaseMode);
            refreshTree();
            break;
        default: break;
        }
    }
    if (!consumed) Base::update(key, seconds);
    afterKey();
}

} // namespace vorn::mox2

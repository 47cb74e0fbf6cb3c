/*
 * Defines the globals, the list wrapper and the registry switching that the reflection tests
 * share. TestRegistry::enter exchanges the program's wrappers and navigations for the tests' own
 * and binds them on the first use; leave exchanges them back. PartList exposes a vector of Part
 * pointers through a single item wrapper, which select points at one element at a time. resetWorld
 * has to run while no test still holds pointers to the parts it deletes.
 */
#include "TestBindings.h"

using namespace vorn;

namespace rtest {

int Part::destroyed = 0;
Gadget g_gadget;
Widget* g_widget = &g_gadget;
Widget* g_slot = nullptr;
int g_counter = 10;

namespace {
int twice(int v) { return 2 * v; }
std::string describe(Widget* w) { return "widget " + std::to_string(w->count); }
const char* colorNames[] = {"Red", "Green"};
const Color colorValues[] = {Color::Red, Color::Green};
} // namespace

PartList::PartList(const char* name, std::vector<Part*> Widget::*member, bool isMutable)
    : WrapperBase(name, 0), m_member(member), m_mutable(isMutable) {
    setClassType(createType<Widget*>());
    m_flags.isClassMember = true;
    m_returnType = createType<void*>();
    // Address 1 is no object: the value can be tested for null but must not be dereferenced.
    void* one = reinterpret_cast<void*>(1);
    m_returnType->setVal(&one);
    m_flags.saveInTree = true;
    // The item starts on m_init, a null pointer, so it has a variable to refer to before anything
    // is selected.
    if (isMutable) m_item = createVarProp<Part*>(name, &m_init);
    else m_item = createVar<Part*>(name, &m_init);
    m_item->setUseDowncastOnReturn(true);
}

std::vector<Part*>* PartList::vec(const WNodePtr& obj) const {
    Widget* w = getNodePtr<Widget>(obj);
    return w ? &(w->*m_member) : nullptr;
}

int PartList::numItems(const WNodePtr& obj) const {
    auto* v = vec(obj);
    return v ? static_cast<int>(v->size()) : 0;
}

// Makes element i the active one by pointing the shared item at its place in the vector. Growing
// or erasing can move or shift the elements, which is why addItem and removeActiveItem select
// again afterwards.
bool PartList::select(const WNodePtr& obj, int i) {
    auto* v = vec(obj);
    if (!v || i < 0 || i >= static_cast<int>(v->size())) {
        // With the index back at -1, activateNextItem starts over at element 0.
        m_index = -1;
        m_item->m_varPtr = &m_init;
        m_item->m_nameCopy = "NULL";
        return false;
    }
    m_active = v;
    m_index = i;
    m_item->m_varPtr = &(*v)[i];
    m_item->m_nameCopy = (*v)[i] ? (*v)[i]->label : "NULL";
    return true;
}

// The value is the address of a Part pointer, not the Part itself; null appends a null pointer.
// The new element becomes the active one.
bool PartList::addItem(const WNodePtr& obj, const void* value) {
    auto* v = vec(obj);
    if (!m_mutable || !v) return false;
    v->push_back(value ? *static_cast<Part* const*>(value) : m_init);
    return select(obj, static_cast<int>(v->size()) - 1) || true;
}

bool PartList::removeActiveItem(const WNodePtr& obj) {
    auto* v = vec(obj);
    // The index is only meaningful for the vector it was selected in, so a node for another object
    // is refused.
    if (!m_mutable || !v || v != m_active || m_index < 0 || m_index >= static_cast<int>(v->size())) return false;
    v->erase(v->begin() + m_index);
    // Element 0 becomes active. Removing the only element leaves nothing to select, so the answer
    // is false although the element is gone.
    return select(obj, 0);
}

void PartList::removeAll(const WNodePtr& obj) {
    auto* v = vec(obj);
    if (m_mutable && v) v->clear();
    m_index = -1;
}

void resetWorld() {
    for (Part* p : g_gadget.parts) delete p;
    g_gadget.parts.clear();
    delete g_gadget.part;
    g_gadget.part = nullptr;
    g_gadget.count = 3;
    g_gadget.weight = 1.5f;
    g_gadget.title = "w";
    g_gadget.level = 2;
    g_gadget.gears = 2;
    delete g_slot;
    g_slot = nullptr;
    g_widget = &g_gadget;
    g_counter = 10;
}

// A second call without leave does nothing, because a second swap would undo the first.
void TestRegistry::enter() {
    if (m_entered) return;
    m_entered = true;
    // The swap comes before the binding, so that what m_bind registers through the global managers
    // lands in the tests' contents and leaves with them.
    vorn::wrapMan->swap(m_wrappers);
    vorn::mox2::typeNavMan->swap(m_navs);
    if (!m_bound) {
        m_bound = true;
        m_bind();
    }
}

void TestRegistry::leave() {
    if (!m_entered) return;
    m_entered = false;
    vorn::wrapMan->swap(m_wrappers);
    vorn::mox2::typeNavMan->swap(m_navs);
}

TestRegistry& boundRegistry() {
    // Never destroyed: the bindings stay reachable to the end of the run.
    static TestRegistry* const registry = new TestRegistry(&bindTestClasses);
    return *registry;
}

void bindTestClasses() {
    addWrapperSystemWrappers();
    Wrapper_Man& m = *wrapMan;
    m.addType(new WTypeEnum<Color>("Color", 2, colorNames, colorValues));

    m.add(createObjVarProp("count", &Widget::count));
    auto* weight = createObjVarProp("weight", &Widget::weight);
    // MemberPropertyReadsWritesAndClamps relies on these bounds: 12 is stored as 10 and -1 as 0.
    weight->setClamping(0.0f, 10.0f);
    m.add(weight);
    m.add(createObjVarProp("title", &Widget::title));
    m.add(createObjVarProp("on", &Widget::on));
    m.add(createObjVarProp("color", &Widget::color));
    // Reads the same field as "count", but through a wrapper that cannot write it.
    m.add(createObjVar("readCount", &Widget::count));
    auto* level = createMethProp("level", &Widget::getLevel, &Widget::setLevel);
    level->setClamping(1, 4);
    m.add(level);
    m.add(createMeth("scale", &Widget::scale));
    m.add(createObjFunc("describe", &describe));
    auto* part = createObjVarProp("part", &Widget::part);
    part->setUseDowncastOnReturn(true);
    part->m_flags.deletable = true;
    m.add(part);
    m.add(new PartList("parts", &Widget::parts, true));
    m.add(createObjVarProp("gears", &Gadget::gears));

    m.add(createObjVarProp("size", &Part::size));
    m.add(createObjVarProp("label", &Part::label));
    m.add(createObjVarProp("extra", &BigPart::extra));

    m.addInheritance<Widget, Gadget>();
    m.addInheritance<Part, BigPart>();
    m.add(createObjCreator<Part>("Part"));
    m.add(createObjCreator<BigPart>("BigPart"));
    m.add(createObjCreator<Widget>("Widget"));
    m.add(createObjCreator<Gadget>("Gadget"));

    auto* widget = createVar("widget", &g_widget);
    widget->setUseDowncastOnReturn(true);
    m.add(widget);
    auto* slot = createVarProp("slot", &g_slot);
    slot->setUseDowncastOnReturn(true);
    m.add(slot);
    m.add(createVarProp("counter", &g_counter));
    m.add(createFunc("twice", &twice));
}

} // namespace rtest

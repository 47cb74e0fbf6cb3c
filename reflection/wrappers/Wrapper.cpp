/*
 * Implements what wrappers have in common: argument descriptors, defaults, access to the result,
 * and the search for a list item by name or index. A caller fills the arguments, calls execute,
 * then reads the outcome through returnVal or, for pointer results, through returnedObject and
 * returnedNode. WrapperBase owns its descriptors and aligns the defaults with the last arguments,
 * a layout that addDefArg, resetArgs and get_arg_help share.
 */
#include "reflection/wrappers/Wrapper.h"

#include "reflection/wrappers/WrapperMan.h"

namespace vorn {

const std::type_info& Wrapper::NoClassTypeId = typeid(Wrapper::NoClass*);
// The pointer value 1 only makes the reference non-null, so that tests of m_ptr pass; there is no
// object behind it and it must not be dereferenced.
const WNodePtr Wrapper::RootNodePtr(reinterpret_cast<void*>(1), typeid(Wrapper::NoClass*), false, nullptr,
                                    typeid(Wrapper::NoClass));

void Wrapper::setArgs(const std::vector<std::string>& args) {
    const int n = numArgs();
    for (std::size_t i = 0; i < args.size() && static_cast<int>(i) < n; ++i) {
        // Arguments without a text, and slots without a descriptor, are left as they are.
        if (WType* a = arg(static_cast<int>(i))) a->set(args[i]);
    }
}

void Wrapper::primeArgument(const WNodePtr& obj) {
    WType* a = arg(0);
    // The result is copied into the argument as raw storage, so both must have exactly the same
    // type.
    if (!m_flags.isReadProperty || numArgs() != 1 || !a || !a->isType(returnTypeId())) return;
    execute(0, obj, nullptr);
    if (const void* v = returnVal()) a->setVal(v);
}

void* Wrapper::returnedObject() const {
    if (!returnsPointer()) return nullptr;
    // returnVal gives the address where the result is stored, so one dereference yields the object
    // pointer itself.
    const void* v = returnVal();
    return v ? *static_cast<void* const*>(v) : nullptr;
}

WNodePtr Wrapper::returnedNode(void* obj, WrapperTree* cursor) const {
    return WNodePtr(obj, returnTypeId(), m_flags.useDowncastOnReturn, cursor, returnPointeeTypeId());
}

std::string noObjectAnswer(const char* wrapperName) {
    return std::string("Error function ") + (wrapperName ? wrapperName : "") + " has no object";
}

// The argument slots start out null and a negative count becomes zero. The name is kept as a
// pointer, so its text must outlive the wrapper.
WrapperBase::WrapperBase(const char* name, int numArgs)
    : m_classType(createType<Wrapper::NoClass*>()), m_args(numArgs > 0 ? numArgs : 0, nullptr), m_name(name),
      m_numArgs(numArgs > 0 ? numArgs : 0) {}

WrapperBase::~WrapperBase() {
    delete m_returnType;
    delete m_classType;
    for (WType* a : m_args) delete a;
    for (WType* d : m_defArgs) {
        // A default may be the very descriptor that serves as the argument; it was then deleted in
        // the loop above and must not be deleted again.
        bool shared = false;
        for (WType* a : m_args) shared = shared || a == d;
        if (!shared) delete d;
    }
}

WType* WrapperBase::arg(int i) const {
    return (i >= 0 && i < static_cast<int>(m_args.size())) ? m_args[i] : nullptr;
}

void WrapperBase::resetArgs() {
    const int n = m_numArgs;
    const int d = m_numDefArgs;
    for (int i = 0; i < n; ++i) {
        WType* a = arg(i);
        if (!a) continue;
        // k is the index into the right-aligned defaults. With three arguments and one default,
        // argument 2 gets k = 0, while arguments 0 and 1 get negative values and are reset.
        const int k = i - (n - d);
        if (k < 0) a->resetVal();
        else if (k < static_cast<int>(m_defArgs.size()) && m_defArgs[k] && m_defArgs[k] != a)
            a->setVal(m_defArgs[k]->val());
    }
}

const std::type_info& WrapperBase::returnTypeId() const {
    return m_returnType ? m_returnType->typeId() : typeid(void);
}
const std::type_info& WrapperBase::classTypeId() const {
    return m_classType ? m_classType->typeId() : NoClassTypeId;
}
const std::type_info& WrapperBase::returnPointeeTypeId() const {
    return m_returnType ? m_returnType->pointeeId() : typeid(void);
}
const void* WrapperBase::returnVal() const { return m_returnType ? m_returnType->val() : nullptr; }
bool WrapperBase::returnsPointer() const { return m_returnType && m_returnType->isPtr(); }

WrapperBase* WrapperBase::setIsReadProperty(bool on) {
    m_flags.isReadProperty = on;
    return this;
}

WrapperBase* WrapperBase::setUseDowncastOnReturn(bool on) {
    m_flags.useDowncastOnReturn = on;
    return this;
}

// Call this before the wrapper is registered: Wrapper_Man files it under its class id when adding
// and looks under the current id when removing.
WrapperBase* WrapperBase::setClassType(WType* classType) {
    if (!classType) return this;
    delete m_classType;
    m_classType = classType;
    return this;
}

WrapperBase* WrapperBase::addDefArg(WType* value) {
    if (!value) return this;
    // Every argument already has a default. Ownership passed to this call, so the surplus value is
    // released here.
    if (m_numDefArgs >= m_numArgs) {
        delete value;
        return this;
    }
    // Inserting at the front makes defaults fill from right to left: for arguments a, b, c, the
    // first call serves c and the second serves b.
    m_defArgs.insert(m_defArgs.begin(), value);
    ++m_numDefArgs;
    return this;
}

std::string WrapperBase::get_arg_help() const {
    const std::string result = m_returnType ? m_returnType->name() : "void";
    if (m_numArgs == 1 && m_flags.isReadProperty) return result;
    std::string s;
    // Without defaults this equals m_numArgs, so the loop never opens a bracket. Three int
    // arguments with one default and no result read "int int [int] -> void".
    const int firstDefault = m_numArgs - m_numDefArgs;
    for (int i = 0; i < m_numArgs; ++i) {
        if (i > 0) s += ' ';
        if (i == firstDefault) s += '[';
        s += m_args[i] ? m_args[i]->name() : "";
    }
    if (m_numDefArgs > 0) s += ']';
    return s + " -> " + result;
}

const void* OnlyANameWrapper::returnVal() const {
    // Pointer-sized and non-null, so walkers see an object to enter.
    static void* const dummy = reinterpret_cast<void*>(1);
    return &dummy;
}

// The comparison is case-sensitive, unlike the registry's lookup by name. On success the matching
// item stays active; on failure the list may be left at another position.
bool ListWrapper::activateItem(const WNodePtr& obj, const std::string& name) {
    const int n = numItems(obj);
    if (n <= 0 || !activateFirstItem(obj)) return false;
    for (int i = 0; i < n; ++i) {
        Wrapper* item = listItem();
        if (item && name == item->name()) return true;
        if (!activateNextItem(obj)) return false;
    }
    return false;
}

bool ListWrapper::activateItem(const WNodePtr& obj, int index) {
    if (index < 0 || index >= numItems(obj)) return false;
    if (!activateFirstItem(obj)) return false;
    // The first item is already active, so index 0 needs no step and index 2 needs two.
    for (int i = 0; i < index; ++i)
        if (!activateNextItem(obj)) return false;
    return true;
}

// Every name is followed by a dot, the last one too: a and b give "a.b.". A null entry adds just
// its dot.
std::string printObjectVec(const std::vector<Wrapper*>& v) {
    std::string s;
    for (Wrapper* w : v) {
        s += w ? w->name() : "";
        s += '.';
    }
    return s;
}

} // namespace vorn

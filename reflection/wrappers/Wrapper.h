#pragma once
// Wrappers bind one named thing of the program (data member, method,
// getter/setter pair, free function, global, child list, object factory) to
// the reflection library. The registry files them per class; the tree
// cursor, the string tree and the dotted-path console reach objects only
// through them.

#include "reflection/values/WType.h"

#include <string>
#include <typeinfo>
#include <vector>

namespace vorn {

class WrapperTree;

// A non-owning reference to one reflected object.
struct WNodePtr {
    void* m_ptr = nullptr;
    // typeid of a pointer to the static class: the registry key.
    const std::type_info* m_typeId = &typeid(WNodePtr);
    // Lookups follow the object's dynamic class.
    bool m_downcast = false;
    // The cursor that reached the object (only set by descending).
    WrapperTree* m_cursor = nullptr;
    // typeid of the static class itself: the source of run-time casts.
    const std::type_info* m_classType = &typeid(WNodePtr);

    WNodePtr() = default;
    WNodePtr(void* ptr, const std::type_info& typeId, bool downcast, WrapperTree* cursor,
             const std::type_info& classType)
        : m_ptr(ptr), m_typeId(&typeId), m_downcast(downcast), m_cursor(cursor), m_classType(&classType) {}
};

class Wrapper {
public:
    struct NoClass {};
    static const std::type_info& NoClassTypeId;
    static const WNodePtr RootNodePtr;

    struct Flags {
        bool isReadProperty : 1;
        bool useDowncastOnReturn : 1;
        bool saveInTree : 1;
        bool deletable : 1;
        bool isClassMember : 1;
        bool isObjectCreator : 1;
        Flags()
            : isReadProperty(false), useDowncastOnReturn(false), saveInTree(false), deletable(false),
              isClassMember(false), isObjectCreator(false) {}
        unsigned char bits() const {
            return static_cast<unsigned char>(isReadProperty | useDowncastOnReturn << 1 | saveInTree << 2 |
                                              deletable << 3 | isClassMember << 4 | isObjectCreator << 5);
        }
    };

    virtual ~Wrapper() = default;
    virtual int numDefArgs() const = 0;
    virtual int numArgs() const = 0;
    virtual WType* arg(int i) const = 0;
    virtual void resetArgs() = 0;
    virtual void clamp() = 0;
    virtual const char* help() const = 0;
    virtual const std::type_info& returnTypeId() const = 0;
    virtual const std::type_info& classTypeId() const = 0;
    virtual const std::type_info& returnPointeeTypeId() const { return typeid(void); }
    virtual const void* returnVal() const = 0;
    virtual bool returnsPointer() const = 0;
    virtual const char* name() const = 0;
    // n: arguments already set (callables), 0 read / non-zero write
    // (properties). answer, when given, receives the result's text.
    virtual void execute(int n, const WNodePtr& obj, std::string* answer) = 0;

    // Parses each text into the argument of the same index; texts beyond the
    // wrapper's arguments are ignored.
    void setArgs(const std::vector<std::string>& args);

    // Before a property's argument is parsed: gives the argument the
    // property's current value, so that a text that does not parse leaves
    // the property unchanged.
    void primeArgument(const WNodePtr& obj);

    // The object pointer a pointer-returning wrapper left in its result.
    void* returnedObject() const;
    // A reference to `obj` as this wrapper returns it (its result type).
    WNodePtr returnedNode(void* obj, WrapperTree* cursor = nullptr) const;

    Flags m_flags;
};

// Text a member wrapper answers when the reference it was given holds no
// object of its class.
std::string noObjectAnswer(const char* wrapperName);

class WrapperBase : public Wrapper {
public:
    WrapperBase(const char* name, int numArgs);
    ~WrapperBase() override;
    WrapperBase(const WrapperBase&) = delete;
    WrapperBase& operator=(const WrapperBase&) = delete;

    int numDefArgs() const override { return m_numDefArgs; }
    int numArgs() const override { return m_numArgs; }
    WType* arg(int i) const override;
    void resetArgs() override;
    void clamp() override {}
    const char* help() const override { return m_help; }
    const std::type_info& returnTypeId() const override;
    const std::type_info& classTypeId() const override;
    const std::type_info& returnPointeeTypeId() const override;
    const void* returnVal() const override;
    bool returnsPointer() const override;
    const char* name() const override { return m_name; }

    WrapperBase* setIsReadProperty(bool on);
    WrapperBase* setUseDowncastOnReturn(bool on);
    WrapperBase* setHelp(const char* help) {
        m_help = help;
        return this;
    }
    // Files the wrapper under another class: the new class descriptor
    // (of a pointer to that class) replaces and releases the old one.
    WrapperBase* setClassType(WType* classType);
    // Gives the last argument that has no default yet the default `value`
    // (owned by the wrapper from then on).
    WrapperBase* addDefArg(WType* value);

    std::string get_arg_help() const;

protected:
    WType* m_classType;
    WType* m_returnType = nullptr;
    std::vector<WType*> m_args;
    std::vector<WType*> m_defArgs;
    const char* m_name;
    int m_numArgs;
    int m_numDefArgs = 0;
    const char* m_help = nullptr;
};

class NoArgWrapperBase : public Wrapper {
public:
    int numDefArgs() const override { return 0; }
    int numArgs() const override { return 0; }
    WType* arg(int) const override { return nullptr; }
    void resetArgs() override {}
    void clamp() override {}
    const char* help() const override { return nullptr; }
    const std::type_info& classTypeId() const override { return NoClassTypeId; }
    bool returnsPointer() const override { return m_returnsPointer; }

    bool m_returnsPointer = false;
};

class OnlyANameWrapper : public NoArgWrapperBase {
public:
    explicit OnlyANameWrapper(std::string name) : m_name(std::move(name)) {}
    const char* name() const override { return m_name.c_str(); }
    const std::type_info& returnTypeId() const override { return typeid(OnlyANameWrapper*); }
    const void* returnVal() const override;
    void execute(int, const WNodePtr&, std::string*) override {}

private:
    std::string m_name;
};

// Factory view of an object-creator wrapper. destroy() is the matching
// deleter: objects a creator made are destroyed only through it.
class ObjectCreator {
public:
    virtual const char* name() const = 0;
    virtual const std::type_info& typeId() const = 0;
    virtual const void* create() = 0;
    // Destroys the object `obj` refers to, when it is of the creator's
    // class; false (and nothing done) otherwise.
    virtual bool destroy(const WNodePtr& obj) = 0;

protected:
    ~ObjectCreator() = default;
};

// Marks a walk over the tree that nothing but the walk changes (saving,
// loading, emptying lists): while one is open, a list over a linked
// container may go on from the element it found last instead of counting
// from the start. Outside a walk (the interactive tree between frames, while
// other code may change the container) every position is found afresh.
class ListWalk {
public:
    ListWalk() {
        if (s_depth++ == 0) ++s_generation;
    }
    ~ListWalk() { --s_depth; }
    ListWalk(const ListWalk&) = delete;
    ListWalk& operator=(const ListWalk&) = delete;
    // The walk now open (each outermost one has its own number), 0 when none.
    static unsigned long long current() { return s_depth ? s_generation : 0; }

private:
    static inline int s_depth = 0;
    static inline unsigned long long s_generation = 0;
};

// Child-list view of a list wrapper; `obj` is the owning object.
class ListWrapper {
public:
    virtual bool isMutable() const = 0;
    virtual bool tryMatchName() const { return !(isEnumerated() && isMutable()); }
    virtual bool isEnumerated() const = 0;
    virtual const char* enumPrefix() const = 0;
    virtual Wrapper* listItem() = 0;
    virtual int numItems(const WNodePtr& obj) const = 0;
    virtual bool activateFirstItem(const WNodePtr& obj) = 0;
    virtual bool activateNextItem(const WNodePtr& obj) = 0;
    virtual bool addItem(const WNodePtr& obj, const void* value) = 0;
    virtual bool removeActiveItem(const WNodePtr& obj) = 0;
    virtual void removeAll(const WNodePtr& obj) = 0;
    virtual bool activateItem(const WNodePtr& obj, const std::string& name);
    virtual bool activateItem(const WNodePtr& obj, int index);

protected:
    ~ListWrapper() = default;
};

std::string printObjectVec(const std::vector<Wrapper*>& v);

} // namespace vorn

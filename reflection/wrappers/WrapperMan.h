#pragma once
// The reflection registry: which wrappers an object offers (through its base
// classes and, where allowed, its dynamic class), which wrapper has a given
// name, which creator makes objects of a class or name, and which prototype
// descriptor stands for a value type. Every module's binding code fills it
// at initialisation; the tree cursor, string tree and console read it.

#include "reflection/wrappers/NodeCast.h"
#include "reflection/values/WType.h"
#include "reflection/wrappers/Wrapper.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace vorn {

class Wrapper_Man {
public:
    struct No_Case_String_Compare {
        bool operator()(const std::string& a, const std::string& b) const;
    };

    struct Node_Info {
        struct Dynamic_Caster {
            virtual ~Dynamic_Caster() = default;
            // Non-null when the referenced object is of the caster's class.
            virtual void* cast(const WNodePtr& obj) const = 0;
        };
        template <class T>
        struct Dyn_Cast : Dynamic_Caster {
            Dyn_Cast() { notePolymorphic<T>(); }
            void* cast(const WNodePtr& obj) const override {
                return obj.m_ptr ? dynamicCastObject(obj.m_ptr, *obj.m_classType, typeid(T)) : nullptr;
            }
        };

        // The type id this entry is keyed by (a pointer to the class).
        const std::type_info* m_type = nullptr;
        std::map<std::string, Wrapper*, No_Case_String_Compare> m_wrappers;
        std::set<Node_Info*> m_bases;
        std::set<Node_Info*> m_derived;
        std::unique_ptr<Dynamic_Caster> m_caster;
        Wrapper* m_creator = nullptr;
    };

    Wrapper_Man() = default;
    Wrapper_Man(const Wrapper_Man&) = delete;
    Wrapper_Man& operator=(const Wrapper_Man&) = delete;

    // Exchanges the whole content (bindings, creators, prototypes) with
    // `other`: a test puts a registry of its own in place and takes it out
    // again, leaving the program's as it found it.
    void swap(Wrapper_Man& other) noexcept {
        m_nodes.swap(other.m_nodes);
        m_types.swap(other.m_types);
    }

    void add(Wrapper* w);
    void add(const std::vector<Wrapper*>& v);
    void remove(Wrapper* w);
    void remove(const std::vector<Wrapper*>& v);
    void addCreator(ObjectCreator* c);

    template <class B, class D>
    void addInheritance() {
        static_assert(std::is_base_of_v<B, D>, "addInheritance<B, D> needs D derived from B");
        Node_Info& base = node(typeid(B*));
        Node_Info& derived = node(typeid(D*));
        base.m_derived.insert(&derived);
        derived.m_bases.insert(&base);
        if (!base.m_caster) base.m_caster = std::make_unique<Node_Info::Dyn_Cast<B>>();
        if (!derived.m_caster) derived.m_caster = std::make_unique<Node_Info::Dyn_Cast<D>>();
    }

    void wrappers(const WNodePtr& obj, std::vector<Wrapper*>& out) const;
    Wrapper* wrapper(const WNodePtr& obj, const char* name) const;
    Wrapper* objectCreator(const WNodePtr& obj) const;
    Wrapper* objectCreator(const char* name) const;
    void objectCreators(const std::type_info& t, std::vector<Wrapper*>& out) const;
    bool derivesFrom(const std::type_info& base, const std::type_info& derived) const;

    // Destroys the object `obj` refers to through the creator of its class;
    // false (object left alone) when no creator can destroy it.
    bool destroyObject(const WNodePtr& obj) const;

    void addType(WType* t);
    WType* cloneType(const std::type_info& t) const;
    std::size_t numTypes() const { return m_types.size(); }

    // The inheritance list of `e` for `obj` (see wrappers()).
    void get_inheritance(const Node_Info* e, const WNodePtr& obj, std::vector<const Node_Info*>& out,
                         const Node_Info* from, int depth = 0) const;

private:
    Node_Info& node(const std::type_info& t);
    const Node_Info* find(const std::type_info& t) const;
    void inheritanceOf(const WNodePtr& obj, std::vector<const Node_Info*>& out) const;

    std::map<std::type_index, Node_Info> m_nodes;
    std::vector<std::unique_ptr<WType>> m_types;
};

// The one registry, built on first use and kept for the whole run.
Wrapper_Man& wrapperManager();

// `vorn::wrapMan->...` reaches the registry from any point, static
// initialisation included.
struct WrapManRef {
    Wrapper_Man* operator->() const { return &wrapperManager(); }
    Wrapper_Man& operator*() const { return wrapperManager(); }
};
inline constexpr WrapManRef wrapMan{};

// A new descriptor for T, owned by the caller: a clone of the registered
// prototype, else a pointer, void or opaque descriptor.
template <class T>
WType* createType() {
    using U = std::remove_cv_t<std::remove_reference_t<T>>;
    if (WType* t = wrapMan->cloneType(typeid(U))) return t;
    if constexpr (std::is_void_v<U>) {
        return new WTypeVoid;
    } else if constexpr (std::is_pointer_v<U> &&
                         (std::is_class_v<std::remove_pointer_t<U>> || std::is_void_v<std::remove_pointer_t<U>>)) {
        using P = std::remove_pointer_t<U>;
        return new WTypePtr<P>(typeid(P).name());
    } else {
        return new WTypeConcrete<U>(typeid(U).name());
    }
}

// The objects of the owner's list, first to last.
std::vector<WNodePtr> listItemNodes(ListWrapper* list, const WNodePtr& owner, WrapperTree* cursor = nullptr);
// Empties a mutable list; when it really emptied, its former `items` are
// destroyed through their creators (the list no longer owns them).
void emptyList(ListWrapper* list, const WNodePtr& owner, const std::vector<WNodePtr>& items);

// Registers the fourteen system value types, "void" first.
void addWrapperSystemWrappers();

} // namespace vorn

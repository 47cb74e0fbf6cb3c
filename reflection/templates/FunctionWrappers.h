#pragma once
// Callable wrappers (methods of a bound class, free functions taking the
// object, free functions) and properties over getter/setter pairs. The
// caller sets the leading arguments through arg(i), then executes; missing
// trailing arguments take their defaults. Factories: createMeth,
// createFunc, createObjFunc, createMethProp, createObjFuncProp,
// createFuncProp.

#include "reflection/templates/Clamping.h"

#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace vorn {

namespace detail {

template <class F>
struct FnTraits;
template <class R, class... A>
struct FnTraits<R (*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...)> {
    using Ret = R;
    using Class = C;
    using Args = std::tuple<A...>;
};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const> {
    using Ret = R;
    using Class = C;
    using Args = std::tuple<A...>;
};

template <class A>
using Plain = std::remove_cv_t<std::remove_reference_t<A>>;

// Calls a bound callable: a member function on the object, a free function
// of the object (object passed first), or a free function without object.
template <class F, class O, class... X>
decltype(auto) invokeBound(F f, O o, X&&... x) {
    if constexpr (std::is_member_function_pointer_v<F>) return (o->*f)(std::forward<X>(x)...);
    else if constexpr (std::is_same_v<O, void*>) return f(std::forward<X>(x)...);
    else return f(o, std::forward<X>(x)...);
}

} // namespace detail

// Base of every callable wrapper: the bound callable and the object it is
// called on (none for free functions).
template <class R, class F, class O>
class FunctionWrapper : public WrapperBase {
public:
    FunctionWrapper(const char* name, int numArgs, F func) : WrapperBase(name, numArgs), m_func(func) {
        m_returnType = createType<R>();
        m_flags.saveInTree = m_returnType->isPtr();
    }

    virtual O objPtr(const WNodePtr&) const { return O(); }

protected:
    // Resolves the object; answers an error and yields false when a call
    // that needs one has none.
    bool resolve(const WNodePtr& node, O& o, std::string* text) {
        o = objPtr(node);
        if constexpr (!std::is_same_v<O, void*>) {
            if (!o) {
                if (text) *text = noObjectAnswer(name());
                return false;
            }
            // An object function keeps the object of its last call.
            if constexpr (!std::is_member_function_pointer_v<F>) m_classType->setVal(&o);
        }
        return true;
    }

    template <class... X>
    decltype(auto) call(O o, X&&... x) {
        return detail::invokeBound(m_func, o, std::forward<X>(x)...);
    }

    // Runs the getter or function and stores its result.
    template <class... X>
    void callAndStore(O o, std::string* text, X&&... x) {
        if constexpr (std::is_void_v<R>) {
            call(o, std::forward<X>(x)...);
        } else {
            decltype(auto) r = call(o, std::forward<X>(x)...);
            m_returnType->setVal(std::addressof(r));
        }
        if (text) *text = m_returnType->string();
    }

    F m_func;
};

template <class R, class F, class C>
class MethodWrapper : public FunctionWrapper<R, F, C*> {
public:
    MethodWrapper(const char* name, int numArgs, F func) : FunctionWrapper<R, F, C*>(name, numArgs, func) {
        this->setClassType(createType<C*>());
        this->m_flags.isClassMember = true;
    }

    C* objPtr(const WNodePtr& node) const override { return getNodePtr<C>(node); }

    static void* def_conv(void* p) { return p; }
    void* (*m_conv)(void*) = def_conv;
};

// A free function `R fn(C*)` bound like a method of C without arguments.
template <class R, class F, class C>
class ObjectFunctionWrapper : public MethodWrapper<R, F, C> {
public:
    ObjectFunctionWrapper(const char* name, int numArgs, F func) : MethodWrapper<R, F, C>(name, numArgs, func) {}
};

// The finished callable: one argument descriptor per parameter A...
template <class Base, class R, class... A>
class FuncExe final : public Base {
public:
    template <class F>
    FuncExe(const char* name, F func) : Base(name, static_cast<int>(sizeof...(A)), func) {
        std::size_t i = 0;
        ((this->m_args[i++] = createType<A>()), ...);
    }

    void execute(int count, const WNodePtr& node, std::string* text) override {
        constexpr int n = static_cast<int>(sizeof...(A));
        const int d = this->m_numDefArgs;
        for (int i = count < 0 ? 0 : count; i < n; ++i) {
            const int k = i - (n - d);
            if (k >= 0 && k < static_cast<int>(this->m_defArgs.size()) && this->m_defArgs[k] &&
                this->m_defArgs[k] != this->m_args[i])
                this->m_args[i]->setVal(this->m_defArgs[k]->val());
        }
        decltype(this->objPtr(node)) o{};
        if (!this->resolve(node, o, text)) return;
        run(o, text, std::index_sequence_for<A...>{});
    }

private:
    template <class O, std::size_t... I>
    void run(O o, std::string* text, std::index_sequence<I...>) {
        // Each parameter gets a copy of its argument's value.
        std::tuple<detail::Plain<A>...> values(
            *static_cast<const detail::Plain<A>*>(this->m_args[I]->val())...);
        this->callAndStore(o, text, std::get<I>(values)...);
        (void)values;
    }
};

template <class R, class C, class F>
using MethExe = FuncExe<MethodWrapper<R, F, C>, R>;

namespace detail {
template <class Base, class R, class Tuple>
struct FuncExeOf;
template <class Base, class R, class... A>
struct FuncExeOf<Base, R, std::tuple<A...>> {
    using type = FuncExe<Base, R, A...>;
};
} // namespace detail

// createMeth("name", &C::method): a method of C with its parameters as
// arguments (const methods too).
template <class F>
auto createMeth(const char* name, F method) {
    using T = detail::FnTraits<F>;
    using Base = MethodWrapper<typename T::Ret, F, typename T::Class>;
    using W = typename detail::FuncExeOf<Base, typename T::Ret, typename T::Args>::type;
    return new W(name, method);
}

// createFunc("name", &fn): a free function belonging to no class.
template <class F>
auto createFunc(const char* name, F func) {
    using T = detail::FnTraits<F>;
    using Base = FunctionWrapper<typename T::Ret, F, void*>;
    using W = typename detail::FuncExeOf<Base, typename T::Ret, typename T::Args>::type;
    return new W(name, func);
}

// createObjFunc("name", &fn) for `R fn(C*)`: called on the node's object.
template <class R, class C>
auto createObjFunc(const char* name, R (*func)(C*)) {
    using Base = ObjectFunctionWrapper<R, R (*)(C*), C>;
    return new FuncExe<Base, R>(name, func);
}

// A getter/setter pair as one property. Base is the getter's callable
// wrapper; the property has one optional argument (its own default).
template <class T, class S, class Base>
class FuncProperty : public Base, public Clamping<T> {
public:
    using ValueType = detail::Plain<T>;

    template <class G>
    FuncProperty(const char* name, G getter, S setter) : Base(name, 1, getter), m_setFunc(setter) {
        detail::makeOptionalArg(this->m_args, this->m_defArgs, this->m_numArgs, this->m_numDefArgs,
                                createType<T>());
        this->m_flags.isReadProperty = true;
        this->m_flags.saveInTree = true;
    }

    using Clamping<T>::clamp;
    void clamp() override { Clamping<T>::clamp(this->m_args[0]); }

    void execute(int count, const WNodePtr& node, std::string* text) override {
        decltype(this->objPtr(node)) o{};
        if (!this->resolve(node, o, text)) return;
        if (count == 0) {
            this->callAndStore(o, text);
            return;
        }
        clamp();
        ValueType value = *static_cast<const ValueType*>(this->m_args[0]->val());
        detail::invokeBound(m_setFunc, o, value);
    }

    S m_setFunc;
};

template <class T, class C, class S, class G = T (C::*)()>
using MethProperty = FuncProperty<T, S, MethodWrapper<T, G, C>>;

template <class T, class C, class S>
using ObjFuncProperty = FuncProperty<T, S, ObjectFunctionWrapper<T, T (*)(C*), C>>;

// createMethProp("name", &C::get, &C::set); the getter may be const and the
// setter may take the value or a const reference to it.
template <class G, class S>
auto createMethProp(const char* name, G getter, S setter) {
    using T = typename detail::FnTraits<G>::Ret;
    using C = typename detail::FnTraits<G>::Class;
    return new FuncProperty<T, S, MethodWrapper<T, G, C>>(name, getter, setter);
}

template <class T, class C, class S>
auto createObjFuncProp(const char* name, T (*getter)(C*), S setter) {
    return new FuncProperty<T, S, ObjectFunctionWrapper<T, T (*)(C*), C>>(name, getter, setter);
}

template <class T, class S>
auto createFuncProp(const char* name, T (*getter)(), S setter) {
    return new FuncProperty<T, S, FunctionWrapper<T, T (*)(), void*>>(name, getter, setter);
}

} // namespace vorn

#pragma once
// The generic command bindings. Every console command of every module is one
// declaration over these templates, in an unnamed namespace of the module's
// command file, after the group marker it belongs to (with
// `using enum vorn::mox2::ConsoleName;` for Static and Dynamic):
//
//   SetConsoleClassDefaults DebugfullAccessSetConsoleClassDefaults("Debug", fullAccess);
//   ConsoleMethod<void(int, std::string), turnOnDebug> cmdTurnOnDebug{coreList(), Static, "turnOnDebug"};
//   ConsoleMethod<std::string(float, int, bool), &Profiler::report, consolePointee<profiler>>
//       cmdReport{coreList(), Dynamic, "report", 0.004f, 16, true};
//   ConsoleProperty<bool, &LoadStat::getOutput, &LoadStat::setOutput, consolePointee<loadStat>>
//       cmdOutputLoadStats{coreList(), Dynamic, "outputLoadStats"};
//   ConsoleProperty<bool, &MemoryAllocator::m_newEnableBounderyChecking> cmdCheck{coreList(), Dynamic, "newEnableBounderyChecking"};
//   ConsoleReadOnly<std::string, &ITerrainTemplate::getName, activeTerrainTemplate> cmdName{...};
//
// The signature lists the types as the console sees them (ConsoleAs<unsigned int, "uint">
// registers a type under another name; a result ConsoleAs<void, "bool"> is
// registered as "bool" but keeps no value and always answers ""). The bound operation is a function, a
// member function, a member or global variable, or a captureless lambda
// (needed for overloads). The optional target is a function answering the
// object to act on; the command is active exactly while it answers non-null
// (consolePointee, consoleGlobal, consoleActiveTemplate or the module's own).
// Trailing method arguments may take defaults, given after the function
// name: a value, or a function answering the value at call time; where
// the count of arguments given chooses another call, ConsoleMethodByCount
// hands the bound operation exactly the arguments given.
// The module's command list must be reachable from static initialisers:
// declare it as a function-local static (std::list<ConsoleObject*>& coreList()).

#include <cstddef>
#include <functional>
#include <list>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/console/ConsoleArgs.h"
#include "core/console/ConsoleObjects.h"
#include "core/strings/StringUtils.h"

namespace vorn::mox2 {

// Targets. The global pointer's current value: consolePointee<profiler>.
template <auto& Pointer>
auto* consolePointee()
{
    return Pointer;
}
// A global object that always exists: consoleGlobal<consoleProfiler>.
template <auto& Object>
auto* consoleGlobal()
{
    return &Object;
}
// The active object template seen as class T (or null): template commands.
template <class T, unsigned int ClassId>
T* consoleActiveTemplate()
{
    return static_cast<T*>(findActiveTemplate(ClassId));
}

namespace console_detail {

template <class>
inline constexpr bool kAlwaysFalse = false;

template <auto Target>
inline constexpr bool kHasTarget = !std::is_null_pointer_v<decltype(Target)>;

template <auto P>
inline constexpr bool kIsMemberField = std::is_member_object_pointer_v<decltype(P)>;

template <auto P>
inline constexpr bool kIsGlobalVariable =
    std::is_pointer_v<decltype(P)> && std::is_object_v<std::remove_pointer_t<decltype(P)>>;

// A trailing argument's default: a fixed value, or one computed per call.
template <class V>
struct Default {
    V value{};
    V (*make)() = nullptr;

    V get() const { return make ? make() : value; }

    template <class D>
    void set(D&& given)
    {
        if constexpr (std::is_convertible_v<D, V (*)()>)
            make = given;
        else
            value = static_cast<V>(std::forward<D>(given));
    }
};

// Holds the parsed argument values (zero until the first call, then the last
// value that read) and points the argument slots at them. An argument that
// does not read is named in a warning; one of a ConsoleExact type also
// stops the call (execute), and its warning names the value in force where
// the command can read it (a property).
template <class... A>
class ArgBinding : public ConsoleObjectBaseImpl {
    static_assert(sizeof...(A) <= kConsoleMaxArgs, "a command takes at most ten arguments");
    static constexpr const char* kArgTypes[sizeof...(A) + 1] = {ConsoleArg<A>::typeName..., nullptr};

protected:
    static constexpr int kArgCount = static_cast<int>(sizeof...(A));
    template <std::size_t I>
    using ArgAt = std::tuple_element_t<I, std::tuple<A...>>;
    template <std::size_t I>
    using ValueAt = ConsoleValueOf<ArgAt<I>>;

    ArgBinding(std::list<ConsoleObject*>& list, ConsoleName name, const char* functionName,
               int type, int minNoArgs, int maxNoArgs, const char* returnType)
        : ConsoleObjectBaseImpl(list, name, functionName, type, minNoArgs, maxNoArgs, returnType,
                                kArgTypes, kArgCount)
    {
        static_assert(((!isConsolePassedText<A> || std::is_same_v<ConsoleValueOf<A>, std::string>) && ...),
                      "only std::string is passed as text");
    }

    void setArgFromString(int argNo, const std::string& text) override
    {
        parseArg(argNo - 1, text, std::index_sequence_for<A...>{});
    }

    // The text of what the command would read now, for a warning naming the
    // value a refused argument leaves in force; empty where it reads nothing.
    virtual std::string valueInForceText() { return {}; }

    // The value of argument I of the current call (set by execute).
    template <std::size_t I>
    const ValueAt<I>& argValue() const
    {
        return *static_cast<const ValueAt<I>*>(mArgs[I]);
    }

private:
    template <std::size_t... I>
    void parseArg(int index, const std::string& text, std::index_sequence<I...>)
    {
        ((static_cast<int>(I) == index ? parseArgAt<I>(text) : void()), ...);
    }

    template <std::size_t I>
    void parseArgAt(const std::string& text)
    {
        ValueAt<I>& value = std::get<I>(mValues);
        if constexpr (isConsolePassedText<ArgAt<I>>) {
            value = text;
        } else if (!readConsoleArg<ArgAt<I>>(text, value)) {
            constexpr bool exact = ConsoleArg<ArgAt<I>>::exact;
            this->mArgRefused = this->mArgRefused || exact;
            std::string line = formatString("%s.%s: argument %d \"%s\" does not read as %s; ", mObjectName,
                                            mFunctionName, static_cast<int>(I) + 1, text.c_str(),
                                            ConsoleArg<ArgAt<I>>::typeName);
            if constexpr (exact) {
                line += "the command is not run, what it sets keeps the value in force";
                const std::string inForce = valueInForceText();
                if (!inForce.empty())
                    line += ": " + inForce;
            } else {
                line += "it keeps its last value";
            }
            consoleWarning(line);
        }
        mArgs[I] = &value;
    }

    std::tuple<ConsoleValueOf<A>...> mValues{};
};

// Calls the bound operation, on the target when there is one.
template <auto Fn, class T, class... V>
decltype(auto) callBound(T* target, V&&... values)
{
    if constexpr (std::is_void_v<T>)
        return std::invoke(Fn, std::forward<V>(values)...);
    else
        return std::invoke(Fn, *target, std::forward<V>(values)...);
}

template <auto Target>
auto* findTarget()
{
    if constexpr (kHasTarget<Target>)
        return Target();
    else
        return static_cast<void*>(nullptr);
}

struct NoResult {};

} // namespace console_detail

namespace console_detail {

// What every method (kind 0) shares: the active test, the checks of count
// and target before a call, the kept result and its text.
template <class R, auto Target, class... A>
class MethodBinding : public ArgBinding<A...> {
    using Base = ArgBinding<A...>;

protected:
    static constexpr bool kNoValue = std::is_void_v<ConsoleValueOf<R>>;
    using Result = std::conditional_t<kNoValue, NoResult, ConsoleValueOf<R>>;

    MethodBinding(std::list<ConsoleObject*>& list, ConsoleName name, const char* functionName, int minNoArgs)
        : Base(list, name, functionName, kConsoleMethod, minNoArgs, Base::kArgCount, ConsoleArg<R>::typeName)
    {
    }

    // Calls `call(target)` when the count fits and the target exists.
    template <class Call>
    const void* callChecked(Call&& call)
    {
        // A call that does not run answers nothing, not the last result.
        this->mHasReturnValue = false;
        if (this->mNoArgs < this->mMinNoArgs || this->mNoArgs > this->mMaxNoArgs)
            return nullptr;
        auto* target = findTarget<Target>();
        if constexpr (kHasTarget<Target>) {
            if (!target)
                return nullptr;
        }
        return call(target);
    }

    // Calls `Fn` and keeps what it answers.
    template <auto Fn, class T, class... V>
    const void* keep(T* target, V&&... values)
    {
        if constexpr (kNoValue) {
            callBound<Fn>(target, std::forward<V>(values)...);
            return nullptr;
        } else {
            this->mHasReturnValue = true;
            mResult = static_cast<Result>(callBound<Fn>(target, std::forward<V>(values)...));
            return &mResult;
        }
    }

public:
    bool isObjectActive() const override
    {
        if constexpr (kHasTarget<Target>)
            return Target() != nullptr;
        else
            return true;
    }

    std::string getReturnValueAsString() const override
    {
        if constexpr (kNoValue)
            return {};
        else
            return this->mHasReturnValue ? writeConsoleResult<R>(mResult) : std::string();
    }

private:
    [[no_unique_address]] Result mResult{};
};

} // namespace console_detail

template <class Sig, auto Fn, auto Target = nullptr>
class ConsoleMethod;

// A method (kind 0): `Fn` called with the arguments, trailing ones that were
// left out taking their defaults.
template <class R, class... A, auto Fn, auto Target>
class ConsoleMethod<R(A...), Fn, Target> : public console_detail::MethodBinding<R, Target, A...> {
    using Base = console_detail::MethodBinding<R, Target, A...>;

public:
    template <class... D>
    ConsoleMethod(std::list<ConsoleObject*>& list, ConsoleName name, const char* functionName,
                  D&&... defaults)
        : Base(list, name, functionName, static_cast<int>(sizeof...(A) - sizeof...(D)))
    {
        static_assert(sizeof...(D) <= sizeof...(A), "more defaults than arguments");
        storeDefaults<sizeof...(A) - sizeof...(D)>(std::forward_as_tuple(std::forward<D>(defaults)...),
                                                   std::index_sequence_for<D...>{});
    }

    const void* executeObjectMethod() override
    {
        return this->callChecked([this](auto* target) { return this->run(target, std::index_sequence_for<A...>{}); });
    }

private:
    template <class T, std::size_t... I>
    const void* run(T* target, std::index_sequence<I...>)
    {
        return this->template keep<Fn>(target, argOrDefault<I>()...);
    }

    template <std::size_t I>
    typename Base::template ValueAt<I> argOrDefault() const
    {
        if (static_cast<int>(I) < this->mNoArgs)
            return this->template argValue<I>();
        return std::get<I>(mDefaults).get();
    }

    template <std::size_t First, class Given, std::size_t... J>
    void storeDefaults(Given&& given, std::index_sequence<J...>)
    {
        (std::get<First + J>(mDefaults).set(std::get<J>(std::move(given))), ...);
    }

    std::tuple<console_detail::Default<ConsoleValueOf<A>>...> mDefaults{};
};

template <class Sig, int MinArgs, auto Fn, auto Target = nullptr>
class ConsoleMethodByCount;

// A method (kind 0) taking MinArgs up to all of its arguments, where each
// count makes its own call: `Fn` gets the target (when there is one) and
// exactly the arguments given, so a generic lambda tells the counts apart:
//   [](LodManager& m, const auto&... on) {
//       if constexpr (sizeof...(on) == 0) return m.enabled(); else return m.enable(on...); }
template <class R, class... A, int MinArgs, auto Fn, auto Target>
class ConsoleMethodByCount<R(A...), MinArgs, Fn, Target> : public console_detail::MethodBinding<R, Target, A...> {
    using Base = console_detail::MethodBinding<R, Target, A...>;
    static_assert(MinArgs >= 0 && MinArgs <= static_cast<int>(sizeof...(A)));

public:
    ConsoleMethodByCount(std::list<ConsoleObject*>& list, ConsoleName name, const char* functionName)
        : Base(list, name, functionName, MinArgs)
    {
    }

    const void* executeObjectMethod() override
    {
        return this->callChecked([this](auto* target) { return this->template dispatch<MinArgs>(target); });
    }

private:
    template <int N, class T>
    const void* dispatch(T* target)
    {
        if constexpr (N > static_cast<int>(sizeof...(A))) {
            return nullptr;
        } else {
            if (this->mNoArgs == N)
                return run(target, std::make_index_sequence<N>{});
            return dispatch<N + 1>(target);
        }
    }

    template <class T, std::size_t... I>
    const void* run(T* target, std::index_sequence<I...>)
    {
        return this->template keep<Fn>(target, this->template argValue<I>()...);
    }
};

// A value (kinds 1 to 3): read with no argument, written with one. `Get` and
// `Set` are each a member field, a global variable or a function; a property
// over a variable needs no separate `Set`.
template <int Kind, class A, auto Get, auto Set, auto Target>
class ConsoleValueBinding
    : public std::conditional_t<Kind == kConsoleReadOnly, console_detail::ArgBinding<>,
                                console_detail::ArgBinding<A>> {
    using Base = std::conditional_t<Kind == kConsoleReadOnly, console_detail::ArgBinding<>,
                                    console_detail::ArgBinding<A>>;
    using V = ConsoleValueOf<A>;
    static constexpr bool kReads = Kind != kConsoleSetOnly;
    static constexpr bool kWrites = Kind != kConsoleReadOnly;

public:
    ConsoleValueBinding(std::list<ConsoleObject*>& list, ConsoleName name, const char* functionName)
        : Base(list, name, functionName, Kind, kReads ? 0 : 1, kWrites ? 1 : 0,
               ConsoleArg<A>::typeName)
    {
    }

    bool isObjectActive() const override
    {
        if constexpr (console_detail::kHasTarget<Target>)
            return Target() != nullptr;
        else
            return true;
    }

    const void* executeObjectMethod() override
    {
        this->mHasReturnValue = false;
        auto* target = console_detail::findTarget<Target>();
        if constexpr (console_detail::kHasTarget<Target>) {
            if (!target)
                return nullptr;
        }
        if constexpr (kReads) {
            if (this->mNoArgs == 0) {
                this->mHasReturnValue = true;
                mResult = read(target);
                return &mResult;
            }
        }
        if constexpr (kWrites) {
            if (this->mNoArgs == 1) {
                this->mHasReturnValue = false;
                write(target, this->template argValue<0>());
            }
        }
        return nullptr;
    }

    std::string getReturnValueAsString() const override
    {
        return this->mHasReturnValue ? writeConsoleResult<A>(mResult) : std::string();
    }

protected:
    std::string valueInForceText() override
    {
        if constexpr (kReads) {
            auto* target = console_detail::findTarget<Target>();
            if constexpr (console_detail::kHasTarget<Target>) {
                if (!target)
                    return {};
            }
            return writeConsoleResult<A>(read(target));
        } else {
            return {};
        }
    }

private:
    // A member field or global variable bound as the value's storage.
    template <auto P, class T>
    static decltype(auto) storage(T* target)
    {
        if constexpr (console_detail::kIsMemberField<P>) {
            static_assert(!std::is_void_v<T>, "a member field needs a target");
            return (target->*P);
        } else {
            return (*P);
        }
    }

    template <class T>
    static V read(T* target)
    {
        if constexpr (console_detail::kIsMemberField<Get> || console_detail::kIsGlobalVariable<Get>)
            return static_cast<V>(storage<Get>(target));
        else
            return static_cast<V>(console_detail::callBound<Get>(target));
    }

    template <class T>
    static void write(T* target, const V& value)
    {
        constexpr auto Where = [] {
            if constexpr (std::is_null_pointer_v<decltype(Set)>)
                return Get;
            else
                return Set;
        }();
        if constexpr (console_detail::kIsMemberField<Where> || console_detail::kIsGlobalVariable<Where>) {
            auto& field = storage<Where>(target);
            field = static_cast<std::remove_reference_t<decltype(field)>>(value);
        } else {
            static_assert(!std::is_null_pointer_v<decltype(Set)>,
                          "a value read through a function needs a Set to be written");
            console_detail::callBound<Where>(target, value);
        }
    }

    V mResult{};
};

template <class A, auto Get, auto Set = nullptr, auto Target = nullptr>
using ConsoleProperty = ConsoleValueBinding<kConsoleProperty, A, Get, Set, Target>;
template <class A, auto Get, auto Target = nullptr>
using ConsoleReadOnly = ConsoleValueBinding<kConsoleReadOnly, A, Get, nullptr, Target>;
template <class A, auto Set, auto Target = nullptr>
using ConsoleSetOnly = ConsoleValueBinding<kConsoleSetOnly, A, nullptr, Set, Target>;

} // namespace vorn::mox2

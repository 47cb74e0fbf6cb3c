#pragma once
// Optional inclusive bounds of a property. They take effect only when both
// are present; what clamping means is the value descriptor's business.

#include "reflection/wrappers/WrapperMan.h"

#include <type_traits>

namespace vorn {

namespace detail {
// Gives a one-argument property its argument, which is also its own
// default: a call without argument leaves the value as it is.
inline void makeOptionalArg(std::vector<WType*>& args, std::vector<WType*>& defArgs, int& numArgs,
                            int& numDefArgs, WType* arg) {
    for (WType* a : args) delete a;
    args.assign(1, arg);
    defArgs.assign(1, arg);
    numArgs = 1;
    numDefArgs = 1;
}
} // namespace detail

template <class T>
class Clamping {
public:
    using ValueType = std::remove_cv_t<std::remove_reference_t<T>>;

    Clamping() = default;
    Clamping(const Clamping&) = delete;
    Clamping& operator=(const Clamping&) = delete;
    virtual ~Clamping() {
        delete m_minVal;
        delete m_maxVal;
    }

    virtual void clamp(WType* value) {
        if (value && m_minVal && m_maxVal) value->clampVal(m_minVal, m_maxVal);
    }

    // Replaces any earlier bounds.
    void setClamping(ValueType min, ValueType max) {
        delete m_minVal;
        delete m_maxVal;
        m_minVal = createType<ValueType>();
        m_minVal->setVal(&min);
        m_maxVal = createType<ValueType>();
        m_maxVal->setVal(&max);
    }

    WType* m_minVal = nullptr;
    WType* m_maxVal = nullptr;
};

} // namespace vorn

/*
 * Holds the parts of the plan variables that are not in the header: freeing what a context owns,
 * adding two variables into a third, and the pools. The header declares these instantiations
 * extern, so the list at the end is what provides their code.
 */
#include "game/ai/AIBotActionPlan/BAPContext.h"

#include <type_traits>

namespace vorn::qz::ai {

void BAPContext::clear()
{
    // Until the clear below, the list holds pointers to freed variables, so no variable's
    // destructor may walk it.
    for (BotScriptVariable* variable : m_variables)
        delete variable;
    m_variables.clear();
}

template <class T>
void BAPOpAdd<T>::evaluate()
{
    if constexpr (std::is_integral_v<T>) {
        // Wraps around like the 32-bit register sum, without overflow.
        using U = std::make_unsigned_t<T>;
        // For int, 2147483647 + 1 gives -2147483648 here.
        m_result->value = static_cast<T>(static_cast<U>(m_first->value) + static_cast<U>(m_second->value));
    } else {
        m_result->value = m_first->value + m_second->value;
    }
}

template <class T>
ClassPool BAPVariable<T>::s_pool("BAPVariable", sizeof(BAPVariable<T>), 64);
template <class T>
ClassPool BAPOpAdd<T>::s_pool("BAPOpAdd", sizeof(BAPOpAdd<T>), 64);
template <class T>
ClassPool BAPConOpLessThan<T>::s_pool("BAPConOpLessThan", sizeof(BAPConOpLessThan<T>), 64);

template class BAPVariable<int>;
template class BAPVariable<float>;
template class BAPVariable<bool>;
template class BAPVariable<unsigned int>;
template class BAPVariable<Weapon*>;
template class BAPVariable<mox2::Vec3>;
template class BAPOpAdd<int>;
template class BAPConOpLessThan<int>;
template class BAPConOpLessThan<float>;

} // namespace vorn::qz::ai

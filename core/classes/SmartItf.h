#pragma once
// Owning holder of one interface pointer: creates its component through the
// class manager by class id and releases it when replaced or destroyed.
// Instantiated as SmartItf<IFoo, &IID_IFoo>.

#include <utility>

#include "core/classes/ClassManager.h"
#include "core/classes/IBase.h"

namespace vorn::mox2 {

template <typename I, const unsigned int* Iid>
class SmartItf {
public:
    SmartItf() = default;
    ~SmartItf() { reset(); }

    SmartItf(const SmartItf&) = delete;
    SmartItf& operator=(const SmartItf&) = delete;
    SmartItf(SmartItf&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
    SmartItf& operator=(SmartItf&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_ptr = std::exchange(other.m_ptr, nullptr);
        }
        return *this;
    }

    // Drops the held component, then holds a new one of class `clsid`;
    // false (and empty) when the class is unknown or lacks the interface.
    bool create(unsigned int clsid)
    {
        reset();
        m_ptr = static_cast<I*>(classManager->createInstance(clsid, *Iid, nullptr));
        return m_ptr != nullptr;
    }

    void reset()
    {
        if (I* held = std::exchange(m_ptr, nullptr))
            held->release();
    }

    I* get() const { return m_ptr; }
    I* operator->() const { return m_ptr; }
    I& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }

private:
    I* m_ptr = nullptr;
};

} // namespace vorn::mox2

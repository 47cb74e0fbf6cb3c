#pragma once
// A ring buffer of fixed capacity: head equal to tail means empty, so it
// holds at most capacity - 1 elements. insert writes only inside the used
// range; anything else lands in a scratch element.

#include <vector>

namespace vorn::mox2 {

template <typename T>
class WrappedArray {
public:
    explicit WrappedArray(int capacity) : m_items(static_cast<std::size_t>(capacity > 0 ? capacity : 1)) {}

    int capacity() const { return static_cast<int>(m_items.size()); }
    int head() const { return m_head; }
    int tail() const { return m_tail; }
    int size() const { return (m_tail - m_head + capacity()) % capacity(); }
    bool empty() const { return m_head == m_tail; }
    int freeRoom() const { return capacity() - 1 - size(); }
    void setHead(int h) { m_head = ((h % capacity()) + capacity()) % capacity(); }
    void setTail(int t) { m_tail = ((t % capacity()) + capacity()) % capacity(); }
    void clear() { m_head = m_tail = 0; }

    // Element i counted from the head.
    T& operator[](int i) { return m_items[static_cast<std::size_t>((m_head + i) % capacity())]; }
    const T& operator[](int i) const { return m_items[static_cast<std::size_t>((m_head + i) % capacity())]; }

    // Writes value at ring position head + i when i is below the capacity
    // and that position lies in the used range; otherwise into the scratch.
    void insert(int i, const T& value, T* = nullptr)
    {
        if (i >= 0 && i < capacity() && i < size())
            (*this)[i] = value;
        else
            m_scratch = value;
    }

private:
    std::vector<T> m_items;
    int m_head = 0;
    int m_tail = 0;
    T m_scratch{};
};

} // namespace vorn::mox2

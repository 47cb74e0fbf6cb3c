#pragma once
// Fixed-width little-endian fields appended to or read from a byte buffer.
// The reader never reads past its end: a read beyond it fails, returns 0
// and marks the reader failed for good, so a caller checks once at the end.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorn::mox2 {

class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : m_out(out) {}
    void u8(std::uint8_t v) { m_out.push_back(v); }
    void u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void u64(std::uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            m_out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void bytes(const std::uint8_t* data, std::size_t size) { m_out.insert(m_out.end(), data, data + size); }
    std::size_t size() const { return m_out.size(); }
    // Puts a 32-bit value at an offset written before (a length filled in later).
    void patchU32(std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }

private:
    std::vector<std::uint8_t>& m_out;
};

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint8_t u8() { return take(1) ? m_data[m_at - 1] : 0; }
    std::uint32_t u32()
    {
        if (!take(4))
            return 0;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(m_data[m_at - 4 + i]) << (8 * i);
        return v;
    }
    std::uint64_t u64()
    {
        if (!take(8))
            return 0;
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v |= static_cast<std::uint64_t>(m_data[m_at - 8 + i]) << (8 * i);
        return v;
    }
    // The next `size` bytes in place, or null (and failed) when fewer are left.
    const std::uint8_t* bytes(std::size_t size) { return take(size) ? m_data + m_at - size : nullptr; }
    std::size_t left() const { return m_size - m_at; }
    bool failed() const { return m_failed; }
    // Marks the reader failed, for a value the caller refuses.
    void fail() { m_failed = true; }
    // True when every read succeeded and nothing is left over.
    bool finished() const { return !m_failed && m_at == m_size; }

private:
    bool take(std::size_t n)
    {
        if (m_failed || n > m_size - m_at) {
            m_failed = true;
            return false;
        }
        m_at += n;
        return true;
    }
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
    bool m_failed = false;
};

} // namespace vorn::mox2

#pragma once
// Pointers by 16-bit network id, in pages of 256 ids made as ids are used:
// a look-up is two loads instead of a walk down a map whose nodes the frame
// has moved out of the cache, and a range of ids never used costs one null
// page pointer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vorn::mox2::io {

template <typename T>
class NetworkIdPages {
public:
    T* find(std::uint16_t id) const
    {
        const Page* page = m_pages[id >> kPageBits].get();
        return page ? (*page)[id & kInPage] : nullptr;
    }
    // Where the id's pointer lies, or null when its page was never made.
    T* const* slot(std::uint16_t id) const
    {
        const Page* page = m_pages[id >> kPageBits].get();
        return page ? &(*page)[id & kInPage] : nullptr;
    }
    // Null takes the id out; it makes no page of its own.
    void set(std::uint16_t id, T* value)
    {
        std::unique_ptr<Page>& page = m_pages[id >> kPageBits];
        if (!page) {
            if (!value)
                return;
            page = std::make_unique<Page>();
            page->fill(nullptr);
        }
        (*page)[id & kInPage] = value;
    }
    void clear()
    {
        for (std::unique_ptr<Page>& page : m_pages)
            page.reset();
    }

private:
    static constexpr int kPageBits = 8;
    static constexpr unsigned kInPage = (1u << kPageBits) - 1;
    using Page = std::array<T*, std::size_t{1} << kPageBits>;
    std::vector<std::unique_ptr<Page>> m_pages = std::vector<std::unique_ptr<Page>>(std::size_t{1} << (16 - kPageBits));
};

} // namespace vorn::mox2::io

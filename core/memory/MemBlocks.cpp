/*
 * Keeps index and vertex data in heap arrays and hands out raw pointers into them. create() fixes
 * format, stride and count and drops any earlier storage; lock() then gives a pointer at a byte
 * offset and update() copies bytes in, both after fits() has checked the range. Index blocks with
 * the dynamic bit get their storage at lock or update and are enlarged there through grow() and
 * allocate(), which throws the old contents away; vertex blocks keep the size create() gave them.
 * Unlocking does nothing, as the pointers lead straight to the storage.
 */
#include "core/memory/MemBlocks.h"

#include "core/classes/ClassFactory.h"

#include <cstring>
#include <limits>
#include <new>

namespace vorn::mox2::rend {

// Bits outside the groups add up independently, while each group adds one size at most. Format 0x1
// | 0x10 | 0x400 gives 12 + 12 + 8 = 32 bytes. Bits in neither table add nothing, so format 0 has
// a stride of 0.
unsigned int getStride(std::uint32_t format)
{
    struct Bit {
        std::uint32_t flag;
        unsigned int bytes;
    };
    static constexpr Bit single[] = {
        {0x1, 12},       {0x4, 16},       {0x10, 12},       {0x40, 4},         {0x100, 4},
        {0x200000, 4},   {0x400000, 8},   {0x800000, 12},   {0x1000000, 16},   {0x20000000, 16},
    };
    // Texture coordinate sets of one to four floats: in each group only the
    // first set bit counts.
    static constexpr Bit groups[4][4] = {
        {{0x200, 4}, {0x400, 8}, {0x800, 12}, {0x2000000, 16}},
        {{0x1000, 4}, {0x2000, 8}, {0x4000, 12}, {0x4000000, 16}},
        {{0x8000, 4}, {0x10000, 8}, {0x20000, 12}, {0x8000000, 16}},
        {{0x40000, 4}, {0x80000, 8}, {0x100000, 12}, {0x10000000, 16}},
    };
    unsigned int stride = 0;
    for (const Bit& b : single)
        if (format & b.flag)
            stride += b.bytes;
    for (const auto& group : groups)
        for (const Bit& b : group)
            if (format & b.flag) {
                stride += b.bytes;
                // With both 0x200 and 0x400 set, the group counts 4 bytes, not 12.
                break;
            }
    return stride;
}


// ---- MemIndexBlock -------------------------------------------------------

MemIndexBlock::~MemIndexBlock() { delete[] m_raw; }

IBase* MemIndexBlock::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<MemIndexBlock>::create(iid, outer);
}

// Answers this same object for its three interface ids, without adding a reference, and null for
// other ids.
IBase* MemIndexBlock::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IIndexBlock || iid == IID_IMemIndexBlock)
        return const_cast<MemIndexBlock*>(this);
    return nullptr;
}

// Takes storage for m_stride * m_count bytes without copying the old contents. When the size
// passes 32 bits or memory runs out, the count drops to 0 and no storage is left, so fits()
// refuses non-empty ranges until a later call succeeds.
void MemIndexBlock::allocate()
{
    delete[] m_raw;
    m_raw = m_data = nullptr;
    m_capacity = 0;
    // Widened before multiplying, or a large count would wrap and slip under the limit below.
    const std::uint64_t bytes = std::uint64_t(m_stride) * m_count;
    if (bytes > std::numeric_limits<unsigned int>::max()) {
        m_count = 0;
        return;
    }
    // The spare 16 bytes leave room to move the start up by as much as 15.
    m_raw = new (std::nothrow) std::uint8_t[bytes + 16];
    if (!m_raw) {
        m_count = 0;
        return;
    }
    const auto addr = reinterpret_cast<std::uintptr_t>(m_raw);
    // An address ending in hex 8 moves up by 8; one already on a 16-byte boundary gives (16 - 0) &
    // 15 = 0 and stays.
    m_data = m_raw + ((16 - (addr & 15)) & 15);
    m_capacity = bytes;
}

// Raises the count of a dynamic block until `bytes` bytes from its start fit. With a stride of 2,
// a request ending at byte 15 needs (15 + 1) / 2 = 8 indices. A failure is not reported here; the
// caller's fits() refuses the request afterwards.
void MemIndexBlock::grow(std::uint64_t bytes)
{
    // Before create() the stride is 0 and would be divided by below.
    if (m_stride == 0)
        return;
    // Rounded up, so that a size that is no multiple of the stride fits too.
    const std::uint64_t needed = (bytes + m_stride - 1) / m_stride;
    if (needed > std::numeric_limits<unsigned int>::max())
        return;
    if (m_count < needed)
        m_count = static_cast<unsigned int>(needed);
    // Measured against the real capacity, since a dynamic block starts with a count but no
    // storage.
    if (std::uint64_t(m_count) * m_stride > m_capacity)
        allocate(); // contents are not kept
}

bool MemIndexBlock::fits(std::uint64_t offset, std::uint64_t size) const
{
    return offset + size <= m_capacity;
}

bool MemIndexBlock::create(std::uint32_t blockFormat, IndexFormatFlags indexFormat, unsigned int count)
{
    delete[] m_raw;
    m_raw = m_data = nullptr;
    m_capacity = 0;
    m_blockFormat = blockFormat;
    m_indexFormat = indexFormat;
    m_count = count;
    m_stride = indexFormat != INDEX_FORMAT_16 ? 4 : 2;
    // A dynamic block succeeds without taking memory, so running out of it shows only at a later
    // lock or update.
    if (!(blockFormat & BLOCK_FORMAT_DYNAMIC)) {
        allocate();
        return m_raw != nullptr;
    }
    return true;
}

// The pointer holds until the storage is replaced: a later lock or update that grows a dynamic
// block frees the array it points into.
bool MemIndexBlock::lock(void*& out, unsigned int offset, unsigned int size)
{
    if (m_blockFormat & BLOCK_FORMAT_DYNAMIC)
        grow(std::uint64_t(offset) + size);
    if (!fits(offset, size)) {
        out = nullptr;
        return false;
    }
    out = m_data + offset;
    return true;
}

bool MemIndexBlock::unlock() { return true; }

// A size of 0 means the whole block, m_stride * m_count bytes read from source, so on a non-empty
// block it works only with offset 0. Growing comes first, so that the count used is the one after
// it.
bool MemIndexBlock::update(const void* source, unsigned int offset, unsigned int size)
{
    if (m_blockFormat & BLOCK_FORMAT_DYNAMIC)
        grow(std::uint64_t(offset) + size);
    std::uint64_t bytes = size;
    if (bytes == 0)
        bytes = std::uint64_t(m_stride) * m_count;
    if (!fits(offset, bytes))
        return false;
    if (bytes > 0)
        std::memcpy(m_data + offset, source, bytes);
    return true;
}

unsigned int MemIndexBlock::getNumIndices() const { return m_count; }
unsigned int MemIndexBlock::getSizeBytes() const { return m_stride * m_count; }
unsigned int MemIndexBlock::getIndexStride() const { return m_stride; }
std::uint32_t MemIndexBlock::getBlockFormat() const { return m_blockFormat; }
IndexFormatFlags MemIndexBlock::getIndexFormat() const { return m_indexFormat; }
void* MemIndexBlock::getData() const { return m_data; }

// ---- MemVertexBlock ------------------------------------------------------

MemVertexBlock::~MemVertexBlock() { delete[] m_data; }

IBase* MemVertexBlock::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<MemVertexBlock>::create(iid, outer);
}

IBase* MemVertexBlock::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IVertexBlock || iid == IID_IMemVertexBlock)
        return const_cast<MemVertexBlock*>(this);
    return nullptr;
}

// The null test refuses even an empty range while there is no storage.
bool MemVertexBlock::fits(std::uint64_t offset, std::uint64_t size) const
{
    return m_data && offset + size <= m_sizeBytes;
}

// A count of 0 succeeds, since new[] of no bytes still gives a pointer. On failure count and size
// are 0, while the formats and the stride stay as asked.
bool MemVertexBlock::create(std::uint32_t blockFormat, std::uint32_t vertexFormat, unsigned int count)
{
    delete[] m_data;
    m_data = nullptr;
    m_blockFormat = blockFormat;
    m_vertexFormat = vertexFormat;
    m_numVertices = count;
    m_stride = getStride(vertexFormat);
    const std::uint64_t bytes = std::uint64_t(m_stride) * count;
    if (bytes <= std::numeric_limits<unsigned int>::max())
        m_data = new (std::nothrow) std::uint8_t[bytes];
    if (!m_data) {
        m_numVertices = 0;
        m_sizeBytes = 0;
        return false;
    }
    m_sizeBytes = static_cast<unsigned int>(bytes);
    return true;
}

bool MemVertexBlock::lock(void*& out, unsigned int offset, unsigned int size)
{
    if (!fits(offset, size)) {
        out = nullptr;
        return false;
    }
    out = m_data + offset;
    return true;
}

bool MemVertexBlock::unlock(bool) { return true; }

// A size of 0 again takes the whole block; after a failed create() fits() refuses that too.
bool MemVertexBlock::update(const void* source, unsigned int offset, unsigned int size)
{
    std::uint64_t bytes = size;
    if (bytes == 0)
        bytes = std::uint64_t(m_stride) * m_numVertices;
    if (!fits(offset, bytes))
        return false;
    if (bytes > 0)
        std::memcpy(m_data + offset, source, bytes);
    return true;
}

std::uint32_t MemVertexBlock::getVertexFormat() const { return m_vertexFormat; }
std::uint32_t MemVertexBlock::getBlockFormat() const { return m_blockFormat; }
unsigned int MemVertexBlock::getVertexStride() const { return m_stride; }
unsigned int MemVertexBlock::getSizeBytes() const { return m_sizeBytes; }
unsigned int MemVertexBlock::getNumVertices() const { return m_numVertices; }
void* MemVertexBlock::getData() const { return m_data; }

} // namespace vorn::mox2::rend

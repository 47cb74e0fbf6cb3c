/*
 * Declares two parallel families, one for indices and one for vertices: an abstract block that is
 * filled and read, an extension of it that exposes the storage pointer, and a reference-counted
 * class that keeps the bytes in an array of its own. The member create() that takes formats and a
 * count comes first, since it sets the stride and size the other calls report or check against.
 * lock() and update() then work in bytes, not in element numbers.
 */
#pragma once
// Index and vertex buffers held in plain memory. The server has no
// rendering device, but geometry code still fills and reads buffers through
// these interfaces. Every lock and update is checked against the block's
// storage and refused (false) when it would reach past it.

#include "core/classes/RefCounted.h"

#include <cstdint>

namespace vorn::mox2::rend {

// queryInterface tells interfaces apart by these numbers alone, so no two interfaces of one object
// may share a value.
inline constexpr unsigned int IID_IVertexBlock = 500001;
inline constexpr unsigned int IID_IIndexBlock = 500002;
inline constexpr unsigned int IID_IMemIndexBlock = 548158321;
inline constexpr unsigned int IID_IMemVertexBlock = 684731723;
inline constexpr unsigned int CID_MemIndexBlock = 648317435;
inline constexpr unsigned int CID_MemVertexBlock = 0xbfc82d9d;

// Block format bit: the block grows on demand at lock and update.
inline constexpr std::uint32_t BLOCK_FORMAT_DYNAMIC = 0x2;

// 0: 16-bit index entries; any other value: 32-bit entries.
enum IndexFormatFlags : std::uint32_t {
    INDEX_FORMAT_16 = 0,
    INDEX_FORMAT_32 = 1,
};

// Bytes per vertex of a vertex format.
unsigned int getStride(std::uint32_t vertexFormat);

class IIndexBlock : public IBase {
public:
    // Offset and size are bytes: index 10 of a 16-bit block lies at offset 20. MemIndexBlock sets
    // `out` to null when it refuses.
    virtual bool lock(void*& out, unsigned int offset, unsigned int size) = 0;
    virtual bool unlock() = 0;
    virtual bool update(const void* source, unsigned int offset, unsigned int size) = 0;
    virtual unsigned int getNumIndices() const = 0;
    virtual unsigned int getSizeBytes() const = 0;
    virtual unsigned int getIndexStride() const = 0;
    virtual std::uint32_t getBlockFormat() const = 0;
    virtual IndexFormatFlags getIndexFormat() const = 0;
    virtual bool create(std::uint32_t blockFormat, IndexFormatFlags indexFormat, unsigned int count) = 0;
};

class IMemIndexBlock : public IIndexBlock {
public:
    // Goes round the range check and never grows the block. The answer is null while there is no
    // storage and goes stale once the storage is replaced.
    virtual void* getData() const = 0;
};

class IVertexBlock : public IBase {
public:
    virtual bool lock(void*& out, unsigned int offset, unsigned int size) = 0;
    // MemVertexBlock ignores `discard`.
    virtual bool unlock(bool discard) = 0;
    virtual bool update(const void* source, unsigned int offset, unsigned int size) = 0;
    virtual std::uint32_t getVertexFormat() const = 0;
    virtual std::uint32_t getBlockFormat() const = 0;
    virtual unsigned int getVertexStride() const = 0;
    virtual unsigned int getSizeBytes() const = 0;
    virtual unsigned int getNumVertices() const = 0;
    // The stride is not passed in; MemVertexBlock derives it from vertexFormat with getStride().
    virtual bool create(std::uint32_t blockFormat, std::uint32_t vertexFormat, unsigned int count) = 0;
};

class IMemVertexBlock : public IVertexBlock {
public:
    virtual void* getData() const = 0;
};

// Owns one array that may be replaced as the block grows. Copying is deleted because two copies
// would free the same array.
class MemIndexBlock : public RefCounted<IMemIndexBlock> {
public:
    MemIndexBlock() = default;
    ~MemIndexBlock() override;
    MemIndexBlock(const MemIndexBlock&) = delete;
    MemIndexBlock& operator=(const MemIndexBlock&) = delete;

    // Makes a new object through ClassFactory; the create() with three arguments shapes an
    // existing one.
    static IBase* create(unsigned int iid, IBase* outer);

    IBase* queryInterface(unsigned int iid) const override;

    bool lock(void*& out, unsigned int offset, unsigned int size) override;
    bool unlock() override;
    bool update(const void* source, unsigned int offset, unsigned int size) override;
    unsigned int getNumIndices() const override;
    unsigned int getSizeBytes() const override;
    unsigned int getIndexStride() const override;
    std::uint32_t getBlockFormat() const override;
    IndexFormatFlags getIndexFormat() const override;
    bool create(std::uint32_t blockFormat, IndexFormatFlags indexFormat, unsigned int count) override;
    void* getData() const override;

private:
    void allocate();
    void grow(std::uint64_t bytes);
    bool fits(std::uint64_t offset, std::uint64_t size) const;

    // The pointer new[] gave. delete[] must get this one, as m_data may lie up to 15 bytes further
    // on.
    std::uint8_t* m_raw = nullptr;
    std::uint8_t* m_data = nullptr; // m_raw rounded up to 16 bytes
    // Index entries, not bytes. On a dynamic block it can be set before any storage exists; a
    // failed allocation makes it 0.
    unsigned int m_count = 0;
    unsigned int m_stride = 0;
    std::uint32_t m_blockFormat = 0;
    IndexFormatFlags m_indexFormat = INDEX_FORMAT_16;
    std::uint64_t m_capacity = 0; // bytes usable from m_data
};

// Owns an array whose size changes only in create(): the dynamic bit is stored and reported but
// does not make this block grow.
class MemVertexBlock : public RefCounted<IMemVertexBlock> {
public:
    MemVertexBlock() = default;
    ~MemVertexBlock() override;
    MemVertexBlock(const MemVertexBlock&) = delete;
    MemVertexBlock& operator=(const MemVertexBlock&) = delete;

    static IBase* create(unsigned int iid, IBase* outer);

    IBase* queryInterface(unsigned int iid) const override;

    bool lock(void*& out, unsigned int offset, unsigned int size) override;
    bool unlock(bool discard) override;
    bool update(const void* source, unsigned int offset, unsigned int size) override;
    std::uint32_t getVertexFormat() const override;
    std::uint32_t getBlockFormat() const override;
    unsigned int getVertexStride() const override;
    unsigned int getSizeBytes() const override;
    unsigned int getNumVertices() const override;
    bool create(std::uint32_t blockFormat, std::uint32_t vertexFormat, unsigned int count) override;
    void* getData() const override;

private:
    bool fits(std::uint64_t offset, std::uint64_t size) const;

    // Used just as new[] gives it, without the rounding of the index block; null until create()
    // succeeds.
    std::uint8_t* m_data = nullptr;
    unsigned int m_numVertices = 0;
    std::uint32_t m_vertexFormat = 0;
    std::uint32_t m_blockFormat = 0;
    // Size of the array at m_data, the limit that fits() checks against; 0 while there is none.
    unsigned int m_sizeBytes = 0;
    unsigned int m_stride = 0;
};

} // namespace vorn::mox2::rend

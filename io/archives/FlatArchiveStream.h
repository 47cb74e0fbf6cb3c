#pragma once
// Streams over one entry of a flat archive: the plain stream (handed out
// inside a buffered stream) and the LZO stream that decodes one block at a
// time. Every entry stream seeks the archive's single stream before each
// access, so any number of them may be open at once; each keeps its archive
// alive. The XOR and write classes belong to the family but nothing opens them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "io/archives/FlatArchive.h"
#include "core/classes/RefCounted.h"
#include "io/streams/MemStream.h"

namespace vorn::mox2::io {

class FlatReadAsyncResult : public RefCounted<IAsyncResult> {
public:
    // A completed result holding a byte count; one reference.
    static FlatReadAsyncResult* createNonAsync(unsigned int count);

    IBase* queryInterface(unsigned int iid) const override;
    bool isCompleted() override { return true; }
    bool wait(int) override { return false; }
    unsigned int getCount() const { return m_count; }
    bool isAsync() const { return m_async; }

private:
    explicit FlatReadAsyncResult(unsigned int count) : m_count(count) {}

    unsigned int m_count;
    bool m_async = false;
};

class FlatReadStream : public INonlinearStream, public IAsyncStream {
public:
    // Holds a copy of the entry's record, so deleting the entry from the
    // archive's table cannot leave the stream pointing at freed memory.
    FlatReadStream(FlatArchive* archive, const FlatArchive::File& entry, const std::string& name);
    ~FlatReadStream() override;
    FlatReadStream(const FlatReadStream&) = delete;
    FlatReadStream& operator=(const FlatReadStream&) = delete;

    int addRef() override { return ++m_refCount; }
    int release() override;
    IBase* queryInterface(unsigned int iid) const override;

    unsigned int read(void* buffer, unsigned int count) override;
    unsigned int write(const void* data, unsigned int count) override;
    bool skip(unsigned int count) override;
    unsigned int getAvailableBytes() override { return m_entry.storedSize - m_position; }
    IStream* clone() override;
    bool canRead() override { return true; }
    bool canWrite() override { return false; }
    bool seek(SeekOrigin origin, int offset) override;
    unsigned int getPosition() override { return m_position; }
    unsigned int getSize() override { return m_entry.storedSize; }

    IAsyncResult* beginRead(void* buffer, unsigned int offset, unsigned int count) override;
    unsigned int endRead(IAsyncResult* result) override;
    IAsyncResult* beginWrite(const void*, unsigned int, unsigned int) override { return nullptr; }
    unsigned int endWrite(IAsyncResult*) override { return 0; }

    const std::string& getName() const { return m_name; }

protected:
    int m_refCount = 1;
    FlatArchive* m_archive;
    FlatArchive::File m_entry;
    std::string m_name;
    uint32_t m_position = 0;
};

// Delivers each byte XOR the low 8 bits of its offset in the archive file.
class FlatXORReadStream : public FlatReadStream {
public:
    using FlatReadStream::FlatReadStream;
    unsigned int read(void* buffer, unsigned int count) override;
    unsigned int write(const void*, unsigned int) override { return 0; }
};

class FlatLZOReadStream : public RefCounted<INonlinearStream> {
public:
    static constexpr unsigned int kOutputBufferSize = kFlatBlockSize + 4;

    // Reads and checks the entry's block table; an entry whose table does
    // not fit its stored data, or whose blocks do not add up to its size,
    // delivers nothing (with a warning).
    FlatLZOReadStream(FlatArchive* archive, const FlatArchive::File& entry, const std::string& name);
    ~FlatLZOReadStream() override;
    FlatLZOReadStream(const FlatLZOReadStream&) = delete;
    FlatLZOReadStream& operator=(const FlatLZOReadStream&) = delete;

    IBase* queryInterface(unsigned int iid) const override;

    // Stops early (returning what was copied) at a block that cannot be
    // read or does not decode to exactly its recorded size.
    unsigned int read(void* buffer, unsigned int count) override;
    unsigned int write(const void*, unsigned int) override { return 0; }
    bool skip(unsigned int count) override;
    unsigned int getAvailableBytes() override { return m_entry.size - m_position; }
    IStream* clone() override;
    bool canRead() override { return true; }
    bool canWrite() override { return false; }
    bool seek(SeekOrigin origin, int offset) override;
    unsigned int getPosition() override { return m_position; }
    unsigned int getSize() override { return m_entry.size; }

    const std::string& getName() const { return m_name; }
    bool isValid() const { return m_valid; }
    // Blocks decoded so far (each load counts once).
    unsigned int getDecodeCount() const { return m_decodeCount; }

private:
    bool readBlockTable();
    // Decodes block `index` into `into` (which holds the whole block), or into
    // the stream's own buffer, which it then holds, when null.
    bool loadBlock(size_t index, unsigned char* into = nullptr);

    std::vector<FlatArchive::LZOBlockEntry> m_blocks;
    std::vector<uint32_t> m_blockStarts;
    long m_currentBlock = -1;
    uint32_t m_position = 0;
    std::unique_ptr<unsigned char[]> m_output;
    std::vector<unsigned char> m_input;
    FlatArchive* m_archive;
    FlatArchive::File m_entry;
    std::string m_name;
    bool m_valid = false;
    unsigned int m_decodeCount = 0;
};

// Inert: no component creates one; it stores and delivers nothing.
class FlatWriteStream : public RefCounted<INonlinearStream> {
public:
    FlatWriteStream(FlatArchive* archive, const std::string& name);
    ~FlatWriteStream() override;
    FlatWriteStream(const FlatWriteStream&) = delete;
    FlatWriteStream& operator=(const FlatWriteStream&) = delete;

    IBase* queryInterface(unsigned int iid) const override;

    unsigned int read(void*, unsigned int) override { return 0; }
    unsigned int write(const void*, unsigned int) override { return 0; }
    bool skip(unsigned int) override { return false; }
    unsigned int getAvailableBytes() override { return 0; }
    IStream* clone() override { return nullptr; }
    bool canRead() override { return false; }
    bool canWrite() override { return true; }
    bool seek(SeekOrigin, int) override { return false; }
    unsigned int getPosition() override { return 0; }
    unsigned int getSize() override { return 0; }

private:
    FlatArchive* m_archive;
    std::string m_name;
    IStream* m_stream = nullptr;
};

// Inert: accepts every write without storing it; reads nothing.
class FlatXORWriteStream : public MemStream {
public:
    FlatXORWriteStream(FlatArchive* archive, const std::string& name);
    ~FlatXORWriteStream() override;

    IBase* queryInterface(unsigned int iid) const override;
    unsigned int read(void*, unsigned int) override { return 0; }
    unsigned int write(const void*, unsigned int count) override { return count; }
    bool skip(unsigned int) override { return false; }
    unsigned int getAvailableBytes() override { return 0; }
    IStream* clone() override { return nullptr; }
    bool canRead() override { return false; }
    bool canWrite() override { return true; }

private:
    FlatArchive* m_archive;
    std::string m_name;
};

} // namespace vorn::mox2::io

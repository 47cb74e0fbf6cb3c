#pragma once
// Growable in-memory stream: script printers collect text in one, archive
// readers inflate entries into one. It is seekable, addressable through
// getPtr and answers positioned transfers at once.

#include "io/streams/AsyncResults.h"
#include "io/streams/Streams.h"

namespace vorn::mox2::io {

inline constexpr unsigned int IID_IMemMapStream = 0xD9EBE2FB;
inline constexpr unsigned int IID_IMemStream = 0x9F3E9FFC;
inline constexpr unsigned int CID_MemStream = 0x80619AFD;

class IMemMapStream : public INonlinearStream {
public:
    virtual void* getPtr() = 0;
};

class IMemStream : public IMemMapStream {
public:
    virtual void setSize(unsigned int size) = 0;
    virtual void clear() = 0;
    // 0 for none; otherwise no write may end beyond the limit.
    virtual void setSizeLimit(unsigned int limit) = 0;
    virtual unsigned int getSizeLimit() = 0;
};

class MemStream : public IMemStream, public IAsyncStream {
public:
    MemStream() = default;
    ~MemStream() override;
    MemStream(const MemStream&) = delete;
    MemStream& operator=(const MemStream&) = delete;

    static IBase* create(unsigned int iid, IBase* outer);

    int addRef() override { return ++m_refCount; }
    int release() override;
    IBase* queryInterface(unsigned int iid) const override;

    unsigned int read(void* buffer, unsigned int size) override;
    unsigned int write(const void* data, unsigned int size) override;
    bool skip(unsigned int size) override;
    unsigned int getAvailableBytes() override { return m_size - m_position; }
    IStream* clone() override { return nullptr; }
    bool canRead() override { return true; }
    bool canWrite() override { return true; }

    bool seek(SeekOrigin origin, int offset) override;
    unsigned int getPosition() override { return m_position; }
    unsigned int getSize() override { return m_size; }

    void* getPtr() override { return m_storage; }
    void setSize(unsigned int size) override;
    void clear() override;
    void setSizeLimit(unsigned int limit) override { m_sizeLimit = limit; }
    unsigned int getSizeLimit() override { return m_sizeLimit; }

    // Positioned transfers are clamped to the data (reading) or the
    // storage (writing); a position past them gives null.
    IAsyncResult* beginRead(void* buffer, unsigned int position, unsigned int size) override;
    unsigned int endRead(IAsyncResult* result) override;
    IAsyncResult* beginWrite(const void* data, unsigned int position, unsigned int size) override;
    unsigned int endWrite(IAsyncResult* result) override;

    // Reallocates the storage to exactly `capacity` bytes; false when the
    // allocation failed (the old storage then stays).
    bool setMaxSize(unsigned int capacity);
    unsigned int getMaxSize() const { return m_capacity; }

private:
    int m_refCount = 1;
    unsigned char* m_storage = nullptr;
    unsigned int m_size = 0;
    unsigned int m_capacity = 0;
    unsigned int m_position = 0;
    unsigned int m_sizeLimit = 0;
};

} // namespace vorn::mox2::io

#pragma once
// Read-ahead and write-behind buffering over another stream. The POSIX file
// system wraps plain read-only opens in one, so small reads of a file cost
// one system call per 64 KiB.

#include <memory>

#include "io/streams/Streams.h"

namespace vorn::mox2::io {

inline constexpr unsigned int IID_IBufferedStream = 0xB78360FC;
inline constexpr unsigned int CID_BufferedStream = 0xFFB8F1FA;

class IBufferedStream : public IStream {
public:
    virtual void setStream(IStream* stream) = 0;
    virtual IStream* getStream() = 0;
    virtual void setBufferSize(unsigned int size) = 0;
    virtual unsigned int getBufferSize() = 0;
};

class BufferedStream : public IBufferedStream, public INonlinearStream, public IAsyncStream {
public:
    static constexpr unsigned int kDefaultBufferSize = 0x10000;

    BufferedStream();
    ~BufferedStream() override;
    BufferedStream(const BufferedStream&) = delete;
    BufferedStream& operator=(const BufferedStream&) = delete;

    static IBase* create(unsigned int iid, IBase* outer);

    int addRef() override { return ++m_refCount; }
    int release() override;
    IBase* queryInterface(unsigned int iid) const override;

    unsigned int read(void* buffer, unsigned int size) override;
    unsigned int write(const void* data, unsigned int size) override;
    bool skip(unsigned int size) override;
    unsigned int getAvailableBytes() override;
    IStream* clone() override { return nullptr; }
    bool canRead() override { return m_stream && m_stream->canRead(); }
    bool canWrite() override { return m_stream && m_stream->canWrite(); }

    void setStream(IStream* stream) override;
    IStream* getStream() override { return m_stream; }
    // The read-ahead amount and the size from which reads bypass the buffer;
    // clamped to the storage of kDefaultBufferSize bytes.
    void setBufferSize(unsigned int size) override;
    unsigned int getBufferSize() override { return m_read.size; }

    bool seek(SeekOrigin origin, int offset) override;
    unsigned int getPosition() override;
    unsigned int getSize() override;

    IAsyncResult* beginRead(void* buffer, unsigned int position, unsigned int size) override;
    unsigned int endRead(IAsyncResult* result) override;
    IAsyncResult* beginWrite(const void* data, unsigned int position, unsigned int size) override;
    unsigned int endWrite(IAsyncResult* result) override;

    // Writes the pending bytes out; false when the wrapped stream took
    // fewer than all of them (the rest is dropped).
    bool flushWrite();

private:
    struct Buffer {
        unsigned int size = kDefaultBufferSize;
        unsigned int fill = 0;
        unsigned int cursor = 0;
        // Taken at first use: a stream read in large pieces, or never
        // written, needs none.
        std::unique_ptr<unsigned char[]> storage;
        unsigned char* get()
        {
            if (!storage)
                storage.reset(new unsigned char[kDefaultBufferSize]);
            return storage.get();
        }
    };

    void dropReadBuffer() { m_read.fill = m_read.cursor = 0; }

    int m_refCount = 1;
    IStream* m_stream = nullptr;
    INonlinearStream* m_nonlinear = nullptr;
    IAsyncStream* m_async = nullptr;
    Buffer m_read;
    Buffer m_write;
};

} // namespace vorn::mox2::io

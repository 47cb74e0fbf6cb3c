#pragma once
// A batch of positioned reads and writes on one asynchronous stream, run one
// after another, and the streamer service (the "AsyncMultiStreamer"
// singleton) that advances every open batch once per update.

#include <list>
#include <vector>

#include "io/streams/Streams.h"
#include "core/classes/RefCounted.h"

namespace vorn::mox2::io {

inline constexpr unsigned int IID_IAsyncMultiStream = 0x919274FD;
inline constexpr unsigned int IID_IAsyncMultiStreamer = 0x050F1A00;
inline constexpr unsigned int CID_AsyncMultiStreamer = 0xAB8D45FC;

class IAsyncMultiStream : public IAsyncResult {
public:
    virtual bool start() = 0;
    // Index of the new operation, or -1 once the batch has started.
    virtual int addRead(void* buffer, unsigned int position, unsigned int size) = 0;
    virtual int addWrite(const void* data, unsigned int position, unsigned int size) = 0;
    virtual int getNumOps() = 0;
    virtual bool isOpCompleted(int index) = 0;
    virtual unsigned int getBytesTransferred(int index) = 0;
};

class IAsyncMultiStreamer : public IBase {
public:
    virtual IAsyncMultiStream* beginMultiStream(IAsyncStream* stream) = 0;
    virtual bool endMultiStream(IAsyncMultiStream* batch) = 0;
    virtual void update() = 0;
};

class AsyncMultiStream : public RefCounted<IAsyncMultiStream> {
public:
    struct Entry {
        IAsyncResult* result = nullptr;
        void* buffer = nullptr;
        unsigned int position = 0;
        unsigned int size = 0;
        unsigned int bytesTransferred = 0;
        bool isRead = false;
    };

    explicit AsyncMultiStream(IAsyncStream* stream);
    ~AsyncMultiStream() override;
    AsyncMultiStream(const AsyncMultiStream&) = delete;
    AsyncMultiStream& operator=(const AsyncMultiStream&) = delete;

    IBase* queryInterface(unsigned int iid) const override;

    bool isCompleted() override { return m_started && m_current == -1; }
    bool wait(int) override { return false; }

    bool start() override;
    int addRead(void* buffer, unsigned int position, unsigned int size) override;
    int addWrite(const void* data, unsigned int position, unsigned int size) override;
    int getNumOps() override { return static_cast<int>(m_ops.size()); }
    // Out-of-range indexes and operations never started answer false / 0.
    bool isOpCompleted(int index) override;
    unsigned int getBytesTransferred(int index) override;

    void update();
    bool start(int index);

private:
    int add(void* buffer, unsigned int position, unsigned int size, bool isRead);

    std::vector<Entry> m_ops;
    IAsyncStream* m_stream = nullptr;
    bool m_started = false;
    int m_current = -1;
};

class AsyncMultiStreamer : public RefCounted<IAsyncMultiStreamer> {
public:
    AsyncMultiStreamer() = default;
    ~AsyncMultiStreamer() override;
    AsyncMultiStreamer(const AsyncMultiStreamer&) = delete;
    AsyncMultiStreamer& operator=(const AsyncMultiStreamer&) = delete;

    static IBase* create(unsigned int iid, IBase* outer);

    IBase* queryInterface(unsigned int iid) const override;

    // The caller owns the batch's reference; the streamer keeps one more
    // while the batch is listed, so a batch released early is never touched
    // after it is gone.
    IAsyncMultiStream* beginMultiStream(IAsyncStream* stream) override;
    // Unlists the batch; answers false in every case.
    bool endMultiStream(IAsyncMultiStream* batch) override;
    void update() override;

private:
    std::list<AsyncMultiStream*> m_batches;
};

} // namespace vorn::mox2::io

/*
 * Exercises the memory stream, the buffering layer and batches of positioned transfers without a
 * disk. The memory stream serves plain calls directly and, through its asynchronous interface, the
 * transfers that a batch runs. The buffering layer sits on a source that logs the size of each
 * read, write and skip, which tells buffered work from work passed through. Objects are reference
 * counted, and the release order matters where destroying a buffered stream flushes it.
 */
#include "io/streams/AsyncMultiStream.h"
#include "io/streams/BufferedStream.h"
#include "io/streams/MemStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace vorn::mox2;
using namespace vorn::mox2::io;

namespace {

// A seekable source that counts the reads reaching it.
class CountingStream : public INonlinearStream {
public:
    explicit CountingStream(unsigned int size) : data(size)
    {
        // Each byte holds the low 8 bits of its offset, so a value read back shows where it came
        // from: offset 15 gives 15, and offset 69999 gives 111.
        for (unsigned int i = 0; i < size; ++i)
            data[i] = static_cast<unsigned char>(i);
    }
    int addRef() override { return ++refs; }
    int release() override
    {
        // The count is copied first because the member no longer exists after the delete.
        const int c = --refs;
        if (c == 0)
            delete this;
        return c;
    }
    IBase* queryInterface(unsigned int iid) const override
    {
        if (iid == IID_IBase || iid == IID_IStream || iid == IID_INonlinearStream)
            return const_cast<CountingStream*>(this);
        return nullptr;
    }
    unsigned int read(void* buffer, unsigned int size) override
    {
        // Logs the size asked for, not the size delivered, so a 65536-byte request to a 100-byte
        // source is logged as 65536.
        reads.push_back(size);
        // Cuts the request to what is left. Reads and skips keep the position at or below the
        // size, so the subtraction does not wrap around.
        const unsigned int n = std::min<unsigned int>(size, static_cast<unsigned int>(data.size()) - pos);
        std::memcpy(buffer, data.data() + pos, n);
        pos += n;
        return n;
    }
    unsigned int write(const void* d, unsigned int size) override
    {
        writes.push_back(size);
        // A cap below the request gives a short write. The returned count tells the caller how
        // much of its data still has to be sent.
        const unsigned int n = std::min(size, acceptPerWrite);
        written.insert(written.end(), static_cast<const unsigned char*>(d), static_cast<const unsigned char*>(d) + n);
        return n;
    }
    bool skip(unsigned int size) override
    {
        skips.push_back(size);
        // A skip past the end stops at the end and still reports success.
        pos = std::min<unsigned int>(pos + size, static_cast<unsigned int>(data.size()));
        return true;
    }
    unsigned int getAvailableBytes() override { return static_cast<unsigned int>(data.size()) - pos; }
    IStream* clone() override { return nullptr; }
    bool canRead() override { return true; }
    bool canWrite() override { return true; }
    bool seek(SeekOrigin origin, int offset) override
    {
        return calcSeek(origin, offset, static_cast<unsigned int>(data.size()), pos);
    }
    unsigned int getPosition() override { return pos; }
    unsigned int getSize() override { return static_cast<unsigned int>(data.size()); }

    int refs = 1;
    std::vector<unsigned char> data;
    unsigned int pos = 0;
    // The default is the largest unsigned value, so writes are taken whole unless a test lowers
    // it.
    unsigned int acceptPerWrite = 0xFFFFFFFF;
    std::vector<unsigned int> reads, writes, skips;
    std::vector<unsigned char> written;
};

// Puts a new buffered stream over the source. The caller keeps its own reference to the source and
// has to release that as well as the result.
IBufferedStream* wrap(CountingStream* source)
{
    auto* buffered = static_cast<IBufferedStream*>(BufferedStream::create(IID_IBufferedStream, nullptr));
    buffered->setStream(source);
    return buffered;
}

} // namespace

TEST(MemStream, NewStreamIsEmpty)
{
    IMemStream* m = new MemStream();
    EXPECT_EQ(m->getPtr(), nullptr);
    EXPECT_EQ(m->getSize(), 0u);
    EXPECT_FALSE(m->skip(1));
    char buf[4];
    // Reading with nothing left is not an error and simply gives 0 bytes, whereas the skip above
    // reports failure.
    EXPECT_EQ(m->read(buf, 4), 0u);
    m->release();
}

TEST(MemStream, CapacityGrowsGeometrically)
{
    auto* m = new MemStream();
    const char bytes[100] = {};
    IMemStream* s = m;
    struct Step {
        // The sizes after each write are 10, 15, 27 and 127. The second fits the existing 20 bytes
        // and leaves the capacity alone, while 27 exceeds 20 and 127 exceeds 40, so those two make
        // it grow.
        unsigned int write, capacity;
    } steps[] = {{10, 20}, {5, 20}, {12, 40}, {100, 240}};
    for (const Step& step : steps) {
        EXPECT_EQ(s->write(bytes, step.write), step.write);
        EXPECT_EQ(m->getMaxSize(), step.capacity);
    }
    EXPECT_EQ(s->getSize(), 127u);
    s->release();
}

TEST(MemStream, SizeLimitRefusesWholeWrite)
{
    IMemStream* m = new MemStream();
    m->setSizeLimit(8);
    EXPECT_EQ(m->write("abcde", 5), 5u);
    // 5 + 4 is 9, over the limit of 8. The write is not cut to the 3 bytes that would fit, and the
    // size stays 5.
    EXPECT_EQ(m->write("fghi", 4), 0u);
    EXPECT_EQ(m->getSize(), 5u);
    m->release();
}

TEST(MemStream, SeekAndSetSize)
{
    IMemStream* m = new MemStream();
    m->write("0123456789", 10);
    // The write left the position at 10, so 4 back is 6.
    EXPECT_TRUE(m->seek(SOCurrent, -4));
    EXPECT_EQ(m->getPosition(), 6u);
    // Offsets from the end are added to the size, so 10 - 10 gives the start, and the +1 tried
    // next would lie past the end and is refused.
    EXPECT_TRUE(m->seek(SOEnd, -10));
    EXPECT_EQ(m->getPosition(), 0u);
    EXPECT_FALSE(m->seek(SOEnd, 1));
    EXPECT_TRUE(m->seek(SOBegin, 7));
    // Shrinking below the position of 7 must pull it back to 3. Otherwise the available bytes, an
    // unsigned difference, would wrap.
    m->setSize(3);
    EXPECT_EQ(m->getPosition(), 3u);
    EXPECT_EQ(m->getAvailableBytes(), 0u);
    m->clear();
    EXPECT_EQ(m->getSize(), 0u);
    EXPECT_NE(m->getPtr(), nullptr); // storage stays
    m->release();
}

TEST(MemStream, PositionedTransfersStayInsideTheStorage)
{
    auto* m = new MemStream();
    IMemStream* s = m;
    s->write("0123456789", 10);
    IAsyncStream* a = queryAs<IAsyncStream>(s, IID_IAsyncStream);
    ASSERT_NE(a, nullptr);
    char buf[16] = {};
    IAsyncResult* r = a->beginRead(buf, 8, 10); // only 2 bytes exist there
    ASSERT_NE(r, nullptr);
    // A memory stream does the whole transfer inside the begin call, so the result is complete
    // before anyone waits.
    EXPECT_TRUE(r->isCompleted());
    EXPECT_TRUE(r->wait(0));
    EXPECT_EQ(a->endRead(r), 2u);
    EXPECT_EQ(std::string(buf, 2), "89");
    r->release();
    // Offset 11 lies past the 10 stored bytes, so there is no result object to end or release.
    EXPECT_EQ(a->beginRead(buf, 11, 1), nullptr);
    EXPECT_EQ(s->getPosition(), 10u); // stream position untouched
    // Positioned writes are bounded by the capacity, not the size. After a first write of 10 bytes
    // the capacity is 20, so 5 of these 24 bytes fit from offset 15. They do not extend the size,
    // which stays 10.
    r = a->beginWrite("xyzxyzxyzxyzxyzxyzxyzxyz", 15, 24);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(a->endWrite(r), m->getMaxSize() - 15);
    EXPECT_EQ(s->getSize(), 10u);
    r->release();
    EXPECT_EQ(a->beginWrite("x", m->getMaxSize() + 1, 1), nullptr);
    s->release();
}

TEST(BufferedStream, ReadAheadAndPosition)
{
    auto* file = new CountingStream(100);
    IBufferedStream* b = wrap(file);
    auto* nl = queryAs<INonlinearStream>(b, IID_INonlinearStream);
    unsigned char buf[10];
    EXPECT_EQ(b->read(buf, 10), 10u);
    // A 10-byte read makes the buffer ask for its full 65536 bytes, which here brings in the whole
    // source.
    EXPECT_EQ(file->reads, (std::vector<unsigned int>{65536}));
    EXPECT_EQ(buf[9], 9);
    // The position is the reader's, not that of the source, which already stands at 100.
    EXPECT_EQ(nl->getPosition(), 10u);
    EXPECT_EQ(b->getAvailableBytes(), 90u);
    EXPECT_TRUE(b->skip(95));
    // The 90 bytes still buffered are used up first, and only 95 - 90 = 5 are passed to the
    // source.
    EXPECT_EQ(file->skips, (std::vector<unsigned int>{5}));
    file->release();
    b->release();
}

TEST(BufferedStream, LargeReadsBypassTheBuffer)
{
    auto* file = new CountingStream(70000);
    IBufferedStream* b = wrap(file);
    std::vector<unsigned char> buf(70000);
    EXPECT_EQ(b->read(buf.data(), 70000), 70000u);
    // 70000 is more than the 65536-byte buffer holds, so the source sees one direct read of the
    // full size.
    EXPECT_EQ(file->reads, (std::vector<unsigned int>{70000}));
    EXPECT_EQ(buf[69999], static_cast<unsigned char>(69999));
    file->release();
    b->release();
}

TEST(BufferedStream, SeekFromCurrent)
{
    auto* file = new CountingStream(100);
    IBufferedStream* b = wrap(file);
    auto* nl = queryAs<INonlinearStream>(b, IID_INonlinearStream);
    unsigned char buf[10];
    b->read(buf, 10);
    // Counted from the reader's 10, not from the source's 100, so the target is 15.
    EXPECT_TRUE(nl->seek(SOCurrent, 5));
    EXPECT_EQ(nl->getPosition(), 15u);
    // 15 - 16 would be before the start. A refused seek leaves the position alone.
    EXPECT_FALSE(nl->seek(SOCurrent, -16));
    EXPECT_EQ(nl->getPosition(), 15u);
    EXPECT_EQ(b->read(buf, 1), 1u);
    EXPECT_EQ(buf[0], 15);
    file->release();
    b->release();
}

TEST(BufferedStream, WritesCollectAndFlushCompletely)
{
    auto* file = new CountingStream(0);
    file->acceptPerWrite = 3; // a sink that takes a few bytes per call
    IBufferedStream* b = wrap(file);
    EXPECT_EQ(b->write("hello", 5), 5u);
    EXPECT_EQ(b->write(" world", 6), 6u);
    // Both writes were accepted in full, yet nothing has reached the sink.
    EXPECT_TRUE(file->writes.empty());
    b->release(); // destruction flushes
    // At 3 bytes per call, 11 bytes need four writes, so the flush has to go on after a short one.
    // The test's own reference keeps the sink alive for this check.
    EXPECT_EQ(std::string(file->written.begin(), file->written.end()), "hello world");
    file->release();
}

TEST(AsyncMultiStream, SynchronousBatchCompletesInStart)
{
    IMemStream* m = new MemStream();
    m->write("abcdefghij", 10);
    auto* streamer = static_cast<IAsyncMultiStreamer*>(AsyncMultiStreamer::create(IID_IAsyncMultiStreamer, nullptr));
    IAsyncMultiStream* batch = streamer->beginMultiStream(queryAs<IAsyncStream>(m, IID_IAsyncStream));
    char a[3], b[4], c[2];
    // Adding only queues the transfer and returns its index, counted from 0. Nothing runs before
    // start.
    EXPECT_EQ(batch->addRead(a, 0, 3), 0);
    EXPECT_EQ(batch->addRead(b, 3, 4), 1);
    EXPECT_EQ(batch->addRead(c, 8, 2), 2);
    EXPECT_FALSE(batch->isCompleted());
    EXPECT_TRUE(batch->start());
    EXPECT_TRUE(batch->isCompleted());
    // Once started, a batch takes no more transfers and answers -1.
    EXPECT_EQ(batch->addRead(a, 0, 1), -1);
    EXPECT_EQ(batch->getBytesTransferred(0), 3u);
    EXPECT_EQ(batch->getBytesTransferred(1), 4u);
    EXPECT_EQ(batch->getBytesTransferred(2), 2u);
    // Index 3 was never handed out. Unknown indices give 0 bytes and count as not completed.
    EXPECT_EQ(batch->getBytesTransferred(3), 0u);
    EXPECT_TRUE(batch->isOpCompleted(2));
    EXPECT_FALSE(batch->isOpCompleted(-1));
    EXPECT_EQ(std::string(b, 4), "defg");
    EXPECT_FALSE(batch->wait(0));
    // Released before endMultiStream: the streamer still holds it safely.
    batch->release();
    streamer->update();
    streamer->release();
    m->release();
}

TEST(AsyncMultiStream, FailedBeginEndsTheBatchEarly)
{
    IMemStream* m = new MemStream();
    m->write("abc", 3);
    auto* batch = new AsyncMultiStream(queryAs<IAsyncStream>(m, IID_IAsyncStream));
    char buf[4];
    batch->addRead(buf, 0, 1);
    batch->addRead(buf, 50, 1); // beyond the data: cannot begin
    batch->addRead(buf, 1, 1);
    EXPECT_TRUE(batch->start());
    EXPECT_TRUE(batch->isCompleted());
    EXPECT_EQ(batch->getBytesTransferred(0), 1u);
    // The third transfer is valid by itself, one byte at offset 1, but the batch stopped at the
    // second. Start still returns true and the batch counts as completed, so the byte counts are
    // what show the gap.
    EXPECT_EQ(batch->getBytesTransferred(2), 0u);
    batch->release();
    m->release();
}

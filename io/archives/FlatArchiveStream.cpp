/*
 * Serves reads of one archive entry each through the archive's shared file stream; a stream keeps
 * its own position and passes an absolute file offset with every read. A plain read adds the
 * position to the entry's data offset, and the XOR variant then unmasks the bytes it got. The LZO
 * stream loads its block table on construction, and its reads look up the block under the position
 * and decode it when it is not the one already held. Reading streams hold a reference to the
 * archive and are counted by it until they are destroyed.
 */
#include "io/archives/FlatArchiveStream.h"
#include "io/streams/StreamIO.h"
#include "io/files/UnixFileSystem.h"

#include <lzo/lzoconf.h>

#include <algorithm>
#include <climits>

#include "core/diagnostics/Debug.h"

namespace vorn::mox2::io {

namespace {

void warn(const std::string& text)
{
    Debug(DT_Warning, __FILE__, __LINE__, "") << text;
}

// Each byte is widened before its shift, because a plain byte promotes to signed int and a top
// byte of 0x80 or more would not fit after 24 bits. Bytes 01 02 00 00 give 1 + 512 = 513.
uint32_t getU32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Reads up to `size` bytes at an offset of the archive file; the count read.
unsigned int readArchive(FlatArchive* archive, uint32_t offset, void* buffer, unsigned int size)
{
    return readStreamAt(archive->getArchiveStream(), offset, buffer, size);
}

} // namespace

// The result carries a byte count that is already final, as beginRead does its reading before it
// creates this object.
FlatReadAsyncResult* FlatReadAsyncResult::createNonAsync(unsigned int count)
{
    return new FlatReadAsyncResult(count);
}

IBase* FlatReadAsyncResult::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IAsyncResult)
        return const_cast<FlatReadAsyncResult*>(this);
    return nullptr;
}

// ---- plain entry stream ----

FlatReadStream::FlatReadStream(FlatArchive* archive, const FlatArchive::File& entry, const std::string& name)
    : m_archive(archive), m_entry(entry), m_name(name)
{
    m_archive->addRef();
    m_archive->incStreamCount();
}

FlatReadStream::~FlatReadStream()
{
    // The count goes down before the reference is given back, since release may destroy the
    // archive.
    m_archive->decStreamCount();
    m_archive->release();
}

int FlatReadStream::release()
{
    // The count is kept in a local because the member no longer exists once the object has deleted
    // itself.
    const int count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

// The stream has two interface bases, so each answer is cast through a named one. The shared IBase
// and IStream requests go through INonlinearStream, and callers must use the pointer returned for
// the id they asked for.
IBase* FlatReadStream::queryInterface(unsigned int iid) const
{
    auto* self = const_cast<FlatReadStream*>(this);
    if (iid == IID_IBase || iid == IID_IStream || iid == IID_INonlinearStream)
        return static_cast<INonlinearStream*>(self);
    if (iid == IID_IAsyncStream)
        return static_cast<IAsyncStream*>(self);
    return nullptr;
}

unsigned int FlatReadStream::read(void* buffer, unsigned int count)
{
    if (count == 0)
        return 0;
    // Clips the request to what is left: with storedSize 100 and position 90, a request for 50
    // becomes 10. The subtraction is unsigned, so the position must never pass storedSize.
    const unsigned int want = std::min(count, m_entry.storedSize - m_position);
    const uint64_t at = static_cast<uint64_t>(m_entry.dataOffset) + m_position;
    if (want == 0 || at > UINT32_MAX)
        return 0;
    const unsigned int got = readArchive(m_archive, static_cast<uint32_t>(at), buffer, want);
    // Advances by what was really read, so a short read leaves the position just after the last
    // byte delivered.
    m_position += got;
    return got;
}

unsigned int FlatReadStream::write(const void* data, unsigned int count)
{
    INonlinearStream* stream = m_archive->getArchiveStream();
    const unsigned int want = std::min(count, m_entry.storedSize - m_position);
    const uint64_t at = static_cast<uint64_t>(m_entry.dataOffset) + m_position;
    // seek takes a signed int, so offsets above INT_MAX are refused here, although read accepts
    // them up to UINT32_MAX. The clipping above keeps a write inside the entry's stored range, so
    // an entry cannot grow.
    if (!stream || want == 0 || at > static_cast<uint64_t>(INT_MAX) ||
        !stream->seek(SOBegin, static_cast<int>(at)))
        return 0;
    const unsigned int written = stream->write(data, want);
    m_position += written;
    return written;
}

bool FlatReadStream::skip(unsigned int count)
{
    // The 64-bit sum cannot wrap. With storedSize 100 and position 90, skipping 10 lands on the
    // end and succeeds, while skipping 20 also stops at 100 but returns false.
    const uint64_t target = static_cast<uint64_t>(m_position) + count;
    if (target > m_entry.storedSize) {
        m_position = m_entry.storedSize;
        return false;
    }
    m_position = static_cast<uint32_t>(target);
    return true;
}

IStream* FlatReadStream::clone()
{
    // The new stream gets the archive, entry and name but not this stream's position.
    return static_cast<INonlinearStream*>(new FlatReadStream(m_archive, m_entry, m_name));
}

bool FlatReadStream::seek(SeekOrigin origin, int offset)
{
    return calcSeek(origin, offset, m_entry.storedSize, m_position);
}

// Reads at once, at an offset counted from the start of the entry. A null result stands for a zero
// count, a failed seek or no bytes read.
IAsyncResult* FlatReadStream::beginRead(void* buffer, unsigned int offset, unsigned int count)
{
    if (count == 0)
        return nullptr;
    const uint32_t remembered = m_position;
    if (offset > static_cast<unsigned int>(INT_MAX) || !seek(SOBegin, static_cast<int>(offset)))
        return nullptr;
    const unsigned int got = read(buffer, count);
    // Puts the sequential position back, so a completed beginRead does not disturb ordinary reads
    // on the same stream.
    m_position = remembered;
    if (got == 0)
        return nullptr;
    return FlatReadAsyncResult::createNonAsync(got);
}

unsigned int FlatReadStream::endRead(IAsyncResult* result)
{
    auto* flat = result ? static_cast<FlatReadAsyncResult*>(result->queryInterface(IID_IAsyncResult)) : nullptr;
    return flat ? flat->getCount() : 0;
}

unsigned int FlatXORReadStream::read(void* buffer, unsigned int count)
{
    // The mask of a byte is the low eight bits of its offset in the archive file, so reads can
    // start anywhere. With dataOffset 250 and position 10 the first byte is XORed with 260 & 0xFF
    // = 4. This must be taken before the base read, which moves the position.
    const uint32_t start = m_entry.dataOffset + m_position;
    const unsigned int got = FlatReadStream::read(buffer, count);
    auto* bytes = static_cast<unsigned char*>(buffer);
    for (unsigned int i = 0; i < got; ++i)
        bytes[i] = static_cast<unsigned char>(bytes[i] ^ ((start + i) & 0xFF));
    return got;
}

// ---- LZO entry stream ----

FlatLZOReadStream::FlatLZOReadStream(FlatArchive* archive, const FlatArchive::File& entry, const std::string& name)
    : m_output(new unsigned char[kOutputBufferSize]), m_archive(archive), m_entry(entry), m_name(name)
{
    m_archive->addRef();
    m_archive->incStreamCount();
    m_valid = readBlockTable();
    if (!m_valid) {
        // A rejected table may have left some blocks behind. Emptying both lists makes every later
        // read find no block and return 0.
        m_blocks.clear();
        m_blockStarts.clear();
        warn("archive " + m_archive->getArchivePath() + ": entry " + m_name + " has a broken block table");
    }
}

FlatLZOReadStream::~FlatLZOReadStream()
{
    m_archive->decStreamCount();
    m_archive->release();
}

IBase* FlatLZOReadStream::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IStream || iid == IID_INonlinearStream)
        return const_cast<FlatLZOReadStream*>(this);
    return nullptr;
}

// Stored data start with a block count, then 12-byte records, then the compressed bytes. With
// storedSize 100 at most (100 - 4) / 12 = 8 records fit, and 2 records leave 72 bytes of data. An
// entry too short for the count is valid only if its size is 0.
bool FlatLZOReadStream::readBlockTable()
{
    if (m_entry.storedSize < 4)
        return m_entry.size == 0;
    unsigned char word[4];
    if (readArchive(m_archive, m_entry.dataOffset, word, 4) != 4)
        return false;
    const uint32_t count = getU32(word);
    // The table must fit the entry's stored data: this also bounds what is
    // allocated for it by the archive file's real size.
    if (count > (m_entry.storedSize - 4) / kFlatBlockRecordSize)
        return false;
    std::vector<unsigned char> table(static_cast<size_t>(count) * kFlatBlockRecordSize);
    if (count && readArchive(m_archive, m_entry.dataOffset + 4, table.data(), static_cast<unsigned int>(table.size())) !=
                     table.size())
        return false;
    const uint64_t dataArea = m_entry.storedSize - 4 - static_cast<uint64_t>(count) * kFlatBlockRecordSize;
    uint64_t total = 0;
    m_blocks.reserve(count);
    m_blockStarts.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const auto block = FlatArchive::LZOBlockEntry::decode(table.data() + i * kFlatBlockRecordSize);
        if (block.uncompressedSize > kFlatBlockSize ||
            static_cast<uint64_t>(block.compressedOffset) + block.compressedSize > dataArea)
            return false;
        // Starts are running sums: blocks of 32768, 32768 and 1000 bytes start at 0, 32768 and
        // 65536. The cast loses nothing in an accepted table, because the final total must equal
        // the 32-bit entry size.
        m_blockStarts.push_back(static_cast<uint32_t>(total));
        m_blocks.push_back(block);
        total += block.uncompressedSize;
    }
    return total == m_entry.size;
}

bool FlatLZOReadStream::loadBlock(size_t index, unsigned char* into)
{
    const FlatArchive::LZOBlockEntry& block = m_blocks[index];
    // Forgets the held block first, so a failed decode cannot leave half-written output marked as
    // usable.
    m_currentBlock = -1;
    unsigned char* output = into ? into : m_output.get();
    // The input buffer only grows, with half as much again to spare: 1000 bytes make it 1501,
    // which saves resizing for slightly larger blocks.
    if (m_input.size() < block.compressedSize)
        m_input.resize(static_cast<size_t>(static_cast<float>(block.compressedSize) * 1.5f) + 1);
    // Block offsets count from the end of the table. With dataOffset 1000, 2 blocks and offset 50,
    // the data lie at 1000 + 4 + 24 + 50 = 1078.
    const uint64_t at = static_cast<uint64_t>(m_entry.dataOffset) + 4 +
                        static_cast<uint64_t>(m_blocks.size()) * kFlatBlockRecordSize + block.compressedOffset;
    const LzoAlgorithmInfo& algorithm = m_archive->getLzoAlgorithm();
    bool ok = at <= UINT32_MAX && algorithm.decompress &&
              readArchive(m_archive, static_cast<uint32_t>(at), m_input.data(), block.compressedSize) ==
                  block.compressedSize;
    if (ok) {
        std::vector<unsigned char>& work = FlatArchive::workMemory();
        // Never past the output buffer: the caller's holds the block exactly.
        lzo_uint outLength = into ? block.uncompressedSize : kFlatBlockSize;
        const int result = algorithm.decompress(m_input.data(), block.compressedSize, output, &outLength,
                                                work.empty() ? nullptr : work.data());
        // LZO replaces the capacity in outLength with the bytes produced. They must match the
        // table, or later blocks would no longer line up with their starts.
        ok = result == LZO_E_OK && outLength == block.uncompressedSize;
    }
    if (!ok) {
        warn("archive " + m_archive->getArchivePath() + ": entry " + m_name + " block " + std::to_string(index) +
             " does not decode");
        return false;
    }
    ++m_decodeCount;
    // Only a decode into the stream's own buffer can serve later reads; data put in the caller's
    // buffer are not kept.
    if (!into)
        m_currentBlock = static_cast<long>(index);
    return true;
}

// With those three blocks (size 66536), a read of 40000 at 32000 is cut to 34536. It copies 768
// bytes from block 0 through the internal buffer, then decodes blocks 1 and 2 directly. If a block
// fails, the bytes copied before it are returned and the position matches them.
unsigned int FlatLZOReadStream::read(void* buffer, unsigned int count)
{
    if (count == 0)
        return 0;
    count = std::min(count, m_entry.size - m_position);
    auto* dst = static_cast<unsigned char*>(buffer);
    unsigned int copied = 0;
    while (copied < count) {
        const bool inCurrent = m_currentBlock >= 0 && m_position >= m_blockStarts[m_currentBlock] &&
                               m_position - m_blockStarts[m_currentBlock] < m_blocks[m_currentBlock].uncompressedSize;
        if (!inCurrent) {
            // Finds the last block starting at or before the position. Empty blocks share a start
            // with their successor, so with starts 0, 100, 100 and sizes 100, 0, 50, position 100
            // selects the third.
            auto it = std::upper_bound(m_blockStarts.begin(), m_blockStarts.end(), m_position);
            if (it == m_blockStarts.begin())
                return copied;
            const size_t index = static_cast<size_t>(it - m_blockStarts.begin()) - 1;
            if (m_position - m_blockStarts[index] >= m_blocks[index].uncompressedSize)
                return copied;
            // A whole block the caller takes is decoded straight into its buffer.
            const uint32_t blockSize = m_blocks[index].uncompressedSize;
            if (m_position == m_blockStarts[index] && blockSize > 0 && count - copied >= blockSize) {
                if (!loadBlock(index, dst + copied))
                    return copied;
                copied += blockSize;
                m_position += blockSize;
                continue;
            }
            if (!loadBlock(index))
                return copied;
        }
        const uint32_t start = m_blockStarts[m_currentBlock];
        const uint32_t end = start + m_blocks[m_currentBlock].uncompressedSize;
        const unsigned int chunk = std::min({count - copied, kFlatBlockSize, end - m_position});
        std::copy_n(m_output.get() + (m_position - start), chunk, dst + copied);
        copied += chunk;
        m_position += chunk;
    }
    return copied;
}

// Moves within the decompressed size without decoding anything. The held block can stay, since
// read checks whether it covers the new position.
bool FlatLZOReadStream::skip(unsigned int count)
{
    const uint64_t target = static_cast<uint64_t>(m_position) + count;
    if (target > m_entry.size) {
        m_position = m_entry.size;
        return false;
    }
    m_position = static_cast<uint32_t>(target);
    return true;
}

IStream* FlatLZOReadStream::clone()
{
    return new FlatLZOReadStream(m_archive, m_entry, m_name);
}

bool FlatLZOReadStream::seek(SeekOrigin origin, int offset)
{
    return calcSeek(origin, offset, m_entry.size, m_position);
}

// ---- inert members of the family ----

FlatWriteStream::FlatWriteStream(FlatArchive* archive, const std::string& name) : m_archive(archive), m_name(name)
{
    // Takes a reference but, unlike the reading streams, does not add to the archive's stream
    // count.
    m_archive->addRef();
}

FlatWriteStream::~FlatWriteStream()
{
    if (m_stream)
        m_stream->release();
    m_archive->release();
}

IBase* FlatWriteStream::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IStream || iid == IID_INonlinearStream)
        return const_cast<FlatWriteStream*>(this);
    return nullptr;
}

FlatXORWriteStream::FlatXORWriteStream(FlatArchive* archive, const std::string& name)
    : m_archive(archive), m_name(name)
{
    m_archive->addRef();
}

FlatXORWriteStream::~FlatXORWriteStream()
{
    m_archive->release();
}

IBase* FlatXORWriteStream::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IStream || iid == IID_INonlinearStream)
        return static_cast<INonlinearStream*>(const_cast<FlatXORWriteStream*>(this));
    return nullptr;
}

} // namespace vorn::mox2::io

/*
 * Reads flat archives and presents their entries as a file system. FlatArchiveHandler makes a
 * FlatArchive, whose open takes the archive file through a base file system, checks the header,
 * loads the file list into m_files and only then takes over the compression kind. Entries are
 * found by normalised path and served as plain or LZO streams, which share the one archive stream.
 * A count of open entry streams delays closing that stream until the last one is done. Changes to
 * entries stay in memory, as the archive file is opened for reading only.
 */
#include "io/archives/FlatArchive.h"
#include "io/files/UnixFileSystem.h"
#include "io/streams/StreamIO.h"

#include <lzo/lzo1.h>
#include <lzo/lzo1a.h>
#include <lzo/lzo1b.h>
#include <lzo/lzo1c.h>
#include <lzo/lzo1f.h>
#include <lzo/lzo1x.h>
#include <lzo/lzo1y.h>
#include <lzo/lzo1z.h>
#include <lzo/lzo2a.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <type_traits>

#include "core/classes/ClassFactory.h"
#include "core/classes/ClassManager.h"
#include "core/diagnostics/Debug.h"
#include "core/strings/StringUtils.h"
#include "io/streams/BufferedStream.h"
#include "io/files/FileManager.h"
#include "io/archives/FlatArchiveStream.h"

namespace vorn::mox2::io {

// LZO_ROW forces the function pointers into the table's type with reinterpret_cast, which would
// hide a differing signature; these checks turn that into a build error.
static_assert(std::is_same_v<lzo_compress_t, LzoAlgorithmInfo::Function>,
              "LZO's function signature differs from the table's");
static_assert(std::is_same_v<lzo_decompress_t, LzoAlgorithmInfo::Function>,
              "LZO's function signature differs from the table's");

namespace {

// Assembled byte by byte, so the result depends neither on the machine's byte order nor on the
// alignment of p.
uint32_t getU32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void putU32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint32_t headerByteSum(const unsigned char* header)
{
    uint32_t sum = 0;
    for (unsigned int i = kFlatAcceptanceSumBegin; i < kFlatAcceptanceSumEnd; ++i)
        sum += header[i];
    return sum;
}

void warn(const std::string& text)
{
    Debug(DT_Warning, __FILE__, __LINE__, "") << text;
}

// Sequential little-endian reads from an offset of the archive file,
// through a 64 KiB window, so the file list costs few system calls.
class ListReader {
public:
    ListReader(INonlinearStream* stream, uint32_t offset, uint32_t end)
        : m_stream(stream), m_next(offset), m_end(end)
    {
    }

    // Bytes not yet fetched from the file plus bytes fetched but not yet handed out.
    uint32_t remaining() const { return m_end - m_next + static_cast<uint32_t>(m_fill - m_cursor); }

    bool bytes(void* out, uint32_t size)
    {
        auto* dst = static_cast<unsigned char*>(out);
        while (size > 0) {
            // An item may straddle two windows, so the copy goes in pieces. When the data run out
            // midway, out has been partly filled and the call returns false.
            if (m_cursor == m_fill && !refill())
                return false;
            const uint32_t n = std::min<uint32_t>(size, static_cast<uint32_t>(m_fill - m_cursor));
            std::memcpy(dst, m_buffer.data() + m_cursor, n);
            m_cursor += n;
            dst += n;
            size -= n;
        }
        return true;
    }

    bool u32(uint32_t& value)
    {
        unsigned char b[4];
        if (!bytes(b, 4))
            return false;
        value = getU32(b);
        return true;
    }

private:
    bool refill()
    {
        // seek takes an int, so offsets above INT_MAX cannot be reached and count as the end of
        // the list.
        if (m_next >= m_end || m_next > static_cast<uint32_t>(INT_MAX) ||
            !m_stream->seek(SOBegin, static_cast<int>(m_next)))
            return false;
        const uint32_t want = std::min<uint32_t>(kWindow, m_end - m_next);
        m_buffer.resize(want);
        const unsigned int got = m_stream->read(m_buffer.data(), want);
        if (got == 0)
            return false;
        // Advances by what was read, not by what was asked for, so a short read leaves no gap
        // before the next window.
        m_next += got;
        m_fill = got;
        m_cursor = 0;
        return true;
    }

    static constexpr uint32_t kWindow = 0x10000;
    INonlinearStream* m_stream;
    uint32_t m_next;
    uint32_t m_end;
    std::vector<unsigned char> m_buffer;
    size_t m_fill = 0;
    size_t m_cursor = 0;
};

#define LZO_ROW(c, d, m) {reinterpret_cast<LzoAlgorithmInfo::Function>(c), d, static_cast<unsigned int>(m)}

} // namespace

uint32_t flatAcceptanceWord(const unsigned char* header, uint32_t acceptanceValue)
{
    return acceptanceValue + headerByteSum(header);
}

bool flatHeaderAccepted(const unsigned char* header)
{
    // The inverse of flatAcceptanceWord. Both work modulo 2^32, so a sum that wrapped while being
    // added comes back exactly when subtracted.
    const uint32_t value = getU32(header + kFlatAcceptanceOffset) - headerByteSum(header);
    return value == kFlatAcceptanceValues[0] || value == kFlatAcceptanceValues[1];
}

bool lzoReady()
{
    // The static local runs lzo_init once, at the first call; later calls return the stored
    // outcome, even when it was a failure.
    static const bool ready = lzo_init() == LZO_E_OK;
    return ready;
}

// Work memory comes from the library's own figures, which on a 64-bit
// build are twice the 32-bit ones for the dictionary compressors. The
// decompressor column holds the bounds-checked decoders; LZO1 and LZO1A
// have none, so their rows cannot decode.
const LzoAlgorithmInfo FlatArchive::m_lzoAlgorithmInfo[kAlgorithmCount] = {
    LZO_ROW(lzo1_compress, nullptr, LZO1_MEM_COMPRESS),
    LZO_ROW(lzo1_99_compress, nullptr, LZO1_99_MEM_COMPRESS),
    LZO_ROW(lzo1a_compress, nullptr, LZO1A_MEM_COMPRESS),
    LZO_ROW(lzo1a_99_compress, nullptr, LZO1A_99_MEM_COMPRESS),
    LZO_ROW(lzo1b_1_compress, lzo1b_decompress_safe, LZO1B_MEM_COMPRESS),
    LZO_ROW(lzo1b_2_compress, lzo1b_decompress_safe, LZO1B_MEM_COMPRESS),
    LZO_ROW(lzo1b_3_compress, lzo1b_decompress_safe, LZO1B_MEM_COMPRESS),
    LZO_ROW(lzo1b_4_compress, lzo1b_decompress_safe, LZO1B_MEM_COMPRESS),
    LZO_ROW(lzo1b_5_compress, lzo1b_decompress_safe, LZO1B_MEM_COMPRESS),
    LZO_ROW(lzo1b_6_compress, lzo1b_decompress_safe, LZO1B_MEM_COMPRESS),
    LZO_ROW(lzo1b_7_compress, lzo1b_decompress_safe, LZO1B_MEM_COMPRESS),
    LZO_ROW(lzo1b_8_compress, lzo1b_decompress_safe, LZO1B_MEM_COMPRESS),
    LZO_ROW(lzo1b_9_compress, lzo1b_decompress_safe, LZO1B_MEM_COMPRESS),
    LZO_ROW(lzo1b_99_compress, lzo1b_decompress_safe, LZO1B_99_MEM_COMPRESS),
    LZO_ROW(lzo1b_999_compress, lzo1b_decompress_safe, LZO1B_999_MEM_COMPRESS),
    LZO_ROW(lzo1c_1_compress, lzo1c_decompress_safe, LZO1C_MEM_COMPRESS),
    LZO_ROW(lzo1c_2_compress, lzo1c_decompress_safe, LZO1C_MEM_COMPRESS),
    LZO_ROW(lzo1c_3_compress, lzo1c_decompress_safe, LZO1C_MEM_COMPRESS),
    LZO_ROW(lzo1c_4_compress, lzo1c_decompress_safe, LZO1C_MEM_COMPRESS),
    LZO_ROW(lzo1c_5_compress, lzo1c_decompress_safe, LZO1C_MEM_COMPRESS),
    LZO_ROW(lzo1c_6_compress, lzo1c_decompress_safe, LZO1C_MEM_COMPRESS),
    LZO_ROW(lzo1c_7_compress, lzo1c_decompress_safe, LZO1C_MEM_COMPRESS),
    LZO_ROW(lzo1c_8_compress, lzo1c_decompress_safe, LZO1C_MEM_COMPRESS),
    LZO_ROW(lzo1c_9_compress, lzo1c_decompress_safe, LZO1C_MEM_COMPRESS),
    LZO_ROW(lzo1c_99_compress, lzo1c_decompress_safe, LZO1C_99_MEM_COMPRESS),
    LZO_ROW(lzo1c_999_compress, lzo1c_decompress_safe, LZO1C_999_MEM_COMPRESS),
    LZO_ROW(lzo1f_1_compress, lzo1f_decompress_safe, LZO1F_MEM_COMPRESS),
    LZO_ROW(lzo1f_999_compress, lzo1f_decompress_safe, LZO1F_999_MEM_COMPRESS),
    LZO_ROW(lzo1x_1_compress, lzo1x_decompress_safe, LZO1X_1_MEM_COMPRESS),
    LZO_ROW(lzo1x_1_11_compress, lzo1x_decompress_safe, LZO1X_1_11_MEM_COMPRESS),
    LZO_ROW(lzo1x_1_12_compress, lzo1x_decompress_safe, LZO1X_1_12_MEM_COMPRESS),
    LZO_ROW(lzo1x_1_15_compress, lzo1x_decompress_safe, LZO1X_1_15_MEM_COMPRESS),
    LZO_ROW(lzo1x_999_compress, lzo1x_decompress_safe, LZO1X_999_MEM_COMPRESS),
    LZO_ROW(lzo1y_1_compress, lzo1y_decompress_safe, LZO1Y_MEM_COMPRESS),
    LZO_ROW(lzo1y_999_compress, lzo1y_decompress_safe, LZO1Y_999_MEM_COMPRESS),
    LZO_ROW(lzo1z_999_compress, lzo1z_decompress_safe, LZO1Z_999_MEM_COMPRESS),
    LZO_ROW(lzo2a_999_compress, lzo2a_decompress_safe, LZO2A_999_MEM_COMPRESS),
};

#undef LZO_ROW

FlatArchive::File FlatArchive::File::decode(const unsigned char* b)
{
    File f;
    f.storedSize = getU32(b);
    f.size = getU32(b + 4);
    f.dataOffset = getU32(b + 8);
    // The 64-bit time is stored as two words, low half at byte 12 and high half at byte 16; encode
    // must keep the same layout.
    f.time = static_cast<uint64_t>(getU32(b + 12)) | static_cast<uint64_t>(getU32(b + 16)) << 32;
    f.reserved = getU32(b + 20);
    return f;
}

void FlatArchive::File::encode(unsigned char* b) const
{
    putU32(b, storedSize);
    putU32(b + 4, size);
    putU32(b + 8, dataOffset);
    putU32(b + 12, static_cast<uint32_t>(time));
    putU32(b + 16, static_cast<uint32_t>(time >> 32));
    putU32(b + 20, reserved);
}

FlatArchive::LZOBlockEntry FlatArchive::LZOBlockEntry::decode(const unsigned char* b)
{
    return {getU32(b), getU32(b + 4), getU32(b + 8)};
}

void FlatArchive::LZOBlockEntry::encode(unsigned char* b) const
{
    putU32(b, compressedSize);
    putU32(b + 4, uncompressedSize);
    putU32(b + 8, compressedOffset);
}

std::vector<unsigned char>& FlatArchive::workMemory()
{
    // One buffer for the whole process, shared by all archives, so two users must not work in it
    // at the same time.
    static std::vector<unsigned char> memory;
    return memory;
}

FlatArchive::FlatArchive(FlatArchiveHandler* handler) : m_handler(handler)
{
    if (m_handler)
        m_handler->addRef();
}

FlatArchive::~FlatArchive()
{
    if (m_archiveStream)
        m_archiveStream->release();
    if (m_fileSystem)
        m_fileSystem->release();
    if (m_handler)
        m_handler->release();
}

IBase* FlatArchive::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IFileSystem || iid == IID_IArchive || iid == IID_IFlatArchive)
        return const_cast<FlatArchive*>(this);
    return nullptr;
}

IArchiveHandler* FlatArchive::getHandler()
{
    return m_handler;
}

std::string FlatArchive::computeMountPath(const std::string& archivePath)
{
    // For "data/Archives/objects/tank_001.mxa" everything up to and including "Archives/" (9
    // characters) goes, then the "_001" suffix, leaving "objects/tank/". Several numbered archives
    // can thus share one mount path. Only the last underscore is looked at, and only a digit right
    // behind it makes a suffix, so "tank_old" stays whole.
    std::string mount = extractFilePath(archivePath, '/') + extractFileNameWithoutExt(archivePath);
    const size_t archives = mount.find("Archives/");
    if (archives != std::string::npos)
        mount.erase(0, archives + 9);
    const size_t underscore = mount.rfind('_');
    if (underscore != std::string::npos && underscore + 1 < mount.size() &&
        mount[underscore + 1] >= '0' && mount[underscore + 1] <= '9')
        mount.resize(underscore);
    mount += '/';
    return mount;
}

bool FlatArchive::open(const std::string& path, IFileSystem* fileSystem, bool writeFlag)
{
    m_archivePath = getFixPathDelimiters(path, '/');
    m_mountPath = computeMountPath(m_archivePath);
    // The new file system gains its reference before the old one is released, so passing the one
    // already held does not destroy it in between.
    if (fileSystem)
        fileSystem->addRef();
    if (m_fileSystem)
        m_fileSystem->release();
    m_fileSystem = fileSystem;
    // Holds until the header is read again below; loadFileList takes the kind from the header
    // itself, not from this field.
    m_compression = FACNone;
    m_writeFlag = writeFlag;
    if (m_writeFlag || !m_fileSystem)
        return false;
    if (!openStream())
        return false;
    if (!loadFileList())
        return false;
    unsigned char header[kFlatHeaderSize];
    if (!readAt(0, header, kFlatHeaderSize))
        return false;
    m_compression = static_cast<FACompression>(getU32(header + 4));
    if (m_compression != FACNone && m_compression != FACLZO)
        warn("archive " + m_archivePath + ": unknown compression kind, its entries read as empty");
    return true;
}

bool FlatArchive::openStream()
{
    if (m_writeFlag || !m_fileSystem)
        return false;
    // Flags 2: no buffering by the base file system; entry streams seek
    // before every access.
    INonlinearStream* stream = m_fileSystem->open(m_archivePath, FMOpen, FARead, 2);
    if (m_archiveStream)
        m_archiveStream->release();
    // A failed open also replaces the old stream, leaving null and a size of 0.
    m_archiveStream = stream;
    m_archiveSize = stream ? stream->getSize() : 0;
    return stream != nullptr;
}

bool FlatArchive::readAt(uint32_t offset, void* buffer, uint32_t size)
{
    if (!m_archiveStream || offset > static_cast<uint32_t>(INT_MAX))
        return false;
    // A short read counts as failure, so a half-filled buffer is not reported as success.
    return readStreamAt(m_archiveStream, offset, buffer, size) == size;
}

// The end is computed in 64 bits: an offset of 0xFFFFFFF0 with 0x20 stored bytes ends at
// 0x100000010 and is refused, where 32 bits would wrap to 0x10 and pass.
bool FlatArchive::entryFits(const std::string& path, const File& file) const
{
    // The entry's data must lie inside the archive file, and an LZO entry
    // cannot hold more than its block records allow; otherwise a reader
    // that sizes a buffer from the entry's size would trust a lie.
    if (static_cast<uint64_t>(file.dataOffset) + file.storedSize > m_archiveSize) {
        warn("archive " + m_archivePath + ": entry " + printableText(path) + " lies beyond the end of the file, skipped");
        return false;
    }
    return true;
}

// Fails only when the archive has no stream, or the header cannot be read or is not accepted. A
// list that is cut short or lies outside the file still returns true with the entries read so far,
// and m_fileListComplete records the difference.
bool FlatArchive::loadFileList()
{
    if (!m_archiveStream)
        return false;
    m_archiveSize = m_archiveStream->getSize();
    unsigned char header[kFlatHeaderSize];
    if (!readAt(0, header, kFlatHeaderSize))
        return false;
    if (!flatHeaderAccepted(header)) {
        warn("archive " + m_archivePath + ": not a flat archive (header not accepted)");
        return false;
    }
    const uint32_t listOffset = getU32(header);
    const FACompression kind = static_cast<FACompression>(getU32(header + 4));
    m_files.clear();
    m_freeRecords.clear();

    // Counts from the file are never used to size anything: every entry is
    // read before it is stored, and reading stops at the first short read.
    ListReader reader(m_archiveStream, listOffset, m_archiveSize);
    uint32_t count = 0;
    bool complete = false;
    // The offset is tested first because the reader's remaining() subtracts unsigned numbers and
    // would wrap for a list beyond the end.
    if (listOffset <= m_archiveSize && reader.u32(count)) {
        std::string path;
        unsigned char record[kFlatRecordSize];
        uint32_t i = 0;
        for (; i < count; ++i) {
            uint32_t length = 0;
            // The length is held against both the limit and the bytes left before path grows, so a
            // false length cannot cause a large allocation.
            if (!reader.u32(length) || length > kFlatMaxPathLength || length > reader.remaining())
                break;
            path.resize(length);
            if (!reader.bytes(path.data(), length) || !reader.bytes(record, kFlatRecordSize))
                break;
            const File file = File::decode(record);
            auto it = m_files.find(path);
            // For a repeated path the later record replaces the earlier one.
            if (it != m_files.end())
                it->second = file; // the first spelling stays
            else
                m_files.emplace(path, file);
        }
        // The free records follow the last entry, so they can be found only after a full list. A
        // short free list does not make the file list incomplete.
        if (i == count) {
            complete = true;
            uint32_t freeCount = 0;
            if (reader.u32(freeCount))
                for (uint32_t j = 0; j < freeCount && reader.bytes(record, kFlatRecordSize); ++j)
                    m_freeRecords.push_back(File::decode(record));
        }
    }
    m_fileListComplete = complete;
    if (!complete)
        warn("archive " + m_archivePath + ": file list cut short, " + std::to_string(m_files.size()) +
             " entries kept");

    // Entries outside the mount path, or whose data do not fit the file,
    // are dropped; the rest of the archive stays usable.
    size_t outside = 0;
    std::string firstOutside;
    for (auto it = m_files.begin(); it != m_files.end();) {
        const std::string& entryPath = it->first;
        const std::string directory = extractFilePath(entryPath, '/');
        const std::string normalised = getFixPath(entryPath);
        // Lookups go through getFixPath, so both forms are tested: the path as stored and the
        // normalised key must each begin with the mount path, and the key must go on after it,
        // which refuses an entry equal to the mount folder itself.
        const bool under = equalsIgnoreCase(directory, m_mountPath, static_cast<int>(m_mountPath.size())) &&
                           directory.size() >= m_mountPath.size() &&
                           equalsIgnoreCase(normalised, m_mountPath, static_cast<int>(m_mountPath.size())) &&
                           normalised.size() > m_mountPath.size();
        if (!under) {
            // Only the first path is kept for the warning, copied before the erase because
            // entryPath refers to the element being removed.
            if (outside++ == 0)
                firstOutside = entryPath;
            it = m_files.erase(it);
            continue;
        }
        const File& file = it->second;
        bool fits = entryFits(entryPath, file);
        if (fits && kind == FACLZO && file.size > 0) {
            // An upper bound: after 4 bytes set aside, the whole stored size is counted as block
            // records. Below 4 bytes the subtraction would wrap to a huge count, hence the 0,
            // which refuses an entry claiming any data.
            const uint64_t blocks = file.storedSize < 4 ? 0 : (file.storedSize - 4) / kFlatBlockRecordSize;
            if (static_cast<uint64_t>(file.size) > blocks * kFlatBlockSize) {
                warn("archive " + m_archivePath + ": entry " + printableText(entryPath) +
                     " claims more data than its blocks can hold, skipped");
                fits = false;
            }
        }
        it = fits ? std::next(it) : m_files.erase(it);
    }
    if (outside)
        warn("archive " + m_archivePath + ": " + std::to_string(outside) + " entries outside the mount path " +
             m_mountPath + " skipped, the first being " + firstOutside);
    return true;
}

std::string FlatArchive::getFixPath(const std::string& path)
{
    std::string key = getFixPathDelimiters(path, '/');
    goUpInPath(key);
    return key;
}

// The pointer leads into m_files and dangles once the entry is deleted or the list is loaded
// again.
const FlatArchive::File* FlatArchive::getFile(const std::string& path) const
{
    auto it = m_files.find(getFixPath(path));
    return it == m_files.end() ? nullptr : &it->second;
}

unsigned int FlatArchive::getEntriesOffset() const
{
    // Finds where the data area ends: the highest end of a listed entry, or the header size for an
    // empty archive. Records freed by deleteFile no longer count. The sum is kept in 64 bits and
    // clamped to UINT_MAX instead of wrapping.
    uint64_t end = kFlatHeaderSize;
    for (const auto& [path, file] : m_files)
        end = std::max<uint64_t>(end, static_cast<uint64_t>(file.dataOffset) + file.storedSize);
    return static_cast<unsigned int>(std::min<uint64_t>(end, UINT_MAX));
}

void FlatArchive::incStreamCount()
{
    // An archive closed while idle opens its stream again for the next reader. The count rises
    // even if that fails, so each call still needs its decStreamCount.
    if (!m_archiveStream)
        openStream();
    ++m_openStreamCount;
}

void FlatArchive::decStreamCount()
{
    if (m_openStreamCount > 0)
        --m_openStreamCount;
    // Carries out a closeFile that came while entry streams were open. The count has to go down
    // first, so that the last stream to finish sees 0 here.
    if (m_closePending && m_openStreamCount == 0) {
        if (m_archiveStream)
            m_archiveStream->release();
        m_archiveStream = nullptr;
        m_closePending = false;
    }
}

INonlinearStream* FlatArchive::open(const std::string& path, FileMode mode, FileAccess access, unsigned int)
{
    if (mode != FMOpen)
        return nullptr;
    const std::string key = getFixPath(path);
    auto it = m_files.find(key);
    if (it == m_files.end())
        return nullptr;
    if (m_compression == FACNone) {
        auto* entry = new FlatReadStream(this, it->second, key);
        auto* buffered =
            static_cast<IBufferedStream*>(classManager->createInstance(CID_BufferedStream, IID_IBufferedStream, nullptr));
        // When no buffered stream can be created, the entry stream is returned bare and reads
        // without this extra buffer.
        if (!buffered)
            return entry;
        buffered->setStream(static_cast<INonlinearStream*>(entry));
        // Gives up the reference from new, leaving the entry stream to be kept by the buffered
        // stream alone.
        static_cast<INonlinearStream*>(entry)->release();
        return queryAs<INonlinearStream>(buffered, IID_INonlinearStream);
    }
    if (m_compression == FACLZO && access != FAReadWrite)
        return new FlatLZOReadStream(this, it->second, key);
    return nullptr;
}

bool FlatArchive::readFile(const std::string& path, void* buffer, unsigned int bufferSize, unsigned int& bytesRead)
{
    const std::string key = getFixPath(path);
    auto it = m_files.find(key);
    if (it == m_files.end())
        return false;
    // Set only after the entry was found, so for an unknown path the caller's value is left as it
    // was.
    bytesRead = 0;
    if (m_compression == FACNone) {
        // Capped at the stored size, so that a larger buffer does not pull in the bytes of
        // whatever follows the entry.
        const uint32_t want = std::min(bufferSize, it->second.storedSize);
        if (want && m_archiveStream && seekTo(m_archiveStream, it->second.dataOffset))
            bytesRead = readFull(m_archiveStream, buffer, want);
    } else if (m_compression == FACLZO) {
        auto* stream = new FlatLZOReadStream(this, it->second, key);
        bytesRead = stream->read(buffer, bufferSize);
        stream->release();
    }
    // An empty entry returns false as well, just like a failed read.
    return bytesRead != 0;
}

bool FlatArchive::writeFile(const std::string&, const void*, unsigned int, bool)
{
    // Refused, not faked: the archive file is open for reading only, so no
    // byte would be stored, and an entry recorded at the end of the data
    // area would read back whatever lies there (the file list) as its data.
    // Through a writable stream the data would land on that file list,
    // which is never written again. An archive that takes entries needs a
    // stream opened for writing and a file list saved after the new data.
    return false;
}

bool FlatArchive::deleteFile(const std::string& path)
{
    auto it = m_files.find(getFixPath(path));
    if (it == m_files.end())
        return false;
    // The record goes to the free list before the erase invalidates it. The archive file is not
    // changed, so loading the list again brings the entry back.
    m_freeRecords.push_back(it->second);
    m_files.erase(it);
    return true;
}

int FlatArchive::findFiles(const std::string& directory, bool recursive, FileInfoList& list)
{
    list.clear();
    for (const auto& [path, file] : m_files) {
        if (path.size() < directory.size() ||
            !equalsIgnoreCase(path, directory, static_cast<int>(directory.size())))
            continue;
        // directory is matched as a plain text prefix without regard to case, so it needs its
        // trailing '/'. For "objects/tank/" the entry "objects/tank/mesh/hull.bin" leaves
        // "mesh/hull.bin": a recursive search lists it under that name, a flat one lists the
        // folder "mesh" instead.
        const std::string rest = path.substr(directory.size());
        FileInfo info;
        const size_t slash = rest.find('/');
        if (!recursive && slash != std::string::npos) {
            info.name = rest.substr(0, slash);
            info.isDirectory = true;
            // Several entries can share a folder, so it is listed once, with the size and time of
            // the first entry met in it.
            const bool seen = std::any_of(list.begin(), list.end(), [&](const FileInfo& other) {
                return other.isDirectory && other.name == info.name;
            });
            if (seen)
                continue;
        } else {
            info.name = rest;
        }
        // For LZO entries this is the size after unpacking; other entries go by their stored size.
        info.size = m_compression == FACLZO ? file.size : file.storedSize;
        info.creationTime = info.lastAccessTime = info.lastWriteTime = static_cast<int64_t>(file.time);
        list.push_back(std::move(info));
    }
    return static_cast<int>(list.size());
}

bool FlatArchive::getFileInfo(const std::string& path, FileInfo& info)
{
    const File* file = getFile(path);
    if (!file)
        return false;
    // The name comes back as the caller spelled it, not as the archive stores it.
    info.name = path;
    info.isDirectory = false;
    info.size = m_compression == FACLZO ? file->size : file->storedSize;
    info.creationTime = info.lastWriteTime = static_cast<int64_t>(file->time);
    info.lastAccessTime = 0;
    return true;
}

bool FlatArchive::getFullFileName(std::string& name)
{
    // The name passed in is ignored and overwritten: entries have no file of their own, so the
    // archive's path stands for them.
    name = m_archivePath;
    return true;
}

bool FlatArchive::setFileTime(const std::string& path, uint64_t time)
{
    auto it = m_files.find(getFixPathDelimiters(path, '/'));
    if (it == m_files.end())
        return false;
    it->second.time = time;
    return true;
}

void FlatArchive::setAlignment(unsigned int alignment)
{
    // Zero is handled apart because the search below would find no set bit and run past bit 0.
    if (alignment == 0) {
        m_alignment = 0;
        return;
    }
    int highest = 31;
    while (!(alignment & (1u << highest)))
        --highest;
    // Gives the power of two above the highest set bit: 5 (binary 101) has highest bit 2 and
    // yields 8, and 4 yields 8 too. With bit 31 set there is no such 32-bit value, and a shift by
    // 32 would be undefined, so the result is 0.
    m_alignment = highest >= 31 ? 0 : 1u << (highest + 1);
}

void FlatArchive::setCompression(FACompression kind)
{
    m_compression = kind;
    // Initialises LZO now rather than at the first use; a failure is not reported here but stays
    // visible through lzoReady.
    if (kind == FACLZO)
        lzoReady();
}

unsigned int FlatArchive::getCompressedSize(const std::string& path)
{
    // The result is 0 both for an uncompressed archive and for an unknown path, so 0 does not tell
    // the two apart.
    if (m_compression == FACNone)
        return 0;
    const File* file = getFile(path);
    return file ? file->storedSize : 0;
}

void FlatArchive::closeFile()
{
    // Open entry streams still depend on the archive stream, so the close is only noted and
    // decStreamCount finishes it. Without any, the stream goes at once; the file list stays, and
    // incStreamCount can open the stream again.
    if (m_openStreamCount > 0) {
        m_closePending = true;
        return;
    }
    if (m_archiveStream)
        m_archiveStream->release();
    m_archiveStream = nullptr;
    m_closePending = false;
}

IBase* FlatArchiveHandler::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<FlatArchiveHandler>::create(iid, outer);
}

IBase* FlatArchiveHandler::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IArchiveHandler || iid == IID_IFlatArchiveHandler)
        return const_cast<FlatArchiveHandler*>(this);
    return nullptr;
}

IArchive* FlatArchiveHandler::open(const std::string& path, IFileSystem* fileSystem, bool writeFlag)
{
    auto* archive = new FlatArchive(this);
    if (!archive->open(path, fileSystem, writeFlag)) {
        // Drops the reference from new; the destructor then lets go of the file system and of any
        // stream taken before the failure.
        archive->release();
        return nullptr;
    }
    return archive;
}

std::string FlatArchiveHandler::getExtensions()
{
    static const std::string extensions = "MXA";
    return extensions;
}

unsigned int splitFilePath(const std::string& path, std::vector<std::string>& parts)
{
    size_t start = 0;
    // i runs up to path.size() itself so that the part after the last separator is added too.
    // "a/b" gives "a" and "b", "a/" gives "a" and an empty part, and an empty path gives one empty
    // part.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/' || path[i] == '\\') {
            parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    // Parts are appended, so the result also counts what the vector held before the call.
    return static_cast<unsigned int>(parts.size());
}

} // namespace vorn::mox2::io

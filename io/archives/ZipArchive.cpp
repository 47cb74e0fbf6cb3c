/*
 * Lists the files of a zip from its central directory and delivers their contents, checked against
 * the recorded CRC-32. Opening finds the end record near the file's end, follows it to the
 * directory and keeps the entries that pass the name and size checks. Later lookups, listings and
 * reads work from that list alone, and locateData turns an entry into a data offset. readFile
 * inflates a whole entry into the caller's buffer, while ZipReadStream inflates piece by piece on
 * a stream of its own. The archive's single stream is shared, so readFile gives a position with
 * each read.
 */
#include "io/archives/ZipArchive.h"
#include "io/files/UnixFileSystem.h"
#include "io/streams/StreamIO.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "core/classes/ClassFactory.h"
#include "core/classes/ClassManager.h"
#include "core/diagnostics/Debug.h"
#include "core/strings/StringUtils.h"
#include "io/streams/MemStream.h"
#include "io/archives/ZipCrc32.h"
#include "io/files/PathCheck.h"

namespace vorn::mox2::io {

namespace {

constexpr unsigned char kEndSignature[4] = {0x50, 0x4B, 0x05, 0x06};
constexpr unsigned char kCentralSignature[4] = {0x50, 0x4B, 0x01, 0x02};
constexpr unsigned int kSearchWindow = 1024;
// The window less one 22-byte end record (1024 - 22), so a record cut by the edge of one window
// lies whole in the next one back.
constexpr unsigned int kSearchStep = 1002;

void warn(const std::string& text)
{
    Debug(DT_Warning, __FILE__, __LINE__, "") << text;
}

uint16_t getU16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Each byte is widened to unsigned before its shift; a plain int would overflow when the top byte
// is 0x80 or more.
uint32_t getU32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

} // namespace

// ---- archive ----

ZipArchive::ZipArchive(ZipArchiveHandler* handler) : m_handler(handler)
{
    // The archive holds a reference on its handler until it is destroyed, so getHandler can hand
    // out the pointer without adding one.
    if (m_handler)
        m_handler->addRef();
}

ZipArchive::~ZipArchive()
{
    if (m_archiveStream)
        m_archiveStream->release();
    if (m_fileSystem)
        m_fileSystem->release();
    if (m_handler)
        m_handler->release();
}

IBase* ZipArchive::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IFileSystem || iid == IID_IArchive)
        return const_cast<ZipArchive*>(this);
    return nullptr;
}

IArchiveHandler* ZipArchive::getHandler()
{
    return m_handler;
}

bool ZipArchive::open(const std::string& path, IFileSystem* fileSystem, bool)
{
    m_archivePath = path;
    // The new file system is referenced before the old one is released, so passing the one already
    // held cannot destroy it in between.
    if (fileSystem)
        fileSystem->addRef();
    if (m_fileSystem)
        m_fileSystem->release();
    m_fileSystem = fileSystem;
    if (!m_fileSystem)
        return false;
    INonlinearStream* stream = m_fileSystem->open(path, FMOpen, FARead, 0);
    if (!stream)
        return false;
    if (m_archiveStream)
        m_archiveStream->release();
    m_archiveStream = stream;
    // Pointers that findEntry gave out earlier end here, since they point into this list.
    m_entries.clear();
    return readCentralDirectory();
}

// Returns false when a seek or read fails or a name is too long. Without an end record the archive
// opens empty; with one, it opens only if at least one file was kept.
bool ZipArchive::readCentralDirectory()
{
    INonlinearStream* s = m_archiveStream;
    if (!s->seek(SOEnd, 0))
        return false;
    m_archiveSize = s->getPosition();
    const uint32_t lowest = m_archiveSize > kEndSearchSpan ? m_archiveSize - kEndSearchSpan : 0;

    // Windows read backwards from the end, overlapping by one record.
    unsigned char window[kSearchWindow];
    int64_t found = -1;
    // For a file of 3000 bytes the windows start at 1976, then 974, then 0. The search never goes
    // below `lowest`, the furthest back that an end record with the longest comment can start.
    uint32_t start = m_archiveSize > kSearchWindow ? m_archiveSize - kSearchWindow : 0;
    start = std::max(start, lowest);
    for (;;) {
        if (!seekTo(s, start))
            return false;
        const unsigned int want = std::min<uint32_t>(kSearchWindow, m_archiveSize - start);
        const unsigned int got = readFull(s, window, want);
        // Without this test the subtraction below would wrap for a short read.
        if (got >= kEndRecordSize) {
            // Scanning downwards finds the signature nearest the file's end first. Index 0 is left
            // out, which also keeps the unsigned counter from wrapping; after a full step back,
            // the same byte is index 1002 of the next window, where that window's scan begins.
            for (unsigned int i = got - kEndRecordSize; i >= 1; --i) {
                if (std::memcmp(window + i, kEndSignature, 4) == 0) {
                    found = static_cast<int64_t>(start) + i;
                    break;
                }
            }
        }
        if (found >= 0 || start == lowest)
            break;
        start = start - lowest > kSearchStep ? start - kSearchStep : lowest;
    }
    if (found < 0)
        return true; // no end record: an empty archive

    unsigned char record[kEndRecordSize];
    if (!seekTo(s, static_cast<uint64_t>(found)) || readFull(s, record, kEndRecordSize) != kEndRecordSize)
        return false;
    // Bytes 16 to 19 of the end record hold the file offset of the central directory.
    if (!seekTo(s, getU32(record + 16)))
        return false;

    unsigned char header[kCentralHeaderSize];
    size_t skipped = 0;
    size_t badNames = 0;
    // The directory is walked until something other than a central header signature turns up,
    // normally the end record; the entry count in the end record is not consulted.
    for (;;) {
        unsigned char signature[4];
        if (readFull(s, signature, 4) != 4 || std::memcmp(signature, kCentralSignature, 4) != 0)
            break;
        if (readFull(s, header, kCentralHeaderSize) != kCentralHeaderSize)
            return false;
        Entry entry;
        std::copy(header, header + kCentralHeaderSize, entry.header.begin());
        const uint16_t nameLength = entry.nameLength();
        if (nameLength > kMaxNameLength)
            return false;
        std::string name(nameLength, '\0');
        if (readFull(s, name.data(), nameLength) != nameLength)
            return false;
        // Decided on the raw name, before normalising can change its ending. Directories are not
        // listed; they show only as the paths of their files.
        const bool directory = !name.empty() && (name.back() == '/' || name.back() == '\\');
        // The extra field and comment are passed over before any of the `continue`s below, so that
        // the next round starts exactly at the next signature. Two 16-bit lengths add up to at
        // most 131070, which fits an int.
        if (!s->seek(SOCurrent, static_cast<int>(entry.extraLength()) + entry.commentLength()))
            return false;
        if (directory)
            continue;
        // Cuts the name at its first zero byte, so that the checks and the lookup see the same
        // text.
        name.resize(std::strlen(name.c_str()));
        if (!normaliseEntryName(name)) {
            // Only the first bad entry gets its own warning and the rest are summed up after the
            // loop, so a large damaged archive cannot flood the log.
            if (badNames++ == 0)
                warn("zip archive " + m_archivePath + ": entry " + printableText(name) + " lies outside the archive, skipped");
            continue;
        }
        entry.name = std::move(name);
        if (!entryPlausible(entry)) {
            if (skipped++ == 0)
                warn("zip archive " + m_archivePath + ": entry " + printableText(entry.name) +
                     " claims more data than the file holds or than an entry may have, skipped");
            continue;
        }
        m_entries.push_back(std::move(entry));
    }
    if (skipped > 1)
        warn("zip archive " + m_archivePath + ": " + std::to_string(skipped) + " implausible entries skipped");
    if (badNames > 1)
        warn("zip archive " + m_archivePath + ": " + std::to_string(badNames) + " entries outside the archive skipped");
    return !m_entries.empty();
}

bool ZipArchive::entryPlausible(const Entry& entry) const
{
    // Sizes are checked here so that no reader ever sizes a buffer from a
    // count the file cannot back, nor one beyond the entry cap.
    if (entry.uncompressedSize() > kMaxEntrySize)
        return false;
    // A lower bound, as the local name and extra field are not known yet; locateData repeats the
    // test with them. The sum is 64-bit because three 32-bit values could wrap and pass.
    const uint64_t dataEnd = static_cast<uint64_t>(entry.localHeaderOffset()) + 4 + kLocalHeaderSize +
                             entry.compressedSize();
    if (dataEnd > m_archiveSize)
        return false;
    if (entry.method() == 0)
        return entry.compressedSize() == entry.uncompressedSize();
    // Deflated data expand at most by the deflate ratio; entries of other
    // methods read as nothing, but their sizes are bounded the same way.
    return entry.uncompressedSize() <= (static_cast<uint64_t>(entry.compressedSize()) + 1) * kMaxDeflateRatio;
}

// A linear search. Duplicate names stay in the list, but only the first can be reached by path.
// The pointer is valid until the archive is opened again.
const ZipArchive::Entry* ZipArchive::findEntry(const std::string& path) const
{
    const std::string key = getFixPathDelimiters(path, '/');
    for (const Entry& entry : m_entries)
        if (equalsIgnoreCase(entry.name, key))
            return &entry;
    return nullptr;
}

bool ZipArchive::locateData(INonlinearStream* stream, const Entry& entry, uint32_t& dataOffset) const
{
    unsigned char local[4 + kLocalHeaderSize];
    if (!stream || readStreamAt(stream, entry.localHeaderOffset(), local, sizeof(local)) != sizeof(local))
        return false;
    // The local header has its own name and extra lengths, which may differ from those in the
    // central directory. With the header at 100, a name of 8 and no extra field, the data begin at
    // 100 + 30 + 8 = 138.
    const uint64_t offset = static_cast<uint64_t>(entry.localHeaderOffset()) + sizeof(local) + getU16(local + 4 + 22) +
                            getU16(local + 4 + 24);
    // Left at the data: the entry streams read on from there.
    if (offset + entry.compressedSize() > m_archiveSize || !seekTo(stream, offset))
        return false;
    // Lossless, since the offset was just found to lie within the 32-bit archive size.
    dataOffset = static_cast<uint32_t>(offset);
    return true;
}

// The buffer must hold the whole uncompressed entry. On failure bytesRead is 0, though the buffer
// may already have been written to.
bool ZipArchive::readFile(const std::string& path, void* buffer, unsigned int bufferSize, unsigned int& bytesRead)
{
    bytesRead = 0;
    const Entry* entry = findEntry(path);
    if (!entry || bufferSize < entry->uncompressedSize())
        return false;
    uint32_t dataOffset = 0;
    if (!locateData(m_archiveStream, *entry, dataOffset))
        return false;
    auto* out = static_cast<unsigned char*>(buffer);
    unsigned int produced = 0;
    if (entry->method() == 0) {
        produced = readStreamAt(m_archiveStream, dataOffset, out, std::min(entry->compressedSize(), bufferSize));
        if (produced != entry->uncompressedSize())
            return false;
    } else if (entry->method() == 8) {
        // Negative window bits select raw deflate: zip data carry no zlib header or checksum,
        // which is why the CRC-32 is compared separately below.
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            return false;
        z.next_out = out;
        // Output is limited to the recorded size, so an entry that inflates to more cannot write
        // past it.
        z.avail_out = entry->uncompressedSize();
        // An entry of up to 4 MiB is read in one positioned read and inflated
        // in one step; a larger one in positioned reads of 64 KiB.
        constexpr uint32_t kWholeEntry = 4u << 20;
        const uint32_t kReadChunk = entry->compressedSize() <= kWholeEntry ? kWholeEntry : 64 * 1024;
        uint32_t left = entry->compressedSize();
        // At least one byte is allocated, even for an entry with no compressed data; the loop then
        // never runs and `ran` makes the read fail.
        std::unique_ptr<unsigned char[]> input(new unsigned char[std::max<uint32_t>(1, std::min(left, kReadChunk))]);
        uint64_t at = dataOffset;
        int result = Z_BUF_ERROR;
        bool ran = false;
        while (left > 0) {
            const unsigned int chunk = std::min<uint32_t>(left, kReadChunk);
            if (readStreamAt(m_archiveStream, at, input.get(), chunk) != chunk)
                break;
            left -= chunk;
            at += chunk;
            z.next_in = input.get();
            z.avail_in = chunk;
            // Z_FINISH goes with the last chunk only, as it tells zlib that no more input follows.
            result = inflate(&z, left == 0 ? Z_FINISH : Z_PARTIAL_FLUSH);
            ran = true;
            if (result != Z_OK && result != Z_BUF_ERROR)
                break;
        }
        // Data without an end-of-stream mark are still accepted if all input was used and the
        // output is exactly full. Z_BUF_ERROR alone would not tell this from truncated data.
        const bool allIn = left == 0 && z.avail_in == 0;
        const bool ok = ran && (result == Z_STREAM_END || (result == Z_BUF_ERROR && allIn && z.avail_out == 0)) &&
                        z.total_out == entry->uncompressedSize();
        inflateEnd(&z);
        if (!ok)
            return false;
        produced = entry->uncompressedSize();
    } else {
        return false;
    }
    if (zipCrc32(0, out, produced) != entry->crc()) {
        warn("zip archive " + m_archivePath + ": entry " + entry->name + " fails its CRC-32 check");
        return false;
    }
    bytesRead = produced;
    return true;
}

INonlinearStream* ZipArchive::open(const std::string& path, FileMode mode, FileAccess access, unsigned int)
{
    if (mode == FMCreate || mode == FMCreateNew || access == FAReadWrite || access == FAWrite)
        return nullptr;
    const Entry* entry = findEntry(path);
    if (!entry || (entry->method() != 0 && entry->method() != 8))
        return nullptr;
    // The caller receives a memory stream independent of the archive's stream, so it may be read
    // while other entries are opened.
    auto* memory = static_cast<IMemStream*>(classManager->createInstance(CID_MemStream, IID_IMemStream, nullptr));
    if (!memory)
        return nullptr;
    const uint32_t size = entry->uncompressedSize();
    memory->setSize(size);
    unsigned int got = 0;
    // The size is compared first because setSize reports no result here. An empty entry skips
    // readFile and yields an empty stream, as `got` stays 0.
    if (memory->getSize() != size || (size > 0 && !readFile(path, memory->getPtr(), size, got)) || got != size) {
        memory->release();
        return nullptr;
    }
    memory->seek(SOBegin, 0);
    return memory;
}

int ZipArchive::findFiles(const std::string& directory, bool recursive, FileInfoList& list)
{
    const std::string dir = getFixPath(directory, '/');
    list.clear();
    for (const Entry& entry : m_entries) {
        FileInfo info;
        // With `dir` as "maps/", a recursive search reports "maps/a/b.txt" as "a/b.txt", relative
        // to the directory. Otherwise the entry's path must equal `dir`, ignoring case, and only
        // the bare file name is reported.
        if (recursive) {
            if (entry.name.size() < dir.size() || !equalsIgnoreCase(entry.name, dir, static_cast<int>(dir.size())))
                continue;
            info.name = entry.name.substr(dir.size());
        } else {
            if (!equalsIgnoreCase(extractFilePath(entry.name, '/'), dir))
                continue;
            info.name = extractFileName(entry.name);
        }
        info.size = entry.uncompressedSize();
        list.push_back(std::move(info));
    }
    return static_cast<int>(list.size());
}

bool ZipArchive::getFileInfo(const std::string& path, FileInfo& info)
{
    const Entry* entry = findEntry(path);
    if (!entry)
        return false;
    // The name as listed in the archive, which may differ in case from the path asked for.
    info.name = entry->name;
    info.isDirectory = false;
    info.size = entry->uncompressedSize();
    return true;
}

// ---- handler ----

IBase* ZipArchiveHandler::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<ZipArchiveHandler>::create(iid, outer);
}

IBase* ZipArchiveHandler::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IArchiveHandler)
        return const_cast<ZipArchiveHandler*>(this);
    return nullptr;
}

IArchive* ZipArchiveHandler::open(const std::string& path, IFileSystem* fileSystem, bool flag)
{
    auto* archive = new ZipArchive(this);
    if (!archive->open(path, fileSystem, flag)) {
        archive->release();
        return nullptr;
    }
    return archive;
}

std::string ZipArchiveHandler::getExtensions()
{
    static const std::string extensions = "ZIP PK3";
    return extensions;
}

// ---- entry stream ----

struct ZipReadStream::Inflater {
    // `window` is an output buffer between inflate and the reader: bytes from windowStart up to
    // windowEnd are inflated but not yet delivered. The history that deflate refers back to is
    // kept inside zlib.
    z_stream z{};
    bool ended = false;
    unsigned char input[ZipArchive::kInputChunk];
    std::unique_ptr<unsigned char[]> window{new unsigned char[kWindowSize]};
    unsigned int windowStart = 0;
    unsigned int windowEnd = 0;
};

// Takes a stream of its own, because reads here continue from the current position and would be
// upset by other users of the archive's stream. Errors cannot be returned, so they set m_failed,
// and read then delivers nothing.
ZipReadStream::ZipReadStream(ZipArchive* archive, const ZipArchive::Entry& entry) : m_archive(archive), m_entry(entry)
{
    m_archive->addRef();
    if (INonlinearStream* base = m_archive->getArchiveStream()) {
        if (IStream* copy = base->clone()) {
            m_stream = queryAs<INonlinearStream>(copy, IID_INonlinearStream);
            // The reference is added before `copy` is released, so the object survives when both
            // pointers mean the same stream.
            if (m_stream)
                m_stream->addRef();
            copy->release();
        }
    }
    // Buffered streams cannot be cloned: open the archive file once more.
    if (!m_stream && m_archive->getFileSystem())
        m_stream = m_archive->getFileSystem()->open(m_archive->getArchivePath(), FMOpen, FARead, 0);
    uint32_t dataOffset = 0;
    // Also leaves m_stream at the first data byte, where produce starts reading without a seek.
    if (!m_archive->locateData(m_stream, m_entry, dataOffset)) {
        fail("cannot be located");
        return;
    }
    m_compressedLeft = m_entry.compressedSize();
    if (m_entry.method() == 8) {
        m_inflater = new Inflater();
        if (inflateInit2(&m_inflater->z, -MAX_WBITS) != Z_OK) {
            // Deleted and cleared at once, so the destructor does not call inflateEnd on a state
            // that was never set up.
            delete m_inflater;
            m_inflater = nullptr;
            fail("cannot be inflated");
        }
    } else if (m_entry.method() != 0) {
        fail("uses an unsupported compression method");
    }
}

ZipReadStream::~ZipReadStream()
{
    if (m_inflater) {
        inflateEnd(&m_inflater->z);
        delete m_inflater;
    }
    if (m_stream)
        m_stream->release();
    m_archive->release();
}

IBase* ZipReadStream::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IStream)
        return const_cast<ZipReadStream*>(this);
    return nullptr;
}

// Only the first reason is logged; later failures of the same entry follow from it.
void ZipReadStream::fail(const std::string& why)
{
    if (!m_failed)
        warn("zip archive " + m_archive->getArchivePath() + ": entry " + printableText(m_entry.name) + " " + why);
    m_failed = true;
}

// Returns fewer bytes than asked at the end of the data or on failure. For deflated entries
// m_inflater must exist; read ensures this by stopping on m_failed, which every constructor path
// without an inflater sets.
unsigned int ZipReadStream::produce(unsigned char* out, unsigned int count)
{
    if (m_entry.method() == 0) {
        const unsigned int want = std::min(count, m_compressedLeft);
        const unsigned int got = want ? readFull(m_stream, out, want) : 0;
        m_compressedLeft -= got;
        if (got < want)
            fail("is cut short");
        return got;
    }
    Inflater& in = *m_inflater;
    unsigned int copied = 0;
    while (copied < count) {
        // Leftover bytes go out before inflate runs again, since each run overwrites the window
        // from its start.
        if (in.windowStart < in.windowEnd) {
            const unsigned int n = std::min(count - copied, in.windowEnd - in.windowStart);
            std::memcpy(out + copied, in.window.get() + in.windowStart, n);
            in.windowStart += n;
            copied += n;
            continue;
        }
        if (in.ended)
            break;
        // Input is refilled only when zlib has used all of it; otherwise the unread rest of the
        // chunk would be overwritten.
        if (in.z.avail_in == 0 && m_compressedLeft > 0) {
            const unsigned int chunk = std::min<uint32_t>(m_compressedLeft, ZipArchive::kInputChunk);
            const unsigned int got = readFull(m_stream, in.input, chunk);
            m_compressedLeft -= got;
            if (got < chunk) {
                fail("is cut short");
                m_compressedLeft = 0;
            }
            in.z.next_in = in.input;
            in.z.avail_in = got;
        }
        in.z.next_out = in.window.get();
        in.z.avail_out = kWindowSize;
        const int result = inflate(&in.z, Z_NO_FLUSH);
        in.windowStart = 0;
        in.windowEnd = kWindowSize - in.z.avail_out;
        if (result == Z_STREAM_END) {
            in.ended = true;
        } else if (result != Z_OK && !(result == Z_BUF_ERROR && in.windowEnd > 0)) {
            fail("does not inflate");
            break;
        } else if (in.windowEnd == 0 && in.z.avail_in == 0 && m_compressedLeft == 0) {
            fail("ends before its data");
            break;
        }
    }
    return copied;
}

unsigned int ZipReadStream::read(void* buffer, unsigned int count)
{
    const unsigned int want = std::min(count, getAvailableBytes());
    if (m_failed || want == 0)
        return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    const unsigned int got = produce(out, want);
    m_crc = zipCrc32(m_crc, out, got);
    m_delivered += got;
    // The CRC-32 is complete only with the last byte, so the final call still returns its bytes
    // and failed() tells the outcome.
    if (m_delivered == m_entry.uncompressedSize() && m_crc != m_entry.crc())
        fail("fails its CRC-32 check");
    return got;
}

// Skipped data must be read, as inflating and the running CRC-32 need every byte. Skipping 10000
// bytes takes reads of 4096, 4096 and 1808.
bool ZipReadStream::skip(unsigned int count)
{
    unsigned char scratch[4096];
    while (count > 0) {
        const unsigned int n = std::min<unsigned int>(count, sizeof(scratch));
        if (read(scratch, n) != n)
            return false;
        count -= n;
    }
    return true;
}

IStream* ZipReadStream::clone()
{
    return new ZipReadStream(m_archive, m_entry);
}

std::string ZipReadStream::getName() const
{
    return extractFileName(m_entry.name);
}

} // namespace vorn::mox2::io

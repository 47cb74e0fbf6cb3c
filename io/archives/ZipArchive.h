#pragma once
// Read-only zip archives (stored and deflated entries) as file systems the
// file manager can mount next to the flat archives. Registered as a class;
// the server itself installs no zip handler. Every entry read is checked
// against the sizes the file can hold and against its CRC-32; entries too
// large to hold in memory, or named outside the archive, are not listed.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "io/files/FileSystem.h"
#include "core/classes/RefCounted.h"

namespace vorn::mox2::io {

inline constexpr unsigned int CID_ZipArchiveHandler = 0xFFB1A6FA;

class ZipArchiveHandler;

class ZipArchive : public RefCounted<IArchive> {
public:
    static constexpr unsigned int kEndRecordSize = 22;
    static constexpr unsigned int kEndSearchSpan = 65557; // 22 + the longest comment
    static constexpr unsigned int kCentralHeaderSize = 42; // after the signature
    static constexpr unsigned int kLocalHeaderSize = 26;   // after the signature
    static constexpr unsigned int kMaxNameLength = 1024;
    static constexpr unsigned int kInputChunk = 4192;
    // Deflate cannot expand data by more than about 1032 to 1.
    static constexpr uint64_t kMaxDeflateRatio = 1032;
    // Largest uncompressed entry kept: open() holds a whole entry in memory,
    // and the ratio alone would still let a 1 MiB archive ask for 1 GiB.
    static constexpr uint32_t kMaxEntrySize = 64u << 20;

    // One file of the central directory: its name in lookup form ('\\'
    // made '/', "." and ".." resolved; names leaving the root are refused)
    // and the 42 header bytes after the signature, kept as they are.
    struct Entry {
        std::string name;
        std::array<unsigned char, kCentralHeaderSize> header{};

        uint16_t flags() const { return u16(4); }
        uint16_t method() const { return u16(6); }
        uint32_t crc() const { return u32(12); }
        uint32_t compressedSize() const { return u32(16); }
        uint32_t uncompressedSize() const { return u32(20); }
        uint16_t nameLength() const { return u16(24); }
        uint16_t extraLength() const { return u16(26); }
        uint16_t commentLength() const { return u16(28); }
        uint32_t localHeaderOffset() const { return u32(38); }

    private:
        uint16_t u16(size_t at) const { return static_cast<uint16_t>(header[at] | header[at + 1] << 8); }
        uint32_t u32(size_t at) const
        {
            return static_cast<uint32_t>(header[at]) | static_cast<uint32_t>(header[at + 1]) << 8 |
                   static_cast<uint32_t>(header[at + 2]) << 16 | static_cast<uint32_t>(header[at + 3]) << 24;
        }
    };

    explicit ZipArchive(ZipArchiveHandler* handler);
    ~ZipArchive() override;
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    IBase* queryInterface(unsigned int iid) const override;

    // Opens the file and reads its central directory.
    bool open(const std::string& path, IFileSystem* fileSystem, bool flag);
    // '\\' made '/', then the first entry equal to it ignoring case.
    const Entry* findEntry(const std::string& path) const;

    // A memory stream holding the whole entry, or null.
    INonlinearStream* open(const std::string& path, FileMode mode, FileAccess access, unsigned int flags) override;
    bool fileExists(const std::string& path) override { return findEntry(path) != nullptr; }
    bool deleteFile(const std::string&) override { return false; }
    bool moveFile(const std::string&, const std::string&) override { return false; }
    bool copyFile(const std::string&, const std::string&, bool) override { return false; }
    // False also when the data do not inflate to the recorded size or do
    // not match the recorded CRC-32.
    bool readFile(const std::string& path, void* buffer, unsigned int bufferSize, unsigned int& bytesRead) override;
    bool writeFile(const std::string&, const void*, unsigned int, bool) override { return false; }
    int findFiles(const std::string& directory, bool recursive, FileInfoList& list) override;
    bool getFileInfo(const std::string& path, FileInfo& info) override;
    bool getFullFileName(std::string&) override { return false; }
    void update() override {}
    IArchiveHandler* getHandler() override;

    const std::vector<Entry>& getEntries() const { return m_entries; }
    const std::string& getArchivePath() const { return m_archivePath; }
    IFileSystem* getFileSystem() const { return m_fileSystem; }
    INonlinearStream* getArchiveStream() const { return m_archiveStream; }
    uint32_t getArchiveSize() const { return m_archiveSize; }
    // Where the entry's data begin, read from its local header; false when
    // the header cannot be read or the data would run past the file.
    bool locateData(INonlinearStream* stream, const Entry& entry, uint32_t& dataOffset) const;

private:
    bool readCentralDirectory();
    bool entryPlausible(const Entry& entry) const;

    ZipArchiveHandler* m_handler;
    IFileSystem* m_fileSystem = nullptr;
    INonlinearStream* m_archiveStream = nullptr;
    std::string m_archivePath;
    std::vector<Entry> m_entries;
    uint32_t m_archiveSize = 0;
};

class ZipArchiveHandler : public RefCounted<IArchiveHandler> {
public:
    static IBase* create(unsigned int iid, IBase* outer);

    IBase* queryInterface(unsigned int iid) const override;

    IArchive* open(const std::string& path, IFileSystem* fileSystem, bool flag) override;
    std::string getExtensions() override;
    bool canWrite() override { return false; }

private:
};

// Streams one entry, inflating deflated data on the way; keeps its own copy
// of the archive stream. Nothing in the archive opens one.
class ZipReadStream : public RefCounted<IStream> {
public:
    static constexpr unsigned int kWindowSize = 41920;

    ZipReadStream(ZipArchive* archive, const ZipArchive::Entry& entry);
    ~ZipReadStream() override;
    ZipReadStream(const ZipReadStream&) = delete;
    ZipReadStream& operator=(const ZipReadStream&) = delete;

    IBase* queryInterface(unsigned int iid) const override;

    // Delivers at most the recorded size; data that fail to inflate or whose
    // CRC-32 does not match end the entry (with a warning).
    unsigned int read(void* buffer, unsigned int count) override;
    unsigned int write(const void*, unsigned int) override { return 0; }
    bool skip(unsigned int count) override;
    unsigned int getAvailableBytes() override { return m_entry.uncompressedSize() - m_delivered; }
    IStream* clone() override;
    bool canRead() override { return true; }
    bool canWrite() override { return false; }
    std::string getName() const;
    unsigned int getSize() const { return m_entry.uncompressedSize(); }
    bool failed() const { return m_failed; }

private:
    struct Inflater;
    unsigned int produce(unsigned char* out, unsigned int count);
    void fail(const std::string& why);

    ZipArchive* m_archive;
    ZipArchive::Entry m_entry;
    INonlinearStream* m_stream = nullptr;
    uint32_t m_compressedLeft = 0;
    uint32_t m_delivered = 0;
    uint32_t m_crc = 0;
    bool m_failed = false;
    Inflater* m_inflater = nullptr;
};

} // namespace vorn::mox2::io

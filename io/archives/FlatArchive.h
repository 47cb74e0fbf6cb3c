#pragma once
// The flat archive ("MXA"): one file holding many game files under virtual
// paths, stored plain or LZO-compressed in blocks. The file manager mounts
// it through FlatArchiveHandler (the server's only archive handler); entry
// reads go through the streams of io/archives/FlatArchiveStream.h. Read-only: the
// file table is never written back to the archive file.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/strings/StringUtils.h"
#include "core/classes/RefCounted.h"
#include "io/files/FileSystem.h"

namespace vorn::mox2::io {

inline constexpr unsigned int CID_FlatArchiveHandler = 0x4FFFCDFE;
inline constexpr unsigned int IID_IFlatArchive = 0x2C5E71FD;
inline constexpr unsigned int IID_IFlatArchiveHandler = 0x8D13A4FC;

enum FACompression : uint32_t { FACNone = 0, FACLZO = 1 };

// On-disk layout. All integers are little-endian; records are decoded
// field by field (the entry record has a 64-bit time at offset 12).
inline constexpr unsigned int kFlatHeaderSize = 156;
inline constexpr unsigned int kFlatAcceptanceOffset = 152;
inline constexpr unsigned int kFlatAcceptanceSumBegin = 8;
inline constexpr unsigned int kFlatAcceptanceSumEnd = 151; // bytes 8..150; 151 is not summed
inline constexpr unsigned int kFlatRecordSize = 24;
inline constexpr unsigned int kFlatBlockRecordSize = 12;
inline constexpr unsigned int kFlatBlockSize = 32768;
inline constexpr unsigned int kFlatMaxPathLength = 999999;

// Header acceptance: the word at offset 152 minus the sum of the bytes at
// 8..150 (mod 2^32) must be one of these two values. Every tool that writes
// archives for this server uses the same pair; the first is what our own
// writers put in.
inline constexpr uint32_t kFlatAcceptanceValues[2] = {0x4D584131u, 0x9E3779B9u};

// The acceptance word a writer stores for a header whose other bytes are set.
uint32_t flatAcceptanceWord(const unsigned char* header, uint32_t acceptanceValue = kFlatAcceptanceValues[0]);
bool flatHeaderAccepted(const unsigned char* header);

// One row of the LZO algorithm table: the library's compressor, its
// bounds-checked decompressor (null where the library has none, so such a
// row cannot decode) and the compressor's work memory on this platform.
struct LzoAlgorithmInfo {
    using Function = int (*)(const unsigned char*, unsigned long, unsigned char*, unsigned long*, void*);
    Function compress;
    Function decompress;
    unsigned int workMemory;
};

class IFlatArchive : public IArchive {
public:
    virtual bool setFileTime(const std::string& path, uint64_t time) = 0;
    virtual void setAlignment(unsigned int alignment) = 0;
    virtual void setCompression(FACompression kind) = 0;
    virtual unsigned int getCompressedSize(const std::string& path) = 0;
    virtual void closeFile() = 0;
};

class IFlatArchiveHandler : public IArchiveHandler {};

class FlatArchiveHandler;

class FlatArchive : public RefCounted<IFlatArchive> {
public:
    static constexpr int kAlgorithmCount = 37;
    static constexpr int kDefaultAlgorithm = 32; // LZO1X-999

    struct File {
        uint32_t storedSize = 0; // bytes the data occupy in the archive file
        uint32_t size = 0;       // size after decompression (LZO archives)
        uint32_t dataOffset = 0;
        uint64_t time = 0;
        uint32_t reserved = 0;

        static File decode(const unsigned char* bytes);
        void encode(unsigned char* bytes) const;
    };

    struct LZOBlockEntry {
        uint32_t compressedSize = 0;
        uint32_t uncompressedSize = 0;
        uint32_t compressedOffset = 0; // from the first byte after the block records

        static LZOBlockEntry decode(const unsigned char* bytes);
        void encode(unsigned char* bytes) const;
    };

    explicit FlatArchive(FlatArchiveHandler* handler);
    ~FlatArchive() override;
    FlatArchive(const FlatArchive&) = delete;
    FlatArchive& operator=(const FlatArchive&) = delete;

    IBase* queryInterface(unsigned int iid) const override;

    // Opens the archive file read-only and reads its header and file list.
    bool open(const std::string& path, IFileSystem* fileSystem, bool writeFlag);
    bool openStream();
    bool loadFileList();
    bool saveFileList() { return true; }
    void saveTextFileList() {}

    // Lookup key of a path: '\\' made '/', then goUpInPath.
    static std::string getFixPath(const std::string& path);
    const File* getFile(const std::string& path) const;
    unsigned int getEntriesOffset() const;
    void incStreamCount();
    void decStreamCount();

    INonlinearStream* open(const std::string& path, FileMode mode, FileAccess access, unsigned int flags) override;
    bool fileExists(const std::string& path) override { return getFile(path) != nullptr; }
    bool deleteFile(const std::string& path) override;
    bool moveFile(const std::string&, const std::string&) override { return false; }
    bool copyFile(const std::string&, const std::string&, bool) override { return false; }
    bool readFile(const std::string& path, void* buffer, unsigned int bufferSize, unsigned int& bytesRead) override;
    // The archive file is open for reading only, so nothing can be stored:
    // always false, the file table unchanged.
    bool writeFile(const std::string& path, const void* data, unsigned int size, bool flag) override;
    int findFiles(const std::string& directory, bool recursive, FileInfoList& list) override;
    bool getFileInfo(const std::string& path, FileInfo& info) override;
    bool getFullFileName(std::string& name) override;
    void update() override {}
    IArchiveHandler* getHandler() override;

    bool setFileTime(const std::string& path, uint64_t time) override;
    void setAlignment(unsigned int alignment) override;
    void setCompression(FACompression kind) override;
    unsigned int getCompressedSize(const std::string& path) override;
    void closeFile() override;

    // What the entry streams read through.
    INonlinearStream* getArchiveStream() { return m_archiveStream; }
    // Reads exactly `size` bytes at `offset` of the archive file.
    bool readAt(uint32_t offset, void* buffer, uint32_t size);
    uint32_t getArchiveSize() const { return m_archiveSize; }
    FACompression getCompression() const { return m_compression; }
    const std::string& getArchivePath() const { return m_archivePath; }
    const std::string& getMountPath() const { return m_mountPath; }
    unsigned int getAlignment() const { return m_alignment; }
    int getOpenStreamCount() const { return m_openStreamCount; }
    size_t getFreeRecordCount() const { return m_freeRecords.size(); }
    // False when the file list ended before its count: the archive mounts
    // with the entries read, and a caller that needs all of it can refuse.
    bool isFileListComplete() const { return m_fileListComplete; }
    const LzoAlgorithmInfo& getLzoAlgorithm() const { return m_lzoAlgorithmInfo[m_lzoAlgorithm]; }

    // Shared by every archive: grown on demand, never shrunk.
    static std::vector<unsigned char>& workMemory();
    static const LzoAlgorithmInfo m_lzoAlgorithmInfo[kAlgorithmCount];
    // The mount path of an archive path: its directory and name without
    // extension, with everything through "Archives/" removed and a "_<digit>"
    // part suffix cut, plus '/'.
    static std::string computeMountPath(const std::string& archivePath);

private:
    bool entryFits(const std::string& path, const File& file) const;

    FlatArchiveHandler* m_handler;
    IFileSystem* m_fileSystem = nullptr;
    INonlinearStream* m_archiveStream = nullptr;
    std::string m_archivePath;
    std::string m_mountPath;
    std::map<std::string, File, NoCaseStringCompare> m_files;
    std::vector<File> m_freeRecords;
    unsigned int m_alignment = 0;
    bool m_writeFlag = false;
    FACompression m_compression = FACNone;
    int m_openStreamCount = 0;
    bool m_closePending = false;
    int m_lzoAlgorithm = kDefaultAlgorithm;
    uint32_t m_archiveSize = 0;
    bool m_fileListComplete = false;
};

class FlatArchiveHandler : public RefCounted<IFlatArchiveHandler> {
public:
    static IBase* create(unsigned int iid, IBase* outer);

    IBase* queryInterface(unsigned int iid) const override;

    IArchive* open(const std::string& path, IFileSystem* fileSystem, bool writeFlag) override;
    std::string getExtensions() override;
    bool canWrite() override { return false; }

private:
};

// Appends every component of the path, split at '/' and '\\' (empty ones
// included), to the list; returns the list's new size.
unsigned int splitFilePath(const std::string& path, std::vector<std::string>& parts);

// Initialises the LZO library once; false when it is unusable.
bool lzoReady();

} // namespace vorn::mox2::io

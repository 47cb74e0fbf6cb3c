#pragma once
// A path of the virtual file system opened through the global file manager:
// typed little-endian reads and writes, bare-text string writes (no length)
// and a delimited line reader. Scripts, tree files and settings use it.

#include <memory>
#include <sstream>
#include <string>

#include "core/memory/CompressedMap.h"
#include "io/streams/Streams.h"

namespace vorn::mox2::io {

class File {
public:
    File() = default;
    File(const std::string& path, FileMode mode, FileAccess access, unsigned int flags);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool open(const std::string& path, FileMode mode, FileAccess access, unsigned int flags);
    bool isOpen() const { return m_stream != nullptr; }
    void close();

    // Forwarders; on a closed File they answer 0 or false.
    unsigned int read(void* buffer, unsigned int size);
    unsigned int write(const void* data, unsigned int size);
    bool seek(SeekOrigin origin, int offset);
    unsigned int getPosition();
    unsigned int getAvailableBytes();
    unsigned int getSize();
    INonlinearStream* getStream() const { return m_stream; }

    bool read(unsigned int& value);
    bool read(int& value);
    bool read(unsigned short& value);
    bool read(short& value);
    bool read(unsigned char& value);
    bool read(char& value);
    bool read(float& value);
    bool read(double& value);
    // Stores the byte read unchanged (a 2 stays 2).
    bool read(bool& value);

    bool write(unsigned int value);
    bool write(int value);
    bool write(unsigned short value);
    bool write(short value);
    bool write(unsigned char value);
    bool write(char value);
    bool write(float value);
    bool write(double value);
    bool write(bool value);

    // Bare text: the characters only, no length, no terminator.
    bool write(const std::string& text);
    bool write(const std::wstring& text);
    unsigned int write(std::ostringstream& text);
    bool write(const char* text) = delete; // would pick the bool overload

    // One delimited piece of text; false (line unchanged) at the end of the
    // file or for an empty piece. The delimiter is consumed, not kept.
    bool read(std::string& line, char delimiter);
    bool read(std::wstring& line, wchar_t delimiter);

private:
    INonlinearStream* m_stream = nullptr;
};

// The compressed cell maps' files opened as File (writing: FMCreate,
// FAReadWrite; reading: FMOpen, FARead), so maps inside mounted archives
// load. The io module installs it as the maps' opener when it starts.
std::unique_ptr<ICellMapFile> openCellMapFile(const std::string& path, bool forWriting);

} // namespace vorn::mox2::io

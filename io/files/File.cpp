/*
 * Wraps one stream, obtained by path from the file manager, and adds typed reads and writes to it.
 * Opening takes the stream and closing gives up its reference; calls in between are passed on, and
 * without a stream they answer zero or false. Texts are written as bare characters, with no length
 * or delimiter, so the writer must add whatever the line reads are to stop at. CellMapFile puts a
 * size_t interface over such a file.
 */
#include "io/files/File.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "io/files/FileSystem.h"
#include "io/module/IoSingletons.h"
#include "io/streams/StreamIO.h"

namespace vorn::mox2::io {

// A constructor cannot return the outcome, so callers have to ask isOpen afterwards.
File::File(const std::string& path, FileMode mode, FileAccess access, unsigned int flags)
{
    open(path, mode, access, flags);
}

File::~File()
{
    close();
}

bool File::open(const std::string& path, FileMode mode, FileAccess access, unsigned int flags)
{
    // The old stream goes first, even if the new path then fails to open, so a failed open leaves
    // the object closed.
    close();
    if (fileManager)
        m_stream = fileManager->open(path, mode, access, flags);
    return m_stream != nullptr;
}

void File::close()
{
    if (m_stream) {
        m_stream->release();
        // Clearing the pointer lets the destructor follow an explicit close without a second
        // release.
        m_stream = nullptr;
    }
}

unsigned int File::read(void* buffer, unsigned int size) { return m_stream ? m_stream->read(buffer, size) : 0; }
unsigned int File::write(const void* data, unsigned int size) { return m_stream ? m_stream->write(data, size) : 0; }
bool File::seek(SeekOrigin origin, int offset) { return m_stream && m_stream->seek(origin, offset); }
unsigned int File::getPosition() { return m_stream ? m_stream->getPosition() : 0; }
unsigned int File::getAvailableBytes() { return m_stream ? m_stream->getAvailableBytes() : 0; }
unsigned int File::getSize() { return m_stream ? m_stream->getSize() : 0; }

#define GAMEHOST_FILE_SCALAR(T) \
    bool File::read(T& value) { return m_stream && detail::readScalar<T>(m_stream, value); } \
    bool File::write(T value) { return m_stream && detail::writeScalar<T>(m_stream, value); }
GAMEHOST_FILE_SCALAR(unsigned int)
GAMEHOST_FILE_SCALAR(int)
GAMEHOST_FILE_SCALAR(unsigned short)
GAMEHOST_FILE_SCALAR(short)
GAMEHOST_FILE_SCALAR(unsigned char)
GAMEHOST_FILE_SCALAR(char)
GAMEHOST_FILE_SCALAR(float)
GAMEHOST_FILE_SCALAR(double)
#undef GAMEHOST_FILE_SCALAR

bool File::read(bool& value)
{
    unsigned char byte = 0;
    // On failure the caller's value stays untouched.
    if (!m_stream || m_stream->read(&byte, 1) != 1)
        return false;
    std::memcpy(&value, &byte, 1);
    return true;
}

bool File::write(bool value)
{
    return m_stream && detail::writeScalar<bool>(m_stream, value);
}

bool File::write(const std::string& text)
{
    if (!m_stream)
        return false;
    const auto size = static_cast<unsigned int>(text.size());
    // An empty text succeeds without touching the stream; a partial write counts as failure.
    return size == 0 || m_stream->write(text.data(), size) == size;
}

bool File::write(const std::wstring& text)
{
    if (!m_stream)
        return false;
    // Each character takes four bytes whatever the size of wchar_t, so "ab" becomes 8 bytes, the
    // unit the wide line read expects.
    std::vector<unsigned char> bytes(text.size() * 4);
    for (size_t i = 0; i < text.size(); ++i)
        detail::encodeScalar<uint32_t>(static_cast<uint32_t>(text[i]), &bytes[i * 4]);
    const auto size = static_cast<unsigned int>(bytes.size());
    return size == 0 || m_stream->write(bytes.data(), size) == size;
}

unsigned int File::write(std::ostringstream& text)
{
    const std::string content = text.str();
    // Returns a byte count, unlike the string overloads, so 0 can also mean empty text.
    if (!m_stream || content.empty())
        return 0;
    return m_stream->write(content.data(), static_cast<unsigned int>(content.size()));
}

bool File::read(std::string& line, char delimiter)
{
    if (!m_stream)
        return false;
    std::string collected;
    char c = 0;
    // The delimiter is consumed but not stored, and the end of the stream closes a last line that
    // has none.
    while (m_stream->read(&c, 1) == 1 && c != delimiter)
        collected += c;
    // An empty line answers false just as the end of the data does, and line keeps its old
    // content.
    if (collected.empty())
        return false;
    line.assign(collected.c_str()); // up to the first zero character
    return true;
}

bool File::read(std::wstring& line, wchar_t delimiter)
{
    if (!m_stream)
        return false;
    std::wstring collected;
    unsigned char unit[4];
    // A tail of fewer than four bytes ends the loop and is dropped.
    while (m_stream->read(unit, 4) == 4) {
        const auto c = static_cast<wchar_t>(detail::decodeScalar<uint32_t>(unit));
        if (c == delimiter)
            break;
        collected += c;
    }
    if (collected.empty())
        return false;
    line.assign(collected.c_str());
    return true;
}

namespace {

class CellMapFile : public ICellMapFile {
public:
    std::size_t read(void* data, std::size_t bytes) override
    {
        return transfer(bytes, [&](std::size_t done, unsigned int n) {
            return readFull(m_file.getStream(), static_cast<unsigned char*>(data) + done, n);
        });
    }
    std::size_t write(const void* data, std::size_t bytes) override
    {
        return transfer(bytes, [&](std::size_t done, unsigned int n) {
            return m_file.write(static_cast<const unsigned char*>(data) + done, n);
        });
    }
    bool close() override
    {
        // Tells whether there was anything to close, so a second call answers false.
        const bool wasOpen = m_file.isOpen();
        m_file.close();
        return wasOpen;
    }
    File& file() { return m_file; }

private:
    // Streams count in 32 bits: larger transfers go in pieces.
    template <typename Step>
    std::size_t transfer(std::size_t bytes, Step step)
    {
        if (!m_file.isOpen())
            return 0;
        std::size_t done = 0;
        while (done < bytes) {
            // At most 1 GiB at a time: 2.5 GiB goes as 1, 1 and 0.5.
            const auto n = static_cast<unsigned int>(std::min<std::size_t>(bytes - done, 0x40000000u));
            const unsigned int moved = step(done, n);
            done += moved;
            // After a short piece the next would no longer match its offset, so the transfer ends
            // with the total so far.
            if (moved != n)
                break;
        }
        return done;
    }

    File m_file;
};

} // namespace

std::unique_ptr<ICellMapFile> openCellMapFile(const std::string& path, bool forWriting)
{
    // Held as the concrete class until it is open, because file() is not part of the interface. On
    // failure the object is destroyed and the caller gets null.
    auto file = std::make_unique<CellMapFile>();
    const bool opened = forWriting ? file->file().open(path, FMCreate, FAReadWrite, 0)
                                   : file->file().open(path, FMOpen, FARead, 0);
    if (!opened)
        return nullptr;
    return file;
}

} // namespace vorn::mox2::io

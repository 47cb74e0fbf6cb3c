#pragma once
// The byte stream family: every file, archive entry and memory buffer is a
// reference-counted stream behind these interfaces. Seekable streams share
// calcSeek; asynchronous transfers here all complete inside begin...().

#include "core/classes/IBase.h"

namespace vorn::mox2::io {

inline constexpr unsigned int IID_IStream = 0x6317C8FE;
inline constexpr unsigned int IID_INonlinearStream = 0x7EA9FDFD;
inline constexpr unsigned int IID_IAsyncStream = 0xB4FA63FC;
inline constexpr unsigned int IID_IAsyncResult = 0xEAA396FB;

enum SeekOrigin { SOBegin = 0, SOCurrent = 1, SOEnd = 2 };
enum FileMode { FMCreate = 0, FMCreateNew = 1, FMOpen = 2, FMOpenOrCreate = 3 };
enum FileAccess { FARead = 0, FAReadWrite = 1, FAWrite = 2 };

class IStream : public IBase {
public:
    // Copies up to size bytes; fewer means the end was reached (or a failure).
    virtual unsigned int read(void* buffer, unsigned int size) = 0;
    // Stores up to size bytes; returns the count stored.
    virtual unsigned int write(const void* data, unsigned int size) = 0;
    virtual bool skip(unsigned int size) = 0;
    virtual unsigned int getAvailableBytes() = 0;
    // An independent stream over the same data (one reference), or null.
    virtual IStream* clone() = 0;
    virtual bool canRead() = 0;
    virtual bool canWrite() = 0;
};

class INonlinearStream : public IStream {
public:
    // False, position unchanged, when the target lies outside 0..size.
    virtual bool seek(SeekOrigin origin, int offset) = 0;
    virtual unsigned int getPosition() = 0;
    virtual unsigned int getSize() = 0;
};

class IAsyncResult : public IBase {
public:
    virtual bool isCompleted() = 0;
    virtual bool wait(int timeout) = 0;
};

class IAsyncStream : public IStream {
public:
    // Transfers at an absolute position, independent of the stream position.
    virtual IAsyncResult* beginRead(void* buffer, unsigned int position, unsigned int size) = 0;
    virtual unsigned int endRead(IAsyncResult* result) = 0;
    virtual IAsyncResult* beginWrite(const void* data, unsigned int position, unsigned int size) = 0;
    virtual unsigned int endWrite(IAsyncResult* result) = 0;
};

// Position arithmetic of every stream that keeps its own position.
// `position` carries the current position in and the new one out; it is
// left unchanged when the target is invalid.
bool calcSeek(SeekOrigin origin, int offset, unsigned int size, unsigned int& position);

// Typed view of queryInterface: the interface pointer, no reference added.
template <typename I>
I* queryAs(IBase* object, unsigned int iid)
{
    return object ? static_cast<I*>(object->queryInterface(iid)) : nullptr;
}

} // namespace vorn::mox2::io

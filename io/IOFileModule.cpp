#include "io/IOFileModule.h"

#include "io/AsyncMultiStream.h"
#include "io/BufferedStream.h"
#include "io/FileChangeManager.h"
#include "io/FileManager.h"
#include "io/MemStream.h"
#include "io/UnixFileSystem.h"

namespace vorn::mox2::io {

int IOFileModule::release()
{
    const int count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

IBase* IOFileModule::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IModule || iid == IID_IClassServer)
        return const_cast<IOFileModule*>(this);
    return nullptr;
}

void IOFileModule::getClassList(std::vector<ClassRegInfo>& list)
{
    // The archive handler classes (zip, flat) join this list with the
    // archive readers.
    list.push_back({CID_FileManager, "vorn.mox2.io.FileManager.Standard", &FileManager::create});
    list.push_back({CID_FileChangeManager, "vorn.mox2.io.FileChangeManager.Standard", &FileChangeManager::create});
    list.push_back({CID_UnixFileSystem, "vorn.mox2.io.FileSystem.Unix", &UnixFileSystem::create});
    list.push_back({CID_MemStream, "vorn.mox2.io.Stream.Memory", &MemStream::create});
    list.push_back({CID_BufferedStream, "vorn.mox2.io.Stream.Buffered", &BufferedStream::create});
    list.push_back({CID_AsyncMultiStreamer, "vorn.mox2.io.AsyncMultiStreamer.Standard", &AsyncMultiStreamer::create});
}

} // namespace vorn::mox2::io

/*
 * Lists the io classes as id, dotted name and factory function, and carries the reference count
 * and interface lookup of the module object itself. Creation by class id goes through that list: a
 * caller fetches it, finds the id and calls the factory beside it.
 */
#include "io/IOFileModule.h"

#include "io/AsyncMultiStream.h"
#include "io/BufferedStream.h"
#include "io/FileChangeManager.h"
#include "io/FileManager.h"
#include "io/FlatArchive.h"
#include "io/MemStream.h"
#include "io/UnixFileSystem.h"
#include "io/ZipArchive.h"

namespace vorn::mox2::io {

int IOFileModule::release()
{
    // The count is kept in a local because m_refCount is gone once the object has deleted itself.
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
    // Entries are appended, so whatever the list already holds stays.
    list.push_back({CID_FileManager, "vorn.mox2.io.FileManager.Standard", &FileManager::create});
    list.push_back({CID_FileChangeManager, "vorn.mox2.io.FileChangeManager.Standard", &FileChangeManager::create});
    list.push_back({CID_UnixFileSystem, "vorn.mox2.io.FileSystem.Unix", &UnixFileSystem::create});
    list.push_back({CID_ZipArchiveHandler, "vorn.mox2.io.ArchiveHandler.ZIP", &ZipArchiveHandler::create});
    list.push_back({CID_FlatArchiveHandler, "vorn.mox2.io.ArchiveHandler.Flat", &FlatArchiveHandler::create});
    list.push_back({CID_MemStream, "vorn.mox2.io.Stream.Memory", &MemStream::create});
    list.push_back({CID_BufferedStream, "vorn.mox2.io.Stream.Buffered", &BufferedStream::create});
    list.push_back({CID_AsyncMultiStreamer, "vorn.mox2.io.AsyncMultiStreamer.Standard", &AsyncMultiStreamer::create});
}

} // namespace vorn::mox2::io

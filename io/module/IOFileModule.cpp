/*
 * Appends one registration record per file class to the caller's list, pairing a class id and a
 * dotted name with the class's static create function. No object is made here; the records only
 * carry the function that makes one.
 */
#include "io/module/IOFileModule.h"

#include "io/streams/AsyncMultiStream.h"
#include "io/streams/BufferedStream.h"
#include "io/files/FileChangeManager.h"
#include "io/files/FileManager.h"
#include "io/archives/FlatArchive.h"
#include "io/streams/MemStream.h"
#include "io/files/UnixFileSystem.h"
#include "io/archives/ZipArchive.h"

namespace vorn::mox2::io {

void IOFileModule::getClassList(std::vector<ClassRegInfo>& list)
{
    // The ids of the file manager, the file change manager and the batched streamer are also the
    // default classes named in Module::getSingletonList, so a changed id must be changed there
    // too.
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

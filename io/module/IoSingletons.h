#pragma once
// Global pointers of the io singletons that the file layer uses. The class
// manager fills them from the io module's singleton list; all are null until
// then.

namespace vorn::mox2::io {

class IFileManager;
class IFileChangeManager;
class IResourceManager;
class ICacheManager;
class IAsyncMultiStreamer;

extern IFileManager* fileManager;
extern IFileChangeManager* fileChangeManager;
extern IResourceManager* resourceManager;
extern ICacheManager* cacheManager;
extern IAsyncMultiStreamer* asyncMultiStreamer;

} // namespace vorn::mox2::io

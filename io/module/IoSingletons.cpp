#include "io/module/IoSingletons.h"

namespace vorn::mox2::io {

// Constant-initialised: safe to read during any static initialisation.
IFileManager* fileManager = nullptr;
IFileChangeManager* fileChangeManager = nullptr;
IResourceManager* resourceManager = nullptr;
ICacheManager* cacheManager = nullptr;
IAsyncMultiStreamer* asyncMultiStreamer = nullptr;

} // namespace vorn::mox2::io

/*
 * Collects references to archive streams under their lower-case file names and hashes a tenth of
 * their blocks per run. ArchiveChecksum forwards to an ArchiveChecksumImpl it owns, and one global
 * instance is reached through a function-local pointer. Files are added and the level prefix is
 * set before runChecksum, which first drops archives of other levels from the set and then digests
 * the rest.
 */
#include "io/archives/ArchiveChecksum.h"

#include <climits>
#include <cstring>
#include <vector>

#include "core/strings/StringUtils.h"
#include "io/archives/Md5.h"

namespace vorn::mox2::io {

namespace {

ArchiveChecksum*& globalChecksum()
{
    static ArchiveChecksum* instance = nullptr;
    return instance;
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool passesFilter(const std::string& name)
{
    // Expects a lower-case name. The size test keeps size() - 4 from wrapping on names shorter
    // than the four-character extension.
    return name.size() > 3 && name.compare(name.size() - 4, 4, ".mxa") == 0 && !startsWith(name, "sound") &&
           !startsWith(name, "music");
}

} // namespace

void ArchiveChecksumImpl::reset()
{
    for (auto& [name, pair] : m_files)
        if (pair.stream)
            pair.stream->release();
    m_files.clear();
}

void ArchiveChecksumImpl::addFileToChecksumSet(const std::string& path, INonlinearStream* stream)
{
    const std::string lower = getLowerCase(path);
    // The key is the bare file name, so two archives of the same name in different folders count
    // once, the first one added.
    const std::string name = extractFileName(lower);
    if (!stream || m_files.count(name) || !passesFilter(name))
        return;
    stream->addRef();
    m_files.emplace(name, NameStreamPair{lower, stream});
}

void ArchiveChecksumImpl::setLevelPrefix(const std::string& prefix)
{
    const std::string lower = getLowerCase(prefix);
    m_levelArchiveName = lower + ".mxa";
    m_levelPartPrefix = lower + "_00";
}

ChecksumResult ArchiveChecksumImpl::runChecksum(int ordinal)
{
    m_ordinal = ordinal;
    // Archives below a levels directory count only for the current level.
    for (auto it = m_files.begin(); it != m_files.end();) {
        const std::string& name = it->first;
        if (it->second.path.find("levels") != std::string::npos &&
            name.find(m_levelArchiveName) == std::string::npos && name.find(m_levelPartPrefix) == std::string::npos) {
            // Dropped archives leave the set for good; a run for another level needs them added
            // again.
            it->second.stream->release();
            it = m_files.erase(it);
        } else {
            ++it;
        }
    }

    ChecksumResult result;
    Md5 md5;
    std::vector<unsigned char> block(kBlockSize);
    // The map iterates in name order, so the digest does not depend on the order in which distinct
    // files were added.
    for (auto& [name, pair] : m_files) {
        // The + 1 covers a partial last block: 40000 bytes give 2 + 1 = 3 blocks, and ordinal 1
        // reads only block 1 of them. At an exact multiple the extra block starts at the end of
        // the file and adds no bytes.
        const uint64_t blocks = pair.stream->getSize() / kBlockSize + 1;
        for (int64_t index = ordinal; index < static_cast<int64_t>(blocks); index += kNumOrdinals) {
            // A block the stream cannot seek to contributes nothing.
            const int64_t offset = index * kBlockSize;
            if (offset < 0 || offset > INT_MAX || !pair.stream->seek(SOBegin, static_cast<int>(offset)))
                continue;
            std::fill(block.begin(), block.end(), 0);
            const unsigned int got = pair.stream->read(block.data(), kBlockSize);
            result.byteCount += got;
            if (got)
                md5.update(block.data(), got);
        }
    }
    md5.finish(result.digest);
    const std::string text = Md5::toHex(result.digest);
    std::memcpy(result.digestText, text.c_str(), text.size() + 1);
    return result;
}

ArchiveChecksum::ArchiveChecksum() : m_impl(new ArchiveChecksumImpl()) {}

ArchiveChecksum::~ArchiveChecksum()
{
    delete m_impl;
}

void ArchiveChecksum::reset()
{
    m_impl->reset();
}

void ArchiveChecksum::addFileToChecksumSet(const std::string& path, INonlinearStream* stream)
{
    m_impl->addFileToChecksumSet(path, stream);
}

void ArchiveChecksum::setLevelPrefix(const std::string& prefix)
{
    m_impl->setLevelPrefix(prefix);
}

ChecksumResult ArchiveChecksum::runChecksum(int ordinal)
{
    return m_impl->runChecksum(ordinal);
}

ArchiveChecksum* ArchiveChecksum::getGlobalChecksum()
{
    return globalChecksum();
}

void ArchiveChecksum::createGlobalChecksum()
{
    // An instance made before stays alive: callers may still hold it.
    globalChecksum() = new ArchiveChecksum();
}

void ArchiveChecksum::destroyGlobalChecksum()
{
    // delete accepts null, and clearing the pointer afterwards makes a second call harmless.
    delete globalChecksum();
    globalChecksum() = nullptr;
}

} // namespace vorn::mox2::io

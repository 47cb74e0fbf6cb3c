/*
 * Sends queued data and files as numbered blocks of events, repeats lost blocks, and reads the
 * client's blocks without keeping their content. transmit writes one block into a packet and saves
 * a copy in m_saveQueue; handlePacketStatus takes the oldest copy for a notice and either files it
 * as confirmed or queues it for resending. Block numbers go out modulo kBlockCount. On the
 * receiving side processReceivedPacket restores the block order before assembleData counts the
 * bytes.
 */
#include "net/connection/DownloadManager.h"

#include <algorithm>
#include <cstring>

#include "io/module/IoSingletons.h"
#include "io/files/FileManager.h"

namespace vorn::qz {

using mox2::io::BitStream;

void DownloadManager::reset()
{
    m_nextBlock = 0;
    m_nextExpectedBlock = 0;
}

bool DownloadManager::enqueueDataForUpload(const void* data, unsigned size)
{
    if (!data || size == 0)
        return false;
    auto item = std::make_unique<UploadQueueItem>();
    item->type = kDataType;
    const auto* bytes = static_cast<const unsigned char*>(data);
    item->data.assign(bytes, bytes + size);
    item->loaded = true;
    item->size = size;
    m_uploadQueue.push_back(std::move(item));
    return true;
}

// Only the name is queued. The file is opened when its turn comes, so a missing one shows up then,
// not here. The name travels in the start event's data, hence the length limit.
bool DownloadManager::enqueueFileForUpload(DownloadType type, const std::string& name)
{
    if (name.size() > kMaxNameLength)
        return false;
    auto item = std::make_unique<UploadQueueItem>();
    item->type = type;
    item->name = name;
    m_uploadQueue.push_back(std::move(item));
    return true;
}

// Distance around the ring from the last confirmed block to the next one to be numbered. In a ring
// of 32, with 30 confirmed last and 1 next, it is 1 - 30 + 32 = 3.
int DownloadManager::getNumUnconfirmed() const
{
    const int next = m_nextBlock % kBlockCount;
    return next - m_lastConfirmedBlock + (next < m_lastConfirmedBlock ? kBlockCount : 0);
}

// Writes an event whole or not at all. A first bit of 1 marks the start of a transfer and is
// followed by type and total size; both kinds end with a length and the data. Beyond its data a
// continuation costs 9 bits, a start event 44.
bool DownloadManager::writeEvent(BitStream* stream, const BlockEvent& event)
{
    stream->setCheckpoint();
    stream->writeBool(!event.isContinuation);
    if (!event.isContinuation) {
        if (event.type < 0 || event.type >= kTypeCount)
            stream->setRangeError();
        stream->writeUnsigned(static_cast<unsigned>(event.type), 3);
        stream->writeUnsigned(event.totalSize, 32);
    }
    const unsigned length = std::min<unsigned>(event.dataLength, kMaxData);
    stream->writeUnsigned(length, 8);
    stream->writeBits(event.data, length * 8);
    if (stream->hasError()) {
        stream->rollbackToCheckpoint();
        stream->clearError();
        return false;
    }
    stream->dropCheckpoint();
    return true;
}

bool DownloadManager::readEvent(BitStream* stream, BlockEvent& event)
{
    event.isContinuation = !stream->readBool();
    if (!event.isContinuation) {
        event.type = static_cast<DownloadType>(stream->readUnsigned(3));
        if (event.type >= kTypeCount)
            stream->setRangeError();
        event.totalSize = stream->readUnsigned(32);
    }
    // Eight bits can say up to 255, so the length is checked before anything is copied into the
    // event.
    const unsigned length = stream->readUnsigned(8);
    // The event holds 128 bytes.
    if (length > kMaxData)
        stream->setRangeError();
    else {
        event.dataLength = static_cast<uint8_t>(length);
        stream->readBits(event.data, length * 8);
    }
    if (stream->hasError()) {
        stream->clearError();
        return false;
    }
    return true;
}

// Reads the whole file into memory on first need. Any failure, a short read included, returns
// false, and createAndWriteEvent then drops the item. An empty file succeeds with size 0.
bool DownloadManager::loadUpload(UploadQueueItem& item)
{
    if (item.loaded)
        return true;
    if (!mox2::io::fileManager)
        return false;
    mox2::io::INonlinearStream* file =
        mox2::io::fileManager->open(item.name, mox2::io::FMOpen, mox2::io::FARead, 0);
    if (!file)
        return false;
    item.size = file->getSize();
    item.data.resize(item.size);
    const unsigned got = item.size ? file->read(item.data.data(), item.size) : 0;
    file->release();
    if (got != item.size)
        return false;
    item.loaded = true;
    return true;
}

// Writes a continuation while m_currentUpload is set, otherwise the start event of the front item.
// False ends the block; offset and queue then stay as they were, except that an item that cannot
// be sent is removed.
bool DownloadManager::createAndWriteEvent(BitStream* stream, BlockEvent& event)
{
    event = BlockEvent{};
    if (m_currentUpload) {
        // Room after the continuation's own 9 bits, so that a packet with
        // less than 128 bytes left still carries what fits.
        const unsigned limitBytes = stream->getByteLimit() ? stream->getByteLimit() : stream->getCapacity();
        // A byte limit of 0 is taken as none. With a limit of 500 bytes and 3900 bits written,
        // 4000 - 3909 = 91 bits remain, room for 11 whole bytes.
        const unsigned endBits = std::min(limitBytes, stream->getCapacity()) * 8;
        const unsigned used = stream->getWritePosition() + 9;
        const unsigned freeBytes = endBits > used ? (endBits - used) / 8 : 0;
        const unsigned left = m_currentUpload->size - m_uploadOffset;
        event.isContinuation = true;
        event.dataLength = static_cast<uint8_t>(std::min({kMaxData, freeBytes, left}));
        std::memcpy(event.data, m_currentUpload->data.data() + m_uploadOffset, event.dataLength);
        if (event.dataLength == 0 || !writeEvent(stream, event))
            return false;
        // Moved only after a successful write, so bytes that did not fit are tried again in a
        // later packet.
        m_uploadOffset += event.dataLength;
    } else {
        if (m_uploadQueue.empty())
            return false;
        UploadQueueItem& item = *m_uploadQueue.front();
        if (item.type < 0 || item.type >= kTypeCount || (item.type != kDataType && !loadUpload(item))) {
            // It cannot be sent: given up before any of it leaves.
            m_uploadQueue.pop_front();
            return false;
        }
        event.type = item.type;
        event.totalSize = item.size;
        if (item.type != kDataType) {
            event.dataLength = static_cast<uint8_t>(item.name.size());
            std::memcpy(event.data, item.name.data(), item.name.size());
        }
        if (!writeEvent(stream, event))
            return false;
        // Points to an item the queue still owns, which therefore has to stay at the front until
        // its last byte is written.
        m_currentUpload = &item;
        m_uploadOffset = 0;
    }
    // True at once for an item of size 0. Events hold their own copy of the data, so a resend does
    // not need the item.
    if (m_uploadOffset >= m_currentUpload->size) {
        m_uploadOffset = 0;
        m_currentUpload = nullptr;
        m_uploadQueue.pop_front();
    }
    return true;
}

// Lost blocks go before new data and are not held back by the window, since the last confirmed
// block cannot move past a missing one. They keep their number.
int DownloadManager::transmit(BitStream* stream, PacketStatus& status, unsigned maxBytes)
{
    SectionWriter section(*stream, maxBytes);
    // Room for the event count and the block number, known only after the events are written. Five
    // bits for the number mean kBlockCount must not exceed 32.
    if (!section.reserve(8 + 5))
        return 0;
    DownloadSaveQueueEntry sent;
    if (!m_resendQueue.empty()) {
        // A lost block goes again only whole; otherwise it waits at the head.
        const DownloadSaveQueueEntry& lost = m_resendQueue.front();
        for (const BlockEvent& event : lost.events)
            if (!writeEvent(stream, event))
                return section.abandon();
        sent = std::move(m_resendQueue.front());
        m_resendQueue.pop_front();
    } else if (!m_uploadQueue.empty() && getNumUnconfirmed() < m_maxUnconfirmed) {
        BlockEvent event;
        while (sent.events.size() < kMaxEventsPerBlock && createAndWriteEvent(stream, event))
            sent.events.push_back(event);
        if (sent.events.empty())
            return section.abandon();
        sent.blockIndex = static_cast<uint32_t>(m_nextBlock % kBlockCount);
        ++m_nextBlock;
    } else {
        return section.abandon();
    }
    const auto count = static_cast<unsigned>(sent.events.size());
    const uint32_t index = sent.blockIndex;
    status.downloadCount = count;
    status.downloadBlockIndex = index;
    m_saveQueue.push_back(std::move(sent));
    section.fillHeader([&](BitStream& s) {
        s.writeUnsigned(count, 8);
        s.writeUnsigned(index, 5);
    });
    // The number may have been used before; a list left in its slot would make the new block count
    // as confirmed.
    m_confirmedBlocks[index].reset();
    return section.bytesAdded();
}

void DownloadManager::handlePacketStatus(PacketStatus&, bool& delivered)
{
    if (m_saveQueue.empty())
        return;
    DownloadSaveQueueEntry entry = std::move(m_saveQueue.front());
    m_saveQueue.pop_front();
    if (delivered) {
        // Waits in its slot until the blocks before it are confirmed. If 6 is delivered while 5 is
        // lost, the last confirmed stays 4, and moves to 6 once 5 gets through.
        m_confirmedBlocks[entry.blockIndex] = std::make_unique<BlockList>(std::move(entry.events));
        while (advanceLastConfirmedBlockIndex()) {
        }
    } else if (!entry.events.empty()) {
        m_resendQueue.push_back(std::move(entry));
    }
}

bool DownloadManager::advanceLastConfirmedBlockIndex()
{
    const int next = (m_lastConfirmedBlock + 1) % kBlockCount;
    if (next == m_nextBlock % kBlockCount || !m_confirmedBlocks[next])
        return false;
    m_confirmedBlocks[next].reset();
    m_lastConfirmedBlock = next;
    ++m_confirmedCount;
    return true;
}

bool DownloadManager::processReceivedPacket(BitStream* stream)
{
    const unsigned startBits = stream->getReadPosition();
    const unsigned count = stream->readUnsigned(8);
    const auto index = static_cast<int32_t>(stream->readUnsigned(5));
    if (stream->hasError()) {
        stream->clearError();
        m_streamError = 2;
        return false;
    }
    if (count > 0) {
        BlockList block(count);
        for (BlockEvent& event : block)
            if (!readEvent(stream, event)) {
                m_streamError = 2;
                return false;
            }
        m_receivedBlocks.emplace(index, std::move(block)); // a copy already waiting is kept
    }
    // Early blocks wait under their number. With 4 expected and 5 waiting, the arrival of 4 runs
    // this twice and leaves 6 expected.
    for (auto it = m_receivedBlocks.find(m_nextExpectedBlock % kBlockCount); it != m_receivedBlocks.end();
         it = m_receivedBlocks.find(m_nextExpectedBlock % kBlockCount)) {
        const bool ok = assembleData(it->second);
        m_receivedBlocks.erase(it);
        ++m_nextExpectedBlock;
        if (!ok) {
            m_streamError = 2;
            return false;
        }
    }
    m_lastSectionBits = static_cast<int32_t>(stream->getReadPosition() - startBits);
    return true;
}

// Follows one transfer by its announced size. A continuation with no transfer open is skipped;
// only more bytes than announced make it return false.
bool DownloadManager::assembleData(const BlockList& events)
{
    for (const BlockEvent& event : events) {
        if (!event.isContinuation) {
            // A new transfer while one is being received: the rest of the
            // block is discarded.
            if (m_receiving)
                return true;
            m_receiving = true;
            m_downloadSize = event.totalSize;
            m_downloadOffset = 0;
            continue;
        } else {
            if (!m_receiving)
                continue;
            // Bytes past the announced total.
            if (event.dataLength > m_downloadSize - m_downloadOffset)
                return false;
            m_downloadOffset += event.dataLength;
            m_bytesDiscarded += event.dataLength;
            if (m_downloadOffset < m_downloadSize)
                continue;
        }
        // Complete: the server keeps nothing of it.
        m_receiving = false;
        m_downloadOffset = 0;
        ++m_transfersDiscarded;
    }
    return true;
}

} // namespace vorn::qz

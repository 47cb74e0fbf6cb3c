#pragma once
// The download stream of a client connection: transfers (files, or data
// held in memory) cut into block events of at most 128 bytes, sent in
// numbered blocks (5-bit index, at most 14 in flight) that delivery notices
// confirm in index order and losses send again whole. The server only reads
// what clients send: every section is parsed bit for bit so the packet stays
// in step, and the transfer is checked and thrown away; nothing is
// allocated for it, no file is opened, nothing is queued.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/connection/StreamManager.h"

namespace vorn::qz {

// 3 is data held in memory; the others name a file.
using DownloadType = int32_t;

class DownloadManager : public StreamManagerBase {
public:
    static constexpr DownloadType kDataType = 3;
    static constexpr int kTypeCount = 5;
    static constexpr unsigned kMaxData = 128;
    static constexpr std::size_t kMaxNameLength = 127;
    static constexpr int kBlockCount = 32;
    static constexpr int kMaxEventsPerBlock = 255;

    struct UploadQueueItem {
        DownloadType type = kDataType;
        std::string name;
        std::vector<unsigned char> data;
        bool loaded = false;
        uint32_t size = 0;
    };

    struct BlockEvent {
        bool isContinuation = false;
        DownloadType type = kDataType;
        uint32_t totalSize = 0;
        unsigned char data[kMaxData] = {};
        uint8_t dataLength = 0;
    };
    using BlockList = std::vector<BlockEvent>;

    struct DownloadSaveQueueEntry {
        uint32_t blockIndex = 0;
        BlockList events;
    };

    DownloadManager() = default;
    ~DownloadManager() override = default;

    bool processReceivedPacket(mox2::io::BitStream* stream) override;
    void handlePacketStatus(PacketStatus& status, bool& delivered) override;
    int transmit(mox2::io::BitStream* stream, PacketStatus& status, unsigned maxBytes) override;

    void reset();
    bool enqueueDataForUpload(const void* data, unsigned size);
    bool enqueueFileForUpload(DownloadType type, const std::string& name);
    int getNumUnconfirmed() const;

    static bool writeEvent(mox2::io::BitStream* stream, const BlockEvent& event);
    // Reads one block event; false (error cleared) on a short or malformed one.
    static bool readEvent(mox2::io::BitStream* stream, BlockEvent& event);

    int confirmedBlockCount() const { return m_confirmedCount; }
    uint64_t bytesDiscarded() const { return m_bytesDiscarded; }
    int transfersDiscarded() const { return m_transfersDiscarded; }

private:
    bool createAndWriteEvent(mox2::io::BitStream* stream, BlockEvent& event);
    bool loadUpload(UploadQueueItem& item);
    bool assembleData(const BlockList& events);
    bool advanceLastConfirmedBlockIndex();

    std::deque<std::unique_ptr<UploadQueueItem>> m_uploadQueue;
    std::deque<DownloadSaveQueueEntry> m_saveQueue;
    std::deque<DownloadSaveQueueEntry> m_resendQueue;
    std::map<int32_t, BlockList> m_receivedBlocks;
    int32_t m_nextBlock = 0;
    int32_t m_nextExpectedBlock = 0;
    int32_t m_lastConfirmedBlock = 31;
    int32_t m_maxUnconfirmed = 15;
    UploadQueueItem* m_currentUpload = nullptr;
    uint32_t m_uploadOffset = 0;
    // The transfer being received: only its announced size is kept.
    bool m_receiving = false;
    uint32_t m_downloadSize = 0;
    uint32_t m_downloadOffset = 0;
    std::unique_ptr<BlockList> m_confirmedBlocks[kBlockCount];
    int m_confirmedCount = 0;
    uint64_t m_bytesDiscarded = 0;
    int m_transfersDiscarded = 0;
    int32_t m_lastSectionBits = 0;
};

} // namespace vorn::qz

#pragma once
// The contract every section writer and reader of a game packet keeps, the
// record that pairs a sent packet with the transport's delivery notice, and
// the parts all stream managers share (reference count, ids, sticky error,
// the byte budget and the roll-back of a section that is not sent).

#include <cstdint>

#include "core/classes/IBase.h"
#include "net/bitstream/BitStream.h"

namespace vorn::qz {

inline constexpr unsigned IID_IStreamManager = 120004;

struct PacketStatus {
    uint32_t packetNumber = 0;
    double sendTime = 0;
    uint32_t eventCount : 8 = 0;
    uint32_t eventBlockIndex : 5 = 0;
    uint32_t ghostRecordCount : 8 = 0;
    uint32_t sectionMask : 6 = 0;
    uint32_t downloadCount : 8 = 0;
    uint32_t downloadBlockIndex : 5 = 0;
    uint32_t headerCounter = 0;
};

class IStreamManager : public mox2::IBase {
public:
    virtual int getStreamManagerId() const = 0;
    virtual void setStreamManagerId(int id) = 0;
    // False on a malformed section; the client is then dropped.
    virtual bool processReceivedPacket(mox2::io::BitStream* stream) = 0;
    virtual void handlePacketStatus(PacketStatus& status, bool& delivered) = 0;
    // Bytes the section added at the write cursor.
    virtual int transmit(mox2::io::BitStream* stream, PacketStatus& status, unsigned maxBytes) = 0;
    virtual void setConnectionId(int id) = 0;
    // 0, or non-zero once the connection is unusable (2: a failed read or write).
    virtual int getError() = 0;
};

// Reference counting, ids and the error word, alike for every manager.
class StreamManagerBase : public IStreamManager {
public:
    int addRef() override { return ++m_refCount; }
    int release() override;
    mox2::IBase* queryInterface(unsigned iid) const override;
    int getStreamManagerId() const override { return m_streamManagerId; }
    void setStreamManagerId(int id) override
    {
        if (m_streamManagerId == -1)
            m_streamManagerId = id;
    }
    void setConnectionId(int id) override { m_connectionId = id; }
    int getError() override { return m_streamError; }

protected:
    int32_t m_refCount = 1;
    int32_t m_connectionId = 0;
    int32_t m_streamError = 0;
    int32_t m_streamManagerId = -1;
};

// One section being written: narrows the byte limit to the budget while it
// lives, and either keeps what was written or puts the stream back as it
// was at the start of the section.
class SectionWriter {
public:
    SectionWriter(mox2::io::BitStream& stream, unsigned maxBytes);
    ~SectionWriter();
    SectionWriter(const SectionWriter&) = delete;
    SectionWriter& operator=(const SectionWriter&) = delete;

    // Reserves the header bits at the start; false (and nothing left
    // written) when they do not fit.
    bool reserve(unsigned headerBits);
    // Nothing is sent: cursor and size back to the start; returns 0.
    int abandon();
    // Goes back to the reserved header and lets `fill` write it.
    template <class Fill>
    void fillHeader(Fill fill)
    {
        m_stream.setWritePosition(m_start);
        fill(m_stream);
        m_stream.restoreWritePosition();
    }
    int bytesAdded() const;

private:
    mox2::io::BitStream& m_stream;
    unsigned m_savedLimit;
    unsigned m_startBytes;
    mox2::io::BSPosition m_start;
};

} // namespace vorn::qz

/*
 * Implements the reference counting shared by stream managers and the bracket around one packet
 * section. A SectionWriter narrows the stream's limit when made, reserve leaves room for a header,
 * and the caller writes the body, then either fills the header or calls abandon. The destructor
 * gives back the old limit.
 */
#include "net/connection/StreamManager.h"

#include <algorithm>
#include <cstring>

namespace vorn::qz {

int StreamManagerBase::release()
{
    if (--m_refCount > 0)
        return m_refCount;
    delete this;
    return 0;
}

mox2::IBase* StreamManagerBase::queryInterface(unsigned iid) const
{
    // No reference is added for the returned pointer.
    if (iid == mox2::IID_IBase || iid == IID_IStreamManager)
        return const_cast<StreamManagerBase*>(this);
    return nullptr;
}

SectionWriter::SectionWriter(mox2::io::BitStream& stream, unsigned maxBytes)
    : m_stream(stream), m_savedLimit(stream.getByteLimit()), m_startBytes(stream.getBytesUsed())
{
    // A stream without a limit stays without one.
    if (maxBytes != 0 && m_savedLimit != 0 && m_savedLimit > m_startBytes + maxBytes)
        m_stream.setByteLimit(m_startBytes + maxBytes);
    m_stream.getPosition(m_start);
}

SectionWriter::~SectionWriter()
{
    m_stream.setByteLimit(m_savedLimit);
}

bool SectionWriter::reserve(unsigned headerBits)
{
    m_stream.setCheckpoint();
    if (!m_stream.skipBits(headerBits)) {
        m_stream.rollbackToCheckpoint();
        return false;
    }
    m_stream.dropCheckpoint();
    return true;
}

int SectionWriter::abandon()
{
    // Zero what was written so the packet's unused bits stay zero.
    const unsigned from = m_start.bitPosition;
    // The size still marks the end of the written bits here, so it must be read before it is set
    // back below.
    const unsigned to = m_stream.getSizeBits();
    unsigned char* data = m_stream.getData();
    // A byte at a time; the first and last byte in part.
    unsigned bit = from;
    // For bits 13 up to 30, bits 13 to 15 are cleared here with mask 0xE0, byte 2 by the memset,
    // and bits 24 to 29 with mask 0x3F. The min covers a section that ends within its first byte.
    if (bit < to && bit % 8 != 0) {
        const unsigned end = std::min(to, (bit / 8 + 1) * 8);
        data[bit / 8] &= static_cast<unsigned char>(~(((1u << (end - bit)) - 1u) << (bit % 8)));
        bit = end;
    }
    if (bit < to) {
        const unsigned whole = (to - bit) / 8;
        std::memset(data + bit / 8, 0, whole);
        bit += whole * 8;
    }
    if (bit < to)
        data[bit / 8] &= static_cast<unsigned char>(~((1u << (to - bit)) - 1u));
    m_stream.setPosition(m_start);
    m_stream.setSizeBytes(m_startBytes);
    m_stream.clearError();
    return 0;
}

int SectionWriter::bytesAdded() const
{
    return static_cast<int>(m_stream.getBytesUsed() - m_startBytes);
}

} // namespace vorn::qz

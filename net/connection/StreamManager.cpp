#include "net/connection/StreamManager.h"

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
    const unsigned to = m_stream.getSizeBits();
    unsigned char* data = m_stream.getData();
    for (unsigned bit = from; bit < to; ++bit)
        data[bit / 8] &= static_cast<unsigned char>(~(1u << (bit % 8)));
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

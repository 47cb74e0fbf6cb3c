// Downloads: blocks sent and confirmed in order, whole resends; on the
// server a client's transfer is read bit for bit and thrown away.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConnectionTestSupport.h"
#include "net/connection/DownloadManager.h"

using namespace vorn::qz;
using namespace conntest;
using vorn::mox2::io::BitStream;

namespace {

Sent send(DownloadManager& manager, unsigned packetBytes)
{
    return sendSection(manager, packetBytes, 0);
}

// Byte i holds i modulo 256, so byte 257 is 1. Neighbouring bytes differ, and a shifted or swapped
// piece of data shows up.
std::vector<unsigned char> payload(std::size_t n)
{
    std::vector<unsigned char> data(n);
    for (std::size_t i = 0; i < n; ++i)
        data[i] = static_cast<unsigned char>(i);
    return data;
}

} // namespace

TEST(DownloadSending, DataTransferInRoomyPacketsMatchesTheFormat)
{
    ASSERT_FALSE(sections().empty()) << "sections.py did not run";
    DownloadManager manager;
    const std::vector<unsigned char> data = payload(300);
    ASSERT_TRUE(manager.enqueueDataForUpload(data.data(), 300));
    const Sent sent = send(manager, 1024);
    EXPECT_EQ(sent.section, section("download_300").bytes);
    EXPECT_EQ(sent.status.downloadCount, 4u);
    EXPECT_EQ(sent.status.downloadBlockIndex, 0u);
    // Nothing has been acknowledged yet, but a block in flight is not repeated until its packet is
    // reported lost.
    EXPECT_EQ(send(manager, 1024).bytes, 0);

    // Null data and a length of 0 are refused on entry. A file name may have up to 127 characters;
    // 128 are too many.
    EXPECT_FALSE(manager.enqueueDataForUpload(nullptr, 3));
    EXPECT_FALSE(manager.enqueueDataForUpload(data.data(), 0));
    EXPECT_TRUE(manager.enqueueFileForUpload(0, std::string(127, 'n')));
    EXPECT_FALSE(manager.enqueueFileForUpload(0, std::string(128, 'n')));
}

TEST(DownloadSending, WindowAndInOrderConfirmation)
{
    DownloadManager manager;
    // The count is the blocks in flight plus one: 1 when nothing was sent, 15 with fourteen blocks
    // out.
    EXPECT_EQ(manager.getNumUnconfirmed(), 1);
    const std::vector<unsigned char> data = payload(4000);
    ASSERT_TRUE(manager.enqueueDataForUpload(data.data(), 4000));
    // Packets of 40 bytes make 4000 bytes last for more than fourteen blocks, so it is the window
    // that stops the sending and not the end of the data.
    for (unsigned i = 0; i < 14; ++i) {
        const Sent sent = send(manager, 40);
        ASSERT_GT(sent.bytes, 0);
        EXPECT_EQ(sent.status.downloadBlockIndex, i);
    }
    EXPECT_EQ(manager.getNumUnconfirmed(), 15);
    // Fourteen unconfirmed blocks, 0 to 13, fill the window, so a fifteenth does not go out.
    EXPECT_EQ(send(manager, 40).bytes, 0);

    notice(manager, false); // block 0 lost
    notice(manager, true);  // block 1 waits for it
    EXPECT_EQ(manager.confirmedBlockCount(), 0);
    // A lost block is already inside the window, so it may go again while new ones have to wait.
    const Sent resend = send(manager, 40);
    EXPECT_EQ(resend.status.downloadBlockIndex, 0u);
    for (int i = 2; i < 14; ++i)
        notice(manager, true);
    EXPECT_EQ(manager.confirmedBlockCount(), 0);
    // Blocks 1 to 13 had arrived but were held back by block 0. Its delivery confirms all fourteen
    // at once and empties the window.
    notice(manager, true); // the resent block 0
    EXPECT_EQ(manager.confirmedBlockCount(), 14);
    EXPECT_EQ(manager.getNumUnconfirmed(), 1);
}

TEST(DownloadSending, LostBlockGoesAgainOnlyWhole)
{
    DownloadManager manager;
    const std::vector<unsigned char> data = payload(300);
    manager.enqueueDataForUpload(data.data(), 300);
    const Sent first = send(manager, 1024);
    notice(manager, false);
    // Too small for the whole block: nothing goes, nothing is lost.
    EXPECT_EQ(send(manager, 100).bytes, 0);
    EXPECT_EQ(manager.getError(), 0);
    const Sent again = send(manager, 1024);
    // The resend has to be the same bit for bit, as the receiver places it by its block index.
    EXPECT_EQ(again.section, first.section);
    notice(manager, true);
    EXPECT_EQ(manager.confirmedBlockCount(), 1);
}

TEST(DownloadReceiving, TransfersAreReadAndDiscarded)
{
    struct Case {
        const char* name;
        uint64_t bytes;
    } cases[] = {{"download_300", 300}, {"download_file_then_data", 5}};
    for (const Case& c : cases) {
        DownloadManager manager;
        ReadStream in(section(c.name).bytes);
        ASSERT_TRUE(manager.processReceivedPacket(&in.stream)) << c.name;
        // The data is thrown away, but the section must be read to its exact end, or a following
        // section would be read from the wrong bit.
        EXPECT_EQ(in.stream.getReadPosition(), section(c.name).bits) << c.name;
        EXPECT_EQ(manager.transfersDiscarded(), 1) << c.name;
        EXPECT_EQ(manager.bytesDiscarded(), c.bytes) << c.name;
    }
    // A client-named file is never written.
    EXPECT_FALSE(std::filesystem::exists("maps/x.txt"));
}

TEST(DownloadReceiving, BlocksAreRebuiltInIndexOrder)
{
    DownloadManager manager;
    for (const char* name : {"download_block_1", "download_block_2"}) {
        ReadStream in(section(name).bytes);
        ASSERT_TRUE(manager.processReceivedPacket(&in.stream)) << name;
    }
    // Blocks 1 and 2 are held, since what they continue is not known before block 0 has come. Then
    // all three are taken in index order and their transfers end together, with 7 bytes in all.
    EXPECT_EQ(manager.transfersDiscarded(), 0);
    ReadStream in(section("download_block_0").bytes);
    ASSERT_TRUE(manager.processReceivedPacket(&in.stream));
    EXPECT_EQ(manager.transfersDiscarded(), 3);
    EXPECT_EQ(manager.bytesDiscarded(), 7u);
}

TEST(DownloadReceiving, LyingSectionsFailWithError2)
{
    for (const char* name : {"download_length_200", "download_type_5", "download_past_total", "download_cut"}) {
        // A new manager for each name, so that the error checked is the one this section caused.
        DownloadManager manager;
        ReadStream in(section(name).bytes);
        EXPECT_FALSE(manager.processReceivedPacket(&in.stream)) << name;
        EXPECT_EQ(manager.getError(), 2) << name;
        // The manager reports the bad section through its own error code and leaves the stream's
        // error flag clear.
        EXPECT_FALSE(in.stream.hasError()) << name;
    }
}

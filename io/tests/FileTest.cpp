/*
 * Tests the checksum, the File wrapper, the io module's class list and the loading of cell maps,
 * mostly through the global fileManager pointer. The GlobalVfs fixture builds a manager over a
 * temp folder and assigns it to that pointer before the test body runs, because File and the
 * checksum code take only a path and no manager. Its destructor releases the manager and clears
 * the pointer. The cell map test also relies on a process-wide file opener, which it swaps out and
 * has to put back.
 */
#include "io/archives/Crc32.h"
#include "io/files/File.h"
#include "io/files/FileManager.h"
#include "io/archives/FlatArchive.h"
#include "io/module/IOFileModule.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ArchiveWriter.h"
#include "core/memory/CompressedMap.h"
#include "core/tests/TempDir.h"
#include "io/module/IoModule.h"
#include "IoModuleSupport.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;

namespace {

// The global file manager over the POSIX file system, in a temp folder.
struct GlobalVfs : ::testing::Test {
    TempDir dir;
    GlobalVfs()
    {
        fileManager = static_cast<IFileManager*>(FileManager::create(IID_IFileManager, nullptr));
        IFileSystem* unix = static_cast<IFileSystem*>(UnixFileSystem::create(IID_IFileSystem, nullptr));
        fileManager->setBaseSystem(unix);
        // The fixture gives up its reference right after setBaseSystem, so from here on the file
        // system lives by the manager's reference alone.
        unix->release();
    }
    ~GlobalVfs() override
    {
        fileManager->release();
        // Cleared so that nothing running between tests can reach the released manager.
        fileManager = nullptr;
    }
};

} // namespace

TEST(Crc32, Bzip2CheckValue)
{
    const auto* digits = reinterpret_cast<const unsigned char*>("123456789");
    unsigned int out = 0;
    // The value fits a CRC that takes the high bit first; the common reflected CRC-32 gives
    // 0xCBF43926 for the same nine digits. Table entry 1 tells the two apart as well: shifted high
    // bit first, the single set bit falls out on the last of eight steps and leaves just the
    // polynomial 0x04C11DB7.
    EXPECT_EQ(Crc32::crc32(&out, digits, 9), 0xFC891918u);
    EXPECT_EQ(out, 0xFC891918u);
    // A null result pointer is allowed, and a length of zero or below gives 0 without reading the
    // data.
    EXPECT_EQ(Crc32::crc32(nullptr, digits, 0), 0u);
    EXPECT_EQ(Crc32::crc32(nullptr, digits, -5), 0u);
    EXPECT_EQ(Crc32::table()[1], 0x04C11DB7u);
}

TEST_F(GlobalVfs, FileChecksum)
{
    TempDir::put("sum.bin", "xx123456789yy");
    unsigned int out = 7;
    EXPECT_FALSE(Crc32::calcFileCheckSum("missing.bin", &out, 0, 0));
    EXPECT_EQ(out, 7u);
    // Offset 2 and length 9 pick out just the digits between "xx" and "yy", so the check value
    // from the test above must come back. A failed call leaves the output as it was, here 7.
    EXPECT_TRUE(Crc32::calcFileCheckSum("sum.bin", &out, 2, 9));
    EXPECT_EQ(out, 0xFC891918u);
    // A length of 0 means up to the end of the file, so all 13 bytes are summed.
    EXPECT_TRUE(Crc32::calcFileCheckSum("SUM.bin", &out, 0, 0));
    EXPECT_EQ(out, Crc32::crc32(nullptr, reinterpret_cast<const unsigned char*>("xx123456789yy"), 13));
}

TEST_F(GlobalVfs, TypedValuesAndBareText)
{
    {
        // The inner scope matters: the File's destructor closes the stream before the bytes are
        // read back from disk.
        File f("out.bin", FMCreate, FAWrite, 0);
        ASSERT_TRUE(f.isOpen());
        EXPECT_TRUE(f.write(std::string("abc")));
        EXPECT_TRUE(f.write(-2));
        EXPECT_TRUE(f.write(1.5f));
        std::ostringstream text;
        text << "z" << 9;
        // For a string stream the result is the number of bytes written, where the typed writes
        // above report success or failure.
        EXPECT_EQ(f.write(text), 2u);
    }
    const std::string bytes = TempDir::get("out.bin");
    // Values are written bare, with no length prefix and no closing zero. The int begins at offset
    // 3, the float at 7 and the text at 11.
    ASSERT_EQ(bytes.size(), 3u + 4u + 4u + 2u);
    EXPECT_EQ(bytes.substr(0, 3), "abc");
    EXPECT_EQ(bytes.substr(11), "z9");

    File f;
    ASSERT_TRUE(f.open("out.bin", FMOpen, FARead, 0));
    char text[3];
    EXPECT_EQ(f.read(text, 3), 3u);
    int i = 0;
    float x = 0;
    EXPECT_TRUE(f.read(i));
    EXPECT_TRUE(f.read(x));
    EXPECT_EQ(i, -2);
    EXPECT_EQ(x, 1.5f);
    EXPECT_TRUE(f.seek(SOEnd, -1));
    EXPECT_EQ(f.getAvailableBytes(), 1u);
    f.close();
    EXPECT_FALSE(f.isOpen());
    // Reading from a closed File delivers 0 bytes and does not need an open stream.
    EXPECT_EQ(f.read(text, 1), 0u);

    TempDir::put("bool.bin", std::string(1, '\x02'));
    ASSERT_TRUE(f.open("bool.bin", FMOpen, FARead, 0));
    bool b = false;
    EXPECT_TRUE(f.read(b));
    // The byte is copied out with memcpy because a bool that holds 2 cannot be compared reliably
    // as a bool.
    unsigned char raw;
    std::memcpy(&raw, &b, 1);
    EXPECT_EQ(raw, 2); // stored unchanged
    // The File still had bool.bin open. A failed open also gives up the earlier stream, so the
    // object ends up closed and not on its old file.
    EXPECT_FALSE(f.open("missing.bin", FMOpen, FARead, 0));
    EXPECT_FALSE(f.isOpen());
}

TEST_F(GlobalVfs, LineReader)
{
    TempDir::put("lines.txt", "a\n\nb");
    File f("lines.txt", FMOpen, FARead, 0);
    std::string line;
    EXPECT_TRUE(f.read(line, '\n'));
    EXPECT_EQ(line, "a");
    // An empty line returns false and leaves the string alone, but its delimiter is consumed, so
    // the next call reaches "b". The end of the file returns false too; the result alone does not
    // tell the two apart.
    EXPECT_FALSE(f.read(line, '\n'));
    EXPECT_EQ(line, "a");
    EXPECT_TRUE(f.read(line, '\n'));
    EXPECT_EQ(line, "b");
    EXPECT_FALSE(f.read(line, '\n'));

    // Long enough to show that a line is put together from several pieces if need be, and that the
    // text after its delimiter is not lost.
    const std::string longLine(10000, 'L');
    TempDir::put("long.txt", longLine + "\nend");
    File g("long.txt", FMOpen, FARead, 0);
    EXPECT_TRUE(g.read(line, '\n'));
    EXPECT_EQ(line, longLine);
    EXPECT_TRUE(g.read(line, '\n'));
    EXPECT_EQ(line, "end");
}

TEST(IOFileModule, ClassListAndCreateContract)
{
    IOFileModule module;
    std::vector<ClassRegInfo> classes;
    module.getClassList(classes);
    ASSERT_EQ(classes.size(), 8u);
    EXPECT_EQ(classes[3].className, "vorn.mox2.io.ArchiveHandler.ZIP");
    EXPECT_EQ(classes[4].classId, CID_FlatArchiveHandler);
    EXPECT_EQ(classes[0].className, "vorn.mox2.io.FileManager.Standard");
    EXPECT_EQ(classes[2].classId, CID_UnixFileSystem);
    EXPECT_EQ(classes[2].className, "vorn.mox2.io.FileSystem.Unix");
    std::vector<SingletonRegInfo> singletons;
    module.getSingletonList(singletons);
    EXPECT_TRUE(singletons.empty());
    EXPECT_EQ(module.queryInterface(IID_IModule), &module);
    EXPECT_EQ(module.queryInterface(IID_IClassServer), &module);
    EXPECT_EQ(module.queryInterface(IID_IFileSystem), nullptr);

    // Any non-null outer object makes create fail, for each class in the list. So does asking for
    // IID_IArchive, which none of the classes offers.
    IOFileModule outer;
    for (const ClassRegInfo& info : classes) {
        EXPECT_EQ(info.create(IID_IBase, &outer), nullptr) << info.className;
        EXPECT_EQ(info.create(IID_IArchive, nullptr), nullptr) << info.className;
        IBase* object = info.create(IID_IBase, nullptr);
        ASSERT_NE(object, nullptr) << info.className;
        // Release returns the count that remains, so 0 proves that create handed out exactly one
        // reference.
        EXPECT_EQ(object->release(), 0) << info.className; // one reference
    }
}

// Material maps live in the level archives: with the io module started the
// maps' files go through the file manager, so a mounted archive serves them.
TEST_F(GlobalVfs, CellMapsLoadFromMountedArchives)
{
    // Started once a process: its console commands stay registered.
    vorn::mox2::io::testing::startedIoModule();
    IArchiveHandler* handler =
        static_cast<IArchiveHandler*>(FlatArchiveHandler::create(IID_IArchiveHandler, nullptr));
    fileManager->addArchiveHandler(handler);
    handler->release();

    // A block-structured file saved through io, and an 8-bit file made here.
    CompressedMap source(0, 2, 4, 8, 8);
    source.addSpecialCellRange(0, 15);
    // Pixels are set while the map is unpacked, and it is packed again before saving.
    source.unPack();
    // The half with y below 128 is all 7 and the other half varies, so the saved file has both
    // uniform areas and areas that need blocks of their own. The block counts are compared at the
    // end for that reason.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            source.setPixel(x, y, y < 128 ? 7u : static_cast<unsigned>((x * 3 + y) % 16));
    source.pack();
    ASSERT_TRUE(source.saveRawFile("Saved/Material.map"));
    std::string eightBit(256 * 256, '\0');
    // The index splits into x = i % 256 and y = i / 256. For i = 259 that is x = 3 and y = 1,
    // which gives (3 + 5) % 16 = 8, the value the pixel check below expects at that place.
    for (size_t i = 0; i < eightBit.size(); ++i)
        eightBit[i] = static_cast<char>((i % 256 + i / 256 * 5) % 16);

    TempDir::put("mod/archives/levels.mxa", fixture::FlatArchiveWriter()
                                                 .add("levels/island/material.raw", eightBit)
                                                 .add("levels/island/material.map", TempDir::get("saved/material.map"))
                                                 .build());
    ASSERT_TRUE(fileManager->addArchive("mod/Archives", "levels.mxa"));

    CompressedMap fromRaw(0, 2, 4, 8, 8);
    fromRaw.addSpecialCellRange(0, 15);
    ASSERT_TRUE(fromRaw.load8BitRawFile("Levels/Island/Material.raw"));
    CompressedMap fromMap(0, 2, 4, 8, 8);
    ASSERT_TRUE(fromMap.loadRawFile("levels/island/material.map"));
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            ASSERT_EQ(fromRaw.getPixel(x, y), static_cast<unsigned>((x + y * 5) % 16)) << x << "," << y;
            ASSERT_EQ(fromMap.getPixel(x, y), source.getPixel(x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(fromMap.getPrivateBlockCount(), source.getPrivateBlockCount());
    CompressedMap missing(0, 2, 4, 8, 8);
    EXPECT_FALSE(missing.loadRawFile("levels/island/none.map"));

    // Without the io module's opener (as after its close) the maps read
    // plain files only.
    setCellMapFileOpener(nullptr);
    EXPECT_FALSE(fromRaw.load8BitRawFile("levels/island/material.raw"));
    // The module is started once per process and will not set the opener again, so leaving it null
    // would break map loading in later tests.
    setCellMapFileOpener(&openCellMapFile);
}

/*
 * Saves the self-test records to text and binary tree files and loads them back, directly and
 * through console commands. The usual pattern is to save, scramble the live list and load again,
 * so that a passing check can only come from the file. loadResult starts with " XML " or " BIN "
 * and shows which form was used. Binary saving and loading are switched on separately; with both
 * on, a text file is still written and serves as the fallback for an unusable binary image.
 */
#include "TreeFixture.h"

#include "reflection/wrappers/SimpleWrapperMan.h"
#include "reflection/trees/WrapperBinaryTree.h"
#include "reflection/templates/BindingHelpers.h"

#include <cstdio>
#include <cstdlib>

using namespace vorn;
using namespace vorn::mox2;

namespace {

class TreeFileTest : public rtest::TreeFiles {
protected:
    // Gives w_test's class both as the pointer type and as the object's own type, with no
    // downcast.
    const WNodePtr testNode{w_test, typeid(W_Test*), false, nullptr, typeid(W_Test)};
    bool save(const char* name = "trees/t") { return saveWrapTree(name, testNode, nullptr, "testRoot/"); }
    // Changes the saved state of the self-test list.
    void scramble() {
        // Needs at least two records. The list holds raw pointers, so the last record is deleted
        // before its slot is dropped; two remain, and a later count of three proves that the load
        // recreated one.
        test_struct_vec[0]->num = 99;
        test_struct_vec[1]->m_name = "renamed";
        delete test_struct_vec.back();
        test_struct_vec.pop_back();
    }
    void expectRestored(int firstNum) {
        // A failed ASSERT leaves only this helper, not the calling test; it keeps the lines below
        // from indexing a short list.
        ASSERT_EQ(test_struct_vec.size(), 3u);
        EXPECT_EQ(test_struct_vec[0]->num, firstNum);
        // The cast succeeds only if the record was recreated as its derived class, which the file
        // names in TYPE.
        EXPECT_NE(dynamic_cast<Test_Struct_Inh*>(test_struct_vec[1]), nullptr);
        EXPECT_EQ(test_struct_vec[2]->complex_type.text, "test");
    }
};

TEST_F(TreeFileTest, TextRoundTripThroughFiles) {
    const int firstNum = test_struct_vec[0]->num;
    test_struct_vec[0]->overtimeDist.m_samples[30] = 2;
    test_struct_vec[0]->overtimeDist.setKey(30);
    ASSERT_TRUE(save());
    EXPECT_TRUE(rtest::tempFileExists("trees/t.wst"));
    EXPECT_FALSE(rtest::tempFileExists("trees/t.wbt"));
    EXPECT_EQ(wrapperTreeAutoReloadMan().files().count("trees/t.wst"), 1u);
    const std::string text = rtest::readTempFile("trees/t.wst");
    EXPECT_NE(text.find("<testRoot\n        test_val = \"3.14\">"), std::string::npos);
    EXPECT_NE(text.find("TYPE = \"Test_Struct_Inh\""), std::string::npos);
    scramble();
    ASSERT_TRUE(loadWrapTree("trees/t", true));
    expectRestored(firstNum);
    EXPECT_TRUE(test_struct_vec[0]->overtimeDist.isKey(30));
    EXPECT_EQ(loadResult.rfind(" XML ", 0), 0u);
}

TEST_F(TreeFileTest, BinaryBesideTextAndFallbackOnBadImages) {
    const int firstNum = test_struct_vec[0]->num;
    setEnableBinarySave(true);
    setEnableBinaryLoad(true);
    ASSERT_TRUE(save());
    const std::string image = rtest::readTempFile("trees/t.wbt");
    ASSERT_GT(image.size(), 24u);
    // The length of 20 takes in the zero byte that ends the 19-character version text.
    EXPECT_EQ(image.substr(0, 20), std::string("WrapBinTreeVers-1.4", 20));
    scramble();
    ASSERT_TRUE(loadWrapTree("trees/t", true));
    EXPECT_EQ(loadResult.rfind(" BIN ", 0), 0u);
    expectRestored(firstNum);

    std::string badIndex = image;
    badIndex[20] = '\x7f';  // table count far beyond the image
    // Four kinds of damage: an image cut short by three bytes, another version with the rest
    // unchanged, an impossible count and an empty file. Each must fall back to the text and still
    // restore all records.
    const std::string bad[] = {image.substr(0, image.size() - 3), "WrapBinTreeVers-9.9" + image.substr(19),
                               badIndex, std::string()};
    for (const std::string& b : bad) {
        rtest::writeTempFile("trees/t.wbt", b);
        scramble();
        EXPECT_TRUE(loadWrapTree("trees/t", true));
        EXPECT_EQ(loadResult.rfind(" XML ", 0), 0u);
        expectRestored(firstNum);
    }
}

TEST_F(TreeFileTest, FileNamesKeepTextAndBinaryApart) {
    EXPECT_EQ(createFilename("a/b", "wst"), "a/b.wst");
    // createFilename takes the dot in the directory for an extension and adds none, while
    // binaryFilename looks at the last component only. A name already ending in .wbt has no
    // separate binary name and gives an empty string.
    EXPECT_EQ(createFilename("dir.v2/b", "wst"), "dir.v2/b");
    EXPECT_EQ(binaryFilename("a/b"), "a/b.wbt");
    EXPECT_EQ(binaryFilename("x.wst"), "x.wbt");
    EXPECT_EQ(binaryFilename("dir.v2/b"), "dir.v2/b.wbt");
    EXPECT_EQ(binaryFilename("x.wbt"), "");
    setEnableBinarySave(true);
    ASSERT_TRUE(saveWrapTree("keep.wst", testNode, nullptr, "testRoot/"));
    EXPECT_EQ(rtest::readTempFile("keep.wst").rfind("<?xml", 0), 0u);
    EXPECT_TRUE(rtest::tempFileExists("keep.wbt"));
}

TEST_F(TreeFileTest, RefusesFilesForAnotherRootAndBadVersions) {
    setEnableBinarySave(true);
    ASSERT_TRUE(save());
    scramble();
    EXPECT_FALSE(loadWrapTree("trees/t", true, nullptr, "gameMode"));
    setEnableBinaryLoad(true);
    // Repeated with binary loading on, so that both forms refuse a file for another root. The
    // count of two below shows that nothing was applied.
    EXPECT_FALSE(loadWrapTree("trees/t", true, nullptr, "gameMode"));
    EXPECT_EQ(test_struct_vec.size(), 2u);
    // The expected root is compared without regard to case.
    EXPECT_TRUE(loadWrapTree("trees/t", true, nullptr, "testroot"));
    EXPECT_EQ(test_struct_vec.size(), 3u);

    rtest::writeTempFile("old.wst", "<?xml version=\"1.0\"?>\n<WRAPPER_TREE VERS=\"1.0\"><testRoot/></WRAPPER_TREE>");
    EXPECT_FALSE(loadWrapTree("old", true));
    // The version is right here, but there is no root node inside to load.
    rtest::writeTempFile("empty.wst", "<?xml version=\"1.0\"?>\n<WRAPPER_TREE VERS=\"1.1\"></WRAPPER_TREE>");
    EXPECT_FALSE(loadWrapTree("empty", true));
    setWrapperFileCallbacks(nullptr, nullptr, nullptr);
    EXPECT_FALSE(save());
    EXPECT_FALSE(loadWrapTree("trees/t", true));
}

TEST_F(TreeFileTest, KeyedFilesAreEncipheredAndNotReloaded) {
    // An earlier save under this name could have left an entry, which would spoil the count below.
    wrapperTreeAutoReloadMan().remove("sec.wst");
    ASSERT_TRUE(saveWrapTree("sec", testNode, "k3y", "testRoot/"));
    EXPECT_EQ(rtest::readTempFile("sec.wst").find("<?xml"), std::string::npos);
    EXPECT_EQ(wrapperTreeAutoReloadMan().files().count("sec.wst"), 0u);
    scramble();
    // Without the key the text does not start with the expected header, so the load fails and the
    // scrambled list is still there for the keyed load to restore.
    EXPECT_FALSE(loadWrapTree("sec", true));
    EXPECT_TRUE(loadWrapTree("sec", true, "k3y"));
    EXPECT_EQ(test_struct_vec.size(), 3u);
}

TEST_F(TreeFileTest, ValuesTheTextCannotCarryStillLoadBack) {
    // The list is not scrambled: memory keeps the original characters until the load replaces them
    // with the altered ones from the file.
    test_struct_vec[0]->m_name = "a \"quoted\"\nname";
    test_struct_vec[1]->complex_type.text = "x\"y";
    ASSERT_TRUE(save());
    ASSERT_TRUE(loadWrapTree("trees/t", true));
    ASSERT_EQ(test_struct_vec.size(), 3u);
    EXPECT_EQ(test_struct_vec[0]->m_name, "a 'quoted' name");
    EXPECT_EQ(test_struct_vec[1]->complex_type.text, "x'y");
}

TEST_F(TreeFileTest, BinaryWriterRefusesValuesOf64KiB) {
    // 70000 characters exceed what a 16-bit length can hold, 65535.
    test_struct_vec[0]->m_name = std::string(70000, 'n');
    setEnableBinarySave(true);
    EXPECT_FALSE(save());  // the text file is written, the binary one is refused
    EXPECT_TRUE(rtest::tempFileExists("trees/t.wst"));
    EXPECT_FALSE(rtest::tempFileExists("trees/t.wbt"));
    test_struct_vec[0]->m_name = std::string(5000, 'n');  // beyond the old 4 KiB scratch area
    EXPECT_TRUE(save());
    setEnableBinaryLoad(true);
    // Changed in memory, so the 5000 characters checked below must come from the binary image.
    test_struct_vec[0]->m_name = "short";
    ASSERT_TRUE(loadWrapTree("trees/t", true));
    EXPECT_EQ(loadResult.rfind(" BIN ", 0), 0u);
    EXPECT_EQ(test_struct_vec[0]->m_name.size(), 5000u);
}

TEST_F(TreeFileTest, CommandsThroughTheDottedPathConsole) {
    std::string answer;
    G_simple_line_parser->execute_line("testRoot.FILE.saveTree", answer);
    EXPECT_EQ(answer, "Success saving tree to file \"test_trees/test_structs\"");
    EXPECT_TRUE(rtest::tempFileExists("test_trees/test_structs.wst"));
    scramble();
    G_simple_line_parser->execute_line("testRoot.FILE.loadTree", answer);
    EXPECT_EQ(answer.rfind("Success loading tree from file\"test_trees/test_structs\"  XML ", 0), 0u) << answer;
    EXPECT_EQ(test_struct_vec.size(), 3u);
    G_simple_line_parser->execute_line("testRoot.FILE.testTree", answer);
    EXPECT_EQ(answer.rfind("All tests passed!  XML ", 0), 0u) << answer;
    EXPECT_NE(answer.find(" BIN: "), std::string::npos);
    G_simple_line_parser->execute_line("testRoot.FILE.clearTree", answer);
    EXPECT_TRUE(test_struct_vec.empty());
    // clearTree left the list empty, so the records are built anew.
    reset_test_structs();

    // One string may hold several commands, one per line.
    executeConsoleString("console.enableBinarySave 1\nconsole.enableBinaryLoad 1\n");
    EXPECT_TRUE(enableBinarySave());
    EXPECT_TRUE(enableBinaryLoad());
    // The last command has no line break, and the long run of blanks after the 0 must not change
    // its value.
    executeConsoleString("console.enableBinarySave 0" + std::string(400, ' '));
    EXPECT_FALSE(enableBinarySave());
}

TEST_F(TreeFileTest, SelfTestRecords) {
    auto* t = new TestStruct();
    EXPECT_EQ(t->val, 7 * t->num);
    EXPECT_EQ(t->innerRecord.num, 10 * t->num);
    EXPECT_EQ(t->ts2, &t->innerRecord);
    EXPECT_EQ(t->m_name, "test_" + std::to_string(t->num) + "_" + std::to_string(t->val));
    EXPECT_FLOAT_EQ(t->test_meth(2, 1.5f, true), 3.0f);
    EXPECT_FLOAT_EQ(t->test_meth(2, 1.5f, false), 3.5f);
    delete t;
    // test_raw_tree drops the pointers from the list, so this copy is the only way left to delete
    // the old records.
    const std::vector<TestStruct*> before = test_struct_vec;
    test_raw_tree(3);  // empties the list without deleting the records
    for (TestStruct* r : before) delete r;
    ASSERT_EQ(test_struct_vec.size(), 3u);
    EXPECT_EQ(test_struct_vec[2]->m_name, "TEST_5.0");
    EXPECT_EQ(test_struct_vec[2]->innerRecord.val, 200);

    std::string answer;
    // The console splits paths at dots, so "TEST_5.0" falls into "TEST_5" and "0" and cannot be
    // addressed. Renaming the record to "first" makes it reachable.
    G_simple_line_parser->execute_line("testRoot.test_vec.TEST_5.name first", answer);
    EXPECT_EQ(answer, "Error unknown function TEST_5");
    test_struct_vec[0]->set_name("first");
    // The third argument is left out and filled by its default: 3 is 2 * 1.5, whereas adding would
    // give 3.5.
    G_simple_line_parser->execute_line("testRoot.test_vec.first.test_meth 2 1.5", answer);
    EXPECT_EQ(answer, "3");
    G_simple_line_parser->execute_line("testRoot.test_vec.first.sub_group.vec 9/8/7/6", answer);
    EXPECT_EQ(test_struct_vec[0]->vec.x, 9.0f);
}

TEST_F(TreeFileTest, GroupNamesAreSingleSafeComponents) {
    EXPECT_EQ(groupTreeFileName("jungle"), "wrapperTest/jungle");
    // Separators, dot names and an empty name are answered with an empty string, so a group name
    // cannot lead out of the wrapperTest directory.
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "/abs"}) EXPECT_EQ(groupTreeFileName(bad), "") << bad;
    BasicWrapperTreeFileInfo<void> fixed("fixed/name");
    // A fixed file name does not depend on the node, so an empty one will do.
    EXPECT_EQ(fixed.filename(WNodePtr()), "fixed/name");
}

} // namespace

namespace {
TEST_F(TreeFileTest, AppliesAHandWrittenBinaryImage) {
    // The environment variable takes precedence over the directory compiled in, so the corpus can
    // be found from another source location.
    const char* src = std::getenv("GAMEHOST_SOURCE_DIR");
    const std::string path = std::string(src ? src : GAMEHOST_SOURCE_ROOT) + "/fuzz/corpus/wbt_reader/full.wbt";
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string bytes;
    char buf[512];
    // The block size is no limit: reading goes on until fread returns 0, and the shorter last
    // block is appended by its actual length.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    std::fclose(f);
    WrapperBinaryTree::FlatBinaryTree image;
    image.assign(bytes.data(), bytes.size());
    // The root's name can be read before anything is applied to the live records.
    EXPECT_EQ(WrapperBinaryTree::rootName(image), "testRoot");
    ASSERT_TRUE(WrapperBinaryTree(Wrapper::RootNodePtr).setBinaryTree(image, true));
    ASSERT_EQ(test_struct_vec.size(), 3u);
    EXPECT_EQ(test_struct_vec[0]->num, 42);
    EXPECT_EQ(test_struct_vec[0]->m_name, "renamed");
    auto* inh = dynamic_cast<Test_Struct_Inh*>(test_struct_vec[1]);
    ASSERT_NE(inh, nullptr);
    EXPECT_EQ(inh->new_val, 5);
    EXPECT_EQ(inh->randDist.m_kind, CRDNormal);
    EXPECT_EQ(static_cast<int>(inh->testComplexEnum), -4);
    EXPECT_EQ(test_struct_vec[2], nullptr);  // a "nil" item
    image.m_data[image.m_size - 1] ^= 1;     // trailing bytes after the tree
    // The image must be used up exactly: a single byte more than the tree needs makes the load
    // fail.
    const std::string extra = bytes + "x";
    image.assign(extra.data(), extra.size());
    EXPECT_FALSE(WrapperBinaryTree(Wrapper::RootNodePtr).setBinaryTree(image, true));
}
} // namespace

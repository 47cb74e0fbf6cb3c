// The world's template commands over the real registry: create, name,
// listTemplateClasses and the eleven flag bits.

#include "TemplBaseTestSupport.h"

namespace templbasetest {
namespace {

using Commands = TemplBaseTest;

std::size_t templateCount()
{
    return objectTemplateManager->getTemplateList().size();
}

TEST_F(Commands, CreateMatchesClassesByPrefixAndRefusesClashesAndEmptyNames)
{
    struct Case {
        std::vector<std::string> args;
        const char* answer;
        const char* activeAfter; // name of the active template, "" for none
        std::uint32_t classId;   // class of the active template
    };
    const Case cases[] = {
        {{"simpleobject", "rock_1"}, "rock_1", "rock_1", CID_SimpleObjectTemplate},
        // The same name and class again: nothing is made, nothing is active.
        {{"SimpleObject", "ROCK_1"}, "NoObjectTemplate", "", 0},
        {{"Sp", "spawn"}, "spawn", "spawn", CID_SpawnPointTemplate},
        // An unknown class keeps the active template.
        {{"NoSuchClass", "x"}, "NoObjectTemplate", "spawn", CID_SpawnPointTemplate},
        // A nameless template is not made either.
        {{"SimpleObject", ""}, "NoObjectTemplate", "spawn", CID_SpawnPointTemplate},
        // The empty class text finds the lowest id.
        {{"", "first"}, "first", "first", CID_BundleTemplate},
        // The same name in another class is a template of its own.
        {{"Bundle", "rock_1"}, "rock_1", "rock_1", CID_BundleTemplate},
        {{"free", "MultiPlayerFreeCamera"}, "MultiPlayerFreeCamera", "MultiPlayerFreeCamera", CID_FreeCameraTemplate},
    };
    std::size_t made = 0;
    for (const Case& c : cases) {
        const std::string line = c.args[0] + " " + c.args[1];
        EXPECT_EQ(call("ObjectTemplate", "create", c.args), c.answer) << line;
        if (std::string(c.answer) != "NoObjectTemplate")
            ++made;
        EXPECT_EQ(templateCount(), made) << line;
        IObjectTemplate* active = objectTemplateManager->getActiveObjectTemplate();
        if (*c.activeAfter == '\0') {
            EXPECT_EQ(active, nullptr) << line;
            EXPECT_EQ(call("ObjectTemplate", "name"), "Method is not active!") << line;
            continue;
        }
        ASSERT_NE(active, nullptr) << line;
        EXPECT_EQ(call("objecttemplate", "name"), c.activeAfter) << line;
        EXPECT_EQ(active->getClassID(), c.classId) << line;
    }
}

TEST_F(Commands, CreateIsActiveWithTheRegistryAndListingAlways)
{
    EXPECT_EQ(call("ObjectTemplate", "listTemplateClasses"),
              "Bundle\nCamera\nEntryPoint\nRotationalBundle\nSimpleObject\nSpawnPoint\nFreeCamera\n");
    IObjectTemplateManager* registry = objectTemplateManager;
    objectTemplateManager = nullptr;
    EXPECT_EQ(call("ObjectTemplate", "create", {"SimpleObject", "a"}), "Method is not active!");
    EXPECT_EQ(call("ObjectTemplate", "listTemplateClasses"), "");
    objectTemplateManager = registry;
    // Every command of the group needs full access.
    vorn::mox2::testing::FakeConsoleCaller player{mainConsoleObjects(), endUserAccess};
    EXPECT_EQ(player.call("ObjectTemplate", "listTemplateClasses"), "Unauthorized method!");
}

TEST_F(Commands, FlagPropertiesSetAndClearOneBitOfTheActiveTemplate)
{
    const struct {
        const char* name;
        std::uint32_t bit;
    } flags[] = {
        {"saveInSeparateFile", 0x1},     {"createNotInGrid", 0x2},
        {"createInvisible", 0x4},        {"createVisibleInEditor", 0x8},
        {"isNotSaveable", 0x10},         {"templateHasBeenUsed", 0x20},
        {"removeAtRestart", 0x200},      {"alwaysUseComplexCollisionLod", 0x400},
        {"hasMap", 0x800},               {"isBelowGround", 0x1000},
        {"isEntryPoint", 0x2000},
    };
    for (const auto& flag : flags)
        EXPECT_EQ(call("ObjectTemplate", flag.name), "Method is not active!") << flag.name;

    ASSERT_EQ(call("ObjectTemplate", "create", {"SimpleObject", "crate"}), "crate");
    IObjectTemplate* t = objectTemplateManager->getActiveObjectTemplate();
    // Bits no command names stay as they are.
    t->updateFlags(0x40 | 0x100, 0);
    for (const auto& flag : flags) {
        const std::uint32_t before = t->getFlags();
        EXPECT_EQ(call("ObjectTemplate", flag.name), "0") << flag.name;
        EXPECT_EQ(call("ObjectTemplate", flag.name, {"1"}), "") << flag.name;
        EXPECT_EQ(t->getFlags(), before | flag.bit) << flag.name;
        EXPECT_EQ(call("ObjectTemplate", flag.name), "1") << flag.name;
        // A value that does not read keeps the last one.
        EXPECT_EQ(call("ObjectTemplate", flag.name, {"yes"}), "") << flag.name;
        EXPECT_EQ(t->getFlags(), before | flag.bit) << flag.name;
        EXPECT_EQ(call("ObjectTemplate", flag.name, {"0"}), "") << flag.name;
        EXPECT_EQ(t->getFlags(), before) << flag.name;
    }
    EXPECT_EQ(t->getFlags() & (0x40 | 0x100), 0x40u | 0x100u);
}

} // namespace
} // namespace templbasetest

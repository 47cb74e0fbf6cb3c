// The settings records and their manager: case-blind names, ids that are
// never reused, records that outlive their deletion, the used marks and the
// script a record came from.

#include <gtest/gtest.h>

#include <vector>

#include "net/replication/NetworkableInfo.h"

using namespace vorn::mox2;
using world::NetworkableInfo;
using world::NetworkableInfoManager;

namespace {

// The manager never frees its records; the tests give theirs back.
class InfoManagerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (io::INetworkableInfo* info : made)
            info->release();
    }
    io::INetworkableInfo* create(const std::string& name)
    {
        io::INetworkableInfo* info = manager.createNewInfo(name);
        if (info)
            made.push_back(info);
        return info;
    }
    NetworkableInfoManager manager;
    std::vector<io::INetworkableInfo*> made;
};

} // namespace

TEST(NetworkableInfo, StartsAtItsCreationValuesAndCapsPriorityAbove)
{
    NetworkableInfo info;
    EXPECT_FLOAT_EQ(info.getBasePriority(), 1.0f);
    EXPECT_EQ(info.getPredictionMode(), io::PMNone);
    EXPECT_FALSE(info.getIsUnique() || info.getForceNetworkableId() || info.getHasOrientation() ||
                 info.getHasYaw() || info.getHasPitch() || info.getHasRoll());
    for (auto [given, stored] : {std::pair{300.0f, 255.0f}, {255.0f, 255.0f}, {-1.0f, -1.0f}, {-1000.0f, -1000.0f}}) {
        info.setBasePriority(given);
        EXPECT_FLOAT_EQ(info.getBasePriority(), stored) << given;
    }
    EXPECT_EQ(info.queryInterface(io::IID_INetworkableInfo), &info);
    EXPECT_EQ(info.queryInterface(IID_IBase), &info);
    EXPECT_EQ(info.queryInterface(io::IID_INetworkableInfoManager), nullptr);
}

TEST_F(InfoManagerTest, DuplicateNameWithoutRegardToCaseIsRefusedAndLeavesNoActiveRecord)
{
    io::INetworkableInfo* tank = create("Tank");
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(manager.getActiveNetworkableInfo(), tank);
    EXPECT_EQ(create("tank"), nullptr);
    EXPECT_EQ(manager.getActiveNetworkableInfo(), nullptr);
    EXPECT_EQ(manager.getInfo("TANK"), tank);
}

TEST_F(InfoManagerTest, IdsCountUpAndAreNeverReusedWhileDeletedRecordsStayAlive)
{
    io::INetworkableInfo* first = create("a");
    EXPECT_EQ(first->getID(), 0);
    EXPECT_EQ(create("b")->getID(), 1);
    manager.deleteInfo(0);
    EXPECT_EQ(manager.getInfo(0), nullptr);
    EXPECT_EQ(manager.getInfo("a"), nullptr);
    EXPECT_EQ(create("c")->getID(), 2);
    // A networkable made before keeps a record that still answers.
    EXPECT_EQ(first->getName(), "a");
    // The name is free again, under a new id.
    EXPECT_EQ(create("A")->getID(), 3);
    // Deleting the old record now leaves the new one named alike in place.
    manager.deleteInfo(first);
    EXPECT_NE(manager.getInfo("a"), nullptr);
    manager.deleteInfo("nothing");
    manager.deleteInfo(99);
    manager.deleteInfo(static_cast<const io::INetworkableInfo*>(nullptr));
}

TEST_F(InfoManagerTest, LookupsMarkRecordsUsedAndListThemInIdOrder)
{
    io::INetworkableInfo* tank = create("Tank");
    io::INetworkableInfo* jeep = create("Jeep");
    create("Boat");
    EXPECT_TRUE(manager.getAllUsedTemplates().empty());
    EXPECT_EQ(manager.getInfo(""), nullptr);
    EXPECT_EQ(manager.getInfo("Jeep"), jeep);
    EXPECT_EQ(manager.getInfo(0), tank);
    const std::list<io::INetworkableInfo*> expected{tank, jeep};
    EXPECT_EQ(manager.getAllUsedTemplates(), expected);
}

TEST_F(InfoManagerTest, RecordMadeOutsideAScriptHasNoWorkingFile)
{
    create("Tank");
    EXPECT_EQ(manager.getWorkingFolderAndFile("Tank"), "");
    EXPECT_EQ(manager.getWorkingFolderAndFile("Unknown"), "");
    // Asking for the file marks the record used.
    EXPECT_EQ(manager.getAllUsedTemplates().size(), 1u);
}

TEST(NetworkableInfoManager, FactoryRefusesAggregationAndUnknownInterfaces)
{
    NetworkableInfoManager outer;
    EXPECT_EQ(NetworkableInfoManager::create(io::IID_INetworkableInfoManager, &outer), nullptr);
    EXPECT_EQ(NetworkableInfoManager::create(io::IID_INetworkableInfo, nullptr), nullptr);
    IBase* made = NetworkableInfoManager::create(io::IID_INetworkableInfoManager, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->queryInterface(IID_IBase), made);
    made->release();
}

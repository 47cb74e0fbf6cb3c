// The level-of-detail module and its 25 commands, run through a console
// caller: the manager's names, the row that serves a command by the kind of
// the active selector template, the text form of a template reference, and
// the registered metadata of every row.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "LodTestSupport.h"
#include "core/classes/ClassManager.h"
#include "core/console/ConsoleObjects.h"
#include "core/tests/FakeConsoleCaller.h"
#include "core/tests/ModuleTestHelpers.h"
#include "engine/effects/lod/LodObject.h"
#include "engine/effects/lod/LodSelectorTemplate.h"
#include "engine/effects/lod/LodSelectorTemplateManager.h"
#include "engine/effects/lod/ObjTemplLodModule.h"

using namespace lodtest;

namespace {

// The full text of a refused call, compared as a whole string. Commands are refused with it both
// when no template is active and when the active one is of a kind the command does not serve.
constexpr const char* kNotActive = "Method is not active!";
// How a null template reference prints. A failed create and a read of active with nothing selected
// both give this text.
constexpr const char* kNone = "No lod selector template";

class LodCommandsTest : public LodTest {
protected:
    // Every call goes through a fresh caller over mainConsoleObjects(), so what carries over from
    // one command to the next, such as the active template, is not kept here. Arguments and
    // results travel as text, which is why numbers are compared as strings.
    std::string lod(const std::string& function, std::vector<std::string> args = {})
    {
        return vorn::mox2::testing::FakeConsoleCaller{mainConsoleObjects()}.call("LodSelectorTemplate", function,
                                                                       std::move(args));
    }
    std::string objectTemplate(const std::string& function, std::vector<std::string> args = {})
    {
        return vorn::mox2::testing::FakeConsoleCaller{mainConsoleObjects()}.call("ObjectTemplate", function, std::move(args));
    }
    // The cast is unchecked: the global must hold a LodSelectorTemplateManager while a test runs.
    LodSelectorTemplateManager& manager() { return *static_cast<LodSelectorTemplateManager*>(lodSelectorTemplateManager); }
};

} // namespace

TEST(ObjTemplLodModule, KeepsItsIdsClassesAndSingleton)
{
    // The order of this array is the check: each id must equal 38054 plus its index, so
    // CID_DistLodSelector at index 3 has to be 38057. A new id cannot be put in the middle without
    // shifting the rest.
    const unsigned int classIds[] = {CID_LodObject, CID_LodObjectTemplate, CID_LodSelectorTemplateManager,
                                     CID_DistLodSelector, CID_DistLodSelectorTemplate, CID_CompareLodSelector,
                                     CID_CompareLodSelectorTemplate, CID_DistCompareLodSelectorTemplate};
    for (unsigned int i = 0; i < std::size(classIds); ++i)
        EXPECT_EQ(classIds[i], 38054 + i);
    // The run above ends at 38061 and these go on at 38064, so they are compared one by one.
    EXPECT_EQ(CID_DistCompareLodSelectorTemplate2, 38064u);
    EXPECT_EQ(CID_DistCompareLodSelector, 38065u);
    EXPECT_EQ(CID_DistCompareLodSelector2, 38066u);
    // Eleven ids without a gap, 50400 to 50410. Index 4 gives 50404, the interface id the
    // singleton is registered with further down.
    const unsigned int iids[] = {IID_ILodObject, IID_ILodObjectTemplate, IID_ILodSelector, IID_ILodSelectorTemplate,
                                 IID_ILodSelectorTemplateManager, IID_IDistLodSelectorTemplate, IID_IPathLodSelector,
                                 IID_IPathLodSelectorTemplate, IID_ICompareLodSelectorTemplate,
                                 IID_IDistCompareLodSelectorTemplate, IID_IDistCompareLodSelectorTemplate2};
    for (unsigned int i = 0; i < std::size(iids); ++i)
        EXPECT_EQ(iids[i], 50400 + i);

    ObjTemplLodModule module;
    using Classes = std::vector<std::pair<unsigned, std::string>>;
    // The comparison includes the order of registration, which is not ascending: 38056 comes last.
    // Classes such as 38054 (the LOD object) and 38057 (the distance selector) are not in the
    // list.
    EXPECT_EQ(moduletest::listedClasses(module),
              (Classes{{38055, "vorn.mox2.world.ObjectTemplate.LodObject"},
                       {38058, "vorn.mox2.world.LodSelectorTemplate.DistanceSelector"},
                       {38060, "vorn.mox2.world.LodSelectorTemplate.CompareSelector"},
                       {38061, "vorn.mox2.world.LodSelectorTemplate.DistCompareSelector"},
                       {38064, "vorn.mox2.world.LodSelectorTemplate.DistCompareSelector2"},
                       {38056, "vorn.mox2.world.LodObjectTemplateManager.Standard"}}));
    std::vector<SingletonRegInfo> singletons;
    module.getSingletonList(singletons);
    // An ASSERT, because the lines below index the first element.
    ASSERT_EQ(singletons.size(), 1u);
    EXPECT_EQ(singletons[0].name, "LodSelectorTemplateManager");
    EXPECT_EQ(singletons[0].interfaceId, 50404u);
    // The default class is the manager listed last above, so the two registrations have to agree
    // on 38056.
    EXPECT_EQ(singletons[0].defaultClassId, 38056u);

    // Factories: no aggregation, and null for an interface the class lacks.
    std::vector<ClassRegInfo> list;
    module.getClassList(list);
    for (const ClassRegInfo& entry : list) {
        auto* made = entry.create(IID_IBase, nullptr);
        ASSERT_NE(made, nullptr) << entry.className;
        // The object just made serves as a non-null outer object. Both refused calls return null,
        // so one release below balances the one successful create.
        EXPECT_EQ(entry.create(IID_IBase, made), nullptr);
        EXPECT_EQ(entry.create(0x7E57u, nullptr), nullptr);
        made->release();
    }
}

// A name is matched without regard to case, but what gets printed is the spelling given at
// creation.
TEST_F(LodCommandsTest, NamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    EXPECT_EQ(lod("create", {"CompareSelector", "Cockpit"}), "Cockpit");
    EXPECT_EQ(lod("name"), "Cockpit");
    // The name is already taken by Cockpit, even though case and type differ. The failed create
    // also clears the active template, which the next two lines show from both sides: a null
    // reference for active and a refusal for name.
    EXPECT_EQ(lod("create", {"DistanceSelector", "cockpit"}), kNone);
    EXPECT_EQ(lod("active"), kNone);
    EXPECT_EQ(lod("name"), kNotActive);
    // The refused create added nothing to the registry.
    EXPECT_EQ(manager().getTemplateCount(), 1u);
    EXPECT_EQ(lod("active", {"COCKPIT"}), "");
    EXPECT_EQ(lod("name"), "Cockpit");
    // A template without thresholds still has one level. The count is the number of thresholds
    // plus one.
    EXPECT_EQ(lod("getLodLevelCount"), "1");

    // An unknown type leaves the active template.
    EXPECT_EQ(lod("create", {"TurretSelector", "Turret"}), kNone);
    // This differs from a name already taken, where the failed create left nothing active.
    EXPECT_EQ(lod("active"), "Cockpit");
}

// Setting active first looks for a template of that name. If there is none and the text is a type
// name, a template is made under it; otherwise nothing is active afterwards.
TEST_F(LodCommandsTest, ActiveReadsANameOrCreatesByTypeName)
{
    EXPECT_EQ(lod("active"), kNone);
    EXPECT_EQ(lod("active", {"DistanceSelector"}), "");
    EXPECT_EQ(lod("active"), "DistanceSelector");
    // The distance marks this template, so that a later lookup can be told from a newly made one.
    EXPECT_EQ(lod("addLodDistance", {"40"}), "");
    EXPECT_EQ(lod("getLodLevelCount"), "2");
    // A failed lookup also answers with the empty text, so the caller learns of it by reading
    // active again.
    EXPECT_EQ(lod("active", {"  nothingHere  "}), "");
    EXPECT_EQ(lod("active"), kNone);
    EXPECT_EQ(lod("active", {"distanceselector"}), "");
    // A new template would have no distances and answer 0 here.
    EXPECT_EQ(lod("getLodDistance", {"0"}), "40"); // the same template, found again
    EXPECT_EQ(lod("deleteAll"), "");
    // Deleting the templates also clears the active reference, which would otherwise point at a
    // deleted one.
    EXPECT_EQ(lod("active"), kNone);
    EXPECT_EQ(manager().getTemplateCount(), 0u);
}

// Several rows share one function name, such as addLodDistance. The console has to pick the row
// whose kind matches the active template, and refuse when none does.
TEST_F(LodCommandsTest, TheActiveKindDecidesWhichRowServes)
{
    // Per type: the commands that answer, the ones refused as not active.
    const struct {
        const char* type;
        // The calls run in this order on one template, so the adds come before the reads that
        // depend on them.
        std::vector<std::pair<std::string, std::vector<std::string>>> answered;
        // These are called without arguments, even the ones that need one. The refusal for the
        // wrong kind therefore has to win over a complaint about the argument count.
        std::vector<std::string> refused;
    } cases[] = {
        {"DistanceSelector",
         {{"addLodDistance", {"50"}}, {"addLodDistance", {"20"}}, {"getLodDistance", {"1"}}, {"path", {"../sibling"}}},
         {"addLodComparison", "getLodComparison", "hasDestroyedLod"}},
        {"CompareSelector",
         {{"addLodComparison", {"2"}}, {"getLodComparison", {"0"}}},
         {"addLodDistance", "getLodDistance", "hasFiredLods"}},
        {"DistCompareSelector",
         {{"addLodComparison", {"0.5"}}, {"addLodDistance", {"50"}}, {"getLodComparison", {"0"}}},
         {"getLodDistance", "hasFirstPersonLod"}},
        {"DistCompareSelector2",
         {{"addLodComparison", {"3"}}, {"addLodDistance", {"10"}}, {"getLodDistance", {"0"}},
          {"hasDestroyedLod", {"1"}}, {"hasFirstPersonLod", {"1"}}, {"hasFiredLods", {"1"}}},
         {"getLodComparison"}},
    };
    for (const auto& c : cases) {
        const std::string name = std::string(c.type) + "Lod";
        // A successful create makes the new template active, and the checks below address it that
        // way. The suffix keeps the name apart from the type name.
        ASSERT_EQ(lod("create", {c.type, name}), name);
        EXPECT_EQ(lod("getLodLevelCount"), "1") << c.type;
        // Here it only matters that some row answered. The values that reached the templates are
        // checked after the loop.
        for (const auto& [function, args] : c.answered)
            EXPECT_NE(lod(function, args), kNotActive) << c.type << " " << function;
        for (const std::string& function : c.refused)
            EXPECT_EQ(lod(function), kNotActive) << c.type << " " << function;
    }
    // The template of the last case is still active, and the flag set in the loop reads back.
    EXPECT_EQ(lod("hasDestroyedLod"), "1");
    // That template received one distance, one comparison and three flags, yet it counts two
    // levels.
    EXPECT_EQ(lod("getLodLevelCount"), "2");

    // What each row reached.
    EXPECT_EQ(lod("active", {"DistanceSelectorLod"}), "");
    // The distances were added as 50, then 20, and are kept in ascending order, so index 0 is the
    // nearer one.
    EXPECT_EQ(lod("getLodDistance", {"0"}), "20");
    EXPECT_EQ(lod("getLodDistance", {"1"}), "50");
    EXPECT_EQ(lod("getLodLevelCount"), "3");
    EXPECT_EQ(lod("path"), "../sibling");
    auto* distCompare =
        dynamic_cast<DistCompareLodSelectorTemplate*>(lodSelectorTemplateManager->getTemplate("DistCompareSelectorLod"));
    ASSERT_NE(distCompare, nullptr);
    // The distance is stored as given, not squared, and does not add a level: the single
    // comparison of 0.5 makes the count 2.
    EXPECT_EQ(distCompare->getLodDistance(), 50.0f); // the single distance
    EXPECT_EQ(distCompare->getLodLevelCount(), 2u);
}

TEST_F(LodCommandsTest, PositionsOutsideTheListAnswerZero)
{
    ASSERT_EQ(lod("create", {"DistanceSelector", "Tank"}), "Tank");
    lod("addLodDistance", {"40"});
    // One distance is stored, so 0 is the only valid index. The three values lie below the list,
    // just past its end, and at the largest int, where adding one to the index would overflow.
    for (const char* index : {"-1", "1", "2147483647"})
        EXPECT_EQ(lod("getLodDistance", {index}), "0") << index;
    ASSERT_EQ(lod("create", {"CompareSelector", "Seat"}), "Seat");
    // This template has no comparisons at all, so the list is empty as well as the index negative.
    EXPECT_EQ(lod("getLodComparison", {"-5"}), "0");
}

TEST_F(LodCommandsTest, SaveAllAndPrintScriptWriteNothing)
{
    ASSERT_EQ(lod("create", {"DistanceSelector", "Tank"}), "Tank");
    // The process id keeps test runs that share the temporary directory from using the same file.
    const std::string file = ::testing::TempDir() + std::to_string(getpid()) + "-lod-saveall-check.con";
    // A file left by an earlier run would make the check for absence fail.
    std::remove(file.c_str());
    EXPECT_EQ(lod("saveAll"), "0");
    EXPECT_EQ(lod("saveAll", {file}), "0");
    EXPECT_EQ(std::fopen(file.c_str(), "r"), nullptr);
    // This name is relative to the working directory and is not removed beforehand, so a file of
    // that name already lying there fails the check too.
    EXPECT_EQ(std::fopen("LodSelectorTemplates.con", "r"), nullptr);
    EXPECT_EQ(lod("printScript"), "");
}

TEST_F(LodCommandsTest, LodSelectorActsOnlyOnALodObjectTemplate)
{
    IObjectTemplate* plain = templates().createTemplate("SimpleObject", "Crate");
    plain->release();
    // createTemplate has made the new template the active one, since the test selects none itself.
    // A plain object template is refused for reading and for setting alike.
    EXPECT_EQ(objectTemplate("lodSelector"), kNotActive);
    EXPECT_EQ(objectTemplate("lodSelector", {"TankLod"}), kNotActive);
    IObjectTemplate* made = templates().createTemplate("LodObject", "TankLods");
    ASSERT_NE(made, nullptr);
    made->release();
    // The empty text means that the row served and no selector is named yet, unlike the refusal
    // above.
    EXPECT_EQ(objectTemplate("lodSelector"), "");
    // No selector template called TankLod was made in this test. The name is stored as text
    // without being looked up.
    EXPECT_EQ(objectTemplate("lodSelector", {"TankLod"}), "");
    EXPECT_EQ(objectTemplate("lodSelector"), "TankLod");
    // Read through the interface, this shows that the command changed the template itself. The
    // pointer is still good after release() because the registry holds a reference.
    EXPECT_EQ(static_cast<ILodObjectTemplate*>(made->queryInterface(IID_ILodObjectTemplate))->getLodSelector(),
              "TankLod");
}

TEST_F(LodCommandsTest, RowsAreRegisteredInTheirOrderWithTheirTypes)
{
    // The table is compared by position, so its order is the registration order. After seven
    // general rows come the rows of DistanceSelector (3), CompareSelector (3), DistCompareSelector
    // (4) and DistCompareSelector2 (7), then lodSelector: 25 in all. That is why getLodLevelCount
    // appears four times.
    const struct {
        const char* object;
        const char* function;
        int kind, minArgs, maxArgs;
        const char* result;
        std::vector<std::string> args;
    } rows[] = {
        {"LodSelectorTemplate", "saveAll", 0, 0, 1, "bool", {"std::string"}},
        {"LodSelectorTemplate", "create", 0, 2, 2, "ILodSelectorTemplate*", {"std::string", "std::string"}},
        {"LodSelectorTemplate", "printScript", 0, 0, 0, "std::string", {}},
        {"lodSelectorTemplate", "deleteAll", 0, 0, 0, "void", {}},
        {"lodSelectorTemplate", "active", 1, 0, 1, "ILodSelectorTemplate*", {"ILodSelectorTemplate*"}},
        {"lodSelectorTemplate", "name", 2, 0, 0, "std::string", {}},
        {"lodSelectorTemplate", "path", 1, 0, 1, "std::string", {"std::string"}},
        {"lodSelectorTemplate", "addLodDistance", 0, 1, 1, "void", {"float"}},
        {"lodSelectorTemplate", "getLodDistance", 0, 1, 1, "float", {"int"}},
        {"lodSelectorTemplate", "getLodLevelCount", 0, 0, 0, "int", {}},
        {"lodSelectorTemplate", "addLodComparison", 0, 1, 1, "void", {"float"}},
        {"lodSelectorTemplate", "getLodComparison", 0, 1, 1, "float", {"int"}},
        {"lodSelectorTemplate", "getLodLevelCount", 0, 0, 0, "int", {}},
        {"lodSelectorTemplate", "addLodComparison", 0, 1, 1, "void", {"float"}},
        {"lodSelectorTemplate", "addLodDistance", 0, 1, 1, "void", {"float"}},
        {"lodSelectorTemplate", "getLodComparison", 0, 1, 1, "float", {"int"}},
        {"lodSelectorTemplate", "getLodLevelCount", 0, 0, 0, "int", {}},
        {"lodSelectorTemplate", "addLodComparison", 0, 1, 1, "void", {"float"}},
        {"lodSelectorTemplate", "addLodDistance", 0, 1, 1, "void", {"float"}},
        {"lodSelectorTemplate", "getLodDistance", 0, 1, 1, "float", {"int"}},
        {"lodSelectorTemplate", "getLodLevelCount", 0, 0, 0, "int", {}},
        {"lodSelectorTemplate", "hasDestroyedLod", 1, 0, 1, "bool", {"bool"}},
        {"lodSelectorTemplate", "hasFirstPersonLod", 1, 0, 1, "bool", {"bool"}},
        {"lodSelectorTemplate", "hasFiredLods", 1, 0, 1, "bool", {"bool"}},
        {"objectTemplate", "lodSelector", 1, 0, 1, "std::string", {"std::string"}},
    };
    const std::list<ConsoleObject*>& list = objTemplLodList();
    // The iterator below advances once per table row without an end check, so the sizes must match
    // first.
    ASSERT_EQ(list.size(), std::size(rows));
    auto it = list.begin();
    for (const auto& row : rows) {
        const ConsoleObject& c = **it++;
        const std::string at = std::string(row.object) + "." + row.function;
        // Names are compared with their case here, although the tests above call every row as
        // LodSelectorTemplate and still reach those registered with a small first letter.
        EXPECT_STREQ(c.getObjectName(), row.object) << at;
        EXPECT_STREQ(c.getFunctionName(), row.function) << at;
        EXPECT_EQ(c.getType(), row.kind) << at;
        EXPECT_EQ(c.getAccess(), static_cast<unsigned int>(fullAccess)) << at;
        EXPECT_EQ(c.getMinNoArgs(), row.minArgs) << at;
        EXPECT_EQ(c.getMaxNoArgs(), row.maxArgs) << at;
        EXPECT_STREQ(c.getReturnType(), row.result) << at;
        // The first letter decides: rows of LodSelectorTemplate are not dynamic, while rows of
        // lodSelectorTemplate and objectTemplate are.
        EXPECT_EQ(c.isDynamic(), row.object[0] != 'L') << at;
        for (size_t i = 0; i < row.args.size(); ++i)
            EXPECT_EQ(c.getArgType(static_cast<int>(i)), row.args[i]) << at << " argument " << i;
    }
}

// The world's reflection entries: flags of each entry, rotation as angles,
// template flags as booleans, objects without a template.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/world/module/WorldWrappers.h"
#include "reflection/templates/ValueKindLayouts.h"
#include "reflection/wrappers/WrapperMan.h"
#include "WorldTestEnvironment.h"

namespace worldtest {
namespace {

using vorn::WNodePtr;
using vorn::Wrapper;
using WorldWrappers::FlagGroup;

// A static helper wraps a raw pointer in a node, then read or write looks the entry up by name on
// that node and executes it. Each node is given both the pointer type and the class it points to.
class WorldWrappersTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        static bool added = false;
        // The wrapper registry is shared by the whole process, while the base SetUp makes new
        // managers for each test, so types and entries are added on the first run only.
        if (!added) {
            // The value types come first, as at engine start-up.
            vorn::addWrapperSystemWrappers();
            // The separators match the text form used for positions below, such as "1/2/3".
            vorn::wrapMan->addType(new vorn::WTypeVec3("Vec3", '/', '/'));
            addWorldWrappers();
        }
        added = true;
    }

    static WNodePtr objectNode(IObject* o) { return WNodePtr(o, typeid(IObject*), false, nullptr, typeid(IObject)); }
    static WNodePtr templateNode(IObjectTemplate* t)
    {
        return WNodePtr(t, typeid(IObjectTemplate*), false, nullptr, typeid(IObjectTemplate));
    }
    static WNodePtr flagsNode(IObjectTemplate* t)
    {
        return WNodePtr(WorldWrappers::getFlagGroup(t), typeid(FlagGroup*), false, nullptr, typeid(FlagGroup));
    }
    static Wrapper* entry(const WNodePtr& node, const char* name) { return vorn::wrapMan->wrapper(node, name); }

    // The text comes back through execute's third argument, with 0 selecting the read. A missing
    // entry records a failure and yields an empty string, so a caller that expects "" still fails.
    static std::string read(const WNodePtr& node, const char* name)
    {
        Wrapper* w = entry(node, name);
        EXPECT_NE(w, nullptr) << name;
        std::string answer;
        if (w)
            w->execute(0, node, &answer);
        return answer;
    }
    static void write(const WNodePtr& node, const char* name, const std::string& value)
    {
        Wrapper* w = entry(node, name);
        // A fatal assertion leaves this helper only, not the calling test, so the caller's later
        // checks still run after a failed write.
        ASSERT_NE(w, nullptr) << name;
        // The argument has to be stored in the entry before it runs, because execute with 1 is not
        // passed the value itself.
        w->setArgs({value});
        w->execute(1, node, nullptr);
    }

    // The reference from createTemplate is given back at once, and the pointer stays usable
    // because the registry keeps the template until TearDown calls deleteAll. Callers must not
    // release it again.
    IObjectTemplate* makeTemplate(const std::string& name)
    {
        IObjectTemplate* t = templates().createTemplate("SimpleObject", name);
        t->release();
        return t;
    }
};

TEST_F(WorldWrappersTest, EntriesCarryTheirFlagsOnTheirOwners)
{
    RecordingObject* o = makeObject("o");
    IObjectTemplate* t = makeTemplate("tank");
    // The bits are compared as a whole, so an extra bit fails a row just as a missing one does.
    struct Case {
        WNodePtr node;
        const char* name;
        unsigned bits;
    };
    const Case cases[] = {
        {Wrapper::RootNodePtr, "object", 0x06},
        {objectNode(o), "template", 0x16},
        {objectNode(o), "templateName", 0x11},
        {objectNode(o), "name", 0x15},
        {objectNode(o), "absolutePosition", 0x15},
        {objectNode(o), "rotation", 0x15},
        {Wrapper::RootNodePtr, "objectTemplate", 0x06},
        {templateNode(t), "name", 0x15},
        {templateNode(t), "cullRadiusScale", 0x15},
        {templateNode(t), "flags", 0x14},
        {flagsNode(t), "saveInSeparateFile", 0x15},
        {flagsNode(t), "createNotInGrid", 0x15},
        {flagsNode(t), "createInvisible", 0x15},
        {flagsNode(t), "createVisibleInEditor", 0x15},
        {flagsNode(t), "isNotSaveable", 0x15},
        {flagsNode(t), "templateHasBeenUsed", 0x11},
        {flagsNode(t), "removeAtRestart", 0x15},
        {flagsNode(t), "alwaysUseComplexCollisionLod", 0x15},
        {flagsNode(t), "hasMap", 0x15},
        {flagsNode(t), "isBelowGround", 0x15},
        {flagsNode(t), "isEntryPoint", 0x15},
    };
    for (const Case& c : cases) {
        Wrapper* w = entry(c.node, c.name);
        // A missing entry ends the test because the next line dereferences it; a wrong flag value
        // is not fatal, so the remaining rows are still checked.
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->m_flags.bits(), c.bits) << c.name;
    }
    // The flag entries hang on the flags node only; the two names are distinct.
    EXPECT_EQ(entry(templateNode(t), "createNotInGrid"), nullptr);
    EXPECT_NE(entry(objectNode(o), "name"), entry(templateNode(t), "name"));
    // The entry takes no argument, and its 0x11 differs by the single bit 0x04 from the 0x15 of
    // createNotInGrid, which is written with one.
    EXPECT_EQ(entry(flagsNode(t), "templateHasBeenUsed")->numArgs(), 0);
}

TEST_F(WorldWrappersTest, ObjectAndTemplateValuesReadAndWrite)
{
    IObjectTemplate* t = makeTemplate("tank");
    IObject* built = t->createObject();
    built->init();
    RecordingObject* bare = makeObject("bare");

    EXPECT_EQ(read(objectNode(built), "templateName"), "tank");
    EXPECT_EQ(WorldWrappers::getTemplate(built), t);
    // Without a template: no template and an empty name, no crash.
    EXPECT_EQ(read(objectNode(bare), "templateName"), "");
    EXPECT_EQ(WorldWrappers::getTemplate(bare), nullptr);
    // Only survival is checked, since the text printed for a null template is left open.
    EXPECT_NO_FATAL_FAILURE(read(objectNode(bare), "template"));

    write(objectNode(bare), "name", "renamed");
    EXPECT_EQ(bare->getName(), "renamed");
    // The text splits into three components. Whole numbers this small are exact in a float, so the
    // comparison needs no tolerance.
    write(objectNode(bare), "absolutePosition", "1/2/3");
    EXPECT_EQ(bare->getAbsolutePosition(), Vec3(1, 2, 3));
    write(templateNode(t), "cullRadiusScale", "2.5");
    EXPECT_FLOAT_EQ(t->getCullRadiusScale(), 2.5f);

    // Pointers print as "[address](type)"; the address is not pinned.
    manager().setActiveObject(built);
    const std::string text = read(Wrapper::RootNodePtr, "object");
    // The address may be 0x with lowercase hex digits or a plain 0, and the type in parentheses
    // must not be empty.
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\[(0x[0-9a-f]+|0)\]\(.+\))"))) << text;
    templates().setActiveObjectTemplate(t);
    EXPECT_NE(read(Wrapper::RootNodePtr, "objectTemplate"), "");
    // The object goes while its manager and template still exist; TearDown gives up both.
    built->destroy();
}

// Results are compared with the flags the template started with, so other bits must survive each
// write. Starting from 0, the value goes to 0x2, then 0x2002, then 0x2000 once createNotInGrid is
// cleared.
TEST_F(WorldWrappersTest, FlagEntriesSetAndClearOnlyTheirBit)
{
    IObjectTemplate* t = makeTemplate("tank");
    const std::uint32_t before = t->getFlags();
    write(flagsNode(t), "createNotInGrid", "1");
    EXPECT_EQ(t->getFlags(), before | 0x2u);
    EXPECT_EQ(read(flagsNode(t), "createNotInGrid"), "true");
    write(flagsNode(t), "isEntryPoint", "1");
    write(flagsNode(t), "createNotInGrid", "0");
    EXPECT_EQ(t->getFlags(), before | 0x2000u);
    // This flag is compared with a direct read, so the check holds whether or not the template
    // counts as used.
    EXPECT_EQ(read(flagsNode(t), "templateHasBeenUsed"), WorldWrappers::ObjTemplFlag<32>::getFlag(t) ? "true" : "false");
}

void expectAngles(const Vec3& got, const Vec3& want)
{
    EXPECT_NEAR(got.x, want.x, 0.05f);
    EXPECT_NEAR(got.y, want.y, 0.05f);
    EXPECT_NEAR(got.z, want.z, 0.05f);
}

TEST_F(WorldWrappersTest, RotationReadsAndSetsAnglesInDegrees)
{
    RecordingObject* o = makeObject("o");
    o->setAbsolutePosition(Vec3(4, 5, 6));
    expectAngles(getRotation(o), Vec3(0, 0, 0));
    // Three different non-zero angles make a swapped axis show up as a mismatch.
    setRotation(o, Vec3(30, 20, 10));
    expectAngles(getRotation(o), Vec3(30, 20, 10));
    // Setting sets, it does not add; the position stays.
    setRotation(o, Vec3(0, 0, 0));
    const Mat4& m = o->getAbsoluteTransformation();
    // The whole 3x3 part must return to identity, which shows that nothing of the 30/20/10 turn is
    // left over.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(m(r, c), r == c ? 1.0f : 0.0f, 1e-6f);
    EXPECT_EQ(o->getAbsolutePosition(), Vec3(4, 5, 6));

    // A child's rotation is its relative one.
    RecordingObject* child = makeChild(o, "child");
    setRotation(child, Vec3(90, 0, 0));
    EXPECT_NEAR(getRotation(child).x, 90.0f, 0.05f);
    // The parent was reset to zero above, and turning its child must leave it there.
    EXPECT_NEAR(getRotation(o).x, 0.0f, 0.05f);
}

TEST_F(WorldWrappersTest, RotationOfSteepViews)
{
    // The view points straight down: row 2, the forward axis, is (0, -1, 0), which gives a pitch
    // of 90. Its horizontal part is zero and holds no heading, so the heading comes from row 1,
    // (0, 0, 1), and is 0.
    Mat4 down;
    down.setRow(0, Vec3(1, 0, 0));
    down.setRow(1, Vec3(0, 0, 1));
    down.setRow(2, Vec3(0, -1, 0));
    const Vec3 r = vorn::mox2::getRotation<float>(down);
    EXPECT_NEAR(r.y, 90.0f, 0.01f);
    EXPECT_NEAR(r.z, 90.0f, 0.01f);  // no horizontal cross vector
    EXPECT_NEAR(r.x, 0.0f, 0.01f);   // heading from the up axis

    // |F.y| at the float nearest 0.95 (below it) still reads the forward axis.
    const float y = 0.95f;
    // This makes the forward row unit length: h is about 0.312 for y = 0.95. Forward then heads
    // along x, which reads as 90, while the up row (0, 0, 1) would read as 0, so the result tells
    // which axis was used.
    const float h = std::sqrt(1.0f - y * y);
    Mat4 steep;
    steep.setRow(2, Vec3(h, y, 0));
    steep.setRow(1, Vec3(0, 0, 1));
    steep.setRow(0, Vec3(0, 1, 0));
    EXPECT_NEAR(vorn::mox2::getRotation<float>(steep).x, 90.0f, 0.01f);
}

} // namespace
} // namespace worldtest

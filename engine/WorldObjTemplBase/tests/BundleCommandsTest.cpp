// The child entries of bundle templates by script, with the one active
// member shared by all bundle templates, and the entry and spawn point
// setters; a bundle built from a script has its children where it said.

#include <cmath>
#include <string>
#include <vector>

#include "TemplBaseTestSupport.h"
#include "engine/world/objects/Bundle.h"
#include "engine/world/objects/SpawnPoint.h"

namespace templbasetest {
namespace {

// Sends script commands by object and method name through call, which returns the command's answer
// as text, and checks the outcome through getter commands or directly on the template. A create or
// a registration makes its template the active one, and the commands that follow act on it, so
// each test depends on the order of its calls. Entry setters without a position go to
// BundleTemplate::mActiveMemberId, which addTemplate moves to the new entry and setActiveTemplate
// moves by hand. That number is static: it belongs to no single template and survives from one
// test to the next.
class BundleCommands : public TemplBaseTest {
protected:
    void SetUp() override
    {
        TemplBaseTest::SetUp();
        // Without this reset a test would start with the number the previous one left, and its
        // first command without a position could address the wrong entry.
        BundleTemplate::mActiveMemberId = 0;
    }

    static BundleTemplate* activeBundle()
    {
        // The cast itself checks nothing; the class id passed in is what ties the result to a
        // bundle. Callers dereference it at once, so a bundle template has to be active.
        return static_cast<BundleTemplate*>(findActiveTemplate(CID_BundleTemplate));
    }

    // "x/y/z" read back as three floats.
    static Vec3 parse(const std::string& text)
    {
        Vec3 v;
        // A count below 3 means the text broke off or held something other than a number; the text
        // is printed then. Anything after the third number goes unnoticed.
        EXPECT_EQ(std::sscanf(text.c_str(), "%f/%f/%f", &v.x, &v.y, &v.z), 3) << text;
        return v;
    }

    // Compares by component, so a failure names the axis. The default tolerance covers float
    // rounding only; angles recovered from a matrix need a wider one.
    static void expectNear(const Vec3& got, const Vec3& want, float within = 1e-4f)
    {
        EXPECT_NEAR(got.x, want.x, within);
        EXPECT_NEAR(got.y, want.y, within);
        EXPECT_NEAR(got.z, want.z, within);
    }
};

std::vector<std::string>& variantWarnings()
{
    // The hook lambda captures nothing, so its messages need a place it can reach by itself. The
    // list lives until the program ends, which is why each case clears it first.
    static std::vector<std::string> warnings;
    return warnings;
}

// Pre-caching looks up every numbered variant of a child, so the count is
// bounded where a script sets it and where pre-caching loops over it.
TEST_F(BundleCommands, RandomGeometryCountsAreBoundedWhereSetAndWherePreCached)
{
    ASSERT_EQ(call("ObjectTemplate", "create", {"Bundle", "variants"}), "variants");
    EXPECT_EQ(call("ObjectTemplate", "addTemplate", {"rock"}), "");
    // Sets a known count, so that a refused value shows as a field still holding 4.
    EXPECT_EQ(call("ObjectTemplate", "randomGeometries", {"4"}), "");
    const ConsoleWarningHook previous =
        setConsoleWarningHook([](const std::string& m) { variantWarnings().push_back(m); });
    // The largest int and the first value above the bound, 1000 + 1, take the two ends of the
    // refused range.
    for (const char* refused : {"2147483647", "1001"}) {
        variantWarnings().clear();
        EXPECT_EQ(call("ObjectTemplate", "randomGeometries", {refused, "0"}), "");
        EXPECT_EQ(activeBundle()->getInfo(0)->m_randomGeometries, 4) << refused;
        // Exactly one warning per refusal; the size is asserted because the next check reads
        // element 0.
        ASSERT_EQ(variantWarnings().size(), 1u) << refused;
        EXPECT_EQ(variantWarnings()[0],
                  std::string("ObjectTemplate.randomGeometries ") + refused + " refused: it lies in 0 to 1000");
    }
    // No variants: -1 (the first value), 0 and any count below use the name
    // as it stands, and are taken without a word.
    for (const char* plain : {"-1", "0", "-2147483648"}) {
        // Negative counts are stored unchanged, not clamped to 0: the field must equal what
        // std::stoi reads from the same text, down to the smallest int.
        variantWarnings().clear();
        EXPECT_EQ(call("ObjectTemplate", "randomGeometries", {plain, "0"}), "");
        EXPECT_EQ(activeBundle()->getInfo(0)->m_randomGeometries, std::stoi(plain)) << plain;
        EXPECT_TRUE(variantWarnings().empty()) << plain;
    }
    setConsoleWarningHook(previous);
    // The highest accepted count. The position is left out and still means entry 0, the only one,
    // which addTemplate made active.
    EXPECT_EQ(call("ObjectTemplate", "randomGeometries", {"1000"}), "");
    EXPECT_EQ(activeBundle()->getInfo(0)->m_randomGeometries, 1000);

    // The reflection tree writes the field as it stands: pre-caching still
    // ends (it would otherwise look up two thousand million names).
    activeBundle()->getInfo(0)->m_randomGeometries = 2147483647;
    // The direct write above went round the console's check, so only a bound inside preCache
    // itself can end the loop over variants.
    EXPECT_TRUE(activeBundle()->preCache());
}

TEST_F(BundleCommands, EntriesAreListedAddressedAndTheLastAddedIsActive)
{
    ASSERT_EQ(call("ObjectTemplate", "create", {"Bundle", "pair"}), "pair");
    // An empty bundle answers without an error: no lines, an empty name, and zero vectors for
    // position and rotation.
    EXPECT_EQ(call("ObjectTemplate", "listTemplates"), "");
    EXPECT_EQ(call("ObjectTemplate", "getTemplate"), "");
    EXPECT_EQ(call("ObjectTemplate", "getPosition"), "0/0/0");
    EXPECT_EQ(call("ObjectTemplate", "getRotation"), "0/0/0");

    // The name contains a space and must stay one argument; the listing below shows it whole.
    EXPECT_EQ(call("ObjectTemplate", "addTemplate", {"crate A"}), "");
    EXPECT_EQ(call("ObjectTemplate", "addTemplate", {"B"}), "");
    // One line per entry, number then name, with a line break after the last one too.
    EXPECT_EQ(call("ObjectTemplate", "listTemplates"), "0 crate A\n1 B\n");
    EXPECT_EQ(call("ObjectTemplate", "getTemplate"), "B");
    EXPECT_EQ(call("ObjectTemplate", "getTemplate", {"0"}), "crate A");

    // A left-out position is the newest entry.
    EXPECT_EQ(call("ObjectTemplate", "position", {"1/2/3"}), "");
    // Entry 1 (B) was added last and took the values; entry 0 still reads 0/0/0.
    EXPECT_EQ(call("ObjectTemplate", "getPosition"), "1/2/3");
    EXPECT_EQ(call("ObjectTemplate", "getPosition", {"0"}), "0/0/0");
    EXPECT_EQ(call("ObjectTemplate", "position", {"-4/0/0.5", "0"}), "");
    EXPECT_EQ(call("ObjectTemplate", "getPosition", {"0"}), "-4/0/0.5");
    // The command before named entry 0 explicitly, yet this one without a position still reaches
    // entry 1: naming a position does not change the active member.
    EXPECT_EQ(call("ObjectTemplate", "randomGeometries", {"3"}), "");
    EXPECT_EQ(call("ObjectTemplate", "randomGeometries", {"2", "0"}), "");
    EXPECT_EQ(activeBundle()->getInfo(0)->m_randomGeometries, 2);
    EXPECT_EQ(activeBundle()->getInfo(1)->m_randomGeometries, 3);

    // Only a position that exists becomes the active member.
    EXPECT_EQ(call("ObjectTemplate", "setActiveTemplate", {"0"}), "");
    EXPECT_EQ(BundleTemplate::mActiveMemberId, 0);
    EXPECT_EQ(call("ObjectTemplate", "getTemplate"), "crate A");
    // With two entries, 2 is the first number past the end. A refused number leaves the active
    // member at 0 instead of clearing it.
    for (const char* outside : {"5", "2", "-1"}) {
        EXPECT_EQ(call("ObjectTemplate", "setActiveTemplate", {outside}), "");
        EXPECT_EQ(BundleTemplate::mActiveMemberId, 0) << outside;
    }

    // Positions outside the list: setters do nothing, getters answer empty.
    for (const char* outside : {"2", "-1", "100"}) {
        // The nines occur nowhere else in the test, so a write that landed on an entry would show
        // in the positions read after the loop.
        EXPECT_EQ(call("ObjectTemplate", "position", {"9/9/9", outside}), "");
        EXPECT_EQ(call("ObjectTemplate", "rotation", {"9/9/9", outside}), "");
        EXPECT_EQ(call("ObjectTemplate", "randomGeometries", {"9", outside}), "");
        EXPECT_EQ(call("ObjectTemplate", "removeTemplate", {outside}), "");
        EXPECT_EQ(call("ObjectTemplate", "getTemplate", {outside}), "") << outside;
        EXPECT_EQ(call("ObjectTemplate", "getPosition", {outside}), "0/0/0") << outside;
        EXPECT_EQ(call("ObjectTemplate", "getRotation", {outside}), "0/0/0") << outside;
    }
    EXPECT_EQ(call("ObjectTemplate", "listTemplates"), "0 crate A\n1 B\n");
    EXPECT_EQ(call("ObjectTemplate", "getPosition", {"0"}), "-4/0/0.5");
    EXPECT_EQ(call("ObjectTemplate", "getPosition", {"1"}), "1/2/3");

    // Removing moves the later entries up; the active member keeps its number.
    EXPECT_EQ(call("ObjectTemplate", "removeTemplate", {"0"}), "");
    EXPECT_EQ(call("ObjectTemplate", "listTemplates"), "0 B\n");
    // B moved from 1 to 0 and kept its position. The active number was 0 before the removal and
    // still is, so it now means B, where it meant crate A before.
    EXPECT_EQ(call("ObjectTemplate", "getPosition"), "1/2/3");
    EXPECT_EQ(call("ObjectTemplate", "removeTemplate", {"0"}), "");
    EXPECT_EQ(call("ObjectTemplate", "listTemplates"), "");

    EXPECT_EQ(call("ObjectTemplate", "addTemplate", {"C"}), "");
    EXPECT_EQ(call("ObjectTemplate", "clearTemplateList"), "");
    // The active number is 0 but the list is empty, so this setter finds no entry and must neither
    // fail nor create one.
    EXPECT_EQ(call("ObjectTemplate", "position", {"1/1/1"}), "");
    EXPECT_EQ(call("ObjectTemplate", "listTemplates"), "");
    EXPECT_EQ(BundleTemplate::mActiveMemberId, 0);

    // Refused by the console: a method with one argument cannot read.
    EXPECT_EQ(call("ObjectTemplate", "explodePartAtDestroy"), "Too few arguments, the min no of arguments is 1!");
    EXPECT_EQ(call("ObjectTemplate", "explodePartAtDestroy", {"1"}), "");
    EXPECT_TRUE(activeBundle()->getExplodePartAtDestroy());
}

TEST_F(BundleCommands, RotationRebuildsTheTurnAndLeavesThePosition)
{
    ASSERT_EQ(call("ObjectTemplate", "create", {"Bundle", "turret"}), "turret");
    call("ObjectTemplate", "addTemplate", {"gun"});
    call("ObjectTemplate", "position", {"1/2/3"});
    // Every turn is written over the one before, so a rotation that multiplied onto the old rows
    // would drift from the expected angles. The closing zeros check that nothing is left over.
    const Vec3 turns[] = {Vec3(90, 0, 0), Vec3(0, 30, 0), Vec3(-45, 10, 20), Vec3(170, -20, 5), Vec3(0, 0, 0)};
    for (const Vec3& angles : turns) {
        // std::to_string writes six decimals, for example 90.000000/0.000000/0.000000.
        const std::string text = std::to_string(angles.x) + "/" + std::to_string(angles.y) + "/" +
                                 std::to_string(angles.z);
        // expectNear prints no angles of its own; the trace adds them to its failures.
        SCOPED_TRACE(text);
        EXPECT_EQ(call("ObjectTemplate", "rotation", {text}), "");
        // The angles come back through arc cosines of float rows: a few
        // hundredths of a degree near 0.
        expectNear(parse(call("ObjectTemplate", "getRotation")), angles, 0.05f);
        EXPECT_EQ(call("ObjectTemplate", "getPosition"), "1/2/3") << text;
        // The rows stay a proper turn: unit length, at right angles.
        const Mat4& m = activeBundle()->getTransformation(0);
        for (int r = 0; r < 3; ++r) {
            const Vec3 row = m.getRow(r);
            EXPECT_NEAR(row.x * row.x + row.y * row.y + row.z * row.z, 1.0f, 1e-5f) << text << " row " << r;
        }
        // Rows 0 and 1 at right angles and the unit lengths above rule out skew and scale in these
        // two rows.
        const Vec3 a = m.getRow(0), b = m.getRow(1);
        EXPECT_NEAR(a.x * b.x + a.y * b.y + a.z * b.z, 0.0f, 1e-5f) << text;
    }
    // After 0/0/0 the rows are the identity again, whatever came before.
    const Mat4& m = activeBundle()->getTransformation(0);
    expectNear(m.getRow(0), Vec3(1, 0, 0));
    expectNear(m.getRow(1), Vec3(0, 1, 0));
    expectNear(m.getRow(2), Vec3(0, 0, 1));
    // A yaw alone turns about the up row.
    call("ObjectTemplate", "rotation", {"90/0/0"});
    // The reference m still shows the entry's stored matrix, so it has the new turn without being
    // fetched again.
    expectNear(m.getRow(1), Vec3(0, 1, 0));
    // At 90 degrees the first row has swung fully onto the z axis: cosine 0, sine 1. The absolute
    // value leaves the direction of the turn open.
    EXPECT_NEAR(std::fabs(m.getRow(0).z), 1.0f, 1e-5f);
}

TEST_F(BundleCommands, TheActiveMemberIsOneForAllBundleTemplates)
{
    ASSERT_EQ(call("ObjectTemplate", "create", {"Bundle", "first"}), "first");
    call("ObjectTemplate", "addTemplate", {"a"});
    call("ObjectTemplate", "addTemplate", {"b"});
    ASSERT_EQ(call("ObjectTemplate", "create", {"RotationalBundle", "second"}), "second");
    call("ObjectTemplate", "addTemplate", {"c"});
    call("ObjectTemplate", "addTemplate", {"d"});
    call("ObjectTemplate", "addTemplate", {"e"});
    // Three additions to the second template end at number 2; the two made to the first had ended
    // at 1.
    EXPECT_EQ(BundleTemplate::mActiveMemberId, 2);
    call("ObjectTemplate", "setActiveTemplate", {"1"});

    // Switching the template keeps the number: the first template's entry 1.
    ASSERT_EQ(call("ObjectTemplate", "create", {"FreeCamera", "third"}), "third");
    // Neither creating a third template nor this switch changes the number. It is still the 1 that
    // was set while "second" was active, so in "first" it means b.
    objectTemplateManager->setActiveObjectTemplate(objectTemplateManager->getTemplate("first"));
    EXPECT_EQ(call("ObjectTemplate", "position", {"5/5/5"}), "");
    EXPECT_EQ(call("ObjectTemplate", "getTemplate"), "b");
    EXPECT_EQ(call("ObjectTemplate", "getPosition", {"1"}), "5/5/5");
    // A number the other template lacks addresses nothing there.
    objectTemplateManager->setActiveObjectTemplate(objectTemplateManager->getTemplate("second"));
    // Number 2 is valid here, as "second" has entries 0 to 2, but "first" ends at 1. After the
    // switch the getter answers empty and the setter writes nothing.
    call("ObjectTemplate", "setActiveTemplate", {"2"});
    objectTemplateManager->setActiveObjectTemplate(objectTemplateManager->getTemplate("first"));
    EXPECT_EQ(call("ObjectTemplate", "getTemplate"), "");
    EXPECT_EQ(call("ObjectTemplate", "position", {"7/7/7"}), "");
    EXPECT_EQ(call("ObjectTemplate", "listTemplates"), "0 a\n1 b\n");
}

// Replaces the three overridable entry operations, as effect bundles and
// flag templates do.
class OwnEntries : public BundleTemplate {
public:
    // The prefix proves that the call came through this override, while the base class still
    // stores the entry.
    void addTemplate(const std::string& name) override { BundleTemplate::addTemplate("own:" + name); }
    // Records the number and leaves the list alone, so a removal is seen here and not in the
    // listing.
    void removeTemplate(int i) override { removed.push_back(i); }
    // Answers for any number without looking at the list, which shows what number the command
    // passed on.
    std::string getTemplate(int i) const override { return "entry " + std::to_string(i); }
    std::vector<int> removed;
};

TEST_F(BundleCommands, AddRemoveAndGetReachTheTemplatesOwnOperations)
{
    auto* t = new OwnEntries;
    t->setName("flags");
    ASSERT_TRUE(objectTemplateManager->registerTemplate(t));
    // Gives back the reference from new. The registered template stays alive through the manager,
    // so t may still be read below. Registering also made it active: the commands that follow
    // reach it without a create.
    t->release();
    call("ObjectTemplate", "addTemplate", {"blue"});
    EXPECT_EQ(call("ObjectTemplate", "listTemplates"), "0 own:blue\n");
    EXPECT_EQ(call("ObjectTemplate", "removeTemplate", {"0"}), "");
    EXPECT_EQ(t->removed, std::vector<int>{0});
    // The list has only entry 0, yet 4 is answered: for this command the range check lies in the
    // template's own getTemplate, not in the console method.
    EXPECT_EQ(call("ObjectTemplate", "getTemplate", {"4"}), "entry 4");
    EXPECT_EQ(call("ObjectTemplate", "getTemplate"), "entry 0");
}

TEST_F(BundleCommands, ABundleMadeFromAScriptHasItsChildrenWhereTheScriptPutThem)
{
    ASSERT_EQ(call("ObjectTemplate", "create", {"SimpleObject", "crate"}), "crate");
    call("ObjectTemplate", "mass", {"40"});
    ASSERT_EQ(call("ObjectTemplate", "create", {"Bundle", "stack"}), "stack");
    call("ObjectTemplate", "addTemplate", {"crate"});
    call("ObjectTemplate", "position", {"1/0/0"});
    call("ObjectTemplate", "addTemplate", {"crate"});
    call("ObjectTemplate", "position", {"-1/0.5/2"});
    call("ObjectTemplate", "rotation", {"90/0/0"});
    // An unknown name is accepted here and only matters when the object is built. It is added last
    // on purpose of the comparison below: a skipped entry in the middle would shift child numbers
    // against entry numbers.
    call("ObjectTemplate", "addTemplate", {"not a template"});

    IObject* stack = objectTemplateManager->getTemplate("stack")->createObject();
    ASSERT_NE(stack, nullptr);
    stack->init();
    std::vector<IObject*> children;
    for (IObject* c = stack->m_firstChild; c; c = c->m_nextSibling)
        children.push_back(c);
    // The entry whose template does not exist makes no child.
    ASSERT_EQ(children.size(), 2u);
    const Vec3 places[] = {Vec3(1, 0, 0), Vec3(-1, 0.5f, 2)};
    const BundleTemplate* t = static_cast<const BundleTemplate*>(objectTemplateManager->getTemplate("stack"));
    // Both children come from the same template, so only their places tell them apart. Child i is
    // compared with entry i, which holds because the skipped entry is the last.
    for (std::size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(children[i]->m_template->getName(), "crate");
        expectNear(children[i]->getRelativePosition(), places[i]);
        const Mat4& want = t->getTransformation(static_cast<int>(i));
        const Mat4& got = children[i]->getRelativeTransformation();
        for (int r = 0; r < 3; ++r)
            expectNear(got.getRow(r), want.getRow(r));
    }
    // Checks the 90 degree yaw against known rows; comparing with the template alone would also
    // pass if both held the same wrong turn.
    expectNear(children[1]->getRelativeTransformation().getRow(1), Vec3(0, 1, 0));
    EXPECT_NEAR(std::fabs(children[1]->getRelativeTransformation().getRow(0).z), 1.0f, 1e-5f);
    // Returns the one reference createObject gave. The children were only borrowed from the
    // sibling list, so they are not released here.
    stack->release();
}

TEST_F(BundleCommands, EntryAndSpawnSettersReachPointsMadeAfterThem)
{
    ASSERT_EQ(call("ObjectTemplate", "create", {"EntryPoint", "hatch"}), "hatch");
    auto* hatch = static_cast<EntryPointTemplate*>(objectTemplateManager->getActiveObjectTemplate());
    // The radius a new entry point template starts with, before any script sets it.
    EXPECT_EQ(hatch->getEntryRadius(), 3.0f);
    EXPECT_EQ(call("ObjectTemplate", "setEntryRadius", {"4.5"}), "");
    EXPECT_EQ(hatch->getEntryRadius(), 4.5f);
    EXPECT_EQ(call("ObjectTemplate", "setEntryRadius"), "Too few arguments, the min no of arguments is 1!");
    // The method exists but belongs to spawn points; which setters answer depends on the class of
    // the active template. The reverse case follows with setEntryRadius.
    EXPECT_EQ(call("ObjectTemplate", "setSpawnId", {"3"}), "Method is not active!");

    ASSERT_EQ(call("ObjectTemplate", "create", {"SpawnPoint", "spawn"}), "spawn");
    auto* t = static_cast<SpawnPointTemplate*>(objectTemplateManager->getActiveObjectTemplate());
    EXPECT_EQ(call("ObjectTemplate", "setEntryRadius", {"1"}), "Method is not active!");
    // Made before the setters run, to show that a spawn point takes its values at creation and
    // does not follow later changes to the template.
    auto* before = static_cast<SpawnPoint*>(t->createObject());

    EXPECT_EQ(call("ObjectTemplate", "setSpawnRotation", {"0/90/-10"}), "");
    EXPECT_EQ(call("ObjectTemplate", "setSpawnPositionOffset", {"1/2/3"}), "");
    EXPECT_EQ(call("ObjectTemplate", "setSpawnPreventionDelay", {"5"}), "");
    EXPECT_EQ(call("ObjectTemplate", "setSpawnId", {"7"}), "");
    EXPECT_EQ(t->getSpawnRotation(), Vec3(0, 90, -10));
    EXPECT_EQ(t->getSpawnPositionOffset(), Vec3(1, 2, 3));
    EXPECT_EQ(t->getSpawnPreventionDelay(), 5.0f);
    EXPECT_EQ(t->getSpawnId(), 7);
    auto* after = static_cast<SpawnPoint*>(t->createObject());
    EXPECT_EQ(before->getSpawnId(), 0);
    EXPECT_EQ(before->getSpawnPositionOffset(), Vec3());
    EXPECT_EQ(after->getSpawnId(), 7);
    EXPECT_EQ(after->getSpawnPositionOffset(), Vec3(1, 2, 3));
    before->release();
    after->release();

    // An unsigned id: a minus wraps as the stream reads it.
    EXPECT_EQ(call("ObjectTemplate", "setSpawnId", {"4294967295"}), "");
    // The cast makes the comparison one of 32 bits, whether or not the getter's type has a sign.
    EXPECT_EQ(static_cast<std::uint32_t>(t->getSpawnId()), 4294967295u);
    // -2 wraps to 4294967296 - 2 = 4294967294.
    EXPECT_EQ(call("ObjectTemplate", "setSpawnId", {"-2"}), "");
    EXPECT_EQ(static_cast<std::uint32_t>(t->getSpawnId()), 4294967294u);
}

} // namespace
} // namespace templbasetest

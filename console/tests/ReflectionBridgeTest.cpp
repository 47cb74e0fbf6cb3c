// Full-access lines that name no command reach the real reflected tree.
#include "ConsoleTestSupport.h"

#include "reflection/wrappers/WrapperMan.h"
#include "reflection/templates/Templates.h"

namespace vorn::mox2::io::testing {

namespace {

struct BridgePhysics {
    float gravity = 9.5f;
};
BridgePhysics g_physicsObject;
// The variable is registered by the address of this pointer, not of the object, so the pointer too
// needs static lifetime.
BridgePhysics* g_physics = &g_physicsObject;
// Reads the field directly, so that the checks do not depend on the path being tested.
float& g_gravity = g_physicsObject.gravity;

void bindPhysics()
{
    // The registrations go into the shared wrapMan, so a repeated call must not add them twice.
    static bool done = false;
    if (done)
        return;
    done = true;
    addWrapperSystemWrappers();
    wrapMan->add(createObjVarProp("gravity", &BridgePhysics::gravity));
    wrapMan->add(createVar("bridgePhysics", &g_physics));
}

} // namespace

TEST_F(ConsoleTest, DottedPathsRunThroughTheReflectedTree)
{
    bindPhysics();
    setConsoleReflection(previousReflection); // the library's own bridge
    ASSERT_NE(consoleReflection(), nullptr);

    // Must come before the write below, since nothing sets the field back to 9.5.
    EXPECT_EQ(statement("bridgePhysics.gravity", totalAccess).second, "9.5");
    EXPECT_EQ(statement("bridgePhysics.gravity 3.25", totalAccess).first, 0);
    EXPECT_FLOAT_EQ(g_gravity, 3.25f);
    // Players never reach the tree.
    EXPECT_EQ(statement("bridgePhysics.gravity 1", endUserAccess).first, 2);
    EXPECT_FLOAT_EQ(g_gravity, 3.25f);

    std::vector<ReflectionChild> children;
    // The empty path asks for the top of the tree, where other names may stand beside this one.
    ASSERT_TRUE(consoleReflection()->childrenOf({}, children));
    bool listed = false;
    for (const ReflectionChild& child : children)
        listed = listed || child.name == "bridgePhysics";
    EXPECT_TRUE(listed);
}

} // namespace vorn::mox2::io::testing

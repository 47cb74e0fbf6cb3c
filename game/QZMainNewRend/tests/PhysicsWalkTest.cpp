// The server frame's physics walk over a controlled object: every moving
// body of the tree is stepped, children first, also those below a part
// that has no moving body of its own; with winch ropes, when asked for the
// links, each link of a winch is marked as steered with it and stepped on
// its own, after the winch.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/WorldObjTemplTarvish/PhysicsWinch.h"
#include "engine/WorldObjTemplTarvish/Winch.h"
#include "engine/world/objects/Object.h"
#include "engine/world/physics/PhysicsNodeManager.h"
#include "engine/world/physics/PointPhysicsNode.h"
#include "game/QZMainNewRend/server/GameServerWalks.h"

namespace {

using namespace vorn::mox2;
using namespace vorn::mox2::world;

class SteppedNodes : public PhysicsNodeManager {
public:
    void update(float, int, IPhysicsNode* node) override { stepped.push_back(node); }
    std::vector<IPhysicsNode*> stepped;
};

template <class Node>
void giveNode(IObject* object)
{
    auto* node = new Node();
    node->setCompositeObject(object);
    object->setComponent(IID_IPhysicsNode, node);
    node->release();
}

// A car's body, a bundle with a fixed body that turns the front wheels, a
// wheel under it and one under the body.
TEST(PhysicsWalk, BodiesBelowAPartWithoutAMovingBodyAreSteppedToo)
{
    auto* body = new Object();
    auto* steering = new Object();
    auto* steered = new Object();
    auto* rear = new Object();
    for (Object* o : {body, steering, steered, rear})
        o->init();
    giveNode<PhysicsNode>(body);
    giveNode<StaticPhysicsNode>(steering);
    giveNode<PhysicsNode>(steered);
    giveNode<PhysicsNode>(rear);
    body->addChild(rear);
    body->addChild(steering);
    steering->addChild(steered);
    auto* nodes = new SteppedNodes();
    IPhysicsNodeManager* previous = physicsNodeManager;
    physicsNodeManager = nodes;

    vorn::qz::performMobilePhysicsUpdate(0.1f, body, false, true);
    std::vector<IPhysicsNode*> stepped = nodes->stepped;
    std::sort(stepped.begin(), stepped.end() - 1);
    std::vector<IPhysicsNode*> wheels = {steered->m_physicsNode, rear->m_physicsNode};
    std::sort(wheels.begin(), wheels.end());
    const std::vector<IPhysicsNode*> expected = {wheels[0], wheels[1], body->m_physicsNode};
    EXPECT_EQ(stepped, expected) << "both wheels, then the body; the fixed bundle is not stepped";

    physicsNodeManager = previous;
    nodes->release();
    steering->removeChild(steered);
    body->removeChild(steering);
    body->removeChild(rear);
    for (Object* o : {body, steering, steered, rear})
        o->release();
}

TEST(PhysicsWalk, LinksOfAWinchAreSteppedWithItWhenAsked)
{
    // No manager while the parts are made: the bodies their templates give
    // them are replaced below, and a replaced body must not stay listed in
    // the process's manager.
    IPhysicsNodeManager* previous = physicsNodeManager;
    physicsNodeManager = nullptr;
    auto* winchTemplate = new WinchTemplate();
    auto* linkTemplate = new WireLinkTemplate();
    auto* winch = new Winch(winchTemplate);
    giveNode<PhysicsWinch>(winch);
    for (int i = 0; i < 2; ++i) {
        auto* link = new WireLink(linkTemplate);
        giveNode<PhysicsNode>(link);
        winch->m_links.push_back(link);
    }
    auto* nodes = new SteppedNodes();
    physicsNodeManager = nodes;

    vorn::qz::performMobilePhysicsUpdate(0.1f, winch, true, false);
    EXPECT_EQ(nodes->stepped, std::vector<IPhysicsNode*>{winch->m_physicsNode});
    EXPECT_FALSE(winch->m_links[0]->isInLocalPCO());

    nodes->stepped.clear();
    vorn::qz::performMobilePhysicsUpdate(0.1f, winch, true, true);
    const std::vector<IPhysicsNode*> expected = {winch->m_physicsNode, winch->m_links[0]->m_physicsNode,
                                                 winch->m_links[1]->m_physicsNode};
    EXPECT_EQ(nodes->stepped, expected);
    for (WireLink* link : winch->m_links)
        EXPECT_TRUE(link->isInLocalPCO());

    physicsNodeManager = previous;
    nodes->release();
    const std::vector<WireLink*> links = winch->m_links;
    winch->release();
    for (WireLink* link : links)
        link->release();
    linkTemplate->release();
    winchTemplate->release();
}

} // namespace

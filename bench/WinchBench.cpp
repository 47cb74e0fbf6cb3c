// One physics step of a winch towing a load on 20 paid-out links (the
// winch body's forces on links, carrier and load, then each link's own
// step), against the step of the same 20 link nodes alone. The rope is
// put back in place before each step, in both, so it never drifts.
//
// bench-links: WorldObjTemplTarvish world geometry io

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "core/memory/IMemoryPool.h"
#include "engine/WorldObjTemplTarvish/PhysicsWinch.h"
#include "engine/WorldObjTemplTarvish/Winch.h"
#include "engine/world/objects/Object.h"
#include "engine/world/physics/PhysicsNode.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;

namespace {

constexpr int kLinks = 20;
constexpr float kDt = 1.0f / 30.0f;

void startPools()
{
    // A static local's initializer runs once per process, so each rig can call startPools() from
    // its constructor without registering the module or creating the "Mat4" pool a second time.
    static const bool ready = [] {
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        classManager->registerServer(new Module());
        mMat4MemoryPool = createMemoryPool("Mat4", sizeof(Mat4), 1024, false, 0);
        return true;
    }();
    (void)ready;
}

template <class N>
void attachNode(IObject* o, float mass)
{
    auto* node = new N();
    node->setCompositeObject(o);
    node->setMass(mass);
    o->setComponent(IID_IPhysicsNode, node);
    // release() gives up the reference that came with new; from here on the node is reached
    // through the object's m_physicsNode.
    node->release();
}

// The templates are declared first and so destroyed last: the winch, the hook and the links are
// built with pointers to them.
struct TowingRig {
    TowingRig()
    {
        startPools();
        linkTemplate.length = 1.0f;
        linkTemplate.stiffness = 1.0f;
        linkTemplate.dampingConstant = 1.0f;
        winchTemplate.nbrLinks = kLinks;
        winch = std::make_unique<Winch>(&winchTemplate);
        winch->m_linkTemplate = &linkTemplate;
        winch->setAbsolutePosition(Vec3(0.0f, 100.0f, 0.0f));
        attachNode<PhysicsWinch>(winch.get(), 5000.0f);
        for (int i = 0; i < kLinks; ++i) {
            links.push_back(std::make_unique<WireLink>(&linkTemplate));
            attachNode<PhysicsNode>(links.back().get(), 10.0f);
            links.back()->activate();
            links.back()->m_owner = winch.get();
            winch->m_links.push_back(links.back().get());
        }
        winch->m_activeLinkCount = kLinks;
        hook = std::make_unique<Hook>(&hookTemplate);
        attachNode<PhysicsNode>(hook.get(), 1000.0f);
        hook->m_hooked = true;
        winch->m_attachedHook = hook.get();
        winch->m_towedMassPart = 0.2f;
        // This has to come last, because place() goes through the m_physicsNode of the links
        // attached above.
        place();
    }
    ~TowingRig()
    {
        // The hook member is destroyed after this body has run, so the winch lets go of it first.
        // The links go while the winch that their m_owner points to is still alive.
        winch->m_attachedHook = nullptr;
        links.clear();
    }
    // A taut rope straight down, a little stretched, everything at rest.
    void place()
    {
        for (int i = 0; i < kLinks; ++i) {
            IObject* l = links[std::size_t(i)].get();
            // Link 0 hangs lowest, at 80.1, and link 19 highest, at 99.48. The spacing of 1.02
            // against a template length of 1.0 gives the 2 percent stretch.
            l->setAbsolutePosition(Vec3(0.01f * float(i), 100.0f - 1.02f * float(kLinks - i) + 0.5f, 0.0f));
            l->m_physicsNode->setPositionalSpeed(Vec3());
            l->m_physicsNode->setRotationalSpeed(Vec3());
        }
        // This puts the hook at 79.1, one unit below link 0.
        hook->setAbsolutePosition(Vec3(0.0f, 100.0f - 1.02f * float(kLinks) - 0.5f, 0.0f));
    }
    void stepLinks()
    {
        for (auto& l : links)
            l->m_physicsNode->updatePhysics(kDt);
    }

    WireLinkTemplate linkTemplate;
    WinchTemplate winchTemplate;
    HookTemplate hookTemplate;
    std::unique_ptr<Winch> winch;
    std::unique_ptr<Hook> hook;
    std::vector<std::unique_ptr<WireLink>> links;
};

void BM_WinchTowingOnTwentyLinks(benchmark::State& state)
{
    TowingRig rig;
    // A slack rope would time a different case, so the run is marked as failed and the loop below
    // does not iterate.
    if (!rig.winch->isPartOfWireLengthToHook(1.0f))
        state.SkipWithError("the rope is not taut");
    for (auto _ : state) {
        rig.place();
        // The winch goes first, so that the forces it puts on the links are there when the links
        // take their own step.
        rig.winch->m_physicsNode->updatePhysics(kDt);
        rig.stepLinks();
        benchmark::DoNotOptimize(rig.hook->m_physicsNode->getPositionalAcceleration());
    }
}
BENCHMARK(BM_WinchTowingOnTwentyLinks);

void BM_TwentyLinkNodesAlone(benchmark::State& state)
{
    TowingRig rig;
    for (auto _ : state) {
        // The reset is timed here just as in the towing bench, so it cancels out when the two
        // results are compared.
        rig.place();
        rig.stepLinks();
        benchmark::DoNotOptimize(rig.links.front()->m_physicsNode->getPositionalSpeed());
    }
}
BENCHMARK(BM_TwentyLinkNodesAlone);

} // namespace

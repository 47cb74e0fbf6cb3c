/*
 * Lowers a rope of links from a carrier, catches a hook with its free end and tows the hook's root
 * object. The server makes the links in init and lists their network ids; other machines fill
 * m_links from those ids in populateLinks. Player input only sets m_dropping, and handleUpdate
 * then pays out, looks for a hook, attaches, releases or raises. The first m_activeLinkCount
 * entries of m_links are the links in use, with index 0 at the free end and the last active one at
 * the winch; the code relies on that order throughout.
 */
#include "engine/WorldObjTemplTarvish/Winch.h"

#include <algorithm>
#include <cmath>

#include "core/diagnostics/Debug.h"
#include "engine/WorldObjTemplTarvish/PhysicsWinch.h"
#include "engine/world/faces/IPhysicsNodeManager.h"
#include "core/math/MathUtils.h"
#include "engine/geometry/faces/GeometryIds.h"
#include "engine/world/cameras/CameraSupport.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/physics/PhysicsNode.h"
#include "engine/world/module/WorldWrappers.h"

namespace vorn::mox2::world {

namespace {

constexpr float kHookUpPull = 0.2f;
constexpr float kMassPartFraction = 0.9f;
constexpr int kAsleep = -5;
// Networkable classes of the three objects (registered by the network library).
constexpr unsigned int kWinchNetworkableClass = 39016;
constexpr unsigned int kWireLinkNetworkableClass = 39017;
constexpr unsigned int kHookNetworkableClass = 39018;

// False when there is no game object, so the server's branches are also skipped then.
bool onServer()
{
    return objectGame && objectGame->isGameServer();
}

// An input index outside the valid range reads as 0, that is, as not pressed.
float inputOf(const io::PlayerInput& input, int k)
{
    return k >= 0 && k <= kLastPlayerInput ? input.value(k) : 0.0f;
}

Vec3 upOf(const IObject* o)
{
    return o->getAbsoluteTransformation().getRow(1);
}

} // namespace

// ---------------------------------------------------------------- templates

IBase* WinchTemplate::queryInterface(unsigned int iid) const
{
    return BundleTemplate::queryInterface(iid);
}

void* WinchTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_WinchTemplate)
        return this;
    return BundleTemplate::queryImplementation(classId);
}

IObject* WinchTemplate::createObject() const
{
    return new Winch(this);
}

// The result is the bundle's own. An empty or unknown link template name does not make it fail.
bool WinchTemplate::preCache() const
{
    const bool ok = BundleTemplate::preCache();
    if (!wireLinkTemplateName.empty() && objectTemplateManager)
        if (IObjectTemplate* link = objectTemplateManager->getTemplate(wireLinkTemplateName))
            link->preCache();
    return ok;
}

// The component must be set before the release: the release gives up the reference from creation,
// and the node is still used on the lines after it.
void WinchTemplate::setPhysicsNodeComponent(IObject* object) const
{
    auto* node = new PhysicsWinch();
    node->setCompositeObject(object);
    object->setComponent(IID_IPhysicsNode, static_cast<IPhysicsNode*>(node));
    node->release();
    if (physicsNodeManager)
        physicsNodeManager->addPhysicsNode(node);
}

// Gives the usable number of links, so nbrLinks -3 counts as 0. It is called on many updates,
// hence the flag that limits the warning to one per template.
int WinchTemplate::linkCount() const
{
    const int n = std::clamp(nbrLinks, 0, kMaxWinchLinks);
    if (n != nbrLinks && !m_warnedLinkCount) {
        m_warnedLinkCount = true;
        Debug(DT_Warning, __FILE__, __LINE__, "") << "Winch template " << getName() << ": nbrLinks " << nbrLinks
                                                  << " is outside 0 to " << kMaxWinchLinks << ", using " << n;
    }
    return n;
}

IBase* HookTemplate::queryInterface(unsigned int iid) const
{
    return BundleTemplate::queryInterface(iid);
}

void* HookTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_HookTemplate)
        return this;
    return BundleTemplate::queryImplementation(classId);
}

IObject* HookTemplate::createObject() const
{
    return new Hook(this);
}

// Defaults set before a script changes the template. The collision bit is added to the inherited
// group, not put in its place.
WireLinkTemplate::WireLinkTemplate()
{
    setMass(1.0f);
    setCollisionGroup(getCollisionGroup() | 0x8u);
    updateFlags(TF_CREATE_NOT_IN_GRID, 0);
}

IBase* WireLinkTemplate::queryInterface(unsigned int iid) const
{
    return BundleTemplate::queryInterface(iid);
}

void* WireLinkTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_WireLinkTemplate)
        return this;
    return BundleTemplate::queryImplementation(classId);
}

IObject* WireLinkTemplate::createObject() const
{
    auto* link = new WireLink(this);
    link->init(static_cast<const IObjectTemplate*>(this));
    return link;
}

// -------------------------------------------------------------------- winch

Winch::Winch(const WinchTemplate* t) : Bundle(t)
{
    m_hookUpTimer = t->hookUpTime;
    m_ropeDelayCounter = t->m_ropeDelay;
}

Winch::~Winch()
{
    removeRope();
}

// Called from a link's destructor. If the link was among the active ones the count drops too, so
// that the first m_activeLinkCount entries stay the active ones: with 10 links and 4 active,
// losing index 2 leaves 9 and 3.
void Winch::forgetLink(WireLink* link)
{
    const auto it = std::find(m_links.begin(), m_links.end(), link);
    if (it == m_links.end())
        return;
    if (it - m_links.begin() < m_activeLinkCount)
        --m_activeLinkCount;
    m_links.erase(it);
}

float Winch::linkLength() const
{
    return m_linkTemplate ? m_linkTemplate->getLength() : 0.0f;
}

// The lower tip of the free link: its centre less half a length along its up axis. The list must
// not be empty, which the callers check.
Vec3 Winch::ropeEnd() const
{
    const WireLink* link = m_links.front();
    return link->getAbsolutePosition() - upOf(link) * (linkLength() * 0.5f);
}

// Links are made here once, all switched off, and later only activated and deactivated. They are
// spawned in batches; if the batch size were 8, 20 links would come as 8, 8 and 4. Without a link
// template the winch has no rope.
void Winch::init()
{
    Bundle::init();
    if (!onServer())
        return;
    const WinchTemplate* t = winchTemplate();
    m_linkTemplate = objectTemplateManager ? dynamic_cast<const WireLinkTemplate*>(
                                                 objectTemplateManager->getTemplate(t->wireLinkTemplateName))
                                           : nullptr;
    if (!m_linkTemplate)
        return;
    int missing = t->linkCount();
    while (missing > 0) {
        const int batch = std::min(missing, kLinkSpawnBatch);
        const std::vector<IObject*> spawned = objectGame->spawnMultipleObjects(m_linkTemplate, batch);
        for (IObject* o : spawned) {
            if (auto* link = dynamic_cast<WireLink*>(o)) {
                link->m_owner = this;
                m_links.push_back(link);
            }
        }
        // A short batch means the game can make no more.
        if (static_cast<int>(spawned.size()) < batch)
            break;
        missing -= batch;
    }
}

// While dropping there are three stages. An attached hook lets the rest of the rope run out and is
// watched for a release request; a located hook halts the paying out until it is attached or lost;
// with neither, the rope is lowered and a hook is searched for. When not dropping, the server
// first lets go of the load and then the rope is raised.
void Winch::handleUpdate(float dt, unsigned int frameNumber)
{
    populateLinks();
    if (m_links.empty())
        return;
    m_rehookTimer -= dt;
    // Looked up by name on every update, which is also how a machine that is not the server gets
    // the template, since init returns early there.
    if (objectTemplateManager)
        m_linkTemplate = dynamic_cast<const WireLinkTemplate*>(
            objectTemplateManager->getTemplate(winchTemplate()->wireLinkTemplateName));
    if (!m_linkTemplate)
        return;
    const int count = std::min(winchTemplate()->linkCount(), static_cast<int>(m_links.size()));
    if (m_dropping) {
        if (m_attachedHook) {
            if (m_activeLinkCount < count)
                dropRope(dt, frameNumber);
            if (m_attachedHook->m_releaseRequested)
                detachFromHook();
        } else if (m_locatedHook) {
            hookUp(dt, frameNumber);
        } else {
            dropRope(dt, frameNumber);
            prepareHookUp(frameNumber);
        }
    } else {
        if (onServer() && (m_attachedHook || m_locatedHook))
            detachFromHook();
        if (m_activeLinkCount > 0)
            raiseRope(dt, false);
    }
}

// With no load the rope drops while the key is held. Once a hook is attached the key may be let go
// and the rope stays down; the next press after that clears m_dropping, which makes handleUpdate
// release the load and raise the rope.
void Winch::handlePlayerInput(IPlayer*, const io::PlayerInput& input, float)
{
    if (!onServer())
        return;
    const bool held = inputOf(input, winchTemplate()->inputToDropWire) != 0.0f;
    if (!m_attachedHook) {
        m_releasedSinceAttach = false;
        m_dropping = held;
    } else {
        m_dropping = m_releasedSinceAttach ? !held : true;
        m_releasedSinceAttach = !held;
    }
    // Updates are switched off once the rope is fully raised, so a new drop must switch them on
    // again.
    if (m_dropping)
        updateFlags(OF_HAS_UPDATE, 0);
}

// A player who leaves makes the rope go up and, on the server, the load go free. Critical damage
// destroys the links, and since init alone makes them, the winch has no rope from then on.
void Winch::handleMessage(TemplateMessage message, IPlayer* player)
{
    SimpleObject::handleMessage(message, player);
    if (message == TM_PLAYER_ENTERED)
        updateFlags(OF_HAS_UPDATE, 0);
    else if (message == TM_PLAYER_LEFT)
        m_dropping = false;
    else if (message == TM_CRITICALLY_DAMAGED)
        removeRope();
}

void Winch::initNetworkableComp()
{
    setNetworkableComp(this, kWinchNetworkableClass);
}

// Places the top link by the length paid out beyond the links below it. With L 2, one active link
// and a rope length of 3, its centre is 1 + (3 - 2) = 2 from the winch, along the link's own axis,
// which keeps its rotation.
void Winch::slideTopLink()
{
    const int n = m_activeLinkCount;
    if (n <= 0)
        return;
    WireLink* top = m_links[static_cast<std::size_t>(n - 1)];
    const float L = linkLength();
    const Vec3 p = getAbsolutePosition() - upOf(top) * (L * 0.5f + (m_ropeLength - static_cast<float>(n) * L));
    Mat4 m = top->getAbsoluteTransformation();
    m.setPosition(p);
    top->setAbsoluteTransformation(m);
}

void Winch::dropRope(float dt, unsigned int)
{
    // The counter is shared with raiseRope and delays only a change of direction. With a delay of
    // 3 it goes 2, 1, 0 and the third call acts; it is then set to -3, so further drops act at
    // once while the first raise has to count up from -3.
    if (--m_ropeDelayCounter > 0)
        return;
    m_ropeDelayCounter = -winchTemplate()->m_ropeDelay;
    const int count = std::min(winchTemplate()->linkCount(), static_cast<int>(m_links.size()));
    const float L = linkLength();
    if (m_activeLinkCount < count) {
        m_ropeLength += dt * winchTemplate()->dropSpeed;
        // Before the first link comes out, every link is switched off, so that none is left over
        // from an earlier drop.
        if (m_activeLinkCount == 0)
            for (WireLink* link : m_links)
                link->deactivate();
        else
            slideTopLink();
        // One more link comes out when the rope is longer than the active links plus one: with L
        // 2, the first past 2, the second past 4. At most one is added per call.
        if (m_ropeLength > static_cast<float>(m_activeLinkCount + 1) * L) {
            ++m_activeLinkCount;
            WireLink* link = m_links[static_cast<std::size_t>(m_activeLinkCount - 1)];
            link->activate();
            Mat4 m;
            m.setPosition(getAbsolutePosition() - Vec3(0.0f, L * 0.5f, 0.0f));
            link->setAbsoluteTransformation(m);
            // The new link starts with the winch body's motion; starting at rest it would be
            // jerked along by a moving carrier.
            if (link->m_physicsNode && m_physicsNode) {
                link->m_physicsNode->setPositionalSpeed(m_physicsNode->getPositionalSpeed());
                link->m_physicsNode->setPositionalAcceleration(m_physicsNode->getPositionalAcceleration());
            }
        }
    }
    // Sets the length to the exact full value, removing the overshoot of the last step, so that
    // raising starts from a whole number of links.
    if (m_activeLinkCount == count)
        m_ropeLength = static_cast<float>(count) * L;
}

// The reverse of dropRope. With L 2 and five active links the length shrinks from 10, and the
// fifth link is switched off once it is under 8. The last one goes when the length is below 0, and
// then updates stop.
void Winch::raiseRope(float dt, bool slow)
{
    if (++m_ropeDelayCounter < 0)
        return;
    m_ropeDelayCounter = winchTemplate()->m_ropeDelay;
    if (m_activeLinkCount > 0) {
        m_ropeLength -= dt * winchTemplate()->raiseSpeed * (slow ? 0.5f : 1.0f);
        slideTopLink();
        if (static_cast<float>(m_activeLinkCount - 1) * linkLength() > m_ropeLength) {
            m_links[static_cast<std::size_t>(m_activeLinkCount - 1)]->deactivate();
            --m_activeLinkCount;
        }
    }
    if (m_activeLinkCount == 0)
        disableUpdate();
}

// Both steps belong together: a winch that no longer updates must hold no hook and no rope length
// when a later drop wakes it.
void Winch::disableUpdate()
{
    resetVariables();
    updateFlags(0, OF_HAS_UPDATE);
}

void Winch::resetVariables()
{
    m_towedMassPart = 0.0f;
    m_activeLinkCount = 0;
    m_dropping = false;
    m_releasedSinceAttach = false;
    m_rehookTimer = 0.0f;
    m_hookUpTimer = winchTemplate()->hookUpTime;
    m_attachedHook = nullptr;
    m_locatedHook = nullptr;
    m_ropeLength = 0.0f;
    m_ropeDelayCounter = winchTemplate()->m_ropeDelay;
}

// A search needs the rehook delay to be over, so that a load just released is not caught again at
// once. It also needs the full rope out, or just one active link if the template does not demand
// full length.
void Winch::prepareHookUp(unsigned int frameNumber)
{
    if (m_attachedHook || m_rehookTimer > 0.0f || m_links.empty())
        return;
    const int count = std::min(winchTemplate()->linkCount(), static_cast<int>(m_links.size()));
    const bool search =
        (!winchTemplate()->hookUpAtFullLength && m_activeLinkCount > 0) || m_activeLinkCount == count;
    if (!search)
        return;
    m_locatedHook = locateHook(winchTemplate()->attachRadius, ropeEnd(), frameNumber);
    if (m_locatedHook)
        m_hookUpTimer = winchTemplate()->hookUpTime;
}

// Returns the last free hook in reach in search order, not the nearest one, or null. The reach is
// the winch's radius plus the hook's own: radii 3 and 2 catch a hook less than 5 away.
Hook* Winch::locateHook(float radius, const Vec3& point, unsigned int)
{
    if (!objectManager)
        return nullptr;
    ObjectVector found;
    objectManager->getObjectsFromGrid(point, radius, found, nullptr);
    Hook* chosen = nullptr;
    // The grid holds root objects and hooks are their parts: each found
    // object is searched with its parts, in tree order.
    std::vector<IObject*> pending;
    for (IObject* o : found) {
        pending.assign(1, o);
        while (!pending.empty()) {
            IObject* at = pending.back();
            pending.pop_back();
            std::vector<IObject*> children;
            for (IObject* c = at->m_firstChild; c; c = c->m_nextSibling)
                children.push_back(c);
            // Pushed in reverse because the list is used as a stack: the first child must be on
            // top to be visited next.
            pending.insert(pending.end(), children.rbegin(), children.rend());
            auto* hook = dynamic_cast<Hook*>(at);
            if (!hook || hook->m_hooked)
                continue;
            const HookTemplate* t = hook->hookTemplate();
            const float extra = t ? t->attachRadius : 0.0f;
            if (radius + extra - (hook->getAbsolutePosition() - point).length() > 0.0f)
                chosen = hook;
        }
    }
    return chosen;
}

// The same hook must be found again on every update until the timer runs out. If it is lost or
// another is chosen, the attempt ends and the timer starts anew. Until then the free link is drawn
// towards the hook; machines other than the server keep drawing and never attach here.
void Winch::hookUp(float dt, unsigned int frameNumber)
{
    if (m_links.empty())
        return;
    if (locateHook(winchTemplate()->attachRadius, ropeEnd(), frameNumber) != m_locatedHook) {
        m_locatedHook = nullptr;
        m_hookUpTimer = winchTemplate()->hookUpTime;
        return;
    }
    m_hookUpTimer = std::max(0.0f, m_hookUpTimer - dt);
    WireLink* low = m_links.front();
    if (onServer() && m_hookUpTimer == 0.0f) {
        attachToHook();
        if (low->m_physicsNode)
            low->m_physicsNode->setPositionalSpeed(Vec3(0.0f, 0.0f, 0.0f));
        return;
    }
    if (!low->m_physicsNode || dt <= 0.0f)
        return;
    const Vec3 d = m_locatedHook->getAbsolutePosition() - ropeEnd();
    const Vec3 v = low->m_physicsNode->getPositionalSpeed();
    // The acceleration that would bring the rope's end to the hook in one step, cut to a fifth for
    // a softer approach. For a distance of 1 at rest and dt 0.1 it is 100 * 0.2 = 20.
    const Vec3 a = (d * (1.0f / (dt * dt)) - v * (1.0f / dt)) * kHookUpPull;
    low->m_physicsNode->addAccelerationAtRelativePosition(Vec3(0.0f, 0.0f, 0.0f), a);
}

void Winch::attachToHook()
{
    if (!m_locatedHook)
        return;
    m_locatedHook->hookUp(true);
    m_attachedHook = m_locatedHook;
    m_locatedHook = nullptr;
    // No mass or no body on the carrier: no tow share, never an infinity.
    IObject* root = rootObjectOf(this);
    const float mass = root && root->m_physicsNode ? root->m_physicsNode->getMass() : 0.0f;
    // A towing mass of 500 under a carrier of 2000 gives 0.25.
    m_towedMassPart = mass > 0.0f ? static_cast<float>(m_attachedHook->getTowingMass()) / mass : 0.0f;
}

// Also works with no hook attached, and then just resets the timers and pointers. The rehook time
// set here is what holds prepareHookUp back.
void Winch::detachFromHook()
{
    // A damaged or destroyed hook keeps its m_hooked mark, because locateHook passes over marked
    // hooks and it must not be caught again.
    if (m_attachedHook && !m_attachedHook->m_criticalState && !m_attachedHook->m_destroyedState)
        m_attachedHook->hookUp(false);
    m_attachedHook = nullptr;
    m_locatedHook = nullptr;
    m_rehookTimer = winchTemplate()->timeBeforeRehook;
    m_hookUpTimer = winchTemplate()->hookUpTime;
    m_towedMassPart = 0.0f;
}

// Compares the straight distance with the whole rope as the template gives it, not with the part
// paid out. Ten links of 2 make 20, so a fraction of 1 holds from 20 on and 0.9 from 18. Without
// an attached hook the answer is false.
bool Winch::isPartOfWireLengthToHook(float fraction) const
{
    if (!m_attachedHook)
        return false;
    const float distance = (m_attachedHook->getAbsolutePosition() - getAbsolutePosition()).length();
    return distance >= fraction * static_cast<float>(winchTemplate()->linkCount()) * linkLength();
}

float Winch::getTowedVehicleMassPart() const
{
    return isPartOfWireLengthToHook(kMassPartFraction) ? m_towedMassPart : 0.0f;
}

// Counts from 1 at the free end, so 0 means that no active link is colliding.
int Winch::getHighestCollidingLink() const
{
    int highest = 0;
    for (int i = 0; i < m_activeLinkCount && i < static_cast<int>(m_links.size()); ++i)
        if (m_links[static_cast<std::size_t>(i)]->getColliding())
            highest = i + 1;
    return highest;
}

void Winch::removeRope()
{
    detachFromHook();
    while (!m_links.empty()) {
        WireLink* link = m_links.back();
        m_links.pop_back();
        // The owner is cleared before the link is destroyed; otherwise its destructor would call
        // forgetLink on this winch.
        link->m_owner = nullptr;
        if (objectGame)
            objectGame->destroyObject(link);
    }
    // The ids named the links just destroyed: none is to be taken again.
    m_linkNetworkIds.clear();
    m_activeLinkCount = 0;
}

// The server collects the ids once and retries on later updates while the list is still empty.
// Other machines look the ids up only while they hold no links, and take no more than the template
// allows.
void Winch::populateLinks()
{
    if (onServer()) {
        if (!m_linkNetworkIds.empty() || !networkIds)
            return;
        for (const WireLink* link : m_links)
            if (const std::uint16_t id = networkIds->networkIdOf(link))
                m_linkNetworkIds.push_back(id);
        return;
    }
    if (!m_links.empty() || !networkIds)
        return;
    const auto limit = static_cast<std::size_t>(winchTemplate()->linkCount());
    for (const std::uint16_t id : m_linkNetworkIds) {
        if (m_links.size() >= limit)
            break;
        auto* link = dynamic_cast<WireLink*>(networkIds->objectOf(id));
        // A link is one winch's: never one that another holds, nor twice.
        if (!link || (link->m_owner && link->m_owner != this) ||
            std::find(m_links.begin(), m_links.end(), link) != m_links.end())
            continue;
        link->m_owner = this;
        m_links.push_back(link);
    }
}

// --------------------------------------------------------------------- hook

Hook::Hook(const HookTemplate* t) : Bundle(t)
{
    updateFlags(OF_HAS_UPDATE, 0);
}

// The request stays set for as long as the hook is marked hooked, so the winch can see it in its
// own update. It is cleared after hookUp(false).
void Hook::handleUpdate(float, unsigned int)
{
    if (!m_hooked)
        m_releaseRequested = false;
}

// A press is remembered: once the request is set, letting go of the key does not withdraw it. It
// takes a player in the hook's vehicle and a caught hook.
void Hook::handlePlayerInput(IPlayer*, const io::PlayerInput& input, float)
{
    if (!onServer())
        return;
    const HookTemplate* t = hookTemplate();
    if (t && m_occupied && m_hooked && !m_releaseRequested)
        m_releaseRequested = inputOf(input, t->inputToRelease) != 0.0f;
}

void Hook::handleMessage(TemplateMessage message, IPlayer*)
{
    switch (message) {
    case TM_PLAYER_ENTERED:
        m_occupied = true;
        return;
    case TM_PLAYER_LEFT:
        m_occupied = false;
        return;
    case TM_REPAIRED:
        m_criticalState = false;
        m_destroyedState = false;
        return;
    case TM_CRITICALLY_DAMAGED:
        m_criticalState = true;
        m_destroyedState = false;
        break;
    case TM_DESTROYED:
        m_criticalState = true;
        m_destroyedState = true;
        break;
    default:
        return;
    }
    // A damaged hook lets go, and one not hooked can no longer be caught.
    if (m_hooked)
        m_releaseRequested = true;
    else
        m_hooked = true;
}

void Hook::initNetworkableComp()
{
    setNetworkableComp(this, kHookNetworkableClass);
}

// Marks the hook as taken, which hides it from locateHook, and sets or clears the towed flag on
// the root object, since the whole vehicle is towed and not just its hook.
void Hook::hookUp(bool on)
{
    m_hooked = on;
    if (IObject* root = rootObjectOf(this))
        root->updateFlags(on ? kTowedFlag : 0u, on ? 0u : kTowedFlag);
}

int Hook::getTowingMass() const
{
    const HookTemplate* t = hookTemplate();
    return t ? t->towingMass : 0;
}

float Hook::getVehicleMass() const
{
    IObject* root = rootObjectOf(const_cast<Hook*>(this));
    return root && root->m_physicsNode ? root->m_physicsNode->getMass() : 0.0f;
}

// ---------------------------------------------------------------- wire link

WireLink::WireLink(const WireLinkTemplate* t) : Bundle(t)
{
    // A link starts switched off and stays so until the winch pays it out.
    updateFlags(OF_DISABLED | OF_HAS_UPDATE, 0);
    m_length = t->length;
    if (m_geometry)
        if (auto* scaleable = static_cast<geom::IScaleable*>(m_geometry->queryInterface(geom::IID_IScaleable))) {
            Vec3 s = scaleable->getScale();
            // Stretches the geometry along the link by four times its length: a length of 0.5
            // doubles the y scale.
            s.y *= 4.0f * t->length;
            scaleable->setScale(s);
        }
}

WireLink::~WireLink()
{
    // The object manager may delete a link before its winch.
    if (m_owner)
        m_owner->forgetLink(this);
}

void WireLink::init(const IObjectTemplate*)
{
    if (auto* node = dynamic_cast<PhysicsNode*>(m_physicsNode))
        node->setSleepiness(kAsleep);
}

// Puts the link into the grid and wakes its body. deactivate undoes both, and the object itself is
// kept for the next drop.
void WireLink::activate()
{
    updateFlags(OF_IN_GRID, OF_DISABLED);
    active = true;
    if (m_physicsNode)
        m_physicsNode->setIsAwake();
}

void WireLink::deactivate()
{
    updateFlags(OF_DISABLED, OF_IN_GRID);
    active = false;
    if (m_physicsNode)
        m_physicsNode->setSleepiness(kAsleep);
}

void WireLink::handleUpdate(float, unsigned int)
{
    if (!onServer()) {
        // Placing a client's link needs the network manager's objects by id.
        return;
    }
    IObject* root = m_owner ? rootObjectOf(m_owner) : nullptr;
    // The offset from the carrier's root is taken along the world axes, not turned into the
    // carrier's frame. An inactive link, or one without a winch, gets a default vector.
    m_relativePosition = active && root ? getAbsolutePosition() - root->getAbsolutePosition() : Vec3();
    m_rotation = m_parent ? getRotation(getRelativeTransformation()) : getRotation(getAbsoluteTransformation());
}

void WireLink::initNetworkableComp()
{
    setNetworkableComp(this, kWireLinkNetworkableClass);
}

} // namespace vorn::mox2::world

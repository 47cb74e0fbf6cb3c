/*
 * Builds a world object from its template and runs it through damage, destruction and removal. The
 * constructor has the template attach physics, collision response and armour, and adds a decal
 * emitter, geometry and AI parts where configured; the destructor takes the registered parts out
 * again. Collisions and damage go to the nearest armour up the parent chain, whose messages set
 * the critical and destroyed states. handleUpdate reads those states to count down the time after
 * death, fade the geometry and finally destroy or restore the object.
 */
#include "engine/world/objects/SimpleObject.h"

#include <cmath>
#include <vector>

#include "core/classes/ClassManager.h"
#include "core/system/SimulationRate.h"
#include "core/strings/StringUtils.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/world/cameras/CameraSupport.h"
#include "engine/world/faces/ILodObject.h"
#include "engine/world/faces/IPhysicsNodeManager.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/objects/WorldUtils.h"
#include "engine/world/physics/PhysicsNode.h"
#include "engine/world/physics/PointPhysicsNode.h"
#include "engine/world/physics/PointResponsePhysics.h"

namespace vorn::mox2::world {

namespace {

// The cast goes through a void pointer, so nothing checks that T fits the class id; the caller
// must pass a matching pair. The result is null without an object, without a template, or when the
// template doesn't know the id.
template <class T>
T* templateAs(const IObject* object, std::uint32_t classId)
{
    if (!object || !object->m_template)
        return nullptr;
    return static_cast<T*>(const_cast<IObjectTemplate*>(object->m_template)->queryImplementation(classId));
}

bool isTemplateOf(const IObject* object, std::uint32_t classId)
{
    return templateAs<void>(object, classId) != nullptr;
}

bool onAiLevel()
{
    return objectGame && objectGame->getIsAiLevel();
}

// Hands the object its component and drops the creation's reference.
void attach(IObject* object, unsigned int iid, IBase* component)
{
    // The object must take its own reference before the release below; in the other order the
    // component could be freed while it is being handed over.
    object->setComponent(iid, component);
    component->release();
}

} // namespace

std::ostream& operator<<(std::ostream& out, PhysicsGripFlags flags)
{
    switch (static_cast<unsigned>(flags)) {
    case PGFNoGrip: return out << "c_PGFNoGrip";
    case PGFRollGrip: return out << "c_PGFRollGrip";
    case PGFEngineGrip: return out << "c_PGFEngineGrip";
    case PGFRollGripWhenOccupied: return out << "c_PGFRollGripWhenOccupied";
    case PGFDummyGrip: return out << "c_PGFDummyGrip";
    case PGFEngineDummyGrip: return out << "c_PGFEngineDummyGrip";
    case PGFStaticFriction: return out << "c_PGFStaticFriction";
    // Every value without a case of its own, including a combination of flags, is written as
    // contact grip.
    default: return out << "c_PGFContactGrip";
    }
}

std::uint32_t hitPointsFromFloat(float value)
{
    // Rounding up keeps a small remainder above zero: 0.2 gives 1 and 99.1 gives 100. The double
    // is needed because a float can't hold 4294967295 exactly.
    const double up = std::ceil(static_cast<double>(value));
    // Written as a negation so that NaN, which fails every comparison, also ends as 0 and never
    // reaches the cast, where it would be undefined.
    if (!(up > 0.0))
        return 0;
    if (up >= 4294967295.0)
        return 4294967295u;
    return static_cast<std::uint32_t>(up);
}

bool SimpleSoundTemplate::preCache() const
{
    // True is returned for the first call only, which tells the caller whether there was still
    // something to do.
    if (m_preCached)
        return false;
    m_preCached = true;
    return true;
}

// The template.

IBase* SimpleObjectTemplate::queryInterface(unsigned int iid) const
{
    // The pointer is returned without adding a reference, and an unknown interface gives null.
    if (iid == IID_IBase || iid == IID_IObjectTemplate)
        return const_cast<SimpleObjectTemplate*>(this);
    return nullptr;
}

void* SimpleObjectTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_SimpleObjectTemplate || classId == CID_ObjectTemplate)
        return this;
    return nullptr;
}

IObject* SimpleObjectTemplate::createObject() const
{
    return new SimpleObject(this);
}

bool SimpleObjectTemplate::preCache() const
{
    // When the base reports false, the geometry and the armour effects are not visited again.
    if (!ObjectTemplate::preCache())
        return false;
    SimpleSoundTemplate::preCache();
    if (!m_geometry.empty() && geom::geometryTemplateManager)
        if (geom::IGeometryTemplate* g = geom::geometryTemplateManager->getTemplate(m_geometry))
            g->preCache();
    if (objectTemplateManager)
        for (const ArmorEffect* effect : m_armorEffects)
            if (IObjectTemplate* t = objectTemplateManager->getTemplate(effect->name))
                t->preCache();
    return true;
}

void SimpleObjectTemplate::setPhysicsNodeComponent(IObject* object) const
{
    if (getHasMobilePhysics()) {
        IPhysicsNode* node = getHasPointPhysics() ? static_cast<IPhysicsNode*>(new PointPhysicsNode())
                                                  : static_cast<IPhysicsNode*>(new PhysicsNode());
        // The node is tied to its object and handed over first, then given its drag, mass and
        // inertia, and only then registered, so the manager never receives a half-configured node.
        node->setCompositeObject(object);
        object->setComponent(IID_IPhysicsNode, node);
        // This drops the creation's reference. The calls below still use the pointer, relying on
        // the reference the object's component holds.
        node->release();
        object->updateFlags(OF_DYNAMIC, 0);
        node->setDrag(m_drag);
        node->setDragOffset(m_dragOffset);
        node->setMass(m_mass);
        node->setInertiaModifier(m_inertiaModifier);
        if (physicsNodeManager)
            physicsNodeManager->addPhysicsNode(node);
    } else {
        auto* node = new StaticPhysicsNode();
        node->setCompositeObject(object);
        attach(object, IID_IPhysicsNode, node);
    }
}

void SimpleObjectTemplate::removePhysicsNodeComponent(IObject* object) const
{
    if (!object->m_physicsNode)
        return;
    // Unregister before clearing the component: clearing may release the last reference, and the
    // manager would then be handed a dead node.
    if (physicsNodeManager)
        physicsNodeManager->removePhysicsNode(object->m_physicsNode);
    object->setComponent(IID_IPhysicsNode, nullptr);
}

void SimpleObjectTemplate::setResponsePhysicsComponent(IObject* object) const
{
    IResponsePhysics* response = nullptr;
    if (getHasPointPhysics()) {
        response = new PointResponsePhysics();
    } else if (getHasMobilePhysics()) {
        // The rigid response comes from the physics module's class list;
        // while no library registers it, the object has no response.
        response = static_cast<IResponsePhysics*>(
            classManager->createInstance(CID_ResponsePhysics, IID_IResponsePhysics, nullptr));
    } else {
        response = new StaticResponsePhysics();
    }
    if (!response)
        return;
    attach(object, IID_IResponsePhysics, response);
    // The pointer remains usable after attach because the object now holds the component. The
    // manager is told last, once the grip and the collision group are in place.
    response->setObject(object);
    response->setPermanentGrip(m_grip);
    response->addToCollisionGroup(m_collisionGroup);
    if (responsePhysicsManager)
        responsePhysicsManager->addObject(object);
}

void SimpleObjectTemplate::removeResponsePhysicsComponent(IObject* object) const
{
    if (!object->m_responsePhysics)
        return;
    // The manager lets go while the object still has its response component; the component is
    // cleared only afterwards.
    if (responsePhysicsManager)
        responsePhysicsManager->removeObject(object);
    object->setComponent(IID_IResponsePhysics, nullptr);
}

SimpleObjectTemplate::~SimpleObjectTemplate()
{
    // The entries come from addArmorEffect, which allocates them with new, so this template owns
    // them.
    for (ArmorEffect* effect : m_armorEffects)
        delete effect;
}

void SimpleObjectTemplate::setArmorComponent(IObject* object)
{
    // The effect names are resolved when the first object needs armour, not when the template is
    // read, so they may name templates that are defined later. The flag keeps further objects from
    // adding the same effects to the shared table again.
    if (m_armorEffectsPending) {
        for (const ArmorEffect* effect : m_armorEffects)
            addEffect(effect->name, effect->position, effect->hp);
        m_armorEffectsPending = false;
    }
    if (!armorFactory)
        return;
    IArmor* armor = armorFactory->createArmor(m_damageEffects);
    if (!armor)
        return;
    armor->init(object);
    // The hit points come from the object's own template if it is a simple object template, else
    // from this one; the armour settings are always taken from this one.
    const auto* own = templateAs<const SimpleObjectTemplate>(object, CID_SimpleObjectTemplate);
    if (!own)
        own = this;
    // The maximum is set before the current value, so the current hit points are never set against
    // an old maximum.
    armor->setMaxHitPoints(own->getMaxHitPoints());
    armor->setHitPoints(own->getHitPoints());
    armor->setSettings(m_armor);
    attach(object, IID_IArmor, armor);
}

void SimpleObjectTemplate::addArmorEffect(int hp, const std::string& name, const Vec3& position)
{
    m_armorEffects.push_back(new ArmorEffect{name, position, hp});
}

void SimpleObjectTemplate::addEffect(const std::string& name, const Vec3& position, int hp)
{
    if (equalsIgnoreCase(name, "none")) {
        // "none" makes an entry without effects for this hit point value, while an unknown
        // template name makes no entry. Effects already stored under the value are kept.
        m_damageEffects.try_emplace(hp);
        return;
    }
    IObjectTemplate* t = objectTemplateManager ? objectTemplateManager->getTemplate(name) : nullptr;
    if (!t)
        return;
    DamageEffects& effects = m_damageEffects[hp];
    // Templates and positions are parallel lists, so both must grow together: the position at an
    // index belongs to the template at the same index.
    effects.templates.push_back(t);
    effects.positions.push_back(position);
}

void SimpleObjectTemplate::setSinkInToLandAfterDeathSpeed(float)
{
    m_timeToLiveAfterDeath = 10.0f;
    m_timeToStartFadeAfterDeath = 8.0f;
    m_fadeAtTimeToLiveAfterDeath = true;
}

float SimpleObjectTemplate::getSinkInToLandAfterDeathSpeed() const
{
    return m_sinkInToLandAfterDeathSpeed * g_simulationFps;
}

IObject* internalFindFirstChildOfCID(IObject* first, std::uint32_t wanted, std::uint32_t stop)
{
    // The recursion through the siblings, unrolled: the siblings are tested
    // in order up to a stop class, then the children of the siblings passed
    // are searched, the last sibling's first.
    std::vector<IObject*> passed;
    for (IObject* object = first; object; object = object->m_nextSibling) {
        // A disabled object is neither tested nor added to the list, so its children are not
        // searched either.
        if (object->m_flags & OF_DISABLED)
            continue;
        const std::uint32_t cls = object->m_template ? object->m_template->getClassID() : 0;
        // The stop class ends the scan of this level: later siblings are ignored, but the children
        // of those already passed are still searched.
        if (object->m_template && cls == stop)
            break;
        if (object->m_template && cls == wanted)
            return object;
        passed.push_back(object);
    }
    // A match among the siblings wins over one deeper down. For siblings A, B and C without a
    // match, the children of C are searched first, then those of B, then those of A.
    for (auto it = passed.rbegin(); it != passed.rend(); ++it)
        if (IObject* found = internalFindFirstChildOfCID((*it)->getChild(), wanted, stop))
            return found;
    return nullptr;
}

// The object.

SimpleObject::SimpleObject(const SimpleObjectTemplate* t)
    : Object(t), m_material(t->getMaterial()), m_destroyedState(t->getDestroyed()),
      m_criticalState(t->getDestroyed()), m_timeLeftAfterDeath(t->getTimeToLiveAfterDeath())
{
    // The physics node and the response are attached before armour and AI, whose creation receives
    // this object.
    t->setPhysicsNodeComponent(this);
    setUpdateFrequency(t->getPhysicsFrequency());
    if (t->getHasCollisionPhysics())
        updateFlags(OF_HAS_COLLISION, 0);
    t->setResponsePhysicsComponent(this);
    if (t->getHasDynamicShadow())
        updateFlags(OF_DYNAMIC_SHADOW, 0);
    if (t->getHasDecalEmitter() && decalManager) {
        if (IBase* emitter = decalManager->createEmitter()) {
            attach(this, IID_IDecalEmitter, emitter);
            m_hasDecalEmitter = true;
        }
    }
    if (!t->getGeometry().empty())
        world::setGeometry(this, t->getGeometry()); // an unknown name shows nothing
    // An object that starts out destroyed needs updates even without armour, or its time after
    // death would never run down.
    if (t->getDestroyed())
        updateFlags(OF_HAS_UPDATE, 0);
    if (t->getHasArmor()) {
        updateFlags(OF_HAS_UPDATE, 0);
        const_cast<SimpleObjectTemplate*>(t)->setArmorComponent(this);
    }
    if (onAiLevel() && objectAI && !t->getAITemplate().empty()) {
        // The AI template name is tried as an AI object first; a weapon is created only if that
        // gives nothing, so an object gets one or the other.
        if (IBase* ai = objectAI->createAIObject(t->getAITemplate(), this))
            attach(this, qz::ai::IID_IAIObject, ai);
        else if (IBase* weapon = objectAI->createWeapon(t->getAITemplate(), this))
            attach(this, qz::ai::IID_IWeapon, weapon);
    }
    if (onAiLevel() && t->getIsPortalPassing() && portalManager)
        portalManager->registerPortalPassingObject(this, t->getPortalPassingPosition());
}

SimpleObject::~SimpleObject()
{
    // The template has to do this, because it also takes the object out of the physics managers;
    // without it they would keep pointers to a destroyed object.
    if (const SimpleObjectTemplate* t = simpleTemplate()) {
        t->removeResponsePhysicsComponent(this);
        t->removePhysicsNodeComponent(this);
    }
    setComponent(qz::ai::IID_IAIObject, nullptr);
    // The qualified name makes plain which version runs: during this destructor the overrides of
    // derived classes are no longer reachable.
    SimpleObject::unregisterPortals();
}

void SimpleObject::init()
{
    Object::init();
    // An object that answers as a player control object is left out, so its AI part is not
    // initialised from here.
    if (!queryInterface(IID_IPlayerControlObject) && m_aiObject)
        m_aiObject->init();
    // Only an object without a parent is registered as a sector, and only if the portal manager
    // counts at least one portal for it.
    if (onAiLevel() && !m_parent && portalManager && portalManager->getPortalCount(this) > 0)
        portalManager->registerSectorObject(this);
    if (auto* weapon = static_cast<qz::ai::IWeapon*>(queryComponent(qz::ai::IID_IWeapon, qz::ai::IID_IWeapon)))
        weapon->init();
}

void SimpleObject::initNetworkableComp()
{
    if (m_template && !m_template->getNetworkableInfo().empty())
        setNetworkableComp(this, CID_SimpleObjectNetworkable);
}

IArmor* SimpleObject::findArmor()
{
    // The search starts at the object itself and climbs, so a part without armour passes its
    // damage to the nearest ancestor that has some.
    for (IObject* o = this; o; o = o->m_parent)
        if (auto* armor = static_cast<IArmor*>(o->queryComponent(IID_IArmor, IID_IArmor)))
            return armor;
    return nullptr;
}

void SimpleObject::handleDamage(float amount)
{
    IArmor* armor = findArmor();
    if (!armor)
        return;
    // A negative amount heals by its size: -5 heals 5 points. Zero also goes to heal.
    if (amount > 0.0f)
        armor->damage(amount);
    else
        armor->heal(-amount);
}

void SimpleObject::unregisterPortals()
{
    if (!onAiLevel() || !portalManager)
        return;
    // Portal passing and sector are tested separately, as one object can carry both components.
    if (queryComponent(IID_IPortalPassing, IID_IPortalPassing))
        portalManager->unRegisterPortalPassingObject(this);
    if (queryComponent(IID_ISector, IID_ISector))
        portalManager->unRegisterSectorObject(this);
}

bool SimpleObject::isNotMovingOnGround()
{
    const Vec3 p = getAbsolutePosition();
    float ground = 0.0f;
    if (!terrainHeight(p.x, p.z, ground))
        return false;
    // The height test has no lower bound, so an object sunk below the terrain also counts as on
    // the ground. It must be slower than 0.5 as well, and an object without a physics node never
    // qualifies.
    return p.y - ground < 0.5f && m_physicsNode && m_physicsNode->getPositionalSpeed().length() < 0.5f;
}

bool SimpleObject::handleCollision(IObject* other, const Vec3& v1, const Vec3& v2, const Vec3& v3, int material,
                                   int otherMaterial)
{
    // This comes before the search for armour and the other exemptions, so partner material 99
    // always takes effect. Only the game server deals the damage.
    if (otherMaterial == 99) {
        if (objectGame && objectGame->isGameServer())
            objectGame->giveDamage(this, 10000000000.0, -1, -1, -1, Vec3(0.0f, 0.0f, 0.0f), -1, false, true);
        return true;
    }
    if (material == 37 || otherMaterial == 37)
        return true;
    // Projectiles and wire links as partners don't touch this object's armour here; the projectile
    // case below is the one where this object itself is the projectile.
    if (isTemplateOf(other, CID_ProjectileTemplate) || isTemplateOf(other, CID_WireLinkTemplate))
        return true;

    const bool projectile = isTemplateOf(this, CID_ProjectileTemplate);
    IArmor* armor = findArmor();
    if (!armor) {
        // A projectile without armour still reports its hit, while any other object without armour
        // has nothing to record.
        if (projectile && objectGame)
            objectGame->handleCollisionForProjectile(this, other, v1, v2, v3, material, otherMaterial);
        return true;
    }

    IObject* root = rootObjectOf(this);
    if (auto* pco = static_cast<IPlayerControlObject*>(root->queryInterface(IID_IPlayerControlObject))) {
        // When a controlled object other than a soldier meets an obstacle, the obstacle is told it
        // was touched and the armour is left alone.
        if (!isTemplateOf(root, CID_QZSoldierTemplate) && isTemplateOf(other, CID_ObstacleTemplate)) {
            other->handleMessage(TM_TOUCHED, nullptr);
            return false;
        }
        if (pco->getObjectSpawnerHolding() && objectManager) {
            IObject* spawner = objectManager->getObjectSpawner(static_cast<int>(pco->getObjectSpawnerId()));
            auto* hold = dynamic_cast<IObjectSpawnerHold*>(spawner);
            // An object still held by its spawner ignores contact with whatever the spawner is
            // mounted on. A null hold, from a missing spawner or one that can't hold, stops the
            // test before the root of the spawner is looked up.
            if (hold && hold->getHoldObjectId() == root->m_id && rootObjectOf(spawner) == rootObjectOf(other))
                return false;
        }
    }

    armor->collision();
    armor->setLastHitMaterialIndex(otherMaterial);
    // The game is told about a partner only while it is not in the armour's list, so lasting
    // contact doesn't report the same collision at every call.
    if (!armor->isInColList(other)) {
        if (objectGame) {
            if (projectile)
                objectGame->handleCollisionForProjectile(this, other, v1, v2, v3, material, otherMaterial);
            else
                objectGame->handleCollision(other, this, v1, v2, v3, otherMaterial, material);
        }
        armor->addColObject(other);
    }
    if (armor->isDestroyed())
        m_deathSeen = true;
    armor->setLastCollisionHeight(getAbsolutePosition().y);
    return true;
}

void SimpleObject::handleUpdate(float dt, unsigned int frameFlags)
{
    // A replayed tick must not advance the armour or the time after death a second time.
    if (frameFlags & FF_REPLAYED_TICK)
        return;
    IArmor* armor = ownArmor();
    if (armor)
        armor->update(dt);

    const SimpleObjectTemplate* t = simpleTemplate();
    // A child without armour of its own is left to its parent, so parts of a destroyed object
    // don't each run a countdown.
    if ((!m_parent || armor) && m_destroyedState && !t->getStayAsDestroyed()) {
        if (!m_deathSeen) {
            m_deathSeen = true;
        } else if ((objectGame && objectGame->isGameServer()) || !m_networkable) {
            if (m_timeLeftAfterDeath < 0.0f) {
                if (objectGame)
                    objectGame->destroyObject(this);
                // Nothing of the object may be used after it was handed over for destruction, so
                // the update ends here.
                return;
            }
            m_timeLeftAfterDeath -= dt;
            if (m_timeLeftAfterDeath < 0.0f) {
                handleMessage(TM_TIME_TO_LIVE_OVER, nullptr);
                if (!t->getResetWhenRemoved()) {
                    if (objectGame)
                        objectGame->destroyObject(this);
                    return;
                }
                if (armor) {
                    // With reset the object stays and starts over: full hit points, both damage
                    // states cleared and the timer refilled, so a later destruction gets the whole
                    // delay again.
                    armor->setHitPoints(armor->getMaxHitPoints());
                    m_deathSeen = false;
                    m_timeLeftAfterDeath = t->getTimeToLiveAfterDeath();
                    m_criticalState = false;
                    m_destroyedState = false;
                }
            }
            if (t->getFadeAtTimeToLiveAfterDeath())
                fade();
        }
    }

    if (t->getStaticOnGround()) {
        if (isNotMovingOnGround())
            updateFlags(OF_NOT_MOVING_ON_GROUND, 0);
        else
            updateFlags(0, OF_NOT_MOVING_ON_GROUND);
    }
}

void SimpleObject::fade()
{
    const SimpleObjectTemplate* t = simpleTemplate();
    // The fade fills the last part of the life after death. With 10 seconds to live and a fade
    // start at 8 the span is 2: nothing happens while 2 or more seconds are left, and at 1 second
    // the opacity is 0.5.
    const float span = t->getTimeToLiveAfterDeath() - t->getTimeToStartFadeAfterDeath();
    if (!(span > m_timeLeftAfterDeath))
        return;
    float f = m_timeLeftAfterDeath / span;
    // A ratio of zero or below, or NaN, leaves the opacity as it was.
    if (!(f > 0.0f) || !lodServices)
        return;
    // Since the remaining time is below the span, only a negative span can bring the ratio above
    // 1.
    if (f > 1.0f)
        f = 1.0f;
    // The comparison value is shared state of the LOD services, so every path from here on has to
    // reach the call at the end that sets it to 0.
    lodServices->setComparisonLodSelectorValue(1.0f);
    geom::IGeometry* geometry = nullptr;
    // The search stops at player control objects, so geometry behind a separately controlled child
    // isn't faded. If a LOD object is found, its first child supplies the geometry; otherwise only
    // an object without a parent fades its own.
    if (IObject* lod = internalFindFirstChildOfCID(getChild(), CID_LodObjectTemplate, CID_PlayerControlObjectTemplate)) {
        if (IObject* level = lod->getChild())
            geometry = level->m_geometry;
    } else if (!m_parent) {
        geometry = m_geometry;
    }
    // The opacity is remembered only if the services accepted it.
    if (geometry && lodServices->setOpacity(geometry, f))
        m_opacity = f;
    lodServices->setComparisonLodSelectorValue(0.0f);
}

void SimpleObject::handleMessage(TemplateMessage message, IPlayer*)
{
    switch (message) {
    case TM_REPAIRED:
    case TM_CRITICALLY_DAMAGED: {
        IArmor* armor = findArmor();
        // The state follows the message only while the armour found is itself sending, so the same
        // message from elsewhere doesn't change it. Both messages clear the destroyed state; only
        // critical damage sets the critical one.
        if (armor && armor->isSendingMessage()) {
            m_criticalState = message == TM_CRITICALLY_DAMAGED;
            m_destroyedState = false;
        }
        break;
    }
    case TM_DESTROYED: {
        // The AI part goes at once, whether or not the armour check below lets the destroyed state
        // be set.
        setComponent(qz::ai::IID_IAIObject, nullptr);
        IArmor* armor = findArmor();
        if (armor && armor->isSendingMessage()) {
            m_destroyedState = true;
            if (simpleTemplate()->getNoCollisionAsDestroyed())
                updateFlags(0, OF_HAS_COLLISION);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace vorn::mox2::world

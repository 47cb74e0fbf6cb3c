/*
 * Makes projectile templates and reads back what a fired projectile carries. A template is set up
 * once per name, so a second call with the same name keeps the first info and lifetime. Null or
 * another kind of object gives the default ShotState.
 */
#include "FiringSupport.h"

#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/physics/Physics.h"
#include "game/objects/weapons/Projectile.h"
#include "game/objects/weapons/ProjectileTemplate.h"

namespace firingtest {

using namespace vorn::mox2;

void makeShellTemplate(const std::string& name, const std::string& info, float seconds)
{
    static const bool memory = [] {
        world::Projectile::initMemory();
        return true;
    }();
    (void)memory;
    if (world::objectTemplateManager->getTemplate(name))
        return;
    auto* shell = new world::ProjectileTemplate();
    shell->setName(name);
    // The manager holds the template from setName on, so the pointer stays usable after this
    // reference is dropped.
    shell->release();
    shell->setNetworkableInfo(info);
    shell->setTimeToLive({CRDNone, seconds, 0.0f, false});
}

ShotState shotState(world::IObject* object)
{
    ShotState state;
    auto* p = dynamic_cast<world::Projectile*>(object);
    if (!p)
        return state;
    state.projectile = true;
    state.active = p->isActive();
    state.dead = p->isDead();
    state.owner = p->getOwner();
    state.team = static_cast<vorn::qz::IProjectileHit*>(p)->getTeam();
    if (p->m_physicsNode) {
        state.moving = true;
        state.speedZ = p->m_physicsNode->getPositionalSpeed().z;
    }
    return state;
}

} // namespace firingtest

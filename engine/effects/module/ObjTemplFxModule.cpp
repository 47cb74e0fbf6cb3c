/*
 * Connects the effect classes to the engine: it lists their factories, sets up their memory,
 * registers the console commands and names the template types. Commands gather in one shared list
 * while static objects are constructed, and init hands that list to the console registry. close
 * takes the commands and the effect services back out. The sprite particle rows find their target
 * through the lookup at the end.
 */
#include "engine/effects/module/ObjTemplFxModule.h"

#include "core/classes/ClassFactory.h"
#include "core/console/ConsoleObjects.h"
#include "engine/effects/scene/Decal.h"
#include "engine/effects/bundles/EffectBundle.h"
#include "engine/effects/module/EffectIds.h"
#include "engine/effects/bundles/EffectServices.h"
#include "engine/effects/particles/Emitter.h"
#include "engine/effects/scene/LensFlare.h"
#include "engine/effects/scene/Light.h"
#include "engine/effects/particles/Particle.h"
#include "engine/effects/particles/SpriteParticle.h"
#include "engine/effects/module/WorldObjTemplFxWrappers.h"
#include "engine/world/faces/IObjectTemplate.h"

namespace vorn::mox2::world {

// A local static is built on first use, so a command in any source file can join the list whatever
// the initialisation order between files.
std::list<ConsoleObject*>& objTempFxList()
{
    static std::list<ConsoleObject*> list;
    return list;
}

// Each entry pairs an id with a full class name and a create function. Entries are appended, so
// whatever the caller's vector already holds is kept.
void ObjTemplFxModule::getClassList(std::vector<ClassRegInfo>& list)
{
    list.push_back({CID_EffectBundleTemplate, "vorn.mox2.world.ObjectTemplate.EffectBundle",
                    &ClassFactory<EffectBundleTemplate>::create});
    list.push_back(
        {CID_EmitterTemplate, "vorn.mox2.world.ObjectTemplate.Emitter", &ClassFactory<EmitterTemplate>::create});
    list.push_back({CID_LightTemplate, "vorn.mox2.world.ObjectTemplate.Light", &ClassFactory<LightTemplate>::create});
    list.push_back(
        {CID_ParticleTemplate, "vorn.mox2.world.ObjectTemplate.Particle", &ClassFactory<ParticleTemplate>::create});
    list.push_back({CID_SpriteParticleNewTemplate, "vorn.mox2.world.ObjectTemplate.SpriteParticleNew",
                    &ClassFactory<SpriteParticleNewTemplate>::create});
    list.push_back({CID_LensFlareTemplate, "vorn.mox2.world.ObjectTemplate.LensFlare",
                    &ClassFactory<LensFlareTemplate>::create});
    list.push_back({CID_DecalManager, "vorn.mox2.world.DecalManager", &ClassFactory<DecalManager>::create});
}

void ObjTemplFxModule::getSingletonList(std::vector<SingletonRegInfo>&) {}

// The result is true on every path, even when registerTemplateTypes finds no manager and registers
// nothing.
bool ObjTemplFxModule::init()
{
    addWorldObjTemplFxWrappers();
    Particle::initMemory();
    Emitter::initMemory();
    EffectBundle::initMemory();
    SpriteParticleNew::initMemory();
    mainConsoleObjects().registerConsoleObjects(objTempFxList());
    registerTemplateTypes();
    registerEffectServices();
    return true;
}

bool ObjTemplFxModule::close()
{
    // The registry keeps the commands; only the world face goes.
    mainConsoleObjects().unregisterConsoleObjects(objTempFxList());
    unregisterEffectServices();
    return true;
}

void ObjTemplFxModule::registerTemplateTypes()
{
    // Without a template manager the short type names are skipped, while the rest of init still
    // takes effect.
    if (!objectTemplateManager)
        return;
    objectTemplateManager->registerTemplateClass(CID_EffectBundleTemplate, "EffectBundle");
    objectTemplateManager->registerTemplateClass(CID_EmitterTemplate, "Emitter");
    objectTemplateManager->registerTemplateClass(CID_LensFlareTemplate, "LensFlare");
    objectTemplateManager->registerTemplateClass(CID_LightTemplate, "Light");
    objectTemplateManager->registerTemplateClass(CID_ParticleTemplate, "Particle");
    // The short name is "SpriteParticle", although the class list above ends this type's name in
    // "SpriteParticleNew".
    objectTemplateManager->registerTemplateClass(CID_SpriteParticleNewTemplate, "SpriteParticle");
}

geom::ParticleSystemTemplate* activeSpriteParticleSystem()
{
    // The static_cast does no check of its own; it relies on the lookup by id returning a template
    // of this class or null.
    auto* sprite = static_cast<SpriteParticleNewTemplate*>(findActiveTemplate(CID_SpriteParticleNewTemplate));
    return sprite ? sprite->getParticleSystemTemplate() : nullptr;
}

} // namespace vorn::mox2::world

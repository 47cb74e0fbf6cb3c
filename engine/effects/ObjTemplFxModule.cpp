/*
 * Connects the effect classes to the rest of the engine: it lists their factories, prepares their
 * memory, and adds their console objects, template types and services. init does the set-up in a
 * fixed order, and close takes back the console objects and the services. The console objects come
 * from one shared list that both calls read, so its contents should not change between them.
 */
#include "engine/effects/ObjTemplFxModule.h"

#include "core/classes/ClassFactory.h"
#include "core/console/ConsoleObjects.h"
#include "engine/effects/Decal.h"
#include "engine/effects/EffectBundle.h"
#include "engine/effects/EffectIds.h"
#include "engine/effects/EffectServices.h"
#include "engine/effects/Emitter.h"
#include "engine/effects/LensFlare.h"
#include "engine/effects/Light.h"
#include "engine/effects/Particle.h"
#include "engine/effects/SpriteParticle.h"
#include "engine/effects/WorldObjTemplFxWrappers.h"
#include "engine/world/faces/IObjectTemplate.h"

namespace vorn::mox2::world {

// A static inside the function is built on the first call, so code that runs during static
// initialisation can add to the list without depending on file order.
std::list<ConsoleObject*>& objTempFxList()
{
    static std::list<ConsoleObject*> list;
    return list;
}

// Appends to the caller's list without clearing it, so several modules can fill the same one. An
// entry pairs a class id and its public name with a function that makes an instance.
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

bool ObjTemplFxModule::init()
{
    // The wrappers go in before the console objects are registered from the list, and the memory
    // of the effect classes is prepared before their templates become known by name.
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
    // Without a template manager no type names are registered, yet init carries on and still
    // reports success.
    if (!objectTemplateManager)
        return;
    objectTemplateManager->registerTemplateClass(CID_EffectBundleTemplate, "EffectBundle");
    objectTemplateManager->registerTemplateClass(CID_EmitterTemplate, "Emitter");
    objectTemplateManager->registerTemplateClass(CID_LensFlareTemplate, "LensFlare");
    objectTemplateManager->registerTemplateClass(CID_LightTemplate, "Light");
    objectTemplateManager->registerTemplateClass(CID_ParticleTemplate, "Particle");
    // The name here is shorter than the SpriteParticleNew used in the class list; the two lookups
    // are separate.
    objectTemplateManager->registerTemplateClass(CID_SpriteParticleNewTemplate, "SpriteParticle");
}

// Gives null when no sprite particle template is active, so callers must check. The cast is
// unchecked and relies on the lookup by class id.
geom::ParticleSystemTemplate* activeSpriteParticleSystem()
{
    auto* sprite = static_cast<SpriteParticleNewTemplate*>(findActiveTemplate(CID_SpriteParticleNewTemplate));
    return sprite ? sprite->getParticleSystemTemplate() : nullptr;
}

} // namespace vorn::mox2::world

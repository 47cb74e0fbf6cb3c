#pragma once
// The base object templates in the reflection tree: reached from the root
// "objectTemplateManager" through its list "objectTemplates", with their
// settings, the "physics" and "armor" groups, the armour effect records and
// a bundle's child records, so that settings trees can save, load and
// create them by name.

#include <string>
#include <vector>

#include "engine/world/objects/Bundle.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/objects/SimpleObject.h"

namespace vorn::mox2::world {

class ObjectTemplateManager;

class WorldObjTemplBaseWrappers {
public:
    // A template seen as its physics or armour settings: a pointer of either
    // type is the address of a SimpleObjectTemplate. Never constructed.
    class PhysicsGroup {};
    class ArmorGroup {};

    // Registers the bindings; once per process.
    static void addWrappers();

    static ObjectTemplateList& getObjectTemplates(ObjectTemplateManager* manager);
    static std::string getObjectTemplateName(ObjectTemplateManager* manager, ObjectTemplateList& list,
                                             const ObjectTemplateList::iterator& position);
    static std::vector<BundleTemplate::TemplateInfo*>& getChildren(BundleTemplate* t);
    // The template itself while it has mobile physics (armour), else null.
    static PhysicsGroup* getPhysicsGroup(SimpleObjectTemplate* t);
    static ArmorGroup* getArmorGroup(SimpleObjectTemplate* t);
    static std::vector<SimpleObjectTemplate::ArmorEffect*>& getArmorEffectVec(SimpleObjectTemplate* t);

private:
    // The bindings of one class each, bases first, in the order addWrappers
    // registers them.
    static void addRegistryWrappers();
    static void addObjectTemplateWrappers();
    static void addSimpleObjectWrappers();
    static void addArmorEffectWrappers();
    static void addBundleWrappers();
    static void addRotationalBundleWrappers();
    static void addCameraWrappers();
    static void addFreeCameraWrappers();
    static void addEntryAndSpawnPointWrappers();
};

void addWorldObjTemplBaseWrappers();

} // namespace vorn::mox2::world

/*
 * Gives the editor its operations on the running world: creating, placing, listing and deleting
 * objects and templates, a table of named layers, and helpers that write or join console scripts.
 * Most of the work goes through the world's object and template managers, global pointers that may
 * be null, so the methods test them before use. The selected object and template live in those
 * managers. The class itself keeps the script stream that the saving methods share, the layer
 * table, and references that let removed templates outlive their registry entry.
 */
#include "engine/tools/ObjectAdmin.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <vector>

#include "console/Console.h"
#include "core/math/MathUtils.h"
#include "core/strings/StringUtils.h"
#include "engine/geometry/faces/GeometryIds.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/world/faces/IConsoleSaveable.h"
#include "engine/world/faces/IEngineDrive.h"
#include "engine/world/faces/ILodObject.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/physics/PhysicsIds.h"
#include "engine/world/physics/ResponsePhysics.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/objects/SpawnPoint.h"
#include "engine/world/module/WorldConsoleValues.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/objects/WorldUtils.h"
#include "io/files/File.h"
#include "io/files/FileSystem.h"
#include "io/module/IoSingletons.h"
#include "io/files/PathCheck.h"

namespace vorn::mox2::tool {

namespace {

// Class ids of templates of the game and vehicle libraries, which lie above
// this one; the classifiers only compare them.
constexpr std::uint32_t kFireArmsTemplate = 38036;
constexpr std::uint32_t kFireArmsBundleTemplate = 38041;
constexpr std::uint32_t kQZSpawnPointTemplate = 38045;
constexpr std::uint32_t kObjectSpawnerTemplate = 38049;
constexpr std::uint32_t kControlPointTemplate = 38053;
constexpr std::uint32_t kFloatingBundleTemplate = 38008;
constexpr std::uint32_t kWingTemplate = 38019;
constexpr unsigned int kIID_IPlayerControlObjectTemplate = 50372;

constexpr unsigned int kCreatedByEditor = 0x10000;
// Depths 0 to 31 are expanded. Each level keeps its own input file open while the files it
// includes are read, so this also bounds the files open at once.
constexpr int kMaxIncludeDepth = 32;

// Asked anew at each use and null while there is no object manager; callers test it first.
world::IObjectManager* objects()
{
    return world::objectManager;
}

world::IObjectTemplateManager* templates()
{
    return world::objectTemplateManager;
}

IObject* activeObject()
{
    return objects() ? objects()->getActiveObject() : nullptr;
}

// The grid objects, taken before any of them is touched.
std::vector<IObject*> gridObjects()
{
    std::vector<IObject*> list;
    if (!objects())
        return list;
    for (const auto& entry : objects()->getAllObjectsFromGrid())
        if (entry.second)
            list.push_back(entry.second);
    return list;
}

// Through the running game when there is one: it takes the object off the
// network and out of its players' hands before the object goes.
void destroyObject(IObject* object)
{
    if (world::objectGame)
        world::objectGame->destroyObject(object);
    else
        object->destroy();
}

// Destroys the grid objects, as listed before the first goes, for which
// pick holds; one that a destruction before it took along is passed over.
template <class Pick>
void destroyGridObjects(const Pick& pick)
{
    if (!objects())
        return;
    // A copy, because destroying objects changes the grid that is being walked.
    const world::ObjectIdMap taken = objects()->getAllObjectsFromGrid();
    for (const auto& [id, object] : taken) {
        // Looked up again in each round. The pointer in the copy may be dead by now, so it is only
        // compared until the grid confirms that the same object still stands under that id; the
        // tests that follow it depend on this order.
        const auto& grid = objects()->getAllObjectsFromGrid();
        const auto still = grid.find(id);
        if (still != grid.end() && still->second == object && object && !object->isObjectDestroyed() &&
            pick(object))
            destroyObject(object);
    }
}

// A null template counts as class 0, which spares the classifiers below a null test of their own;
// none of the template constants above is 0.
std::uint32_t classOf(const IObjectTemplate* objectTemplate)
{
    return objectTemplate ? objectTemplate->getClassID() : 0;
}

// Uses the console's own writer for object values, so listings show an object the way the console
// does.
std::string textOf(IObject* object)
{
    std::ostringstream out;
    ConsoleValue<IObject*>::write(out, object);
    return out.str();
}

void runScript(const std::string& path)
{
    if (io::mainConsole)
        io::mainConsole->run(path, false, "", "", "", "", "", "", "", "", io::Console::result_string);
}

bool hasGeometry(IObject* object)
{
    return object->queryComponent(geom::IID_IGeometry, geom::IID_IGeometry) != nullptr;
}

// Declared ahead because addFile, which stands before the definition, calls it.
void addFileAtDepth(const std::string& path, io::File& output, int depth);

} // namespace

const char* const DefaultLayer = "main";

// The least distance at which getMoveObjectToCameraMatrix places an object, whatever its size.
float noRadiusCreateDistanceFromCamera = 5.0f;

float global_getNoRadiusCreateDistanceFromCamera()
{
    return noRadiusCreateDistanceFromCamera;
}

void global_setNoRadiusCreateDistanceFromCamera(float distance)
{
    noRadiusCreateDistanceFromCamera = distance;
}

std::string ObjectTemplateAdm::mActiveLayer = "None";
// -1 goes with the name "None": no layer is active at first, although slot 0 is named.
// activateNextLayer relies on it, since its search then starts at slot 0.
int ObjectTemplateAdm::mActiveLayerId = -1;
std::string ObjectTemplateAdm::mDefaultSaveObjectFile = "level/Objects.con";
std::string ObjectTemplateAdm::mDefaultSaveObjectTemplateFile = "object/ObjectTemplates.con";

// Its destructor runs at program exit, and that is when the retired templates are released.
ObjectTemplateAdm objectTemplateAdm;

ObjectTemplateAdm::ObjectTemplateAdm()
{
    // Slot 0 is the default layer; removeLayer and renameLayer leave it alone.
    mLayers[0].name = DefaultLayer;
}

// Objects

bool ObjectTemplateAdm::activateObject(IObject* object, bool toggle)
{
    // Null is a valid argument and clears the selection; an object without a template is refused,
    // with the selection left as it was.
    if (object && !object->m_template)
        return false;
    if (!objects())
        return true;
    // Toggling the object that is already active deselects it. The active template stays.
    if (toggle && objects()->getActiveObject() && objects()->getActiveObject() == object) {
        objects()->setActiveObject(nullptr);
        return true;
    }
    objects()->setActiveObject(object);
    // The active template follows the active object, so commands on templates then act on the one
    // this object was made from.
    if (object && templates())
        templates()->setActiveObjectTemplate(object->m_template);
    return true;
}

bool ObjectTemplateAdm::setActiveObject(IObject* object)
{
    return activateObject(object, false);
}

IObject* ObjectTemplateAdm::createObject(const IObjectTemplate* objectTemplate)
{
    return createObject(objectTemplate, Vec3(0, 0, 0), Vec3(0, 0, 0));
}

IObject* ObjectTemplateAdm::createObject(const IObjectTemplate* objectTemplate, const Vec3& position)
{
    return createObject(objectTemplate, position, Vec3(0, 0, 0));
}

IObject* ObjectTemplateAdm::createObject(const IObjectTemplate* objectTemplate, const Vec3& position,
                                         const Vec3& rotation)
{
    // Each failure here also clears the active object, so later commands do not act on an earlier
    // object in place of the one that was not made.
    if (!objectTemplate || !templates()) {
        activateObject(nullptr, false);
        return nullptr;
    }
    templates()->setActiveObjectTemplate(objectTemplate);
    // The template is read back from the manager, and what the manager holds is what gets created;
    // if it holds none, the call fails like a missing template.
    const IObjectTemplate* active = templates()->getActiveObjectTemplate();
    IObject* object = active ? active->createObject() : nullptr;
    if (!object) {
        activateObject(nullptr, false);
        return nullptr;
    }
    object->setAbsolutePosition(position);
    // With a parent the matrix is relative to it, without one it is absolute; the write back below
    // makes the same choice.
    Mat4 m = object->m_parent ? object->getRelativeTransformation() : object->getAbsoluteTransformation();
    const Vec3 origin = m.getPosition();
    // Only the position is kept from the old matrix. The turns start from identity and are applied
    // in the order x, y, z, about rows 1, 0 and 2, each row taken as the turns before it left it,
    // so changing the order changes the result.
    m.setIdentity();
    m.setPosition(origin);
    rotateAboutLine(m, m.getRow(1), rotation.x);
    rotateAboutLine(m, m.getRow(0), rotation.y);
    rotateAboutLine(m, m.getRow(2), rotation.z);
    if (object->m_parent)
        object->setRelativeTransformation(m);
    else
        object->setAbsoluteTransformation(m);
    // The editor always stands a new object upright in front of the camera.
    object->setAbsoluteTransformation(getMoveObjectToCameraMatrix(object));
    object->updateFlags(kCreatedByEditor, 0);
    object->init();
    activateObject(object, false);
    return object;
}

// Finds a spot on the camera's line of sight, far enough away for the object's size. Without a
// camera it looks from the origin along +z, so a null object ends up at (0, 0, 5) with the default
// distance. It moves nothing itself; callers apply the matrix.
Mat4 ObjectTemplateAdm::getMoveObjectToCameraMatrix(IObject* object)
{
    Vec3 position(0, 0, 0);
    Vec3 forward(0, 0, 1);
    if (IObject* camera = objects() ? objects()->getCamera() : nullptr) {
        const Mat4& view = camera->getAbsoluteTransformation();
        position = view.getPosition();
        forward = view.getRow(2);
    }
    float radius = 0.0f;
    if (object) {
        IObject* sized = object;
        // An object without geometry of its own may be a holder of detail levels. It, or its first
        // child, is then asked for its first level, and that level's radius is used if it has
        // geometry; otherwise the object itself is measured.
        if (!hasGeometry(object) && object->getChild()) {
            IObject* lodPart = nullptr;
            if (object->queryInterface(world::IID_ILodObject))
                lodPart = object;
            else if (object->getChild()->queryInterface(world::IID_ILodObject))
                lodPart = object->getChild();
            IObject* level = lodPart ? lodPart->getChild() : nullptr;
            if (level && hasGeometry(level))
                sized = level;
        }
        radius = sized->getBoundingRadius();
    }
    // Three radii, but not less than the set minimum: with the default 5, radius 2 gives 6, and
    // radius 1 gives 3 and so is raised to 5.
    float distance = 3.0f * radius;
    if (noRadiusCreateDistanceFromCamera > distance)
        distance = noRadiusCreateDistanceFromCamera;
    Mat4 placed;
    placed.setPosition(position + forward * distance);
    return placed;
}

void ObjectTemplateAdm::moveActiveObjectToCamera()
{
    if (IObject* active = activeObject())
        active->setAbsoluteTransformation(getMoveObjectToCameraMatrix(active));
}

void ObjectTemplateAdm::moveCameraToActiveObject()
{
    IObject* active = activeObject();
    // An active object implies an object manager, so objects() needs no test of its own here.
    IObject* camera = active ? objects()->getCamera() : nullptr;
    if (!camera)
        return;
    Vec3 forward = camera->getAbsoluteTransformation().getRow(2);
    // Made unit length so that scale in the camera's matrix does not change the distance.
    forward.normalize();
    // Backs the camera off along its own view direction and leaves its rotation alone, so the
    // object lands in the middle of the view: radius 2 puts the camera 6 units behind the object's
    // position.
    camera->setAbsolutePosition(active->getAbsolutePosition() + forward * (-3.0f * active->getBoundingRadius()));
}

void ObjectTemplateAdm::deleteObject(IObject* object)
{
    if (!object)
        return;
    // Asked while the object still exists; after the destruction only this flag is used, not the
    // pointer.
    const bool wasActive = objects() && objects()->getActiveObject() == object;
    destroyObject(object);
    if (wasActive)
        objects()->setActiveObject(nullptr);
}

void ObjectTemplateAdm::deleteAllObjects()
{
    // The selection goes first, so the manager does not go on pointing at an object being
    // destroyed.
    setActiveObject(nullptr);
    destroyGridObjects([](IObject*) { return true; });
}

std::string ObjectTemplateAdm::getObjectInfo(const IObject* object)
{
    if (!object)
        return "No object";
    std::ostringstream out;
    const std::string& name = object->getName();
    // Gives, for example, "crate" with ID 12 of template "box" of primitive Bundle. A nameless
    // object shows as "Untitled", and one without a template ends in "No object template".
    out << '"' << (name.empty() ? std::string("Untitled") : name) << '"' << " with ID "
        << static_cast<unsigned int>(object->m_id) << " of template " << getObjectTemplateInfo(object->m_template);
    return out.str();
}

std::string ObjectTemplateAdm::listObjects()
{
    std::string text;
    for (IObject* object : gridObjects())
        if (object->m_template)
            text += textOf(object) + "\n";
    return text;
}

std::string ObjectTemplateAdm::listObjectsOfTemplate(const IObjectTemplate* objectTemplate)
{
    // Templates are compared by pointer, so a null argument lists the objects that have none.
    std::string text;
    for (IObject* object : gridObjects())
        if (object->m_template == objectTemplate)
            text += getObjectInfo(object) + "\n";
    return text;
}

std::string ObjectTemplateAdm::printObjectCreationScript(IObject* object)
{
    // The stream is shared, so text from an earlier call must be emptied out first. An object that
    // cannot be saved leaves it empty, and the result is an empty string.
    initMemStream();
    makeConsoleScript(object, mScript.get());
    return getAsString(mScript.get());
}

// start and stop differ only in the message number, 0 here and 1 there; a null object is ignored.
void ObjectTemplateAdm::start(IObject* object)
{
    if (object)
        object->handleMessage(static_cast<world::TemplateMessage>(0), nullptr);
}

void ObjectTemplateAdm::stop(IObject* object)
{
    if (object)
        object->handleMessage(static_cast<world::TemplateMessage>(1), nullptr);
}

bool ObjectTemplateAdm::loadAllObjects(const std::string& file, const std::string& folder)
{
    deleteAllObjects();
    // The two parts are joined as they are, so the folder must bring its own closing slash:
    // "level/" and "Objects.con".
    runScript(folder + file);
    // Whatever object the script left selected is dropped.
    if (objects())
        objects()->setActiveObject(nullptr);
    return true;
}

Vec3 ObjectTemplateAdm::setObjectToGround(IObject* object)
{
    if (!object)
        return Vec3(0, 0, 0);
    Vec3 p = object->getAbsolutePosition();
    if (!geom::terrainBase)
        return p;
    // Only the height changes; x and z stay. Without terrain the object is not moved and its
    // present position is returned.
    p.y = geom::terrainBase->getHeight(p.x, p.z);
    object->setAbsolutePosition(p);
    return p;
}

// The same height lookup as setObjectToGround for a bare position; without terrain the position
// comes back unchanged.
Vec3 ObjectTemplateAdm::getGroundPos(const Vec3& position)
{
    if (!geom::terrainBase)
        return position;
    return Vec3(position.x, geom::terrainBase->getHeight(position.x, position.z), position.z);
}

IObject* ObjectTemplateAdm::getObjectFromName(const std::string& name)
{
    return objects() ? objects()->getObjectFromNameHash(name) : nullptr;
}

// Templates

const IObjectTemplate* ObjectTemplateAdm::setActiveObjectTemplate(const IObjectTemplate* objectTemplate)
{
    if (!templates())
        return nullptr;
    templates()->setActiveObjectTemplate(objectTemplate);
    // Returns what the manager holds afterwards, not the argument.
    return templates()->getActiveObjectTemplate();
}

std::string ObjectTemplateAdm::getObjectTemplateInfo(const IObjectTemplate* objectTemplate)
{
    if (!objectTemplate)
        return "No object template";
    // Gives, for example, "box" of primitive Bundle; getObjectInfo builds its line on this text.
    return "\"" + objectTemplate->getName() + "\" of primitive " + getTemplateType(objectTemplate);
}

std::string ObjectTemplateAdm::getTemplateType(const IObjectTemplate* objectTemplate)
{
    if (!objectTemplate)
        return "No object template";
    return templates() ? templates()->getClassNameFromTemplateClassID(objectTemplate->getClassID()) : std::string();
}

void ObjectTemplateAdm::deleteTemplate(const IObjectTemplate* objectTemplate)
{
    if (!objectTemplate || !templates())
        return;
    // The objects go before their template, through the running game if there is one.
    destroyGridObjects([objectTemplate](IObject* object) { return object->m_template == objectTemplate; });
    const bool wasActive = templates()->getActiveObjectTemplate() == objectTemplate;
    // The registry lists templates as non-const, and counting references changes the template, so
    // the const has to go.
    auto* removed = const_cast<IObjectTemplate*>(objectTemplate);
    // One removed before (the template of an object still about) is out
    // of the registry already, and its removal would drop a reference
    // nobody gave.
    const world::ObjectTemplateList& registered = templates()->getTemplateList();
    if (std::find(registered.begin(), registered.end(), removed) != registered.end()) {
        // Its objects go only at the next destroy cycle, and others keep it
        // meanwhile (children, a spawner, a weapon, an emitter's particles).
        retire(removed);
        // The registry's removal also drops a creator's reference, which no
        // script-made template still has (the registry's is its only one):
        // lend it one so that only the registry's goes.
        removed->addRef();
        // For a script-made template the count goes from 1 to 2 by retire and to 3 by the loan;
        // the registry's removal takes two, and the one left belongs to mRetired.
        templates()->deleteTemplate(removed);
    }
    // Also done when the template was not in the registry, so the selection does not stay on it
    // either way.
    if (wasActive)
        templates()->setActiveObjectTemplate(nullptr);
}

void ObjectTemplateAdm::deleteAllTemplates()
{
    if (!templates())
        return;
    // Objects of the level, and what they made, hold their templates by
    // plain pointers: a template an object of the level ever used may be
    // one that no object names now (an emitter's particle, a weapon's
    // projectile). All of them leave the registry and live on until exit.
    for (IObjectTemplate* objectTemplate : templates()->getTemplateList())
        retire(objectTemplate);
    // Has to follow the loop: the loop reads the very list that this empties, and the references
    // it takes are what keeps the templates alive.
    templates()->deleteAll();
}

void ObjectTemplateAdm::retire(IObjectTemplate* objectTemplate)
{
    // Each entry holds a reference of its own, so one template listed
    // twice is released twice.
    objectTemplate->addRef();
    mRetired.push_back(objectTemplate);
}

void ObjectTemplateAdm::releaseRetired()
{
    std::vector<IObjectTemplate*> retired;
    // The list is swapped out before the first release, so a template retired while others are
    // being released goes to the fresh list and does not disturb the loop. A second call finds
    // nothing to release twice.
    retired.swap(mRetired);
    for (IObjectTemplate* objectTemplate : retired)
        objectTemplate->release();
}

ObjectTemplateAdm::~ObjectTemplateAdm()
{
    releaseRetired();
}

// Has the console run the script that the template's objects save of themselves. Objects are
// matched by template pointer, and gridObjects hands out a list of its own, so objects added by a
// script do not upset the walk.
void ObjectTemplateAdm::updateTemplate(const IObjectTemplate* objectTemplate)
{
    if (!objectTemplate)
        return;
    initMemStream();
    for (IObject* object : gridObjects()) {
        if (object->m_template != objectTemplate)
            continue;
        makeConsoleScript(object, mScript.get());
        if (io::mainConsole)
            io::mainConsole->executeLine(getAsString(mScript.get()), io::Console::result_string, false, false,
                                         false, false, false);
    }
    // The scripts may have changed the selection, so it is cleared at the end.
    activateObject(nullptr, false);
}

void ObjectTemplateAdm::updateAllTemplates()
{
    initMemStream();
    for (IObject* object : gridObjects()) {
        if (!object->m_template || !object->m_parent)
            continue;
        makeConsoleScript(object, mScript.get());
        if (io::mainConsole)
            io::mainConsole->executeLine(getAsString(mScript.get()), io::Console::result_string, false, false,
                                         false, false, false);
    }
    activateObject(nullptr, false);
}

std::string ObjectTemplateAdm::listTemplates(const std::string& prefix)
{
    std::string text;
    if (!templates())
        return text;
    for (const IObjectTemplate* objectTemplate : templates()->getTemplateList()) {
        const std::string& name = objectTemplate->getName();
        // The prefix is matched in any letter case, so "ve" finds "Vehicle"; names shorter than
        // the prefix are out, and an empty prefix lists them all.
        if (name.size() >= prefix.size() && equalsIgnoreCase(name.substr(0, prefix.size()), prefix))
            text += name + "\n";
    }
    return text;
}

bool ObjectTemplateAdm::loadAllTemplates(const std::string& file, const std::string& folder)
{
    // Objects already in the level are not removed here; their old templates stay alive through
    // the retired references.
    deleteAllTemplates();
    runScript(folder + file);
    if (templates())
        templates()->setActiveObjectTemplate(nullptr);
    return true;
}

bool ObjectTemplateAdm::loadAllTemplatesAndObjects(const std::string& objectFile, const std::string& objectFolder,
                                                   const std::string& templateFile,
                                                   const std::string& templateFolder)
{
    // Templates come first so that the object script can create from them. loadAllTemplates
    // returns true on its only path, so the objects are loaded in each case.
    return loadAllTemplates(templateFile, templateFolder) && loadAllObjects(objectFile, objectFolder);
}

const IObjectTemplate* ObjectTemplateAdm::getTemplateFromName(const std::string& name)
{
    return templates() ? templates()->getTemplate(name) : nullptr;
}

std::string ObjectTemplateAdm::listAllVehicles()
{
    std::string text;
    if (!templates())
        return text;
    // Chosen by the interface a template answers to, not by class id, so any template class that
    // offers it is listed.
    for (const IObjectTemplate* objectTemplate : templates()->getTemplateList())
        if (objectTemplate->queryInterface(kIID_IPlayerControlObjectTemplate))
            text += objectTemplate->getName() + "\n";
    return text;
}

// Sorts templates into 2 for fire arms and projectiles, 1 for springs, floating bundles, engines
// and wings, and 0 for the rest. A null template enters the switch as class 0.
int ObjectTemplateAdm::getTemplateCategory(const IObjectTemplate* objectTemplate)
{
    switch (classOf(objectTemplate)) {
    case kFireArmsTemplate:
    case kFireArmsBundleTemplate:
    case world::CID_ProjectileTemplate:
    case world::CID_ClusterProjectileTemplate:
        return 2;
    case world::CID_SpringTemplate:
    case kFloatingBundleTemplate:
    case world::CID_EngineTemplate:
    case kWingTemplate:
        return 1;
    default:
        return 0;
    }
}

bool ObjectTemplateAdm::setShowEntryPoints(bool show)
{
    if (!objects())
        return show;
    for (const auto& entry : objects()->getAllRegisteredObjects()) {
        IObject* object = entry.second;
        if (!object || !object->queryInterface(world::IID_IEntryPointObject) || !object->m_template)
            continue;
        const auto* entryTemplate = static_cast<const world::EntryPointTemplate*>(
            const_cast<IObjectTemplate*>(object->m_template)->queryImplementation(world::CID_EntryPointTemplate));
        // The amount added to each scale component below: an entry radius of 1 gives 1.4, and a
        // missing entry template counts as radius 0 and gives -0.6.
        const float d = 2.0f * (entryTemplate ? entryTemplate->getEntryRadius() : 0.0f) - 0.6f;
        // The sphere has to be in place before the scale is asked for, since the scaling belongs
        // to the geometry the object has at that moment.
        world::setGeometry(object, "dummySphere");
        if (auto* scaleable = static_cast<geom::IScaleable*>(
                object->queryComponent(geom::IID_IGeometry, geom::IID_IScaleable))) {
            const Vec3 s = scaleable->getScale();
            auto grow = [d](float c) {
                // Turns c into c + d by way of a factor that never falls below 0.05. With d = 1.4
                // a scale of 1 becomes 2.4; with d = -0.6 a scale of 0.5 would turn negative, so
                // the factor is held at 0.05 and gives 0.025. A zero component skips the division
                // and stays zero.
                const float e = c != 0.0f ? (c + d) / c : 0.05f;
                return c * (e > 0.05f ? e : 0.05f);
            };
            scaleable->setScale(Vec3(grow(s.x), grow(s.y), grow(s.z)));
        }
        object->updateFlags(2, 0);
    }
    return show;
}

std::string ObjectTemplateAdm::listMeshes()
{
    std::string text;
    io::FileInfoList found;
    if (!io::fileManager)
        return text;
    io::fileManager->findFiles("mesh/", true, found);
    // Drops the last four characters, a dot and a three-letter extension: "crate.abc" is listed as
    // "crate". Names of four characters or fewer would leave nothing and are skipped.
    for (const io::FileInfo& info : found)
        if (info.name.size() > 4)
            text += info.name.substr(0, info.name.size() - 4) + "\n";
    return text;
}

std::string ObjectTemplateAdm::listTextures()
{
    std::string text;
    io::FileInfoList found;
    if (!io::fileManager)
        return text;
    io::fileManager->findFiles("texture/", true, found);
    // Unlike meshes, textures keep their extension in the list.
    for (const io::FileInfo& info : found)
        text += info.name + "\n";
    return text;
}

// Creates the shared stream on first use and empties it afterwards, so text taken from it must be
// copied out before the next call.
void ObjectTemplateAdm::initMemStream()
{
    if (mScript)
        mScript->clear();
    else
        mScript.create(io::CID_MemStream);
}

// Layers

void ObjectTemplateAdm::deleteAllLayers()
{
    // An empty name is what marks a slot as free, so clearing the names is enough. A hidden flag
    // left behind is reset when createNewLayer reuses the slot.
    for (Layer& layer : mLayers)
        layer.name.clear();
}

void ObjectTemplateAdm::activateNextLayer()
{
    // Searches upward from the active slot, then wraps round to the slots below it: with 0, 1 and
    // 2 named, 1 leads to 2 and 2 leads to 0. If no other slot is named, the active layer stays.
    for (int id = mActiveLayerId + 1; id < kLayerCount; ++id)
        if (!mLayers[id].name.empty()) {
            setActiveLayerId(id);
            return;
        }
    for (int id = 0; id < mActiveLayerId; ++id)
        if (!mLayers[id].name.empty()) {
            setActiveLayerId(id);
            return;
        }
}

// The name must match exactly, letter case included; the lowest matching slot wins and -1 means
// none.
int ObjectTemplateAdm::getLayerId(const std::string& name) const
{
    for (int id = 0; id < kLayerCount; ++id)
        if (mLayers[id].name == name)
            return id;
    return -1;
}

bool ObjectTemplateAdm::getLayerName(int id, std::string& out) const
{
    // An id out of range leaves out untouched. A free slot counts as a valid id and gives an empty
    // name.
    if (id < 0 || id >= kLayerCount)
        return false;
    out = mLayers[id].name;
    return true;
}

void ObjectTemplateAdm::setActiveLayer(const std::string& name)
{
    const int id = getLayerId(name);
    // An unknown name leaves the active layer as it is. Name and id are set together here and in
    // setActiveLayerId so that they agree.
    if (id >= 0) {
        mActiveLayer = name;
        mActiveLayerId = id;
    }
}

void ObjectTemplateAdm::setActiveLayerId(int id)
{
    // Free slots are refused as well as ids out of range, so an unnamed slot cannot be made
    // active.
    if (id >= 0 && id < kLayerCount && !mLayers[id].name.empty()) {
        mActiveLayer = mLayers[id].name;
        mActiveLayerId = id;
    }
}

void ObjectTemplateAdm::createNewLayer(const std::string& name)
{
    if (getLayerId(name) > 0)
        return;
    // Takes the lowest free slot; when all are named, nothing is created and the active layer
    // stays.
    for (int id = 0; id < kLayerCount; ++id)
        if (mLayers[id].name.empty()) {
            mLayers[id].name = name;
            mLayers[id].hidden = false;
            // The name has to be stored before this call, because setActiveLayerId turns down a
            // slot without one.
            setActiveLayerId(id);
            return;
        }
}

void ObjectTemplateAdm::removeLayer(const std::string& name)
{
    const int id = getLayerId(name);
    // One test covers both refusals: -1 for an unknown name and 0 for the default layer.
    if (id > 0)
        mLayers[id].name.clear();
}

void ObjectTemplateAdm::hideLayer(const std::string& name)
{
    const int id = getLayerId(name);
    // Slot 0 is allowed here: the default layer can be hidden, though not removed or renamed.
    if (id >= 0)
        mLayers[id].hidden = true;
}

void ObjectTemplateAdm::showLayer(const std::string& name)
{
    const int id = getLayerId(name);
    if (id >= 0)
        mLayers[id].hidden = false;
}

void ObjectTemplateAdm::renameLayer(const std::string& newName, const std::string& currentName)
{
    const int id = getLayerId(currentName);
    // The default layer in slot 0 keeps its name, and an unknown current name changes nothing.
    if (id > 0)
        mLayers[id].name = newName;
}

bool ObjectTemplateAdm::isLayerHidden(int id) const
{
    // An id out of range counts as not hidden.
    return id >= 0 && id < kLayerCount && mLayers[id].hidden;
}

std::string ObjectTemplateAdm::listLayers() const
{
    std::ostringstream out;
    for (int id = 0; id < kLayerCount; ++id) {
        if (mLayers[id].name.empty())
            continue;
        // A visible active layer reads "0 main is active", a hidden one that is not active "1
        // props is hidden ", with the blank left at the end.
        out << id << " " << mLayers[id].name << (mLayers[id].hidden ? " is hidden " : " ")
            << (id == mActiveLayerId ? "is active" : "") << "\n";
    }
    return out.str();
}

// Free functions

bool isSpawnPoint(IObject* object)
{
    // Spawn points are known by an interface of the object itself; control points and spawners
    // below by the class id of their template.
    return object && object->queryInterface(world::IID_ISpawnPoint);
}

bool isControlPoint(IObject* object)
{
    return object && classOf(object->m_template) == kControlPointTemplate;
}

bool isObjectSpawner(IObject* object)
{
    return object && classOf(object->m_template) == kObjectSpawnerTemplate;
}

bool isSpawnPointTemplate(const IObjectTemplate* objectTemplate)
{
    const std::uint32_t id = classOf(objectTemplate);
    // Two template classes count as spawn points, the one from the libraries above and the world's
    // own.
    return id == kQZSpawnPointTemplate || id == world::CID_SpawnPointTemplate;
}

bool isControlPointTemplate(const IObjectTemplate* objectTemplate)
{
    return classOf(objectTemplate) == kControlPointTemplate;
}

bool isObjectSpawnerTemplate(const IObjectTemplate* objectTemplate)
{
    return classOf(objectTemplate) == kObjectSpawnerTemplate;
}

bool makeConsoleScript(const IBase* object, io::IStream* stream)
{
    if (!object || !stream)
        return false;
    // Objects that do not offer the saving interface give false and leave the stream as it was.
    auto* saveable = static_cast<world::IConsoleSaveable*>(object->queryInterface(world::IID_IConsoleSaveable));
    return saveable && saveable->save(stream);
}

std::string getAsString(io::IMemStream* stream)
{
    if (!stream || stream->getSize() == 0 || !stream->getPtr())
        return {};
    // The length comes from the stream, so the bytes need no closing 0.
    return std::string(static_cast<const char*>(stream->getPtr()), stream->getSize());
}

void makeDirectory(std::string path)
{
    // Only what stands before the last slash is created: "a/b/c.con" makes a/b, and a bare file
    // name makes nothing.
    std::size_t last = path.find_last_of("\\/");
    if (last == std::string::npos)
        return;
    std::string folders = path.substr(0, last);
    // Done before the checks, because where a backslash is no separator "a\..\b" would pass as a
    // single part and its ".." go unseen.
    for (char& c : folders)
        if (c == '\\')
            c = '/';
    // A folder chosen by a script stays below the working directory.
    if (folders.empty() || !io::isPathInsideRoot(folders))
        return;
    // Any ".." is refused, even one that would stay inside, such as "a/../b".
    for (const auto& part : std::filesystem::path(folders))
        if (part == "..")
            return;
    std::error_code ignored;
    // With the error code a folder that cannot be made is ignored and does not throw.
    std::filesystem::create_directories(folders, ignored);
}

void addFile(const std::string& path, io::File& output)
{
    addFileAtDepth(path, output, 0);
}

namespace {

// length must be the length of word, since the cut-off start of the line is compared with the
// whole word.
bool startsWithIgnoreCase(const std::string& line, const char* word, std::size_t length)
{
    return line.size() >= length && equalsIgnoreCase(line.substr(0, length), word);
}

void addFileAtDepth(const std::string& path, io::File& output, int depth)
{
    // A script that includes itself would expand forever.
    if (path.empty() || depth >= kMaxIncludeDepth)
        return;
    io::File input;
    // A file that cannot be opened adds nothing to the output, not even the working path line.
    if (!input.open(path, io::FMOpen, io::FARead, 0))
        return;
    const std::size_t slash = path.find_last_of('\\');
    // The last backslash decides if there is one, else the last slash: "level/sub/a.con" gives
    // "level/sub/", and a bare name gives an empty folder.
    const std::size_t cut = slash != std::string::npos ? slash : path.find_last_of('/');
    const std::string dir = cut != std::string::npos ? path.substr(0, cut + 1) : std::string();
    const std::string workingPath = "console.workingPath " + dir + "\r\n";
    // Written before any of the script's lines, so that they run with this script's folder as the
    // working path.
    output.write(workingPath);
    int misses = 0;
    // Reading stops only after five failed reads in a row; each line that is read starts the count
    // again.
    while (misses < 5) {
        std::string line;
        if (!input.read(line, '\n')) {
            ++misses;
            continue;
        }
        misses = 0;
        if (startsWithIgnoreCase(line, "rem", 3) || line == "\r\n" || line == "\r" || line == "\n")
            continue;
        if (!startsWithIgnoreCase(line, "include", 7)) {
            output.write(line + "\r\n");
            continue;
        }
        // "include" and a blank, then the name up to the line's last character.
        if (line.size() <= 9)
            continue;
        // The name is taken relative to this script's folder. For "include a.con" and one line-end
        // character, 14 in all, it is the 5 characters from position 8. The missing or too deep
        // file is skipped by the call itself.
        addFileAtDepth(dir + line.substr(8, line.size() - 9), output, depth + 1);
        // The included file has set its own folder in the output, so this script's folder is put
        // back for the lines that follow.
        output.write(workingPath);
    }
}

} // namespace

} // namespace vorn::mox2::tool

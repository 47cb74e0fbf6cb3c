#pragma once
// The editing service behind the "Object" and "ObjectTemplate" editing
// commands: creates objects from templates in front of the object manager's
// camera, describes, lists and deletes objects and templates, reloads them
// from console scripts, drops objects onto the terrain and keeps a table of
// named editing layers. It owns no world data: everything goes through the
// object and template managers and the main console. Main thread only.

#include <string>
#include <vector>

#include "core/math/Mat4.h"
#include "core/classes/SmartItf.h"
#include "core/math/Vec.h"
#include "io/streams/MemStream.h"

namespace vorn::mox2 {
class IBase;
}

namespace vorn::mox2::io {
class File;
class IStream;
} // namespace vorn::mox2::io

namespace vorn::mox2::world {
class IObject;
class IObjectTemplate;
} // namespace vorn::mox2::world

namespace vorn::mox2::tool {

using world::IObject;
using world::IObjectTemplate;

inline constexpr int kLayerCount = 128;
extern const char* const DefaultLayer;

// The least distance from the camera at which new objects are placed.
extern float noRadiusCreateDistanceFromCamera;
float global_getNoRadiusCreateDistanceFromCamera();
void global_setNoRadiusCreateDistanceFromCamera(float distance);

class ObjectTemplateAdm {
public:
    ObjectTemplateAdm();
    ~ObjectTemplateAdm();
    ObjectTemplateAdm(const ObjectTemplateAdm&) = delete;
    ObjectTemplateAdm& operator=(const ObjectTemplateAdm&) = delete;

    // A new object of the template, upright in front of the camera and
    // active; position and rotation are applied and then replaced by the
    // camera placement. Null (and no active object) without a template.
    IObject* createObject(const IObjectTemplate* objectTemplate);
    IObject* createObject(const IObjectTemplate* objectTemplate, const Vec3& position);
    IObject* createObject(const IObjectTemplate* objectTemplate, const Vec3& position, const Vec3& rotation);
    void deleteObject(IObject* object);
    void deleteAllObjects();
    bool setActiveObject(IObject* object);
    // An object without a template changes nothing (false); toggling the
    // active object clears it.
    bool activateObject(IObject* object, bool toggle);

    std::string getObjectInfo(const IObject* object);
    std::string listObjects();
    std::string printObjectCreationScript(IObject* object);
    std::string listObjectsOfTemplate(const IObjectTemplate* objectTemplate);
    void start(IObject* object);
    void stop(IObject* object);
    // Runs folder + file after deleting every object; true whether or not
    // the script ran.
    bool loadAllObjects(const std::string& file, const std::string& folder);
    Vec3 setObjectToGround(IObject* object);
    Vec3 getGroundPos(const Vec3& position);

    const IObjectTemplate* setActiveObjectTemplate(const IObjectTemplate* objectTemplate);
    std::string getObjectTemplateInfo(const IObjectTemplate* objectTemplate);
    void deleteTemplate(const IObjectTemplate* objectTemplate);
    void updateTemplate(const IObjectTemplate* objectTemplate);
    void updateAllTemplates();
    // Templates whose names begin with prefix, in any letter case.
    std::string listTemplates(const std::string& prefix);
    bool loadAllTemplates(const std::string& file, const std::string& folder);
    std::string getTemplateType(const IObjectTemplate* objectTemplate);
    void deleteAllTemplates();
    // Lets the removed templates go: at engine shutdown, when no object
    // of the world is used any more.
    void releaseRetired();
    bool loadAllTemplatesAndObjects(const std::string& objectFile, const std::string& objectFolder,
                                    const std::string& templateFile, const std::string& templateFolder);
    IObject* getObjectFromName(const std::string& name);
    const IObjectTemplate* getTemplateFromName(const std::string& name);

    // Identity rotation at max(3 x radius, the least distance) along the
    // camera's forward row.
    Mat4 getMoveObjectToCameraMatrix(IObject* object);
    void moveActiveObjectToCamera();
    void moveCameraToActiveObject();

    void initMemStream();
    std::string listMeshes();
    std::string listTextures();
    std::string listAllVehicles();
    // 2 for weapons and projectiles, 1 for vehicle parts, 0 for others.
    int getTemplateCategory(const IObjectTemplate* objectTemplate);
    bool setShowEntryPoints(bool show);

    // Layers: names compare exactly; slot 0 ("main") cannot be removed or
    // renamed by name.
    void deleteAllLayers();
    void activateNextLayer();
    int getLayerId(const std::string& name) const;
    bool getLayerName(int id, std::string& out) const;
    void setActiveLayer(const std::string& name);
    void setActiveLayerId(int id);
    void createNewLayer(const std::string& name);
    void removeLayer(const std::string& name);
    void hideLayer(const std::string& name);
    void showLayer(const std::string& name);
    void renameLayer(const std::string& newName, const std::string& currentName);
    bool isLayerHidden(int id) const;
    std::string listLayers() const;

    static std::string mActiveLayer;
    static int mActiveLayerId;
    static std::string mDefaultSaveObjectFile;
    static std::string mDefaultSaveObjectTemplateFile;

private:
    struct Layer {
        std::string name;
        bool hidden = false;
    };

    Layer mLayers[kLayerCount];
    SmartItf<io::IMemStream, &io::IID_IMemStream> mScript;
    // Keeps a removed template alive, out of the registry, until exit.
    void retire(IObjectTemplate* objectTemplate);

    // Templates removed from the registry; objects may still point at them.
    std::vector<IObjectTemplate*> mRetired;
};

extern ObjectTemplateAdm objectTemplateAdm;

// Classifiers of objects and templates (null answers false).
bool isSpawnPoint(IObject* object);
bool isControlPoint(IObject* object);
bool isObjectSpawner(IObject* object);
bool isSpawnPointTemplate(const IObjectTemplate* objectTemplate);
bool isControlPointTemplate(const IObjectTemplate* objectTemplate);
bool isObjectSpawnerTemplate(const IObjectTemplate* objectTemplate);

// Writes the object's console script into the stream; false when either is
// null or the object cannot write one.
bool makeConsoleScript(const IBase* object, io::IStream* stream);
// The stream's whole contents as text.
std::string getAsString(io::IMemStream* stream);
// Creates the folders named before the last separator of a relative path
// (without "..") below the working directory, which it never changes.
void makeDirectory(std::string path);
// Appends the console script at path to output with its include lines
// expanded, each file preceded by a working-path line for its folder.
void addFile(const std::string& path, io::File& output);

} // namespace vorn::mox2::tool

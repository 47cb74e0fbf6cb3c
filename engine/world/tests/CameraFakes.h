/*
 * Stands in for the templates, vehicle and soldier that a camera talks to, so that camera tests
 * need no real ones. Tests steer the fakes by assigning public fields and afterwards read back
 * what the camera did, as a stored pointer or as a list of call names. The vehicle and its
 * template are found through queryInterface, while a soldier is paired with a template that
 * carries a soldier class id. Interface methods without a field behind them do nothing or return
 * fixed values.
 */
#pragma once
// Doubles for the camera tests: a player-control object and a soldier,
// recording what the cameras do to them; the terrain is in TerrainFake.h
// and the level-of-detail objects in LodFakes.h.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LodFakes.h"
#include "TerrainFake.h"
#include "core/classes/RefCounted.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/faces/ISoldier.h"
#include "engine/world/objects/Object.h"
#include "engine/world/templates/ObjectTemplate.h"
#include "engine/geometry/module/GeometryModule.h"

namespace worldtest {

using namespace vorn::mox2;
using namespace vorn::mox2::world;

// Compares each component with an absolute tolerance. A mismatch is recorded without ending the
// test, so one call can report up to three failures, and the reported line is the one in this
// helper.
inline void expectVec(const Vec3& got, const Vec3& want, float tol = 1e-4f)
{
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// A template of a given class id that makes plain objects.
class ClassTemplate : public ObjectTemplate {
public:
    // The id is fixed at construction, so one class can pose as a soldier template, a
    // level-of-detail template or another kind, depending on the number passed in.
    explicit ClassTemplate(std::uint32_t classId) : m_classId(classId) {}
    std::uint32_t getClassID() const override { return m_classId; }
    // The new object points back at this template, so the template has to outlive it.
    IObject* createObject() const override { return new Object(this); }

private:
    std::uint32_t m_classId;
};

// A position template: only the cockpit setting is read by the cameras.
class PcoTemplate : public ClassTemplate, public IPlayerControlObjectTemplate {
public:
    PcoTemplate() : ClassTemplate(38100) {}
    // Both bases declare the reference-counting calls. Forwarding them to ClassTemplate keeps a
    // single count, whichever base pointer the caller holds.
    int addRef() override { return ClassTemplate::addRef(); }
    int release() override { return ClassTemplate::release(); }
    IBase* queryInterface(unsigned int iid) const override
    {
        // The cast selects the interface's own base subobject, whose address can differ from that
        // of the template. The const_cast is needed because the query is const but hands out a
        // mutable pointer. This branch adds no reference.
        if (iid == IID_IPlayerControlObjectTemplate)
            return static_cast<IPlayerControlObjectTemplate*>(const_cast<PcoTemplate*>(this));
        return ClassTemplate::queryInterface(iid);
    }
    bool getShowPCOCockpit() const override { return showCockpit; }
    // Public so that a test can switch it between calls; it starts as false.
    bool showCockpit = false;

    // From here on setters drop their argument and getters return a zero, false, null or otherwise
    // default value. A value that is set can't be read back: after setPcoId(9), getPcoId() still
    // gives 0.
    void setPcoId(int) override {}
    int getPcoId() const override { return {}; }
    int setPcoFlags(int) override { return 0; }
    int getPcoFlags() const override { return {}; }
    void setGuiIndex(int) override {}
    int getGuiIndex() const override { return {}; }
    void setVehicleIcon(const std::string&) override {}
    // The icon getters return a reference, so they need a string that outlives the call; all of
    // them share m_text, which no setter writes.
    const std::string& getVehicleIcon() const override { return m_text; }
    void setVehicleIconPos(const Vec2&) override {}
    Vec2 getVehicleIconPos() const override { return {}; }
    void setNumberOfWeaponIcons(int) override {}
    int getNumberOfWeaponIcons() const override { return {}; }
    void setPrimaryAmmoIcon(const std::string&) override {}
    const std::string& getPrimaryAmmoIcon() const override { return m_text; }
    void setPrimaryAmmoBar(AmmoBar) override {}
    AmmoBar getPrimaryAmmoBar() const override { return {}; }
    void setSecondaryAmmoIcon(const std::string&) override {}
    const std::string& getSecondaryAmmoIcon() const override { return m_text; }
    void setSecondaryAmmoBar(AmmoBar) override {}
    AmmoBar getSecondaryAmmoBar() const override { return {}; }
    void setHasTurretIcon(bool) override {}
    bool getHasTurretIcon() const override { return {}; }
    void setShowVehicleHealth(bool) override {}
    bool getShowVehicleHealth() const override { return {}; }
    void setHasGyroScope(bool) override {}
    bool getHasGyroScope() const override { return {}; }
    void setCrossHairType(CrossHairType) override {}
    CrossHairType getCrossHairType() const override { return {}; }
    void setCrossHairIcon(const std::string&) override {}
    const std::string& getCrossHairIcon() const override { return m_text; }
    void setVehicleCategory(VehicleCategory) override {}
    VehicleCategory getVehicleCategory() const override { return {}; }
    void setVehicleType(int) override {}
    int getVehicleType() const override { return {}; }
    void setToolTipType(int) override {}
    int getToolTipType() const override { return {}; }
    void setMinimapIcon(const std::string&) override {}
    const std::string& getMinimapIcon() const override { return m_text; }
    void setMinimapIconSize(int) override {}
    int getMinimapIconSize() const override { return {}; }
    void setIsMobileSpawn(bool) override {}
    bool getIsMobileSpawn() const override { return {}; }
    void setSoldierExitLocation(const Vec3&, const Vec3&) override {}
    void setArtPos(bool) override {}
    bool getArtPos() const override { return {}; }
    void setSubPos(bool) override {}
    bool getSubPos() const override { return {}; }
    void setSonarPos(bool) override {}
    bool getSonarPos() const override { return {}; }
    void setDirBarXScale(float) override {}
    float getDirBarXScale() const override { return {}; }
    void setDirBarYScaleAbove(float) override {}
    float getDirBarYScaleAbove() const override { return {}; }
    void setDirBarYScaleBelow(float) override {}
    float getDirBarYScaleBelow() const override { return {}; }
    void setDirBarRotate(float) override {}
    float getDirBarRotate() const override { return {}; }
    void setDirBarYScaleMin(float) override {}
    float getDirBarYScaleMin() const override { return {}; }
    void setDirBarYScaleMax(float) override {}
    float getDirBarYScaleMax() const override { return {}; }
    void setNameTagOffset(const Vec3&) override {}
    Vec3 getNameTagOffset() const override { return {}; }
    void setRidingWithOffset(const Vec3&) override {}
    Vec3 getRidingWithOffset() const override { return {}; }
    void setVehicleCameraShake(int) override {}
    int getVehicleCameraShake() const override { return {}; }
    void setRidingWithDistMod(float) override {}
    float getRidingWithDistMod() const override { return {}; }
    void setParentCameraToTrackObject(IObject*) override {}
    IObject* getParentCameraToTrackObject() const override { return {}; }

private:
    std::string m_text;
};

// A vehicle whose occupants, ids and camera settings are plain fields. The methods that would
// normally change them, such as enter, exit and setPcoId, do nothing, so a test has to assign the
// fields directly.
class FakePco : public Object, public IPlayerControlObject {
public:
    // Without a template argument the vehicle has none, so code that asks for its template
    // settings gets nothing from it.
    explicit FakePco(const IObjectTemplate* t = nullptr) : Object(t) {}
    // Forwarded to Object for one shared count, as in PcoTemplate.
    int addRef() override { return Object::addRef(); }
    int release() override { return Object::release(); }
    IBase* queryInterface(unsigned int iid) const override
    {
        // This is how a camera gets from a plain parent object to the player-control interface;
        // other ids fall through to Object.
        if (iid == IID_IPlayerControlObject)
            return static_cast<IPlayerControlObject*>(const_cast<FakePco*>(this));
        return Object::queryInterface(iid);
    }
    IPlayer* getOccupingPlayer() const override { return player; }
    IObject* getOccupingObject() override { return occupant; }
    // Depends on the player alone: a test that sets just occupant has a soldier in the seat while
    // this still returns false.
    bool isOccupied() override { return player != nullptr; }
    int getLastOccupidePlayer() override { return -1; }
    double getLastOccupideTime() override { return -1; }
    void enter(IPlayer*, bool) override {}
    void exit(bool) override {}
    bool exitPlayer() override { return false; }
    int getPcoId() const override { return pcoId; }
    void setPcoId(int) override {}
    // The lists are handed out by mutable reference and start empty; no method of this fake fills
    // them.
    CameraList& getCameras() override { return m_cameras; }
    void nextCamera() override {}
    ICameraObject* getActiveCamera() override { return nullptr; }
    PcoMap& getPcos() override { return m_pcos; }
    std::vector<int>& getPcoPosId() override { return m_posIds; }
    IPlayerControlObject* getPreferredPco() override { return this; }
    void clearWeapons() override {}
    void addWeapon(IObject*) override {}
    int getNWeapons() override { return 0; }
    WeaponVector& getWeapons() override { return m_weapons; }
    IObject* getWeapon(int) override { return nullptr; }
    void addPlayerInputObject(IObject*) override {}
    void removePlayerInputObject(IObject*) override {}
    bool getSubPos() override { return 0; }
    bool getSonarPos() override { return 0; }
    bool getArtPos() override { return 0; }
    // Unlike the setter of the same name in PcoTemplate, this one stores the pointer, so a test
    // can see which object the camera was told to track.
    void setParentCameraToTrackObject(IObject* o) override { tracked = o; }
    IObject* getParentCameraToTrackObject() const override { return tracked; }
    void setTeam(int) override {}
    void clearTeam(bool) override {}
    int getTeam() override { return 0; }
    void setTimeToLiveUnused(float) override {}
    void setObjectSpawnerId(int) override {}
    unsigned int getObjectSpawnerId() override { return 0; }
    void setObjectSpawnerHolding(bool) override {}
    bool getObjectSpawnerHolding() override { return false; }
    Vec3 getNameTagOffset() override { return Vec3(); }
    Vec3 getRidingWithOffset() override { return ridingOffset; }
    float getRidingWithDistMod() override { return ridingDistMod; }
    IBase* getSeat() override { return nullptr; }
    IBase* getWinch() override { return nullptr; }
    IBase* getMusicPlayer() override { return nullptr; }
    IBase* getHook() override { return nullptr; }
    int getVehicleCameraShake() override { return cameraShake; }

    // These three pointers are borrowed: the fake neither adds nor releases references, so
    // whatever a test assigns must live as long as it is used.
    IPlayer* player = nullptr;
    IObject* occupant = nullptr;
    IObject* tracked = nullptr;
    // Differs from the 0 that PcoTemplate reports, so a test can tell whether an id came from the
    // vehicle or from its template.
    int pcoId = 4;
    // A test that wants a shake trigger from the vehicle has to replace this -1 with its own
    // number.
    int cameraShake = -1;
    Vec3 ridingOffset;
    float ridingDistMod = 1.0f;

private:
    CameraList m_cameras;
    PcoMap m_pcos;
    std::vector<int> m_posIds;
    WeaponVector m_weapons;
};

// Keeps a log of the calls a camera makes on a soldier. It has no queryInterface branch for
// ISoldier, so the template's class id matters, and the constructor gives that argument no
// default.
class FakeSoldier : public Object, public ISoldier {
public:
    explicit FakeSoldier(const IObjectTemplate* soldierTemplate) : Object(soldierTemplate) {}
    // Just the first flag is logged; the other three are dropped, so tests can't check them
    // through calls.
    void setFirstPerson(bool firstPerson, bool, bool, bool) override
    {
        calls.push_back(firstPerson ? "firstPerson" : "thirdPerson");
    }
    // The trigger number becomes part of the text, 2 giving "shake2" and -1 giving "shake-1"; the
    // two float arguments are not logged.
    void triggerCameraShake(int trigger, float, float) override { calls.push_back("shake" + std::to_string(trigger)); }
    void updateCameraShake(float) override { calls.push_back("updateShake"); }
    // Returns the field itself, so a change to eye is seen by the next view computation.
    const Mat4& getCameraTransformation() const override { return eye; }
    bool isSwimming() override { return swimming; }

    // Entries pile up in call order and the fake does not clear them; a test that reuses a soldier
    // empties the list first.
    std::vector<std::string> calls;
    Mat4 eye;
    bool swimming = false;
};

} // namespace worldtest

#pragma once
// Doubles for the player record tests: a bare world object that records the
// messages and input it receives (a control object when asked), a camera,
// a networkable part with an owner id, and a template of a chosen class.

#include <memory>
#include <string>
#include <vector>

#include "core/classes/RefCounted.h"
#include "engine/world/faces/ICameraObject.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/templates/ObjectTemplate.h"
#include "io/input/PlayerInput.h"
#include "net/replication/Networkable.h"

namespace playertest {

using namespace vorn::mox2;
using namespace vorn::mox2::world;

class ClassTemplate : public ObjectTemplate {
public:
    ClassTemplate(std::uint32_t classId, const std::string& name) : m_classId(classId) { setName(name); }
    std::uint32_t getClassID() const override { return m_classId; }
    // Nothing can be spawned through this template; a test builds its object itself and passes the
    // template to it.
    IObject* createObject() const override { return nullptr; }

private:
    std::uint32_t m_classId;
};

// Has two bases that each answer an interface. Overriding addRef and release here sends calls made
// through either base to the one count kept by RefCounted, so the part dies once, when that count
// runs out.
class FakeNetworkablePart : public RefCounted<NetworkableBase>, public NetworkableObjectBase {
public:
    int addRef() override { return RefCounted<NetworkableBase>::addRef(); }
    int release() override { return RefCounted<NetworkableBase>::release(); }
    IBase* queryInterface(unsigned iid) const override
    {
        auto* self = const_cast<FakeNetworkablePart*>(this);
        // The cast picks the base that belongs to the id asked for, so the caller gets a pointer
        // it can cast back to that interface. No reference is added for the caller here.
        if (iid == io::IID_INetworkable)
            return static_cast<NetworkableBase*>(self);
        if (iid == io::IID_INetworkableObject)
            return static_cast<NetworkableObjectBase*>(self);
        return nullptr;
    }
    bool init(void*) override { return true; }
    void updateStateMask(unsigned*) override {}
    // Reports success without writing a bit, so a stream passed in stays as it was.
    bool getNetUpdate(io::BitStream&, io::BaseLineData*, unsigned, int) override { return true; }
    void setNetUpdate(io::BitStream&, float, bool, io::BaseLineData*) override {}
    void predict(float) override {}
};

class FakeCamera : public RefCounted<ICameraObject> {
public:
    IBase* queryInterface(unsigned int) const override { return nullptr; }
    bool getTransformation(float, Mat4&) override { return false; }
    // Stores the mode and the HUD flag and accepts any mode; the object argument is dropped, so a
    // test cannot read back which object the camera was given.
    bool setViewMode(CameraViewMode mode, IObject*, bool hud) override
    {
        viewMode = mode;
        hudOffset = hud;
        return true;
    }
    CameraViewMode getViewMode() const override { return viewMode; }
    bool getUseOutsideHudOffset() const override { return hudOffset; }
    void setUseOutsideHudOffset(bool use) override { hudOffset = use; }
    bool isActive() const override { return false; }
    void setIsActive(bool) override {}
    void setShowAll(bool) override {}
    bool getShowAll() const override { return false; }
    int getCameraId() override { return 0; }
    void prevViewMode() override {}
    void setTraceObjectId(unsigned int) override {}
    std::uint32_t getTraceObjectId() override { return 0; }
    void setExternCameraTrans(Mat4) override {}
    const Mat4& getExternCameraTrans() override { return m_trans; }
    bool getToggleMouseLook() override { return mouseLook; }
    void applyShakeAnimation(int) override {}
    void setTemporaryTransformation(const Mat4&, float) override {}

    CameraViewMode viewMode = 0;
    bool hudOffset = false;
    // Has no setter in the interface part above; a test writes it directly to choose what
    // getToggleMouseLook answers.
    bool mouseLook = false;

private:
    Mat4 m_trans;
};

// A world object with nothing behind it but the tree links; records the
// messages and input it gets. With `control` set it answers as a
// player-control object whose camera list is `cameras`.
class StubObject : public IObject, public IPlayerControlObject {
public:
    explicit StubObject(const IObjectTemplate* t = nullptr, bool control = false) : m_control(control)
    {
        // Assigned in the body because m_template is inherited, and an inherited member cannot
        // stand in this constructor's initializer list.
        m_template = t;
    }
    // The count only moves up and down and never deletes the object, so a stub can live on the
    // stack or inside a fixture. Starting from 1, an addRef answers 2 and the matching release
    // answers 1.
    int addRef() override { return ++m_refs; }
    int release() override { return --m_refs; }
    IBase* queryInterface(unsigned int iid) const override
    {
        // The class derives from the control interface whatever the flag says, so a dynamic_cast
        // would find it even on a plain stub. Only this query respects m_control, which makes it
        // the way to tell the two apart.
        if (m_control && iid == IID_IPlayerControlObject)
            return static_cast<IPlayerControlObject*>(const_cast<StubObject*>(this));
        return nullptr;
    }
    // Hangs `child` last under this object.
    void adopt(StubObject& child)
    {
        // The child must not hang in a tree yet: its old parent is not told, and its own
        // m_nextSibling is kept as it is.
        child.m_parent = this;
        // Walks the address of the link rather than the object, so an empty list needs no special
        // case. With A already adopted, adopting B moves link from m_firstChild to A's
        // m_nextSibling, which is null, and B is written there.
        IObject** link = &m_firstChild;
        while (*link)
            link = &(*link)->m_nextSibling;
        *link = &child;
    }
    // Gives the object a networkable part; answers it.
    FakeNetworkablePart* attachNetworkable()
    {
        auto* part = new FakeNetworkablePart();
        m_networkable = part;
        return part;
    }
    // The cast is unchecked, so it holds only for a part that attachNetworkable put there, or for
    // null.
    FakeNetworkablePart* part() { return static_cast<FakeNetworkablePart*>(m_networkable); }

    void init() override {}
    void destroy() override {}
    void immediateDestroy() override {}
    bool isObjectDestroyed() override { return false; }
    bool setComponent(unsigned int, IBase*) override { return false; }
    // Answers the armor field for this single id and null for the rest; the second argument is
    // ignored. With armor left null the object counts as having none.
    IBase* queryComponent(unsigned int iid, unsigned int) override { return iid == 50340 ? armor : nullptr; }
    void updateFlags(unsigned int, unsigned int) override {}
    const std::string& getName() const override { return m_name; }
    void setName(const std::string& name) override { m_name = name; }
    // Shares m_position with getRelativePosition, and both setters ignore their argument, so a
    // stub stays at its default position wherever it hangs in the tree.
    const Vec3& getAbsolutePosition() const override { return m_position; }
    void setAbsolutePosition(const Vec3&) override {}
    const Mat4& getAbsoluteTransformation() const override { return m_trans; }
    void setAbsoluteTransformation(const Mat4&) override {}
    float getBoundingRadius() const override { return 0; }
    void handleVisualUpdate(float, float) override {}
    void handleFrameUpdate(float) override {}
    void handleUpdate(float, unsigned int) override {}
    bool handleCollision(IObject*, const Vec3&, const Vec3&, const Vec3&, int, int) override { return false; }
    void updateComponents() override {}
    int getUpdateFrequency() const override { return 0; }
    UpdateFreqencyType getUpdateFrequencyType() const override { return UFT_DEFAULT; }
    void setUpdateFrequencyType(UpdateFreqencyType) override {}
    void updateCullParams() const override {}
    const Vec3& getRelativePosition() const override { return m_position; }
    void setRelativePosition(const Vec3&) override {}
    const Mat4& getRelativeTransformation() const override { return m_trans; }
    void setRelativeTransformation(const Mat4&) override {}
    // The tree calls from here to setParent do nothing; adopt is what changes the links, and code
    // under test cannot detach a stub this way.
    void addChild(IObject*) override {}
    void removeChild(IObject*) override {}
    void addSibling(IObject*) override {}
    void removeSibling(IObject*) override {}
    void setParent(IObject*) override {}
    void resetCachedRootParents() override {}
    // Hands out a writable reference from a const method, which is why m_root is mutable.
    IObject*& getCachedRootParent() const override { return m_root; }
    // Keeps a copy, so the caller may reuse its input afterwards; the player and the time step are
    // not recorded.
    void handlePlayerInput(IPlayer*, const io::PlayerInput& input, float) override { inputs.push_back(input); }
    void handleMessage(TemplateMessage kind, IPlayer*) override { messages.push_back(static_cast<int>(kind)); }
    signed char getInputId() const override { return 0; }
    void setInputId(signed char) override {}
    signed char getChildId() const override { return 0; }
    void setChildId(signed char) override {}

    // IPlayerControlObject
    IPlayer* getOccupingPlayer() const override { return nullptr; }
    bool isOccupied() override { return false; }
    int getLastOccupidePlayer() override { return -1; }
    double getLastOccupideTime() override { return 0; }
    // Remembers the player for the test but does not seat anyone: getOccupingPlayer still answers
    // null and isOccupied still answers false.
    void enter(IPlayer* player, bool) override { entered = player; }
    void exit(bool) override {}
    bool exitPlayer() override { return false; }
    int getPcoId() const override { return 0; }
    void setPcoId(int) override {}
    CameraList& getCameras() override { return cameras; }
    void nextCamera() override {}
    ICameraObject* getActiveCamera() override { return nullptr; }
    PcoMap& getPcos() override { return m_pcos; }
    std::vector<int>& getPcoPosId() override { return m_posIds; }
    // Answers itself even when the stub was built without control, since m_control is consulted in
    // queryInterface alone.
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
    void setParentCameraToTrackObject(IObject*) override {}
    IObject* getParentCameraToTrackObject() const override { return nullptr; }
    void setTeam(int) override {}
    void clearTeam(bool) override {}
    int getTeam() override { return 0; }
    void setTimeToLiveUnused(float) override {}
    void setObjectSpawnerId(int) override {}
    unsigned int getObjectSpawnerId() override { return 0; }
    void setObjectSpawnerHolding(bool) override {}
    bool getObjectSpawnerHolding() override { return false; }
    Vec3 getNameTagOffset() override { return Vec3(); }
    Vec3 getRidingWithOffset() override { return Vec3(); }
    float getRidingWithDistMod() override { return 1; }
    IBase* getSeat() override { return nullptr; }
    IBase* getWinch() override { return nullptr; }
    IBase* getMusicPlayer() override { return nullptr; }
    IBase* getHook() override { return nullptr; }

    // Message kinds as plain integers, oldest first, so a test can compare the whole sequence with
    // a list of numbers.
    std::vector<int> messages;
    std::vector<io::PlayerInput> inputs;
    CameraList cameras;
    IPlayer* entered = nullptr;
    IBase* armor = nullptr;

private:
    bool m_control;
    int m_refs = 1;
    std::string m_name;
    Vec3 m_position;
    Mat4 m_trans;
    mutable IObject* m_root = nullptr;
    PcoMap m_pcos;
    std::vector<int> m_posIds;
    WeaponVector m_weapons;
};

} // namespace playertest

/*
 * Keeps the state that the networkables read and write in plain public fields, so a test sets an
 * object up directly, runs a networkable over it and reads the outcome back from the same fields.
 * Each object double lists its template as a base ahead of SimpleObject, because the object is
 * built from the template's address. Setters store what they are given, and two of the soldier's
 * also count their calls, which reveals a write that leaves the value as it was. loadHex serves
 * the reading side: it fills a stream from an encoder's line, ready for a networkable to read.
 */
#pragma once
// Doubles of the objects the soldier and fire arms networkables serve: a
// soldier with an animation machine of N states, optionally a mobile node
// and an armour; a seat with its flag word; a fire arm with magazines,
// template values and an optional alternative weapon. For the tests, the
// fuzz target and the benchmark.

#include <cstdint>
#include <string>
#include <vector>

#include "core/math/Quat.h"
#include "core/memory/IMemoryPool.h"
#include "engine/world/objects/Object.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/objects/SimpleObject.h"
#include "net/bitstream/BitStream.h"
#include "net/networkables/FireArmsFace.h"
#include "net/networkables/SoldierFaces.h"
#include "WorldDoubles.h"

namespace nettest {

using namespace vorn::mox2;
using namespace vorn::mox2::world;

// A template without physics of its own, made before the object that uses it.
struct BareTemplate {
    BareTemplate() { withoutPhysics(bareTemplate); }
    SimpleObjectTemplate bareTemplate;
};

// Bases are built in the order listed, so BareTemplate has to stay ahead of SimpleObject, whose
// constructor takes the template's address. It is also destroyed after SimpleObject.
class SoldierDouble : private BareTemplate, public SimpleObject, public INetworkedSoldier {
public:
    // The parameter states hides the array member of that name here, so stateCount takes the
    // number passed in. Passing false for withNode or withArmor leaves that component unset and
    // its pointer null.
    explicit SoldierDouble(bool withNode = true, bool withArmor = true, int states = 5)
        : SimpleObject(&bareTemplate), stateCount(states)
    {
        if (withNode) {
            // The constructor gives up its own reference once the component is set. From then on
            // node is a plain observer, good for as long as the object keeps the component.
            node = new MobileNode();
            setComponent(IID_IPhysicsNode, node);
            node->release();
        }
        if (withArmor) {
            armor = new Armor();
            setComponent(IID_IArmor, armor);
            armor->release();
        }
    }

    float getAimPitch() const override { return aimPitch; }
    void setAimPitch(float degrees) override { aimPitch = degrees; }
    float getAimYaw() const override { return aimYaw; }
    void setAimYaw(float degrees) override { aimYaw = degrees; }
    std::int8_t getStrafeRamp() const override { return strafeRamp; }
    void setStrafeRamp(std::int8_t value) override { strafeRamp = value; }
    std::int8_t getThrottleRamp() const override { return throttleRamp; }
    void setThrottleRamp(std::int8_t value) override { throttleRamp = value; }
    float getStrafeTwist() const override { return strafeTwist; }
    void setStrafeTwist(float value) override { strafeTwist = value; }
    IObject* getCarrier() const override { return carrier; }
    bool isDead() const override { return dead; }
    float getTopSpeed() const override { return topSpeed; }
    // Instances other than 0 and 1 read as -1, which keeps the index inside the two-element array.
    int getCurrentState(int instance) const override { return instance == 0 || instance == 1 ? states[instance] : -1; }
    void setCurrentState(int instance, int state) override
    {
        // A write to another instance is dropped and not counted. The state itself is not checked
        // against stateCount: setCurrentState(0, 9) on a soldier of 5 states stores 9. Writing the
        // state already held still counts as a switch.
        if (instance == 0 || instance == 1) {
            states[instance] = state;
            ++stateSwitches;
        }
    }
    int getActiveStateCount() const override { return stateCount; }
    int getActiveItemIndex() const override { return activeItem; }
    std::uint16_t getStateBits() const override { return stateBitsWord; }
    void setStateBits(std::uint16_t bits) override { stateBitsWord = bits; }
    void enableItemForceNetwork(std::int8_t index) override
    {
        // Counts repeated calls with the same index too, so a test can tell one forced switch from
        // two.
        activeItem = index;
        ++itemForces;
    }

    void place(const Vec3& position, const Quat& rotation = Quat())
    {
        Mat4 m;
        rotation.toMat(m);
        m.setPosition(position);
        setAbsoluteTransformation(m);
    }
    Vec3 position() const { return getAbsoluteTransformation().getPosition(); }

    MobileNode* node = nullptr;
    Armor* armor = nullptr;
    float aimPitch = 0.0f;
    float aimYaw = 0.0f;
    std::int8_t strafeRamp = 0;
    std::int8_t throttleRamp = 0;
    float strafeTwist = 0.0f;
    // Not owned. The interface has no setter used here, so a test assigns the field itself, as it
    // does for dead and topSpeed.
    IObject* carrier = nullptr;
    bool dead = false;
    // A standing soldier's forward run.
    float topSpeed = 6.0f;
    int states[2] = {0, 0};
    int stateSwitches = 0;
    int stateCount = 5;
    int activeItem = -1;
    std::uint16_t stateBitsWord = 0;
    int itemForces = 0;
};

class SeatDouble : private BareTemplate, public SimpleObject, public ISeatObject {
public:
    explicit SeatDouble(unsigned flags = 0x40) : SimpleObject(&bareTemplate), seatFlags(flags)
    {
        // A child keeps its relative matrix in the world's pool.
        if (!mMat4MemoryPool)
            mMat4MemoryPool = createMemoryPool("Mat4", sizeof(Mat4), 1024, false, 0);
    }
    // These three forward to SimpleObject, so the double has a single reference count and a single
    // interface lookup, whichever base a call comes through.
    int addRef() override { return SimpleObject::addRef(); }
    int release() override { return SimpleObject::release(); }
    IBase* queryInterface(unsigned int iid) const override { return SimpleObject::queryInterface(iid); }
    void enter(IPlayer*) override {}
    void exit() override {}
    int getSeatFlags() const override { return int(seatFlags); }

    unsigned seatFlags;
};

class FireArmsDouble : private BareTemplate, public SimpleObject, public INetworkedFireArms {
public:
    FireArmsDouble(int magSize, int numOfMag, bool dropClip = false)
        : SimpleObject(&bareTemplate), magSize(magSize), numOfMag(numOfMag), dropClip(dropClip)
    {
        // There is at least one magazine, even for a count of zero or less: FireArmsDouble(30, 0)
        // gives mags() one entry of 30 while getNumOfMag() still returns 0.
        magazines.assign(std::size_t(numOfMag > 0 ? numOfMag : 1), magSize);
    }

    std::vector<std::int32_t>& mags() override { return magazines; }
    int getMagSize() const override { return magSize; }
    int getNumOfMag() const override { return numOfMag; }
    bool getDropClipOnReload() const override { return dropClip; }
    INetworkedFireArms* getAlternativeWeapon() override { return alternative; }
    void setZoom(bool value) override { zoomed = value; }
    bool isZoomed() const override { return zoomed; }
    void setEjectRequested(bool value) override { ejectRequested = value; }
    void setClipLoaded(bool value) override { clipLoaded = value; }

    int magSize;
    int numOfMag;
    bool dropClip;
    std::vector<std::int32_t> magazines;
    // Not owned, and null for a weapon without an alternative; the test keeps the other double
    // alive.
    FireArmsDouble* alternative = nullptr;
    bool zoomed = false;
    bool ejectRequested = false;
    bool clipLoaded = false;
};

// Loads an encoder's "hex bits" line into the stream and turns it to reading.
inline void loadHex(io::BitStream& stream, const std::string& hexBits)
{
    // Only the hex digits before the space are used. Without a space, find returns npos and the
    // whole string counts as hex.
    const std::string hex = hexBits.substr(0, hexBits.find(' '));
    std::vector<unsigned char> bytes;
    // Two digits make a byte: "0aff 13" becomes 0x0a and 0xff, so the stream is given 16 bits and
    // the bit count 13 is dropped. A lone last digit is skipped, and std::stoi throws on text that
    // does not start as hex.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    stream.setData(bytes.data(), unsigned(bytes.size()));
    stream.setMode(io::BSModeRead);
}

} // namespace nettest

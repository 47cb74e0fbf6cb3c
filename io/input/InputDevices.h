#pragma once
// Input devices as the control maps see them: the six small enumerations that
// name devices and their controls (with the text forms console scripts use),
// the device and device-manager interfaces, and the null device manager this
// server installs (no devices: every lookup answers none).

#include <cstdint>
#include <istream>
#include <ostream>

#include "core/classes/IBase.h"
#include "core/classes/RefCounted.h"

namespace vorn::mox2::io {

inline constexpr unsigned int IID_IInputDeviceManager = 0x547701FE;
inline constexpr unsigned int IID_IInputDevice = 0xD01CEAFB;
inline constexpr unsigned int IID_IAdvancedInputDevice = 0x5C6228FE;
inline constexpr unsigned int CID_NullInputDeviceManager = 0xB89556FC;

enum InputDeviceTypes : std::int32_t {
    IDTUndefined = 0,
    IDTMouse = 1,
    IDTGameController = 2,
    IDTKeyboard = 3,
};

// One bit per device; a set of devices is a mask.
enum InputDeviceFlags : std::uint32_t {
    IDFNone = 0,
    IDFMouse = 1,
    IDFKeyboard = 2,
    IDFGameController_0 = 4,
    IDFGameController_1 = 8,
    IDFGameController_2 = 16,
    IDFGameController_3 = 32,
    IDFGameController_4 = 64,
    IDFGameController_5 = 128,
    IDFGameController_6 = 256,
    IDFGameController_7 = 512,
    IDFAll = 0xFFFFFFFFu,
};

// IDAxis_0 .. IDAxis_15.
enum InputDeviceAxes : std::int32_t {
    IDAxis_0 = 0,
    IDAxis_15 = 15,
};

// One bit per button: IDButton_n is 1 << n, n = 0..31.
enum InputDeviceButtons : std::uint32_t {
    IDButtonNone = 0,
    IDButton_0 = 1u,
    IDButton_31 = 0x80000000u,
};

enum InputDevicePOVs : std::int32_t {
    IDPOV_0 = 0,
    IDPOV_1 = 1,
    IDPOV_2 = 2,
};

// Keyboard scan codes (extended keys at 128 + code); every value is below 256.
enum InputDeviceKeys : std::int32_t {
    IDKey_Escape = 1,
    IDKey_1 = 2,
    IDKey_0 = 11,
    IDKey_Q = 16,
    IDKey_Enter = 28,
    IDKey_LeftCtrl = 29,
    IDKey_A = 30,
    IDKey_S = 31,
    IDKey_D = 32,
    IDKey_W = 17,
    IDKey_LeftShift = 42,
    IDKey_Space = 57,
    IDKey_F1 = 59,
    IDKey_F11 = 87,
    IDKey_F12 = 88,
    IDKey_ArrowUp = 200,
    IDKey_ArrowLeft = 203,
    IDKey_ArrowRight = 205,
    IDKey_ArrowDown = 208,
    IDKey_Unknown = 255,
};

// Text forms: the value's name, or a fixed text for a value without one
// ("IDTUndefined", "IDFNone", otherwise "None"). Reading takes one word and
// compares it exactly; a word without a name gives the enumeration's default
// (0, or IDKey_Unknown for keys) and leaves the stream's state alone.
std::ostream& operator<<(std::ostream& out, InputDeviceTypes value);
std::ostream& operator<<(std::ostream& out, InputDeviceFlags value);
std::ostream& operator<<(std::ostream& out, InputDeviceAxes value);
std::ostream& operator<<(std::ostream& out, InputDeviceButtons value);
std::ostream& operator<<(std::ostream& out, InputDevicePOVs value);
std::ostream& operator<<(std::ostream& out, InputDeviceKeys value);
std::istream& operator>>(std::istream& in, InputDeviceTypes& value);
std::istream& operator>>(std::istream& in, InputDeviceFlags& value);
std::istream& operator>>(std::istream& in, InputDeviceAxes& value);
std::istream& operator>>(std::istream& in, InputDeviceButtons& value);
std::istream& operator>>(std::istream& in, InputDevicePOVs& value);
std::istream& operator>>(std::istream& in, InputDeviceKeys& value);

class IInputDevice : public IBase {
public:
    virtual InputDeviceTypes getType() const = 0;
    virtual bool isKeyDown(InputDeviceKeys key) const = 0;
    // Went down since the device's previous update.
    virtual bool isKeyPressed(InputDeviceKeys key) const = 0;
    virtual bool isButtonDown(InputDeviceButtons button) const = 0;
    virtual bool isButtonPressed(InputDeviceButtons button) const = 0;
    virtual void setInvertAxis(InputDeviceAxes axis, bool invert) = 0;
    virtual void setAxisScale(InputDeviceAxes axis, float scale) = 0;
};

// A device with axes and direction pads.
class IAdvancedInputDevice : public IInputDevice {
public:
    virtual float getAxis(InputDeviceAxes axis, bool scaled) const = 0;
    // Angle in hundredths of a degree, or -1 when centred.
    virtual int getPOV(InputDevicePOVs pov) const = 0;
};

class IInputDeviceManager : public IBase {
public:
    virtual bool initDevices(unsigned int* wanted) = 0;
    // The device of one flag, or null.
    virtual IInputDevice* getInputDevice(InputDeviceFlags device) = 0;
    virtual unsigned int getInputDevices() const = 0;
    virtual bool activateDevices(unsigned int devices) = 0;
    virtual bool deActivateDevices(unsigned int devices) = 0;
    virtual void update(float dt) = 0;
    virtual unsigned int getActiveInputDevices() const = 0;
};

// The server's device manager: there are no devices.
class NullInputDeviceManager : public RefCounted<IInputDeviceManager> {
public:
    static IBase* create(unsigned int iid, IBase* outer);

    IBase* queryInterface(unsigned int iid) const override;
    bool initDevices(unsigned int*) override { return true; }
    IInputDevice* getInputDevice(InputDeviceFlags) override { return nullptr; }
    unsigned int getInputDevices() const override { return 0; }
    bool activateDevices(unsigned int) override { return true; }
    bool deActivateDevices(unsigned int) override { return true; }
    void update(float) override {}
    unsigned int getActiveInputDevices() const override { return 0; }
};

// The io singleton "InputDeviceManager"; filled by the class manager.
extern IInputDeviceManager* inputDeviceManager;

} // namespace vorn::mox2::io

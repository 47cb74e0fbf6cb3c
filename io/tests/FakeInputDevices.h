/*
 * Lets a test set by hand what keyboard, mouse and pad report and then watch how a control map
 * reads it. The test changes the public sets and maps of a device, the map fetches the device by
 * flag during its update, and nextFrame afterwards ends the "newly pressed" state while held
 * controls stay held. The installed manager is a borrowed global pointer, so it has to outlive the
 * ScopedDeviceManager that points to it.
 */
#pragma once
// Scripted input devices for the control map tests: the server itself has
// none. A FakeDeviceManager answers one FakeDevice per flag and is installed
// as the io singleton for the length of a test.

#include <map>
#include <set>

#include "core/classes/RefCounted.h"
#include "io/input/InputDevices.h"

namespace vorn::mox2::io::testing {

// Held and newly pressed are separate sets. Inserting into keysDown alone describes a key that has
// been down for a while, which matters to triggers that react to a new press.
class FakeDevice : public RefCounted<IAdvancedInputDevice> {
public:
    explicit FakeDevice(InputDeviceTypes type, bool advanced = true) : m_type(type), m_advanced(advanced) {}

    IBase* queryInterface(unsigned int iid) const override
    {
        // With advanced set to false the object denies the advanced interface when asked, although
        // the class still implements it. This allows a plain device to be played without a second
        // class.
        if (iid == IID_IBase || iid == IID_IInputDevice || (m_advanced && iid == IID_IAdvancedInputDevice))
            return const_cast<FakeDevice*>(this);
        return nullptr;
    }
    InputDeviceTypes getType() const override { return m_type; }
    bool isKeyDown(InputDeviceKeys key) const override { return keysDown.count(key) != 0; }
    bool isKeyPressed(InputDeviceKeys key) const override { return keysPressed.count(key) != 0; }
    bool isButtonDown(InputDeviceButtons button) const override { return buttonsDown.count(button) != 0; }
    bool isButtonPressed(InputDeviceButtons button) const override { return buttonsPressed.count(button) != 0; }
    // Inversion and scale are only recorded for a test to look at. getAxis returns the scripted
    // value unchanged.
    void setInvertAxis(InputDeviceAxes axis, bool invert) override { inverted[axis] = invert; }
    void setAxisScale(InputDeviceAxes axis, float scale) override { scales[axis] = scale; }
    float getAxis(InputDeviceAxes axis, bool) const override
    {
        // An axis that was never set reads 0, so a test sets only the ones it needs.
        auto found = axes.find(axis);
        return found == axes.end() ? 0.0f : found->second;
    }
    // One angle answers for every direction pad number, and it starts at -1.
    int getPOV(InputDevicePOVs) const override { return pov; }

    // A key press in this frame: down and newly pressed.
    void pressKey(InputDeviceKeys key)
    {
        keysDown.insert(key);
        keysPressed.insert(key);
    }
    // The next frame: still held, no longer new.
    void nextFrame()
    {
        keysPressed.clear();
        buttonsPressed.clear();
    }

    std::set<InputDeviceKeys> keysDown, keysPressed;
    std::set<InputDeviceButtons> buttonsDown, buttonsPressed;
    std::map<InputDeviceAxes, float> axes;
    std::map<InputDeviceAxes, bool> inverted;
    std::map<InputDeviceAxes, float> scales;
    int pov = -1;

private:
    InputDeviceTypes m_type;
    bool m_advanced;
};

class FakeDeviceManager : public RefCounted<IInputDeviceManager> {
public:
    // Only three flags get a device. Any other, such as IDFGameController_5, finds nothing, which
    // tests use to play a missing device.
    FakeDeviceManager()
        : keyboard(IDTKeyboard), mouse(IDTMouse), pad(IDTGameController)
    {
        // The table points at members of this same object, so the entries own nothing and end with
        // the manager.
        devices[IDFKeyboard] = &keyboard;
        devices[IDFMouse] = &mouse;
        devices[IDFGameController_0] = &pad;
    }
    IBase* queryInterface(unsigned int iid) const override
    {
        return iid == IID_IBase || iid == IID_IInputDeviceManager ? const_cast<FakeDeviceManager*>(this) : nullptr;
    }
    bool initDevices(unsigned int*) override { return true; }
    IInputDevice* getInputDevice(InputDeviceFlags flags) override
    {
        auto found = devices.find(flags);
        // No reference is added for the caller; the pointer is lent.
        return found == devices.end() ? nullptr : found->second;
    }
    unsigned int getInputDevices() const override { return static_cast<unsigned int>(devices.size()); }
    bool activateDevices(unsigned int) override { return true; }
    bool deActivateDevices(unsigned int) override { return true; }
    void update(float) override {}
    unsigned int getActiveInputDevices() const override { return 0; }

    void nextFrame()
    {
        keyboard.nextFrame();
        mouse.nextFrame();
        pad.nextFrame();
    }

    FakeDevice keyboard, mouse, pad;
    std::map<InputDeviceFlags, IInputDevice*> devices;
};

// Installs a device manager as the io singleton while in scope.
class ScopedDeviceManager {
public:
    // The old pointer is saved before the body overwrites it, so scopes can be nested as long as
    // they end in reverse order. A null manager is allowed and means that none is installed.
    explicit ScopedDeviceManager(IInputDeviceManager* manager) : m_previous(inputDeviceManager)
    {
        inputDeviceManager = manager;
    }
    ~ScopedDeviceManager() { inputDeviceManager = m_previous; }
    // A copy would put the old pointer back a second time, perhaps after another manager had been
    // installed.
    ScopedDeviceManager(const ScopedDeviceManager&) = delete;
    ScopedDeviceManager& operator=(const ScopedDeviceManager&) = delete;

private:
    IInputDeviceManager* m_previous;
};

} // namespace vorn::mox2::io::testing

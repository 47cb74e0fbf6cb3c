/*
 * Turns raw device input into numbered axis values and trigger states. The add calls store
 * bindings in an axis table and a trigger table, where an entry holds a primary and a secondary
 * slot plus the last result. update() then polls the devices, resolves the slots and stores the
 * results, and the getters read only what was stored, so readers between two updates see the same
 * values. Ramps and repeat countdowns live in the slots and advance by dt on each update(), so a
 * second call in the same frame would run them too fast.
 */
#include "io/input/ControlMap.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <type_traits>

#include "core/classes/ClassFactory.h"

namespace vorn::mox2::io {

namespace {

// Null while no device manager exists, so both resolve() functions treat a null device as input at
// rest.
IInputDevice* deviceFor(InputDeviceFlags flags)
{
    return inputDeviceManager ? inputDeviceManager->getInputDevice(flags) : nullptr;
}

// The device must not be null. The result is null when the device does not offer the advanced
// interface, and callers test for that before reading axes or POVs.
IAdvancedInputDevice* advanced(IInputDevice* device)
{
    return static_cast<IAdvancedInputDevice*>(device->queryInterface(IID_IAdvancedInputDevice));
}

// Whether the repeat time means "on once per press".
bool isNonRepetive(float repeatTime)
{
    // An exact float comparison: the constant is a marker, not a duration, so it must reach the
    // slot without any arithmetic on it.
    return repeatTime == kControlMapNonRepetive;
}

} // namespace

IBase* ControlMap::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<ControlMap>::create(iid, outer);
}

IBase* ControlMap::queryInterface(unsigned int iid) const
{
    // The reference count is not touched here, so the caller gains no reference of its own from
    // this call.
    if (iid == IID_IBase || iid == IID_IControlMap)
        return const_cast<ControlMap*>(this);
    return nullptr;
}

// Finds the slot to write, creating the entry for a primary binding only. A secondary needs an
// existing entry, so the primary has to be added first; otherwise this gives null and the add call
// reports false.
ControlMap::AxisMapping* ControlMap::axisSlot(int input, bool secondary)
{
    auto found = m_axisMappings.find(input);
    if (found == m_axisMappings.end()) {
        if (secondary)
            return nullptr;
        found = m_axisMappings.emplace(input, AxisRemap{}).first;
    }
    return secondary ? &found->second.m_secondary : &found->second.m_primary;
}

ControlMap::TriggerMapping* ControlMap::triggerSlot(int input, bool secondary)
{
    auto found = m_triggerMappings.find(input);
    if (found == m_triggerMappings.end()) {
        if (secondary)
            return nullptr;
        found = m_triggerMappings.emplace(input, TriggerRemap{}).first;
    }
    return secondary ? &found->second.m_secondary : &found->second.m_primary;
}

// Runs fill on the slot of each input, passing the input's position in the list so that a pair can
// be told apart (0 is the positive or horizontal input, 1 the other). A missing slot does not stop
// the loop: with a secondary pair where only the second input has an entry, that one is still
// bound and the result is false. If both inputs are the same number, the second fill overwrites
// the first.
template <class Mapping, class Fill>
bool ControlMap::fillSlots(std::initializer_list<int> inputs, bool secondary, Fill fill)
{
    bool ok = true;
    int index = 0;
    for (const int input : inputs) {
        Mapping* slot = nullptr;
        // The mapping type picks the table; constexpr is needed because the two slot functions
        // return different pointer types.
        if constexpr (std::is_same_v<Mapping, AxisMapping>)
            slot = axisSlot(input, secondary);
        else
            slot = triggerSlot(input, secondary);
        if (slot)
            fill(*slot, index);
        else
            ok = false;
        ++index;
    }
    return ok;
}

bool ControlMap::addAxisMapping(int positiveInput, int negativeInput, InputDeviceFlags device,
                                InputDeviceAxes axis, bool invert, bool secondary)
{
    // Splits one axis over two inputs. Slots are overwritten field by field, here and in the other
    // overloads, so anything not assigned, such as a running m_value, carries over from the
    // earlier binding.
    return fillSlots<AxisMapping>({positiveInput, negativeInput}, secondary, [&](AxisMapping& slot, int half) {
        slot.m_device = device;
        slot.m_type = MTAxis;
        slot.m_options = half == 0 ? ATOPositiveHalf : ATONegativeHalf;
        slot.m_axis = axis;
        slot.m_invert = invert;
    });
}

bool ControlMap::addAxisMapping(int input, InputDeviceFlags device, InputDeviceAxes axis, bool invert,
                                bool secondary)
{
    return fillSlots<AxisMapping>({input}, secondary, [&](AxisMapping& slot, int) {
        slot.m_device = device;
        slot.m_type = MTAxis;
        slot.m_options = ATOFull;
        slot.m_axis = axis;
        slot.m_invert = invert;
    });
}

bool ControlMap::addAxisMapping(int input, InputDeviceFlags device, InputDeviceButtons positive,
                                InputDeviceButtons negative, bool secondary)
{
    return fillSlots<AxisMapping>({input}, secondary, [&](AxisMapping& slot, int) {
        slot.m_device = device;
        slot.m_type = MTButtons;
        slot.m_positiveButton = positive;
        slot.m_negativeButton = negative;
        slot.m_invert = false;
    });
}

bool ControlMap::addAxisMapping(int input, InputDeviceFlags device, InputDeviceKeys positive,
                                InputDeviceKeys negative, bool secondary)
{
    return fillSlots<AxisMapping>({input}, secondary, [&](AxisMapping& slot, int) {
        slot.m_device = device;
        slot.m_type = MTKeys;
        slot.m_positiveKey = positive;
        slot.m_negativeKey = negative;
        slot.m_invert = false;
    });
}

bool ControlMap::addAxisMapping(int horizontalInput, int verticalInput, InputDeviceFlags device,
                                InputDevicePOVs pov, bool, bool, bool invert)
{
    // Binds primary slots only. One POV feeds two inputs, and m_horizontal tells resolve() whether
    // to take the sine or the cosine of its angle.
    return fillSlots<AxisMapping>({horizontalInput, verticalInput}, false, [&](AxisMapping& slot, int which) {
        slot.m_device = device;
        slot.m_type = MTPOV;
        slot.m_pov = pov;
        slot.m_horizontal = (which == 0);
        slot.m_invert = invert;
    });
}

bool ControlMap::addAxisMapping(int input, InputDeviceFlags buttonDevice, InputDeviceButtons button,
                                InputDeviceFlags keyDevice, InputDeviceKeys key, bool secondary)
{
    return fillSlots<AxisMapping>({input}, secondary, [&](AxisMapping& slot, int) {
        // m_device has to be the button device, whichever half the button drives, because
        // resolve() reads buttons through it and keys through the first or second device. In this
        // overload the button pushes towards +1 and the key towards -1.
        slot.m_device = buttonDevice;
        slot.m_type = MTButtonAndKey;
        slot.m_firstDevice = buttonDevice;
        slot.m_firstButton = button;
        slot.m_secondDevice = keyDevice;
        slot.m_secondKey = key;
        slot.m_invert = false;
    });
}

bool ControlMap::addAxisMapping(int input, InputDeviceFlags keyDevice, InputDeviceKeys key,
                                InputDeviceFlags buttonDevice, InputDeviceButtons button, bool secondary)
{
    return fillSlots<AxisMapping>({input}, secondary, [&](AxisMapping& slot, int) {
        // Still the button device, although the key is now the first, positive half.
        slot.m_device = buttonDevice;
        slot.m_type = MTButtonAndKey;
        slot.m_firstDevice = keyDevice;
        slot.m_firstKey = key;
        slot.m_secondDevice = buttonDevice;
        slot.m_secondButton = button;
        slot.m_invert = false;
    });
}

bool ControlMap::addTriggerMapping(int input, InputDeviceFlags device, InputDeviceButtons button,
                                   float repeatTime, bool secondary)
{
    return fillSlots<TriggerMapping>({input}, secondary, [&](TriggerMapping& slot, int) {
        slot.m_device = device;
        slot.m_type = MTButtons;
        slot.m_button = button;
        slot.m_repeatTime = repeatTime;
    });
}

bool ControlMap::addTriggerMapping(int input, InputDeviceFlags device, InputDeviceKeys key, float repeatTime,
                                   bool secondary)
{
    return fillSlots<TriggerMapping>({input}, secondary, [&](TriggerMapping& slot, int) {
        slot.m_device = device;
        slot.m_type = MTKeys;
        slot.m_key = key;
        slot.m_repeatTime = repeatTime;
    });
}

bool ControlMap::addTriggerMapping(int positiveInput, int negativeInput, InputDeviceFlags device,
                                   InputDeviceAxes axis, bool secondary, float, float)
{
    return fillSlots<TriggerMapping>({positiveInput, negativeInput}, secondary, [&](TriggerMapping& slot, int half) {
        slot.m_device = device;
        slot.m_type = MTAxis;
        slot.m_options = half == 0 ? ATOPositiveHalf : ATONegativeHalf;
        slot.m_axis = axis;
        slot.m_repeatTime = 0.0f;
    });
}

// Removes from one table per call, triggers first: a number present in both tables loses its
// trigger now and its axis on a second call.
void ControlMap::removeMapping(unsigned int input)
{
    // Input numbers are ints; a number that does not fit names no entry.
    if (input > static_cast<unsigned int>(std::numeric_limits<int>::max()))
        return;
    const int key = static_cast<int>(input);
    if (m_triggerMappings.erase(key) != 0)
        return;
    m_axisMappings.erase(key);
}

void ControlMap::reset()
{
    m_triggerMappings.clear();
    m_axisMappings.clear();
}

// Lookup for the getters; unlike axisSlot() it adds no entry for an unknown input.
const ControlMap::AxisRemap* ControlMap::findAxis(int input) const
{
    auto found = m_axisMappings.find(input);
    return found == m_axisMappings.end() ? nullptr : &found->second;
}

const ControlMap::TriggerRemap* ControlMap::findTrigger(int input) const
{
    auto found = m_triggerMappings.find(input);
    return found == m_triggerMappings.end() ? nullptr : &found->second;
}

float ControlMap::getAxisValue(int input) const
{
    const AxisRemap* entry = findAxis(input);
    // An unknown input reads the same as an axis at rest.
    return entry ? entry->m_value : 0.0f;
}

bool ControlMap::isAxisValueAnalogue(int input) const
{
    const AxisRemap* entry = findAxis(input);
    return entry && entry->m_analogue;
}

bool ControlMap::getTriggerState(int input) const
{
    const TriggerRemap* entry = findTrigger(input);
    return entry && entry->m_state;
}

void ControlMap::update(float dt)
{
    for (auto& [input, entry] : m_axisMappings) {
        // Without a primary device the entry is skipped whole, secondary included, and keeps its
        // last result.
        if (entry.m_primary.m_device == IDFNone)
            continue;
        entry.m_value = resolve(entry.m_primary, dt);
        entry.m_analogue = entry.m_primary.m_type == MTAxis;
        if (entry.m_secondary.m_device != IDFNone) {
            // Resolved on every update, even when the primary wins, so that its ramp keeps moving.
            const float v = resolve(entry.m_secondary, dt);
            // The larger deflection wins, whatever its sign, and the primary wins a tie: -0.3
            // against 0.5 gives 0.5, while -0.4 against 0.4 stays -0.4. The analogue flag follows
            // the winner.
            if (std::fabs(v) > std::fabs(entry.m_value)) {
                entry.m_value = v;
                entry.m_analogue = entry.m_secondary.m_type == MTAxis;
            }
        }
    }
    for (auto& [input, entry] : m_triggerMappings) {
        if (entry.m_primary.m_device == IDFNone)
            continue;
        entry.m_state = resolve(entry.m_primary, dt);
        if (entry.m_secondary.m_device != IDFNone) {
            // Resolved whatever the primary gave, so its repeat countdown runs.
            if (resolve(entry.m_secondary, dt))
                entry.m_state = true;
        }
    }
}

// Moves a ramp value one frame. A rise or fall time of 0 or less is an
// instant change rather than a division by zero.
float ControlMap::ramp(float& value, bool positive, bool negative, float dt) const
{
    // Both times are for a full unit of travel, in the unit of dt. With a rise time of 0.5 and dt
    // of 0.1 a held key adds 0.2 per update and reaches 1 after five; starting from -1 it takes
    // ten.
    const float rise = m_buttonRiseTime;
    const float fall = m_buttonFallTime;
    // Positive is tested first, so it wins while both directions are held.
    if (positive) {
        value = rise > 0.0f ? std::min(value + dt / rise, 1.0f) : 1.0f;
    } else if (negative) {
        value = rise > 0.0f ? std::max(value - dt / rise, -1.0f) : -1.0f;
    } else if (fall > 0.0f) {
        // Shrinks the magnitude and puts the sign back, so the value stops at 0 instead of
        // overshooting: 0.1 less a step of 0.2 gives 0, not -0.1.
        const float magnitude = std::max(std::fabs(value) - dt / fall, 0.0f);
        value = value < 0.0f ? -magnitude : magnitude;
    } else {
        value = 0.0f;
    }
    return value;
}

// Gives the slot's current value. mapping.m_value keeps the ramp between updates, which is why the
// mapping is not const; a missing device gives 0 and leaves the ramp where it was.
float ControlMap::resolve(AxisMapping& mapping, float dt) const
{
    IInputDevice* device = deviceFor(mapping.m_device);
    if (!device)
        return 0.0f;

    float result = 0.0f;
    switch (mapping.m_type) {
    case MTAxis: {
        IAdvancedInputDevice* adv = advanced(device);
        const float v = adv ? adv->getAxis(mapping.m_axis, true) : 0.0f;
        // Each half reports its own direction as a positive amount: a reading of -0.6 gives 0 for
        // the positive half and 0.6 for the negative half.
        if (mapping.m_options == ATOPositiveHalf)
            result = v < 0.0f ? 0.0f : v;
        else if (mapping.m_options == ATONegativeHalf)
            result = v > 0.0f ? 0.0f : -v;
        else
            result = v;
        mapping.m_value = result;
        break;
    }
    case MTButtons:
    case MTKeys: {
        bool positive = false;
        bool negative = false;
        // The device's type, not the mapping's, decides whether the key or the button fields are
        // read.
        if (device->getType() == IDTKeyboard) {
            positive = device->isKeyDown(mapping.m_positiveKey);
            negative = device->isKeyDown(mapping.m_negativeKey);
        } else {
            positive = device->isButtonDown(mapping.m_positiveButton);
            negative = device->isButtonDown(mapping.m_negativeButton);
        }
        result = ramp(mapping.m_value, positive, negative, dt);
        break;
    }
    case MTPOV: {
        bool positive = false;
        bool negative = false;
        IAdvancedInputDevice* adv = advanced(device);
        const int p = adv ? adv->getPOV(mapping.m_pov) : -1;
        // -1 means no direction; both flags then stay false and the ramp falls back to 0.
        if (p != -1) {
            // Converts hundredths of a degree to radians: 9000 becomes 90 degrees, about 1.571.
            const float angle = std::clamp(static_cast<float>(p) / 100.0f * 0.017453292f, -1000.0f, 1000.0f);
            if (mapping.m_horizontal) {
                const float s = std::sin(angle);
                // The margin absorbs rounding, since the float sine of 180 degrees is not exactly
                // 0. At 4500 both sine and cosine are about 0.707, so a diagonal moves both
                // inputs.
                positive = s > 0.001f;
                negative = s < -0.001f;
            } else {
                const float c = std::cos(angle);
                // The vertical sign is flipped: angle 0 has cosine 1 and drives the input towards
                // -1, 18000 towards +1.
                positive = c < -0.001f;
                negative = c > 0.001f;
            }
        }
        result = ramp(mapping.m_value, positive, negative, dt);
        break;
    }
    case MTButtonAndKey: {
        IInputDevice* first = deviceFor(mapping.m_firstDevice);
        IInputDevice* second = deviceFor(mapping.m_secondDevice);
        // Both devices must be present, or neither half works.
        if (!first || !second)
            return 0.0f;
        const bool positive = mapping.m_firstDevice == IDFKeyboard ? first->isKeyDown(mapping.m_firstKey)
                                                                   : device->isButtonDown(mapping.m_firstButton);
        const bool negative = mapping.m_secondDevice == IDFKeyboard
                                  ? second->isKeyDown(mapping.m_secondKey)
                                  : device->isButtonDown(mapping.m_secondButton);
        result = ramp(mapping.m_value, positive, negative, dt);
        break;
    }
    default:
        return 0.0f;
    }
    // Inverts only the returned value. Storing the inverted value in the ramp would flip its sign
    // on every update.
    return mapping.m_invert ? -result : result;
}

bool ControlMap::resolve(TriggerMapping& mapping, float dt) const
{
    IInputDevice* device = deviceFor(mapping.m_device);
    if (!device)
        return false;

    switch (mapping.m_type) {
    case MTButtons:
    case MTKeys: {
        const bool keyboard = device->getType() == IDTKeyboard;
        const bool down = keyboard ? device->isKeyDown(mapping.m_key) : device->isButtonDown(mapping.m_button);
        // The two marker values are handled before the countdown, which would otherwise take them
        // for durations.
        if (mapping.m_repeatTime == kControlMapPushAndHold)
            return down;
        const bool pressed =
            keyboard ? device->isKeyPressed(mapping.m_key) : device->isButtonPressed(mapping.m_button);
        if (isNonRepetive(mapping.m_repeatTime))
            return pressed;
        // A fresh press fires at once, even if the countdown from an earlier press is still
        // running. With a repeat time of 0.25 and dt of 0.1, a held key is on in update 1 and
        // leaves 0.15, is off in updates 2 and 3 (0.05, then -0.05), and is on again in update 4.
        // A repeat time of 0 is on in every update while held.
        const bool on = down && (mapping.m_repeatCountdown <= 0.0 || pressed);
        if (on)
            mapping.m_repeatCountdown = mapping.m_repeatTime;
        // Runs whether or not the key is down, so the wait also elapses after a release.
        mapping.m_repeatCountdown -= dt;
        return on;
    }
    case MTAxis: {
        IAdvancedInputDevice* adv = advanced(device);
        if (!adv)
            return false;
        switch (device->getType()) {
        case IDTMouse: {
            // Any movement in the bound direction counts, with no dead zone; a reading of exactly
            // 0 is off for both halves.
            const float v = adv->getAxis(mapping.m_axis, true);
            return mapping.m_options == ATONegativeHalf ? v < 0.0f : v > 0.0f;
        }
        case IDTGameController:
            return device->isButtonDown(mapping.m_button);
        case IDTKeyboard:
            return device->isKeyDown(mapping.m_key);
        default:
            return false;
        }
    }
    default:
        return false;
    }
}

} // namespace vorn::mox2::io

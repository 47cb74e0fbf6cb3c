/*
 * Declares a map's interface and the class that implements it. The class keeps two separate tables
 * keyed by input number, one for axis inputs and one for triggers, so the same number may stand in
 * both. An entry joins a primary and a secondary mapping with one stored result. The add calls
 * fill those slots, update() passes the frame time in, and the const getters answer from an input
 * number alone. Rise and fall times belong to the whole map, repeat times to single trigger slots.
 */
#pragma once
// A named control map: turns device axes, buttons, keys and direction pads
// into the numbered player or game inputs. Scripts fill it through the
// "controlMap" commands; update() reads the devices once a frame and the
// input records are then filled from the stored results. On this server the
// device manager has no devices, so every mapping reads as idle.

#include <initializer_list>
#include <map>
#include <string>

#include "core/classes/IBase.h"
#include "core/classes/RefCounted.h"
#include "io/input/InputDevices.h"

namespace vorn::mox2::io {

// ControlMapManager::create() hands both numbers to the class manager: the CID picks the class to
// build, the IID the interface it is asked for. The result is then cast straight to IControlMap,
// so the two must stay a matching pair.
inline constexpr unsigned int IID_IControlMap = 0xA4EE47FC;
inline constexpr unsigned int CID_ControlMap = 0xC4CD20FB;

// Repeat times of trigger mappings (also the console constants).
inline constexpr float kControlMapMinFallTime = 0.001f;   // "c_CMMinFallTime"
inline constexpr float kControlMapNonRepetive = 10000.0f; // "c_CMNonRepetive": once per press
inline constexpr float kControlMapPushAndHold = 0.0f;     // "c_CMPushAndHold": on while held

// Tells which fields of a mapping describe its source. A default-built slot is MTNone and names no
// source. TriggerMapping has fields for a button, a key or an axis, but none for a direction pad
// or a button-and-key pair.
enum MappingType : std::int32_t {
    MTNone = 0,
    MTAxis = 1,
    MTButtons = 2,
    MTKeys = 3,
    MTPOV = 4,
    MTButtonAndKey = 5,
};

class IControlMap : public IBase {
public:
    // ControlMapManager files a map under this name and uses getName() again to take it out of its
    // index. The name must therefore stay the same while the map is registered, or the removal
    // looks under the wrong key.
    virtual void setName(const std::string& name) = 0;
    virtual const std::string& getName() const = 0;
    virtual int getID() const = 0;
    // Set by the manager right after creation and then used as its index key; the same rule holds
    // as for the name.
    virtual void setID(int id) = 0;
    virtual bool axisExists(int input) const = 0;
    virtual bool triggerExists(int input) const = 0;

    // Axis mappings. Secondary fills the second slot of an input that has an
    // entry already; without an entry it is refused (false).
    virtual bool addAxisMapping(int positiveInput, int negativeInput, InputDeviceFlags device,
                                InputDeviceAxes axis, bool invert, bool secondary) = 0;
    // The overloads are told apart by their enumeration types. A plain int does not convert to
    // these enumerations, so a caller holding a number must cast it to the right one, and that
    // cast decides which kind of mapping is added.
    virtual bool addAxisMapping(int input, InputDeviceFlags device, InputDeviceAxes axis, bool invert,
                                bool secondary) = 0;
    virtual bool addAxisMapping(int input, InputDeviceFlags device, InputDeviceButtons positive,
                                InputDeviceButtons negative, bool secondary) = 0;
    virtual bool addAxisMapping(int input, InputDeviceFlags device, InputDeviceKeys positive,
                                InputDeviceKeys negative, bool secondary) = 0;
    // One pad serves two inputs. Unlike the other forms it takes no `secondary` flag, and two of
    // its three bools are unnamed: invert is the last one, so count the arguments when calling.
    virtual bool addAxisMapping(int horizontalInput, int verticalInput, InputDeviceFlags device,
                                InputDevicePOVs pov, bool, bool, bool invert) = 0;
    virtual bool addAxisMapping(int input, InputDeviceFlags buttonDevice, InputDeviceButtons button,
                                InputDeviceFlags keyDevice, InputDeviceKeys key, bool secondary) = 0;
    // Differs from the form above in order alone: key first, then button. The record has separate
    // fields for each order, so swapping the pairs is not the same mapping.
    virtual bool addAxisMapping(int input, InputDeviceFlags keyDevice, InputDeviceKeys key,
                                InputDeviceFlags buttonDevice, InputDeviceButtons button, bool secondary) = 0;

    // Trigger mappings.
    virtual bool addTriggerMapping(int input, InputDeviceFlags device, InputDeviceButtons button,
                                   float repeatTime, bool secondary) = 0;
    virtual bool addTriggerMapping(int input, InputDeviceFlags device, InputDeviceKeys key,
                                   float repeatTime, bool secondary) = 0;
    // Takes no repeat time. `secondary` stands before the two unnamed floats here, not at the end
    // as in the other trigger forms.
    virtual bool addTriggerMapping(int positiveInput, int negativeInput, InputDeviceFlags device,
                                   InputDeviceAxes axis, bool secondary, float, float) = 0;

    // Removes the input's trigger entry, or else its axis entry.
    virtual void removeMapping(unsigned int input) = 0;
    virtual void reset() = 0;
    virtual void setButtonRiseTime(float seconds) = 0;
    virtual void setButtonFallTime(float seconds) = 0;
    virtual float getAxisValue(int input) const = 0;
    virtual bool isAxisValueAnalogue(int input) const = 0;
    virtual bool getTriggerState(int input) const = 0;
    virtual bool validate() = 0;
    // ControlMapManager::update() calls this on each map in its id index, active or not. A map
    // deleted from the index gets no further calls from there, though pointers to it remain valid.
    virtual void update(float dt) = 0;
};

// Reference counted: the manager keeps the reference from creation until its own destruction, so
// the pointers it hands out carry no reference of their own.
class ControlMap : public RefCounted<IControlMap> {
public:
    enum AxisToAxisOptions : std::int32_t {
        ATOFull = 0,
        ATOPositiveHalf = 1,
        ATONegativeHalf = 2,
    };

    // One flat record for all source types; m_type says which fields count and the others keep
    // their defaults. A button-and-key pair has a device for each half, hence m_firstDevice and
    // m_secondDevice beside m_device.
    struct AxisMapping {
        InputDeviceFlags m_device = IDFNone;
        MappingType m_type = MTNone;
        AxisToAxisOptions m_options = ATOFull;
        // Zero is a real axis, as it is a real pad for m_pov, so neither field can show that it is
        // unset; m_type has to.
        InputDeviceAxes m_axis = IDAxis_0;
        InputDeviceButtons m_positiveButton = IDButtonNone;
        InputDeviceButtons m_negativeButton = IDButtonNone;
        // No named key has the value 0, so zero can stand for no key. It differs from
        // IDKey_Unknown (255), which reading an unknown key name gives.
        InputDeviceKeys m_positiveKey = static_cast<InputDeviceKeys>(0);
        InputDeviceKeys m_negativeKey = static_cast<InputDeviceKeys>(0);
        InputDevicePOVs m_pov = IDPOV_0;
        bool m_horizontal = false;
        InputDeviceFlags m_firstDevice = IDFNone;
        InputDeviceFlags m_secondDevice = IDFNone;
        InputDeviceButtons m_firstButton = IDButtonNone;
        InputDeviceKeys m_secondKey = static_cast<InputDeviceKeys>(0);
        InputDeviceKeys m_firstKey = static_cast<InputDeviceKeys>(0);
        InputDeviceButtons m_secondButton = IDButtonNone;
        // Kept per slot, apart from the entry's combined m_value, so primary and secondary can
        // each carry their own value from one frame to the next.
        float m_value = 0.0f;
        bool m_invert = false;
    };

    struct AxisRemap {
        AxisMapping m_primary;
        AxisMapping m_secondary;
        bool m_analogue = false;
        float m_value = 0.0f;
    };

    struct TriggerMapping {
        InputDeviceFlags m_device = IDFNone;
        MappingType m_type = MTNone;
        InputDeviceButtons m_button = IDButtonNone;
        InputDeviceKeys m_key = static_cast<InputDeviceKeys>(0);
        AxisToAxisOptions m_options = ATOFull;
        InputDeviceAxes m_axis = IDAxis_0;
        // Running state of this slot, while m_repeatTime is its setting.
        double m_repeatCountdown = 0.0;
        float m_repeatTime = 0.0f;
    };

    struct TriggerRemap {
        TriggerMapping m_primary;
        TriggerMapping m_secondary;
        bool m_state = false;
    };

    static IBase* create(unsigned int iid, IBase* outer);

    IBase* queryInterface(unsigned int iid) const override;

    void setName(const std::string& name) override { m_name = name; }
    const std::string& getName() const override { return m_name; }
    int getID() const override { return m_id; }
    void setID(int id) override { m_id = id; }
    // count() looks without inserting. Using operator[] here would create an entry, and a
    // secondary mapping would then be accepted for an input that has no primary.
    bool axisExists(int input) const override { return m_axisMappings.count(input) != 0; }
    bool triggerExists(int input) const override { return m_triggerMappings.count(input) != 0; }

    bool addAxisMapping(int positiveInput, int negativeInput, InputDeviceFlags device, InputDeviceAxes axis,
                        bool invert, bool secondary) override;
    bool addAxisMapping(int input, InputDeviceFlags device, InputDeviceAxes axis, bool invert,
                        bool secondary) override;
    bool addAxisMapping(int input, InputDeviceFlags device, InputDeviceButtons positive,
                        InputDeviceButtons negative, bool secondary) override;
    bool addAxisMapping(int input, InputDeviceFlags device, InputDeviceKeys positive, InputDeviceKeys negative,
                        bool secondary) override;
    bool addAxisMapping(int horizontalInput, int verticalInput, InputDeviceFlags device, InputDevicePOVs pov,
                        bool, bool, bool invert) override;
    bool addAxisMapping(int input, InputDeviceFlags buttonDevice, InputDeviceButtons button,
                        InputDeviceFlags keyDevice, InputDeviceKeys key, bool secondary) override;
    bool addAxisMapping(int input, InputDeviceFlags keyDevice, InputDeviceKeys key, InputDeviceFlags buttonDevice,
                        InputDeviceButtons button, bool secondary) override;

    bool addTriggerMapping(int input, InputDeviceFlags device, InputDeviceButtons button, float repeatTime,
                           bool secondary) override;
    bool addTriggerMapping(int input, InputDeviceFlags device, InputDeviceKeys key, float repeatTime,
                           bool secondary) override;
    bool addTriggerMapping(int positiveInput, int negativeInput, InputDeviceFlags device, InputDeviceAxes axis,
                           bool secondary, float, float) override;

    void removeMapping(unsigned int input) override;
    void reset() override;
    void setButtonRiseTime(float seconds) override { m_buttonRiseTime = seconds; }
    void setButtonFallTime(float seconds) override { m_buttonFallTime = seconds; }
    float getAxisValue(int input) const override;
    bool isAxisValueAnalogue(int input) const override;
    bool getTriggerState(int input) const override;
    // Does not look at the tables, so an empty map gives true as well.
    bool validate() override { return true; }
    void update(float dt) override;

    // Read-only views for tests and tools.
    const AxisRemap* findAxis(int input) const;
    const TriggerRemap* findTrigger(int input) const;

private:
    // The slot an add fills: the secondary only of an existing entry.
    AxisMapping* axisSlot(int input, bool secondary);
    TriggerMapping* triggerSlot(int input, bool secondary);
    // Fills the slot of each input in turn (`fill(slot, position)`); false
    // when one has none, the others filled all the same.
    template <class Mapping, class Fill>
    bool fillSlots(std::initializer_list<int> inputs, bool secondary, Fill fill);

    // Const towards the map itself, yet the mapping comes in by non-const reference, so state held
    // in the slot can change during the call. Pass the stored slot, not a copy, or that change is
    // lost.
    float resolve(AxisMapping& mapping, float dt) const;
    bool resolve(TriggerMapping& mapping, float dt) const;
    float ramp(float& value, bool positive, bool negative, float dt) const;

    std::string m_name;
    // The manager numbers maps from 0, so 0 is also the first map's real id and does not mark an
    // unregistered map.
    int m_id = 0;
    // Elements of a std::map stay in place when others are added or erased, so a slot pointer
    // remains valid until its own entry goes.
    std::map<int, AxisRemap> m_axisMappings;
    std::map<int, TriggerRemap> m_triggerMappings;
    // Both times start at 0.001 s, far below one frame at 60 Hz (about 0.0167 s).
    float m_buttonRiseTime = kControlMapMinFallTime;
    float m_buttonFallTime = kControlMapMinFallTime;
};

} // namespace vorn::mox2::io

/*
 * Converts the device enumerations to their script names and back, and gives the null device
 * manager its creation and interface lookup. Types, flags, pads and keys go through constant
 * tables searched from the front; axes and buttons have regular names, so their number is written
 * into or parsed out of the text. The stream operators build on these helpers and put a fixed
 * default in place of a failed lookup, so the value alone does not tell a bad word from the
 * default's own name.
 */
#include "io/input/InputDevices.h"

#include <cstring>
#include <string>

#include "core/classes/ClassFactory.h"

namespace vorn::mox2::io {

// Null until the class manager fills it, so code that runs earlier cannot use it.
IInputDeviceManager* inputDeviceManager = nullptr;

namespace {

// The value is unsigned so that the full mask 0xFFFFFFFF fits; signed enumerations are cast before
// the search. Names are string literals, so a pointer to one may be kept.
struct NamedValue {
    std::uint32_t value;
    const char* name;
};

constexpr NamedValue kDeviceTypes[] = {
    {0, "IDTUndefined"}, {1, "IDTMouse"}, {2, "IDTGameController"}, {3, "IDTKeyboard"},
};

constexpr NamedValue kDeviceFlags[] = {
    {0, "IDFNone"}, {1, "IDFMouse"}, {2, "IDFKeyboard"},
    {4, "IDFGameController_0"}, {8, "IDFGameController_1"}, {16, "IDFGameController_2"},
    {32, "IDFGameController_3"}, {64, "IDFGameController_4"}, {128, "IDFGameController_5"},
    {256, "IDFGameController_6"}, {512, "IDFGameController_7"}, {0xFFFFFFFFu, "IDFAll"},
};

constexpr NamedValue kPovs[] = {{0, "IDPOV_0"}, {1, "IDPOV_1"}, {2, "IDPOV_2"}};

// The codes have gaps (83 is followed by 86), so a key's value is not its index and the table has
// to be searched. No value occurs twice, which keeps the name written for a key unambiguous.
constexpr NamedValue kKeys[] = {
    {1, "IDKey_Escape"}, {2, "IDKey_1"}, {3, "IDKey_2"}, {4, "IDKey_3"}, {5, "IDKey_4"},
    {6, "IDKey_5"}, {7, "IDKey_6"}, {8, "IDKey_7"}, {9, "IDKey_8"}, {10, "IDKey_9"}, {11, "IDKey_0"},
    {12, "IDKey_Minus"}, {13, "IDKey_Equals"}, {14, "IDKey_Backspace"}, {15, "IDKey_Tab"},
    {16, "IDKey_Q"}, {17, "IDKey_W"}, {18, "IDKey_E"}, {19, "IDKey_R"}, {20, "IDKey_T"},
    {21, "IDKey_Y"}, {22, "IDKey_U"}, {23, "IDKey_I"}, {24, "IDKey_O"}, {25, "IDKey_P"},
    {26, "IDKey_LeftBracket"}, {27, "IDKey_RightBracket"}, {28, "IDKey_Enter"}, {29, "IDKey_LeftCtrl"},
    {30, "IDKey_A"}, {31, "IDKey_S"}, {32, "IDKey_D"}, {33, "IDKey_F"}, {34, "IDKey_G"},
    {35, "IDKey_H"}, {36, "IDKey_J"}, {37, "IDKey_K"}, {38, "IDKey_L"}, {39, "IDKey_Semicolon"},
    {40, "IDKey_Apostrophe"}, {41, "IDKey_Grave"}, {42, "IDKey_LeftShift"}, {43, "IDKey_Backslash"},
    {44, "IDKey_Z"}, {45, "IDKey_X"}, {46, "IDKey_C"}, {47, "IDKey_V"}, {48, "IDKey_B"},
    {49, "IDKey_N"}, {50, "IDKey_M"}, {51, "IDKey_Comma"}, {52, "IDKey_Period"}, {53, "IDKey_Slash"},
    {54, "IDKey_RightShift"}, {55, "IDKey_Multiply"}, {56, "IDKey_LeftAlt"}, {57, "IDKey_Space"},
    {58, "IDKey_Capital"}, {59, "IDKey_F1"}, {60, "IDKey_F2"}, {61, "IDKey_F3"}, {62, "IDKey_F4"},
    {63, "IDKey_F5"}, {64, "IDKey_F6"}, {65, "IDKey_F7"}, {66, "IDKey_F8"}, {67, "IDKey_F9"},
    {68, "IDKey_F10"}, {69, "IDKey_Numlock"}, {70, "IDKey_ScrollLock"}, {71, "IDKey_Numpad7"},
    {72, "IDKey_Numpad8"}, {73, "IDKey_Numpad9"}, {74, "IDKey_Subtract"}, {75, "IDKey_Numpad4"},
    {76, "IDKey_Numpad5"}, {77, "IDKey_Numpad6"}, {78, "IDKey_Add"}, {79, "IDKey_Numpad1"},
    {80, "IDKey_Numpad2"}, {81, "IDKey_Numpad3"}, {82, "IDKey_Numpad0"}, {83, "IDKey_Decimal"},
    {86, "IDKey_OEM_102"}, {87, "IDKey_F11"}, {88, "IDKey_F12"}, {100, "IDKey_F13"},
    {101, "IDKey_F14"}, {102, "IDKey_F15"}, {112, "IDKey_Kana"}, {121, "IDKey_Convert"},
    {123, "IDKey_NoConvert"}, {125, "IDKey_Yen"}, {141, "IDKey_NumpadEquals"},
    {144, "IDKey_PrevTrack"}, {145, "IDKey_At"}, {146, "IDKey_Colon"}, {147, "IDKey_Underline"},
    {148, "IDKey_Kanji"}, {149, "IDKey_Stop"}, {150, "IDKey_Ax"}, {151, "IDKey_Unlabeled"},
    {153, "IDKey_NextTrack"}, {156, "IDKey_NumpadEnter"}, {157, "IDKey_RightCtrl"},
    {160, "IDKey_Mute"}, {161, "IDKey_Calculator"}, {162, "IDKey_PlayPause"}, {164, "IDKey_MediaStop"},
    {174, "IDKey_VolumeDown"}, {176, "IDKey_VolumeUp"}, {178, "IDKey_WebHome"},
    {179, "IDKey_NumpadComma"}, {181, "IDKey_Divide"}, {183, "IDKey_PrintScreen"},
    {184, "IDKey_RightAlt"}, {197, "IDKey_Pause"}, {199, "IDKey_Home"}, {200, "IDKey_ArrowUp"},
    {201, "IDKey_PageUp"}, {203, "IDKey_ArrowLeft"}, {205, "IDKey_ArrowRight"}, {207, "IDKey_End"},
    {208, "IDKey_ArrowDown"}, {209, "IDKey_PageDown"}, {210, "IDKey_Insert"}, {211, "IDKey_Delete"},
    {219, "IDKey_LeftWin"}, {220, "IDKey_RightWin"}, {221, "IDKey_AppMenu"}, {222, "IDKey_Power"},
    {223, "IDKey_Sleep"}, {227, "IDKey_Wake"}, {229, "IDKey_WebSearch"}, {230, "IDKey_WebFavorites"},
    {231, "IDKey_WebRefresh"}, {232, "IDKey_WebStop"}, {233, "IDKey_WebForward"},
    {234, "IDKey_WebBack"}, {235, "IDKey_MyComputer"}, {236, "IDKey_Mail"}, {237, "IDKey_MediaSelect"},
    {255, "IDKey_Unknown"},
};

const char* nameIn(const NamedValue* table, std::size_t count, std::uint32_t value)
{
    for (std::size_t i = 0; i < count; ++i)
        if (table[i].value == value)
            return table[i].name;
    return nullptr;
}

// On a miss `value` is left untouched. The readers below rely on this: they load their default
// first and may then ignore the result.
bool valueIn(const NamedValue* table, std::size_t count, const std::string& word, std::uint32_t& value)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (word == table[i].name) {
            value = table[i].value;
            return true;
        }
    }
    return false;
}

// Numbered names "<prefix><n>" for n in [0, limit): answers n, or -1.
int numberedName(const std::string& word, const char* prefix, int limit)
{
    const std::size_t length = std::strlen(prefix);
    // Admits one or two characters after the prefix. For "IDAxis_" (7 characters) sizes 8 and 9
    // pass, so "IDAxis_123" fails here. This also caps the number at 99, so the sum below cannot
    // overflow.
    if (word.size() <= length || word.size() > length + 2 || word.compare(0, length, prefix) != 0)
        return -1;
    int n = 0;
    for (std::size_t i = length; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9')
            return -1;
        n = n * 10 + (word[i] - '0');
    }
    // No leading zeros: "IDAxis_03" is not a name.
    if (word.size() == length + 2 && word[length] == '0')
        return -1;
    // The limit is exclusive: with 16, "IDAxis_15" gives 15 and "IDAxis_16" gives -1.
    return n < limit ? n : -1;
}

// One word of the stream; empty when none could be read.
std::string readWord(std::istream& in)
{
    // At the end of the input the extraction itself sets the stream's fail state. The empty word
    // matches no name, so the operators still assign their default.
    std::string word;
    in >> word;
    return word;
}

// The array reference lets the compiler deduce N, so the count follows the table when entries are
// added.
template <std::size_t N>
std::ostream& writeNamed(std::ostream& out, const NamedValue (&table)[N], std::uint32_t value,
                         const char* fallback)
{
    const char* name = nameIn(table, N, value);
    // The fallback is needed because a null character pointer must not be streamed.
    return out << (name ? name : fallback);
}

} // namespace

std::ostream& operator<<(std::ostream& out, InputDeviceTypes value)
{
    return writeNamed(out, kDeviceTypes, static_cast<std::uint32_t>(value), "IDTUndefined");
}

std::ostream& operator<<(std::ostream& out, InputDeviceFlags value)
{
    // A mask of several devices has no entry: mouse and keyboard together are 3, which is written
    // as "IDFNone".
    return writeNamed(out, kDeviceFlags, static_cast<std::uint32_t>(value), "IDFNone");
}

std::ostream& operator<<(std::ostream& out, InputDeviceAxes value)
{
    const int axis = static_cast<int>(value);
    // Values outside the sixteen axes are written as "None", which reads back as IDAxis_0.
    if (axis < 0 || axis > 15)
        return out << "None";
    return out << "IDAxis_" << axis;
}

std::ostream& operator<<(std::ostream& out, InputDeviceButtons value)
{
    // Clearing the lowest set bit leaves zero when just one was set: 8 & 7 is 0, so 8 is a button,
    // while 12 & 11 is 8, so 12 is not.
    const std::uint32_t bits = static_cast<std::uint32_t>(value);
    // Exactly one bit names a button; none or several do not.
    if (bits == 0 || (bits & (bits - 1)) != 0)
        return out << "None";
    int n = 0;
    // Ends because the test above made sure one bit is set; n reaches 31 at most, so the shift
    // stays within the 32 bits. For 8 it stops at 3 and gives "IDButton_3".
    while (!(bits & (1u << n)))
        ++n;
    return out << "IDButton_" << n;
}

std::ostream& operator<<(std::ostream& out, InputDevicePOVs value)
{
    return writeNamed(out, kPovs, static_cast<std::uint32_t>(value), "None");
}

std::ostream& operator<<(std::ostream& out, InputDeviceKeys value)
{
    // An unset key (0) is written as "None", which reads back as IDKey_Unknown, not as 0.
    return writeNamed(out, kKeys, static_cast<std::uint32_t>(value), "None");
}

std::istream& operator>>(std::istream& in, InputDeviceTypes& value)
{
    std::uint32_t v = 0;
    valueIn(kDeviceTypes, std::size(kDeviceTypes), readWord(in), v);
    value = static_cast<InputDeviceTypes>(v);
    return in;
}

std::istream& operator>>(std::istream& in, InputDeviceFlags& value)
{
    std::uint32_t v = 0;
    // One word is looked up whole, so a set of devices cannot be written as joined names; "IDFAll"
    // is the one name for more than one device.
    valueIn(kDeviceFlags, std::size(kDeviceFlags), readWord(in), v);
    value = static_cast<InputDeviceFlags>(v);
    return in;
}

std::istream& operator>>(std::istream& in, InputDeviceAxes& value)
{
    const int n = numberedName(readWord(in), "IDAxis_", 16);
    // The default is a real axis: a misspelt name selects IDAxis_0.
    value = static_cast<InputDeviceAxes>(n < 0 ? 0 : n);
    return in;
}

std::istream& operator>>(std::istream& in, InputDeviceButtons& value)
{
    const int n = numberedName(readWord(in), "IDButton_", 32);
    // The limit of 32 keeps the shift in range, and the unsigned 1 lets "IDButton_31" become
    // 0x80000000.
    value = static_cast<InputDeviceButtons>(n < 0 ? 0u : (1u << n));
    return in;
}

std::istream& operator>>(std::istream& in, InputDevicePOVs& value)
{
    // Zero is also the value of IDPOV_0, so an unknown word selects the first pad.
    std::uint32_t v = 0;
    valueIn(kPovs, std::size(kPovs), readWord(in), v);
    value = static_cast<InputDevicePOVs>(v);
    return in;
}

std::istream& operator>>(std::istream& in, InputDeviceKeys& value)
{
    std::string word = readWord(in);
    // Keys default to IDKey_Unknown, not to 0 as the other enumerations do.
    std::uint32_t v = IDKey_Unknown;
    if (!valueIn(kKeys, std::size(kKeys), word, v)) {
        // Function keys are also accepted with a small f.
        const int n = numberedName(word, "IDKey_f", 16);
        // Leaves out "IDKey_f0", which parses as 0. The limit of 16 matches the table's last
        // function key, F15. A bare "IDKey_f" has no digits and stays unknown, although "IDKey_F"
        // is the letter key.
        if (n >= 1) {
            // Index 6 is the letter right after "IDKey_". "IDKey_f5" becomes "IDKey_F5", and the
            // second search finds 63.
            word[6] = 'F';
            valueIn(kKeys, std::size(kKeys), word, v);
        }
    }
    value = static_cast<InputDeviceKeys>(v);
    return in;
}

IBase* NullInputDeviceManager::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<NullInputDeviceManager>::create(iid, outer);
}

IBase* NullInputDeviceManager::queryInterface(unsigned int iid) const
{
    // Answers for the base and the manager interface; other ids get null. The const_cast is needed
    // because the method is const but returns a mutable pointer. No reference is added here.
    if (iid == IID_IBase || iid == IID_IInputDeviceManager)
        return const_cast<NullInputDeviceManager*>(this);
    return nullptr;
}

} // namespace vorn::mox2::io

#pragma once
// A player's control state for one frame (55 numbered inputs) and the game's
// own inputs (41: menus, console, chat, key-macro scripts). Whatever drives a
// player (the network, a bot, a control map) enables the inputs it carries in
// the mask and then writes them; a reader takes an input whose mask bit is
// clear as 0 and a button as pressed above 0.5.

#include <cstdint>

#include "console/ConsoleHooks.h"

namespace vorn::mox2::io {

class IControlMap;

enum PlayerInputMap : std::int32_t {
    PIYaw = 0,
    PIPitch = 1,
    PIRoll = 2,
    PIThrottle = 3,
    PIMouseLookX = 4,
    PIMouseLookY = 5,
    PICameraX = 6,
    PICameraY = 7,
    PIFire = 8,
    PIAction = 9,
    PIUse = 10,
    PIMouseLook = 11,
    PIWalk = 12,
    PIRun = 13,
    PIMenuSelect1 = 14,
    PIMenuSelect2 = 15,
    PIMenuSelect3 = 16,
    PIMenuSelect4 = 17,
    PIMenuSelect5 = 18,
    PIMenuSelect6 = 19,
    PIUnnamed20 = 20, // no console constant
    PIUnnamed21 = 21, // no console constant
    PIMenuSelect9 = 22,
    PIAltFire = 23,
    PIReload = 24,
    PIDrop = 25,
    PIToggleCameraMode = 26,
    PIToggleCameraPrevious = 27,
    PILie = 28,
    PICrouch = 29,
    PICameraMode1 = 30,
    PICameraMode2 = 31,
    PICameraMode3 = 32,
    PICameraMode4 = 33,
    PIRadio1 = 34,
    PIRadio2 = 35,
    PIRadio3 = 36,
    PIRadio4 = 37,
    PIRadio5 = 38,
    PIRadio6 = 39,
    PIRadio7 = 40,
    PIRadio8 = 41,
    PIScreenShot = 42,
    PIToolTip = 43,
    PISayAll = 44,
    PISayTeam = 45,
    PINextItem = 46,
    PIPrevItem = 47,
    PICommunication = 48,
    PIShowScoreBoard = 49,
    PIMap = 50,
    PIZoomMap = 51,
    PIShowMapVote = 52,
    PIVoteYes = 53,
    PIVoteNo = 54,
    PINone = 55, // the count of inputs; also "c_PINumInput"
};

inline constexpr int kPlayerInputCount = 55;

enum GameInputMap : std::int32_t {
    GIMenu = 0,
    GIToggleConsole = 1,
    GIEscape = 2,
    GIUp = 3,
    GIDown = 4,
    GILeft = 5,
    GIRight = 6,
    GIScript1 = 7,
    GIScript2 = 8,
    GIScript3 = 9,
    GIScript4 = 10,
    GIScript5 = 11,
    GIPageUp = 12,
    GIPageDown = 13,
    GIRightShift = 14,
    GILeftShift = 15,
    GILeftCtrl = 16,
    GIRightCtrl = 17,
    GILeftAlt = 18,
    GIRightAlt = 19,
    GIOk = 20,
    GICancel = 21,
    GIScreenShot = 22,
    GIMusicList = 23,
    GIToolTip = 24,
    GITogglePause = 25,
    GIMouseLookX = 26,
    GIMouseLookY = 27,
    GIInGameMenu = 28,
    GISayAll = 29,
    GISayTeam = 30,
    GIMouseWheelUp = 31,
    GIMouseWheelDown = 32,
    GIQuit = 33,
    GITab = 34,
    GIShowScoreBoard = 35,
    GIEnter = 36,
    GIDelete = 37,
    GIBack = 38,
    GIShow3dMap = 39,
    GIShowMapVote = 40,
    GINone = 41,
};

inline constexpr int kGameInputCount = 41;

// N numbered float inputs with the mask of the inputs the record carries and
// the mask of those that came from a device axis. Each mask is two 32-bit
// words, inputs 0..31 first.
template <class Map, int N>
class Input {
    static_assert(N > 0 && N <= 64, "an input record has at most 64 inputs");

public:
    static constexpr int kCount = N;

    float m_values[N] = {};
    std::uint32_t m_inputMask[2] = {};
    std::uint32_t m_analogueMask[2] = {};

    // Writes an enabled input; an input outside 0..N-1 or not enabled is
    // left alone (the write is lost).
    void setInput(Map input, float value)
    {
        if (isEnabled(input))
            m_values[input] = value;
    }
    // Buttons are written as exactly 1 or 0.
    void setInput(Map input, bool pressed) { setInput(input, pressed ? 1.0f : 0.0f); }

    static bool isValid(int input) { return input >= 0 && input < N; }

    bool isEnabled(int input) const
    {
        return isValid(input) && (m_inputMask[input >> 5] & (1u << (input & 31))) != 0;
    }
    bool isAnalogue(int input) const
    {
        return isValid(input) && (m_analogueMask[input >> 5] & (1u << (input & 31))) != 0;
    }
    void setEnabled(int input, bool on) { setBit(m_inputMask, input, on); }
    void setAnalogue(int input, bool on) { setBit(m_analogueMask, input, on); }

    // The value as readers take it: 0 for an input the record does not carry.
    float value(int input) const { return isEnabled(input) ? m_values[input] : 0.0f; }
    bool isPressed(int input) const { return value(input) > 0.5f; }

    // Zeroes every value; the masks stay.
    void clearValues()
    {
        for (float& v : m_values)
            v = 0.0f;
    }

private:
    static void setBit(std::uint32_t (&mask)[2], int input, bool on)
    {
        if (!isValid(input))
            return;
        const std::uint32_t bit = 1u << (input & 31);
        if (on)
            mask[input >> 5] |= bit;
        else
            mask[input >> 5] &= ~bit;
    }
};

using PlayerInput = Input<PlayerInputMap, kPlayerInputCount>;
using GameInput = Input<GameInputMap, kGameInputCount>;

// The game inputs as the console's line editor and key macros read them.
class GameInputReader : public GameInputView {
public:
    explicit GameInputReader(const GameInput& input) : m_input(input) {}
    bool hasInput(int index) const override { return m_input.isEnabled(index); }
    float getInput(int index) const override { return m_input.value(index); }

private:
    const GameInput& m_input;
};

// Fills the record from a control map: every input the map has a trigger or
// an axis for is enabled and written, all others end at 0 and disabled.
// False, with the record untouched, when there is no map.
bool getPlayerInput(PlayerInput& input, IControlMap* map);
// The same over the game inputs; true also without a map (record untouched).
bool getGameInput(GameInput& input, IControlMap* map);

// Player input number of an enumerator name ("PIFire" -> 8); -1 for a name
// that no input has (20 and 21 have none). Exact comparison.
int playerInputFromName(const char* name);
// Enumerator name of a player input number, or null.
const char* playerInputName(int input);

} // namespace vorn::mox2::io

// fuzz-links: io console reflection core
// Control map building from script-like lines: every word is outside input
// (input numbers, device, axis, button and key names, times). Each line is
// an operation letter and its words; the map is then updated and read into
// both input records.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "io/input/ControlMap.h"
#include "io/commands/IoConsoleValues.h"
#include "io/input/PlayerInput.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;

namespace {

// A missing word yields a value-initialised T (zero or false), so a short line still makes its
// call: "a 3" adds an axis mapping for input 3 with zero device flags, zero axes and both bools
// false.
template <class T>
T word(const std::vector<std::string>& words, std::size_t index)
{
    T value{};
    if (index < words.size())
        ConsoleValue<T>::read(words[index], value);
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    // Static because the global pointer set below outlives this call; a local manager would leave
    // it dangling between runs.
    static NullInputDeviceManager devices;
    inputDeviceManager = &devices;

    ControlMap map;
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::vector<std::string> w;
        // Keeps at most eight words; a ninth is extracted and dropped, ending the loop. Extraction
        // never gives an empty word, so w[0][0] below is always a real character.
        for (std::string item; in >> item && w.size() < 8;)
            w.push_back(item);
        if (w.empty())
            continue;
        const int input = word<int>(w, 1);
        // The template arguments of word pick the addAxisMapping overload, so 'a', 'b', 'k' and
        // 'm' each reach a different one.
        switch (w[0][0]) {
        case 'a':
            map.addAxisMapping(input, word<InputDeviceFlags>(w, 2), word<InputDeviceAxes>(w, 3), word<bool>(w, 4),
                               word<bool>(w, 5));
            break;
        case 'b':
            map.addAxisMapping(input, word<InputDeviceFlags>(w, 2), word<InputDeviceButtons>(w, 3),
                               word<InputDeviceButtons>(w, 4), word<bool>(w, 5));
            break;
        case 'k':
            map.addAxisMapping(input, word<InputDeviceFlags>(w, 2), word<InputDeviceKeys>(w, 3),
                               word<InputDeviceKeys>(w, 4), word<bool>(w, 5));
            break;
        case 'm':
            map.addAxisMapping(input, word<InputDeviceFlags>(w, 2), word<InputDeviceButtons>(w, 3),
                               word<InputDeviceFlags>(w, 4), word<InputDeviceKeys>(w, 5), word<bool>(w, 6));
            break;
        case 't':
            map.addTriggerMapping(input, word<InputDeviceFlags>(w, 2), word<InputDeviceKeys>(w, 3),
                                  word<float>(w, 4), word<bool>(w, 5));
            break;
        case 'h':
            map.addTriggerMapping(input, word<int>(w, 2), word<InputDeviceFlags>(w, 3), word<InputDeviceAxes>(w, 4),
                                  word<bool>(w, 5), 0.0f, 0.0f);
            break;
        case 'r':
            // A negative number wraps here: "r -1" asks for mapping 4294967295.
            map.removeMapping(static_cast<unsigned int>(input));
            break;
        case 's':
            map.setButtonRiseTime(word<float>(w, 1));
            map.setButtonFallTime(word<float>(w, 2));
            break;
        case 'u':
            map.update(word<float>(w, 1));
            break;
        default:
            break;
        }
    }
    // Runs mappings added after the last 'u' line, or when there was none, before the state is
    // read.
    map.update(0.016f);
    PlayerInput player;
    GameInput game;
    getPlayerInput(player, &map);
    getGameInput(game, &map);
    // The whole last line is a single word here. Input ending in "\n5" leaves "5" in line, while a
    // trailing newline makes the final getline clear it, so read gets an empty string.
    player.setInput(static_cast<PlayerInputMap>(word<int>({line}, 0)), 1.0f);
    return 0;
}

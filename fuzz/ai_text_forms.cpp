// fuzz-links: AI
// The AI's console text readers on arbitrary text: brushes, number and
// point lists, the enumerations, one argument after another from the same
// stream, and the command arguments' map positions and plane positions. A brush always holds exactly its cells and its written text
// reads back to the same text; every enumeration reads as one of its values
// or its fallback; lists written and read again come back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "game/ai/AI/AITextForms.h"
#include "game/ai/AI/commands/AICommandTypes.h"
#include "game/ai/AI/script/ScriptTypes.h"

using namespace vorn::qz::ai;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

template <class T>
std::string textOf(const T& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

template <class E>
void readEnum(std::istream& in, int low, int high, int fallback)
{
    E value{};
    in >> value;
    const int v = static_cast<int>(value);
    require(v == fallback || (v >= low && v <= high));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::istringstream in(text);
        Brush brush;
        in >> brush;
        require(brush.width >= 1 && brush.height >= 1);
        require(brush.bits.getSize() == brush.width * brush.height);
        const std::string written = textOf(brush);
        require(written.size() == brush.width * brush.height + brush.height - 1);
        std::istringstream again(written);
        Brush copy;
        again >> copy;
        require(textOf(copy) == written);
    }
    {
        std::istringstream in(text);
        std::vector<unsigned int> items;
        in >> items;
        std::istringstream again(textOf(items));
        std::vector<unsigned int> copy;
        again >> copy;
        require(copy == items);
    }
    {
        std::istringstream in(text);
        std::list<vorn::mox2::Vec2> points;
        in >> points;
        const std::string written = textOf(points);
        std::istringstream again(written);
        std::list<vorn::mox2::Vec2> copy;
        again >> copy;
        require(copy.size() == points.size() || written.find("nan") != std::string::npos ||
                written.find("inf") != std::string::npos);
    }
    {
        // Always reads, whatever the numbers' size.
        MapPos pos;
        require(vorn::mox2::ConsoleValue<MapPos>::read(text, pos));
        vorn::mox2::Pos2 plane(7.0f, 8.0f);
        if (!vorn::mox2::ConsoleValue<vorn::mox2::Pos2>::read(text, plane))
            require(plane.x == 7.0f && plane.y == 8.0f);
    }
    std::istringstream in(text);
    for (int round = 0; round < 4 && in; ++round) {
        readEnum<CombatStrengthType>(in, 0, 6, 6);
        readEnum<strategycondition::Conditional>(in, 0, 48, 49);
        readEnum<strategicobject::StrategicObjectType>(in, 1, 26, 27);
        readEnum<BAPStatementType>(in, 0, 31, 32);
        readEnum<vorn::qz::menu::RadioMessage>(in, 1, 95, 0);
        readEnum<SVUCompareType>(in, 0, 6, 6);
        readEnum<ScriptVariableType>(in, 0, 6, 6);
        AIPlayerInput input;
        in >> input;
        require(input.input >= -1 && input.input <= 55);
    }
    return 0;
}

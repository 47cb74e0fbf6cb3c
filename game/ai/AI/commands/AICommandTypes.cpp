/*
 * Reads three of the AI's console argument types from text: one word becomes a whole-number
 * position, a run of joined items becomes a list. Each reading fills a fresh value, overwrites the
 * output and answers true, so unreadable text gives zeros or a shorter list and never keeps an
 * earlier argument.
 */
#include "game/ai/AI/commands/AICommandTypes.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <sstream>

namespace vorn::mox2 {

namespace {

// Toward zero, held inside 32 bits (a huge or not-a-number text would
// otherwise make an undefined conversion).
std::int32_t truncated(float value)
{
    if (std::isnan(value))
        return 0;
    // The bound is 2147483648 because a float holds it exactly and cannot hold 2147483647;
    // 3000000000 gives 2147483647.
    if (value >= 2147483648.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

} // namespace

bool ConsoleValue<qz::ai::MapPos>::read(const std::string& text, qz::ai::MapPos& out)
{
    std::istringstream in(text);
    std::string word;
    in >> word;
    float v[3] = {0.0f, 0.0f, 0.0f};
    std::sscanf(word.c_str(), "%f/%f/%f", &v[0], &v[1], &v[2]);
    out.x = truncated(v[0]);
    out.y = truncated(v[1]);
    out.z = truncated(v[2]);
    return true;
}

bool ConsoleValue<std::vector<unsigned int>>::read(const std::string& text, std::vector<unsigned int>& out)
{
    std::istringstream in(text);
    std::vector<unsigned int> items;
    qz::ai::operator>>(in, items);
    out = std::move(items);
    return true;
}

bool ConsoleValue<std::list<Vec2>>::read(const std::string& text, std::list<Vec2>& out)
{
    std::istringstream in(text);
    std::list<Vec2> points;
    qz::ai::operator>>(in, points);
    out = std::move(points);
    return true;
}

} // namespace vorn::mox2

// fuzz-links: AIKnowledge
// The cover mesh reader on arbitrary bytes: every corner it hands back must
// lie inside the bytes it was given.
#include "game/ai/AIKnowledge/AITemplate.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto corners = vorn::qz::ai::AITemplateCover::parseCoverMesh(data, size);
    if (corners.size() % 3 != 0 || (!corners.empty() && 2 + corners.size() * 12 > size))
        std::abort();
    float sum = 0.0f;
    for (const auto& c : corners)
        sum += c.x + c.y + c.z;
    [[maybe_unused]] static volatile float sink;
    sink = sum;
    return 0;
}

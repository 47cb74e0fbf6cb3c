// fuzz-links: geometry reflection core effects
// The text readers of the effect values on arbitrary text: the random
// distribution, the curve, the four-channel curve and the blend mode, by
// stream and as console arguments, and the path of a level-of-detail
// selector (one name per named step, no name holding a slash). Nothing may be written outside the 101
// samples and key bits 0..100 of a curve; every value read is then drawn,
// read at a time from the input and written back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/effects/lod/LodSelector.h"
#include "engine/geometry/particles/BlendMode.h"
#include "reflection/values/ValueKinds.h"

using namespace vorn::mox2;

namespace {

// A value between two guard blocks that no reader may touch.
template <class T>
struct Guarded {
    unsigned char before[32];
    T value;
    unsigned char after[32];

    Guarded()
    {
        std::memset(before, 0xA5, sizeof before);
        std::memset(after, 0x5A, sizeof after);
    }
    void check() const
    {
        for (unsigned char b : before)
            if (b != 0xA5)
                std::abort();
        for (unsigned char b : after)
            if (b != 0x5A)
                std::abort();
    }
};

void checkKeys(const OverTimeDistribution& c)
{
    // Bits 101..127 name no sample.
    if (c.m_keys[3] >> 5)
        std::abort();
}

float timeFrom(const uint8_t* data, size_t size)
{
    float t = 0.5f;
    if (size >= 4)
        std::memcpy(&t, data, sizeof t);
    return t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const float t = timeFrom(data, size);
    Random random;
    random.mState = static_cast<std::int32_t>(size % 2147483646u) + 1;

    {
        Guarded<RandomDistribution> d;
        std::istringstream in(text);
        in >> d.value;
        d.check();
        RandomDistribution arg;
        readConsoleArg<RandomDistribution>(text, arg);
        for (const RandomDistribution& v : {d.value, arg}) {
            v.draw(random);
            v.draw(random);
            (void)writeConsoleResult<RandomDistribution>(v);
        }
    }
    {
        Guarded<OverTimeDistribution> c;
        std::istringstream in(text);
        in >> c.value;
        c.check();
        checkKeys(c.value);
        OverTimeDistribution arg;
        readConsoleArg<OverTimeDistribution>(text, arg);
        checkKeys(arg);
        c.value.valueAt(t);
        arg.valueAt(t);
        (void)writeConsoleResult<OverTimeDistribution>(c.value);
    }
    {
        Guarded<OverTimeVec4Distribution> c;
        std::istringstream in(text);
        in >> c.value;
        c.check();
        OverTimeVec4Distribution arg;
        readConsoleArg<OverTimeVec4Distribution>(text, arg);
        for (int i = 0; i < 4; ++i) {
            checkKeys(c.value.channel(i));
            checkKeys(arg.channel(i));
            c.value.channel(i).valueAt(t);
        }
        (void)writeConsoleResult<OverTimeVec4Distribution>(arg);
    }
    {
        Guarded<rend::BlendMode> b;
        b.value = rend::BMOne;
        std::istringstream in(text);
        rend::streamToType(in, b.value);
        b.check();
        rend::BlendMode arg = rend::BMZero;
        readConsoleArg<rend::BlendMode>(text, arg);
        (void)writeConsoleResult<rend::BlendMode>(b.value);
    }
    {
        std::vector<world::PathLodSelector::PathType> steps;
        std::vector<std::string> names;
        world::parseLodPath(text, steps, names);
        std::size_t named = 0;
        for (world::PathLodSelector::PathType step : steps)
            named += step == world::PathLodSelector::PT_Name;
        if (named != names.size() || steps.size() > text.size())
            std::abort();
        for (const std::string& name : names)
            if (name.find('/') != std::string::npos)
                std::abort();
    }
    return 0;
}

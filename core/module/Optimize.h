#pragma once
// The engine's record of the viewer for detail and culling decisions: whether
// this process is a client, where the viewer stands and how far it sees. The
// driver's main loop fills it once per frame while a game runs.

#include <cstdint>

#include "core/math/Vec.h"

namespace vorn::mox2 {

struct Optimize {
    std::uint8_t m_isClient = 0;
    Vec3 m_viewerPosition;
    // The render view's distance times the distance scale.
    float m_viewDistance = 0.0f;
    float m_distanceScale = 1.2f;
};

// The one record; never null.
extern Optimize* optimize;

} // namespace vorn::mox2

/*
 * Declares the abstract drawing interface and publishes the most recently constructed renderer in
 * a static pointer. Destroying a renderer nulls that pointer, so a replacement has to be
 * constructed after the old one is gone.
 */
#pragma once
// Debug drawing of the AI (lines, spheres, area outlines, texts); the server
// draws nothing.

#include <list>
#include <string>

#include "core/math/Vec.h"

namespace vorn::qz::ai {

class IAIDebugRenderer {
public:
    IAIDebugRenderer() { instance = this; }
    virtual ~IAIDebugRenderer() { instance = nullptr; }
    // A copy would not register itself, yet its destructor would still clear instance.
    IAIDebugRenderer(const IAIDebugRenderer&) = delete;
    IAIDebugRenderer& operator=(const IAIDebugRenderer&) = delete;

    virtual void renderLine(const mox2::Vec3& from, const mox2::Vec3& to, unsigned colour, float time) = 0;
    virtual void renderSphereOutline(const mox2::Vec3& centre, float radius, unsigned colour, float time) = 0;
    virtual void renderAreaLineStrip(const std::list<mox2::Vec3>& points, unsigned colour, float height,
                                     float time) = 0;
    virtual void renderText(const mox2::Vec3& position, const std::string& text, unsigned colour, float time) = 0;
    virtual bool reset() = 0;

    static inline IAIDebugRenderer* instance = nullptr;
};

} // namespace vorn::qz::ai

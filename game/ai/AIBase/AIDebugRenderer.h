#pragma once
// The AI's debug renderer on the server: it keeps its (empty) lists of
// primitives and its switch, and draws nothing.

#include <list>
#include <string>

#include "game/ai/AIBase/interfaces/IAIDebugRenderer.h"

namespace vorn::mox2 {
class IFont;
}

namespace vorn::qz::ai {

class AIDebugRenderer : public IAIDebugRenderer {
public:
    struct DebugLine {
        mox2::Vec3 from, to;
        unsigned colour = 0;
        float time = 0.0f;
    };
    struct DebugAreaLineStrip {
        std::list<mox2::Vec3> points;
        unsigned colour = 0;
        float height = 0.0f;
        float time = 0.0f;
    };
    struct DebugSphereOutline {
        mox2::Vec3 centre;
        float radius = 0.0f;
        unsigned colour = 0;
        float time = 0.0f;
    };
    struct DebugText {
        mox2::Vec3 position;
        std::string text;
        unsigned colour = 0;
        float time = 0.0f;
    };

    void renderLine(const mox2::Vec3&, const mox2::Vec3&, unsigned, float) override {}
    void renderSphereOutline(const mox2::Vec3&, float, unsigned, float) override {}
    void renderAreaLineStrip(const std::list<mox2::Vec3>&, unsigned, float, float) override {}
    void renderText(const mox2::Vec3&, const std::string&, unsigned, float) override {}
    // Empties the lists.
    bool reset() override;
    virtual void render(mox2::IFont*, mox2::IFont*) {}
    virtual void draw() {}
    virtual void update() {}

    // Switching off an enabled renderer empties its lists first.
    void setEnable(bool enable);
    bool isEnabled() const { return m_enabled; }

    std::list<DebugLine> m_lines;
    std::list<DebugAreaLineStrip> m_areaLineStrips;
    std::list<DebugSphereOutline> m_sphereOutlines;
    std::list<DebugText> m_texts;

private:
    bool m_enabled = true;
};

} // namespace vorn::qz::ai

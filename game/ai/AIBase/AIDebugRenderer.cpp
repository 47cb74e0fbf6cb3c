/*
 * Empties the renderer's four primitive lists on reset, which switching off an enabled renderer
 * also triggers before the switch changes.
 */
#include "game/ai/AIBase/AIDebugRenderer.h"

namespace vorn::qz::ai {

bool AIDebugRenderer::reset()
{
    m_lines.clear();
    m_areaLineStrips.clear();
    m_sphereOutlines.clear();
    m_texts.clear();
    return true;
}

void AIDebugRenderer::setEnable(bool enable)
{
    if (m_enabled && !enable)
        reset();
    m_enabled = enable;
}

} // namespace vorn::qz::ai

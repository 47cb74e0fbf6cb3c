#pragma once
// An AI component that keeps its side and otherwise does nothing: the
// world and object tests derive what they watch from it.

#include "engine/world/faces/IObject.h"

namespace worldtest {

class AIObjectDouble : public vorn::qz::ai::IAIObject {
public:
    const vorn::mox2::Vec3& getPosition() override { return m_position; }
    const vorn::mox2::Mat4& getTransformation() override { return m_transformation; }
    void setSide(int side) override { m_side = side; }
    int getSide() override { return m_side; }
    void update() override {}
    void removeFromGrid() override {}
    void reInsertInGrid() override {}
    vorn::qz::ai::AITemplate* getAITemplate() override { return nullptr; }
    void setAITemplate(vorn::qz::ai::AITemplate*) override {}

    vorn::mox2::Vec3 m_position;
    vorn::mox2::Mat4 m_transformation;
    int m_side = 0;
};

} // namespace worldtest

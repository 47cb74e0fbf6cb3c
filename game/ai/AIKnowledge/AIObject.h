#pragma once
// The AI's component of one world object: it answers the AI's questions
// about the object and creates, keeps and deletes the records through which
// each side knows it. Declared here with what the records call; the AI
// object classes complete it (CONNECT: [A04]).

#include "core/math/Mat4.h"
#include "core/math/Vec.h"
#include "engine/world/faces/IObject.h"

namespace vorn::qz::ai {

class AIObject : public IAIObject {
public:
    // The world object's absolute position and transformation.
    virtual const mox2::Vec3& getPosition() = 0;
    virtual const mox2::Mat4& getTransformation() = 0;
    virtual int getSide() = 0;

    // The handle of the side's record of this object, made on demand.
    virtual int getInformation(int side) = 0;
    virtual bool isPrimary() const = 0;
};

} // namespace vorn::qz::ai

#pragma once
// What every effect object carries beside its own state: the field of view
// it is drawn with while its owner is seen in first person. The soldier
// writes it through the world's effect services; nothing on this server
// reads it (every occupant is shown in third person).

namespace vorn::mox2::world {

class EffectObject {
public:
    // -1.0: not shown in first person.
    float m_firstPersonFov = -1.0f;

protected:
    EffectObject() = default;
    ~EffectObject() = default;
};

} // namespace vorn::mox2::world

/*
 * Stores decals as ready-made quads of four coloured, textured vertices, one list per emitter. The
 * manager creates the emitters and shares their ownership with the callers, and it publishes
 * itself in the global decalManager slot on construction.
 */
#include "engine/effects/scene/Decal.h"

#include "engine/world/module/WorldIds.h"
#include "io/module/System.h"

namespace vorn::mox2::world {

// Emitter.

IBase* DecalEmitter::queryInterface(unsigned int iid) const
{
    auto* self = const_cast<DecalEmitter*>(this);
    // IBase is reachable through both interfaces, so each answer names the base it goes through;
    // the IBase answer uses the same path as createEmitter.
    if (iid == IID_IBase || iid == IID_IDecalEmitter)
        return static_cast<IDecalEmitter*>(self);
    if (iid == IID_IObjectComponent)
        return static_cast<IObjectComponent*>(self);
    return nullptr;
}

void DecalEmitter::addDecal(const Vec3& position, const Vec3& normal, int kind)
{
    Decal* decal;
    if (m_decals.size() >= kMaxDecals) {
        decal = &m_decals.front();
    } else {
        // The pointer is taken after the append, which may move the whole vector.
        m_decals.emplace_back();
        decal = &m_decals.back();
    }
    // Neither axis is normalised: the mark's size follows the normal's length
    // and that of its horizontal part.
    const Vec3 tangent(normal.z, 0.0f, -normal.x); // (0, 1, 0) x N
    // For normal (0, 0, 1) the tangent is (1, 0, 0) and the binormal (0, 1, 0), giving a 2 by 2
    // square centred on the position.
    const Vec3 binormal = normal.cross(tangent);
    const Vec3 corners[4] = {position + binormal + tangent, position + binormal - tangent,
                             position - binormal - tangent, position - binormal + tangent};
    constexpr float us[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    constexpr float vs[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    for (int i = 0; i < 4; ++i)
        decal->vertices[i] = DecalVertex{corners[i], 0xffffffffu, us[i], vs[i]};
    decal->kind = kind;
    decal->time = static_cast<float>(io::System::getExactTime());
}

// Manager.

DecalManager::DecalManager()
{
    decalManager = this;
}

DecalManager::~DecalManager()
{
    // Another manager made since keeps the slot.
    if (decalManager == this)
        decalManager = nullptr;
    for (DecalEmitter* emitter : m_emitters)
        emitter->release();
}

IBase* DecalManager::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IDecalManager)
        return static_cast<IBase*>(const_cast<DecalManager*>(this));
    return nullptr;
}

IBase* DecalManager::createEmitter()
{
    auto* emitter = new DecalEmitter();
    // The reference from new goes to the caller. The list is not pruned, so an emitter lives at
    // least as long as the manager, even after the caller lets go.
    emitter->addRef(); // the list's
    m_emitters.push_back(emitter);
    return static_cast<IDecalEmitter*>(emitter);
}

} // namespace vorn::mox2::world

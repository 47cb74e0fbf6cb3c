#pragma once
// Decals: flat marks on the surfaces of world objects. The decal manager
// hands out one decal emitter per object that asks for decals; the emitter
// rides on its object as a component and keeps the marks placed on it. The
// server draws none of them and places none itself, so emitters stay empty
// unless a caller uses the interface.

#include <cstdint>
#include <vector>

#include "core/classes/RefCounted.h"
#include "core/math/Vec.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/objects/ObjectServices.h"

namespace vorn::mox2::rend {
class IRenderView;
}

namespace vorn::mox2::world {

inline constexpr std::uint32_t IID_IDecalManager = 50501;
inline constexpr std::uint32_t CID_DecalManager = 50503;

struct DecalVertex {
    Vec3 position;
    std::uint32_t color = 0xffffffffu; // red, green, blue, alpha bytes
    float u = 0.0f;
    float v = 0.0f;
};

struct Decal {
    DecalVertex vertices[4];
    std::int32_t kind = 0;
    float time = 0.0f; // the precise clock when placed
};

class IDecalEmitter : public IBase {
public:
    virtual void addDecal(const Vec3& position, const Vec3& normal, int kind) = 0;
    virtual void setObject(IObject* object) = 0;
    virtual IObject* getObject() = 0;
};

class DecalEmitter : public RefCounted<IDecalEmitter, IObjectComponent> {
public:
    // Marks kept; once full, each new mark overwrites the first one.
    static constexpr std::size_t kMaxDecals = 128;

    IBase* queryInterface(unsigned int iid) const override;
    void addDecal(const Vec3& position, const Vec3& normal, int kind) override;
    void setObject(IObject* object) override { m_object = object; }
    IObject* getObject() override { return m_object; }

    // Oldest first.
    const std::vector<Decal>& getDecals() const { return m_decals; }

private:
    IObject* m_object = nullptr; // the owner, not counted
    std::vector<Decal> m_decals;
};

// Fills the world's decalManager slot while it lives.
class DecalManager : public RefCounted<IBase>, public IDecalManager {
public:
    DecalManager();
    ~DecalManager() override;
    DecalManager(const DecalManager&) = delete;
    DecalManager& operator=(const DecalManager&) = delete;

    IBase* queryInterface(unsigned int iid) const override;
    // A new emitter, kept in the manager's list; the caller gets its own
    // reference.
    IBase* createEmitter() override;
    void draw(rend::IRenderView*) {}

    const std::vector<DecalEmitter*>& getEmitters() const { return m_emitters; }

private:
    std::vector<DecalEmitter*> m_emitters; // counted, in creation order
};

} // namespace vorn::mox2::world

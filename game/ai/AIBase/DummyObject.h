#pragma once
// The AI's placeholder world object: a simple object with nothing added,
// which level scripts create where the AI needs an object of its own. Both
// classes count their references on their own.

#include <cstdint>

#include "engine/world/objects/SimpleObject.h"

namespace vorn::qz::ai {

inline constexpr std::uint32_t CID_DummyObjectTemplate = 9990003;

class DummyObjectTemplate : public mox2::world::SimpleObjectTemplate {
public:
    int addRef() override { return static_cast<int>(++m_ownRefCount); }
    int release() override;
    mox2::IBase* queryInterface(unsigned int iid) const override;
    std::uint32_t getClassID() const override { return CID_DummyObjectTemplate; }
    void* queryImplementation(unsigned int classId) override;
    mox2::world::IObject* createObject() const override;

private:
    std::uint32_t m_ownRefCount = 1;
};

class DummyObject : public mox2::world::SimpleObject {
public:
    explicit DummyObject(const DummyObjectTemplate* t) : SimpleObject(t) {}

    int addRef() override { return static_cast<int>(++m_ownRefCount); }
    int release() override;
    mox2::IBase* queryInterface(unsigned int iid) const override;

private:
    std::uint32_t m_ownRefCount = 1;
};

} // namespace vorn::qz::ai

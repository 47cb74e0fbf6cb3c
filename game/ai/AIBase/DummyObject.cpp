/*
 * Gives the placeholder template and the objects it creates their own reference counts and
 * interface lookup. Each starts at a count of 1, so one release without an addRef deletes it.
 */
#include "game/ai/AIBase/DummyObject.h"

namespace vorn::qz::ai {

int DummyObjectTemplate::release()
{
    // Kept in a local because delete this ends the member's life before the return.
    const std::uint32_t count = --m_ownRefCount;
    if (count == 0)
        delete this;
    return static_cast<int>(count);
}

mox2::IBase* DummyObjectTemplate::queryInterface(unsigned int iid) const
{
    if (iid == mox2::IID_IBase || iid == mox2::world::IID_IObjectTemplate)
        return const_cast<DummyObjectTemplate*>(this);
    return nullptr;
}

void* DummyObjectTemplate::queryImplementation(unsigned int classId)
{
    return classId == CID_DummyObjectTemplate ? this : nullptr;
}

mox2::world::IObject* DummyObjectTemplate::createObject() const
{
    return new DummyObject(this);
}

int DummyObject::release()
{
    const std::uint32_t count = --m_ownRefCount;
    if (count == 0)
        delete this;
    return static_cast<int>(count);
}

mox2::IBase* DummyObject::queryInterface(unsigned int iid) const
{
    if (iid == mox2::IID_IBase || iid == mox2::world::IID_IObject)
        return const_cast<DummyObject*>(this);
    return nullptr;
}

} // namespace vorn::qz::ai

/*
 * Module shell with a self-managed lifetime: whoever drops the count to zero deletes the object,
 * so it must be made with new.
 */
#include "core/MathModule.h"

namespace vorn::mox2 {

bool initMath() { return true; }
void closeMath() {}

int MathModule::addRef() { return ++m_refCount; }

int MathModule::release()
{
    // Kept in a local because the member no longer exists after delete this.
    const int count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

IBase* MathModule::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IModule || iid == IID_IClassServer)
        return const_cast<MathModule*>(this);
    return nullptr;
}

void MathModule::getClassList(std::vector<ClassRegInfo>&) {}
void MathModule::getSingletonList(std::vector<SingletonRegInfo>&) {}

bool MathModule::init()
{
    initMath();
    return true;
}

bool MathModule::close()
{
    closeMath();
    return true;
}

} // namespace vorn::mox2

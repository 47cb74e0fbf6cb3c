#include "core/FxModule.h"

namespace vorn::mox2::fx {

int Module::addRef()
{
    return ++m_refCount;
}

int Module::release()
{
    if (--m_refCount == 0) {
        delete this;
        return 0;
    }
    return m_refCount;
}

IBase* Module::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IClassServer || iid == IID_IModule)
        return const_cast<Module*>(this);
    return nullptr;
}

void Module::getClassList(std::vector<ClassRegInfo>&) {}

void Module::getSingletonList(std::vector<SingletonRegInfo>&) {}

bool Module::init()
{
    return true;
}

bool Module::close()
{
    return true;
}

} // namespace vorn::mox2::fx

/*
 * Two reference-counted module shells that differ in the records they append for the class
 * manager; each deletes itself when its last reference goes.
 */
#include "core/RenderModule.h"

#include "core/MemBlocks.h"
#include "core/RenderView.h"

namespace vorn::mox2::rend {

namespace {
// Shared so that both modules answer the same ids. A match returns the module itself without
// adding a reference.
bool isModuleInterface(unsigned int iid)
{
    return iid == IID_IBase || iid == IID_IModule || iid == IID_IClassServer;
}
} // namespace

int Module::addRef() { return ++m_refCount; }

int Module::release()
{
    const int count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

IBase* Module::queryInterface(unsigned int iid) const
{
    return isModuleInterface(iid) ? const_cast<Module*>(this) : nullptr;
}

void Module::getClassList(std::vector<ClassRegInfo>&) {}

void Module::getSingletonList(std::vector<SingletonRegInfo>& list)
{
    // Passes the address of renderView, not its value, so the pointer can be filled in later. The
    // class id is the one MiscModule lists, so that module must be registered before the singleton
    // can be created from it.
    list.push_back(makeSingletonRegInfo("RenderView", &renderView, IID_IRenderView, CID_RenderView));
}

bool Module::init() { return true; }
bool Module::close() { return true; }

int MiscModule::addRef() { return ++m_refCount; }

int MiscModule::release()
{
    const int count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

IBase* MiscModule::queryInterface(unsigned int iid) const
{
    return isModuleInterface(iid) ? const_cast<MiscModule*>(this) : nullptr;
}

void MiscModule::getClassList(std::vector<ClassRegInfo>& list)
{
    list.push_back({CID_RenderView, "vorn.mox2.rend.RenderView.Standard", &RenderView::create});
    // The cast fixes the function type, which selects the matching create if the name is
    // overloaded.
    list.push_back({CID_MemIndexBlock, "vorn.mox2.rend.IndexBlock.Memory",
                    static_cast<CreateFunc>(&MemIndexBlock::create)});
    list.push_back({CID_MemVertexBlock, "vorn.mox2.rend.VertexBlock.Memory",
                    static_cast<CreateFunc>(&MemVertexBlock::create)});
}

void MiscModule::getSingletonList(std::vector<SingletonRegInfo>&) {}

bool MiscModule::init() { return true; }
bool MiscModule::close() { return true; }

} // namespace vorn::mox2::rend

/*
 * Fills the class manager's registration lists for the two render modules, appending to whatever a
 * list already holds.
 */
#include "core/module/RenderModule.h"

#include "core/memory/MemBlocks.h"
#include "core/math/RenderView.h"

namespace vorn::mox2::rend {

void Module::getSingletonList(std::vector<SingletonRegInfo>& list)
{
    // Hands over the address of renderView, under the same class id for which MiscModule offers a
    // create function.
    list.push_back(makeSingletonRegInfo("RenderView", &renderView, IID_IRenderView, CID_RenderView));
}

void MiscModule::getClassList(std::vector<ClassRegInfo>& list)
{
    list.push_back({CID_RenderView, "vorn.mox2.rend.RenderView.Standard", &RenderView::create});
    list.push_back({CID_MemIndexBlock, "vorn.mox2.rend.IndexBlock.Memory",
                    static_cast<CreateFunc>(&MemIndexBlock::create)});
    list.push_back({CID_MemVertexBlock, "vorn.mox2.rend.VertexBlock.Memory",
                    static_cast<CreateFunc>(&MemVertexBlock::create)});
}

} // namespace vorn::mox2::rend

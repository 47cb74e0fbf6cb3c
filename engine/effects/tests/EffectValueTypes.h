#pragma once
// The reflection value types the effect bindings copy, registered as the
// driver does before any module starts (without the library's self-test
// bindings, which stay for the whole run).

#include "reflection/values/ValueKinds.h"
#include "reflection/wrappers/WrapperMan.h"
#include "reflection/templates/ValueKindLayouts.h"

namespace fxtest {

inline void registerEffectValueTypes()
{
    static const char* kinds[] = {"CRDNone", "CRDUniform", "CRDExponential", "CRDNormal"};
    vorn::addWrapperSystemWrappers();
    vorn::wrapMan->addType(new vorn::WTypeVec3("Vec3", '/', '/'));
    vorn::wrapMan->addType(new vorn::WTypeEnum<vorn::mox2::ContRandDist>("ContRandDist", 4, kinds));
    vorn::wrapMan->addType(new vorn::WTypeRandDist("RandDist", '/', '/', '/'));
    vorn::wrapMan->addType(new vorn::WTypeStreamed<vorn::mox2::OverTimeDistribution>("OverTimeDist"));
    vorn::wrapMan->addType(new vorn::WTypeStreamed<vorn::mox2::OverTimeVec4Distribution>("OverTimeVec4Dist"));
}

} // namespace fxtest

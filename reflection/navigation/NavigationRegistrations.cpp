#include "reflection/navigation/NavigationRegistrations.h"

#include "reflection/navigation/CompoundNavigation.h"
#include "reflection/navigation/NumberNavigation.h"
#include "reflection/wrappers/TestTypes.h"
#include "reflection/values/ValueKinds.h"

#include <string>

namespace vorn::mox2 {

void addValueNavigations() {
    auto& r = *typeNavMan;
    r.add(new ComplexNavigation<Complex_Type>);
    r.add(new BoolNavigation);
    r.add(new SimpleNumericNavigation);
    r.add(new IntegerNavigation<unsigned char>);
    r.add(new IntegerNavigation<short>);
    r.add(new IntegerNavigation<unsigned short>);
    r.add(new IntegerNavigation<int>);
    r.add(new IntegerNavigation<unsigned int>);
    r.add(new IntegerNavigation<long long>);
    r.add(new IntegerNavigation<unsigned long long>);
    r.add(new FloatNavigation<float>(4));
    r.add(new FloatNavigation<double>(6));
    r.add(new StringNavigation<std::string>);
    r.add(new ComplexNavigation<Vec2>);
    r.add(new ComplexNavigation<Vec3>);
    r.add(new ComplexNavigation<Vec4>);
    r.add(new ComplexNavigation<Sphere>);
    r.add(new ComplexNavigation<Vec3>);
    r.add(new ComplexNavigation<Vec3>);
    r.add(new EnumNavigation<ContRandDist>);
    r.add(new EnumNavigation<qz::GMClassType>);
    r.add(new ComplexNavigation<RandomDistribution>);
    r.add(new StringNavigation<OverTimeDistribution>);
    r.add(new StringNavigation<OverTimeVec4Distribution>);
}

void addTestTypeNavigations() {
    typeNavMan->add(new EnumNavigation<TestStruct::TestSimpleEnum>);
    typeNavMan->add(new EnumNavigation<TestStruct::TestComplexEnum>);
}

} // namespace vorn::mox2

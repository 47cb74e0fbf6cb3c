#pragma once
// The navigations of the value types the reflection library itself
// describes, registered with typeNavMan by the reflection set-up; the
// self-test types' enumerations are registered after them.

namespace vorn::mox2 {

void addValueNavigations();
void addTestTypeNavigations();

} // namespace vorn::mox2

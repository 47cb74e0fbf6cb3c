#pragma once
// The world's entries in the reflection tree: the active object and
// template, the names, position and rotation of objects, the name and cull
// radius scale of templates, and the template flag bits as named booleans
// under a template's "flags" node.

#include <string>

#include "core/math/Mat4.h"
#include "core/math/Vec.h"

namespace vorn::mox2 {

// Yaw, pitch and roll in degrees of the rotation rows of m (rows 0 to 2:
// right, up, forward).
template <class T>
BaseVector3<T> getRotation(const BaseMatrix4<T>& m);

extern template BaseVector3<float> getRotation<float>(const BaseMatrix4<float>& m);

} // namespace vorn::mox2

namespace vorn::mox2::world {

class IObject;
class IObjectTemplate;

namespace WorldWrappers {

// The flag word of a template as a node of its own: a FlagGroup* is the
// template's IObjectTemplate* under another reflected type.
class FlagGroup {};

IObject* activeObject();
IObjectTemplate* activeObjectTemplate();
// Null, and an empty name, for an object made without a template.
IObjectTemplate* getTemplate(IObject* o);
std::string getTemplateName(IObject* o);
FlagGroup* getFlagGroup(IObjectTemplate* t);

template <unsigned int N>
struct ObjTemplFlag {
    static bool getFlag(IObjectTemplate* t);
    static void setFlag(IObjectTemplate* t, bool on);
};

} // namespace WorldWrappers

// o must not be null.
Vec3 getRotation(IObject* o);
void setRotation(IObject* o, const Vec3& r);

// Registers the entries once; the world module's init runs it first.
void addWorldWrappers();

} // namespace vorn::mox2::world

/*
 * Publishes world objects and templates to the reflection tree, and converts between rotation
 * matrices and yaw, pitch and roll in degrees. addWorldWrappers hands wrapMan the entries: lookups
 * of the active object and template, accessors that work on them, and flag bits kept under a
 * reflected type of their own. An object's rotation is read from its relative matrix when it has a
 * parent and from its absolute one otherwise, and is written back to the same one. wrapMan must
 * exist before registration, while the object and template managers may still be missing.
 */
#include "engine/world/module/WorldWrappers.h"

#include <algorithm>
#include <cmath>

#include "core/math/MathUtils.h"
#include "engine/world/cameras/CameraSupport.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "reflection/wrappers/WrapperMan.h"
#include "reflection/templates/FunctionWrappers.h"

namespace vorn::mox2 {

namespace {

constexpr float kDegPerRad = 57.295776f;

// Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN; the
// clamp makes the angle 0 instead.
float clampedAcos(float v) { return std::acos(std::clamp(v, -1.0f, 1.0f)); }
float clampedAsin(float v) { return std::asin(std::clamp(v, -1.0f, 1.0f)); }

} // namespace

template <class T>
BaseVector3<T> getRotation(const BaseMatrix4<T>& m)
{
    const Vec3 right = Vec3(m.getRow(0).x, m.getRow(0).y, m.getRow(0).z);
    const Vec3 up = Vec3(m.getRow(1).x, m.getRow(1).y, m.getRow(1).z);
    const Vec3 forward = Vec3(m.getRow(2).x, m.getRow(2).y, m.getRow(2).z);

    // h is level, at right angles to forward, and opposite to an unrolled right row. For the
    // identity it is (-1, 0, 0): its dot with right is -1, acos gives 180 degrees and roll becomes
    // 0.
    Vec3 h(-forward.z, 0.0f, forward.x);
    h.normalize();
    float roll = 180.0f - clampedAcos(h.dot(right)) * kDegPerRad;
    if (right.y < 0.0f)
        roll = -roll;

    const float pitch = -clampedAsin(forward.y) * kDegPerRad;

    float yaw;
    // Below a forward height of 0.95, about 72 degrees of pitch, the flattened forward row gives
    // the heading; closer to vertical too little of it is left on the plane.
    if (std::fabs(double(forward.y)) < 0.95) {
        Vec3 v(forward.x, 0.0f, forward.z);
        v.normalize();
        yaw = clampedAcos(v.z) * kDegPerRad;
        if (v.x < 0.0f)
            yaw = 360.0f - yaw;
    } else {
        // Looking steeply up or down: the up axis tells the heading.
        Vec3 v(up.x, 0.0f, up.z);
        v.normalize();
        yaw = clampedAcos(v.z) * kDegPerRad;
        // Looking up (negative pitch) tips the up row away from the heading, so half a turn is
        // added. Up flattened to (1, 0, 0) gives 90, then 270, and the wrap below makes it -90.
        if (pitch < 0.0f)
            yaw += 180.0f;
        if (v.x < 0.0f)
            yaw = 360.0f - yaw;
    }
    if (yaw > 180.0f)
        yaw -= 360.0f;
    if (yaw < -180.0f)
        yaw += 360.0f;
    return BaseVector3<T>(yaw, pitch, roll);
}

template BaseVector3<float> getRotation<float>(const BaseMatrix4<float>& m);

} // namespace vorn::mox2

namespace vorn::mox2::world {

namespace WorldWrappers {

IObject* activeObject()
{
    return objectManager ? objectManager->getActiveObject() : nullptr;
}

IObjectTemplate* activeObjectTemplate()
{
    return objectTemplateManager ? objectTemplateManager->getActiveObjectTemplate() : nullptr;
}

IObjectTemplate* getTemplate(IObject* o)
{
    return o ? const_cast<IObjectTemplate*>(o->m_template) : nullptr;
}

std::string getTemplateName(IObject* o)
{
    const IObjectTemplate* t = getTemplate(o);
    return t ? t->getName() : std::string();
}

FlagGroup* getFlagGroup(IObjectTemplate* t)
{
    // The address is only relabelled; the flag accessors take it as an IObjectTemplate* again.
    return reinterpret_cast<FlagGroup*>(t);
}

template <unsigned int N>
bool ObjTemplFlag<N>::getFlag(IObjectTemplate* t)
{
    return (t->getFlags() & N) != 0;
}

template <unsigned int N>
void ObjTemplFlag<N>::setFlag(IObjectTemplate* t, bool on)
{
    if (on)
        t->updateFlags(N, 0);
    else
        t->updateFlags(0, N);
}

} // namespace WorldWrappers

namespace {

bool hasParent(IObject* o) { return o->m_parent != nullptr; }

const Mat4& ownTransformation(IObject* o)
{
    return hasParent(o) ? o->getRelativeTransformation() : o->getAbsoluteTransformation();
}

template <unsigned int N>
Wrapper* flagEntry(const char* name)
{
    using Flag = WorldWrappers::ObjTemplFlag<N>;
    auto* w = createObjFuncProp(name, &Flag::getFlag, &Flag::setFlag);
    // The accessors take an IObjectTemplate*, so the class is set by hand to place the entry under
    // the flags node and not on the template itself.
    w->setClassType(createType<WorldWrappers::FlagGroup*>());
    return w;
}

} // namespace

Vec3 getRotation(IObject* o)
{
    return vorn::mox2::getRotation<float>(ownTransformation(o));
}

void setRotation(IObject* o, const Vec3& r)
{
    Mat4 m = ownTransformation(o);
    const Vec3 position = m.getPosition();
    m.setIdentity();
    m.setPosition(position);
    // Each turn uses a row as the earlier turns left it, so the order yaw, pitch, roll must stay.
    // A zero angle would change nothing and is skipped.
    if (r.x != 0.0f)
        turnRows(m, r.x, m.getRow(1));
    if (r.y != 0.0f)
        turnRows(m, r.y, m.getRow(0));
    if (r.z != 0.0f)
        turnRows(m, r.z, m.getRow(2));
    if (hasParent(o))
        o->setRelativeTransformation(m);
    else
        o->setAbsoluteTransformation(m);
}

void addWorldWrappers()
{
    using namespace WorldWrappers;

    Wrapper* object = createFunc("object", &activeObject);
    if (object->returnsPointer())
        object->m_flags.useDowncastOnReturn = true;
    wrapMan->add(object);
    wrapMan->add(createObjFunc("template", &getTemplate)->setUseDowncastOnReturn(true));
    wrapMan->add(createObjFunc("templateName", &getTemplateName)->setIsReadProperty(true));
    wrapMan->add(createMethProp("name", &IObject::getName, &IObject::setName));
    wrapMan->add(
        createMethProp("absolutePosition", &IObject::getAbsolutePosition, &IObject::setAbsolutePosition));
    wrapMan->add(createObjFuncProp("rotation", &world::getRotation, &world::setRotation));

    wrapMan->add(createFunc("objectTemplate", &activeObjectTemplate)->setUseDowncastOnReturn(true));
    wrapMan->add(createMethProp("name", &IObjectTemplate::getName, &IObjectTemplate::setName));
    wrapMan->add(createMethProp("cullRadiusScale", &IObjectTemplate::getCullRadiusScale,
                                &IObjectTemplate::setCullRadiusScale));
    wrapMan->add(createObjFunc("flags", &getFlagGroup));

    wrapMan->add(flagEntry<1>("saveInSeparateFile"));
    wrapMan->add(flagEntry<2>("createNotInGrid"));
    wrapMan->add(flagEntry<4>("createInvisible"));
    wrapMan->add(flagEntry<8>("createVisibleInEditor"));
    wrapMan->add(flagEntry<16>("isNotSaveable"));
    // Built from the getter alone, so bit 32 can be read through the tree but not written.
    auto* used = createObjFunc("templateHasBeenUsed", &ObjTemplFlag<32>::getFlag);
    used->setIsReadProperty(true);
    used->setClassType(createType<FlagGroup*>());
    wrapMan->add(used);
    wrapMan->add(flagEntry<512>("removeAtRestart"));
    wrapMan->add(flagEntry<1024>("alwaysUseComplexCollisionLod"));
    wrapMan->add(flagEntry<2048>("hasMap"));
    wrapMan->add(flagEntry<4096>("isBelowGround"));
    wrapMan->add(flagEntry<8192>("isEntryPoint"));
}

} // namespace vorn::mox2::world

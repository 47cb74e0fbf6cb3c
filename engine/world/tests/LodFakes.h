/*
 * Stands in for an object with detail levels, so that a test can steer the level choice and read
 * back what the selector was told. The selector is a member of the object, so a pointer from
 * getLodSelector is valid no longer than the object. Its fixed answer of 0 and getChild's first
 * child agree, but getChild never asks it.
 */
#pragma once
// A level-of-detail object double: its levels are its children, and its
// selector records the compare value it is given. It answers level 0 (its
// first child) unless the highest level is forced, which answers the last.

#include <cstdint>
#include <vector>

#include "core/classes/RefCounted.h"
#include "engine/world/faces/ILodObject.h"
#include "engine/world/objects/Object.h"

namespace worldtest {

using namespace vorn::mox2;
using namespace vorn::mox2::world;

class FakeSelector : public RefCounted<ILodSelector> {
public:
    explicit FakeSelector(std::uint32_t classId) : classId(classId) {}
    IBase* queryInterface(unsigned int) const override { return nullptr; }
    int getLodLevel(const ILodObject*) override { return 0; }
    void setLodSelectorCompareValue(float v) override { value = v; }
    float getLodSelectorCompareValue() override { return value; }
    unsigned int getClassID() const override { return classId; }
    int getLodLevelRelative(const IObject*) override { return 0; }

    std::uint32_t classId;
    // Stays at -1 until a compare value is set.
    float value = -1.0f;
};

class FakeLodObject : public Object, public ILodObject {
public:
    FakeLodObject(const IObjectTemplate* t, std::uint32_t selectorClass) : Object(t), selector(selectorClass) {}
    int addRef() override { return Object::addRef(); }
    int release() override { return Object::release(); }
    IBase* queryInterface(unsigned int iid) const override
    {
        if (iid == IID_ILodObject)
            return static_cast<ILodObject*>(const_cast<FakeLodObject*>(this));
        return Object::queryInterface(iid);
    }
    // Null without children. With children A, B and C it answers A, or C while m_forceHighestLod
    // is set.
    IObject* getChild() const override
    {
        if (!m_firstChild || !ILodObject::m_forceHighestLod)
            return m_firstChild;
        IObject* last = m_firstChild;
        while (last->m_nextSibling)
            last = last->m_nextSibling;
        return last;
    }
    ILodSelector* getLodSelector() override { return &selector; }
    // Rebuilt from the sibling chain on each call, so a reference from an earlier call shows the
    // new contents and iterators into it are no longer valid.
    const std::vector<IObject*>& getLodChilds() override
    {
        m_levels.clear();
        for (IObject* c = m_firstChild; c; c = c->m_nextSibling)
            m_levels.push_back(c);
        return m_levels;
    }

    FakeSelector selector;

private:
    std::vector<IObject*> m_levels;
};

} // namespace worldtest

#pragma once
// Object creators: the binding through which the library makes a new object
// of a bound class without knowing it, and destroys objects it replaces or
// removes. The registry files a creator under the pointer type T*; tree files
// name polymorphic children by the creator's name.

#include "reflection/wrappers/WrapperMan.h"

#include <string>

namespace vorn {

template <class T>
class ObjectCreatorWrapperBase : public NoArgWrapperBase, public ObjectCreator {
public:
    explicit ObjectCreatorWrapperBase(const char* name) : m_name(name) {}

    const std::type_info& returnTypeId() const override { return typeid(T*); }
    const std::type_info& returnPointeeTypeId() const override { return typeid(T); }
    const void* returnVal() const override { return &m_result; }
    bool returnsPointer() const override { return false; }
    const char* name() const override { return m_name; }

    const std::type_info& typeId() const override { return returnTypeId(); }
    const void* create() override {
        execute(0, WNodePtr(), nullptr);
        return returnVal();
    }
    bool destroy(const WNodePtr& obj) override {
        T* p = getNodePtr<T>(obj);
        if (!p) return false;
        if (p == m_result) m_result = nullptr;
        delete p;
        return true;
    }

protected:
    const char* m_name;
    T* m_result = nullptr;
};

template <class T>
class ObjectCreatorWrapper : public ObjectCreatorWrapperBase<T> {
public:
    explicit ObjectCreatorWrapper(const char* name) : ObjectCreatorWrapperBase<T>(name) {}

    void execute(int, const WNodePtr&, std::string* text) override {
        T* made = new T();
        this->m_result = made;
        if (text) *text = this->m_name ? this->m_name : "";
    }
};

template <class T>
ObjectCreatorWrapper<T>* createObjCreator(const char* name) {
    auto* c = new ObjectCreatorWrapper<T>(name);
    c->m_flags.isObjectCreator = true;
    c->m_flags.saveInTree = true;
    c->m_flags.useDowncastOnReturn = true;
    return c;
}

} // namespace vorn

#pragma once
// Wrappers over data: a member of a bound class (reached through a member
// pointer on the object each call names) and a global variable (reached
// through its address). Each comes read-only or as a settable property with
// optional clamping. Binding units make them with createObjVar,
// createObjVarProp, createVar and createVarProp and hand them to wrapMan.

#include "reflection/templates/Clamping.h"

#include <string>

namespace vorn {


template <class T, class C>
class Object_Variable_Wrapper : public WrapperBase {
public:
    Object_Variable_Wrapper(const char* name, T C::*member) : WrapperBase(name, 0), m_memberPtr(member) {
        m_returnType = createType<T>();
        m_flags.saveInTree = m_returnType->isPtr();
        setClassType(createType<C*>());
        m_flags.isClassMember = true;
    }

    void execute(int, const WNodePtr& node, std::string* text) override {
        C* obj = getNodePtr<C>(node);
        if (!obj) {
            if (text) *text = noObjectAnswer(name());
            return;
        }
        read(obj, text);
    }

protected:
    void read(C* obj, std::string* text) {
        m_returnType->setVal(&(obj->*m_memberPtr));
        if (text) *text = m_returnType->string();
    }

    T C::*m_memberPtr;
};

template <class T, class C>
class Object_Variable_Property_Wrapper : public Object_Variable_Wrapper<T, C>, public Clamping<T> {
public:
    Object_Variable_Property_Wrapper(const char* name, T C::*member) : Object_Variable_Wrapper<T, C>(name, member) {
        detail::makeOptionalArg(this->m_args, this->m_defArgs, this->m_numArgs, this->m_numDefArgs,
                                createType<T>());
        this->m_flags.isReadProperty = true;
        this->m_flags.saveInTree = true;
    }

    using Clamping<T>::clamp;
    void clamp() override { Clamping<T>::clamp(this->m_args[0]); }

    void execute(int count, const WNodePtr& node, std::string* text) override {
        C* obj = getNodePtr<C>(node);
        if (!obj) {
            if (text) *text = noObjectAnswer(this->name());
            return;
        }
        if (count != 0) {
            clamp();
            obj->*(this->m_memberPtr) = *static_cast<const T*>(this->m_args[0]->val());
            return;
        }
        this->read(obj, text);
    }
};

template <class T>
class Variable_Wrapper : public WrapperBase {
public:
    Variable_Wrapper(const char* name, T* variable)
        : WrapperBase(name, 0), m_varPtr(variable), m_nameCopy(name ? name : "") {
        m_returnType = createType<T>();
        m_flags.saveInTree = m_returnType->isPtr();
    }

    const char* name() const override { return m_nameCopy.c_str(); }

    void execute(int, const WNodePtr&, std::string* text) override {
        if (!m_varPtr) {
            if (text) *text = noObjectAnswer(name());
            return;
        }
        read(text);
    }

    T* m_varPtr;
    std::string m_nameCopy;

protected:
    void read(std::string* text) {
        m_returnType->setVal(m_varPtr);
        if (text) *text = m_returnType->string();
    }
};

template <class T>
class Variable_Property_Wrapper : public Variable_Wrapper<T>, public Clamping<T> {
public:
    Variable_Property_Wrapper(const char* name, T* variable) : Variable_Wrapper<T>(name, variable) {
        detail::makeOptionalArg(this->m_args, this->m_defArgs, this->m_numArgs, this->m_numDefArgs,
                                createType<T>());
        this->m_flags.isReadProperty = true;
        this->m_flags.saveInTree = true;
    }

    using Clamping<T>::clamp;
    void clamp() override { Clamping<T>::clamp(this->m_args[0]); }

    void execute(int count, const WNodePtr&, std::string* text) override {
        if (!this->m_varPtr) {
            if (text) *text = noObjectAnswer(this->name());
            return;
        }
        if (count != 0) {
            clamp();
            *this->m_varPtr = *static_cast<const T*>(this->m_args[0]->val());
            return;
        }
        this->read(text);
    }
};

template <class T, class C>
Object_Variable_Wrapper<T, C>* createObjVar(const char* name, T C::*member) {
    return new Object_Variable_Wrapper<T, C>(name, member);
}

template <class T, class C>
Object_Variable_Property_Wrapper<T, C>* createObjVarProp(const char* name, T C::*member) {
    return new Object_Variable_Property_Wrapper<T, C>(name, member);
}

template <class T>
Variable_Wrapper<T>* createVar(const char* name, T* variable) {
    return new Variable_Wrapper<T>(name, variable);
}

template <class T>
Variable_Property_Wrapper<T>* createVarProp(const char* name, T* variable) {
    return new Variable_Property_Wrapper<T>(name, variable);
}

} // namespace vorn

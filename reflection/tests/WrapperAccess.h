#pragma once
// Reads and writes a bound member of an object through the reflection
// wrappers, as a settings tree or the reflection console would.

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "reflection/wrappers/Wrapper.h"
#include "reflection/wrappers/WrapperMan.h"

namespace wrappertest {

template <class T>
vorn::WNodePtr node(T* t)
{
    return vorn::WNodePtr(t, typeid(T*), false, nullptr, typeid(T));
}

template <class T>
std::string read(T* t, const char* name)
{
    vorn::Wrapper* w = vorn::wrapMan->wrapper(node(t), name);
    EXPECT_NE(w, nullptr) << name;
    std::string answer;
    if (w)
        w->execute(0, node(t), &answer);
    return answer;
}

template <class T>
void write(T* t, const char* name, const std::string& value)
{
    vorn::Wrapper* w = vorn::wrapMan->wrapper(node(t), name);
    ASSERT_NE(w, nullptr) << name;
    w->setArgs({value});
    w->execute(1, node(t), nullptr);
}

} // namespace wrappertest

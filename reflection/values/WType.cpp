/*
 * Gives the shared parts of the value descriptors their bodies: the empty descriptor, the register
 * of polymorphic classes, and the text and zero-terminated images of strings.
 */
#include "reflection/values/WType.h"

#include <cstring>
#include <set>
#include <typeindex>

namespace vorn {

namespace {
Empty_Type& emptyType() {
    static Empty_Type instance;
    return instance;
}

// Created on the first call, so descriptors built during static initialisation of another source
// file find the set ready.
std::set<std::type_index>& polymorphicTypes() {
    static std::set<std::type_index> types;
    return types;
}

// Holds nothing; the descriptors without a value hand out its address.
const void* const dummyValue = nullptr;
} // namespace

WType* const WType::no_type = &emptyType();

void registerPolymorphicType(const std::type_info& t) { polymorphicTypes().insert(std::type_index(t)); }

bool isPolymorphicType(const std::type_info& t) {
    return polymorphicTypes().count(std::type_index(t)) != 0;
}

// The address returned is not null, but the object there is a null pointer.
const void* WTypeVoid::val() const { return &dummyValue; }
const void* Empty_Type::val() const { return &dummyValue; }

void WTypeStringType::set(const std::string& text) {
    // A lone quote has nothing to enclose and gives an empty text.
    if (!text.empty() && text[0] == '"') m_value = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
    else m_value = text;
}

int WTypeStringType::writeToBinary(unsigned char* dst) const {
    std::memcpy(dst, m_value.c_str(), m_value.size() + 1);
    return static_cast<int>(m_value.size() + 1);
}

int WTypeStringType::readBinary(const unsigned char* src, std::size_t avail) {
    const long n = binform::boundedTextLength(src, avail);
    if (n < 0) return -1;
    m_value.assign(reinterpret_cast<const char*>(src), static_cast<std::size_t>(n));
    // The count includes the terminator, as in writeToBinary.
    return static_cast<int>(n + 1);
}

int WTypeCharPtrType::writeToBinary(unsigned char* dst) const {
    const std::string s = string();
    std::memcpy(dst, s.c_str(), s.size() + 1);
    return static_cast<int>(s.size() + 1);
}

} // namespace vorn

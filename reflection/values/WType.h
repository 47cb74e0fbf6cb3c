#pragma once
// Value-type descriptors: every value the reflection library moves between a
// bound object and the outside world (console argument, settings-tree line,
// binary tree field) travels in a descriptor that holds one value of one type
// and converts it to and from text and a little-endian binary image.
// Wrappers own one descriptor per argument and result; the registry keeps
// one prototype per registered type and new descriptors are clones.

#include "reflection/values/BinaryForm.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <strings.h>
#include <type_traits>
#include <typeinfo>

namespace vorn {

class WType {
public:
    virtual ~WType() = default;

    virtual const char* name() const { return typeId().name(); }
    virtual void resetVal() = 0;
    virtual const void* val() const = 0;
    virtual void setVal(const void* p) = 0;
    virtual const std::type_info& typeId() const = 0;
    virtual WType* clone() const = 0;
    virtual std::string string() const = 0;
    virtual void set(const std::string& text) = 0;
    virtual void clampVal(WType* /*min*/, WType* /*max*/) {}
    virtual bool isPtr() const { return false; }
    virtual const std::type_info& pointeeId() const { return typeid(void); }
    virtual bool isType(const std::type_info& t) const { return t == typeId(); }

    // Binary image. Reading is bounded by `avail` and answers -1 when the
    // image does not fit; the one-argument form trusts the caller.
    int readFromBinary(const unsigned char* src) {
        return readBinary(src, static_cast<std::size_t>(-1));
    }
    int readFromBinary(const unsigned char* src, std::size_t avail) { return readBinary(src, avail); }
    virtual int writeToBinary(unsigned char* dst) const = 0;
    // Bytes that writeToBinary will write, so writers can size their buffer.
    virtual std::size_t binarySize() const = 0;

    // The descriptor of no type at all.
    static WType* const no_type;

protected:
    virtual int readBinary(const unsigned char* src, std::size_t avail) = 0;
};

// Remembers which classes are polymorphic so that run-time casts are only
// attempted where the object really carries type information.
void registerPolymorphicType(const std::type_info& t);
bool isPolymorphicType(const std::type_info& t);

template <class T>
void notePolymorphic() {
    if constexpr (std::is_polymorphic_v<T>) {
        static const bool once = (registerPolymorphicType(typeid(T)), true);
        (void)once;
    }
}

template <class T>
class WTypeBase : public WType {
public:
    explicit WTypeBase(const char* name) : m_value(), m_name(name) {}

    const char* name() const override { return m_name; }
    const void* val() const override { return &m_value; }
    void setVal(const void* p) override {
        if (p) m_value = *static_cast<const T*>(p);
    }
    const std::type_info& typeId() const override { return typeid(T); }
    bool isType(const std::type_info& t) const override { return t == typeid(T); }

    // Scalars have a fixed-width little-endian image; any other type has
    // none unless its descriptor kind defines one.
    int writeToBinary(unsigned char* dst) const override {
        if constexpr (binform::hasScalarImage<T>) return binform::writeScalar(m_value, dst);
        else if constexpr (binform::hasCustomImage<T>) return binform::BinaryImage<T>::write(m_value, dst);
        else return 0;
    }
    std::size_t binarySize() const override {
        if constexpr (binform::hasScalarImage<T>) return binform::scalarSize<T>();
        else if constexpr (binform::hasCustomImage<T>) return binform::BinaryImage<T>::size(m_value);
        else return 0;
    }

    T& value() { return m_value; }
    const T& value() const { return m_value; }

protected:
    int readBinary(const unsigned char* src, std::size_t avail) override {
        if constexpr (binform::hasScalarImage<T>) return binform::readScalar(m_value, src, avail);
        else if constexpr (binform::hasCustomImage<T>) return binform::BinaryImage<T>::read(m_value, src, avail);
        else return 0;
    }

    T m_value;
    const char* m_name;
};

// Opaque descriptor for a type without a registered prototype: holds and
// copies a value but has no text form and no image.
template <class T>
class WTypeConcrete : public WTypeBase<T> {
public:
    explicit WTypeConcrete(const char* name) : WTypeBase<T>(name) {}
    void resetVal() override { this->m_value = T(); }
    WType* clone() const override { return new WTypeConcrete<T>(this->m_name); }
    std::string string() const override { return std::string(); }
    void set(const std::string&) override {}
    bool isPtr() const override { return false; }
    int writeToBinary(unsigned char*) const override { return 0; }
    std::size_t binarySize() const override { return 0; }

protected:
    int readBinary(const unsigned char*, std::size_t) override { return 0; }
};

// Text through the standard stream operators. A text that does not parse
// leaves the value as it was (streams would store 0 on a failed read).
template <class T>
class WTypeStreamed : public WTypeBase<T> {
public:
    explicit WTypeStreamed(const char* name) : WTypeBase<T>(name) {}
    void resetVal() override {
        if constexpr (binform::streamsInPlace<T>) set(std::string());
        else this->m_value = T();
    }
    WType* clone() const override { return new WTypeStreamed<T>(this->m_name); }
    std::string string() const override {
        std::ostringstream os;
        os << this->m_value;
        return os.str();
    }
    void set(const std::string& text) override {
        if constexpr (binform::streamsInPlace<T>) {
            std::istringstream is(text);
            is >> this->m_value;
            return;
        }
        if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T> && sizeof(T) > 1) {
            // Streams accept "-5" for unsigned types and wrap it around.
            std::size_t i = text.find_first_not_of(" \t\r\n\f\v");
            if (i != std::string::npos && text[i] == '-') return;
        }
        std::istringstream is(text);
        T tmp{};
        if (is >> tmp) this->m_value = tmp;
    }
};

// The integer types; 8-bit ones use the character stream operators.
template <class T>
class WTypeSimple : public WTypeStreamed<T> {
public:
    explicit WTypeSimple(const char* name) : WTypeStreamed<T>(name) {}
    void resetVal() override { this->m_value = T(0); }
    WType* clone() const override { return new WTypeSimple<T>(this->m_name); }
    void clampVal(WType* min, WType* max) override {
        if (!min || !max || !min->isType(typeid(T)) || !max->isType(typeid(T))) return;
        const T lo = *static_cast<const T*>(min->val());
        const T hi = *static_cast<const T*>(max->val());
        if (this->m_value < lo) this->m_value = lo;
        else if (this->m_value > hi) this->m_value = hi;
    }
};

template <class T>
class WTypeFloat : public WTypeSimple<T> {
public:
    WTypeFloat(const char* name, int precision) : WTypeSimple<T>(name), m_precision(precision) {}
    WType* clone() const override { return new WTypeFloat<T>(this->m_name, m_precision); }
    std::string string() const override {
        const double v = static_cast<double>(this->m_value);
        if (std::fabs(v) < 1e-9) return "0";
        char fmt[32];
        std::snprintf(fmt, sizeof fmt, "%%1.%dg", m_precision + 1);
        char buf[128];
        std::snprintf(buf, sizeof buf, fmt, v);
        return buf;
    }
    int precision() const { return m_precision; }

private:
    int m_precision;
};

template <class T>
class WTypeBool : public WTypeBase<T> {
public:
    explicit WTypeBool(const char* name) : WTypeBase<T>(name) {}
    void resetVal() override { this->m_value = false; }
    WType* clone() const override { return new WTypeBool<T>(this->m_name); }
    std::string string() const override { return this->m_value ? "true" : "false"; }
    void set(const std::string& text) override {
        if (text == "1" || text == "true" || text == "t") this->m_value = true;
        else if (text == "0" || text == "false" || text == "f") this->m_value = false;
    }
};

// An enumeration with a name table and an optional value table (without
// one the enumerators are 0..count-1). The image is the name and a zero.
template <class E>
class WTypeEnum : public WTypeBase<E> {
public:
    WTypeEnum(const char* name, int count, const char** names, const E* values = nullptr)
        : WTypeBase<E>(name), m_count(count), m_names(names), m_values(values) {}

    void resetVal() override { this->m_value = (m_values && m_count > 0) ? m_values[0] : E(0); }
    WType* clone() const override { return new WTypeEnum<E>(this->m_name, m_count, m_names, m_values); }
    std::string string() const override {
        const int i = indexOf(this->m_value);
        return i < 0 ? std::string("ErrorUnknownEnumValue") : std::string(m_names[i]);
    }
    void set(const std::string& text) override {
        for (int i = 0; i < m_count; ++i) {
            if (m_names[i] && strcasecmp(text.c_str(), m_names[i]) == 0) {
                this->m_value = m_values ? m_values[i] : static_cast<E>(i);
                return;
            }
        }
    }
    int writeToBinary(unsigned char* dst) const override {
        const std::string s = string();
        std::memcpy(dst, s.c_str(), s.size() + 1);
        return static_cast<int>(s.size() + 1);
    }
    std::size_t binarySize() const override { return string().size() + 1; }

    int count() const { return m_count; }
    const char* const* names() const { return m_names; }
    const E* values() const { return m_values; }

protected:
    int readBinary(const unsigned char* src, std::size_t avail) override {
        const long n = binform::boundedTextLength(src, avail);
        if (n < 0) return -1;
        set(std::string(reinterpret_cast<const char*>(src), static_cast<std::size_t>(n)));
        return static_cast<int>(n + 1);
    }

private:
    int indexOf(E v) const {
        if (m_values) {
            for (int i = 0; i < m_count; ++i)
                if (m_values[i] == v) return i;
            return -1;
        }
        using U = std::underlying_type_t<E>;
        const auto u = static_cast<long long>(static_cast<U>(v));
        return (u >= 0 && u < m_count) ? static_cast<int>(u) : -1;
    }

    int m_count;
    const char** m_names;
    const E* m_values;
};

class WTypeStringType : public WTypeBase<std::string> {
public:
    WTypeStringType() : WTypeBase<std::string>("string") {}
    void resetVal() override { m_value.clear(); }
    WType* clone() const override { return new WTypeStringType; }
    std::string string() const override { return m_value; }
    void set(const std::string& text) override;
    int writeToBinary(unsigned char* dst) const override;
    std::size_t binarySize() const override { return m_value.size() + 1; }

protected:
    int readBinary(const unsigned char* src, std::size_t avail) override;
};

// A `const char*` whose text is not owned; it cannot be set from text.
class WTypeCharPtrType : public WTypeBase<const char*> {
public:
    WTypeCharPtrType() : WTypeBase<const char*>("const_char_ptr") { m_value = ""; }
    void resetVal() override { m_value = ""; }
    WType* clone() const override { return new WTypeCharPtrType; }
    std::string string() const override { return m_value ? m_value : ""; }
    void set(const std::string&) override {}
    int writeToBinary(unsigned char* dst) const override;
    std::size_t binarySize() const override { return string().size() + 1; }

protected:
    int readBinary(const unsigned char*, std::size_t) override { return 0; }
};

// Descriptor of an object pointer T*. Display-only text, no image.
template <class T>
class WTypePtr : public WTypeBase<T*> {
public:
    explicit WTypePtr(const char* name) : WTypeBase<T*>(name) {
        this->m_value = nullptr;
        notePolymorphic<std::remove_cv_t<T>>();
    }
    void resetVal() override { this->m_value = nullptr; }
    WType* clone() const override { return new WTypePtr<T>(this->m_name); }
    std::string string() const override {
        std::ostringstream os;
        os << "[" << static_cast<const void*>(this->m_value) << "](" << this->name() << ")";
        return os.str();
    }
    void set(const std::string&) override {}
    bool isPtr() const override { return true; }
    const std::type_info& pointeeId() const override { return typeid(T); }
    int writeToBinary(unsigned char*) const override { return 0; }
    std::size_t binarySize() const override { return 0; }

protected:
    int readBinary(const unsigned char*, std::size_t) override { return 0; }
};

class WTypeVoid : public WType {
public:
    const char* name() const override { return "void"; }
    void resetVal() override {}
    const void* val() const override;
    void setVal(const void*) override {}
    const std::type_info& typeId() const override { return typeid(void); }
    WType* clone() const override { return new WTypeVoid; }
    std::string string() const override { return std::string(); }
    void set(const std::string&) override {}
    int writeToBinary(unsigned char*) const override { return 0; }
    std::size_t binarySize() const override { return 0; }

protected:
    int readBinary(const unsigned char*, std::size_t) override { return 0; }
};

class Empty_Type : public WType {
public:
    const char* name() const override { return ""; }
    void resetVal() override {}
    const void* val() const override;
    void setVal(const void*) override {}
    const std::type_info& typeId() const override { return typeid(Empty_Type); }
    WType* clone() const override { return nullptr; }
    std::string string() const override { return std::string(); }
    void set(const std::string&) override {}
    int writeToBinary(unsigned char*) const override { return 0; }
    std::size_t binarySize() const override { return 0; }

protected:
    int readBinary(const unsigned char*, std::size_t) override { return 0; }
};

} // namespace vorn

/*
 * Handles a value of two to four parts by looping over the parts. For each one, getType copies the
 * part from m_value into a shared descriptor, the descriptor does the text, binary or reset work,
 * and setType copies the result back. The loops live in WTypeComplexPair and reach later parts
 * through virtual calls, so the triple and quad add just their own part, delimiter and clamping.
 * The descriptors are shared by all objects of an instantiation, so work on one part must be
 * finished before its slot is loaded again.
 */
#pragma once
// Descriptors of values made of two to four parts (vectors, spheres, random
// distributions): each part is handled by the registered descriptor of its
// own type, the compound only joins the parts' texts with its delimiters,
// concatenates their images and clamps them one by one. Parts are reached
// through ComplexLayout<T>, never through byte offsets.

#include "reflection/wrappers/WrapperMan.h"

#include <cstring>
#include <string>

namespace vorn {

// Specialised per compound type: `static A& c0(T&)`, `c1`, (`c2`, `c3`).
template <class T>
struct ComplexLayout;

template <class T>
class WTypeComplex : public WTypeBase<T> {
public:
    explicit WTypeComplex(const char* name) : WTypeBase<T>(name) {}
    virtual int numComponents() const = 0;
    // The part's shared descriptor loaded with the part's value; valid until
    // the next compound operation of this instantiation.
    virtual WType* getType(int i) const = 0;
    // Copies the shared descriptor's value back into part i.
    virtual void setType(int i) = 0;
    virtual char delimiter(int i) const = 0;
};

namespace detail {
// One lazily made descriptor per (instantiation, slot), kept for the run.
template <class Owner, class A, int Slot>
WType* sharedType() {
    // Slot keeps parts of equal type apart: if A and B are both float, slots 0 and 1 still get
    // separate statics, and loading one part leaves the other's descriptor alone.
    static WType* const t = createType<A>();
    return t;
}
template <class A>
void loadType(WType* t, const A& v) {
    t->setVal(&v);
}
template <class A>
void storeType(const WType* t, A& v) {
    // The cast is unchecked, so t must have been made for exactly the type A.
    v = *static_cast<const A*>(t->val());
}
} // namespace detail

template <class T, class A, class B>
class WTypeComplexPair : public WTypeComplex<T> {
public:
    WTypeComplexPair(const char* name, char delim1) : WTypeComplex<T>(name), m_delim1(delim1) {}

    // Passes on the name and delimiter, not the current value.
    WType* clone() const override { return new WTypeComplexPair(this->m_name, m_delim1); }
    int numComponents() const override { return 2; }
    char delimiter(int) const override { return m_delim1; }

    A* component0() { return &ComplexLayout<T>::c0(this->m_value); }
    B* component1() { return &ComplexLayout<T>::c1(this->m_value); }

    WType* getType(int i) const override {
        // The layout accessors take a non-const T&; the part is only read here, so the const
        // object is not changed.
        T& v = const_cast<T&>(this->m_value);
        if (i == 0) return load(type0(), ComplexLayout<T>::c0(v));
        // Every index other than 0 ends here, so callers must keep i below numComponents().
        return load(type1(), ComplexLayout<T>::c1(v));
    }
    void setType(int i) override {
        if (i == 0) detail::storeType(type0(), ComplexLayout<T>::c0(this->m_value));
        else detail::storeType(type1(), ComplexLayout<T>::c1(this->m_value));
    }

    // Part texts 1, 2 and 3 with the delimiters ',' and ';' give "1,2;3"; no delimiter follows the
    // last part.
    std::string string() const override {
        const int n = this->numComponents();
        std::string out;
        for (int i = 0; i < n - 1; ++i) {
            out += this->getType(i)->string();
            out += this->delimiter(i);
        }
        out += this->getType(n - 1)->string();
        return out;
    }

    void set(const std::string& text) override {
        const int n = this->numComponents();
        std::size_t p = 0;
        for (int k = 0; k < n; ++k) {
            // The last part is also ended by a delimiter, so a pair split at ',' reads "1,2,9" as
            // 1 and 2 and ignores the rest. The text "5" gives 5 to both parts.
            const std::size_t f = text.find(this->delimiter(k), p);
            const std::string part = f == std::string::npos ? text.substr(p) : text.substr(p, f - p);
            // getType loads the present value first, so a part descriptor that leaves its value
            // alone on some text writes the old value back.
            this->getType(k)->set(part);
            this->setType(k);
            // Too few parts: the rest read their text again from the start.
            p = f == std::string::npos ? 0 : f + 1;
        }
    }

    void resetVal() override {
        for (int i = 0; i < this->numComponents(); ++i) {
            this->getType(i)->resetVal();
            this->setType(i);
        }
    }

    // Parts follow each other without padding; dst carries no length, so the caller must provide
    // binarySize() bytes.
    int writeToBinary(unsigned char* dst) const override {
        int c = 0;
        for (int i = 0; i < this->numComponents(); ++i) c += this->getType(i)->writeToBinary(dst + c);
        return c;
    }
    std::size_t binarySize() const override {
        std::size_t c = 0;
        for (int i = 0; i < this->numComponents(); ++i) c += this->getType(i)->binarySize();
        return c;
    }

    void clampVal(WType* low, WType* high) override {
        // A null bound or one of another descriptor type gives null here and leaves the value
        // unchanged.
        auto* lo = dynamic_cast<WTypeComplexPair*>(low);
        auto* hi = dynamic_cast<WTypeComplexPair*>(high);
        if (!lo || !hi) return;
        clampPart<A, 0>(type0(), ComplexLayout<T>::c0(this->m_value), ComplexLayout<T>::c0(lo->m_value),
                        ComplexLayout<T>::c0(hi->m_value));
        clampPart<B, 1>(type1(), ComplexLayout<T>::c1(this->m_value), ComplexLayout<T>::c1(lo->m_value),
                        ComplexLayout<T>::c1(hi->m_value));
    }

protected:
    int readBinary(const unsigned char* src, std::size_t avail) override {
        // Parts are stored as they are read, so a failure at a later part needs this copy to undo
        // the earlier ones.
        const T saved = this->m_value;
        std::size_t c = 0;
        const bool unbounded = avail == static_cast<std::size_t>(-1);
        for (int i = 0; i < this->numComponents(); ++i) {
            // The unbounded marker is handed on as it is; subtracting c would turn it into an
            // ordinary, huge length.
            const int r = this->getType(i)->readFromBinary(src + c, unbounded ? avail : avail - c);
            // With 6 bytes available and two 4-byte parts, the second has 2 left; a result of 4 or
            // a negative one restores the old value. This check also keeps c within avail, so
            // avail - c cannot wrap.
            if (r < 0 || (!unbounded && static_cast<std::size_t>(r) > avail - c)) {
                this->m_value = saved;
                return -1;
            }
            this->setType(i);
            c += static_cast<std::size_t>(r);
        }
        return static_cast<int>(c);
    }

    template <class X>
    static WType* load(WType* t, const X& v) {
        detail::loadType(t, v);
        return t;
    }

    // Clamps one part between the same part of the bounds; kept bound
    // descriptors per slot.
    template <class X, int Slot>
    void clampPart(WType* t, X& v, const X& lo, const X& hi) {
        // Value and bounds need three descriptors at once. Calling getType on the bound objects
        // would return the value's own descriptor and overwrite it, hence the separate slots from
        // 100 and 200 up.
        WType* l = detail::sharedType<WTypeComplexPair, X, 100 + Slot>();
        WType* h = detail::sharedType<WTypeComplexPair, X, 200 + Slot>();
        detail::loadType(t, v);
        detail::loadType(l, lo);
        detail::loadType(h, hi);
        t->clampVal(l, h);
        detail::storeType(t, v);
    }

    static WType* type0() { return detail::sharedType<WTypeComplexPair, A, 0>(); }
    static WType* type1() { return detail::sharedType<WTypeComplexPair, B, 1>(); }

    char m_delim1;
};

template <class T, class A, class B, class C>
class WTypeComplexTripple : public WTypeComplexPair<T, A, B> {
public:
    WTypeComplexTripple(const char* name, char delim1, char delim2)
        : WTypeComplexPair<T, A, B>(name, delim1), m_delim2(delim2) {}

    // Needed at each level: the inherited clone would make a pair and lose the third part.
    WType* clone() const override { return new WTypeComplexTripple(this->m_name, this->m_delim1, m_delim2); }
    int numComponents() const override { return 3; }
    // Index 2 falls back to the first delimiter; set asks for it when it looks for the end of the
    // last part.
    char delimiter(int i) const override { return i == 1 ? m_delim2 : this->m_delim1; }

    C* component2() { return &ComplexLayout<T>::c2(this->m_value); }

    WType* getType(int i) const override {
        if (i == 2) return this->load(type2(), ComplexLayout<T>::c2(const_cast<T&>(this->m_value)));
        return WTypeComplexPair<T, A, B>::getType(i);
    }
    void setType(int i) override {
        if (i == 2) detail::storeType(type2(), ComplexLayout<T>::c2(this->m_value));
        else WTypeComplexPair<T, A, B>::setType(i);
    }

    void clampVal(WType* low, WType* high) override {
        // The pair accepts any bounds derived from it, so bounds that are only pairs still clamp
        // parts 0 and 1 while part 2 stays as it is.
        WTypeComplexPair<T, A, B>::clampVal(low, high);
        auto* lo = dynamic_cast<WTypeComplexTripple*>(low);
        auto* hi = dynamic_cast<WTypeComplexTripple*>(high);
        if (!lo || !hi) return;
        this->template clampPart<C, 2>(type2(), ComplexLayout<T>::c2(this->m_value),
                                       ComplexLayout<T>::c2(lo->m_value), ComplexLayout<T>::c2(hi->m_value));
    }

protected:
    static WType* type2() { return detail::sharedType<WTypeComplexTripple, C, 2>(); }

    char m_delim2;
};

template <class T, class A, class B, class C, class D>
class WTypeComplexQuad : public WTypeComplexTripple<T, A, B, C> {
public:
    WTypeComplexQuad(const char* name, char delim1, char delim2, char delim3)
        : WTypeComplexTripple<T, A, B, C>(name, delim1, delim2), m_delim3(delim3) {}

    WType* clone() const override {
        return new WTypeComplexQuad(this->m_name, this->m_delim1, this->m_delim2, m_delim3);
    }
    int numComponents() const override { return 4; }
    char delimiter(int i) const override {
        // Index 3 yields the first delimiter, which ends the fourth part in set.
        return i == 2 ? m_delim3 : i == 1 ? this->m_delim2 : this->m_delim1;
    }

    D* component3() { return &ComplexLayout<T>::c3(this->m_value); }

    WType* getType(int i) const override {
        if (i == 3) return this->load(type3(), ComplexLayout<T>::c3(const_cast<T&>(this->m_value)));
        // Lower indices pass up through the triple to the pair, each level picking out its own
        // part.
        return WTypeComplexTripple<T, A, B, C>::getType(i);
    }
    void setType(int i) override {
        if (i == 3) detail::storeType(type3(), ComplexLayout<T>::c3(this->m_value));
        else WTypeComplexTripple<T, A, B, C>::setType(i);
    }

    void clampVal(WType* low, WType* high) override {
        // Parts 0 to 2 are clamped before the check below, so they do not depend on the bounds
        // being quads.
        WTypeComplexTripple<T, A, B, C>::clampVal(low, high);
        auto* lo = dynamic_cast<WTypeComplexQuad*>(low);
        auto* hi = dynamic_cast<WTypeComplexQuad*>(high);
        if (!lo || !hi) return;
        this->template clampPart<D, 3>(type3(), ComplexLayout<T>::c3(this->m_value),
                                       ComplexLayout<T>::c3(lo->m_value), ComplexLayout<T>::c3(hi->m_value));
    }

protected:
    static WType* type3() { return detail::sharedType<WTypeComplexQuad, D, 3>(); }

    char m_delim3;
};

} // namespace vorn

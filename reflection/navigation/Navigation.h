#pragma once
// Value navigations: the interactive editors of one value held by a value
// descriptor. The cursor walks the positions of the value (digits,
// characters, components), a force steps the value at the cursor, typed
// keys edit the value as text and leaving the edit commits it. Navigations
// are stateless, one per value type; everything about one value being
// navigated lives in the caller's NavInfo. The interactive wrapper tree and
// compound navigations find them in the registry by value type.

#include "reflection/values/WType.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <typeinfo>

namespace vorn::mox2 {

class SimpleTypeNavigation {
public:
    struct NavInfo {
        WType* value = nullptr;
        // Browse: a position of the navigation's own; edit: a character
        // position in `text` (its length means after the last character).
        std::int32_t inx = 0;
        std::string text;
        bool editing = false;
        // Compound navigations only: 4-bit component numbers of the
        // component being edited, outermost in the lowest bits; 15 = none.
        std::uint32_t editPath = 0xFFFFFFFFu;
    };

    virtual ~SimpleTypeNavigation() = default;
    virtual void beginNavigate(NavInfo& info, WType* value) = 0;
    virtual void endNavigate(NavInfo& info) = 0;
    virtual const std::type_info& typeId() const = 0;
    virtual bool incInx(NavInfo& info) = 0;
    virtual bool decInx(NavInfo& info) = 0;
    virtual int maxInx(NavInfo& info) = 0;
    virtual void changeValWithForce(NavInfo& info, float force) = 0;
    virtual void markRange(NavInfo& info, int& from, int& to) = 0;
    virtual void changeValWithKey(NavInfo& info, char key) = 0;
    virtual std::string string(NavInfo& info) = 0;
};

namespace navdetail {
// A force truncated toward zero; bounded first so that no conversion of a
// huge or non-finite force is undefined.
inline long long truncForce(float force) {
    if (!(force == force)) return 0;
    const double f = std::fmax(-1e15, std::fmin(1e15, static_cast<double>(force)));
    return static_cast<long long>(f);
}
} // namespace navdetail

// The shared editing machine. On its own it edits any value as text with
// the single browse position 0; it is the fallback for unregistered types.
template <class T>
class BaseNavigation : public SimpleTypeNavigation {
public:
    void beginNavigate(NavInfo& info, WType* value) override {
        info.value = value;
        info.editing = false;
        info.text.clear();
        info.inx = 0;
    }
    void endNavigate(NavInfo& info) override { endEdit(info); }
    const std::type_info& typeId() const override { return typeid(T); }
    bool incInx(NavInfo& info) override {
        if (info.inx < maxInx(info)) {
            ++info.inx;
            return true;
        }
        return false;
    }
    bool decInx(NavInfo& info) override {
        if (info.inx >= 1) {
            --info.inx;
            return true;
        }
        return false;
    }
    int maxInx(NavInfo& info) override {
        return info.editing ? static_cast<int>(info.text.size()) : implMaxInx(info);
    }
    void changeValWithForce(NavInfo& info, float force) override {
        endEdit(info);
        implChangeValWithForce(info, force);
    }
    void markRange(NavInfo& info, int& from, int& to) override {
        if (info.editing) {
            from = info.inx;
            to = info.inx + 1;
        } else {
            impMarkRange(info, from, to);
        }
    }
    void changeValWithKey(NavInfo& info, char key) override {
        if (!info.editing) {
            implStartEdit(info);
            info.editing = true;
            clampInx(info);
        }
        implChangeValWithKey(info, key);
    }
    std::string string(NavInfo& info) override {
        if (!info.editing) return valueText(info);
        std::string s = info.text;
        if (info.inx == static_cast<int>(info.text.size())) s += ' ';
        return s;
    }

    virtual int implMaxInx(NavInfo&) { return 0; }
    virtual void implChangeValWithForce(NavInfo&, float) {}
    virtual void impMarkRange(NavInfo& info, int& from, int& to) {
        from = 0;
        to = static_cast<int>(valueText(info).size());
    }
    virtual void implStartEdit(NavInfo& info) {
        if (info.inx == 0) info.text.clear();
        else info.text = valueText(info);
    }
    virtual void implEndEdit(NavInfo& info) {
        if (info.text.empty()) return;
        std::string t = info.text;
        if (t.back() == ' ') t.pop_back();
        if (info.value) info.value->set(t);
    }
    virtual void endEdit(NavInfo& info) {
        if (!info.editing) return;
        implEndEdit(info);
        info.editing = false;
        clampInx(info);
    }
    virtual void changeStringWithKey(NavInfo& info, char key) {
        const int len = static_cast<int>(info.text.size());
        if (info.inx < 0) info.inx = 0;
        if (info.inx > len) info.inx = len;
        if (static_cast<unsigned char>(key) == 0xFF) {
            if (info.inx > 0) {
                --info.inx;
                info.text.erase(static_cast<std::size_t>(info.inx), 1);
            }
        } else if (key == 0x01) {
            if (info.inx < len) info.text.erase(static_cast<std::size_t>(info.inx), 1);
        } else {
            info.text.insert(info.text.begin() + info.inx, key);
            ++info.inx;
        }
    }
    virtual void implChangeValWithKey(NavInfo& info, char key) { changeStringWithKey(info, key); }

    // The value as a T; a descriptor of another type reads as T().
    T typeVal(const NavInfo& info) const {
        if (!info.value || info.value->typeId() != typeid(T)) return T();
        return *static_cast<const T*>(info.value->val());
    }

protected:
    void setTypeVal(NavInfo& info, const T& v) {
        if (info.value && info.value->typeId() == typeid(T)) info.value->setVal(&v);
    }
    static std::string valueText(const NavInfo& info) { return info.value ? info.value->string() : std::string(); }
    // A negative cursor becomes 0, one above the maximum the maximum.
    void clampInx(NavInfo& info) {
        const int m = maxInx(info);
        if (info.inx < 0) info.inx = 0;
        else if (info.inx > m) info.inx = m;
    }
};

class BoolNavigation : public BaseNavigation<bool> {
public:
    void implChangeValWithForce(NavInfo& info, float) override { setTypeVal(info, !typeVal(info)); }
};

class SimpleNumericNavigation : public BaseNavigation<signed char> {
public:
    void implChangeValWithForce(NavInfo& info, float force) override {
        const unsigned sum = static_cast<unsigned>(static_cast<unsigned char>(typeVal(info))) +
                             static_cast<unsigned>(navdetail::truncForce(force) & 0xFF);
        setTypeVal(info, static_cast<signed char>(static_cast<unsigned char>(sum & 0xFF)));
    }
};

// Steps the character under the cursor; works on the value's text, so any
// type with a text form can use it.
template <class T>
class StringNavigation : public BaseNavigation<T> {
public:
    using NavInfo = SimpleTypeNavigation::NavInfo;
    int implMaxInx(NavInfo& info) override { return static_cast<int>(this->valueText(info).size()) - 1; }
    void impMarkRange(NavInfo& info, int& from, int& to) override {
        from = info.inx;
        to = info.inx + 1;
    }
    void implChangeValWithForce(NavInfo& info, float force) override {
        std::string t = this->valueText(info);
        const int len = static_cast<int>(t.size());
        // A cursor before the first character only exists on an empty text,
        // where it stands at the end.
        if (info.inx == len || (info.inx < 0 && len == 0)) {
            t += 'a';
        } else if (info.inx >= 0 && info.inx < len) {
            const long long step = navdetail::truncForce(force);
            t[info.inx] = static_cast<char>(
                static_cast<unsigned char>((static_cast<unsigned char>(t[info.inx]) + (step & 0xFF)) & 0xFF));
        } else {
            return;
        }
        if (info.value) info.value->set(t);
    }
};

// A value that is one of a list of named items; forces step cyclically.
template <class T>
class NamedListNavigation : public BaseNavigation<T> {
public:
    using NavInfo = SimpleTypeNavigation::NavInfo;
    virtual int numItems(NavInfo& info) = 0;
    virtual int getInxFromVal(NavInfo& info) = 0;
    virtual void setValFromInx(NavInfo& info, int inx) = 0;

    void implChangeValWithForce(NavInfo& info, float force) override {
        const int n = numItems(info);
        if (n <= 0) return;
        long long i = getInxFromVal(info) + navdetail::truncForce(force);
        if (i < 0) i = n - 1;
        else if (i >= n) i = 0;
        setValFromInx(info, static_cast<int>(i));
    }
};

template <class T>
class EnumNavigation : public NamedListNavigation<T> {
public:
    using NavInfo = SimpleTypeNavigation::NavInfo;
    int numItems(NavInfo& info) override {
        const WTypeEnum<T>* e = enumType(info);
        return e ? e->count() : 0;
    }
    int getInxFromVal(NavInfo& info) override {
        const WTypeEnum<T>* e = enumType(info);
        if (!e) return 0;
        const T v = e->value();
        if (!e->values()) return static_cast<int>(v);
        for (int i = 0; i < e->count(); ++i)
            if (e->values()[i] == v) return i;
        return 0;
    }
    void setValFromInx(NavInfo& info, int inx) override {
        WTypeEnum<T>* e = enumType(info);
        if (!e || inx < 0 || inx >= e->count()) return;
        const T v = e->values() ? e->values()[inx] : static_cast<T>(inx);
        e->setVal(&v);
    }

private:
    static WTypeEnum<T>* enumType(NavInfo& info) { return dynamic_cast<WTypeEnum<T>*>(info.value); }
};

} // namespace vorn::mox2

#pragma once
// Navigation of compound values (vectors, spheres, distributions): the
// positions of all components are laid end to end into one cursor range,
// and every operation is handed to the navigation of the component under
// the cursor, found in the registry by the component's value type; the
// component is written back into the compound after every change. Nested
// compounds repeat the same one level down, their edit state kept in the
// higher bits of editPath.

#include "reflection/navigation/TypeNavMan.h"
#include "reflection/templates/ComplexTypes.h"

#include <string>

namespace vorn::mox2 {

template <class T>
class ComplexNavigation : public BaseNavigation<T> {
public:
    using NavInfo = SimpleTypeNavigation::NavInfo;

    struct CompInfo {
        WTypeComplex<T>* complexType = nullptr;
        SimpleTypeNavigation* nav = nullptr;
        NavInfo subInfo;
        std::int32_t comp = 0;
        std::int32_t firstInx = 0;
        std::int32_t textPos = 0;
        std::int32_t lastInx = -1;
    };

    static WTypeComplex<T>* getComplexType(WType* value) { return dynamic_cast<WTypeComplex<T>*>(value); }

    // The registered navigation of the component's type, or the text-only
    // fallback.
    static SimpleTypeNavigation* getNav(WType* component) {
        SimpleTypeNavigation* nav = component ? typeNavMan->get(component->typeId()) : nullptr;
        return nav ? nav : &fallback();
    }

    // The component under the cursor; complexType stays null for a value
    // that is not a compound of T.
    CompInfo getCompInfo(NavInfo& info) {
        CompInfo ci;
        WTypeComplex<T>* c = getComplexType(info.value);
        if (!c) return ci;
        const int n = c->numComponents();
        const int e = static_cast<int>(info.editPath & 15u);
        int s = 0;
        int p = 0;
        bool chosen = false;
        for (int i = 0; i < n; ++i) {
            NavInfo st;
            st.value = c->getType(i);
            st.inx = info.inx - s;
            st.text = info.text;
            st.editing = i == e && info.editing;
            st.editPath = info.editPath >> 4;
            SimpleTypeNavigation* nav = getNav(st.value);
            const int m = nav->maxInx(st);
            if (!chosen && (info.inx <= s + m || i == n - 1)) {
                chosen = true;
                ci.complexType = c;
                ci.nav = nav;
                ci.subInfo = st;
                if (ci.subInfo.inx > m) ci.subInfo.inx = m;
                ci.comp = i;
                ci.firstInx = s;
                ci.textPos = p;
            }
            p += static_cast<int>((st.value ? st.value->string().size() : 0) + 1);
            s += m + 1;
        }
        ci.lastInx = s - 1;
        return ci;
    }

    void beginNavigate(NavInfo& info, WType* value) override {
        BaseNavigation<T>::beginNavigate(info, value);
        info.editPath = 0xFFFFFFFFu;
    }
    int maxInx(NavInfo& info) override { return getCompInfo(info).lastInx; }
    int implMaxInx(NavInfo& info) override { return getCompInfo(info).lastInx; }

    bool incInx(NavInfo& info) override {
        if (info.inx >= maxInx(info)) return false;
        CompInfo ci = getCompInfo(info);
        if (!ci.complexType) return false;
        const bool wasEditing = ci.subInfo.editing;
        if (ci.nav->incInx(ci.subInfo) && ci.subInfo.editing == wasEditing) {
            ++info.inx;
            return true;
        }
        const bool changed = ci.subInfo.editing != wasEditing;
        leave(info, ci);
        if (changed) --info.inx;
        ++info.inx;
        return true;
    }

    bool decInx(NavInfo& info) override {
        if (info.inx <= 0) return false;
        CompInfo ci = getCompInfo(info);
        if (!ci.complexType) return false;
        const bool wasEditing = ci.subInfo.editing;
        if (ci.nav->decInx(ci.subInfo) && ci.subInfo.editing == wasEditing) {
            --info.inx;
            return true;
        }
        leave(info, ci);
        --info.inx;
        return true;
    }

    void markRange(NavInfo& info, int& from, int& to) override {
        CompInfo ci = getCompInfo(info);
        if (!ci.complexType) {
            BaseNavigation<T>::markRange(info, from, to);
            return;
        }
        ci.nav->markRange(ci.subInfo, from, to);
        from += ci.textPos;
        to += ci.textPos;
    }

    std::string string(NavInfo& info) override {
        if (!info.editing) return this->valueText(info);
        CompInfo ci = getCompInfo(info);
        if (!ci.complexType) return BaseNavigation<T>::string(info);
        const int n = ci.complexType->numComponents();
        std::string s;
        for (int i = 0; i < n; ++i) {
            if (i == ci.comp) s += ci.nav->string(ci.subInfo);
            else s += ci.complexType->getType(i)->string();
            if (i < n - 1) s += ci.complexType->delimiter(i);
        }
        return s;
    }

    void implChangeValWithForce(NavInfo& info, float force) override {
        CompInfo ci = getCompInfo(info);
        if (!ci.complexType) return;
        const int before = ci.subInfo.inx;
        ci.nav->changeValWithForce(ci.subInfo, force);
        info.inx += ci.subInfo.inx - before;
        ci.complexType->setType(ci.comp);
    }

    void implEndEdit(NavInfo& info) override {
        if (info.text.empty()) return;
        CompInfo ci = getCompInfo(info);
        if (ci.complexType) leave(info, ci);
    }

    void implChangeValWithKey(NavInfo& info, char key) override {
        CompInfo ci = getCompInfo(info);
        if (!ci.complexType) {
            BaseNavigation<T>::implChangeValWithKey(info, key);
            return;
        }
        const int n = ci.complexType->numComponents();
        if (ci.comp < n - 1 && key == ci.complexType->delimiter(ci.comp)) {
            leave(info, ci);
            NavInfo browse = ci.subInfo;
            browse.editing = false;
            info.inx = ci.firstInx + ci.nav->maxInx(browse) + 1;
            return;
        }
        const int before = ci.subInfo.inx;
        ci.nav->changeValWithKey(ci.subInfo, key);
        info.inx += ci.subInfo.inx - before;
        info.text = ci.subInfo.text;
        info.editPath = (ci.subInfo.editPath << 4) | static_cast<std::uint32_t>(ci.comp);
        if (!ci.subInfo.editing) leave(info, ci);
    }

private:
    static BaseNavigation<T>& fallback() {
        static BaseNavigation<T> nav;
        return nav;
    }

    // Ends the component's navigation (committing its edit) and writes the
    // component back into the compound.
    void leave(NavInfo& info, CompInfo ci) {
        const int before = ci.subInfo.inx;
        ci.nav->endNavigate(ci.subInfo);
        info.inx += ci.subInfo.inx - before;
        info.editPath = (ci.subInfo.editPath << 4) | 15u;
        ci.complexType->setType(ci.comp);
        info.editing = false;
    }
};

} // namespace vorn::mox2

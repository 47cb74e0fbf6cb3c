#pragma once
// The named settings records every game-mode tree is built from, the lists
// that own them and the name searches over those lists. Names compare
// without regard to case.

#include <memory>
#include <string>
#include <vector>

#include "core/strings/StringUtils.h"

namespace vorn::qz {

class GMObject {
public:
    virtual ~GMObject() = default;
    virtual const std::string& getName() const { return m_name; }
    virtual void setName(const std::string& name) { m_name = name; }

protected:
    std::string m_name;
};

class GMEnableObject : public GMObject {
public:
    virtual bool getEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }

protected:
    bool m_enabled = false;
};

// Its own class, not a GMEnableObject, so that lists of it bind to their
// own tree type (the custom-combat skins).
class GMEnableObject2 : public GMObject {
public:
    virtual bool getEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }

protected:
    bool m_enabled = false;
};

template <class T>
class TGMObject : public GMEnableObject {
public:
    T m_value{};
};

template <class T1, class T2>
class TGMObject2 : public TGMObject<T1> {
public:
    T2 m_secondValue{};
};

// A list that owns its records: emptying it destroys each once.
template <class T>
using OwnedList = std::vector<std::unique_ptr<T>>;
// The same, for records that a mode also designates weakly (the active
// scenario or challenge), so that no designation outlives its record.
template <class T>
using SharedList = std::vector<std::shared_ptr<T>>;

inline bool sameName(const std::string& a, const std::string& b)
{
    return mox2::compareIgnoreCase(a, b) == 0;
}

template <class List>
using ListElement = typename List::value_type::element_type;

template <class List>
ListElement<List>* findObject(const std::string& name, const List& list)
{
    for (const auto& element : list) {
        if (element && sameName(element->getName(), name))
            return element.get();
    }
    return nullptr;
}

// The element after the first one of that name; the last element is never
// compared, so a name found only there answers none.
template <class List>
ListElement<List>* findNextObject(const std::string& name, const List& list)
{
    for (size_t i = 0; i + 1 < list.size(); ++i) {
        if (list[i] && sameName(list[i]->getName(), name))
            return list[i + 1].get();
    }
    return nullptr;
}

template <class List>
bool isObjectEnabled(const std::string& name, const List& list)
{
    const auto* found = findObject(name, list);
    return found && found->getEnabled();
}

} // namespace vorn::qz

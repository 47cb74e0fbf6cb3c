// The intrusive list of collision responses: a response is in at most one
// list, and a call that does not fit the list's links changes nothing.

#include "engine/world/physics/Physics.h"

namespace vorn::mox2::world {

bool IResponsePhysics::pushBackOnList(ResponsePhysicsList& list)
{
    if (m_previous || m_next || list.first == this)
        return false;
    if (!list.first) {
        list.first = list.last = this;
        return true;
    }
    if (list.last->m_next) {
        m_previous = m_next = nullptr;
        return false;
    }
    list.last->m_next = this;
    m_previous = list.last;
    list.last = this;
    return true;
}

bool IResponsePhysics::removeFromList(ResponsePhysicsList& list)
{
    if (list.first == this) {
        if (m_previous)
            return false;
        if (list.last == this)
            list.first = list.last = nullptr;
        else {
            list.first = m_next;
            if (m_next)
                m_next->m_previous = nullptr;
        }
    } else if (list.last == this) {
        if (!m_previous || !list.first)
            return false;
        list.last = m_previous;
        m_previous->m_next = nullptr;
    } else {
        // Only an element between two others can be in the middle.
        if (!m_previous || !m_next)
            return false;
        m_previous->m_next = m_next;
        m_next->m_previous = m_previous;
    }
    m_previous = m_next = nullptr;
    return true;
}

} // namespace vorn::mox2::world

#include "reflection/consoles/MessageConsole.h"

#include "core/strings/StringUtils.h"

namespace vorn::mox2 {

Message_Console G_message_console;

Message_Console::Group* Message_Console::get_group(const std::string& group) {
    for (Group& g : m_groups)
        if (g.m_name == group) return &g;
    return nullptr;
}

Message_Console::Group& Message_Console::findOrAdd(const std::string& group) {
    if (Group* g = get_group(group)) return *g;
    m_groups.emplace_back();
    m_groups.back().m_name = group;
    return m_groups.back();
}

void Message_Console::add_message(const char* group, const std::string& text, float seconds, const char* key,
                                  int keyNumber) {
    Group& g = findOrAdd(group ? group : "");
    const double expires = m_time + seconds;
    bool matched = false;
    if (key) {
        for (Line& l : g.m_lines) {
            if (l.m_key == key && l.m_keyNumber == keyNumber) {
                l.m_text = text;
                l.m_expires = expires;
                matched = true;
            }
        }
    }
    if (!matched) g.m_lines.push_back(Line{key, keyNumber, text, expires});
    // Expired lines go only when lines are collected; collect now and then
    // so that a console nobody reads does not grow without end.
    if (m_time - m_lastCollect > 5.0) {
        std::vector<std::string> scratch;
        get_lines(scratch);
    }
}

void Message_Console::get_lines(std::vector<std::string>& lines) {
    m_lastCollect = m_time;
    for (Group& g : m_groups) {
        if (g.m_active) lines.push_back(formatString("------ %s ------", g.m_name.c_str()));
        for (auto it = g.m_lines.begin(); it != g.m_lines.end();) {
            if (it->m_expires < m_time) {
                it = g.m_lines.erase(it);
                continue;
            }
            if (g.m_active) lines.push_back(it->m_text);
            ++it;
        }
    }
}

void Message_Console::set_is_group_active(const std::string& group, bool active) {
    findOrAdd(group).m_active = active;
}

bool Message_Console::is_group_active(const std::string& group) const {
    for (const Group& g : m_groups)
        if (g.m_name == group) return g.m_active;
    return false;
}

} // namespace vorn::mox2

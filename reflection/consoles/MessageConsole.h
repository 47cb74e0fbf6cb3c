#pragma once
// Short-lived display messages in named groups. A message lives for a given
// number of seconds of ticked time; a message from the same source (key
// address and number) replaces its earlier line. Only active groups are
// listed, each under a title line. Nothing in the server feeds or reads it.

#include <list>
#include <string>
#include <vector>

namespace vorn::mox2 {

class Message_Console {
public:
    struct Line {
        // Compared by address, never by content; may be null.
        const char* m_key = nullptr;
        int m_keyNumber = 0;
        std::string m_text;
        double m_expires = 0.0;
    };

    struct Group {
        std::string m_name;
        bool m_active = false;
        std::list<Line> m_lines;
    };

    Message_Console() = default;

    void tick(float seconds) { m_time += seconds; }
    void add_message(const char* group, const std::string& text, float seconds, const char* key, int keyNumber);
    // Appends the lines of the active groups and drops expired lines of
    // every group.
    void get_lines(std::vector<std::string>& lines);
    void set_is_group_active(const std::string& group, bool active);
    bool is_group_active(const std::string& group) const;
    Group* get_group(const std::string& group);

private:
    Group& findOrAdd(const std::string& group);

    double m_time = 0.0;
    double m_lastCollect = 0.0;
    std::vector<Group> m_groups;
};

extern Message_Console G_message_console;

} // namespace vorn::mox2

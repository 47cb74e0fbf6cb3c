/*
 * Files pointers to object and geometry templates into named main and sub groups, chosen from the
 * folders of the path given with each template. Adding goes through findSubGroup, which makes the
 * groups it lacks, while removal has no path and so searches every group. Destruction deletes the
 * groups but not the templates they list, so a template must be removed here before it is deleted,
 * or its pointer stays behind. Null group entries are skipped throughout, since mainGroups() hands
 * out the list for editing.
 */
#include "engine/WorldObjTemplTarvish/ObjectWrapperManager.h"

#include <strings.h>

#include <algorithm>
#include <cctype>

namespace vorn::mox2::world {

namespace {

std::string lowerFirst(std::string text)
{
    if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

bool sameName(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Drops every copy of item, so a template filed twice leaves no pointer behind. An item that is
// not in the list changes nothing.
template <typename T>
void eraseAll(std::vector<T*>& list, const T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

} // namespace

ObjectWrapperManager::MainGroup::~MainGroup()
{
    for (SubGroup* sub : m_subGroups)
        delete sub;
}

ObjectWrapperManager::~ObjectWrapperManager()
{
    for (MainGroup* main : m_mainGroups)
        delete main;
}

// The name "a/b..c" gives "wrapperTest/a_b_c": a pair of dots becomes one "_", a single dot stays.
// An empty name or "." would name no file, so both become "_".
std::string ObjectWrapperManager::treeFileName(const std::string& groupName)
{
    std::string safe;
    for (std::string::size_type i = 0; i < groupName.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(groupName[i]);
        if (c == '.' && i + 1 < groupName.size() && groupName[i + 1] == '.') {
            safe += '_';
            ++i;
        } else if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) {
            safe += '_';
        } else {
            safe += static_cast<char>(c);
        }
    }
    if (safe.empty() || safe == ".")
        safe = "_";
    return "wrapperTest/" + safe;
}

ObjectWrapperManager& ObjectWrapperManager::instance()
{
    static ObjectWrapperManager manager;
    return manager;
}

// The text after the last slash is not returned: "objects/vehicles/x.con" gives "objects" and
// "vehicles".
void ObjectWrapperManager::extractFolders(const std::string& path, std::vector<std::string>& folders)
{
    std::string::size_type start = 0;
    for (std::string::size_type slash = path.find('/'); slash != std::string::npos; slash = path.find('/', start)) {
        folders.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
}

// With "objects/Vehicles/Air/x.con" the main group is "vehicles" and the sub group "air". A fourth
// folder, as in "objects/Vehicles/Air/Heli/x.con", gives "vehiclesAir" and "heli". Three or more
// folders that do not start with "objects" go to "level", fewer than three to "others". Names
// match without regard to case.
ObjectWrapperManager::SubGroup& ObjectWrapperManager::findSubGroup(const std::string& path)
{
    std::vector<std::string> folders;
    extractFolders(path, folders);
    std::string mainName = "others";
    std::string subName = "others";
    if (folders.size() >= 3) {
        subName = lowerFirst(folders.back());
        if (sameName(folders[0], "objects")) {
            mainName = lowerFirst(folders[1]);
            if (folders.size() >= 4)
                mainName += folders[2];
        } else {
            mainName = "level";
        }
    }

    auto main = std::find_if(m_mainGroups.begin(), m_mainGroups.end(),
                             [&](const MainGroup* g) { return g && sameName(g->name, mainName); });
    MainGroup& group = main != m_mainGroups.end() ? **main : *m_mainGroups.emplace_back(new MainGroup(mainName));
    auto sub = std::find_if(group.m_subGroups.begin(), group.m_subGroups.end(),
                            [&](const SubGroup* g) { return g && sameName(g->name, subName); });
    return sub != group.m_subGroups.end() ? **sub
                                          : *group.m_subGroups.emplace_back(new SubGroup(subName));
}

void ObjectWrapperManager::addObjectTemplate(IObjectTemplate* t, const std::string& path)
{
    if (t)
        findSubGroup(path).m_objectTemplates.push_back(t);
}

void ObjectWrapperManager::addGeometryTemplate(geom::IGeometryTemplate* t, const std::string& path)
{
    if (t)
        findSubGroup(path).m_geometryTemplates.push_back(t);
}

void ObjectWrapperManager::removeObjectTemplate(const IObjectTemplate* t)
{
    // The conditional yields a copy of the sub group list, but its pointers still lead to the real
    // sub groups, so the erase takes effect there.
    for (MainGroup* main : m_mainGroups)
        for (SubGroup* sub : main ? main->m_subGroups : std::vector<SubGroup*>())
            if (sub)
                eraseAll(sub->m_objectTemplates, t);
}

void ObjectWrapperManager::removeGeometryTemplate(const geom::IGeometryTemplate* t)
{
    for (MainGroup* main : m_mainGroups)
        for (SubGroup* sub : main ? main->m_subGroups : std::vector<SubGroup*>())
            if (sub)
                eraseAll(sub->m_geometryTemplates, t);
}

} // namespace vorn::mox2::world

#pragma once
// The catalogue of every object and geometry template, filed when created
// into a main group and a sub group named after the folder of the script
// that made it. It is browsed and edited through the reflection tree and
// read by nothing in the simulation. Groups are never removed; templates
// leave their sub group when their manager deletes them.

#include <string>
#include <vector>

#include "engine/geometry/module/ObjectWrapperManager.h"

namespace vorn::mox2::world {

class ObjectWrapperManager : public IObjectWrapperManager {
public:
    class SubGroup {
    public:
        SubGroup() = default;
        explicit SubGroup(std::string n) : name(std::move(n)) {}
        // The reflection lists call these before an item is added or
        // removed through the tree.
        void willBeAdded(IObjectTemplate*) {}
        void willBeRemoved(IObjectTemplate*) {}
        void willBeAdded(geom::IGeometryTemplate*) {}
        void willBeRemoved(geom::IGeometryTemplate*) {}

        std::string name;
        std::vector<IObjectTemplate*> m_objectTemplates;
        std::vector<geom::IGeometryTemplate*> m_geometryTemplates;
    };

    // Groups own their sub groups; the reflection tree adds and removes
    // groups through their creators, so the lists hold plain pointers.
    class MainGroup {
    public:
        MainGroup() = default;
        explicit MainGroup(std::string n) : name(std::move(n)) {}
        ~MainGroup();
        MainGroup(const MainGroup&) = delete;
        MainGroup& operator=(const MainGroup&) = delete;
        std::string name;
        std::vector<SubGroup*> m_subGroups;
    };

    ObjectWrapperManager() = default;
    ~ObjectWrapperManager();
    ObjectWrapperManager(const ObjectWrapperManager&) = delete;
    ObjectWrapperManager& operator=(const ObjectWrapperManager&) = delete;

    // The program's one catalogue; the edition module puts it into the slot.
    static ObjectWrapperManager& instance();

    void addObjectTemplate(IObjectTemplate* t, const std::string& path) override;
    void addGeometryTemplate(geom::IGeometryTemplate* t, const std::string& path) override;
    void removeObjectTemplate(const IObjectTemplate* t) override;
    void removeGeometryTemplate(const geom::IGeometryTemplate* t) override;

    // The sub group of a working path, made when missing.
    SubGroup& findSubGroup(const std::string& path);
    // Appends every part of path that a "/" follows, empty ones included.
    static void extractFolders(const std::string& path, std::vector<std::string>& folders);

    const std::vector<MainGroup*>& mainGroups() const { return m_mainGroups; }
    std::vector<MainGroup*>& mainGroups() { return m_mainGroups; }

    // The tree file of a group: "wrapperTest/" and the group name, each
    // character that could leave the folder made "_".
    static std::string treeFileName(const std::string& groupName);

private:
    std::vector<MainGroup*> m_mainGroups;
};

} // namespace vorn::mox2::world

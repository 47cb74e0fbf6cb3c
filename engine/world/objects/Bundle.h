#pragma once
// Objects assembled from other objects. A bundle template keeps an ordered
// list of child entries, each naming an object template and the
// transformation at which the child sits; every bundle built from it builds
// one child per entry (numbered variants chosen in turn), passes its input
// id on to them and forwards its messages. A part whose template says so
// breaks away when its armour reports it destroyed.

#include <memory>
#include <string>
#include <vector>

#include "core/math/Mat4.h"
#include "engine/world/objects/SimpleObject.h"

namespace vorn::mox2::world {

inline constexpr std::uint32_t IID_IBundleTemplate = 50021;

// Chooses among numbered child variants; one counter for all templates.
extern int randomCounter;

class IBundleTemplate : public IBase {
public:
    virtual void addTemplate(const std::string& name) = 0;
    virtual void removeTemplate(int i) = 0;
    virtual int getNoTemplates() const = 0;
    virtual void setTransformation(const Mat4& m, int i) = 0;
    virtual std::string getTemplate(int i) const = 0;
    virtual const Mat4& getTransformation(int i) const = 0;
};

// Turns the rotation rows of m into the rotation of yaw, pitch and roll
// (degrees): yaw about the up row, then pitch about the turned first row,
// then roll about the turned third row. The position row stays.
void setRotationFromAngles(Mat4& m, const Vec3& angles);

class BundleTemplate : public SimpleObjectTemplate, public IBundleTemplate {
public:
    // One child entry.
    class TemplateInfo {
    public:
        TemplateInfo() = default;
        explicit TemplateInfo(std::string name) : m_name(std::move(name)) {}
        virtual ~TemplateInfo() = default;

        const std::string& getName() const { return m_name; }
        Vec3 getPosition() const { return m_transformation.getPosition(); }
        void setPosition(const Vec3& p) { m_transformation.setPosition(p); }
        const Vec3& getRotation() const { return m_rotation; }
        void setRotation(const Vec3& angles)
        {
            m_rotation = angles;
            setRotationFromAngles(m_transformation, angles);
        }
        // The template of the name, looked up on first use.
        IObjectTemplate* getCachedObjectTemplate();
        void setCachedObjectTemplate(IObjectTemplate* t) { m_cachedTemplate = t; }

        std::string m_name;
        IObjectTemplate* m_cachedTemplate = nullptr;
        int m_inputId = -1;
        int m_randomGeometries = -1;
        Mat4 m_transformation;
        Vec3 m_rotation;
    };

    // Index of the entry the template commands address by default; one for
    // all bundle templates.
    static int mActiveMemberId;

    BundleTemplate() = default;
    ~BundleTemplate() override;
    BundleTemplate(const BundleTemplate&) = delete;
    BundleTemplate& operator=(const BundleTemplate&) = delete;

    // One count for both faces.
    int addRef() override { return SimpleObjectTemplate::addRef(); }
    int release() override { return SimpleObjectTemplate::release(); }
    IBase* queryInterface(unsigned int iid) const override;
    std::uint32_t getClassID() const override { return CID_BundleTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;
    bool preCache() const override;

    virtual void addBundleChilds(IObject* parent) const;
    void addTemplate(const std::string& name) override;
    void removeTemplate(int i) override;
    int getNoTemplates() const override { return static_cast<int>(m_children.size()); }
    void setTransformation(const Mat4& m, int i) override;
    std::string getTemplate(int i) const override;
    const Mat4& getTransformation(int i) const override;

    void setInputId(int id, int i);
    void setPosition(const Vec3& p, int i);
    Vec3 getPosition(int i) const;
    void setRotation(const Vec3& angles, int i);
    Vec3 getRotation(int i) const;
    void setRandomGeometries(int n, int i);
    void setActiveTemplate(int i);
    void clearTemplateList();
    std::string listTemplates() const;
    bool getExplodePartAtDestroy() const { return m_explodePartAtDestroy; }
    void setExplodePartAtDestroy(bool v) { m_explodePartAtDestroy = v; }

    // The entry, or null out of range.
    TemplateInfo* getInfo(int i) const;
    // The entries belong to the template; the reflection tree adds entries
    // it reads to this list.
    std::vector<TemplateInfo*>& children() { return m_children; }

private:
    std::vector<TemplateInfo*> m_children;
    bool m_explodePartAtDestroy = false;
};

class Bundle : public SimpleObject {
public:
    explicit Bundle(const BundleTemplate* t);
    ~Bundle() override = default;

    void setInputId(signed char id) override;
    void handlePlayerInput(IPlayer*, const io::PlayerInput&, float) override {}
    void handleMessage(TemplateMessage message, IPlayer* player) override;

    // The transformation the parent's template gives this object as a child;
    // the identity when there is none.
    const Mat4& getBundleTransformation() const;
    const BundleTemplate* bundleTemplate() const { return static_cast<const BundleTemplate*>(m_template); }
};

} // namespace vorn::mox2::world

namespace vorn::mox2::tool {

// Each component rounded to three decimals; the second argument is unused.
Vec3 roundVec3(Vec3 v, float);

} // namespace vorn::mox2::tool

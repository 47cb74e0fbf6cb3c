#pragma once
// For the animated bundle, soldier template and item tests: the template
// module's world (TemplateTest), a temporary game folder with a file
// manager over it, the reference files of bundle_files.py, the skeleton
// pools, and an animated mesh double that records what it is handed.

#include <string>

#include "TemplateTestSupport.h"
#include "core/classes/RefCounted.h"
#include "core/tests/TempDir.h"
#include "engine/BoneAnimation/Skeleton.h"
#include "engine/geometry/faces/IStandardMesh.h"
#include "engine/geometry/tests/GeometryTestSupport.h"
#include "engine/geometry/tests/WrittenFixtures.h"

namespace bundletest {

using namespace vorn::mox2;
using namespace vorn::mox2::world;

inline const std::string& referenceFolder()
{
    static written_fixtures::FolderRemover remover;
    static const std::string path =
        written_fixtures::writeFolder("game/objects/tests/bundle_files.py", "bundle", remover);
    return path;
}

inline std::string reference(const std::string& name)
{
    return written_fixtures::readFile(referenceFolder(), name);
}

class FakeAnimatedMesh : public RefCounted<geom::IGeometry>, public geom::IAnimatedMesh {
public:
    int addRef() override { return RefCounted<geom::IGeometry>::addRef(); }
    int release() override { return RefCounted<geom::IGeometry>::release(); }
    IBase* queryInterface(unsigned int iid) const override
    {
        auto* self = const_cast<FakeAnimatedMesh*>(this);
        if (iid == IID_IBase || iid == geom::IID_IGeometry || iid == geom::IID_IRenderable)
            return static_cast<geom::IGeometry*>(self);
        if (iid == geom::IID_IAnimatedMesh)
            return static_cast<geom::IAnimatedMesh*>(self);
        return nullptr;
    }
    void draw(rend::IRenderView*, geom::IRenderContext*) override {}
    int getSortMode() override { return 0; }
    bool isSupported(geom::IRenderContext*) override { return false; }
    geom::IGeometryTemplate* getTemplate() override { return nullptr; }
    const LocalBoundingBox& getBoundingBox() override { return m_box; }
    float getRadius() override { return 0.0f; }
    void setTransformation(const Mat4&) override {}
    void setIntensity(float, float) override {}

    void setSkeleton(vorn::anim::Skeleton* s) override
    {
        skeleton = s;
        ++skeletonCalls;
    }
    void setTextureTransform(const Mat4& m) override
    {
        texture = m;
        ++textureCalls;
    }

    vorn::anim::Skeleton* skeleton = nullptr;
    int skeletonCalls = 0;
    Mat4 texture;
    int textureCalls = 0;

private:
    LocalBoundingBox m_box;
};

// A mesh double attached as the object's geometry; the object holds it.
inline FakeAnimatedMesh* attachMesh(IObject* object)
{
    auto* mesh = new FakeAnimatedMesh();
    object->setComponent(geom::IID_IGeometry, static_cast<geom::IGeometry*>(mesh));
    mesh->release();
    return mesh;
}

class BundleTest : public templatetest::TemplateTest {
protected:
    void SetUp() override
    {
        TemplateTest::SetUp();
        if (referenceFolder().empty())
            GTEST_SKIP() << "the reference writer needs GAMEHOST_SOURCE_DIR and python3";
        static const bool pools = [] {
            vorn::anim::Skeleton::initMemory();
            return true;
        }();
        (void)pools;
        for (const char* name : {"soldier.skl", "two_bones.skl"})
            TempDir::put(name, reference(name));
    }

    // A template of class T registered under name; the registry holds it.
    template <class T>
    T* makeTemplate(const std::string& name)
    {
        auto* t = new T();
        t->setName(name);
        t->release();
        return t;
    }
    template <class O>
    O* build(const IObjectTemplate* t)
    {
        IObject* o = t->createObject();
        o->init();
        return static_cast<O*>(o);
    }

    TempDir dir;
    geomtest::ScopedFileManager files;
};

} // namespace bundletest

/*
 * Takes the class list of a collision module and uses its factories directly, checking order, ids
 * and names first and then how the created objects count references and answer interface queries.
 * The created objects are driven only through the pointers the factory and the queries return, so
 * the test sees what a class server's client would see. A second test puts the same kind of query
 * to a simple mesh made with new.
 */
#include <gtest/gtest.h>

#include "engine/GeomCollision/CollisionModule.h"
#include "engine/GeomCollision/GridCollisionMesh.h"
#include "engine/GeomCollision/PortalMesh.h"
#include "engine/GeomCollision/SimpleCollisionMesh.h"

using namespace vorn::mox2;
using namespace vorn::mox2::geom;

TEST(CollisionModule, PublishesTheThreeMeshClassesInOrder)
{
    CollisionModule* module = new CollisionModule();
    EXPECT_EQ(module->queryInterface(IID_IModule), static_cast<IBase*>(module));
    EXPECT_EQ(module->queryInterface(IID_IClassServer), static_cast<IBase*>(module));
    EXPECT_TRUE(module->init());
    std::vector<ClassRegInfo> classes;
    module->getClassList(classes);
    std::vector<SingletonRegInfo> singletons;
    module->getSingletonList(singletons);
    EXPECT_TRUE(singletons.empty());
    // Fatal on a mismatch, because the checks below index entries 0 to 2.
    ASSERT_EQ(classes.size(), 3u);
    EXPECT_EQ(classes[0].classId, 0xEB97C2FAu);
    EXPECT_EQ(classes[0].className, "vorn.mox2.geom.CollisionMesh.Simple");
    EXPECT_EQ(classes[1].classId, 0x62FCC2FEu);
    EXPECT_EQ(classes[1].className, "vorn.mox2.geom.CollisionMesh.Grid");
    EXPECT_EQ(classes[2].classId, 0x99C3C2FCu);
    EXPECT_EQ(classes[2].className, "vorn.mox2.geom.PortalMesh.standard");

    // Each class: created with one reference for the faces it has, refused
    // for an outer object or a face it lacks.
    const unsigned faces[3][2] = {{IID_IVectorCollider, IID_ICollisionMesh},
                                  {IID_IVectorCollider, io::IID_IStreamPersist},
                                  {IID_IPortalCollider, IID_IPersist}};
    // Entry i belongs to classes[i]. The grid class must refuse IID_ICollisionMesh and the portal
    // class IID_IVectorCollider, although the simple class offers both.
    const unsigned missing[3] = {IID_IPortalMesh, IID_ICollisionMesh, IID_IVectorCollider};
    for (int i = 0; i < 3; ++i) {
        for (unsigned iid : faces[i]) {
            IBase* object = classes[i].create(iid, nullptr);
            ASSERT_NE(object, nullptr) << i;
            EXPECT_EQ(object->addRef(), 2);
            EXPECT_EQ(object->release(), 1);
            // The query adds no reference: the count is 1 before it, and the single release below
            // still brings it to 0.
            auto* persist = static_cast<io::IStreamPersist*>(object->queryInterface(io::IID_IStreamPersist));
            ASSERT_NE(persist, nullptr);
            EXPECT_EQ(persist->getClassID(), classes[i].classId);
            EXPECT_TRUE(persist->isDirty());
            EXPECT_EQ(object->release(), 0);
        }
        // The module merely serves as a non-null outer object.
        EXPECT_EQ(classes[i].create(IID_IBase, module), nullptr);
        EXPECT_EQ(classes[i].create(missing[i], nullptr), nullptr);
    }
    EXPECT_TRUE(module->close());
    module->release();
}

TEST(CollisionModule, SimpleMeshAnswersItsThreeFaces)
{
    SimpleCollisionMesh* mesh = new SimpleCollisionMesh();
    auto* collider = static_cast<IVectorCollider*>(mesh);
    // Several bases lead to IBase, so a plain conversion would be ambiguous; the IVectorCollider
    // one is the mesh's identity.
    EXPECT_EQ(mesh->queryInterface(IID_IBase), collider);
    EXPECT_EQ(mesh->queryInterface(IID_ICollisionMesh), static_cast<ICollisionMesh*>(mesh));
    EXPECT_EQ(mesh->queryInterface(IID_IPersist), static_cast<io::IStreamPersist*>(mesh));
    EXPECT_EQ(mesh->queryInterface(IID_IGridCollisionMesh), nullptr);
    EXPECT_EQ(mesh->getNumCollisionLods(), 0);
    EXPECT_EQ(mesh->getCollisionLod(), 0);
    EXPECT_EQ(mesh->release(), 0);
}

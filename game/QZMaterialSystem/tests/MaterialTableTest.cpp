// The material table as the physics, the damage rules and the dump see it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MaterialTestSupport.h"
#include "engine/world/faces/IEngineDrive.h"
#include "engine/world/objects/ObjectServices.h"
#include "game/QZMaterialSystem/MaterialManager.h"

namespace {

using namespace materialtest;

using MaterialTable = MaterialTest;

// Material m in attack group att and defence group def.
void define(IMaterialManager& t, std::uint32_t m, int att, int def)
{
    // setMaterial selects the record it finds or makes, and getMaterialPtr() without an id returns
    // that selection, so this call must come first. Material m stays selected afterwards.
    t.setMaterial(m);
    t.getMaterialPtr()->m_attGroup = att;
    t.getMaterialPtr()->m_defGroup = def;
}

TEST_F(MaterialTable, DamageModifiersFallBackToMaterialZeroThenTheDefault)
{
    EXPECT_EQ(table().getDamageMod(1, 2), 0.0f) << "an empty table: nothing does damage";
    // With no record for either id and no material 0, the default is the answer. It goes back to 0
    // below so that it cannot be mistaken for a cell's value.
    table().setDefaultDamageMod(1.0f);
    EXPECT_EQ(table().getDamageMod(1, 2), 1.0f);
    table().setDefaultDamageMod(0.0f);

    define(table(), 12, 3, 7);
    define(table(), 40, 5, 9);
    // Groups 6 and 8 belong to material 0 alone, so a fallback on either side lands in a cell of
    // its own.
    define(table(), 0, 6, 8);
    // This record exists but has no groups. It must not be treated as missing: through material 0
    // the pair (50, 40) would read 4.0 from cell (6, 9) instead of 0.
    define(table(), 50, -1, -1);
    // setCell takes only the defence group and writes under the active attack group. The cells
    // made are (3, 9) = 2.5, (3, 8) = 0.75, (6, 9) = 4.0 and (6, 8) = 1.5.
    table().setAttGroup(3);
    table().setCell(9, 2.5f);
    table().setCell(8, 0.75f);
    table().setAttGroup(6);
    table().setCell(9, 4.0f);
    table().setCell(8, 1.5f);
    struct Case {
        std::uint32_t attacker, target;
        float mod;
        const char* what;
    } cases[] = {
        {12, 40, 2.5f, "attack group of the attacker, defence group of the target"},
        {40, 12, 0.0f, "the pair (5, 7) has no cell"},
        {12, 99, 0.75f, "a target without a record is material 0"},
        {99, 40, 4.0f, "an attacker without a record is material 0"},
        {99, 98, 1.5f, "both missing: material 0 on both sides"},
        {50, 40, 0.0f, "no groups: never a cell"},
        {12, 50, 0.0f, "no defence group"},
    };
    // For example, attacker 99 has no record and takes attack group 6 from material 0, while
    // target 40 has defence group 9, so cell (6, 9) gives 4.0.
    for (const Case& c : cases)
        EXPECT_EQ(table().getDamageMod(c.attacker, c.target), c.mod) << c.what;
    EXPECT_FLOAT_EQ(table().getSpeedDamageMod(), 0.1f);
}

TEST_F(MaterialTable, RecordsAreMadeOnceAndPhysicalValuesFallBack)
{
    // With no record to read, the three physical factors answer 1 and the damage answers 0.
    EXPECT_EQ(table().getFrictionForMaterial(3), 1.0f);
    EXPECT_EQ(table().getElasticityForMaterial(3), 1.0f) << "no material at all";
    EXPECT_EQ(table().getResistanceForMaterial(3), 1.0f);
    EXPECT_EQ(table().getDamageForMaterial(3), 0.0f);
    EXPECT_EQ(table().getMaterial(), kNoMaterialGroup);
    EXPECT_EQ(table().getMaterialPtr(), nullptr);

    table().setMaterial(7);
    table().getMaterialPtr()->m_friction = 0.4f;
    table().setMaterial(7);
    EXPECT_FLOAT_EQ(table().getMaterialPtr(7)->m_friction, 0.4f) << "a second setMaterial keeps the record";
    // Record 7 exists, so its untouched elasticity of 0 counts, not the 1 given when there is no
    // record at all.
    EXPECT_EQ(table().getElasticityForMaterial(7), 0.0f) << "a fresh record's own values";
    EXPECT_FLOAT_EQ(table().getResistanceForMaterial(7), 0.01f);
    EXPECT_EQ(table().getFrictionForMaterial(8), 1.0f) << "no record 8 and no material 0";
    table().setMaterial(0);
    table().getMaterialPtr()->m_damage = 6.0f;
    // The id 8 answered 1.0 for friction above; now that material 0 exists, its values are the
    // ones read.
    EXPECT_EQ(table().getDamageForMaterial(8), 6.0f);
    EXPECT_EQ(table().getMaterial(), 0u);

    // The physics reads the table through its slot.
    ASSERT_NE(materialPhysics, nullptr);
    EXPECT_FLOAT_EQ(materialPhysics->getFrictionForMaterial(7), 0.4f);
    // Record 0 had only its damage changed, so its resistance is still the fresh 0.01; a table
    // without material 0 would give 1.
    EXPECT_FLOAT_EQ(materialPhysics->getResistanceForMaterial(-1), 0.01f) << "-1 is no record: material 0";
}

TEST_F(MaterialTable, EveryIdFindsItsOwnRecordOrMaterialZeroWhateverItsSize)
{
    // Small ids are found by index, large ones by search: both must agree.
    const std::uint32_t made[] = {5, 1023, 1024, 70000, 0xFFFFFFFFu};
    for (std::uint32_t id : made) {
        table().setMaterial(id);
        // The remainder plus one keeps the frictions apart and never 0: 5 gives 0.006, 1023 gives
        // 0.024, 1024 gives 0.025, 70000 gives 0.001 and 0xFFFFFFFF gives 0.296. A lookup that
        // lands on the wrong record therefore shows.
        table().getMaterialPtr()->m_friction = 0.001f * static_cast<float>(id % 1000 + 1);
    }
    // Mostly direct neighbours of the ids made, where a search that is off by one would return
    // somebody else's record.
    const std::uint32_t missing[] = {0, 4, 6, 1022, 1025, 69999, 0xFFFFFFFEu};
    for (std::uint32_t id : missing)
        EXPECT_EQ(table().getFrictionForMaterial(id), 1.0f) << id << ": no record and no material 0";
    // Made only now, so the same missing ids are checked both without and with a material 0.
    table().setMaterial(0);
    table().getMaterialPtr()->m_friction = 0.25f;
    for (std::uint32_t id : made)
        EXPECT_EQ(table().getFrictionForMaterial(id), 0.001f * static_cast<float>(id % 1000 + 1)) << id;
    for (std::uint32_t id : missing)
        EXPECT_EQ(table().getFrictionForMaterial(id), 0.25f) << id << ": material 0 stands in";
    // A value changed through the record is read at the next ask.
    table().getMaterialPtr(1024)->m_friction = 0.5f;
    table().getMaterialPtr(5)->m_friction = 0.75f;
    EXPECT_EQ(table().getFrictionForMaterial(1024), 0.5f);
    EXPECT_EQ(table().getFrictionForMaterial(5), 0.75f);
    EXPECT_EQ(materialPhysics->getFrictionForMaterial(5), 0.75f);
}

TEST_F(MaterialTable, CellsNeedBothGroupsAndSetCellTheActiveAttackGroup)
{
    EXPECT_EQ(table().getCell(5, kNoMaterialGroup), nullptr);
    EXPECT_EQ(table().getCreateCell(kNoMaterialGroup, 5), nullptr);
    EXPECT_EQ(table().getCreateCell(5, kNoMaterialGroup), nullptr);
    // Without arguments the active groups are used, and a fresh table has neither.
    EXPECT_EQ(table().getCreateCell(), nullptr);
    EXPECT_EQ(table().getCell(5, 6), nullptr) << "getCell creates nothing";

    table().setCell(6, 3.0f);
    EXPECT_EQ(static_cast<MaterialManager&>(table()).materialListText(), "") << "setCell without an attack group";

    table().setAttGroup(5);
    table().setDefGroup(6);
    // Uses the active pair (5, 6). The pointer is kept to show below that later calls reach this
    // same cell and do not replace it.
    MMCell* cell = table().getCreateCell();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->m_damageMod, 1.0f);
    EXPECT_EQ(table().getCell(), cell);
    EXPECT_EQ(table().getCreateCell(5, 6), cell);
    // Writes into the existing cell, so the change is visible through the pointer taken earlier.
    table().setCell(6, 3.0f);
    EXPECT_EQ(cell->m_damageMod, 3.0f);
    table().removeAll();
    EXPECT_EQ(table().getCell(5, 6), cell) << "removeAll changes nothing";
}

TEST_F(MaterialTable, EffectKeysAreUpperBoundsAndTheFirstTemplateOfAKeyStays)
{
    TestTemplate* a = addTemplate("SparkA");
    TestTemplate* b = addTemplate("SparkB");
    TestTemplate* c = addTemplate("SparkC");
    MMCell cell;
    EXPECT_EQ(cell.getEffectTemplate(0.5f), nullptr);
    cell.setEffectTemplate("SparkA", 0.3f);
    EXPECT_EQ(a->preCaches, 1) << "the template is loaded when set";
    // Even NaN, which compares false with every number, must find the only entry.
    for (float key : {-4.0f, 0.0f, 0.9f, 7.0f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(cell.getEffectTemplate(key), a) << "one entry answers any key: " << key;
    cell.setEffectTemplate("SparkB", 1.0f);
    // The key 1.0 is taken by SparkB, so SparkC gets no entry, yet it is still loaded. The unknown
    // name adds nothing either, which leaves two entries.
    cell.setEffectTemplate("SparkC", 1.0f);
    cell.setEffectTemplate("NoSuchTemplate", 0.6f);
    EXPECT_EQ(c->preCaches, 1);
    EXPECT_EQ(cell.m_effectTemplates.size(), 2u);
    // The entry chosen is the first whose key is not below the one asked for: 0.3 still gives
    // SparkA, 0.5 gives SparkB. Above the last key, as with 5.0, the last entry answers.
    struct Case {
        float key;
        const IObjectTemplate* effect;
    } cases[] = {{0.1f, a}, {0.3f, a}, {0.5f, b}, {1.0f, b}, {5.0f, b}, {-1.0f, a}};
    for (const Case& k : cases)
        EXPECT_EQ(cell.getEffectTemplate(k.key), k.effect) << k.key;

    // Through the table: groups as for the damage modifier, no fallback to a
    // default effect.
    define(table(), 1, 2, 3);
    table().setAttGroup(2);
    table().setCell(3, 1.0f, "SparkC");
    EXPECT_EQ(table().getEffectTemplate(1, 1, 0.2f), c);
    EXPECT_EQ(table().getEffectTemplate(1, 9, 0.2f), nullptr) << "no record 9 and no material 0";
    // Attack group 8 with defence group 3 of material 1 has no cell, and here that means null.
    define(table(), 4, 8, 8);
    EXPECT_EQ(table().getEffectTemplate(4, 1, 0.2f), nullptr) << "no cell";
}

TEST_F(MaterialTable, FactoryAnswersOnlyItsInterfaces)
{
    IBase* made = MaterialManager::create(IID_IMaterialManager, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->queryInterface(IID_IBase), made);
    EXPECT_EQ(made->queryInterface(IID_IArmor), nullptr);
    // The existing object only serves as a non-null outer argument, which create refuses.
    EXPECT_EQ(MaterialManager::create(IID_IMaterialManager, made), nullptr) << "no outer objects";
    made->release();
    EXPECT_EQ(MaterialManager::create(IID_IArmor, nullptr), nullptr);
}

} // namespace

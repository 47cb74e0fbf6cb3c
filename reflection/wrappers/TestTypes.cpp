#include "reflection/wrappers/TestTypes.h"

#include "core/strings/StringUtils.h"
#include "reflection/trees/TreeFiles.h"
#include "reflection/templates/ValueKindLayouts.h"

namespace vorn::mox2 {

std::vector<TestStruct*> test_struct_vec;
W_Test* w_test = reinterpret_cast<W_Test*>(1);

namespace {
const char* testSimpleEnumNames[] = {"Value1", "Value2"};
const char* testComplexEnumNames[] = {"Value1", "Value2", "Value3"};
const TestStruct::TestComplexEnum testComplexEnumValues[] = {
    TestStruct::TestComplexEnum::Value1, TestStruct::TestComplexEnum::Value2, TestStruct::TestComplexEnum::Value3};

template <class C>
WrapperBase* onClass(WrapperBase* w) {
    return w->setClassType(createType<C*>());
}
} // namespace

TestStruct::TestStruct() {
    static int counter = 0;
    num = counter++;
    val = 7 * num;
    is_active = (val & 1) != 0;
    const float product = static_cast<float>(num) * 3.14f;
    fval = product;
    dval = 2.0 * static_cast<double>(num) * static_cast<double>(3.14f);
    m_name = formatString("test_%d_%d", num, val);
    vec = Vec4(1.0f, 2.0f, 3.0f, 4.0f);
    sphere = Sphere(Vec3(4.0f, 5.0f, 6.0f), false);
    ts2 = &innerRecord;
    innerRecord.num = 10 * num;
    innerRecord.val = 100 * val;
    complex_type.text = "test";
    complex_type.sphere = Sphere(Vec3(4.0f, 5.5f, 6.0f), true);
    complex_type.vec = Vec3(1.1f, 2.0f, 3.3f);
    randDist = RandomDistribution();
    overtimeDist = OverTimeDistribution(1.0f);
}

W_Console* w_console() { return reinterpret_cast<W_Console*>(1); }

void add_test_structs(int count) {
    for (int i = 0; i < count; ++i) test_struct_vec.push_back(new TestStruct());
}

void reset_test_structs() {
    for (TestStruct* t : test_struct_vec) delete t;
    test_struct_vec.clear();
    test_struct_vec.push_back(new TestStruct());
    test_struct_vec.push_back(new Test_Struct_Inh());
    test_struct_vec.push_back(new TestStruct());
}

void test_raw_tree(int count) {
    test_struct_vec.clear();
    for (int i = 0; i < count; ++i) {
        auto* t = new TestStruct();
        t->num = 1;
        t->val = 2;
        t->fval = 3.0f;
        t->dval = 4.0;
        t->is_active = true;
        t->m_name = "TEST_5.0";
        t->vec = Vec4(1.0f, 2.0f, 3.0f, 4.0f);
        t->ts2->num = 100;
        t->ts2->val = 200;
        test_struct_vec.push_back(t);
    }
}

std::vector<TestStruct*>& test_structs() { return test_struct_vec; }
std::vector<TestStruct*>& test_structs_obj(W_Test*) { return test_struct_vec; }

const char* get_test_struct_name(W_Test*, std::vector<TestStruct*>&, const std::vector<TestStruct*>::iterator& it) {
    return (*it)->name().c_str();
}

Sub_Group* get_sub_group(TestStruct* t) { return reinterpret_cast<Sub_Group*>(t); }

void add_test_wrappers() {
    Wrapper_Man& m = *wrapMan;
    m.addType(new WTypeEnum<TestStruct::TestSimpleEnum>("TestSimpleEnum", 2, testSimpleEnumNames));
    m.addType(new WTypeEnum<TestStruct::TestComplexEnum>("TestComplexEnum", 3, testComplexEnumNames,
                                                          testComplexEnumValues));

    test_struct_vec.push_back(new TestStruct());
    test_struct_vec.push_back(new Test_Struct_Inh());
    test_struct_vec.push_back(new TestStruct());

    m.add(onClass<W_WrapperTest>(createVar("test", &w_test)));
    m.add(onClass<W_Test>(createFunc("test_raw_tree", &test_raw_tree)->addDefArg([] {
        WType* t = createType<int>();
        const int ten = 10;
        t->setVal(&ten);
        return t;
    }())));
    m.add(onClass<W_Test>(createFunc("add_test_structs", &add_test_structs)));
    m.add(createFileHandlingWrapper<W_Test>("test_trees/test_structs"));
    m.add(createObjCreator<TestStruct>("TestStruct"));
    m.add(createObjVarProp("num", &TestStruct::num));
    m.add(createObjVarProp("val", &TestStruct::val));
    m.add(createObjVar("read_val", &TestStruct::val)->setIsReadProperty(true));
    m.add(createObjVarProp("fval", &TestStruct::fval));
    m.add(createObjVarProp("dval", &TestStruct::dval));
    m.add(createObjVarProp("is_active", &TestStruct::is_active));
    m.add(createObjVarProp("vec", &TestStruct::vec));
    m.add(createObjVarProp("sphere", &TestStruct::sphere));
    m.add(createObjVarProp("complex_type", &TestStruct::complex_type));
    m.add(createObjVarProp("complex_type_mirror", &TestStruct::complex_type));
    m.add(createObjVarProp("randDist", &TestStruct::randDist));
    m.add(createObjVarProp("overtimeDist", &TestStruct::overtimeDist));
    m.add(createObjVarProp("testSimpleEnum", &TestStruct::testSimpleEnum));
    m.add(createObjVarProp("testComplexEnum", &TestStruct::testComplexEnum));
    m.add(createObjVarProp("new_val", &Test_Struct_Inh::new_val));
    m.add(createObjFunc("sub_group", &get_sub_group));
    m.add(onClass<Sub_Group>(createObjVarProp("vec", &TestStruct::vec)));
    auto* meth = createMeth("test_meth", &TestStruct::test_meth);
    WType* yes = createType<bool>();
    const bool t = true;
    yes->setVal(&t);
    meth->addDefArg(yes);
    meth->setHelp("Simple test method for adding values");
    m.add(meth);
    m.add(createObjVar("ts2", &TestStruct::ts2));
    m.add(createMethProp("name", &TestStruct::name, &TestStruct::set_name));
    m.add(createObjVarProp("num", &Test_Struct2::num));
    m.add(createObjVarProp("val", &Test_Struct2::val));
    auto* list = createNamePropList<W_Test>("test_vec", &test_structs_obj, &get_test_struct_name);
    list->setIsMutable();
    list->itemWrapper()->setUseDowncastOnReturn(true);
    m.add(list);
    static float testVal = 3.14f;
    m.add(onClass<W_Test>(createVarProp("test_val", &testVal)));
    m.add(createObjCreator<Test_Struct_Inh>("Test_Struct_Inh"));
    m.addInheritance<TestStruct, Test_Struct_Inh>();
}

} // namespace vorn::mox2

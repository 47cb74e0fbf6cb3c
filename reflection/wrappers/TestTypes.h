#pragma once
// The reflection self-test records: a record with members of every value
// kind the library supports (compound, enumerated, streamed, pointer), a
// derived record, an inner record and the tag classes under which the test
// functions hang. add_test_wrappers binds them at start-up; the tree-file
// self-test and the unit tests run on them.

#include "reflection/values/ValueKinds.h"
#include "reflection/templates/ComplexTypes.h"

#include <string>
#include <vector>

namespace vorn::mox2 {

struct Test_Struct2 {
    int num = 0;
    int val = 0;
};

struct Complex_Type {
    std::string text;
    Sphere sphere;
    Vec3 vec;
};

class TestStruct {
public:
    enum class TestSimpleEnum : int { Value1 = 0, Value2 = 1 };
    enum class TestComplexEnum : int { Value1 = 255, Value2 = 23, Value3 = -4 };

    TestStruct();
    virtual ~TestStruct() = default;
    TestStruct(const TestStruct&) = delete;
    TestStruct& operator=(const TestStruct&) = delete;

    const std::string& name() const { return m_name; }
    virtual void set_name(const std::string& text) { m_name = text; }
    float test_meth(int a, float x, bool multiply) {
        return multiply ? x * static_cast<float>(a) : x + static_cast<float>(a);
    }

    Test_Struct2 innerRecord;
    Test_Struct2* ts2;
    Complex_Type complex_type;
    int num;
    int val;
    float fval;
    double dval;
    bool is_active;
    Vec4 vec;
    Sphere sphere;
    std::string m_name;
    RandomDistribution randDist;
    OverTimeDistribution overtimeDist;
    TestSimpleEnum testSimpleEnum = TestSimpleEnum::Value1;
    TestComplexEnum testComplexEnum = TestComplexEnum::Value1;
};

class Test_Struct_Inh : public TestStruct {
public:
    int new_val = 0;
};

// Tag classes: node types only, never constructed.
class Sub_Group {};
class W_Test {};
class W_Console {};
class W_WrapperTest {};

extern std::vector<TestStruct*> test_struct_vec;
extern W_Test* w_test;
W_Console* w_console();

void add_test_structs(int count);
// Deletes the self-test records and makes the three of the start afresh.
void reset_test_structs();
void test_raw_tree(int count);
std::vector<TestStruct*>& test_structs();
std::vector<TestStruct*>& test_structs_obj(W_Test*);
const char* get_test_struct_name(W_Test*, std::vector<TestStruct*>& v, const std::vector<TestStruct*>::iterator& it);
Sub_Group* get_sub_group(TestStruct* t);

void add_test_wrappers();

} // namespace vorn::mox2

namespace vorn {
template <>
struct ComplexLayout<mox2::Complex_Type> {
    static std::string& c0(mox2::Complex_Type& v) { return v.text; }
    static mox2::Sphere& c1(mox2::Complex_Type& v) { return v.sphere; }
    static mox2::Vec3& c2(mox2::Complex_Type& v) { return v.vec; }
};
using WTypeComplexTestType = WTypeComplexTripple<mox2::Complex_Type, std::string, mox2::Sphere, mox2::Vec3>;
} // namespace vorn

#!/usr/bin/env python3
# Seed settings trees for the settings tree loader, written to
# fuzz/corpus/settings_tree/: the self-test records below "testRoot", well
# formed and hostile.
import os

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "settings_tree")
HEADER = '<?xml version="1.0"?>\n'


def element(name, type_text="", pairs=(), children=(), indent=""):
    out = indent + "<" + name
    if type_text:
        out += "\n" + indent + '    TYPE = "' + type_text + '"'
    for key, value in pairs:
        out += "\n" + indent + "    " + key + ' = "' + value + '"'
    out += ">\n"
    for child in children:
        out += child(indent + "    ")
    return out + indent + "</" + name + ">\n"


def node(name, type_text="", pairs=(), children=()):
    return lambda indent: element(name, type_text, pairs, children, indent)


def tree(*top, version="1.1"):
    return HEADER + element("WRAPPER_TREE", "", [("VERS", version)], top)


def record(name, type_text, extra=(), num="1", vec="1/2/3/4"):
    pairs = [("complex_type", "text!4/5.5/6|true?1.1/2/3.3"), ("dval", "2.5"), ("fval", "0.25"),
             ("is_active", "true"), ("name", name), ("num", num), ("overtimeDist", "0/1"),
             ("randDist", "CRDNormal/2/0.5/true"), ("sphere", "4/5/6|false"), ("testComplexEnum", "Value3"),
             ("testSimpleEnum", "Value2"), ("val", "7"), ("vec", vec)] + list(extra)
    return node(name, type_text, pairs, [node("sub_group", "", [("vec", "9/8/7/6")]),
                                         node("ts2", "", [("num", "3"), ("val", "4")])])


def test_root(*items, test_val="2.5"):
    return node("testRoot", "", [("test_val", test_val)], [node("test_vec", "", [], items)])


seeds = {
    "full.wst": tree(test_root(record("first", "TestStruct"),
                               record("second", "Test_Struct_Inh", [("new_val", "5")]),
                               node("gone", "nil"))),
    "hostile_values.wst": tree(test_root(
        record("odd", "TestStruct", [("dval", "1e999"), ("fval", "-nan"), ("testComplexEnum", "99"),
                                     ("testSimpleEnum", "NoSuchValue"), ("sphere", "x|y"),
                                     ("complex_type", "!!??"), ("randDist", "CRDBogus/"),
                                     ("overtimeDist", "-5/1e30/7")],
               num="-2147483649", vec="1/2"),
        record("", "Test_Struct_Inh", [("new_val", "")]), test_val="")),
    "unknown_property.wst": tree(test_root(record("a", "TestStruct"),
                                           record("b", "TestStruct", [("no_such_thing", "1")]))),
    "unknown_node.wst": tree(node("testRoot", "", [], [node("nowhere", "", [("x", "1")]),
                                                      node("test_vec", "", [], [record("c", "TestStruct")])])),
    "bad_creator.wst": tree(test_root(record("d", "NoSuchCreator"), record("e", "int"))),
    "not_a_list.wst": tree(node("testRoot", "", [], [
        node("test_vec", "TestStruct", [("num", "3")], [record("f", "TestStruct")]),
        node("test_val", "TestStruct"),
        node("test_vec", "", [], [node("g", "Test_Struct_Inh", [], [node("ts2", "TestStruct"),
                                                                   node("sub_group", "nil")])])])),
    "other_root.wst": tree(node("console", "", [("enableBinarySave", "true")])),
    "old_version.wst": tree(test_root(record("h", "TestStruct")), version="1.0"),
    "deep.wst": HEADER + '<WRAPPER_TREE VERS="1.1"><testRoot><test_vec>' + "<x>" * 300 + "</x>" * 300
                + "</test_vec></testRoot></WRAPPER_TREE>",
    "one_line.wst": HEADER + '<!-- c --><WRAPPER_TREE VERS="1.1"><testRoot test_val=4><test_vec>'
                    + '<"a b" TYPE="TestStruct" num=5 name="two\nlines" TYPE="Test_Struct_Inh"/>'
                    + '<c TYPE="TestStruct" type="x"></d></test_vec></testRoot></WRAPPER_TREE>',
}

os.makedirs(HERE, exist_ok=True)
for name, text in seeds.items():
    with open(os.path.join(HERE, name), "w", encoding="utf-8", newline="") as f:
        f.write(text)

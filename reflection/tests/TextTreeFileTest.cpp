/*
 * Checks the text form of string trees in both directions: the exact layout the writer produces,
 * the variants the reader accepts, the messages for broken input and the replacement of characters
 * the form cannot hold. Texts go through parse, which copies them into a flat image and unflattens
 * that into a tree; errorOf wraps the same path and turns the exception into its message.
 */
#include "TreeFixture.h"

#include "reflection/trees/TextTreeFile.h"

using namespace vorn;

namespace {

// The size is passed along, so the text need not end at a zero byte. A malformed text leaves
// through an exception and no tree is returned.
StringTree parse(const std::string& text) {
    FlatStringTree image;
    image.assign(text.data(), static_cast<unsigned>(text.size()));
    StringTree t;
    unflattenStringTree(image, t);
    return t;
}

std::string errorOf(const std::string& text) {
    try {
        parse(text);
    } catch (const WrapperExeception& e) {
        return e.msg();
    }
    return "no error";
}

const char* const kHead = "<?xml version=\"1.0\"?>\n";

TEST(TextTreeFile, WritesTheDocumentedLayoutAndReadsItBack) {
    StringTree root;
    StringTree& target = prepareStringTreeForSaving(root, "");
    target.m_children.emplace_back();
    StringTree& A = target.m_children.back();
    A.m_name = "A";
    A.m_value = "B";
    // Pairs built by hand carry -1 as their line; the reader fills in a real one.
    A.m_pairs.push_back({"C", "D", -1});
    A.m_children.emplace_back();
    A.m_children.back().m_name = "E";
    FlatStringTree out;
    flattenStringTree(root, out, WNodePtr());
    const std::string expected = std::string(kHead) +
                                 "<WRAPPER_TREE\n    VERS = \"1.1\">\n    <A\n        TYPE = \"B\"\n"
                                 "        C = \"D\">\n        <E>\n        </E>\n    </A>\n</WRAPPER_TREE>\n";
    EXPECT_EQ(std::string(out.m_data, out.m_size), expected);

    const StringTree back = parse(expected);
    ASSERT_EQ(back.m_children.size(), 1u);
    EXPECT_EQ(back.m_children[0].m_value, "B");
    EXPECT_EQ(back.m_children[0].m_pairs[0].m_value, "D");
    EXPECT_EQ(back.m_children[0].m_pairs[0].m_line, 5);  // its first attribute's line
    EXPECT_EQ(back.m_children[0].m_children[0].m_name, "E");
}

TEST(TextTreeFile, ReaderVariants) {
    // The reader accepts unquoted values, blanks around '=' and after '<', and a closing tag with
    // another name, so </Z> closes Y. Of two TYPE attributes the last wins, and lower-case "type"
    // is an ordinary pair.
    StringTree t = parse(std::string(kHead) + "<!-- c --><R><X a=1 b = \"two words\"/><Y TYPE=\"p\" TYPE=\"q\" "
                                              "type=\"r\"></Z>< W ></W></R>");
    ASSERT_EQ(t.m_children.size(), 3u);
    EXPECT_EQ(t.m_children[0].m_pairs[1].m_value, "two words");
    EXPECT_EQ(t.m_children[1].m_value, "q");
    EXPECT_EQ(t.m_children[1].m_pairs[0].m_name, "type");
    EXPECT_EQ(t.m_children[2].m_name, "W");
    EXPECT_TRUE(parse(kHead).m_name.empty());
    StringTree lf = parse(std::string(kHead) + "<R v=\"a\nb\"/>");
    EXPECT_EQ(lf.m_pairs[0].m_value, "a\nb");
    EXPECT_EQ(line, 3);
}

TEST(TextTreeFile, RefusesBrokenTexts) {
    const std::string h = kHead;
    struct Row {
        std::string text, msg;
    } rows[] = {
        {"", "Wrong version: , expected: <?xml version=\"1.0\"?>"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><R/>",
         "Wrong version: <?xml version=\"1.0\" encoding=\"UTF-8\"?>, expected: <?xml version=\"1.0\"?>"},
        {h + "<R VERS=\"1.0\"/>", "Wrong version: 1.0, should be: 1.1"},
        {h + "<R / >", "Expected '>' after '/'"},
        {h + "<R><!-- a > b --></R>", "Expected '<'"},
        {h + "<R>text</R>", "Expected '<'"},
        {h + "<R></R x>", "Expected '>'"},
        {h + "<R><S>", "Expected '<'"},
        {h + "<R a=\"unterminated", "Expected '<'"},
        {h + "<R a", "Expected '<'"},
        {h + "<R><!-- never closed", "Expected '<'"},
    };
    for (const Row& r : rows) EXPECT_EQ(errorOf(r.text), r.msg) << r.text;
    std::string deep = h;
    // The tags are never closed, so the depth limit has to be reported before the end of the input
    // is.
    for (int i = 0; i < kMaxTreeDepth + 5; ++i) deep += "<a>";
    EXPECT_EQ(errorOf(deep), "Too deep nesting");
}

TEST(TextTreeFile, TextsTheFormCannotCarryAreMadeSafe) {
    StringTree root;
    root.m_name = "odd name";
    root.m_pairs.push_back({"k", "say \"hi\"\nnow", -1});
    root.m_children.emplace_back();
    root.m_children.back().m_name = "!bang";
    FlatStringTree out;
    flattenStringTree(root, out, WNodePtr());
    const StringTree back = parse(std::string(out.m_data, out.m_size));
    EXPECT_EQ(back.m_name, "odd name");
    // Double quotes become single ones and a line break becomes a blank, so the value changes once
    // and can then be written in quotes.
    EXPECT_EQ(back.m_pairs[0].m_value, "say 'hi' now");
    EXPECT_EQ(back.m_children[0].m_name, "!bang");

    // A made-safe name is written as its safe form is: once safe, the text
    // no longer changes from one save to the next.
    for (const char* name : {"a\"b\"", "say \"hi\"", "two\nlines", "plain"}) {
        const std::string once = safeTreeName(name);
        StringTree named;
        named.m_name = name;
        FlatStringTree image;
        flattenStringTree(named, image, WNodePtr());
        const std::string read = parse(std::string(image.m_data, image.m_size)).m_name;
        EXPECT_EQ(safeTreeName(read), once) << name;
    }
    // This name has no blank and stays bare. The next one gets a blank in place of its line break
    // and is therefore put in quotes.
    EXPECT_EQ(safeTreeName("a\"b\""), "a'b'");
    EXPECT_EQ(safeTreeName("two\nlines"), "\"two lines\"");
}

} // namespace

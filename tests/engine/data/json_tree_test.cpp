#include "engine/data/JsonTree.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace engine;

namespace {
std::unique_ptr<JsonTree> mustParse(const std::string& text) {
    auto tree = JsonTree::parse(text);
    EXPECT_TRUE(tree) << text;
    return tree;
}

std::vector<std::string> namesOf(const JsonNode& node) {
    std::vector<std::string> names;
    for (JsonNode child : node) names.push_back(child.name());
    return names;
}
}  // namespace

TEST(JsonTreeTest, ItemsMatchWithoutCaseAndTheFirstOfDuplicatesWins) {
    auto tree = mustParse(R"({"Name":"first","name":"second","NAME":"third","other":1})");
    JsonNode root = tree->root();
    EXPECT_EQ(root.getString("name"), "first");
    EXPECT_EQ(root.getString("nAmE"), "first");
    EXPECT_STREQ(root.item("name").name(), "Name");
    EXPECT_FALSE(root.item("nam").isPresent());
    EXPECT_FALSE(root.item("names").isPresent());
    // Every duplicate stays, in document order, with its own name.
    EXPECT_EQ(namesOf(root), (std::vector<std::string>{"Name", "name", "NAME", "other"}));
    EXPECT_EQ(root.at(2).asString(), "third");
}

// Objects this large are looked up through a table of their names: the same rule holds, for
// names that share length and first and last letters too, and a table never outlives its tree.
TEST(JsonTreeTest, LargeObjectsKeepTheFirstMatchWithoutCase) {
    auto largeObject = [](const std::string& tail) {
        std::string text = "{";
        for (int i = 0; i < 40; ++i) text += "\"k" + std::to_string(i) + "x\":" + std::to_string(i) + ",";
        return text + tail + "}";
    };
    auto tree = mustParse(largeObject(R"("Size":1,"size":2,"sIZE":3,"SaaE":4,"SbbE":5,"":6,"last":7)"));
    JsonNode root = tree->root();
    ASSERT_GE(root.size(), 40u);
    EXPECT_EQ(root.getInt("SIZE"), 1);
    EXPECT_STREQ(root.item("size").name(), "Size");
    EXPECT_EQ(root.getInt("sbbe"), 5);
    EXPECT_EQ(root.getInt("saae"), 4);
    EXPECT_EQ(root.getInt(""), 6);
    EXPECT_EQ(root.getInt("K17X"), 17);
    EXPECT_EQ(root.getInt("LAST"), 7);
    for (const char* absent : {"scce", "siz", "sizes", "k40x", "k1", "lastt"}) EXPECT_FALSE(root.hasItem(absent)) << absent;

    // Another tree, likely at the same addresses, with other values under the same names.
    tree.reset();
    auto other = mustParse(largeObject(R"("size":9,"Size":8,"last":0)"));
    EXPECT_EQ(other->root().getInt("Size"), 9);
    EXPECT_EQ(other->root().getInt("last"), 0);
    EXPECT_FALSE(other->root().hasItem("sbbe"));
}

// A save's ids share length and first and last letters (stage ids "100101" to "110010"),
// names run past eight bytes, and bytes of 0x80 and above are no letters: each lookup of a
// large object still finds the first member equal without regard to ASCII case, or none.
TEST(JsonTreeTest, LargeObjectLookupsHoldForLookalikeLongAndNonAsciiNames) {
    std::string text = "{";
    for (int chapter = 1; chapter <= 100; ++chapter) {
        for (int stage = 1; stage <= 10; ++stage) {
            const int id = 100000 + chapter * 100 + stage;
            text += "\"" + std::to_string(id) + "\":" + std::to_string(id) + ",";
        }
    }
    text += "\"chapter_progress_Alpha\":1,\"CHAPTER_PROGRESS_alpha\":2,\"chapter_progress_beta\":3,"
            "\"\xC3\x81\":4,\"\xC3\xA1\":5,\"\xC3\x81x\":6,\"Zz\":7,\"@[\":8,\"`{\":9,\"abc\":10}";
    auto tree = mustParse(text);
    JsonNode root = tree->root();
    ASSERT_EQ(root.size(), 1010u);
    for (int chapter = 1; chapter <= 100; ++chapter) {
        for (int stage = 1; stage <= 10; ++stage) {
            const int id = 100000 + chapter * 100 + stage;
            ASSERT_EQ(root.getInt(std::to_string(id), -1), id);
        }
    }
    const struct {
        const char* name;
        int value;  // -1: absent
    } cases[] = {
        {"CHAPTER_PROGRESS_ALPHA", 1}, {"chapter_progress_alpha", 1}, {"Chapter_Progress_Beta", 3},
        {"chapter_progress_gamma", -1}, {"chapter_progress_alph", -1}, {"chapter_pr0gress_beta", -1},
        {"aBC", 10}, {"axc", -1}, {"abd", -1}, {"\xC3\x81", 4}, {"\xC3\xA1", 5},
        {"\xC3\x81X", 6}, {"\xC3\xA1x", -1}, {"zZ", 7}, {"@[", 8}, {"`{", 9}, {"`[", -1},
        {"100100", -1}, {"110011", -1}, {"100111", -1}, {"10010", -1}, {"1001011", -1}, {"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(root.getInt(c.name, -1), c.value) << c.name;
    EXPECT_STREQ(root.item("chapter_PROGRESS_alpha").name(), "chapter_progress_Alpha");
}

// Objects of a layout's size (some 10 to 60 members) read in turn, several at once, with
// small objects read between their lookups: each lookup answers from its own object, the
// first match without regard to case, names alike in length and last bytes told apart.
TEST(JsonTreeTest, ObjectsReadInTurnAnswerFromTheirOwnMembers) {
    const char* const names[] = {"Name", "Tag", "ActionTag", "RotationSkewX", "RotationSkewY", "Scale9OriginX",
                                 "Scale9OriginY", "ctype", "Children", "FileData", "rotationskewx", "NAME"};
    std::string text = "[";
    const int objects = 7;
    for (int o = 0; o < objects; ++o) {
        text += o ? ",{" : "{";
        // Objects of 12 up to 60 members: padding members first, the names above after them.
        for (int p = 0; p < o * 8; ++p) text += "\"pad" + std::to_string(p) + "\":0,";
        for (size_t n = 0; n < std::size(names); ++n) {
            text += "\"" + std::string(names[n]) + "\":" + std::to_string(o * 100 + static_cast<int>(n)) + ",";
        }
        text += "\"Size\":{\"X\":" + std::to_string(o) + ",\"Y\":1}}";
    }
    auto tree = mustParse(text + "]");
    const JsonNode root = tree->root();
    const struct {
        const char* name;
        int index;  // into names; -1 absent
    } cases[] = {
        {"name", 0}, {"NAME", 0}, {"tag", 1}, {"actiontag", 2}, {"ROTATIONSKEWX", 3}, {"rotationskewy", 4},
        {"scale9originx", 5}, {"Scale9OriginY", 6}, {"CTYPE", 7}, {"children", 8}, {"filedata", 9},
        {"RotationSkewZ", -1}, {"otationSkewX", -1}, {"Tags", -1}, {"", -1}, {"pad99", -1},
    };
    for (int round = 0; round < 3; ++round) {
        for (const auto& c : cases) {
            for (int o = 0; o < objects; ++o) {
                const JsonNode object = root.at(static_cast<size_t>(o));
                ASSERT_GE(object.size(), 12u);
                EXPECT_EQ(object.item("Size").getInt("x", -1), o);
                EXPECT_EQ(object.getInt(c.name, -1), c.index < 0 ? -1 : o * 100 + c.index) << c.name << " in " << o;
                if (o >= 4) {
                    EXPECT_EQ(object.getInt("PAD31", -1), 0);
                }
            }
        }
    }
    EXPECT_STREQ(root.at(3).item("rotationSKEWx").name(), "RotationSkewX");
}

TEST(JsonTreeTest, ChildrenKeepDocumentOrderWithNamesAndIndexes) {
    auto tree = mustParse(R"({"z":{"b":1,"a":2},"list":[10,"x",null,true,false,{"k":[]}],"e":{}})");
    JsonNode root = tree->root();
    EXPECT_TRUE(root.isObject());
    EXPECT_EQ(namesOf(root), (std::vector<std::string>{"z", "list", "e"}));
    EXPECT_EQ(namesOf(root.item("z")), (std::vector<std::string>{"b", "a"}));

    JsonNode list = root.item("list");
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.size(), 6u);
    const JsonType kinds[] = {JsonType::Number, JsonType::String, JsonType::Null,
                              JsonType::True,   JsonType::False,  JsonType::Object};
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list.at(i).type(), kinds[i]) << i;
        EXPECT_STREQ(list.at(i).name(), "") << i;
    }
    EXPECT_TRUE(list.at(2).isNull());
    EXPECT_TRUE(list.at(3).isBool() && list.at(3).isTrue());
    EXPECT_TRUE(list.at(4).isBool() && !list.at(4).isTrue());
    EXPECT_EQ(list.at(5).item("k").size(), 0u);
    EXPECT_TRUE(list.at(5).item("k").isArray());

    // Past the end, and indexes into scalars, are absent; absent nodes chain safely.
    EXPECT_FALSE(list.at(6).isPresent());
    EXPECT_FALSE(list.at(0).at(0).isPresent());
    EXPECT_FALSE(root.item("missing").item("deeper").at(3).isPresent());
    EXPECT_EQ(root.item("missing").size(), 0u);
    EXPECT_EQ(root.item("missing").type(), JsonType::Null);
    EXPECT_FALSE(root.item("missing").isNull());
    EXPECT_EQ(root.item("e").size(), 0u);
    EXPECT_EQ(root.item("list").at(0), list.at(0));
}

TEST(JsonTreeTest, TypedGettersGiveTheDefaultForOtherKinds) {
    auto tree = mustParse(R"({"i":42,"neg":-7,"f":2.9,"nf":-2.9,"s":"text","esc":"a\u0000b\u00e9",
        "t":true,"n":null,"o":{"x":1},"a":[1],"big":1e20,"nbig":-1e20,"u":3000000000,
        "i64":-3000000000,"u64":18446744073709551615})");
    JsonNode root = tree->root();
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
    };
    const Case cases[] = {
        {"i", 42, 42.0f, "dflt"},
        {"neg", -7, -7.0f, "dflt"},
        {"f", 2, 2.9f, "dflt"},  // truncated toward zero
        {"nf", -2, -2.9f, "dflt"},
        {"s", -1, -1.0f, "text"},
        {"t", -1, -1.0f, "dflt"},
        {"n", -1, -1.0f, "dflt"},
        {"o", -1, -1.0f, "dflt"},
        {"a", -1, -1.0f, "dflt"},
        {"missing", -1, -1.0f, "dflt"},
        {"big", INT_MAX, 1e20f, "dflt"},  // saturated
        {"nbig", INT_MIN, -1e20f, "dflt"},
        {"u", INT_MAX, 3e9f, "dflt"},
        {"i64", INT_MIN, -3e9f, "dflt"},
        {"u64", INT_MAX, 1.8446744e19f, "dflt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(root.getInt(c.key, -1), c.asInt);
        EXPECT_FLOAT_EQ(root.getFloat(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(root.getString(c.key, "dflt"), c.asString);
    }
    EXPECT_DOUBLE_EQ(root.getDouble("f"), 2.9);
    EXPECT_EQ(root.getString("esc"), std::string("a\0b\xc3\xa9", 5));
    EXPECT_STREQ(root.getCString("s"), "text");
    EXPECT_EQ(root.getCString("i"), nullptr);
    EXPECT_TRUE(root.hasItem("N"));
}

TEST(JsonTreeTest, MalformedTextGivesNullAndALogLineWithoutTheText) {
    const char* texts[] = {
        "",
        "   ",
        "{",
        R"({"secret":})",
        R"({"secret":1,})",
        "[1,]",
        R"({"a":1} trailing)",
        "nul",
        R"({"secret": "unterminated)",
        "\xff\xfe",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        LogCapture capture;
        EXPECT_EQ(JsonTree::parse(text, "server answer"), nullptr);
        ASSERT_EQ(capture.entries().size(), 1u);
        EXPECT_TRUE(capture.contains("server answer"));
        EXPECT_FALSE(capture.contains("secret"));
    }
    // Scalars are valid documents.
    EXPECT_EQ(mustParse(" 12 ")->root().asInt(), 12);
    EXPECT_EQ(mustParse("\"s\"")->root().asString(), "s");
}

TEST(JsonTreeTest, NestingIsLimitedToTheMaximumDepth) {
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += i % 2 ? "{\"k\":" : "[";
        text += "0";
        for (int i = depth - 1; i >= 0; --i) text += i % 2 ? "}" : "]";
        return text;
    };
    auto deepest = JsonTree::parse(nested(JsonTree::kMaxDepth));
    ASSERT_TRUE(deepest);
    JsonNode node = deepest->root();
    int depth = 0;
    while (node.size() == 1) node = node.at(0), ++depth;
    EXPECT_EQ(depth, JsonTree::kMaxDepth);
    EXPECT_TRUE(node.isNumber());

    LogCapture capture;
    EXPECT_EQ(JsonTree::parse(nested(JsonTree::kMaxDepth + 1)), nullptr);
    EXPECT_TRUE(capture.contains("deeper than 256"));
    // Far deeper than any stack could recurse: refused early, no crash.
    EXPECT_EQ(JsonTree::parse(std::string(1000000, '[')), nullptr);
}

// A text handed over (parsed in place) reads as the same text parsed from a view: the same
// tree, or the same refusal with the same logged line (offsets count the byte order mark).
TEST(JsonTreeTest, AHandedOverTextParsesAsTheSameView) {
    std::function<std::string(const JsonNode&)> describe = [&](const JsonNode& node) {
        std::string out = std::to_string(static_cast<int>(node.type())) + ":";
        if (node.isString()) out += node.asString() + "#" + std::to_string(node.asString().size());
        if (node.isNumber()) out += std::to_string(node.asDouble());
        for (JsonNode child : node) out += std::string("(") + child.name() + "=" + describe(child) + ")";
        return out;
    };
    const std::string texts[] = {
        R"({"Name": "a", "name": "b", "Children": [{"ctype": "SpriteObjectData", "Tag": 3}]})",
        "\xEF\xBB\xBF{\"bom\": true}",
        R"({"esc": "a\"b\\c\nd\u00e9\ud83d\ude00", "": "", "long": "0123456789012345678901234567890123456789"})",
        std::string("{\"nul\": \"a\0b\"}", 15),
        std::string("{\"a\": 1}\0", 9),
        " [1, -2.5e3, true, false, null, 1e400, -0] ",
        "\xEF\xBB\xBF{\"a\": }",
        "\xBB[2]",
        "\xEF\xBB",
        R"({"a": 1} trailing)",
        "[1,]",
        "{",
        std::string(300, '['),
        // Runs of white space and of plain string bytes longer than sixteen bytes, escapes
        // after long runs, bytes of 0x80 and above, control bytes the reader refuses.
        "{\n\t\t  \r\n" + std::string(37, ' ') + "\"k\" \t: \r\n  [ 1 ,\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t 2 ]\n}",
        "{\"" + std::string(40, 'a') + "\": \"" + std::string(33, 'b') + "\\n" + std::string(20, 'c') +
            "\\\"" + std::string(17, 'd') + "\\u00e9" + std::string(50, 'e') + "\"}",
        "[\"" + std::string(20, 'x') + "\xC3\xA9\xE2\x82\xAC" + std::string(20, 'y') + "\"]",
        "[\"" + std::string(20, 'x') + "\x1F" + "\"]",
        "[\"" + std::string(20, 'x') + "\x1A" + std::string(20, 'y') + "\"]",
        "[\"" + std::string(3, 'x') + "\t" + "\"]",
        "[\"" + std::string(40, 'x'),
        "[1," + std::string(45, ' '),
        std::string(50, ' '),
        std::string(20, ' ') + "x" + std::string(20, ' '),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        LogCapture viewLog;
        std::unique_ptr<JsonTree> view = JsonTree::parse(std::string_view(text), "text");
        LogCapture ownedLog;
        std::unique_ptr<JsonTree> owned = JsonTree::parse(Data(text), "text");
        ASSERT_EQ(owned != nullptr, view != nullptr);
        if (view) {
            EXPECT_EQ(describe(owned->root()), describe(view->root()));
        } else {
            ASSERT_EQ(ownedLog.entries().size(), 1u);
            ASSERT_EQ(viewLog.entries().size(), 1u);
            EXPECT_EQ(ownedLog.entries()[0].text, viewLog.entries()[0].text);
        }
    }
    // White space and strings ending at every place of a sixteen-byte step, up to the end.
    for (size_t pad = 0; pad < 40; ++pad) {
        const std::string text = "{\"" + std::string(pad, 's') + "\":" + std::string(pad, ' ') + "1}" + std::string(pad, '\n');
        const std::unique_ptr<JsonTree> owned = JsonTree::parse(Data(text));
        ASSERT_TRUE(owned) << pad;
        EXPECT_EQ(owned->root().getInt(std::string(pad, 'S')), 1) << pad;
        EXPECT_EQ(JsonTree::parse(Data(text.substr(0, text.size() - pad - 1))), nullptr) << pad;
    }
    EXPECT_EQ(JsonTree::parse(Data()), nullptr);
}

TEST(JsonTreeTest, ParseFileReadsThroughTheFileDelegate) {
    // The byte read may be changed by the installed file utility (the scrambled-resource
    // reader); the JSON reader must go through it.
    struct Rewriting : FileUtils {
        Data getDataFromFile(const std::string& filename) const override {
            std::string text = FileUtils::getDataFromFile(filename).toString();
            if (!text.empty()) text[text.find('1')] = '2';
            return Data(text);
        }
    };
    salon_test::TempDir dir;
    FileUtils::getInstance()->setResourceRoot(dir.path());
    dir.writeFile("layout.json", R"({"v":1})");
    EXPECT_EQ(JsonTree::parseFile("layout.json")->root().getInt("v"), 1);
    FileUtils::setDelegate(new Rewriting());
    EXPECT_EQ(JsonTree::parseFile("layout.json")->root().getInt("v"), 2);
    {
        LogCapture capture;
        EXPECT_EQ(JsonTree::parseFile("missing.json"), nullptr);
        EXPECT_TRUE(capture.contains("missing.json"));
    }
    FileUtils::setDelegate(nullptr);
    FileUtils::getInstance()->setResourceRoot("");
}

/*
 * Feeds skeleton JSON, from fixture files or inline text, through the reader and checks the
 * SkeletonData that comes out, field by field. Most tests load through the shared fixture helpers,
 * which hand back the data, the atlas and an error text; the scale test drives SkeletonJsonReader
 * itself because it must set the scale before reading. Two small lookups fetch typed attachments,
 * and two string builders wrap fragments into whole documents for the table of malformed input.
 * That table expects no data at all plus a reason, while unsupported sections elsewhere are
 * expected to load with a log line.
 */
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/SkeletalAnimation.h"
#include "engine/skeleton/SkeletonJsonReader.h"
#include "support/SkeletonFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using salon_test::LoadedSkeleton;
using salon_test::loadSkeletonFixture;
using salon_test::loadSkeletonText;

namespace {

// Looks up a mesh by skin, slot and attachment name, giving null when the attachment is absent or
// of another type, so a test can assert on the result before using it. The skin itself must exist,
// because the result of findSkin is dereferenced unchecked. The pointer is borrowed: it is good
// for as long as the skeleton data lives.
const MeshAttachment* mesh(const SkeletonData& data, const char* skin, const char* slot, const char* name) {
    const Attachment* a = data.findSkin(skin)->getAttachment(data.findSlotIndex(slot), name);
    // The type tag is compared before the static_cast, since the cast itself checks nothing and a
    // region read as a mesh would be undefined behaviour.
    return a && a->getType() == AttachmentType::Mesh ? static_cast<const MeshAttachment*>(a) : nullptr;
}

// The region counterpart of mesh(), which searches the default skin alone. The null and lifetime
// rules are the same.
const RegionAttachment* region(const SkeletonData& data, const char* slot, const char* name) {
    const Attachment* a = data.getDefaultSkin()->getAttachment(data.findSlotIndex(slot), name);
    return a && a->getType() == AttachmentType::Region ? static_cast<const RegionAttachment*>(a) : nullptr;
}

TEST(SkeletonJsonTest, ReadsBonesSlotsAndEvents) {
    LoadedSkeleton s = loadSkeletonFixture("basic.json");
    ASSERT_TRUE(s.data) << s.error;
    EXPECT_TRUE(s.error.empty());
    const SkeletonData& d = *s.data;

    ASSERT_EQ(d.getBones().size(), 3u);
    const BoneData& lower = *d.findBone("lower");
    // Parents are stored as indices into the bone list, not as pointers, and -1 marks the root,
    // which has none.
    EXPECT_EQ(lower.parent, d.findBoneIndex("upper"));
    EXPECT_EQ(d.findBone("root")->parent, -1);
    EXPECT_FLOAT_EQ(lower.x, 10);
    EXPECT_FLOAT_EQ(lower.rotation, -90);
    // The two scales differ on purpose of the check: 2 on x and 1 on y would expose a reader that
    // mixed up the axes.
    EXPECT_FLOAT_EQ(lower.scaleX, 2);
    EXPECT_FLOAT_EQ(lower.scaleY, 1);
    EXPECT_FLOAT_EQ(lower.length, 10);

    ASSERT_EQ(d.getSlots().size(), 5u);
    const SlotData& arm = *d.findSlot("arm");
    EXPECT_EQ(arm.bone, d.findBoneIndex("upper"));
    EXPECT_EQ(arm.attachmentName, "arm");
    EXPECT_FLOAT_EQ(arm.color.r, 1);
    EXPECT_FLOAT_EQ(arm.color.g, 0);
    // Colour channels are bytes divided by 255, so a byte of 128 becomes about 0.50196. A
    // comparison with 0.5 would fail at this tolerance.
    EXPECT_NEAR(arm.color.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(arm.blendMode, BlendMode::Additive);
    EXPECT_EQ(d.findSlot("hand")->blendMode, BlendMode::Multiply);
    EXPECT_EQ(d.findSlot("skin")->blendMode, BlendMode::Screen);
    EXPECT_EQ(d.findSlot("body")->blendMode, BlendMode::Normal);
    // A slot that starts with nothing attached holds an empty name rather than being left out of
    // the list.
    EXPECT_TRUE(d.findSlot("empty")->attachmentName.empty());

    const EventData* hit = d.findEvent("hit");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->intValue, 3);
    EXPECT_FLOAT_EQ(hit->floatValue, 0.5f);
    // The string is optional, so an event defined without one (see "step" below) can be told from
    // an event whose string is empty.
    EXPECT_EQ(hit->stringValue, std::optional<std::string>("default"));
    EXPECT_FALSE(d.findEvent("step")->stringValue.has_value());
}

// Covers sections the reader does not support: the load must still succeed. Both animations carry
// "drawOrder" yet one message is expected, so messages are per kind and not per occurrence. Keys
// that differ in case, "ik" and "IK", count as two kinds.
TEST(SkeletonJsonTest, UnsupportedPartsAreLoggedOnceAndSkipped) {
    // Must exist before the load, because it can count just the messages logged while it is
    // capturing.
    LogCapture log;
    LoadedSkeleton s = loadSkeletonText(R"({
      "bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
      "ik": [], "IK": [], "transform": [],
      "skins": {"default": {"s": {"box": {"type": "boundingbox"}, "p": {"type": "point"}}}},
      "animations": {
        "a": {"drawOrder": [], "bones": {"root": {"shear": [], "rotate": [{"time": 1, "angle": 5}]}}},
        "b": {"drawOrder": [], "deform": {}}
      }})");
    ASSERT_TRUE(s.data) << s.error;
    EXPECT_EQ(log.count("section \"ik\""), 1u);
    EXPECT_EQ(log.count("section \"IK\""), 1u);
    EXPECT_EQ(log.count("section \"transform\""), 1u);
    EXPECT_EQ(log.count("attachment type \"boundingbox\""), 1u);
    EXPECT_EQ(log.count("animation section \"drawOrder\""), 1u);
    EXPECT_EQ(log.count("animation section \"deform\""), 1u);
    EXPECT_EQ(log.count("bone timeline \"shear\""), 1u);
    // Skipped attachments leave no placeholder behind: the box and the point were the skin's two
    // entries, and its size is 0.
    EXPECT_EQ(s.data->getDefaultSkin()->size(), 0u);
    // The rotate timeline next to the skipped "shear" survives, and its single key at time 1 sets
    // the duration.
    EXPECT_FLOAT_EQ(s.data->findAnimation("a")->getDuration(), 1);
}

TEST(SkeletonJsonTest, AnimationsKeepTheirTimelineOrderAndEventFrames) {
    LoadedSkeleton s = loadSkeletonFixture("basic.json");
    ASSERT_TRUE(s.data) << s.error;
    const SkeletalAnimation* walk = s.data->findAnimation("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_FLOAT_EQ(walk->getDuration(), 1);
    // Compares the whole sequence of types, so a timeline that is missing, extra or out of place
    // fails the test. The order expected is bone timelines, then slot timelines, then events.
    std::vector<TimelineType> types;
    for (const auto& t : walk->getTimelines()) types.push_back(t->getType());
    EXPECT_EQ(types, (std::vector<TimelineType>{TimelineType::Rotate, TimelineType::Translate, TimelineType::Scale,
                                                 TimelineType::Color, TimelineType::Attachment, TimelineType::Event}));
    const EventTimeline* events = walk->getEventTimeline();
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(events->getEvents().size(), 2u);  // sorted by time
    const SkeletonEvent& step = events->getEvents()[0];
    const SkeletonEvent& hit = events->getEvents()[1];
    EXPECT_EQ(step.data->name, "step");
    EXPECT_FLOAT_EQ(step.time, 0.25f);
    // Neither the key nor the definition of "step" gives a string, so the optional stays unset
    // instead of turning into an empty string.
    EXPECT_FALSE(step.stringValue.has_value());
    EXPECT_EQ(hit.data->name, "hit");
    EXPECT_FLOAT_EQ(hit.time, 0.5f);
    // The key's own string wins over the definition's "default", while the integer below falls
    // back to the defined value. Each field of a keyed event is therefore resolved separately.
    EXPECT_EQ(hit.stringValue, std::optional<std::string>("left"));
    EXPECT_EQ(hit.intValue, 3);  // from the definition
    // An animation may have zero length or no timelines and still be found; null is kept for a
    // name that does not exist, as with "run".
    EXPECT_FLOAT_EQ(s.data->findAnimation("idle")->getDuration(), 0);
    EXPECT_TRUE(s.data->findAnimation("still")->getTimelines().empty());
    EXPECT_EQ(s.data->findAnimation("run"), nullptr);
}

TEST(SkeletonJsonTest, RegionAttachmentsTakeTheirRegionAndPlacement) {
    LoadedSkeleton s = loadSkeletonFixture("basic.json");
    ASSERT_TRUE(s.data) << s.error;
    const RegionAttachment* body = region(*s.data, "body", "body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getPath(), "body");
    EXPECT_EQ(body->getPage()->name, "fixture.png");
    // Corners run bottom-left, top-left, top-right, bottom-right as u, v or x, y pairs. V grows
    // downwards while y grows upwards, so the first corner has v 0.5 and y -16. Both arrays must
    // keep the same order or the picture would be drawn turned or flipped.
    const float bodyUVs[8] = {0, 0.5f, 0, 0, 0.5f, 0, 0.5f, 0.5f};
    const float bodyOffset[8] = {-16, -16, -16, 16, 16, 16, 16, -16};
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(body->getUVs()[i], bodyUVs[i]) << i;
        EXPECT_FLOAT_EQ(body->getOffset()[i], bodyOffset[i]) << i;
    }

    const RegionAttachment* other = region(*s.data, "body", "body2");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getName(), "body2");
    // The attachment's name and the path of its picture are separate: "body2" is the lookup key,
    // and "arm" chooses the atlas region.
    EXPECT_EQ(other->getPath(), "arm");
    EXPECT_TRUE(other->getRegion().rotate);
    EXPECT_EQ(other->getColor(), Color4F(0, 1, 0, 1));
    // The rotated region lies 32 x 16 at (32, 0) of the 64 x 64 page.
    EXPECT_FLOAT_EQ(other->getRegion().packedWidth(), 32);
    EXPECT_FLOAT_EQ(other->getRegion().packedHeight(), 16);
    // The packed rectangle spans u 0.5 to 1 and v 0 to 0.25. Because the picture is stored turned,
    // its bottom-left corner sits at the rectangle's bottom-right, (1, 0.25), and its top-left
    // corner at (0.5, 0.25).
    const float rotatedUVs[8] = {1, 0.25f, 0.5f, 0.25f, 0.5f, 0, 1, 0};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(other->getUVs()[i], rotatedUVs[i]) << i;
    // Offsets use the upright size, 16 wide and 32 high, not the packed 32 x 16. Half of that is 8
    // and 16, giving -7 and -14 for the first corner.
    EXPECT_FLOAT_EQ(other->getOffset()[0], 1 - 8);   // left + x
    EXPECT_FLOAT_EQ(other->getOffset()[1], 2 - 16);  // bottom + y
}

TEST(SkeletonJsonTest, MeshesWeightedAndLinked) {
    LoadedSkeleton s = loadSkeletonFixture("basic.json");
    ASSERT_TRUE(s.data) << s.error;
    const MeshAttachment* hand = mesh(*s.data, "default", "hand", "hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_FALSE(hand->isWeighted());
    EXPECT_EQ(hand->getVertexCount(), 4);
    EXPECT_EQ(hand->getHullLength(), 4);
    EXPECT_EQ(hand->getTriangles(), (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    // The region "body" covers the top-left quarter of the page.
    EXPECT_EQ(hand->getUVs(), (std::vector<float>{0, 0.5f, 0.5f, 0.5f, 0.5f, 0, 0, 0}));

    const MeshAttachment* weighted = mesh(*s.data, "default", "skin", "skin");
    ASSERT_NE(weighted, nullptr);
    EXPECT_TRUE(weighted->isWeighted());
    EXPECT_EQ(weighted->getVertexCount(), 3);
    // Runs of a bone count followed by that many bone indices, one run per vertex: {1, 0} is one
    // bone, {2, 1, 0} is two bones, and {1, 2} is one bone with index 2.
    EXPECT_EQ(weighted->getBones(), (std::vector<int>{1, 0, 2, 1, 0, 1, 2}));
    // One x, y, weight triple per influence, in the same order as the bone indices. The counts 1 +
    // 2 + 1 make four influences, hence 12 numbers, and the middle vertex has its weight split 0.5
    // and 0.5.
    EXPECT_EQ(weighted->getVertices(), (std::vector<float>{0, 0, 1, 0, 0, 0.5f, 0, 0, 0.5f, 0, 10, 1}));

    const MeshAttachment* linked = mesh(*s.data, "red", "hand", "hand");
    ASSERT_NE(linked, nullptr);
    // A linked mesh shares the geometry of its source, but its texture coordinates are worked out
    // for its own region. Here v runs from 0.5 to 1, where the source has 0 to 0.5.
    EXPECT_EQ(linked->getParentMesh(), hand);
    EXPECT_EQ(linked->getTriangles(), hand->getTriangles());
    EXPECT_EQ(linked->getUVs(), (std::vector<float>{0, 1, 0.5f, 1, 0.5f, 0.5f, 0, 0.5f}));
}

// "blue" links to "red", which links to the mesh in the default skin, and each link is listed
// before its target. Links can therefore be resolved only once their targets have been read, not
// as they are met.
TEST(SkeletonJsonTest, LinkToALinkedMeshReadLaterSharesItsSourceMesh) {
    LoadedSkeleton s = loadSkeletonText(R"({"bones": [{"name": "root"}], "slots": [{"name": "hand", "bone": "root"}],
        "skins": {
          "blue": {"hand": {"hand": {"type": "linkedmesh", "parent": "hand", "skin": "red", "path": "body"}}},
          "red": {"hand": {"hand": {"type": "linkedmesh", "parent": "hand", "path": "body-red"}}},
          "default": {"hand": {"hand": {"type": "mesh", "path": "body", "uvs": [0,0, 1,0, 1,1, 0,1],
                                        "triangles": [0,1,2, 2,3,0], "vertices": [0,0, 8,0, 8,8, 0,8]}}}}})");
    ASSERT_TRUE(s.data) << s.error;
    const MeshAttachment* source = mesh(*s.data, "default", "hand", "hand");
    const MeshAttachment* blue = mesh(*s.data, "blue", "hand", "hand");
    ASSERT_NE(blue, nullptr);
    // The chain is flattened: the parent is the mesh that owns the geometry, not the linked mesh
    // in between. The link in "red" names no skin and is looked up in the default one.
    EXPECT_EQ(blue->getParentMesh(), source);
    EXPECT_EQ(blue->getVertexCount(), 4);
    EXPECT_EQ(blue->getTriangles(), source->getTriangles());
    // "blue" uses region "body", which takes up half the page each way, so the source's (1, 1)
    // becomes (0.5, 0.5). Taking the coordinates from "red" would give another quarter.
    EXPECT_EQ(blue->getUVs(), (std::vector<float>{0, 0, 0.5f, 0, 0.5f, 0.5f, 0, 0.5f}));
}

TEST(SkeletonJsonTest, SkinsAsArray) {
    LoadedSkeleton s = loadSkeletonFixture("skins_array.json");
    ASSERT_TRUE(s.data) << s.error;
    ASSERT_NE(s.data->getDefaultSkin(), nullptr);
    ASSERT_NE(s.data->findSkin("red"), nullptr);
    // Slot index 0 is passed directly, so this relies on the slot in question being the first in
    // the fixture.
    const Attachment* red = s.data->findSkin("red")->getAttachment(0, "body");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->getPath(), "body-red");
    EXPECT_EQ(s.data->getSkins().size(), 2u);
}

// The reader's scale multiplies positions, sizes and vertex coordinates, but not factors such as
// bone scales and vertex weights.
TEST(SkeletonJsonTest, ScaleAppliesToLengthsNotToScales) {
    LoadedSkeleton plain = loadSkeletonFixture("basic.json");
    ASSERT_TRUE(plain.data);
    std::string text = FileUtils::getInstance()->getStringFromFile(salon_test::skeletonFixturePath("basic.json"));
    // The loader borrows the atlas from the unscaled load, so that load has to stay in scope while
    // the reader is used.
    AttachmentLoader loader(plain.atlas.get());
    SkeletonJsonReader reader(&loader);
    // The scale is applied while the text is being read, so it has to be set before
    // readSkeletonData.
    reader.setScale(2);
    RefPtr<SkeletonData> scaled = reader.readSkeletonData(text);
    ASSERT_TRUE(scaled) << reader.getError();
    EXPECT_FLOAT_EQ(scaled->findBone("upper")->x, 20);
    EXPECT_FLOAT_EQ(scaled->findBone("upper")->length, 20);
    EXPECT_FLOAT_EQ(scaled->findBone("lower")->scaleX, 2);
    EXPECT_FLOAT_EQ(region(*scaled, "arm", "arm")->getWidth(), 32);
    EXPECT_FLOAT_EQ(region(*scaled, "arm", "arm")->getX(), 10);
    EXPECT_FLOAT_EQ(mesh(*scaled, "default", "hand", "hand")->getVertices()[0], -10);
    // Weighted vertices are x, y, weight triples, so indices 9 to 11 are the last influence. Its y
    // goes from 10 to 20 while its weight stays 1.
    EXPECT_FLOAT_EQ(mesh(*scaled, "default", "skin", "skin")->getVertices()[10], 20);  // weighted y
    EXPECT_FLOAT_EQ(mesh(*scaled, "default", "skin", "skin")->getVertices()[11], 1);   // weight
}

// One rejected document: name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores; json is the whole input; error is a fragment that the reported
// reason must contain.
struct Malformed {
    const char* name;
    std::string json;
    const char* error;
};

// Completes a document that has two bones and one slot "s". The fragment goes in as the last
// members of the top object, so it must bring no trailing comma and leave the final brace to this
// function.
std::string withBones(const std::string& rest) {
    return R"({"bones": [{"name": "root"}, {"name": "b", "parent": "root"}],
               "slots": [{"name": "s", "bone": "b"}], )" + rest + "}";
}

// Builds a one-mesh default skin. The arguments are JSON arrays pasted in as text, so they can be
// malformed in length or content. Its four closing braces end the mesh, slot, skin and skins
// objects.
std::string meshSkin(const std::string& uvs, const std::string& triangles, const std::string& vertices) {
    return withBones(R"("skins": {"default": {"s": {"m": {"type": "mesh", "path": "body", "uvs": )" + uvs +
                     R"(, "triangles": )" + triangles + R"(, "vertices": )" + vertices + "}}}}");
}

class SkeletonJsonMalformedTest : public ::testing::TestWithParam<Malformed> {};

// Failure must be complete, with no partly filled data returned, and the message must name the
// right cause. Matching a fragment leaves the rest of the wording free to change.
TEST_P(SkeletonJsonMalformedTest, IsRejectedWithAReason) {
    LogCapture quiet;
    LoadedSkeleton s = loadSkeletonText(GetParam().json);
    EXPECT_FALSE(s.data);
    EXPECT_NE(s.error.find(GetParam().error), std::string::npos) << s.error;
}

// Weighted vertices are written as a count, then bone, x, y and weight for each influence. Six uv
// numbers mean three vertices, so triangle index 3 is one too many, and after three runs of five
// numbers the trailing 7 is left over. Bone index 5 fails because withBones defines two bones. In
// the duplicate case a linked mesh comes first, so its name must count as taken even while the
// link is unresolved. 1e300 is valid JSON but does not fit a float.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkeletonJsonMalformedTest,
    ::testing::Values(
        Malformed{"NotJson", "{\"bones\": [", "not valid JSON"},
        Malformed{"NotAnObject", "[1, 2]", "not a JSON object"},
        Malformed{"NoBones", R"({"bones": []})", "no bones"},
        Malformed{"MissingParent", R"({"bones": [{"name": "root"}, {"name": "a", "parent": "zzz"}]})",
                  "missing or listed later"},
        Malformed{"ParentListedLater",
                  R"({"bones": [{"name": "root"}, {"name": "a", "parent": "b"}, {"name": "b", "parent": "root"}]})",
                  "missing or listed later"},
        Malformed{"SecondRoot", R"({"bones": [{"name": "root"}, {"name": "b"}]})", "no parent"},
        Malformed{"DuplicateBone", R"({"bones": [{"name": "root"}, {"name": "root", "parent": "root"}]})",
                  "listed twice"},
        Malformed{"HugeNumber", R"({"bones": [{"name": "root", "x": 1e300}]})", "bad number in \"x\""},
        Malformed{"TextForNumber", R"({"bones": [{"name": "root", "rotation": "90"}]})", "bad number"},
        Malformed{"SlotOnMissingBone", R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "nope"}]})",
                  "bone \"nope\" is missing"},
        Malformed{"BadColor", R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "color": "zz"}]})",
                  "bad colour"},
        Malformed{"UnknownBlend",
                  R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "blend": "overlay"}]})",
                  "unknown blend"},
        Malformed{"SkinOnMissingSlot", withBones(R"("skins": {"default": {"nope": {}}})"), "slot \"nope\" is missing"},
        Malformed{"RegionNotInAtlas", withBones(R"("skins": {"default": {"s": {"a": {"path": "nothere"}}}})"),
                  "not in the atlas"},
        Malformed{"DuplicateAttachment",
                  withBones(R"("skins": {"default": {"s": {"a": {"type": "linkedmesh", "parent": "m", "path": "body"},
                                                           "a": {"path": "body"}}}})"),
                  "listed twice"},
        Malformed{"UnknownAttachmentType", withBones(R"("skins": {"default": {"s": {"a": {"type": "weird"}}}})"),
                  "unknown type"},
        Malformed{"TriangleOutOfRange", meshSkin("[0,0, 1,0, 1,1]", "[0, 1, 3]", "[0,0, 1,0, 1,1]"),
                  "triangle index out of range"},
        Malformed{"OddUVs", meshSkin("[0,0, 1,0, 1]", "[0, 1, 2]", "[0,0, 1,0, 1,1]"), "bad uvs"},
        Malformed{"WeightBoneOutOfRange", meshSkin("[0,0, 1,0, 1,1]", "[0, 1, 2]", "[1, 5, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1]"),
                  "weight bone index out of range"},
        Malformed{"WeightCountZero", meshSkin("[0,0, 1,0, 1,1]", "[0, 1, 2]", "[0, 1, 0, 0, 1, 1, 0, 0, 0, 1]"),
                  "bad weight count"},
        Malformed{"WeightsLongerThanUVs",
                  meshSkin("[0,0, 1,0, 1,1]", "[0, 1, 2]", "[1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 7]"),
                  "vertices do not match"},
        Malformed{"LinkedMeshWithoutParent",
                  withBones(R"("skins": {"default": {"s": {"l": {"type": "linkedmesh", "parent": "zz", "path": "body"}}}})"),
                  "parent mesh \"zz\" is missing"},
        Malformed{"UnknownEventKeyed", withBones(R"("animations": {"a": {"events": [{"time": 0, "name": "boom"}]}})"),
                  "event \"boom\" is not defined"},
        Malformed{"AnimatedBoneMissing",
                  withBones(R"("animations": {"a": {"bones": {"zz": {"rotate": [{"time": 0, "angle": 1}]}}}})"),
                  "no such bone"},
        Malformed{"NegativeTime",
                  withBones(R"("animations": {"a": {"bones": {"b": {"rotate": [{"time": -1, "angle": 1}]}}}})"),
                  "negative time"},
        Malformed{"BadCurve",
                  withBones(R"("animations": {"a": {"bones": {"b": {"rotate": [{"time": 0, "curve": [1, 2]}]}}}})"),
                  "bad curve"}),
    [](const ::testing::TestParamInfo<Malformed>& info) { return std::string(info.param.name); });

}  // namespace

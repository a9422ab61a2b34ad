/*
 * Turns the JSON text of a skeleton into a SkeletonData, or returns null with a reason in the
 * reader's error string. A parser object made for each read goes through the sections in a fixed
 * order: bones, slots, skins, linked meshes, events, animations. Each step resolves names into
 * indices or pointers using what earlier steps stored, so the order can't be changed freely.
 * Positions and sizes are multiplied by the reader's scale on the way in. Parts outside the
 * supported format are logged and skipped, while malformed supported parts stop the read, and the
 * half-built data is then dropped.
 */
#include "engine/skeleton/SkeletonJsonReader.h"

#include "engine/data/JsonTree.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/skeleton/AttachmentLoader.h"
#include "engine/skeleton/SkeletalAnimation.h"
#include "engine/skeleton/TextParsing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string_view>

namespace engine {

namespace {

using skeleton_detail::isSane;

// The size test comes first because this form of std::equal reads as many characters from b as a
// has. The casts are needed because std::tolower is undefined for negative char values, which
// bytes outside ASCII can have.
bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// True when the name matches one of the candidates, ignoring case.
bool oneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view candidate : names) {
        if (equalsNoCase(name, candidate)) return true;
    }
    return false;
}

// Gives 0 to 15, or -1 for a character that is no hex digit. For example 'b' is 'b' - 'a' + 10 =
// 11.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "RRGGBBAA" (or "RRGGBB", opaque).
bool parseColor(const std::string& text, Color4F* out) {
    // These two lengths are both even, so the loop below can read text[i + 1] without a further
    // check.
    if (text.size() != 8 && text.size() != 6) return false;
    // Starting at 1 is what makes six-digit text opaque: its loop runs three times and never
    // writes channels[3].
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < text.size(); i += 2) {
        int high = hexDigit(text[i]), low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        // Two digits make one channel: "80" is 8 * 16 + 0 = 128, and 128 / 255 is about 0.502. The
        // output is written only after every digit has passed, so a failure leaves the caller's
        // colour as it was.
        channels[i / 2] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    *out = Color4F(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

// Cuts the text to 80 characters so that a huge name in a broken file can't swell the error
// message.
std::string quoted(const std::string& text) { return "\"" + text.substr(0, 80) + "\""; }

// One read of one file. Every step returns false after recording the reason.
class JsonSkeletonParser {
public:
    // The name and the error string are kept as references, so both must outlive the parser. The
    // error must be empty at the start, because fail() keeps whatever text is already there.
    JsonSkeletonParser(AttachmentLoader* loader, float scale, const std::string& name, std::string& error)
        : _loader(loader), _scale(scale), _name(name), _error(error) {}

    RefPtr<SkeletonData> parse(JsonNode root) {
        if (!root.isObject()) return failed("the file is not a JSON object");
        _data = RefPtr<SkeletonData>::adopt(new SkeletonData());
        // An unknown section is only logged, so a file with extra features still loads without
        // them.
        for (JsonNode section : root) {
            if (!oneOf(section.name(), {"skeleton", "bones", "slots", "skins", "events", "animations"})) {
                ignored("section", section.name());
            }
        }
        // The || chain stops at the first step that fails. Slots look up bones, skins look up
        // slots, linked meshes need every skin to be present, and animations look up bones, slots
        // and events.
        if (!readBones(root.item("bones")) || !readSlots(root.item("slots")) || !readSkins(root.item("skins")) ||
            !resolveLinkedMeshes() || !readEvents(root.item("events")) || !readAnimations(root.item("animations"))) {
            return nullptr;
        }
        return _data;
    }

private:
    // A linked mesh whose parent may not have been read yet, kept until all skins are in. The mesh
    // pointer doesn't own; the skin does. The slot index is that of the linked mesh, and the
    // parent is looked up under the same slot.
    struct PendingLink {
        MeshAttachment* mesh;
        std::string skin;
        int slotIndex;
        std::string parent;
    };

    // One key of any timeline, before it is turned into a frame. A rotation uses values[0],
    // translation and scale use values[0] and values[1], and a colour uses all four as r, g, b, a.
    // The name is for attachment keys, and an unset one is passed on as such.
    struct Key {
        float time;
        float values[4];
        std::optional<std::string> name;
        Curve curve;
        size_t payload;  // for events: which one, kept through the sort
    };

    // Lets parse() report a failure in one expression, since it returns a pointer where the other
    // steps return a bool.
    RefPtr<SkeletonData> failed(const std::string& reason) {
        fail(reason);
        return nullptr;
    }

    // Keeps the first reason only. The innermost check usually knows most, so callers may add
    // their own general message after it without hiding the precise one.
    bool fail(const std::string& reason) {
        if (_error.empty()) _error = reason;
        return false;
    }

    // Logs a part outside the format, once per kind and name.
    void ignored(const char* kind, const std::string& name) {
        // insert() reports true in second only when the text is new, so a thousand attachments of
        // one unsupported type give a single warning. The set belongs to the parser, so the next
        // read warns again.
        if (_ignored.insert(std::string(kind) + ":" + name).second) {
            log::warn("%s: %s \"%s\" is not supported and is ignored", _name.c_str(), kind, name.c_str());
        }
    }

    // A number item: absent gives the default; anything else but a sane number fails.
    bool number(JsonNode object, const char* key, float fallback, float* out, const std::string& where) {
        // An item that is present but null is not treated like a missing one; it has to pass the
        // number test below.
        JsonNode item = object.item(key);
        if (!item) {
            *out = fallback;
            return true;
        }
        double value = item.asDouble(std::numeric_limits<double>::quiet_NaN());
        // The type is tested as well as the value, so a quoted "12" fails whatever asDouble makes
        // of it.
        if (!item.isNumber() || !isSane(value)) return fail(where + ": bad number in \"" + key + "\"");
        *out = static_cast<float>(value);
        return true;
    }

    // An integral number in [low, high].
    bool index(JsonNode item, int low, int high, int* out, const std::string& where) {
        double value = item.asDouble(std::numeric_limits<double>::quiet_NaN());
        // Both bounds are inclusive. With the range 0 to 4, the values 0 and 4 pass while 2.5, -1
        // and 5 fail. The range is checked on the double, before the cast, because converting a
        // value that doesn't fit an int is undefined.
        if (!item.isNumber() || !std::isfinite(value) || value != std::floor(value) || value < low || value > high) {
            return fail(where + ": index out of range");
        }
        *out = static_cast<int>(value);
        return true;
    }

    // A missing colour leaves the output untouched, so callers must set their default before the
    // call.
    bool color(JsonNode object, const char* key, Color4F* out, const std::string& where) {
        JsonNode item = object.item(key);
        if (!item) return true;
        if (!item.isString() || !parseColor(item.asString(), out)) return fail(where + ": bad colour");
        return true;
    }

    // Appends to the output and can leave it partly filled on failure, so callers give up on the
    // vector when this returns false. A missing array fails too, which makes uvs, vertices and
    // triangles mandatory for a mesh.
    bool numbers(JsonNode array, std::vector<float>* out, const std::string& where) {
        if (!array.isArray()) return fail(where + ": expected an array of numbers");
        out->reserve(array.size());
        for (JsonNode item : array) {
            double value = item.asDouble(std::numeric_limits<double>::quiet_NaN());
            if (!item.isNumber() || !isSane(value)) return fail(where + ": bad number");
            out->push_back(static_cast<float>(value));
        }
        return true;
    }

    bool readBones(JsonNode bones) {
        if (!bones.isArray() || bones.size() == 0) return fail("the skeleton has no bones");
        for (JsonNode node : bones) {
            BoneData bone;
            // The index is the bone's position in the list, taken before it is pushed. Slots,
            // weights and timelines refer to bones by this number.
            bone.index = static_cast<int>(_data->bones().size());
            bone.name = node.getString("name");
            const std::string where = "bone " + quoted(bone.name);
            if (bone.name.empty()) return fail("a bone has no name");
            // The bone isn't in the list yet, so a match here is always an earlier bone.
            if (_data->findBone(bone.name)) return fail(where + ": listed twice");
            JsonNode parent = node.item("parent");
            if (parent && !parent.isNull()) {
                // Only bones already read can be found, so a parent always has a lower index than
                // its child. World transforms rely on that, as they are updated parents first.
                bone.parent = _data->findBoneIndex(parent.asString());
                if (bone.parent < 0) return fail(where + ": parent " + quoted(parent.asString()) + " is missing or listed later");
            }
            // Compares two yes/no answers that must agree: is this the first bone, and has it no
            // parent? Bone 0 without a parent passes, and so does bone 3 with parent 1. Bone 3
            // without a parent fails, so there is exactly one root.
            if ((bone.index == 0) != (bone.parent < 0)) {
                return fail(where + ": only the first bone may, and must, have no parent");
            }
            if (!number(node, "length", 0, &bone.length, where) || !number(node, "x", 0, &bone.x, where) ||
                !number(node, "y", 0, &bone.y, where) || !number(node, "rotation", 0, &bone.rotation, where) ||
                !number(node, "scaleX", 1, &bone.scaleX, where) || !number(node, "scaleY", 1, &bone.scaleY, where)) {
                return false;
            }
            // Only distances take the scale. With a scale of 0.5, an x of 40 becomes 20, while the
            // rotation and the bone's own scale factors stay as they are, since they don't depend
            // on units.
            bone.length *= _scale;
            bone.x *= _scale;
            bone.y *= _scale;
            _data->bones().push_back(std::move(bone));
        }
        return true;
    }

    bool readSlots(JsonNode slots) {
        if (!slots) return true;
        if (!slots.isArray()) return fail("\"slots\" is not an array");
        for (JsonNode node : slots) {
            SlotData slot;
            slot.index = static_cast<int>(_data->slots().size());
            slot.name = node.getString("name");
            const std::string where = "slot " + quoted(slot.name);
            if (slot.name.empty()) return fail("a slot has no name");
            if (_data->findSlot(slot.name)) return fail(where + ": listed twice");
            slot.bone = _data->findBoneIndex(node.getString("bone"));
            if (slot.bone < 0) return fail(where + ": bone " + quoted(node.getString("bone")) + " is missing");
            if (!color(node, "color", &slot.color, where)) return false;
            // The name is stored unchecked, because the skins that could contain the attachment
            // are read after the slots.
            slot.attachmentName = node.getString("attachment");
            std::string blend = node.getString("blend", "normal");
            if (equalsNoCase(blend, "additive")) {
                slot.blendMode = BlendMode::Additive;
            } else if (equalsNoCase(blend, "multiply")) {
                slot.blendMode = BlendMode::Multiply;
            } else if (equalsNoCase(blend, "screen")) {
                slot.blendMode = BlendMode::Screen;
            } else if (!equalsNoCase(blend, "normal")) {
                // A wrong blend name stops the read, while a missing one means normal.
                return fail(where + ": unknown blend " + quoted(blend));
            }
            _data->slots().push_back(std::move(slot));
        }
        return true;
    }

    // {"skin": {slot: {name: attachment}}} or [{"name": skin, "attachments": {...}}].
    bool readSkins(JsonNode skins) {
        if (!skins) return true;
        if (skins.isObject()) {
            for (JsonNode skin : skins) {
                // In the object form the member's own name is the skin's name and its value holds
                // the slots directly; the array form below keeps both under keys.
                if (!readSkin(skin.name(), skin)) return false;
            }
            return true;
        }
        if (!skins.isArray()) return fail("\"skins\" is neither an object nor an array");
        for (JsonNode skin : skins) {
            if (!readSkin(skin.getString("name"), skin.item("attachments"))) return false;
        }
        return true;
    }

    bool readSkin(const std::string& name, JsonNode slots) {
        const std::string where = "skin " + quoted(name);
        if (name.empty()) return fail("a skin has no name");
        if (_data->findSkin(name)) return fail(where + ": listed twice");
        // The skin joins the data before it is filled. If an attachment fails later, the
        // incomplete skin goes away with the whole data, because parse() then returns null.
        Skin* skin = _data->addSkin(std::make_unique<Skin>(name));
        // A skin without attachments is valid and stays empty.
        if (!slots) return true;
        if (!slots.isObject()) return fail(where + ": attachments are not an object");
        for (JsonNode slotNode : slots) {
            int slotIndex = _data->findSlotIndex(slotNode.name());
            if (slotIndex < 0) return fail(where + ": slot " + quoted(slotNode.name()) + " is missing");
            if (!slotNode.isObject()) return fail(where + ": attachments are not an object");
            for (JsonNode attachment : slotNode) {
                if (!readAttachment(skin, slotIndex, attachment)) return false;
            }
        }
        return true;
    }

    bool readAttachment(Skin* skin, int slotIndex, JsonNode node) {
        const std::string name = node.name();
        const std::string where = "attachment " + quoted(name) + " of skin " + quoted(skin->getName());
        if (!node.isObject()) return fail(where + ": not an object");
        // A second one would replace the first, which a linked mesh may still be waiting on.
        if (skin->getAttachment(slotIndex, name)) return fail(where + ": listed twice");
        // The type may be left out for a region, and the path defaults to the attachment's name.
        // The path is what the loader gets besides the name, so several attachments can share one
        // path.
        const std::string type = node.getString("type", "region");
        const std::string path = node.getString("path", name);
        std::unique_ptr<Attachment> made;
        std::string reason;
        if (equalsNoCase(type, "region")) {
            auto region = _loader->newRegionAttachment(skin, name, path, &reason);
            // The loader refuses by returning null and gives its reason through the last argument.
            if (!region) return fail(where + ": " + reason);
            if (!readRegion(region.get(), node, where)) return false;
            made = std::move(region);
        } else if (equalsNoCase(type, "mesh") || equalsNoCase(type, "linkedmesh")) {
            auto mesh = _loader->newMeshAttachment(skin, name, path, &reason);
            if (!mesh) return fail(where + ": " + reason);
            if (!readMeshCommon(mesh.get(), node, where)) return false;
            if (equalsNoCase(type, "mesh")) {
                if (!readMeshGeometry(mesh.get(), node, where)) return false;
                // The loader is called only once the geometry is in place. A linked mesh has none
                // of its own yet, so its call waits for resolveLinkedMeshes().
                _loader->configureAttachment(mesh.get());
            } else {
                std::string parent = node.getString("parent");
                if (parent.empty()) return fail(where + ": linked mesh without a parent");
                // The raw pointer is stored before ownership moves to the skin below. It stays
                // valid, because moving a unique_ptr doesn't move the object it holds. A link that
                // names no skin looks for its parent in "default".
                _links.push_back({mesh.get(), node.getString("skin", "default"), slotIndex, parent});
            }
            made = std::move(mesh);
        } else if (oneOf(type, {"boundingbox", "path", "point", "clipping"})) {
            // Known types without support are skipped and nothing is stored, so looking up such an
            // attachment in the skin later gives null. A type that is in neither group is an
            // error.
            ignored("attachment type", type);
            return true;
        } else {
            return fail(where + ": unknown type " + quoted(type));
        }
        skin->addAttachment(slotIndex, std::move(made));
        return true;
    }

    bool readRegion(RegionAttachment* region, JsonNode node, const std::string& where) {
        float x, y, scaleX, scaleY, rotation, width, height;
        // Starts from the colour the loader gave the region, which stays when the file names none.
        Color4F tint = region->getColor();
        if (!number(node, "x", 0, &x, where) || !number(node, "y", 0, &y, where) ||
            !number(node, "scaleX", 1, &scaleX, where) || !number(node, "scaleY", 1, &scaleY, where) ||
            !number(node, "rotation", 0, &rotation, where) || !number(node, "width", 32, &width, where) ||
            !number(node, "height", 32, &height, where) || !color(node, "color", &tint, where)) {
            return false;
        }
        // The position and the size are distances and take the reader's scale. The region's own
        // scale is a plain factor, and scaling it too would apply the reader's scale twice to the
        // drawn size.
        region->setPosition(x * _scale, y * _scale);
        region->setScale(scaleX, scaleY);
        region->setRotation(rotation);
        region->setSize(width * _scale, height * _scale);
        region->setColor(tint);
        // Comes after all the setters so that it works from the final position, scale, rotation
        // and size.
        region->updateOffset();
        _loader->configureAttachment(region);
        return true;
    }

    // Reads what both kinds of mesh carry themselves. A linked mesh therefore has its own size and
    // tint, and takes only its parent from the link.
    bool readMeshCommon(MeshAttachment* mesh, JsonNode node, const std::string& where) {
        float width, height;
        Color4F tint = mesh->getColor();
        if (!number(node, "width", 32, &width, where) || !number(node, "height", 32, &height, where) ||
            !color(node, "color", &tint, where)) {
            return false;
        }
        mesh->setSize(width * _scale, height * _scale);
        mesh->setColor(tint);
        return true;
    }

    bool readMeshGeometry(MeshAttachment* mesh, JsonNode node, const std::string& where) {
        std::vector<float> uvs, vertices, triangleValues;
        if (!numbers(node.item("uvs"), &uvs, where + " uvs") ||
            !numbers(node.item("vertices"), &vertices, where + " vertices") ||
            !numbers(node.item("triangles"), &triangleValues, where + " triangles")) {
            return false;
        }
        // Each vertex has two uv values, so six of them are the three corners of the smallest
        // mesh. The upper limit keeps every vertex index within the 16 bits used for triangles:
        // with 65535 vertices the highest index is 65534.
        if (uvs.size() % 2 != 0 || uvs.size() < 6 || uvs.size() / 2 > std::numeric_limits<uint16_t>::max()) {
            return fail(where + ": bad uvs");
        }
        const int vertexCount = static_cast<int>(uvs.size() / 2);
        if (triangleValues.empty() || triangleValues.size() % 3 != 0) return fail(where + ": bad triangles");
        std::vector<uint16_t> triangles;
        triangles.reserve(triangleValues.size());
        // The indices arrive as floats, which hold whole numbers of this size exactly, so the
        // comparison with floor() only rejects real fractions. Checking the range before the cast
        // keeps a negative or too large value from wrapping into a valid index.
        for (float value : triangleValues) {
            if (value != std::floor(value) || value < 0 || value >= vertexCount) {
                return fail(where + ": triangle index out of range");
            }
            triangles.push_back(static_cast<uint16_t>(value));
        }
        std::vector<int> bones;
        // The format has no flag for weights, so the array's length decides. Plain vertices are x,
        // y pairs, as many values as the uvs. Weighted ones take at least five values each (a
        // count and one group of four), so the lengths can't be equal: four vertices give 8 values
        // when plain and 20 or more when weighted.
        if (vertices.size() == uvs.size()) {
            for (float& v : vertices) v *= _scale;
        } else if (!readWeights(&vertices, &bones, vertexCount, where)) {
            return false;
        }
        int hull = 0;
        // The hull count is optional and stays 0 when absent.
        JsonNode hullNode = node.item("hull");
        if (hullNode && !index(hullNode, 0, vertexCount, &hull, where + " hull")) return false;
        // An empty bone list goes with plain vertices. Weighted ones come with counts and bone
        // indices in that list and x, y, weight triples in the vertices.
        mesh->setGeometry(std::move(uvs), std::move(triangles), std::move(vertices), std::move(bones), hull);
        return true;
    }

    // Weighted vertices: per vertex a count n, then n times (bone index, x, y, weight).
    bool readWeights(std::vector<float>* values, std::vector<int>* bones, int vertexCount, const std::string& where) {
        // The input aliases *values, so results are collected in a separate vector and moved over
        // it only after the last read. With a scale of 0.5, the vertex 2, 0, 10, 20, 0.25, 1, 4,
        // 8, 0.75 puts 2, 0, 1 into bones and 5, 10, 0.25, 2, 4, 0.75 into the weighted list.
        const std::vector<float>& in = *values;
        const int boneCount = static_cast<int>(_data->getBones().size());
        std::vector<float> weighted;
        size_t i = 0;
        for (int vertex = 0; vertex < vertexCount; ++vertex) {
            if (i >= in.size()) return fail(where + ": vertices do not match the uvs");
            float count = in[i++];
            // The order of the tests matters: the count is converted to size_t only after it is
            // known to be whole and between 1 and the number of bones. The last test makes sure
            // all groups of this vertex are there, so the inner loop reads without checking again.
            // A count of 2 needs 8 more values.
            if (count != std::floor(count) || count < 1 || count > boneCount ||
                in.size() - i < static_cast<size_t>(count) * 4) {
                return fail(where + ": bad weight count");
            }
            bones->push_back(static_cast<int>(count));
            for (int n = 0; n < static_cast<int>(count); ++n, i += 4) {
                float bone = in[i];
                if (bone != std::floor(bone) || bone < 0 || bone >= boneCount) {
                    return fail(where + ": weight bone index out of range");
                }
                bones->push_back(static_cast<int>(bone));
                weighted.push_back(in[i + 1] * _scale);
                weighted.push_back(in[i + 2] * _scale);
                // The weight is a share and not a distance, so it isn't scaled.
                weighted.push_back(in[i + 3]);
            }
        }
        // Values left over after the last vertex mean that the two arrays describe different
        // meshes.
        if (i != in.size()) return fail(where + ": vertices do not match the uvs");
        *values = std::move(weighted);
        return true;
    }

    // Works in two passes, because links can point to other links in any order. Say A links to B
    // and B to the plain mesh C. If A comes first, B has no parent yet and A gets B; then B gets
    // C. The second pass walks on from B and gives A the mesh C.
    bool resolveLinkedMeshes() {
        for (const PendingLink& link : _links) {
            const std::string where = "linked mesh " + quoted(link.mesh->getName());
            Skin* skin = _data->findSkin(link.skin);
            if (!skin) return fail(where + ": skin " + quoted(link.skin) + " is missing");
            const Attachment* parent = skin->getAttachment(link.slotIndex, link.parent);
            // The type is checked before the static_cast below, which would be undefined for a
            // region.
            if (!parent || parent->getType() != AttachmentType::Mesh) {
                return fail(where + ": parent mesh " + quoted(link.parent) + " is missing");
            }
            const MeshAttachment* source = sourceMesh(static_cast<const MeshAttachment*>(parent));
            // Catches loops of any length, not just a direct self-link. If A links to B and B to
            // A, A first gets B; then B's walk starts at A and ends at B itself. Refusing the link
            // that would close a loop is what lets sourceMesh() always finish.
            if (source == link.mesh) return fail(where + ": links to itself");
            link.mesh->setParentMesh(source);
        }
        // A link to a linked mesh resolved after it shares that one's source mesh too.
        for (const PendingLink& link : _links) {
            link.mesh->setParentMesh(sourceMesh(link.mesh->getParentMesh()));
            // By now the parent is final, so the loader sees the mesh with its true source.
            _loader->configureAttachment(link.mesh);
        }
        return true;
    }

    // Follows parent links to the mesh that has none, which is the one read with its own geometry.
    // The argument must not be null.
    static const MeshAttachment* sourceMesh(const MeshAttachment* mesh) {
        while (mesh->getParentMesh()) mesh = mesh->getParentMesh();
        return mesh;
    }

    bool readEvents(JsonNode events) {
        if (!events) return true;
        if (!events.isObject()) return fail("\"events\" is not an object");
        for (JsonNode node : events) {
            auto event = std::make_unique<EventData>();
            event->name = node.name();
            const std::string where = "event " + quoted(event->name);
            if (_data->findEvent(event->name)) return fail(where + ": listed twice");
            float intValue;
            if (!number(node, "int", 0, &intValue, where) || !number(node, "float", 0, &event->floatValue, where)) {
                return false;
            }
            // The number passes through a float, and the cast drops any fraction: 2.7 becomes 2.
            event->intValue = static_cast<int>(intValue);
            JsonNode text = node.item("string");
            // Without a string item the value stays unset, which differs from an empty string.
            // Keys that name this event inherit either state.
            if (text.isString()) event->stringValue = text.asString();
            _data->addEvent(std::move(event));
        }
        return true;
    }

    bool readAnimations(JsonNode animations) {
        if (!animations) return true;
        if (!animations.isObject()) return fail("\"animations\" is not an object");
        for (JsonNode node : animations) {
            if (!readAnimation(node.name(), node)) return false;
        }
        return true;
    }

    bool readAnimation(const std::string& name, JsonNode node) {
        const std::string where = "animation " + quoted(name);
        if (_data->findAnimation(name)) return fail(where + ": listed twice");
        if (!node.isObject()) return fail(where + ": not an object");
        for (JsonNode section : node) {
            if (!oneOf(section.name(), {"bones", "slots", "events"})) ignored("animation section", section.name());
        }
        // The timelines are owned here until all three groups have been read. They end up in the
        // order bones, slots, events, and the duration grows to the latest key time among them.
        std::vector<std::unique_ptr<Timeline>> timelines;
        float duration = 0;
        if (!readBoneTimelines(node.item("bones"), where, &timelines, &duration) ||
            !readSlotTimelines(node.item("slots"), where, &timelines, &duration) ||
            !readEventTimeline(node.item("events"), where, &timelines, &duration)) {
            return false;
        }
        _data->addAnimation(std::make_unique<SkeletalAnimation>(name, std::move(timelines), duration));
        return true;
    }

    // Reads how a key eases towards the next one. No curve means linear; the other forms are a
    // word, an array of four numbers and four separate items.
    bool readCurve(JsonNode key, Curve* out, const std::string& where) {
        JsonNode curve = key.item("curve");
        if (!curve || (curve.isString() && equalsNoCase(curve.asString(), "linear"))) {
            *out = Curve::linear();
            return true;
        }
        if (curve.isString() && equalsNoCase(curve.asString(), "stepped")) {
            *out = Curve::stepped();
            return true;
        }
        float c[4];
        if (curve.isArray()) {
            std::vector<float> values;
            // A bad number has already been reported by numbers(), and that reason is kept; the
            // message here is the one seen when the count is wrong.
            if (!numbers(curve, &values, where + " curve") || values.size() != 4) return fail(where + ": bad curve");
            std::copy(values.begin(), values.end(), c);
        } else if (curve.isNumber()) {  // the split form: "curve": cx1, "c2": cy1, "c3": cx2, "c4": cy2
            // Missing parts have defaults, so "curve": 0.25 alone gives the control points (0.25,
            // 0) and (1, 1).
            if (!number(key, "curve", 0, &c[0], where) || !number(key, "c2", 0, &c[1], where) ||
                !number(key, "c3", 1, &c[2], where) || !number(key, "c4", 1, &c[3], where)) {
                return false;
            }
        } else {
            return fail(where + ": bad curve");
        }
        *out = Curve::bezier(c[0], c[1], c[2], c[3]);
        return true;
    }

    // Reads the keys of one timeline array; values are read by `read`, times sorted.
    template <typename ReadValues>
    bool readKeys(JsonNode array, const std::string& where, bool curved, float* duration, std::vector<Key>* keys,
                  ReadValues read) {
        if (!array.isArray()) return fail(where + ": keys are not an array");
        for (JsonNode node : array) {
            // The braces zero the values, so a rotation key, which fills only values[0], passes a
            // defined 0 as its second value to addFrame().
            Key key{};
            if (!node.isObject() || !number(node, "time", 0, &key.time, where)) return fail(where + ": bad key");
            if (key.time < 0) return fail(where + ": negative time");
            // Attachment and event keys are read with curved false, so a curve item on them is
            // neither used nor checked.
            if (curved && !readCurve(node, &key.curve, where)) return false;
            if (!read(node, &key)) return false;
            *duration = std::max(*duration, key.time);
            keys->push_back(std::move(key));
        }
        // The sort must be stable, because keys may share a time and then have to keep the order
        // of the file. Times 0, 0.5, 0.5, 0.2 become 0, 0.2, 0.5, 0.5 with the two equal keys
        // unswapped.
        std::stable_sort(keys->begin(), keys->end(), [](const Key& a, const Key& b) { return a.time < b.time; });
        return true;
    }

    bool readBoneTimelines(JsonNode bones, const std::string& where, std::vector<std::unique_ptr<Timeline>>* out,
                           float* duration) {
        if (!bones) return true;
        if (!bones.isObject()) return fail(where + ": bones are not an object");
        for (JsonNode boneNode : bones) {
            int bone = _data->findBoneIndex(boneNode.name());
            const std::string boneWhere = where + " bone " + quoted(boneNode.name());
            if (bone < 0) return fail(boneWhere + ": no such bone");
            for (JsonNode section : boneNode) {
                if (!oneOf(section.name(), {"rotate", "translate", "scale"})) {
                    ignored("bone timeline", section.name());
                }
            }
            struct Kind {
                const char* key;
                TimelineType type;
            };
            for (Kind kind : {Kind{"rotate", TimelineType::Rotate}, Kind{"translate", TimelineType::Translate},
                              Kind{"scale", TimelineType::Scale}}) {
                JsonNode array = boneNode.item(kind.key);
                if (!array) continue;
                const bool rotate = kind.type == TimelineType::Rotate;
                // A missing axis must have no effect: a scale multiplies, so its neutral value is
                // 1, while a translation adds and takes 0. Only translations are distances, so
                // only they get the reader's scale as a factor.
                const float fallback = kind.type == TimelineType::Scale ? 1.0f : 0.0f;
                const float factor = kind.type == TimelineType::Translate ? _scale : 1.0f;
                std::vector<Key> keys;
                auto read = [&](JsonNode node, Key* key) {
                    if (rotate) return number(node, "angle", 0, &key->values[0], boneWhere);
                    if (!number(node, "x", fallback, &key->values[0], boneWhere) ||
                        !number(node, "y", fallback, &key->values[1], boneWhere)) {
                        return false;
                    }
                    key->values[0] *= factor;
                    key->values[1] *= factor;
                    return true;
                };
                if (!readKeys(array, boneWhere + " " + kind.key, true, duration, &keys, read)) return false;
                // An empty array adds no timeline, so each timeline made here has at least one
                // frame.
                if (keys.empty()) continue;
                auto timeline = std::make_unique<BoneTimeline>(kind.type, bone);
                for (const Key& key : keys) timeline->addFrame(key.time, key.values[0], key.values[1], key.curve);
                out->push_back(std::move(timeline));
            }
        }
        return true;
    }

    bool readSlotTimelines(JsonNode slots, const std::string& where, std::vector<std::unique_ptr<Timeline>>* out,
                           float* duration) {
        if (!slots) return true;
        if (!slots.isObject()) return fail(where + ": slots are not an object");
        for (JsonNode slotNode : slots) {
            int slot = _data->findSlotIndex(slotNode.name());
            const std::string slotWhere = where + " slot " + quoted(slotNode.name());
            if (slot < 0) return fail(slotWhere + ": no such slot");
            for (JsonNode section : slotNode) {
                if (!oneOf(section.name(), {"color", "attachment"})) ignored("slot timeline", section.name());
            }
            if (JsonNode array = slotNode.item("color")) {
                std::vector<Key> keys;
                auto read = [&](JsonNode node, Key* key) {
                    // A key without a colour means opaque white, not the slot's setup colour.
                    Color4F c{1, 1, 1, 1};
                    if (!color(node, "color", &c, slotWhere)) return false;
                    key->values[0] = c.r, key->values[1] = c.g, key->values[2] = c.b, key->values[3] = c.a;
                    return true;
                };
                if (!readKeys(array, slotWhere + " color", true, duration, &keys, read)) return false;
                if (!keys.empty()) {
                    auto timeline = std::make_unique<ColorTimeline>(slot);
                    for (const Key& key : keys) {
                        const float* v = key.values;
                        timeline->addFrame(key.time, Color4F(v[0], v[1], v[2], v[3]), key.curve);
                    }
                    out->push_back(std::move(timeline));
                }
            }
            if (JsonNode array = slotNode.item("attachment")) {
                std::vector<Key> keys;
                auto read = [&](JsonNode node, Key* key) {
                    JsonNode name = node.item("name");
                    // A null or missing name leaves the key's name unset, and the key is still
                    // kept at its time.
                    if (name.isString()) key->name = name.asString();
                    return true;
                };
                if (!readKeys(array, slotWhere + " attachment", false, duration, &keys, read)) return false;
                if (!keys.empty()) {
                    auto timeline = std::make_unique<AttachmentTimeline>(slot);
                    // The loop isn't const, so that the names can be moved out of the keys, which
                    // aren't needed afterwards.
                    for (Key& key : keys) timeline->addFrame(key.time, std::move(key.name));
                    out->push_back(std::move(timeline));
                }
            }
        }
        return true;
    }

    bool readEventTimeline(JsonNode events, const std::string& where, std::vector<std::unique_ptr<Timeline>>* out,
                           float* duration) {
        if (!events) return true;
        std::vector<Key> keys;
        // Events hold more than a Key has room for, so they are gathered here in file order and
        // each key remembers its position. If keys at 0.5 and 0.2 get payloads 0 and 1, sorting
        // puts payload 1 first, and the loop below still finds the right event.
        std::vector<SkeletonEvent> fired;
        auto read = [&](JsonNode node, Key* key) {
            const EventData* data = _data->findEvent(node.getString("name"));
            if (!data) return fail(where + ": event " + quoted(node.getString("name")) + " is not defined");
            SkeletonEvent event;
            // The pointer goes to the definition held by the same SkeletonData that will own this
            // timeline, so it is valid as long as the data is.
            event.data = data;
            float intValue;
            // A key overrides just the values it gives; the others come from the event's
            // definition.
            if (!number(node, "int", static_cast<float>(data->intValue), &intValue, where) ||
                !number(node, "float", data->floatValue, &event.floatValue, where)) {
                return false;
            }
            event.intValue = static_cast<int>(intValue);
            JsonNode text = node.item("string");
            event.stringValue = text.isString() ? std::optional<std::string>(text.asString()) : data->stringValue;
            key->payload = fired.size();
            fired.push_back(std::move(event));
            return true;
        };
        if (!readKeys(events, where + " events", false, duration, &keys, read)) return false;
        if (keys.empty()) return true;
        auto timeline = std::make_unique<EventTimeline>();
        for (const Key& key : keys) {
            SkeletonEvent& event = fired[key.payload];
            // The time is taken from the key, because the events themselves were stored without
            // one.
            event.time = key.time;
            timeline->addFrame(event);
        }
        out->push_back(std::move(timeline));
        return true;
    }

    AttachmentLoader* _loader;
    float _scale;
    const std::string& _name;
    std::string& _error;
    RefPtr<SkeletonData> _data;
    std::vector<PendingLink> _links;
    std::set<std::string> _ignored;
};

}  // namespace

// Checks the settings and the text, then hands over to a parser made for this call alone, so
// pending links and logged names don't carry over to the next read.
RefPtr<SkeletonData> SkeletonJsonReader::readSkeletonData(const std::string& json, const std::string& name) {
    // Clearing comes first because the parser writes a reason only into an empty string; text from
    // an earlier failure would hide the new one.
    _error.clear();
    if (!_loader) {
        _error = "no attachment loader";
        return nullptr;
    }
    // The finite test also stops NaN, which the comparison with 0 would let through. A scale of 0
    // would collapse all positions.
    if (!std::isfinite(_scale) || _scale <= 0) {
        _error = "bad scale";
        return nullptr;
    }
    std::unique_ptr<JsonTree> tree = JsonTree::parse(json, name.c_str());
    if (!tree) {
        _error = "the file is not valid JSON";
        return nullptr;
    }
    JsonSkeletonParser parser(_loader, _scale, name, _error);
    // The tree is a local that lives until parse() has returned, so the nodes are used only while
    // it exists.
    return parser.parse(tree->root());
}

RefPtr<SkeletonData> SkeletonJsonReader::readSkeletonDataFile(const std::string& file) {
    Data data = FileUtils::getInstance()->getDataFromFile(file);
    // An unreadable file is reported before any parsing, and the reason replaces one left by an
    // earlier read.
    if (data.isNull()) {
        _error = "cannot read skeleton file " + file;
        return nullptr;
    }
    // The file path doubles as the name shown in log messages.
    return readSkeletonData(data.toString(), file);
}

}  // namespace engine

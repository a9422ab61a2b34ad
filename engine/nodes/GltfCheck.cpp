/*
 * Tests the bytes of a glTF file and answers with the first fault found, or with an empty string.
 * gltfStructureFault tells the binary form from plain JSON by the first four bytes; for the binary
 * form, binaryLayoutFault walks the chunks and hands back the JSON text. jsonFault then parses the
 * text and runs its links through one References object, which holds the document's root and the
 * fault. Both forms end in the same JSON checks.
 */
#include "engine/nodes/GltfCheck.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <cstring>

namespace engine {

namespace {

// Builds the number byte by byte, lowest first, so neither the machine's byte order nor the
// alignment of p matters: the bytes 14 01 00 00 (hex) give 0x114, or 276. The caller makes sure
// that four bytes are there.
uint32_t readU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// The binary layout; on success the JSON chunk's text.
std::string binaryLayoutFault(const Data& data, std::string* json) {
    const uint8_t* bytes = data.getBytes();
    const size_t size = data.getSize();
    // 20 is the 12-byte header plus the 8 bytes of length and type that open the first chunk, so
    // the header reads below stay inside the file.
    if (size < 20) return "a binary file too short for its header";
    if (readU32(bytes + 4) != 2) return "a binary file of a version other than 2";
    if (readU32(bytes + 8) != size) return "a binary file whose length is not its header's";
    size_t offset = 12;
    // offset stays at or below size, as a chunk is let through when it fits, so size - offset
    // cannot wrap. A 20-byte file whose one chunk has length 0 passes here with an empty text,
    // which jsonFault refuses.
    for (int chunk = 0; offset < size; ++chunk) {
        if (size - offset < 8) return "a binary chunk cut short";
        const uint32_t length = readU32(bytes + offset);
        // Compares with what is left instead of adding to offset, so a huge length cannot overflow
        // a sum: at offset 12 of a 100-byte file, at most 80 bytes fit.
        if (length % 4 != 0 || length > size - offset - 8) return "a binary chunk longer than the file";
        if (chunk == 0) {
            if (std::memcmp(bytes + offset + 4, "JSON", 4) != 0) return "a binary file not starting with JSON";
            json->assign(reinterpret_cast<const char*>(bytes + offset + 8), length);
        }
        offset += 8 + length;
    }
    return {};
}

// Looks links up in the top-level lists of _root, which it holds by reference, so the document
// must outlive it. A failed check does not stop the ones after it; fail() keeps the first message.
class References {
public:
    explicit References(const rapidjson::Value& root) : _root(root) {}

    std::string fault() const { return _fault; }

    // A missing list counts as 0 elements, so index() refuses any number that points into it.
    size_t count(const char* name) const {
        auto it = _root.FindMember(name);
        return it != _root.MemberEnd() && it->value.IsArray() ? it->value.Size() : 0;
    }
    // The array's objects (none when it is missing or not an array of objects).
    template <typename Visit>
    void each(const rapidjson::Value& object, const char* name, Visit visit) {
        auto it = object.FindMember(name);
        if (it == object.MemberEnd()) return;
        if (!it->value.IsArray()) return fail(std::string("\"") + name + "\" is not a list");
        for (const rapidjson::Value& element : it->value.GetArray()) {
            // Objects ahead of the wrong element have been visited by then; the walk ends here.
            if (!element.IsObject()) return fail(std::string("an element of \"") + name + "\" is not an object");
            visit(element);
        }
    }
    // A member naming an element of the top-level list `target` (optional unless required).
    void reference(const rapidjson::Value& object, const char* member, const char* target, bool required = false) {
        auto it = object.FindMember(member);
        if (it == object.MemberEnd()) {
            if (required) fail(std::string("a \"") + member + "\" is missing");
            return;
        }
        index(it->value, member, target);
    }
    // Every number of a list member names an element of `target`.
    void references(const rapidjson::Value& object, const char* member, const char* target) {
        auto it = object.FindMember(member);
        if (it == object.MemberEnd()) return;
        if (!it->value.IsArray()) return fail(std::string("\"") + member + "\" is not a list");
        for (const rapidjson::Value& element : it->value.GetArray()) index(element, member, target);
    }
    void index(const rapidjson::Value& value, const char* member, const char* target) {
        // IsUint goes first, as GetUint needs a value of that kind; negative numbers, fractions
        // and strings fail on it. With 3 meshes, 2 passes and 3 is refused.
        if (!value.IsUint() || value.GetUint() >= count(target)) {
            fail(std::string("\"") + member + "\" names no element of \"" + target + "\"");
        }
    }
    void fail(const std::string& what) {
        if (_fault.empty()) _fault = what;
    }

private:
    const rapidjson::Value& _root;
    std::string _fault;
};

std::string jsonFault(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    // Anything else goes no further: the importer, refused by its glTF readers, would try its
    // other formats on the text, and some of them read past the end of a short file.
    if (document.HasParseError() || !document.IsObject()) return "not a glTF document (no JSON object)";
    const auto asset = document.FindMember("asset");
    if (asset == document.MemberEnd() || !asset->value.IsObject()) return "not a glTF document (no \"asset\")";
    References refs(document);
    refs.each(document, "scenes", [&](const rapidjson::Value& scene) { refs.references(scene, "nodes", "nodes"); });
    refs.reference(document, "scene", "scenes");
    refs.each(document, "nodes", [&](const rapidjson::Value& node) {
        refs.references(node, "children", "nodes");
        refs.reference(node, "mesh", "meshes");
        refs.reference(node, "skin", "skins");
    });
    refs.each(document, "meshes", [&](const rapidjson::Value& mesh) {
        refs.each(mesh, "primitives", [&](const rapidjson::Value& primitive) {
            refs.reference(primitive, "indices", "accessors");
            auto attributes = primitive.FindMember("attributes");
            if (attributes == primitive.MemberEnd() || !attributes->value.IsObject()) {
                return refs.fail("a primitive without attributes");
            }
            // The attributes are walked by value, whatever their names, and a bad one is reported
            // under "attributes".
            for (const auto& attribute : attributes->value.GetObject()) refs.index(attribute.value, "attributes", "accessors");
        });
    });
    refs.each(document, "accessors",
              [&](const rapidjson::Value& accessor) { refs.reference(accessor, "bufferView", "bufferViews"); });
    // The last argument makes the link required: a view without a buffer is a fault, while an
    // accessor without a buffer view passes.
    refs.each(document, "bufferViews",
              [&](const rapidjson::Value& view) { refs.reference(view, "buffer", "buffers", true); });
    refs.each(document, "skins", [&](const rapidjson::Value& skin) {
        refs.references(skin, "joints", "nodes");
        refs.reference(skin, "skeleton", "nodes");
        refs.reference(skin, "inverseBindMatrices", "accessors", true);
    });
    refs.each(document, "animations", [&](const rapidjson::Value& animation) {
        auto samplers = animation.FindMember("samplers");
        // A channel's sampler counts within its own animation, not in a top-level list, so index()
        // cannot test it. With 2 samplers, "sampler": 2 is refused; without a list the count is 0
        // and no channel passes.
        const size_t samplerCount =
            samplers != animation.MemberEnd() && samplers->value.IsArray() ? samplers->value.Size() : 0;
        refs.each(animation, "samplers", [&](const rapidjson::Value& sampler) {
            refs.reference(sampler, "input", "accessors", true);
            refs.reference(sampler, "output", "accessors", true);
        });
        refs.each(animation, "channels", [&](const rapidjson::Value& channel) {
            auto sampler = channel.FindMember("sampler");
            if (sampler == channel.MemberEnd() || !sampler->value.IsUint() || sampler->value.GetUint() >= samplerCount)
                return refs.fail("an animation channel names no sampler of its animation");
            auto target = channel.FindMember("target");
            if (target == channel.MemberEnd() || !target->value.IsObject())
                return refs.fail("an animation channel without a target");
            // The node is optional, so a target without one passes.
            refs.reference(target->value, "node", "nodes");
        });
    });
    return refs.fault();
}

}  // namespace

std::string gltfStructureFault(const Data& file) {
    std::string json;
    // The size is tested first so that memcmp does not read past a file of under 4 bytes. The
    // content decides the form, not the file's extension.
    if (file.getSize() >= 4 && std::memcmp(file.getBytes(), "glTF", 4) == 0) {
        std::string fault = binaryLayoutFault(file, &json);
        if (!fault.empty()) return fault;
    } else {
        json.assign(reinterpret_cast<const char*>(file.getBytes()), file.getSize());
    }
    return jsonFault(json);
}

}  // namespace engine

/*
 * Turns the XML of a map into a TMXMapInfo, or into one holding just the file name when the map is
 * refused. readFile loads the bytes for readText, which parses them and lets one Reading walk the
 * tree: map checks the root's attributes, then children hands each known element to its reader and
 * recurses into groups with their combined Drawing. A false from a Reading step travels straight
 * up and refuses the whole map, while emptyLayer logs and lets the walk go on. Tilesets are sorted
 * once the walk is over, since lookups by id need them by rising firstGid.
 */
#include "engine/tilemap/TMXReader.h"

#include "engine/base/Data.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/tilemap/TMXLayerData.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine {

namespace {

using tinyxml2::XMLElement;

constexpr float kMaxCoordinate = 1.0e7f;  // pixels: offsets, object rectangles and points

// Keeps the trailing slash: "maps/town.tmx" gives "maps/", and a name without a slash gives the
// empty folder.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool named(const XMLElement* element, const char* name) { return std::strcmp(element->Name(), name) == 0; }

// Returns "" for an absent attribute so that callers can compare without a null check; absent and
// empty therefore look the same.
const char* textAttribute(const XMLElement& element, const char* name) {
    const char* value = element.Attribute(name);
    return value ? value : "";
}

// A finite number of the attribute held to lo..hi; fallback when absent or not a number.
float floatAttribute(const XMLElement& element, const char* name, float fallback, float lo, float hi) {
    float value = fallback;
    // std::clamp would hand a NaN back unchanged, so non-finite numbers have to be caught before
    // it.
    if (element.QueryFloatAttribute(name, &value) != tinyxml2::XML_SUCCESS || !std::isfinite(value)) return fallback;
    return std::clamp(value, lo, hi);
}

// Keeps a missing attribute apart from a wrong one, so that callers can accept a default for the
// first and still reject the second.
enum class IntRead { ABSENT, OK, BAD };

// On ABSENT, out keeps the caller's value, which is how defaults work. On BAD it may already hold
// the number that was out of range, so it must not be used as it is.
IntRead intAttribute(const XMLElement& element, const char* name, int lo, int hi, int& out) {
    const tinyxml2::XMLError read = element.QueryIntAttribute(name, &out);
    if (read == tinyxml2::XML_NO_ATTRIBUTE) return IntRead::ABSENT;
    return read == tinyxml2::XML_SUCCESS && out >= lo && out <= hi ? IntRead::OK : IntRead::BAD;
}

// Opacity, visibility and offset of a layer, an object group or a group layer, combined with
// those of the group layers around it.
struct Drawing {
    float opacity = 1;
    bool visible = true;
    Vec2 offset;

    // Opacities multiply, offsets add, and one hidden level hides what is inside it: a layer of
    // opacity 0.5 in a group of 0.5 comes out at 0.25. Each factor is held to 0..1, so the product
    // stays there too.
    Drawing inside(const XMLElement& element) const {
        Drawing d;
        d.opacity = opacity * floatAttribute(element, "opacity", 1, 0, 1);
        // Just the exact text "0" hides; an absent attribute reads as "" and counts as visible.
        d.visible = visible && std::strcmp(textAttribute(element, "visible"), "0") != 0;
        d.offset = offset + Vec2(floatAttribute(element, "offsetx", 0, -kMaxCoordinate, kMaxCoordinate),
                                 floatAttribute(element, "offsety", 0, -kMaxCoordinate, kMaxCoordinate));
        return d;
    }
};

// Declared ahead because it and readProperties call each other for nested class properties.
Value propertyValue(const XMLElement& property, const char* type, const char* text);

ValueMap readProperties(const XMLElement* owner) {
    ValueMap properties;
    const XMLElement* list = owner->FirstChildElement("properties");
    if (!list) return properties;
    for (const XMLElement* p = list->FirstChildElement("property"); p; p = p->NextSiblingElement("property")) {
        const char* name = p->Attribute("name");
        if (!name) continue;
        const char* text = p->Attribute("value");
        if (!text) text = p->GetText();  // multi-line strings are the element's text
        // A name that occurs twice keeps its last value.
        properties[name] = propertyValue(*p, textAttribute(*p, "type"), text ? text : "");
    }
    return properties;
}

// Converts by the declared type, and accepts a number only if the whole text was used up. Where
// that fails, control falls through to the last line and the property stays a string: "12px"
// declared as int is kept as "12px".
Value propertyValue(const XMLElement& property, const char* type, const char* text) {
    if (std::strcmp(type, "int") == 0 || std::strcmp(type, "object") == 0) {
        // strtol sets errno on overflow but does not reset it on success, so an old error would
        // otherwise spoil a good number.
        errno = 0;
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        // errno catches what overflows a long; the INT_MIN and INT_MAX tests are for platforms
        // where long is wider than int.
        if (end != text && *end == '\0' && errno == 0 && value >= INT_MIN && value <= INT_MAX)
            return Value(static_cast<int>(value));
    } else if (std::strcmp(type, "float") == 0) {
        char* end = nullptr;
        const float value = std::strtof(text, &end);
        if (end != text && *end == '\0' && std::isfinite(value)) return Value(value);
    } else if (std::strcmp(type, "bool") == 0) {
        return Value(std::strcmp(text, "true") == 0 || std::strcmp(text, "1") == 0);
    } else if (std::strcmp(type, "class") == 0) {
        // The members of a class property sit in a <properties> list of its own, which becomes a
        // nested map, empty if there is no list.
        return Value(readProperties(&property));
    }
    return Value(text);  // strings, colours, files, and numbers that do not read as one
}

// The state of reading one map. It keeps references to the file name and the result, so both must
// outlive it, and its cell total is not reset, so each map needs a new one.
class Reading {
public:
    Reading(const std::string& file, TMXMapInfo& out) : _file(file), _out(out) {}

    bool map(const XMLElement& root);

private:
    // Returns false so that a step can log and give up in a single return statement.
    bool refuse(const std::string& reason) const {
        log::error("TMX %s: %s; the map is refused", _file.c_str(), reason.c_str());
        return false;
    }
    // Only the tiles go; the caller still appends the layer, which keeps its name, its properties
    // and its place in the order.
    void emptyLayer(TMXLayerInfo& layer, const std::string& reason) const {
        log::error("TMX %s: layer \"%s\": %s; the layer is left empty", _file.c_str(), layer.name.c_str(),
                   reason.c_str());
        layer.tiles.clear();
    }

    bool children(const XMLElement& parent, const Drawing& outer);
    bool tileset(const XMLElement& element);
    bool tilesetBody(const XMLElement& element, const std::string& folder, TMXTilesetInfo& tileset);
    bool layer(const XMLElement& element, const Drawing& outer);
    void objectGroup(const XMLElement& element, const Drawing& outer);
    TMXObjectInfo object(const XMLElement& element) const;

    const std::string& _file;
    TMXMapInfo& _out;
    // Running total over the layers read so far, group layers included, held against
    // tmx::kMaxCells.
    size_t _cells = 0;
};

bool Reading::map(const XMLElement& root) {
    if (!named(&root, "map")) return refuse(std::string("the root is <") + root.Name() + ">, not <map>");
    const char* orientation = root.Attribute("orientation");
    // A map that names no orientation is taken as orthogonal.
    _out.orientation = orientation ? orientation : "orthogonal";
    if (_out.orientation != "orthogonal")
        return refuse("orientation \"" + _out.orientation + "\" is not drawn (only orthogonal maps are)");
    if (std::strcmp(textAttribute(root, "infinite"), "1") == 0) return refuse("infinite maps are not read");
    // Comparing with OK refuses an absent size as well as a bad one.
    if (intAttribute(root, "width", 1, tmx::kMaxTilesPerSide, _out.width) != IntRead::OK ||
        intAttribute(root, "height", 1, tmx::kMaxTilesPerSide, _out.height) != IntRead::OK)
        return refuse("the map size is missing or outside 1.." + std::to_string(tmx::kMaxTilesPerSide) +
                      " tiles a side");
    int tileWidth = 0, tileHeight = 0;
    if (intAttribute(root, "tilewidth", 1, tmx::kMaxTilePixels, tileWidth) != IntRead::OK ||
        intAttribute(root, "tileheight", 1, tmx::kMaxTilePixels, tileHeight) != IntRead::OK)
        return refuse("the tile size is missing or outside 1.." + std::to_string(tmx::kMaxTilePixels) + " pixels");
    _out.tileSize = Size(static_cast<float>(tileWidth), static_cast<float>(tileHeight));
    _out.properties = readProperties(&root);
    // Runs after the map size is stored, because layer falls back on it when a layer gives no
    // size.
    if (!children(root, Drawing())) return false;
    // Stable, so tilesets with an equal firstGid keep file order; tilesetForGid searches from the
    // back and then meets the later one first.
    std::stable_sort(_out.tilesets.begin(), _out.tilesets.end(),
                     [](const TMXTilesetInfo& a, const TMXTilesetInfo& b) { return a.firstGid < b.firstGid; });
    return true;
}

// Goes depth first, so layers inside groups land in the result's flat list in document order.
// Elements with other names are skipped without an error.
bool Reading::children(const XMLElement& parent, const Drawing& outer) {
    for (const XMLElement* child = parent.FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (named(child, "tileset")) {
            // A tileset counts only directly under <map>; inside a group it is passed over.
            if (named(&parent, "map") && !tileset(*child)) return false;
        } else if (named(child, "layer")) {
            if (!layer(*child, outer)) return false;
        } else if (named(child, "objectgroup")) {
            objectGroup(*child, outer);
        } else if (named(child, "group")) {
            if (!children(*child, outer.inside(*child))) return false;
        }
    }
    return true;
}

// firstgid comes from the map's own element even when the rest lies in an external file, since it
// is the map that numbers its tilesets. The tileset is appended only after its body has been read
// in full.
bool Reading::tileset(const XMLElement& element) {
    TMXTilesetInfo tileset;
    unsigned int firstGid = 0;
    // 0 means no tile, and an id above gidOf(UINT32_MAX), 0x0FFFFFFF, would run into the flag
    // bits.
    if (element.QueryUnsignedAttribute("firstgid", &firstGid) != tinyxml2::XML_SUCCESS || firstGid == 0 ||
        firstGid > tmx::gidOf(UINT32_MAX))
        return refuse("a tileset without a valid firstgid");
    tileset.firstGid = firstGid;
    const std::string mapFolder = folderOf(_file);
    const char* source = element.Attribute("source");
    if (!source) {
        if (!tilesetBody(element, mapFolder, tileset)) return false;
        _out.tilesets.push_back(std::move(tileset));
        return true;
    }
    std::string path;
    if (!TMXReader::resolvePath(mapFolder, source, path))
        return refuse(std::string("the tileset file \"") + source + "\" lies outside the map's folders");
    const Data data = FileUtils::getInstance()->getDataFromFile(path);
    tinyxml2::XMLDocument document;
    if (data.isNull() ||
        document.Parse(reinterpret_cast<const char*>(data.getBytes()), data.getSize()) != tinyxml2::XML_SUCCESS ||
        !document.RootElement() || !named(document.RootElement(), "tileset"))
        return refuse("the tileset file \"" + path + "\" cannot be read as a tileset");
    // Pictures are resolved from the tileset file's folder, not the map's: map "maps/town.tmx"
    // with source "../sets/a.tsx" gives "sets/a.tsx", and its picture "a.png" becomes
    // "sets/a.png".
    if (!tilesetBody(*document.RootElement(), folderOf(path), tileset)) return false;
    _out.tilesets.push_back(std::move(tileset));
    return true;
}

// Fills everything except firstGid, from either an inline element or the root of a tileset file;
// folder is that of the file which holds the element.
bool Reading::tilesetBody(const XMLElement& element, const std::string& folder, TMXTilesetInfo& tileset) {
    tileset.name = textAttribute(element, "name");
    const std::string which = "tileset \"" + tileset.name + "\"";
    int width = 0, height = 0;
    if (intAttribute(element, "tilewidth", 1, tmx::kMaxTilePixels, width) != IntRead::OK ||
        intAttribute(element, "tileheight", 1, tmx::kMaxTilePixels, height) != IntRead::OK)
        return refuse(which + ": the tile size is missing or outside 1.." + std::to_string(tmx::kMaxTilePixels));
    tileset.tileSize = Size(static_cast<float>(width), static_cast<float>(height));
    // Tested against BAD, not OK, because leaving these out is normal and keeps the default of 0.
    if (intAttribute(element, "spacing", 0, tmx::kMaxTilePixels, tileset.spacing) == IntRead::BAD ||
        intAttribute(element, "margin", 0, tmx::kMaxTilePixels, tileset.margin) == IntRead::BAD)
        return refuse(which + ": spacing or margin outside 0.." + std::to_string(tmx::kMaxTilePixels));
    if (const XMLElement* offset = element.FirstChildElement("tileoffset")) {
        tileset.tileOffset = Vec2(floatAttribute(*offset, "x", 0, -kMaxCoordinate, kMaxCoordinate),
                                  floatAttribute(*offset, "y", 0, -kMaxCoordinate, kMaxCoordinate));
    }
    const XMLElement* image = element.FirstChildElement("image");
    const char* source = image ? image->Attribute("source") : nullptr;
    if (!source || !*source) return refuse(which + " has no picture");
    if (!TMXReader::resolvePath(folder, source, tileset.imagePath))
        return refuse(which + ": the picture \"" + source + "\" lies outside the map's folders");
    // The results are ignored on purpose: a missing or negative size just makes computeGrid find
    // no tiles, until it runs again with the size of the loaded picture.
    int imageWidth = 0, imageHeight = 0;
    intAttribute(*image, "width", 0, INT_MAX, imageWidth);
    intAttribute(*image, "height", 0, INT_MAX, imageHeight);
    tileset.imageSize = Size(static_cast<float>(imageWidth), static_cast<float>(imageHeight));
    tileset.computeGrid();
    return true;
}

// What tile layers and object groups read alike: the name, the drawing state passed on from
// enclosing groups, and the properties.
template <class Info>
void readCommon(const XMLElement& element, const Drawing& outer, Info& info) {
    info.name = textAttribute(element, "name");
    const Drawing drawing = outer.inside(element);
    info.opacity = drawing.opacity;
    info.visible = drawing.visible;
    info.offset = drawing.offset;
    info.properties = readProperties(&element);
}

// Returns false only when the cell limit is passed, which refuses the map. Other faults leave this
// layer empty and the walk continues.
bool Reading::layer(const XMLElement& element, const Drawing& outer) {
    TMXLayerInfo layer;
    readCommon(element, outer, layer);
    // The map's size is set first as the default, since intAttribute leaves it alone when the
    // attribute is absent.
    layer.width = _out.width;
    layer.height = _out.height;
    const IntRead width = intAttribute(element, "width", 1, tmx::kMaxTilesPerSide, layer.width);
    const IntRead height = intAttribute(element, "height", 1, tmx::kMaxTilesPerSide, layer.height);
    if (width == IntRead::BAD || height == IntRead::BAD) {
        // A rejected number may have been written here, so the size is zeroed to agree with the
        // empty tiles.
        layer.width = layer.height = 0;
        emptyLayer(layer, "its size is outside 1.." + std::to_string(tmx::kMaxTilesPerSide) + " tiles a side");
    } else {
        const size_t count = static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height);
        // Counted before decoding, so the limit is applied before any tiles are produced. A single
        // layer of 2048 x 2048 is 4194304 cells and just fits; one more cell in another layer
        // refuses the map. Layers whose data turns out missing or broken count as well.
        _cells += count;
        if (_cells > tmx::kMaxCells)
            return refuse("more than " + std::to_string(tmx::kMaxCells) + " tile cells over all layers");
        const XMLElement* data = element.FirstChildElement("data");
        std::string reason;
        if (!data) {
            emptyLayer(layer, "it has no <data>");
        } else if (!tmx::decodeTileData(*data, count, layer.tiles, reason)) {
            emptyLayer(layer, reason);
        }
    }
    _out.layers.push_back(std::move(layer));
    return true;
}

// The combined offset is stored on the group and not added to its objects, so whoever places an
// object must add it, as TMXTiledMap::getObjectRect does.
void Reading::objectGroup(const XMLElement& element, const Drawing& outer) {
    TMXObjectGroupInfo group;
    readCommon(element, outer, group);
    for (const XMLElement* o = element.FirstChildElement("object"); o; o = o->NextSiblingElement("object"))
        group.objects.push_back(object(*o));
    _out.objectGroups.push_back(std::move(group));
}

// "x,y x,y ..." into points; stops at the first pair that does not read or at the limit.
std::vector<Vec2> readPoints(const char* text) {
    std::vector<Vec2> points;
    const char* p = text;
    // For "0,0 32,-16 5" the loop adds (0, 0) and (32, -16), then reads 5, finds no comma after it
    // and stops, keeping the two points.
    while (*p && points.size() < tmx::kMaxPolygonPoints) {
        char* end = nullptr;
        const float x = std::strtof(p, &end);
        if (end == p || *end != ',') break;
        p = end + 1;
        const float y = std::strtof(p, &end);
        // Checked before clamping, and before the pair is stored, so no point is half read or NaN.
        if (end == p || !std::isfinite(x) || !std::isfinite(y)) break;
        points.emplace_back(std::clamp(x, -kMaxCoordinate, kMaxCoordinate), std::clamp(y, -kMaxCoordinate, kMaxCoordinate));
        p = end;
        while (*p == ' ') ++p;
    }
    return points;
}

// An object has one shape, picked by the first test that holds: a tile id wins over child
// elements, and an object with neither stays the default RECTANGLE.
TMXObjectInfo Reading::object(const XMLElement& element) const {
    TMXObjectInfo object;
    element.QueryIntAttribute("id", &object.id);
    object.name = textAttribute(element, "name");
    // The type may be written under either attribute name; "type" wins when both are present, even
    // if it is empty.
    object.type = element.Attribute("type") ? textAttribute(element, "type") : textAttribute(element, "class");
    object.rect = Rect(floatAttribute(element, "x", 0, -kMaxCoordinate, kMaxCoordinate),
                       floatAttribute(element, "y", 0, -kMaxCoordinate, kMaxCoordinate),
                       floatAttribute(element, "width", 0, 0, kMaxCoordinate),
                       floatAttribute(element, "height", 0, 0, kMaxCoordinate));
    object.rotation = floatAttribute(element, "rotation", 0, -360, 360);
    // Stored with its flags and not checked against the tilesets; dropLayersWithUnknownTiles looks
    // only at layers.
    element.QueryUnsignedAttribute("gid", &object.gid);
    object.visible = std::strcmp(textAttribute(element, "visible"), "0") != 0;
    object.properties = readProperties(&element);
    if (object.gid != 0) {
        object.shape = TMXObjectInfo::Shape::TILE;
    } else if (element.FirstChildElement("ellipse")) {
        object.shape = TMXObjectInfo::Shape::ELLIPSE;
    } else if (element.FirstChildElement("point")) {
        object.shape = TMXObjectInfo::Shape::POINT;
    } else if (element.FirstChildElement("text")) {
        object.shape = TMXObjectInfo::Shape::TEXT;
    } else if (const XMLElement* polygon = element.FirstChildElement("polygon")) {
        object.shape = TMXObjectInfo::Shape::POLYGON;
        object.points = readPoints(textAttribute(*polygon, "points"));
    } else if (const XMLElement* polyline = element.FirstChildElement("polyline")) {
        object.shape = TMXObjectInfo::Shape::POLYLINE;
        object.points = readPoints(textAttribute(*polyline, "points"));
    }
    return object;
}

}  // namespace

// Resets out itself when the file cannot be read, as readText, which otherwise does so, is not
// reached.
bool TMXReader::readFile(const std::string& file, TMXMapInfo& out) {
    const Data data = FileUtils::getInstance()->getDataFromFile(file);
    if (data.isNull()) {
        out = TMXMapInfo();
        out.file = file;
        log::error("TMX %s: the file cannot be read; the map is refused", file.c_str());
        return false;
    }
    return readText(reinterpret_cast<const char*>(data.getBytes()), data.getSize(), file, out);
}

bool TMXReader::readText(const char* text, size_t size, const std::string& file, TMXMapInfo& out) {
    // Wiped first, so that nothing from an earlier read into the same object survives.
    out = TMXMapInfo();
    out.file = file;
    tinyxml2::XMLDocument document;
    if (!text || size == 0 || document.Parse(text, size) != tinyxml2::XML_SUCCESS || !document.RootElement()) {
        // With no text, Parse is not called, and a document holding just a comment parses without
        // a root; neither sets an error, hence the word "empty".
        log::error("TMX %s: not an XML document (%s); the map is refused", file.c_str(),
                   document.Error() ? document.ErrorStr() : "empty");
        return false;
    }
    Reading reading(file, out);
    if (reading.map(*document.RootElement())) return true;
    // A refusal can come after some tilesets and layers were stored, so all is dropped but the
    // name.
    const std::string name = out.file;
    out = TMXMapInfo();
    out.file = name;
    return false;
}

// Splits both names into one list of parts and joins it again. Folder "maps/town/" with source
// "../sets/a.tsx" gives maps, town; ".." removes town; the result is "maps/sets/a.tsx". Whenever
// it returns false, out is empty.
bool TMXReader::resolvePath(const std::string& folder, const std::string& source, std::string& out) {
    out.clear();
    if (source.empty() || source[0] == '/') return false;
    const bool absolute = !folder.empty() && folder[0] == '/';
    std::vector<std::string> parts;
    // Appends the pieces of path to the shared parts; empty pieces and "." are skipped, so doubled
    // and trailing slashes do no harm.
    auto add = [&](const std::string& path, bool mayClimb) {
        size_t start = 0;
        // The last piece ends at path.size(), which puts start one past it and ends the loop.
        while (start <= path.size()) {
            size_t end = path.find('/', start);
            if (end == std::string::npos) end = path.size();
            const std::string part = path.substr(start, end - start);
            start = end + 1;
            if (part.empty() || part == ".") continue;
            if (part == "..") {
                // A source may climb through the folder's parts but not past the first one, and
                // the folder itself may hold no "..".
                if (parts.empty() || !mayClimb) return false;
                parts.pop_back();
            } else {
                parts.push_back(part);
            }
        }
        return true;
    };
    if (!add(folder, false) || !add(source, true)) return false;
    // Folder "maps/" with source ".." cancels out to nothing, which names no file.
    if (parts.empty()) return false;
    // Splitting lost the leading slash of an absolute folder, so it is put back here.
    out = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
    return true;
}

}  // namespace engine

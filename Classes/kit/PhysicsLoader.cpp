/*
 * Turns a property list of body outlines into linked lists of Box2D fixture definitions, kept by
 * body name, and later makes fixtures from them on real bodies. Loading reads the ratio first,
 * then gives each body dictionary to a fresh BodyReader, which converts points to metres and
 * appends one definition per shape. A body is stored only when all of it was accepted, so
 * attaching never meets half a body. The geometry and mass checks run before Box2D sees a shape,
 * because Box2D answers bad input by stopping the program. Attaching looks the name up in the
 * stored bodies, so the file must be loaded first.
 */
#include "kit/PhysicsLoader.h"


#include "engine/base/Value.h"
#include "engine/data/PropertyList.h"
#include "engine/math/Geometry.h"
#include "engine/platform/FileUtils.h"
#include "framework/utils/GameLog.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// Twice the signed area of the triangle o, a, b: positive for a left turn, zero for points on one
// line. With o (0,0), a (1,0), b (0,1) it gives 1 * 1 - 0 * 0 = 1. Widening to double before
// subtracting keeps small differences between large coordinates.
double cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
    return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
           (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

// The area of the convex hull of the points (monotone chain, then the shoelace sum).
double convexHullArea(std::vector<b2Vec2> points) {
    // The chain needs its points from left to right, ties from low to high. The vector is a copy,
    // so the caller's order stays.
    std::sort(points.begin(), points.end(),
              [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<b2Vec2> hull;
    // Drops the last hull points while they don't make a left turn towards p, then adds p. The
    // floor keeps the second pass from eating into the finished lower chain.
    const auto wrap = [&hull](const b2Vec2& p, size_t floor) {
        while (hull.size() >= floor + 2 && cross(hull[hull.size() - 2], hull.back(), p) <= 0) hull.pop_back();
        hull.push_back(p);
    };
    for (const b2Vec2& p : points) wrap(p, 0);
    // Index of the rightmost point, which ends the lower chain and starts the upper one. The hull
    // must not be empty here; the caller passes at least three corners.
    const size_t lower = hull.size() - 1;
    // Walks back from the last point but one, as the rightmost is already in the hull. Testing
    // before decrementing lets the unsigned index stop after 0: four points give 2, 1, 0.
    for (size_t i = points.size() - 1; i-- > 0;) wrap(points[i], lower);
    // The upper chain ends on the leftmost point again, so the repeat goes. Points on one line
    // leave just two hull points here, and the sum below is then 0.
    hull.pop_back();
    double twice = 0;
    for (size_t i = 0; i < hull.size(); ++i) {
        const b2Vec2& a = hull[i];
        const b2Vec2& b = hull[(i + 1) % hull.size()];
        // For the unit square the terms are 0, 1, 1 and 0, so twice is 2 and the area 1. The hull
        // runs counter-clockwise, so the sum isn't negative.
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return twice / 2;
}

bool withinExtent(float value) { return std::fabs(value) <= PhysicsLoader::kMaxExtent; }  // NaN: false

bool withinExtent(const b2Vec2& point) { return withinExtent(point.x) && withinExtent(point.y); }

// Box2D merges corners closer than half its linear slop and stops the program on a polygon
// that is then left with fewer than three corners or without area (points on one line, say),
// and its single-precision area of a polygon much thinner than it is long can come out as none.
bool isSolidPolygon(const b2Vec2* vertices, int count) {
    constexpr float weld = 0.5f * b2_linearSlop;
    std::vector<b2Vec2> corners;
    double diameterSquared = 0;
    for (int i = 0; i < count; ++i) {
        const b2Vec2& v = vertices[i];
        // A corner is compared with the corners kept so far, not with those already merged away,
        // so the order of the points matters.
        const bool merged = std::any_of(corners.begin(), corners.end(),
                                        [&v](const b2Vec2& c) { return b2DistanceSquared(v, c) < weld * weld; });
        if (merged) continue;
        for (const b2Vec2& c : corners) {
            const double dx = static_cast<double>(v.x) - c.x, dy = static_cast<double>(v.y) - c.y;
            // Ends as the largest squared distance between two kept corners, the yardstick for
            // thinness below.
            diameterSquared = std::max(diameterSquared, dx * dx + dy * dy);
        }
        corners.push_back(v);
    }
    if (corners.size() < 3) return false;
    const double area = convexHullArea(corners);
    // A rectangle 1000 long and 0.008 high has area 8, but its squared diameter of about 1,000,000
    // asks for more than 10, so it is refused.
    return area > 2 * b2_epsilon && area > PhysicsLoader::kMinThinness * diameterSquared;
}

// Box2D recomputes a dynamic body's mass after each fixture it gets, in single precision, and
// stops the program when the rotational inertia about the centre of mass then comes out as not
// above zero (a small circle far from the body's origin, say). The same sums, in the same order
// (Box2D's newest fixture first), for a dynamic body that has only these fixtures.
bool hasPositiveInertia(const FixtureDef* fixtures) {
    std::vector<const b2FixtureDef*> added;
    for (const FixtureDef* f = fixtures; f; f = f->next) {
        // Each round tests the body as it stands after one more fixture. A list that passes as a
        // whole can still fail halfway, and Box2D would stop there.
        added.insert(added.begin(), &f->fixture);
        if (f->fixture.density == 0.0f) continue;  // Box2D does not recompute then
        float mass = 0, inertia = 0;
        b2Vec2 centre(0, 0);
        for (const b2FixtureDef* def : added) {
            if (def->density == 0.0f) continue;
            b2MassData data;
            def->shape->ComputeMass(&data, def->density);
            mass += data.mass;
            centre += data.mass * data.center;
            inertia += data.I;
        }
        // Until this division centre is a sum of positions weighted by mass, not a position.
        if (mass > 0.0f) centre *= 1.0f / mass;
        // Moves the inertia from the body's origin to the centre of mass. A circle of radius 0.01
        // at (100, 0) has 10000.00005 per unit of mass about the origin; a float near 10000 can't
        // hold the 0.00005, so the difference can come out as 0.
        if (inertia > 0.0f && inertia - mass * b2Dot(centre, centre) <= 0.0f) return false;
    }
    return true;
}

// Infinity passes the comparison with 0, so finiteness is tested as well.
bool isMaterial(float value) { return std::isfinite(value) && value >= 0; }

// Builds the fixture list of one body; the first fault ends it.
class BodyReader {
public:
    BodyReader(const std::string& name, float ratio) : _name(name), _ratio(ratio) {}

    // Returns null at the first fault; the unique_ptr then frees the fixtures linked so far. Both
    // keys are looked up before either is tested, so a body lacking both gets both logged.
    std::unique_ptr<BodyDef> read(const ValueMap& body) {
        const Value* anchor = require(body, "anchorpoint");
        const Value* fixtures = require(body, "fixtures");
        if (!anchor || !fixtures) return nullptr;
        auto def = std::make_unique<BodyDef>();
        def->anchorPoint = engine::PointFromString(anchor->asString());
        // Must be set before the first readFixture, as append writes through it. The definition
        // lives on the heap, so the address holds.
        _tail = &def->fixtures;
        for (const Value& fixture : fixtures->asValueVector()) {
            if (!readFixture(fixture.asValueMap())) return nullptr;
        }
        if (!hasPositiveInertia(def->fixtures)) {
            refuse("has fixtures whose mass Box2D cannot spread (no rotational inertia about their centre)");
            return nullptr;
        }
        return def;
    }

private:
    // Tests presence only: a key with a null value is accepted. The pointer is into the map and
    // lasts as long as the map does.
    const Value* require(const ValueMap& map, const char* key) {
        const auto it = map.find(key);
        if (it != map.end()) return &it->second;
        game_log::error("PhysicsLoader::addShapesWithFile", "body " + _name + " lacks \"" + key + "\"");
        return nullptr;
    }

    bool readFixture(const ValueMap& map) {
        static const char* const kKeys[] = {
            "filter_categoryBits", "filter_maskBits", "filter_groupIndex", "friction",    "density",
            "restitution",         "isSensor",        "userdataCbValue",   "fixture_type"};
        // Checking every key first means the at() calls below can't throw.
        for (const char* key : kKeys) {
            if (!require(map, key)) return false;
        }
        FixtureDef common;
        b2FixtureDef& f = common.fixture;
        // Masks wrap into 16 bits, so -1 in the file becomes 65535, every bit set.
        f.filter.categoryBits = static_cast<uint16>(map.at("filter_categoryBits").asInt());
        f.filter.maskBits = static_cast<uint16>(map.at("filter_maskBits").asInt());
        f.filter.groupIndex = static_cast<int16>(map.at("filter_groupIndex").asInt());
        f.friction = map.at("friction").asFloat();
        f.density = map.at("density").asFloat();
        f.restitution = map.at("restitution").asFloat();
        f.isSensor = map.at("isSensor").asBool();
        if (!isMaterial(f.friction) || !isMaterial(f.density) || !isMaterial(f.restitution)) {
            refuse("has a friction, density or restitution that is not a finite number of 0 or more");
            return false;
        }
        common.callbackData = map.at("userdataCbValue").asInt();

        const std::string type = map.at("fixture_type").asString();
        if (type == "POLYGON") {
            const Value* polygons = require(map, "polygons");
            if (!polygons) return false;
            // Each polygon becomes a fixture of its own with the same common values. If a later
            // one fails, the earlier ones go with the refused body.
            for (const Value& polygon : polygons->asValueVector()) {
                if (!addPolygon(common, polygon.asValueVector())) return false;
            }
        } else if (type == "CIRCLE") {
            const Value* circle = require(map, "circle");
            if (!circle) return false;
            const ValueMap& c = circle->asValueMap();
            const Value* radius = require(c, "radius");
            const Value* position = require(c, "position");
            if (!radius || !position) return false;
            // With a ratio of 32, a radius of 64 points becomes 2 metres.
            const float r = radius->asFloat() / _ratio;
            const engine::Vec2 centre = engine::PointFromString(position->asString());
            const b2Vec2 p(centre.x / _ratio, centre.y / _ratio);
            // Written as a negation so that a NaN radius is refused too.
            if (!(r > 0) || !withinExtent(r) || !withinExtent(p)) {
                refuse("has a circle of radius " + std::to_string(r) + " at (" + std::to_string(p.x) + ", " +
                       std::to_string(p.y) + "): the radius must lie in (0, " + std::to_string(PhysicsLoader::kMaxExtent) +
                       "] and the centre within " + std::to_string(PhysicsLoader::kMaxExtent) + " of the origin (metres)");
                return false;
            }
            // Allocated only after the last check that can fail; append hands the shape to the
            // list, which owns it from then on.
            auto* shape = new b2CircleShape();
            shape->m_radius = r;
            shape->m_p = p;
            append(common, shape);
        }
        return true;
    }

    bool addPolygon(const FixtureDef& common, const ValueVector& points) {
        const int count = static_cast<int>(points.size());
        // Has to come before the loop below, which fills an array with room for
        // b2_maxPolygonVertices corners.
        if (count < 3 || count > b2_maxPolygonVertices) {
            game_log::error("PhysicsLoader::addShapesWithFile",
                            "body " + _name + " has a polygon of " + std::to_string(count) + " points (3 to " +
                                std::to_string(b2_maxPolygonVertices) + " allowed)");
            return false;
        }
        b2Vec2 vertices[b2_maxPolygonVertices];
        for (int i = 0; i < count; ++i) {
            const engine::Vec2 p = engine::PointFromString(points[static_cast<size_t>(i)].asString());
            vertices[i].Set(p.x / _ratio, p.y / _ratio);
            if (!withinExtent(vertices[i])) {
                refuse("has a polygon corner at (" + std::to_string(vertices[i].x) + ", " +
                       std::to_string(vertices[i].y) + "), beyond " + std::to_string(PhysicsLoader::kMaxExtent) +
                       " metres from the origin");
                return false;
            }
        }
        if (!isSolidPolygon(vertices, count)) {
            refuse("has a polygon without area (corners on one line or on one spot, or far thinner than long)");
            return false;
        }
        auto* shape = new b2PolygonShape();
        // Box2D keeps the convex hull of the corners, so a concave outline has to be split into
        // several polygons in the file.
        shape->Set(vertices, count);
        append(common, shape);
        return true;
    }

    void refuse(const std::string& what) const {
        game_log::error("PhysicsLoader::addShapesWithFile", "body " + _name + " " + what);
    }

    // A new definition with the common values and the shape, at the end of the list.
    void append(const FixtureDef& common, b2Shape* shape) {
        // The common definition never gets a shape itself, so its destructor has none to delete
        // and the shape has one owner.
        auto* def = new FixtureDef();
        def->fixture = common.fixture;
        def->fixture.shape = shape;
        def->callbackData = common.callbackData;
        *_tail = def;
        // Moves on to the new node's next pointer, which keeps file order without walking the
        // list.
        _tail = &def->next;
    }

    std::string _name;
    float _ratio;
    FixtureDef** _tail = nullptr;
};

}  // namespace

FixtureDef::~FixtureDef() {
    delete fixture.shape;
    // The rest of the list, without recursion.
    FixtureDef* rest = next;
    while (rest) {
        FixtureDef* after = rest->next;
        // Cut off first, because the delete runs this same destructor, which would otherwise free
        // the nodes that the loop still has to visit.
        rest->next = nullptr;
        delete rest;
        rest = after;
    }
}

PhysicsLoader* PhysicsLoader::getInstance() {
    static PhysicsLoader* instance = new PhysicsLoader();
    return instance;
}

bool PhysicsLoader::addShapesWithFile(const std::string& plist) {
    const char* function = "PhysicsLoader::addShapesWithFile";
    const ValueMap root =
        engine::PropertyList::readDictionary(engine::FileUtils::getInstance()->fullPathForFilename(plist));
    const auto metadata = root.find("metadata");
    const auto bodies = root.find("bodies");
    if (metadata == root.end() || bodies == root.end()) {
        game_log::error(function, plist + " has no metadata or no bodies");
        return false;
    }
    const ValueMap& meta = metadata->second.asValueMap();
    const auto ratio = meta.find("ptm_ratio");
    if (ratio == meta.end() || !(ratio->second.asFloat() > 0)) {
        game_log::error(function, plist + " has no positive ptm_ratio");
        return false;
    }
    // Each accepted ratio replaces the last one, so getPtmRatio tells the latest file's. Bodies
    // stored earlier keep the metres worked out with their own.
    _ptmRatio = ratio->second.asFloat();
    bool complete = true;
    for (const auto& entry : bodies->second.asValueMap()) {
        std::unique_ptr<BodyDef> body = BodyReader(entry.first, _ptmRatio).read(entry.second.asValueMap());
        if (!body) {
            complete = false;
            continue;
        }
        // Replacing a body frees the old definition, so a pointer that getBody gave for this name
        // is no longer valid.
        _bodies[entry.first] = std::move(body);
    }
    return complete;
}

const BodyDef* PhysicsLoader::getBody(const std::string& name) const {
    const auto it = _bodies.find(name);
    return it == _bodies.end() ? nullptr : it->second.get();
}

// Takes the caller's name so that the log shows which public call asked for the unknown body.
const BodyDef* PhysicsLoader::requireBody(const std::string& name, const char* function) const {
    const BodyDef* body = getBody(name);
    if (!body) game_log::error(function, "no body named " + name);
    return body;
}

bool PhysicsLoader::addFixturesToBody(b2Body* body, const std::string& name, unsigned short categoryBits,
                                      unsigned short maskBits, unsigned short groupIndex) {
    const BodyDef* def = requireBody(name, "PhysicsLoader::addFixturesToBody");
    // Tested before any filter is written. An unknown name has been logged by now; a null body
    // just gives false.
    if (!def || !body) return false;
    for (FixtureDef* f = def->fixtures; f; f = f->next) {
        f->fixture.filter.categoryBits = categoryBits;
        f->fixture.filter.maskBits = maskBits;
        // Box2D's group index is signed: 65535 becomes -1, and fixtures sharing a negative group
        // never collide.
        f->fixture.filter.groupIndex = static_cast<int16>(groupIndex);
    }
    return addFixturesToBodyWithFilter(body, name);
}

bool PhysicsLoader::addFixturesToBodyWithFilter(b2Body* body, const std::string& name) {
    const BodyDef* def = requireBody(name, "PhysicsLoader::addFixturesToBodyWithFilter");
    if (!def || !body) return false;
    // Box2D clones the shape, so the stored definition keeps its own and can serve any number of
    // bodies.
    for (const FixtureDef* f = def->fixtures; f; f = f->next) body->CreateFixture(&f->fixture);
    return true;
}

engine::Vec2 PhysicsLoader::getAnchorPointForShape(const std::string& name) const {
    const BodyDef* def = requireBody(name, "PhysicsLoader::getAnchorPointForShape");
    return def ? def->anchorPoint : engine::Vec2::ZERO;
}

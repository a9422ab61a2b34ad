#pragma once
// Reader of rigid-body outlines made in a shape editor (a property list) that attaches them
// as fixtures to Box2D bodies. Nothing in the game calls it.
//
// File: "metadata" with "ptm_ratio" (points per metre; "format" is read and ignored), and
// "bodies", one dictionary per body name with "anchorpoint" ("{x,y}", points) and
// "fixtures": each with "filter_categoryBits", "filter_maskBits", "filter_groupIndex",
// "friction", "density", "restitution", "isSensor", "userdataCbValue" (may hold a null
// value: 0), "fixture_type" and its shape: "POLYGON" with "polygons" (polygons of "{x,y}"
// points; each becomes one fixture definition) or "CIRCLE" with "circle" ("radius",
// "position"). Points and radii are divided by the ratio. Other fixture types add nothing.
//
// Faults refused with a logged error (the call then answers false): a file without its
// metadata or bodies or with a ratio that is not positive; a body name never loaded; a body
// with a missing key or with a shape Box2D would stop the program on, which is not stored (a
// body of that name loaded before stays; the file's other bodies load): a polygon of fewer
// than 3 or more than b2_maxPolygonVertices (8) points, a corner beyond kMaxExtent metres
// (after the ratio) from the origin, a polygon without area (corners on one line or one spot,
// within Box2D's welding distance) or whose area is below kMinThinness times its diameter
// squared; a circle whose radius is not in (0, kMaxExtent] metres or whose centre lies beyond
// kMaxExtent; a friction, density or restitution that is not finite and 0 or more; fixtures
// whose rotational inertia about their centre of mass Box2D's single-precision sums would give
// as not above zero on a dynamic body (a tiny circle far from the origin, say).
// Main thread only.
#include "engine/math/Vec.h"

#include <box2d/box2d.h>

#include <map>
#include <memory>
#include <string>

// One fixture of a body and the rest of the body's list, which it owns with its shape.
class FixtureDef {
public:
    FixtureDef() = default;
    ~FixtureDef();
    FixtureDef(const FixtureDef&) = delete;
    FixtureDef& operator=(const FixtureDef&) = delete;

    FixtureDef* next = nullptr;
    b2FixtureDef fixture;  // its shape is owned
    int callbackData = 0;
};

class BodyDef {
public:
    BodyDef() = default;
    ~BodyDef() { delete fixtures; }
    BodyDef(const BodyDef&) = delete;
    BodyDef& operator=(const BodyDef&) = delete;

    FixtureDef* fixtures = nullptr;  // in file order
    engine::Vec2 anchorPoint;        // points, as the file gives it
};

class PhysicsLoader {
public:
    // Metres (Box2D's units): the farthest a corner or a circle's centre may lie from the
    // body's origin, and the largest radius.
    static constexpr float kMaxExtent = 10000.0f;
    // The thinnest polygon: its area over its diameter squared.
    static constexpr double kMinThinness = 1e-5;

    // The one loader, made on first use and never destroyed.
    static PhysicsLoader* getInstance();

    // Adds (or replaces) the file's bodies; false when the file or a body was refused.
    bool addShapesWithFile(const std::string& plist);
    // Writes the filter into every stored definition of the body (they keep it), then makes
    // one fixture on the body from each, in order.
    bool addFixturesToBody(b2Body* body, const std::string& name, unsigned short categoryBits, unsigned short maskBits,
                           unsigned short groupIndex);
    // The same with the filters as stored.
    bool addFixturesToBodyWithFilter(b2Body* body, const std::string& name);
    // The body's anchor point; zero (logged) for a name never loaded.
    engine::Vec2 getAnchorPointForShape(const std::string& name) const;
    float getPtmRatio() const { return _ptmRatio; }
    const BodyDef* getBody(const std::string& name) const;
    // Forgets every body.
    void reset() { _bodies.clear(); }

private:
    PhysicsLoader() = default;
    const BodyDef* requireBody(const std::string& name, const char* function) const;

    std::map<std::string, std::unique_ptr<BodyDef>> _bodies;
    float _ptmRatio = 1.0f;
};

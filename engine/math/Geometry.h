#pragma once
// Size and Rect in design units (y up), plus parsing of "{x,y}" style texts.
#include "engine/math/Mat4.h"
#include "engine/math/Vec.h"

#include <string>

namespace engine {

struct Size {
    float width = 0, height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    Size operator+(const Size& o) const { return {width + o.width, height + o.height}; }
    Size operator-(const Size& o) const { return {width - o.width, height - o.height}; }
    Size operator*(float s) const { return {width * s, height * s}; }
    Size operator/(float s) const { return {width / s, height / s}; }
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
    bool equals(const Size& o, float epsilon = 1e-5f) const;
    explicit operator Vec2() const { return {width, height}; }

    static const Size ZERO;
};

struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    float getMaxY() const { return origin.y + size.height; }

    // Edges included.
    bool containsPoint(const Vec2& p) const;
    bool intersectsRect(const Rect& o) const;
    // Overlap of two rects; ZERO when they do not overlap.
    Rect intersection(const Rect& o) const;
    Rect unionWithRect(const Rect& o) const;
    void merge(const Rect& o) { *this = unionWithRect(o); }
    bool equals(const Rect& o) const { return origin == o.origin && size == o.size; }
    bool operator==(const Rect& o) const { return equals(o); }
    bool operator!=(const Rect& o) const { return !equals(o); }

    static const Rect ZERO;
};

// Bounding box of the rectangle's four corners after the transform.
Rect RectApplyTransform(const Rect& rect, const Mat4& transform);

// Parsers for texts such as "{12,34}", "{{0,0},{32,16}}" (sheets and physics files).
// Malformed text gives zero values.
Vec2 PointFromString(const std::string& text);
Size SizeFromString(const std::string& text);
Rect RectFromString(const std::string& text);

}  // namespace engine

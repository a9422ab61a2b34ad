/*
 * Turns an attachment's placement and geometry into vertex positions and page texture coordinates.
 * A quad is prepared by setRegion() for its texture corners and updateOffset() for its corners in
 * bone space, which computeWorldVertices() then runs through one bone. A mesh maps its region
 * coordinates onto the page, and its vertices follow either the slot's bone or a weighted mix of
 * bones. The bones' world transforms must be up to date before vertices are computed.
 */
#include "engine/skeleton/Attachment.h"

#include "engine/math/Vec.h"
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
inline void transformByBone(const Bone& bone, float x, float y, float* out) {
    out[0] = bone.getA() * x + bone.getB() * y + bone.getWorldX();
    out[1] = bone.getC() * x + bone.getD() * y + bone.getWorldY();
}
}  // namespace

void RegionAttachment::setRegion(const AtlasRegion& region) {
    Attachment::setRegion(region);
    const float u = region.u, v = region.v, u2 = region.u2, v2 = region.v2;
    if (region.rotate) {
        // Packed turned by a quarter: the picture's left edge runs along the page's bottom.
        const float uvs[8] = {u2, v2, u, v2, u, v, u2, v};
        std::copy(uvs, uvs + 8, _uvs);
    } else {
        const float uvs[8] = {u, v2, u, v, u2, v, u2, v2};
        std::copy(uvs, uvs + 8, _uvs);
    }
}

void RegionAttachment::updateOffset() {
    const AtlasRegion& r = getRegion();
    // An original size of zero gives a factor of 0, which collapses the quad on that axis instead
    // of dividing by zero.
    const float kx = r.originalWidth != 0 ? _width / r.originalWidth : 0.0f;
    const float ky = r.originalHeight != 0 ? _height / r.originalHeight : 0.0f;
    // With width 100, original width 50, offsetX 5 and region width 40, kx is 2, left is -50 + 10
    // = -40 and right is -40 + 80 = 40.
    const float left = -_width / 2 + r.offsetX * kx;
    const float bottom = -_height / 2 + r.offsetY * ky;
    const float right = left + r.width * kx;
    const float top = bottom + r.height * ky;
    const float corners[8] = {left, bottom, left, top, right, top, right, bottom};
    const float radians = degreesToRadians(_rotation);
    const float cosine = std::cos(radians), sine = std::sin(radians);
    for (int i = 0; i < 8; i += 2) {
        const float px = corners[i] * _scaleX, py = corners[i + 1] * _scaleY;
        _offset[i] = px * cosine - py * sine + _x;
        _offset[i + 1] = px * sine + py * cosine + _y;
    }
}

void RegionAttachment::computeWorldVertices(const Bone& bone, float* out) const {
    for (int i = 0; i < 8; i += 2) transformByBone(bone, _offset[i], _offset[i + 1], out + i);
}

void MeshAttachment::setGeometry(std::vector<float> regionUVs, std::vector<uint16_t> triangles,
                                 std::vector<float> vertices, std::vector<int> bones, int hullLength) {
    // While a parent is set the getters read the parent, so geometry stored here goes unused. The
    // page coordinates are not refreshed; updateUVs() has to follow.
    _regionUVs = std::move(regionUVs);
    _triangles = std::move(triangles);
    _vertices = std::move(vertices);
    _bones = std::move(bones);
    _hullLength = hullLength;
}

void MeshAttachment::setRegion(const AtlasRegion& region) {
    Attachment::setRegion(region);
    updateUVs();
}

void MeshAttachment::updateUVs() {
    const std::vector<float>& regionUVs = getRegionUVs();
    const AtlasRegion& r = getRegion();
    const float width = r.u2 - r.u, height = r.v2 - r.v;
    _uvs.resize(regionUVs.size());
    for (size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
        if (r.rotate) {
            // The axes swap on a turned region: region point (0, 1) lands on (u2, v2), the same
            // page corner a turned quad gives its bottom-left.
            _uvs[i] = r.u + regionUVs[i + 1] * width;
            _uvs[i + 1] = r.v + height - regionUVs[i] * height;
        } else {
            _uvs[i] = r.u + regionUVs[i] * width;
            _uvs[i + 1] = r.v + regionUVs[i + 1] * height;
        }
    }
}

void MeshAttachment::computeWorldVertices(const Slot& slot, const Skeleton& skeleton, float* out) const {
    const std::vector<float>& vertices = getVertices();
    const std::vector<int>& bones = getBones();
    if (bones.empty()) {
        for (size_t i = 0; i + 1 < vertices.size(); i += 2) {
            transformByBone(slot.getBone(), vertices[i], vertices[i + 1], out + i);
        }
        return;
    }
    const auto& skeletonBones = skeleton.getBones();
    size_t b = 0, v = 0;
    // The bone list is read as runs: {2, 0, 3, 1, 4} means vertex 0 follows bones 0 and 3 and
    // vertex 1 follows bone 4. Both cursors carry on from vertex to vertex, b by one per entry and
    // v by three per influence.
    for (int vertex = 0, count = getVertexCount(); vertex < count; ++vertex) {
        float wx = 0, wy = 0;
        for (int n = bones[b++]; n > 0; --n, v += 3) {
            const Bone& bone = *skeletonBones[bones[b++]];
            float p[2];
            transformByBone(bone, vertices[v], vertices[v + 1], p);
            // Weights are used as they are, so a vertex whose weights do not add up to 1 is pulled
            // towards or away from the skeleton's origin.
            wx += p[0] * vertices[v + 2];
            wy += p[1] * vertices[v + 2];
        }
        out[vertex * 2] = wx;
        out[vertex * 2 + 1] = wy;
    }
}

}  // namespace engine

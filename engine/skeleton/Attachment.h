#pragma once
// What a slot shows: a region attachment (a textured quad) or a mesh attachment (textured
// triangles, optionally weighted to several bones, optionally linked to a parent mesh whose
// geometry it shares). Attachments belong to a skin (or to whoever made them) and are
// configured on an atlas region by an AttachmentLoader.
#include "engine/base/Types.h"
#include "engine/skeleton/Atlas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Bone;
class Skeleton;
class Slot;

enum class AttachmentType { Region, Mesh };

class Attachment {
public:
    virtual ~Attachment() = default;
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    AttachmentType getType() const { return _type; }
    // The name under which the skin holds it.
    const std::string& getName() const { return _name; }
    // The atlas region name it shows (the name unless the file gave a path).
    const std::string& getPath() const { return _path; }
    const Color4F& getColor() const { return _color; }
    void setColor(const Color4F& color) { _color = color; }

    // The atlas region the attachment shows (a copy, holding its page) and the page (null
    // before setRegion), shared with the atlas.
    const AtlasRegion& getRegion() const { return _region; }
    const std::shared_ptr<AtlasPage>& getPage() const { return _region.page; }
    // Takes the region; the kinds then compute their texture coordinates.
    virtual void setRegion(const AtlasRegion& region) { _region = region; }

protected:
    Attachment(AttachmentType type, const std::string& name, const std::string& path)
        : _type(type), _name(name), _path(path.empty() ? name : path) {}

private:
    AtlasRegion _region;
    AttachmentType _type;
    std::string _name;
    std::string _path;
    Color4F _color{1, 1, 1, 1};
};

// A quad. Corners are kept in the order bottom-left, top-left, top-right, bottom-right, as
// (x, y) pairs in the bone's space (offsets) and in the page (uvs).
class RegionAttachment : public Attachment {
public:
    enum Corner { BottomLeft = 0, TopLeft = 2, TopRight = 4, BottomRight = 6 };

    RegionAttachment(const std::string& name, const std::string& path)
        : Attachment(AttachmentType::Region, name, path) {}

    float getX() const { return _x; }
    float getY() const { return _y; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    float getRotation() const { return _rotation; }
    float getWidth() const { return _width; }
    float getHeight() const { return _height; }
    void setPosition(float x, float y) { _x = x; _y = y; }
    void setScale(float scaleX, float scaleY) { _scaleX = scaleX; _scaleY = scaleY; }
    void setRotation(float degrees) { _rotation = degrees; }
    void setSize(float width, float height) { _width = width; _height = height; }

    // Takes the region and its corner texture coordinates. Call updateOffset() afterwards.
    void setRegion(const AtlasRegion& region) override;

    // Corner positions from the region placement, size, scale, rotation and position: with
    // k = size / original size, left = -width/2 + offsetX*kx, bottom = -height/2 + offsetY*ky,
    // right = left + regionWidth*kx, top = bottom + regionHeight*ky, then scaled, rotated and
    // moved. A negative original height (a vertically flipped picture) mirrors the quad.
    void updateOffset();
    const float* getOffset() const { return _offset; }
    const float* getUVs() const { return _uvs; }

    // The four corners in skeleton space through the bone: 8 floats.
    void computeWorldVertices(const Bone& bone, float* out) const;

private:
    float _x = 0, _y = 0, _scaleX = 1, _scaleY = 1, _rotation = 0, _width = 0, _height = 0;
    float _offset[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    float _uvs[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

// Triangles. Unweighted vertices are (x, y) pairs in the slot bone's space. Weighted
// vertices list, per vertex, its bone count n and n influences (bone index, x, y, weight):
// the bone indexes go to getBones(), (x, y, weight) triples to getVertices().
class MeshAttachment : public Attachment {
public:
    MeshAttachment(const std::string& name, const std::string& path)
        : Attachment(AttachmentType::Mesh, name, path) {}

    // Geometry; a linked mesh answers with its parent's.
    const std::vector<float>& getRegionUVs() const { return source()._regionUVs; }
    const std::vector<uint16_t>& getTriangles() const { return source()._triangles; }
    const std::vector<float>& getVertices() const { return source()._vertices; }
    const std::vector<int>& getBones() const { return source()._bones; }
    bool isWeighted() const { return !source()._bones.empty(); }
    int getVertexCount() const { return static_cast<int>(source()._regionUVs.size() / 2); }
    int getHullLength() const { return source()._hullLength; }
    float getWidth() const { return source()._width; }
    float getHeight() const { return source()._height; }

    void setGeometry(std::vector<float> regionUVs, std::vector<uint16_t> triangles, std::vector<float> vertices,
                     std::vector<int> bones, int hullLength);
    void setSize(float width, float height) { _width = width; _height = height; }

    // Linked meshes share the parent's geometry and have their own region and colour.
    void setParentMesh(const MeshAttachment* parent) { _parent = parent; }
    const MeshAttachment* getParentMesh() const { return _parent; }

    // Takes the region, then updateUVs().
    void setRegion(const AtlasRegion& region) override;
    // Page texture coordinates of the vertices, from the region coordinates of the file.
    void updateUVs();
    const std::vector<float>& getUVs() const { return _uvs; }

    // Vertex positions in skeleton space: 2 floats per vertex.
    void computeWorldVertices(const Slot& slot, const Skeleton& skeleton, float* out) const;

private:
    const MeshAttachment& source() const { return _parent ? *_parent : *this; }

    const MeshAttachment* _parent = nullptr;
    std::vector<float> _regionUVs;
    std::vector<uint16_t> _triangles;
    std::vector<float> _vertices;
    std::vector<int> _bones;
    int _hullLength = 0;
    float _width = 0, _height = 0;
    std::vector<float> _uvs;
};

}  // namespace engine

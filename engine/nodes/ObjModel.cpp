/*
 * Turns OBJ text into meshes of shared vertices and 16-bit indices. parseObjModel feeds the lines
 * in order to an ObjReader, which collects positions and texture coordinates for the whole file
 * but builds one mesh at a time. A new "o" or "g" closes the mesh in progress, and finish closes
 * the last one. The first error stops the reading.
 */
#include "engine/nodes/ObjModel.h"

#include "engine/math/Vec.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <sstream>
#include <utility>

namespace engine {

namespace {

// The highest index handed out is therefore 65534, which fits uint16_t.
constexpr size_t kMaxVertices = 65535;

struct TexCoord {
    float u = 0, v = 0;
};

class ObjReader {
public:
    ObjReader(const std::string& source, std::vector<MeshData>* meshes) : _source(source), _meshes(meshes) {}

    bool readLine(const std::string& line, int number) {
        _line = number;
        std::istringstream words(line);
        std::string keyword;
        // Blank lines, comments and, further down, unknown keywords count as success, so they are
        // skipped.
        if (!(words >> keyword) || keyword[0] == '#') return true;
        if (keyword == "v") return readPosition(words);
        if (keyword == "vt") return readTexCoord(words);
        if (keyword == "f") return readFace(words);
        if (keyword == "o" || keyword == "g") {
            std::string name;
            // Takes the rest of the line, so a name may contain spaces.
            std::getline(words >> std::ws, name);
            startMesh(name.empty() ? "default" : name);
        }
        return true;
    }

    bool finish() {
        closeMesh();
        if (_meshes->empty()) return fail("no faces");
        return true;
    }

private:
    bool fail(const std::string& what) const {
        log::error("model %s, line %d: %s", _source.c_str(), _line, what.c_str());
        return false;
    }

    // The whole word must be a number, so "1.5x" fails. errno is cleared first because strtof sets
    // it only on a range error and an old value would look like one. A missing optional number
    // leaves *out as it was.
    bool number(std::istream& words, float* out, bool optional) {
        std::string word;
        if (!(words >> word)) return optional || fail("a number is missing");
        char* end = nullptr;
        errno = 0;
        *out = std::strtof(word.c_str(), &end);
        if (end == word.c_str() || *end != '\0' || errno == ERANGE) return fail("not a number: " + word);
        return true;
    }

    bool readPosition(std::istream& words) {
        Vec3 p;
        if (!number(words, &p.x, false) || !number(words, &p.y, false) || !number(words, &p.z, false)) return false;
        _positions.push_back(p);
        return true;
    }

    bool readTexCoord(std::istream& words) {
        TexCoord t;
        if (!number(words, &t.u, false) || !number(words, &t.v, true)) return false;
        // A v of 0.25 becomes 0.75, and a missing v, which counts as 0, becomes 1.
        t.v = 1.0f - t.v;
        _texCoords.push_back(t);
        return true;
    }

    // A 1-based (or negative, counted back) reference into count elements; -1 when invalid.
    static long resolve(const std::string& text, size_t count) {
        char* end = nullptr;
        const long n = std::strtol(text.c_str(), &end, 10);
        if (end == text.c_str() || *end != '\0' || n == 0) return -1;
        // With ten elements read, "1" gives 0 and "-1" gives 9, while "11" and "-11" fall outside
        // and give -1.
        const long index = n > 0 ? n - 1 : static_cast<long>(count) + n;
        return index >= 0 && index < static_cast<long>(count) ? index : -1;
    }

    // The mesh's index of a corner "v", "v/vt", "v/vt/vn" or "v//vn".
    bool corner(const std::string& word, uint16_t* index) {
        const size_t slash = word.find('/');
        const long p = resolve(word.substr(0, slash), _positions.size());
        if (p < 0) return fail("no such position: " + word);
        long t = -1;
        if (slash != std::string::npos) {
            const std::string rest = word.substr(slash + 1);
            const std::string texture = rest.substr(0, rest.find('/'));
            if (!texture.empty()) {
                t = resolve(texture, _texCoords.size());
                if (t < 0) return fail("no such texture coordinate: " + word);
            }
        }
        // Corners with the same position and texture coordinate share one vertex. A position used
        // with two texture coordinates becomes two vertices; t stays -1 for a corner without one.
        const auto key = std::make_pair(p, t);
        const auto found = _corners.find(key);
        if (found != _corners.end()) {
            *index = found->second;
            return true;
        }
        MeshData& mesh = current();
        // Checked before the vertex is added, so the cast to uint16_t below cannot wrap.
        if (mesh.getVertexCount() >= kMaxVertices) return fail("more than 65535 corners in mesh " + mesh.name);
        const Vec3& position = _positions[static_cast<size_t>(p)];
        const TexCoord uv = t >= 0 ? _texCoords[static_cast<size_t>(t)] : TexCoord();
        mesh.vertices.insert(mesh.vertices.end(), {position.x, position.y, position.z, uv.u, uv.v});
        mesh.aabb.updateMinMax(&position, 1);
        *index = static_cast<uint16_t>(mesh.getVertexCount() - 1);
        _corners.emplace(key, *index);
        return true;
    }

    bool readFace(std::istream& words) {
        std::vector<uint16_t> corners;
        std::string word;
        while (words >> word) {
            uint16_t index = 0;
            if (!corner(word, &index)) return false;
            corners.push_back(index);
        }
        if (corners.size() < 3) return fail("a face needs three corners");
        std::vector<uint16_t>& indices = current().indices;
        // Corners a, b, c, d give the triangles a b c and a c d; n corners give n - 2 triangles.
        for (size_t i = 1; i + 1 < corners.size(); ++i) {
            indices.insert(indices.end(), {corners[0], corners[i], corners[i + 1]});
        }
        return true;
    }

    MeshData& current() {
        if (!_open) startMesh("default");
        return _mesh;
    }

    void startMesh(const std::string& name) {
        // Has to run before _mesh is replaced, as it moves the finished mesh into the output.
        closeMesh();
        _mesh = MeshData();
        _mesh.name = name;
        _open = true;
    }

    void closeMesh() {
        if (_open && !_mesh.indices.empty()) _meshes->push_back(std::move(_mesh));
        _open = false;
        // The stored indices point into the mesh just closed, so the next mesh must start with an
        // empty map or its faces would use the wrong vertices.
        _corners.clear();
    }

    std::string _source;
    std::vector<MeshData>* _meshes;
    int _line = 0;
    // These two lists are not cleared between meshes, because OBJ numbering runs on through the
    // whole file.
    std::vector<Vec3> _positions;
    std::vector<TexCoord> _texCoords;
    MeshData _mesh;
    bool _open = false;
    std::map<std::pair<long, long>, uint16_t> _corners;  // (position, texture coordinate) to index
};

}  // namespace

bool parseObjModel(const std::string& text, const std::string& source, std::vector<MeshData>* meshes) {
    // Reading into a local list leaves *meshes untouched on failure; on success its old contents
    // are replaced.
    std::vector<MeshData> read;
    ObjReader reader(source, &read);
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // std::getline keeps the '\r' of Windows line ends, which would otherwise stay at the end
        // of a mesh name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!reader.readLine(line, ++number)) return false;
    }
    if (!reader.finish()) return false;
    *meshes = std::move(read);
    return true;
}

bool readObjModel(const std::string& path, std::vector<MeshData>* meshes) {
    const std::string text = FileUtils::getInstance()->getStringFromFile(path);
    if (text.empty()) {
        log::error("model %s: missing or empty", path.c_str());
        return false;
    }
    return parseObjModel(text, path, meshes);
}

}  // namespace engine

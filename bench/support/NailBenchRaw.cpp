/*
 * Writes one-colour pictures and two small tables into a temporary folder, then draws with them
 * through a quad drawer that streams vertices and indices to GL. useNailBenchPack has to run
 * before a RawStroke or RawFrame is built, because their constructors load the bench pictures by
 * relative path. Both keep framebuffers from construction until release(), and draw by binding a
 * target and blending quads into it in a fixed order. These calls bypass the engine's cached GL
 * state, so the cache is invalidated afterwards. The checks compare known opaque colours at places
 * found with the same helpers that placed the drawings.
 */
#include "support/NailBenchRaw.h"

#include "config/ConfigDataTemplateXml.h"
#include "config/GoodsTables.h"
#include "config/NailDesignTables.h"

#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLContext.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace engine;

namespace salon_bench {

namespace {

const Color4B kColour(200, 40, 90, 255);
constexpr int kStickerSize = 16;
constexpr int kJewelSize = 12;

// The path needs a slash: without one, rfind gives npos and the whole path would be created as a
// directory.
void writeSolidPng(const std::string& path, int size, const Color4B& colour) {
    std::vector<unsigned char> pixels;
    for (int i = 0; i < size * size; ++i) pixels.insert(pixels.end(), {colour.r, colour.g, colour.b, colour.a});
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    image->initWithRawData(pixels.data(), pixels.size(), size, size);
    FileUtils::getInstance()->createDirectory(path.substr(0, path.rfind('/')));
    image->saveToFile(path, false);
}

// The static runs its lambda once, so later calls return the same path, ending in a slash. If
// mkdtemp fails the result is "/tmp/", and no removal is registered, so /tmp itself is not deleted
// at exit.
const std::string& scratchFolder() {
    static const std::string folder = [] {
        char name[] = "/tmp/salon-nail-bench-XXXXXX";
        const char* made = mkdtemp(name);
        if (!made) return std::string("/tmp/");
        std::string path = std::string(made) + "/";
        // Removed at exit (through a copy that outlives the static strings).
        static const std::string* removeAtExit = new std::string(path);
        std::atexit([] { std::filesystem::remove_all(*removeAtExit); });
        // Scaled by 20 about the stroke texture's origin, 16 px cover the whole nail.
        writeSolidPng(path + kColourPicture, 16, kColour);
        writeSolidPng(path + kStickerPicture, kStickerSize, kStickerColour);
        writeSolidPng(path + kJewelPicture, kJewelSize, kJewelColour);
        writeSolidPng(path + kPatternPicture, 48, Color4B(255, 255, 255, 255));
        FileUtils::getInstance()->createDirectory(path + "configXml");
        FileUtils::getInstance()->writeStringToFile(
            std::string("<XML_TABLE>\n<Row Key=\"") + kBenchColourId + "\" type=\"10\" picture=\"" + kColourPicture +
                "\"/>\n<Row Key=\"" + kBenchPatternId + "\" type=\"20\" picture=\"" + kPatternPicture +
                "\"/>\n</XML_TABLE>\n",
            path + "configXml/Item.xml");
        FileUtils::getInstance()->writeStringToFile(
            std::string("<XML_TABLE>\n<Row Key=\"") + kBenchPatternId +
                "\" IsMove=\"0\" IsMove4X=\"0\" IsMove4Y=\"0\" IsScale4X=\"0\" IsScale4Y=\"0\" MaxScale=\"1\""
                " MinScale=\"1\" MaxMove=\"0\" MinMove=\"0\"/>\n</XML_TABLE>\n",
            path + "configXml/PatternTemplate.xml");
        return path;
    }();
    return folder;
}

// Alpha is ignored and the tolerance is inclusive: a red of 200 accepts 197 to 203.
bool near(const unsigned char* pixel, const Color4B& colour) {
    return std::abs(pixel[0] - colour.r) <= 3 && std::abs(pixel[1] - colour.g) <= 3 && std::abs(pixel[2] - colour.b) <= 3;
}

Color4B readPixel(FrameBuffer* target, int x, int y) {
    unsigned char pixel[4] = {0, 0, 0, 0};
    glBindFramebuffer(GL_FRAMEBUFFER, target->getFBO());
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::invalidateStateCache();
    return Color4B(pixel[0], pixel[1], pixel[2], pixel[3]);
}

// The world places the frame check reads: the second sticker and the first jewel.
Vec2 frameCheckPoint(const Vec2& nailOrigin, float scale, bool jewel) {
    return nailOrigin + (jewel ? jewelPosition(0) : stickerPosition(1)) * scale;
}

// Steps from the finger's centre to its corner, on to the nail's centre, then back by half the
// scaled nail. A 200 x 400 finger at (360, 700), nailInFinger (100, 330) and a 100 x 120 nail at
// scale 1 give (260, 500), (360, 830), then (310, 770).
Vec2 frameNailOrigin(Texture2D* finger, Texture2D* nail, const Vec2& position, const Vec2& nailInFinger, float scale) {
    const Size fingerSize = finger->getContentSize();
    const Size nailSize = nail->getContentSize();
    return position - Vec2(fingerSize.width, fingerSize.height) * 0.5f + nailInFinger -
           Vec2(nailSize.width, nailSize.height) * (0.5f * scale);
}

}  // namespace

// The search paths are set first, then the cached lookups and loaded tables are dropped; otherwise
// files or rows found earlier could still be used in place of the scratch ones.
void useNailBenchPack() {
    FileUtils* files = FileUtils::getInstance();
    files->setResourceRoot(std::string(SALON_SOURCE_DIR) + "/Resources");
    files->setSearchPaths({scratchFolder(), ""});
    files->purgeCachedEntries();
    ConfigDataTemplateXml<Item>::Release();
    ConfigDataTemplateXml<PatternTemplate>::Release();
}

// The three stickers get x 44, 62 and 80. Being 16 px wide they leave 2 px gaps, so a neighbour
// does not cover the centre that the checks read.
Vec2 stickerPosition(int i) { return Vec2(44 + 18 * static_cast<float>(i), 40); }

Vec2 jewelPosition(int i) { return Vec2(50 + 20 * static_cast<float>(i), 90); }

// The range test comes before the pointer is formed. Pixels take four bytes: in a 720 px wide
// image, (62, 40) starts at byte (40 * 720 + 62) * 4 = 115448.
bool isColourAt(const Image& image, int x, int y, const Color4B& colour) {
    if (x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight()) return false;
    return near(image.getData() + (static_cast<size_t>(y) * image.getWidth() + x) * 4, colour);
}

bool isBenchColour(const Image& image, int x, int y) { return isColourAt(image, x, y, kColour); }

// Works out the places from the cached textures, so a captured image can be checked without a
// RawFrame.
bool frameShowsDecorations(const Image& image) {
    Texture2D* finger = TextureCache::getInstance()->addImage(kFinger);
    Texture2D* nail = TextureCache::getInstance()->addImage(kNailForm);
    if (!finger || !nail) return false;
    const Vec2 origin = frameNailOrigin(finger, nail, kFingerPosition, kNailInFinger, kNailScale);
    const Vec2 sticker = frameCheckPoint(origin, kNailScale, false);
    const Vec2 jewel = frameCheckPoint(origin, kNailScale, true);
    auto at = [&image](const Vec2& p) {
        return image.getData() + (static_cast<size_t>(p.y) * image.getWidth() + static_cast<size_t>(p.x)) * 4;
    };
    return near(at(sticker), kStickerColour) && near(at(jewel), kJewelColour);
}

// ------------------------------------------------------------------ quads

// The context first: a raw side that runs before anything else made it would otherwise get
// no buffer names, bind none and draw from a null index pointer.
RawQuads::RawQuads() {
    GLContext::getInstance();
    glGenBuffers(2, _buffers);
}

RawQuads::~RawQuads() { glDeleteBuffers(2, _buffers); }

// Keeps the target's size for the projection that draw builds, so a bind must precede the first
// draw. With clear false, earlier pixels stay and new quads blend onto them.
void RawQuads::bind(FrameBuffer* target, bool clear) {
    _width = target->getWidth();
    _height = target->getHeight();
    glBindFramebuffer(GL_FRAMEBUFFER, target->getFBO());
    glViewport(0, 0, _width, _height);
    if (clear) {
        glClearColor(0, 0, 0, 0);
        glClearStencil(0);
        // glClear obeys the stencil write mask, so the stencil part works only while that mask is
        // open; RawFrame::draw sets it back to 0xFF at its end for this reason.
        glClear(GL_COLOR_BUFFER_BIT | (target->hasStencil() ? GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : 0));
    }
}

void RawQuads::draw(Texture2D* texture, const std::vector<Rect>& rects, unsigned src, unsigned dst, bool flipY,
                    bool alphaTest) {
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(
        alphaTest ? GLProgramCache::SHADER_ALPHA_TEST_NO_MVP : GLProgramCache::SHADER_POSITION_TEXTURE_COLOR_NO_MVP);
    const Mat4 projection = Mat4::createOrthographicOffCenter(0, static_cast<float>(_width), 0,
                                                              static_cast<float>(_height), -1024, 1024);
    glUseProgram(program->getProgram());
    glUniformMatrix4fv(program->getUniformLocation("u_projection"), 1, GL_FALSE, projection.m);
    // Fragments below half alpha are discarded, so a stencil pass writes the picture's shape and
    // not its whole rectangle.
    if (alphaTest) glUniform1f(program->getUniformLocation("u_alphaValue"), 0.5f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture->getName());
    glEnable(GL_BLEND);
    glBlendFunc(src, dst);
    const Color4B white(255, 255, 255, 255);
    // Loaded pictures have their top row first, so v is 0 at the quad's top. Render textures have
    // their bottom row first and need v 1 there, or they would appear upside down.
    const float top = flipY ? 1.0f : 0.0f, bottom = flipY ? 0.0f : 1.0f;
    std::vector<V3F_C4B_T2F_Quad> quads;
    std::vector<uint16_t> elements;
    for (const Rect& r : rects) {
        V3F_C4B_T2F_Quad q;
        q.tl = {Vec3(r.getMinX(), r.getMaxY(), 0), white, Tex2F(0, top)};
        q.bl = {Vec3(r.getMinX(), r.getMinY(), 0), white, Tex2F(0, bottom)};
        q.tr = {Vec3(r.getMaxX(), r.getMaxY(), 0), white, Tex2F(1, top)};
        q.br = {Vec3(r.getMaxX(), r.getMinY(), 0), white, Tex2F(1, bottom)};
        // The two triangles share the edge between vertices 1 and 2. The second quad gets 4, 5, 6,
        // 7, 6, 5. Indices are 16-bit, so one call can hold at most 16384 quads.
        for (uint16_t index : {0, 1, 2, 3, 2, 1}) elements.push_back(static_cast<uint16_t>(quads.size() * 4 + index));
        quads.push_back(q);
    }
    glBindBuffer(GL_ARRAY_BUFFER, _buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(V3F_C4B_T2F_Quad)), quads.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(elements.size() * sizeof(uint16_t)), elements.data(),
                 GL_STREAM_DRAW);
    for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
    // The offsets follow the vertex layout: three floats of position take 12 bytes and four colour
    // bytes end at 16, where the texture coordinates start. Colour bytes are normalised, so 255
    // reaches the shader as 1.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F), reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V3F_C4B_T2F), reinterpret_cast<void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F), reinterpret_cast<void*>(16));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(elements.size()), GL_UNSIGNED_SHORT, nullptr);
}

// ------------------------------------------------------------------ stroke

RawStroke::RawStroke() {
    // The _quads member is built before this body runs, so the GL context exists when the textures
    // load. The texture pointers are not retained and rely on the cache keeping them; the
    // framebuffers are retained until release().
    TextureCache* cache = TextureCache::getInstance();
    _nail = cache->addImage(kNailForm);
    _brush = cache->addImage(kBrush);
    _colour = cache->addImage(kColourPicture);
    // The factor is 1.25, so a 40 px brush stamps 50 px squares.
    _stamp = static_cast<float>(_brush->getPixelsWide()) * (0.5f * 1.5f + 0.5f);  // pen size 0.5
    const int w = _nail->getPixelsWide(), h = _nail->getPixelsHigh();
    _full = Rect(0, 0, static_cast<float>(w), static_cast<float>(h));
    for (FrameBuffer** target : {&_canvas, &_strokeTexture, &_preview, &_paint, &_polish}) {
        *target = FrameBuffer::create(w, h, FrameBuffer::DepthStencil::NONE);
        (*target)->retain();
    }
    gl::invalidateStateCache();
}

// Places stamps 1 px apart, leaving out the start, which the previous segment or the first dab
// covers. From (0, 0) to (10.5, 0) there are 10 stamps, at x 1 to 10. Under 1 px the loop does not
// run, so a zero length is not divided by.
void RawStroke::stamps(const Vec2& from, const Vec2& to) {
    std::vector<Rect> rects;
    const float length = from.distance(to);
    const int count = static_cast<int>(length);
    const float half = _stamp / 2;
    for (int t = 1; t <= count; ++t) {
        const Vec2 p = from + (to - from) * (static_cast<float>(t) / length);
        rects.emplace_back(p.x - half, p.y - half, _stamp, _stamp);
    }
    if (!rects.empty()) _quads.draw(_brush, rects, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Needs at least two points for colour to reach the polish: the first is dabbed on the canvas
// before the loop, and the copying out of the canvas happens inside it. The polish is not cleared,
// so strokes add up.
void RawStroke::stroke(const std::vector<Vec2>& points) {
    const float half = _stamp / 2;
    _quads.bind(_canvas, true);
    _quads.draw(_brush, {Rect(points[0].x - half, points[0].y - half, _stamp, _stamp)}, GL_ONE,
                GL_ONE_MINUS_SRC_ALPHA);
    _quads.bind(_preview, true);
    _quads.bind(_strokeTexture, true);
    const Size colour = _colour->getContentSize();
    // The 16 px picture becomes a square from -160 to 160 on both axes, of which the positive
    // quarter falls on the target.
    const Rect colourRect(-colour.width * 10, -colour.height * 10, colour.width * 20, colour.height * 20);
    for (size_t i = 1; i < points.size(); ++i) {
        _quads.bind(_canvas, false);
        stamps(points[i - 1], points[i]);
        _quads.bind(_strokeTexture, false);
        _quads.draw(_canvas->getTexture(), {_full}, GL_ONE, GL_ZERO, true);
        // The canvas copy left the stroke's coverage in the alpha, and this blend multiplies the
        // colour by it. At half coverage (200, 40, 90, 255) becomes about (100, 20, 45, 128),
        // still premultiplied.
        _quads.draw(_colour, {colourRect}, GL_DST_ALPHA, GL_ZERO);
        _quads.bind(_preview, false);
        _quads.draw(_nail, {_full}, GL_ONE, GL_ZERO);
        // The nail was just written with blending that replaces, so its alpha now cuts the stroke
        // to the nail's shape.
        _quads.draw(_strokeTexture->getTexture(), {_full}, GL_DST_ALPHA, GL_ZERO, true);
        glFlush();
    }
    _quads.bind(_paint, false);
    _quads.draw(_preview->getTexture(), {_full}, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, true);
    // The polish takes the stroke uncut, beyond the nail's outline too; the cut is made when the
    // paint layer is redrawn from it below.
    _quads.bind(_polish, false);
    _quads.draw(_strokeTexture->getTexture(), {_full}, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, true);
    // The paint layer drawn again from the polish, cut to the nail.
    _quads.bind(_paint, true);
    _quads.draw(_nail, {_full}, GL_ONE, GL_ZERO);
    _quads.draw(_polish->getTexture(), {_full}, GL_DST_ALPHA, GL_ZERO, true);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::invalidateStateCache();
}

bool RawStroke::polishIsColoured(int x, int y) const {
    const Color4B pixel = readPixel(_polish, x, y);
    const unsigned char bytes[4] = {pixel.r, pixel.g, pixel.b, pixel.a};
    return near(bytes, kColour);
}

// Call once, after the last stroke and check: the pointers are not cleared, so a second call would
// release the targets again.
void RawStroke::release() {
    for (FrameBuffer* target : {_canvas, _strokeTexture, _preview, _paint, _polish}) target->release();
}

// ------------------------------------------------------------------ frame

RawFrame::RawFrame() : _scale(kNailScale) {
    const Vec2& fingerPosition = kFingerPosition;
    TextureCache* cache = TextureCache::getInstance();
    _finger = cache->addImage(kFinger);
    _nail = cache->addImage(kNailForm);
    _highlight = cache->addImage(kHighlight);
    _sticker = cache->addImage(kStickerPicture);
    _jewel = cache->addImage(kJewelPicture);
    const Size fingerSize = _finger->getContentSize();
    _fingerRect = Rect(fingerPosition.x - fingerSize.width / 2, fingerPosition.y - fingerSize.height / 2,
                       fingerSize.width, fingerSize.height);
    _nailOrigin = frameNailOrigin(_finger, _nail, fingerPosition, kNailInFinger, kNailScale);
    const Size nailSize = _nail->getContentSize();
    _nailArea = Rect(_nailOrigin.x, _nailOrigin.y, nailSize.width * kNailScale, nailSize.height * kNailScale);
    _frame = FrameBuffer::create(720, 1280, FrameBuffer::DepthStencil::DEPTH24_STENCIL8);
    _frame->retain();
    const int w = _nail->getPixelsWide(), h = _nail->getPixelsHigh();
    _paint = FrameBuffer::create(w, h, FrameBuffer::DepthStencil::NONE);
    _paint->retain();
    _paint->clear(Color4F(0.9f, 0.2f, 0.3f, 1));
    _pattern = FrameBuffer::create(w, h, FrameBuffer::DepthStencil::NONE);
    _pattern->retain();
    // No channel exceeds alpha, as premultiplied blending expects. Over the paint's red of 0.9
    // this gives 0.1 + 0.9 * 0.5 = 0.55.
    _pattern->clear(Color4F(0.1f, 0.1f, 0.4f, 0.5f));
    gl::invalidateStateCache();
}

Rect RawFrame::nailRect(const Vec2& point, Texture2D* texture) const {
    const Size size = texture->getContentSize();
    const Vec2 centre = _nailOrigin + point * _scale;
    return Rect(centre.x - size.width * _scale / 2, centre.y - size.height * _scale / 2, size.width * _scale,
                size.height * _scale);
}

void RawFrame::stencilPass() {
    // Marks the nail's shape with 1 in the stencil. GL_NEVER makes the fragments that survive the
    // alpha test fail, and the fail operation GL_REPLACE writes the reference value. The write
    // mask is opened before the clear, which would otherwise leave old marks in place.
    glEnable(GL_STENCIL_TEST);
    glStencilMask(1);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glStencilFunc(GL_NEVER, 1, 1);
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    _quads.draw(_nail, {_nailArea}, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, false, true);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // From here the stencil is read-only and drawing is limited to marked pixels. The test stays
    // enabled, so the caller must disable it.
    glStencilMask(0);
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void RawFrame::draw() {
    _quads.bind(_frame, true);
    _quads.draw(_finger, {_fingerRect}, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _quads.draw(_nail, {_nailArea}, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _quads.draw(_paint->getTexture(), {_nailArea}, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, true);
    _quads.draw(_pattern->getTexture(), {_nailArea}, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, true);
    stencilPass();
    std::vector<Rect> stickers;
    for (int i = 0; i < kStickers; ++i) stickers.push_back(nailRect(stickerPosition(i), _sticker));
    _quads.draw(_sticker, stickers, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The highlight is drawn over the whole nail area, so the clip must end first.
    glDisable(GL_STENCIL_TEST);
    _quads.draw(_highlight, {_nailArea}, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    stencilPass();
    std::vector<Rect> jewels;
    for (int i = 0; i < kJewels; ++i) jewels.push_back(nailRect(jewelPosition(i), _jewel));
    _quads.draw(_jewel, jewels, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_STENCIL_TEST);
    // stencilPass left the write mask at 0, which would stop the next bind from clearing the
    // stencil.
    glStencilMask(0xFF);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::invalidateStateCache();
}

// The highlight is drawn over the stickers, so this holds only if it changes the sticker's centre
// by no more than 3 per channel.
bool RawFrame::showsDecorations() const {
    const Vec2 sticker = frameCheckPoint(_nailOrigin, _scale, false);
    const Vec2 jewel = frameCheckPoint(_nailOrigin, _scale, true);
    const Color4B a = readPixel(_frame, static_cast<int>(sticker.x), static_cast<int>(sticker.y));
    const Color4B b = readPixel(_frame, static_cast<int>(jewel.x), static_cast<int>(jewel.y));
    const unsigned char ab[4] = {a.r, a.g, a.b, a.a}, bb[4] = {b.r, b.g, b.b, b.a};
    return near(ab, kStickerColour) && near(bb, kJewelColour);
}

void RawFrame::release() {
    for (FrameBuffer* target : {_frame, _paint, _pattern}) target->release();
}

}  // namespace salon_bench

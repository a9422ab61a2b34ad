/*
 * Draws a text with a TrueType, bitmap or system font. Setters that change the font go through
 * updateLayout(), which looks the font up again, and those that change text, box or alignment
 * through relayout(), which keeps it; both end in layOut(), which places the glyphs, sets the
 * node's size and marks the texture stale. A LayoutHold puts that last step off. The texture is
 * made in the next draw for TrueType and system fonts, while bitmap fonts draw quads straight from
 * their pages.
 */
#include "engine/nodes/Label.h"

#include "engine/base/Numeric.h"
#include "engine/nodes/QuadColor.h"
#include "engine/platform/Log.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/text/FontCache.h"
#include "engine/text/TextRaster.h"
#include "engine/text/Utf8.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Maps 0..255 to 0..1, the range in which the shaders take colours: 51 becomes 0.2.
Vec4 toVec4(const Color4B& c) { return Vec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); }

// t0 goes with the upper edge (max y), since the node's y grows upward while t runs down the
// picture. With 0, 0, 1, 1 the whole texture shows upright.
V3F_C4B_T2F_Quad quadFor(const Rect& rect, const Color4B& color, float s0, float t0, float s1, float t1) {
    V3F_C4B_T2F_Quad quad;
    quad.tl = {Vec3(rect.getMinX(), rect.getMaxY(), 0), color, Tex2F(s0, t0)};
    quad.bl = {Vec3(rect.getMinX(), rect.getMinY(), 0), color, Tex2F(s0, t1)};
    quad.tr = {Vec3(rect.getMaxX(), rect.getMaxY(), 0), color, Tex2F(s1, t0)};
    quad.br = {Vec3(rect.getMaxX(), rect.getMinY(), 0), color, Tex2F(s1, t1)};
    return quad;
}

// Rounded; saturated to the int range (NaN gives 0, which no font is made at).
int toFontSize(float size) { return saturatingToInt(std::round(static_cast<double>(size))); }

}  // namespace

Label* Label::create() { return createWith<Label>(); }

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return createWithInit<Label>([&](Label* label) {
        // The font comes first, so a font that does not load ends the setup here. The text comes
        // last and is laid out with box and alignment already in place.
        if (!label->init() || !label->setTTFConfig(TTFConfig(fontFile, toFontSize(fontSize)))) return false;
        label->setDimensions(dimensions.width, dimensions.height);
        label->setAlignment(hAlignment, vAlignment);
        label->setString(text);
        return true;
    });
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlignment,
                            int maxLineWidth) {
    return createWithInit<Label>([&](Label* label) {
        if (!label->init() || !label->setTTFConfig(config)) return false;
        label->setDimensions(static_cast<float>(maxLineWidth), 0);
        label->setHorizontalAlignment(hAlignment);
        label->setString(text);
        return true;
    });
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return createWithInit<Label>([&](Label* label) {
        // Tested after rounding: 0.4 becomes 0 and is refused, 0.5 becomes 1 and passes.
        if (toFontSize(fontSize) <= 0) {
            log::error("Label: system font size %g is not above 0", fontSize);
            return false;
        }
        if (!label->init()) return false;
        label->setSystemFontName(fontName);
        label->setSystemFontSize(fontSize);
        label->setDimensions(dimensions.width, dimensions.height);
        label->setAlignment(hAlignment, vAlignment);
        label->setString(text);
        // The system font setters return nothing, so whether a font was found is read from _font.
        return label->_font != nullptr;
    });
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                               int maxLineWidth, const Vec2& imageOffset) {
    return createWithInit<Label>([&](Label* label) {
        if (!label->init() || !label->setBMFontFilePath(fntFile, imageOffset)) return false;
        label->setDimensions(static_cast<float>(maxLineWidth), 0);
        label->setHorizontalAlignment(hAlignment);
        label->setString(text);
        return true;
    });
}

Label::Label() = default;
Label::~Label() = default;

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // This state serves the bitmap fonts; drawTrueType() uses states of its own.
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::SHADER_POSITION_TEXTURE_COLOR_NO_MVP));
    updateLayout();
    return true;
}

void Label::setString(const std::string& text) {
    // Setting the same text again costs no layout, and an invalid text is not logged a second
    // time.
    if (text == _text) return;
    _text = text;
    _textValid = utf8::toUtf32(text, _codes);
    if (!_textValid) log::error("Label: text is not valid UTF-8; nothing is drawn");
    relayout();
}

// Counts code points, not bytes: "é" takes two bytes in UTF-8 and counts as 1.
size_t Label::getStringLength() const { return _codes.size(); }

// Comes from the last layout, so under a LayoutHold it is still the earlier count.
size_t Label::getStringNumLines() const { return _layout.lineCount; }

bool Label::setTTFConfig(const TTFConfig& config) {
    // Tried before any member changes, so on failure font, outline and layout stay as they were.
    if (!FontCache::getTTF(config.fontFilePath, config.fontSize, config.outlineSize)) {
        log::error("Label: font %s at size %d does not load; the label keeps its font", config.fontFilePath.c_str(),
                   config.fontSize);
        return false;
    }
    _type = Type::TTF;
    _ttfConfig = config;
    // Replaces the size an earlier enableOutline() set; a config with outline 0 turns the outline
    // off.
    _outlineSize = std::clamp(config.outlineSize, 0, FontCache::kMaxOutlineSize);
    updateLayout();
    return true;
}

TTFConfig Label::getTTFConfig() const {
    // Reports _outlineSize and not the config's own value, as enableOutline() and disableEffect()
    // may have changed it since.
    if (_type == Type::TTF) return TTFConfig(_ttfConfig.fontFilePath, _ttfConfig.fontSize, _outlineSize);
    return TTFConfig("", toFontSize(_systemFontSize), _outlineSize);
}

void Label::setSystemFontName(const std::string& name) {
    _systemFontName = name;
    _type = Type::SYSTEM_FONT;
    updateLayout();
}

void Label::setSystemFontSize(float size) {
    _systemFontSize = size;
    // With another kind of font the size is stored without a new layout.
    if (_type == Type::SYSTEM_FONT) updateLayout();
}

bool Label::setBMFontFilePath(const std::string& fntFile, const Vec2& imageOffset) {
    if (!FontCache::getBitmapFont(fntFile)) return false;
    _type = Type::BMFONT;
    _bmFontFile = fntFile;
    _imageOffset = imageOffset;
    updateLayout();
    return true;
}

void Label::setDimensions(float width, float height) {
    // fmax returns the other operand when one is NaN, so negative and NaN sides both become 0.
    _dimensions = Size(std::fmax(width, 0.0f), std::fmax(height, 0.0f));
    relayout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    _hAlignment = h;
    _vAlignment = v;
    relayout();
}

// Needs no layout and no new texture: textState() hands the colour to the shader at each draw.
void Label::setTextColor(const Color4B& color) { _textColor = color; }

void Label::enableOutline(const Color4B& color, int outlineSize) {
    _outlineColor = color;
    outlineSize = std::min(outlineSize, FontCache::kMaxOutlineSize);
    // The outline size is part of the font lookup, so a new size needs another font and layout. A
    // size of 0 or below changes the colour alone; disableEffect() takes the outline away.
    if (outlineSize > 0 && outlineSize != _outlineSize) {
        _outlineSize = outlineSize;
        updateLayout();
    }
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
    _shadowEnabled = true;
    _shadowColor = color;
    _shadowOffset = offset;
    _shadowBlur = blurRadius;
}

void Label::disableEffect() {
    _shadowEnabled = false;
    if (_outlineSize > 0) {
        _outlineSize = 0;
        updateLayout();
    }
}

Font* Label::resolveFont() {
    switch (_type) {
        case Type::TTF:
            return FontCache::getTTF(_ttfConfig.fontFilePath, _ttfConfig.fontSize, _outlineSize);
        case Type::BMFONT:
            return FontCache::getBitmapFont(_bmFontFile);
        default:
            return FontCache::getSystemFont(toFontSize(_systemFontSize), _outlineSize);
    }
}

void Label::updateLayout() {
    const Font* previous = _font.get();
    _font = resolveFont();
    // The new font is resolved before the old one is let go, so equal pointers mean the same font,
    // whose pages can stay.
    if (_font.get() != previous) holdBitmapPages();
    layOut();
}

void Label::relayout() {
    // The font's settings did not change: the font held stands (looked up again only when
    // there is none, as after a font that did not load).
    if (!_font) {
        updateLayout();
        return;
    }
    layOut();
}

// Holds may nest. With three setters called under two holds, layOut() notes each time that a
// layout is due; the inner hold's end counts from 2 to 1 and does nothing, the outer's reaches 0
// and lays out once. A null label makes the hold do nothing.
Label::LayoutHold::LayoutHold(Label* label) : _label(label) {
    if (_label) ++_label->_layoutHolds;
}

Label::LayoutHold::~LayoutHold() {
    if (!_label || --_label->_layoutHolds > 0 || !_label->_layoutDue) return;
    _label->_layoutDue = false;
    _label->layOut();
}

void Label::layOut() {
    // While held, glyphs, content size and texture remain those of the last layout, although
    // updateLayout() may already have changed the font.
    if (_layoutHolds > 0) {
        _layoutDue = true;
        return;
    }
    _textureDirty = true;
    TextLayoutOptions options;
    options.maxLineWidth = _dimensions.width;
    options.boxHeight = _dimensions.height;
    options.hAlignment = _hAlignment;
    options.vAlignment = _vAlignment;
    if (_font && _textValid) {
        _layout = layoutText(*_font, _codes, options);
    } else {
        // Without a font or with invalid text there are no glyphs, but the node still takes the
        // size of the box asked for.
        _layout = TextLayoutResult();
        _layout.size = _dimensions;
    }
    Node::setContentSize(_layout.size);
}

void Label::updateTexture() {
    if (!_textureDirty) return;
    // Cleared before the work, so a text that gives no texture is tried again after the next
    // layout and not at each draw.
    _textureDirty = false;
    _texture = nullptr;
    // Gives null for a bitmap font, which needs no texture of its own.
    auto* font = dynamic_cast<FontFreeType*>(_font.get());
    if (!font) return;
    const TextBitmap bitmap = rasteriseText(*font, _layout);
    if (bitmap.empty()) return;
    auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
    const Size size(static_cast<float>(bitmap.width), static_cast<float>(bitmap.height));
    if (!texture->initWithData(bitmap.rgba.data(), bitmap.rgba.size(), Texture2D::PixelFormat::RGBA8888, bitmap.width,
                               bitmap.height, size, true)) {
        return;
    }
    _texture = texture;
    // One texel covers one unit of the label's space, starting at the bitmap's origin.
    _textureRect = Rect(bitmap.origin, size);
}

GLProgramState* Label::textState() {
    const char* key = _outlineSize > 0 ? GLProgramCache::SHADER_LABEL_OUTLINE : GLProgramCache::SHADER_LABEL_NORMAL;
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(key);
    if (!program) return nullptr;
    // The program differs once the outline comes or goes; otherwise the state is kept and its
    // uniforms are refreshed.
    if (!_textState || _textState->getGLProgram() != program) _textState = GLProgramState::create(program);
    _textState->setUniformVec4("u_textColor", toVec4(_textColor));
    _textState->setUniformVec4("u_effectColor", toVec4(_outlineColor));
    return _textState.get();
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || !_font || !_textValid) return;
    if (_type == Type::BMFONT)
        drawBitmapFont(renderer, transform);
    else
        drawTrueType(renderer, transform);
}

void Label::drawTrueType(Renderer* renderer, const Mat4& transform) {
    updateTexture();
    if (!_texture) return;
    // The true stands where drawBitmapFont() passes its texture's premultiplied flag, so the
    // colour is prepared for premultiplied texels.
    const Color4B color = quadColor(_displayedColor, _displayedOpacity, true);
    // The shadow is the text's own texture, shifted and added ahead of the text. It has a separate
    // state because its u_textColor differs.
    if (_shadowEnabled) {
        if (!_shadowState) {
            _shadowState = GLProgramState::create(
                GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_LABEL_NORMAL));
        }
        _shadowState->setUniformVec4("u_textColor", toVec4(_shadowColor));
        const Rect shadowRect(_textureRect.origin + Vec2(_shadowOffset.width, _shadowOffset.height), _textureRect.size);
        const V3F_C4B_T2F_Quad shadow = quadFor(shadowRect, color, 0, 0, 1, 1);
        renderer->addQuads(_globalZOrder, _texture.get(), _shadowState.get(), _blendFunc, &shadow, 1, transform);
    }
    GLProgramState* state = textState();
    if (!state) return;
    const V3F_C4B_T2F_Quad text = quadFor(_textureRect, color, 0, 0, 1, 1);
    renderer->addQuads(_globalZOrder, _texture.get(), state, _blendFunc, &text, 1, transform);
}

void Label::holdBitmapPages() {
    _bitmapPages.clear();
    if (_type != Type::BMFONT || !_font) return;
    // The cast relies on the test above: with type BMFONT, resolveFont() took the font from
    // getBitmapFont(). Loading the pages here spares each draw the lookup.
    for (const auto& page : static_cast<BitmapFont*>(_font.get())->getPages()) {
        RefPtr<Texture2D> texture = TextureCache::getInstance()->addImage(page.second);
        // Pages without a size are left out, as drawBitmapFont() divides by both sides.
        if (texture && texture->getPixelsWide() > 0 && texture->getPixelsHigh() > 0)
            _bitmapPages.emplace_back(page.first, texture);
    }
}

void Label::drawBitmapFont(Renderer* renderer, const Mat4& transform) {
    auto* font = static_cast<BitmapFont*>(_font.get());
    for (const auto& page : _bitmapPages) {
        Texture2D* texture = page.second.get();
        const float width = static_cast<float>(texture->getPixelsWide());
        const float height = static_cast<float>(texture->getPixelsHigh());
        const Color4B color = quadColor(_displayedColor, _displayedOpacity, texture->hasPremultipliedAlpha());
        // addQuads takes one texture, so the glyphs of each page go in a batch of their own.
        std::vector<V3F_C4B_T2F_Quad> quads;
        for (const PlacedGlyph& glyph : _layout.glyphs) {
            const BitmapFont::Char* entry = font->getChar(glyph.code);
            // Passes over codes the font lacks, glyphs of other pages and boxes without width,
            // which would show nothing.
            if (!entry || entry->page != page.first || glyph.box.size.width <= 0) continue;
            // The offset moves the glyph's rectangle within the page. At (10, 20), 8 by 16, with
            // offset (100, 0) on a 256 by 256 page, s runs from 110/256 to 118/256 and t from
            // 20/256 to 36/256.
            const Rect source(entry->rect.origin + _imageOffset, entry->rect.size);
            quads.push_back(quadFor(glyph.box, color, source.getMinX() / width, source.getMinY() / height,
                                    source.getMaxX() / width, source.getMaxY() / height));
        }
        if (quads.empty()) continue;
        // The label's own blend is used with premultiplied texels; other pages need the blend that
        // multiplies by alpha while drawing.
        const BlendFunc blend = texture->hasPremultipliedAlpha() ? _blendFunc : BlendFunc::ALPHA_NON_PREMULTIPLIED;
        renderer->addQuads(_globalZOrder, texture, _glProgramState, blend, quads.data(), quads.size(), transform);
    }
}

}  // namespace engine

/*
 * Turns a list of styled elements into label children placed line by line. Changes to the
 * elements, size or spacing mark the layout dirty; formatText() does the whole layout, either when
 * called or at the next visit(). It rebuilds the labels from scratch, handing the elements to
 * breakLines() as runs and making one label for each returned segment. _customSize keeps the size
 * the caller asked for, while the node's content size holds the result of the layout.
 */
#include "engine/nodes/RichText.h"

#include "engine/nodes/Label.h"
#include "engine/platform/Log.h"
#include "engine/text/FontCache.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// One text element ready for layout.
struct Piece {
    const RichElementText* element;
    bool trueType;  // the element's font file; else the system font
    int size;
};

// The zero anchor makes the label's position its bottom-left corner, which formatText() relies on.
// On null, formatText() leaves the segment out.
Label* makeLabel(const Piece& piece, const std::string& text) {
    Label* label =
        piece.trueType
            ? Label::createWithTTF(text, piece.element->getFontName(), static_cast<float>(piece.size))
            : Label::createWithSystemFont(text, piece.element->getFontName(), static_cast<float>(piece.size));
    if (!label) return nullptr;
    label->setColor(piece.element->getColor());
    label->setOpacity(piece.element->getOpacity());
    label->setAnchorPoint(Vec2::ZERO);
    return label;
}

}  // namespace

bool RichElement::init(int tag, const Color3B& color, uint8_t opacity) {
    _tag = tag;
    _color = color;
    _opacity = opacity;
    return true;
}

RichElementText* RichElementText::create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                         const std::string& fontName, float fontSize) {
    return createWith<RichElementText>(tag, color, opacity, text, fontName, fontSize);
}

bool RichElementText::init(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                           const std::string& fontName, float fontSize) {
    RichElement::init(tag, color, opacity);
    _type = Type::TEXT;
    _text = text;
    _fontName = fontName;
    _fontSize = fontSize;
    return true;
}

RichText* RichText::create() { return createWith<RichText>(); }

bool RichText::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // Cascading lets the node's colour and opacity reach the labels on top of those of each
    // element, so fading the node fades the text.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void RichText::pushBackElement(RichElement* element) {
    if (!element) return;
    _elements.pushBack(element);
    markDirty();
}

void RichText::insertElement(RichElement* element, int index) {
    if (!element || index < 0 || static_cast<size_t>(index) > _elements.size()) {
        log::error("RichText: no place %d for an element", index);
        return;
    }
    _elements.insert(static_cast<size_t>(index), element);
    markDirty();
}

void RichText::removeElement(int index) {
    if (index < 0 || static_cast<size_t>(index) >= _elements.size()) {
        log::error("RichText: no element %d to remove", index);
        return;
    }
    _elements.erase(static_cast<size_t>(index));
    markDirty();
}

void RichText::removeElement(RichElement* element) {
    _elements.eraseObject(element);
    markDirty();
}

void RichText::ignoreContentAdaptWithSize(bool ignore) {
    _ignoreSize = ignore;
    markDirty();
}

void RichText::setContentSize(const Size& size) {
    // Kept apart from the content size that formatText() writes. With adaptation off, (200, 0)
    // asked for and a text height of 48, the content size becomes (200, 48) but _customSize stays
    // (200, 0), so a later layout can change the height again.
    _customSize = size;
    Node::setContentSize(size);
    markDirty();
}

void RichText::setVerticalSpace(float space) {
    _verticalSpace = space;
    markDirty();
}

void RichText::clearPieces() {
    for (Node* piece : _pieces) removeChild(piece, true);
    _pieces.clear();
}

void RichText::formatText() {
    _formatDirty = false;
    clearPieces();
    // These two stay parallel: an element skipped below enters neither, so segment.run indexes
    // both. With the second of three elements skipped, run 1 is the third element.
    std::vector<Piece> pieces;
    std::vector<TextRun> runs;
    for (RichElement* element : _elements) {
        if (element->getType() != RichElement::Type::TEXT) continue;
        const auto* text = static_cast<const RichElementText*>(element);
        const int size = static_cast<int>(std::lround(text->getFontSize()));
        TextRun run;
        if (size <= 0 || !utf8::toUtf32(text->getText(), run.text)) continue;
        const bool trueType = FontCache::isFontFile(text->getFontName());
        run.font = trueType ? FontCache::getTTF(text->getFontName(), size) : FontCache::getSystemFont(size);
        if (!run.font) continue;
        pieces.push_back({text, trueType, size});
        runs.push_back(std::move(run));
    }
    const float wrapWidth = _ignoreSize ? 0.0f : _customSize.width;
    const std::vector<TextLine> lines = breakLines(runs, wrapWidth);
    float widest = 0, height = 0;
    // The space goes between lines only: three lines of 20 with a space of 4 make 68.
    for (size_t i = 0; i < lines.size(); ++i) {
        widest = std::max(widest, lines[i].width);
        height += lines[i].height + (i > 0 ? _verticalSpace : 0);
    }
    _textSize = Size(widest, height);
    // The base setter is used because the override would store the result as the caller's request
    // and mark the layout dirty again, causing a new layout at each visit.
    if (_ignoreSize)
        Node::setContentSize(_textSize);
    else
        Node::setContentSize(Size(_customSize.width, _customSize.height > 0 ? _customSize.height : height));

    float top = _contentSize.height;
    for (const TextLine& line : lines) {
        const float baseline = top - line.ascender;
        for (const LineSegment& segment : line.segments) {
            const TextRun& run = runs[segment.run];
            const std::string text = utf8::fromUtf32(run.text.substr(segment.begin, segment.end - segment.begin));
            Label* label = makeLabel(pieces[segment.run], text);
            if (!label) continue;
            // The label's bottom edge lies below the baseline by the descent. With line height 24
            // and ascender 18 that is 6, so a baseline at 100 gives y 94. Runs of different sizes
            // thus share one baseline.
            const float descent = run.font->getLineHeight() - run.font->getAscender();
            label->setPosition(Vec2(segment.x, baseline - descent));
            addChild(label);
            _pieces.pushBack(label);
        }
        top -= line.height + _verticalSpace;
    }
}

void RichText::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Layout comes before the base visit, since it replaces the children and may change the
    // content size that the visit works with.
    if (_formatDirty) formatText();
    Node::visit(renderer, parentTransform, parentFlags);
}

}  // namespace engine

/*
 * Builds a card dialog that steps through the pages of one help id and announces its end with an
 * event. showView collects the page keys, puts one text label on the card and hands every card tap
 * to nextPage. showPage then swaps the text and replaces the picture for the current index. After
 * the last page nextPage closes the dialog once and dispatches the help id.
 */
#include "game/guide/GuideGraphicHelpView.h"

#include "PBase.h"
#include "config/GuideTables.h"
#include "framework/touch/ZQBase.h"
#include "utils/Utils4Me.h"

#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"

#include <algorithm>

namespace {
constexpr const char* kFont = "fonts/DejaVuSans.ttf";
constexpr float kFontSize = 24.0f;
}  // namespace

GuideGraphicHelpView* GuideGraphicHelpView::showView(const std::string& helpId) {
    auto* view = new GuideGraphicHelpView();
    // Not autoreleased yet at this point, so a failed card is deleted directly.
    if (!view->initCard(true)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    view->_helpId = helpId;
    for (const Help* page : Help::pages(helpId)) view->_pages.push_back(page->Key);
    ZQBase* card = view->getCard();
    engine::Node* cardNode = card->nodeInstance();
    const engine::Size size = cardNode->getContentSize();
    // Pages are drawn on the card in its own (scaled) space, so they follow its animations.
    view->_text = engine::Label::createWithTTF("", kFont, kFontSize, engine::Size(400, 80), engine::TextHAlignment::CENTER);
    if (view->_text) {
        view->_text->setColor(engine::Color3B(70, 40, 60));
        // Turns card design units into the card's own units: a content width of twice kCardWidth
        // gives a horizontal scale of 2.
        view->_text->setScaleX(size.width / NailCardDialog::kCardWidth);
        view->_text->setScaleY(size.height / NailCardDialog::kCardHeight);
        view->_text->setPosition(engine::Vec2(size.width / 2, size.height * 0.18f));
        cardNode->addChild(view->_text, 2);
    }
    // A tap anywhere turns the page; the last one closes.
    view->setClickOutsideClose(false);
    const engine::Size win = Utils4Me::getWinSize();
    card->setCustomizeTouchRect(engine::Rect(0, 0, win.width, win.height), false);
    card->setOnClick([view](engine::Node*, ZQTouchEvent*) { view->nextPage(); });
    view->showPage();
    // If adding fails, the view has no parent to hold it and the earlier autorelease disposes of
    // it, so null is returned.
    return addToCurrentScene(view, LOCAL_ZORDER_POPUP, "GuideGraphicHelpView::showView") ? view : nullptr;
}

const std::string& GuideGraphicHelpView::getPageText() const {
    static const std::string none;
    // Without pages 0 >= 0 holds; the static string gives the returned reference something that
    // outlives the call.
    if (_page >= getPageCount()) return none;
    const Help* page = ConfigDataTemplateXml<Help>::find(_pages[_page]);
    return page ? page->content : none;
}

void GuideGraphicHelpView::showPage() {
    const Help* page = _page < getPageCount() ? ConfigDataTemplateXml<Help>::find(_pages[_page]) : nullptr;
    if (_text) _text->setString(page ? page->content : std::string());
    engine::Node* cardNode = getCard()->nodeInstance();
    // The old picture goes first and its pointer is cleared, so a page with no picture, or one
    // that fails to load, shows none.
    if (_picture) {
        _picture->removeFromParent();
        _picture = nullptr;
    }
    if (page && !page->bg.empty()) {
        _picture = engine::Sprite::create(page->bg);
        if (_picture) {
            const engine::Size size = cardNode->getContentSize();
            const engine::Size picture = _picture->getContentSize();
            // Fits the upper part of the card, its aspect kept on screen.
            const float sx = size.width / NailCardDialog::kCardWidth, sy = size.height / NailCardDialog::kCardHeight;
            // The tighter of the two limits wins: 800 x 400 gives min(0.5, 0.55) = 0.5, shown as
            // 400 x 200. Smaller pictures are enlarged, and an empty size keeps 1 to avoid
            // dividing by zero.
            const float fit = picture.width > 0 && picture.height > 0
                                  ? std::min(400.0f / picture.width, 220.0f / picture.height)
                                  : 1.0f;
            _picture->setScaleX(fit * sx);
            _picture->setScaleY(fit * sy);
            _picture->setPosition(engine::Vec2(size.width / 2, size.height * 0.62f));
            cardNode->addChild(_picture, 1);
        }
    }
}

void GuideGraphicHelpView::nextPage() {
    // Further taps while the dialog is closing must not dispatch the event again.
    if (_closing) return;
    // With three pages, indices 0 and 1 move on and index 2 closes; with none, 1 < 0 fails and the
    // first tap closes.
    if (_page + 1 < getPageCount()) {
        ++_page;
        showPage();
        return;
    }
    _closing = true;
    close(KXModalDialogAnimationShownType);
    // Listeners receive a pointer to this local copy, which lives until the dispatch returns and
    // does not depend on the view.
    std::string helpId = _helpId;
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("EVENT_SHOWHELPBTN", &helpId);
}

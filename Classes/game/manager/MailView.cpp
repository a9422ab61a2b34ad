/*
 * Shows the mails of MailManager as a scrolling list and a single mail as a dialog on top of it.
 * Both dialogs take a row template out of their layout before the base class is initialised, then
 * build rows by copying it. Tapping a row requests the detail and opens the second dialog, which
 * first shows what is already held and refreshes when the detail event arrives. The dialogs keep
 * no mail data, only ids and types, and look the mail up each time. Listeners live from onEnter()
 * to onExit().
 */
#include "game/manager/MailView.h"

#include "config/GoodsTables.h"
#include "data/DataEvents.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/common/DialogLayout.h"
#include "game/common/VoiceController.h"
#include "game/manager/MailManager.h"
#include "utils/Utils4Me.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Label.h"

#include <ctime>

namespace {

MailManager& mail() { return *MailManager::getInstance(); }

// "YYYY-MM-DD" of a server second (UTC).
std::string dateText(int64_t seconds) {
    // 0 gives "1970-01-01" and 86400 gives "1970-01-02". The mail reader admits times up to 2^40
    // seconds, whose five-digit year still fits the 16 characters below.
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

// Takes the list's first item out as the row template; its content node is kept too, since
// leaving the list releases it.
engine::RefPtr<ZQScrollItem> takeTemplate(ZQScrollLayer* list, const char* file, engine::RefPtr<engine::Node>& node) {
    if (!list || list->getItemCount() == 0) {
        game_log::error("MailView", std::string(file) + ": the list has no row template");
        return {};
    }
    // The row and its content are both referenced before removeItem(), so they outlive their place
    // in the list. The caller must keep the returned reference and node for as long as it copies
    // rows.
    engine::RefPtr<ZQScrollItem> row(list->getItem(0));
    node = engine::RefPtr<engine::Node>(row->getContentNode());
    list->removeItem(0, 0, true, nullptr);
    return row;
}

// A copy of the template row's content with its labels made again.
ZQScrollItem* copyRow(ZQScrollItem* templateRow, engine::Node*& content) {
    ZQBase* base = templateRow ? templateRow->getContentBase() : nullptr;
    ZQBase* copy = base ? base->clone(false, true) : nullptr;
    // The clone is needed under two types: as a ZQBase for the new item and as a node for the
    // caller's child lookups. The caller must test the returned row before it uses content, which
    // is null when the copy failed.
    content = dynamic_cast<engine::Node*>(copy);
    if (!copy || !content) return nullptr;
    return ZQScrollItem::create(copy, templateRow->getWidth(), templateRow->getHeight());
}

void copyLabel(ZQScrollItem* templateRow, const char* name, const std::string& text, engine::Node* into,
               const char* file) {
    // Nothing is added when the template has no label of that name. The copy gets the same name,
    // so it can be found in the new row as in the template.
    if (engine::Label* label = dialog_layout::childLabel(templateRow->getContentNode(), name, file)) {
        engine::Label* made = Utils4Me::cloneLabel(label, text, into);
        if (made) made->setName(name);
    }
}

void playClick() { morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound(); }

}  // namespace

// --- The list -----------------------------------------------------------------------------------

MailView* MailView::create() {
    auto* view = new MailView();
    // The view is handed to autorelease only once it is set up; a failed one has no other owner
    // and is deleted directly.
    if (view->initView()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

MailView* MailView::showView() { return dialog_layout::showOnScene<MailView>(LOCAL_ZORDER_POPUP); }

bool MailView::initView() {
    _layout = dialog_layout::loadCentred(kLayout);
    if (!_layout) return false;
    // The template leaves the layout before the dialog disables its content for the show:
    // rows copied from a template taken later would copy that disabled state, and a row made
    // after the show (the poll's answer while the list is open) would never take a tap.
    _list = _layout->getSubScrollLayer("mail_list");
    _template = takeTemplate(_list, kLayout, _templateNode);
    if (!KXModalDialogEx::init(_layout, true)) return false;
    dialog_layout::bindClick(_layout, "button_close", [this](engine::Node*, ZQTouchEvent*) {
        playClick();
        close(2);
    });
    // Fills the list before the dialog is shown; onEnter() repeats the call once the view listens
    // for changes.
    refreshRows();
    return true;
}

ZQScrollItem* MailView::makeRow(int id, int type) {
    // The data pointer is valid only while the list stays unchanged, so it is used for building
    // the row and not kept.
    const MailData* data = mail().findMail(id, type);
    engine::Node* content = nullptr;
    ZQScrollItem* row = data && _template ? copyRow(_template.get(), content) : nullptr;
    if (!row) return nullptr;
    copyLabel(_template.get(), "text_title", data->title, content, kLayout);
    copyLabel(_template.get(), "text_time", dateText(data->time), content, kLayout);
    if (engine::Node* mark = content->getChildByName("icon_new")) mark->setVisible(!data->read);
    if (engine::Node* gift = content->getChildByName("icon_gift")) gift->setVisible(data->hasReward());
    content->setName("mail_" + std::to_string(id));
    // The handler captures id and type instead of the MailData pointer, since a later poll may
    // sort or move the mails.
    row->getContentBase()->setOnClick([this, id, type](engine::Node*, ZQTouchEvent*) { openMail(id, type); });
    return row;
}

// Brings the rows in line with the mails, using _rows as the list of (id, type) keys in row order.
// With rows A, B and mails N, A, B, position 0 differs, so N is inserted there; A and B then match
// at 1 and 2 and are kept. It can be called again at any time after initView() has taken the
// template, and unchanged rows are not rebuilt.
void MailView::refreshRows() {
    if (!_list) return;
    const std::vector<MailData>& mails = mail().getMails();
    // Rows of mails gone leave; rows of new mails come in at their place.
    for (size_t i = _rows.size(); i-- > 0;) {
        if (!mail().findMail(_rows[i].first, _rows[i].second)) {
            _list->removeItem(static_cast<int>(i), 0.2f, true, nullptr);
            _rows.erase(_rows.begin() + static_cast<long>(i));
        }
    }
    for (size_t i = 0; i < mails.size(); ++i) {
        const std::pair<int, int> key(mails[i].id, mails[i].type);
        // A row already in place only has its unread mark updated; title, time and gift mark stay
        // as they were built.
        if (i < _rows.size() && _rows[i] == key) {
            if (ZQScrollItem* item = _list->getItem(static_cast<int>(i))) {
                if (engine::Node* content = item->getContentNode()) {
                    if (engine::Node* mark = content->getChildByName("icon_new")) mark->setVisible(!mails[i].read);
                }
            }
            continue;
        }
        ZQScrollItem* row = makeRow(key.first, key.second);
        if (!row) continue;
        // The first fill appends; a mail that comes later slides in at its place.
        if (i >= _rows.size()) _list->addItem(row, 0, nullptr);
        else _list->insertItem(static_cast<int>(i), row, 0.2f, nullptr);
        // Must mirror the change to the scroll list, or later indices would address the wrong
        // rows. The min matters after a row that could not be made: with _rows still empty at i =
        // 1, the key goes to position 0 instead of past the end.
        _rows.insert(_rows.begin() + static_cast<long>(std::min(i, _rows.size())), key);
    }
    if (engine::Node* empty = _layout->getSubNode("text_empty")) empty->setVisible(_rows.empty());
    // A list that fits its window does not scroll.
    if (_template && _rows.size() * _template->getHeight() <= _list->getContentSize().height) _list->pauseScroll();
    else _list->resumeScroll();
}

void MailView::openMail(int id, int type) {
    playClick();
    // The mail may have been removed since the row was built, for instance while the row is still
    // sliding out.
    if (!mail().findMail(id, type)) return;
    mail().reqMailsDetail(id, type);
    MailDetailView::showView(id, type);
}

void MailView::onEnter() {
    KXModalDialogEx::onEnter();
    // The listener captures this, so it must not outlive the view; onExit() takes it off.
    _listener = data_events::dispatcher()->addCustomEventListener("EVENT_MAILLISTCHANGED",
                                                                  [this](engine::EventCustom*) { refreshRows(); });
    // Catches mails that changed between initView() and the registration above, when no event
    // could reach this view.
    refreshRows();
}

void MailView::onExit() {
    // The null check and the reset below make a second call harmless for the listener.
    if (_listener) data_events::dispatcher()->removeEventListener(_listener);
    _listener = nullptr;
    KXModalDialogEx::onExit();
}

// --- One mail ------------------------------------------------------------------------------------

MailDetailView* MailDetailView::create(int id, int type) {
    auto* view = new MailDetailView();
    if (view->init(id, type)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

MailDetailView* MailDetailView::showView(int id, int type) {
    return dialog_layout::showOnScene<MailDetailView>(LOCAL_ZORDER_TOP_POPUP, id, type);
}

bool MailDetailView::init(int id, int type) {
    // Both must be set before refresh() runs below, as it finds the mail by them.
    _id = id;
    _type = type;
    _layout = dialog_layout::loadCentred(kLayout);
    if (!_layout) return false;
    _rewards = _layout->getSubScrollLayer("reward_list");
    _template = takeTemplate(_rewards, kLayout, _templateNode);  // before the show disables the content
    if (!KXModalDialogEx::init(_layout, true)) return false;
    dialog_layout::bindClick(_layout, "button_close", [this](engine::Node*, ZQTouchEvent*) {
        playClick();
        close(2);
    });
    dialog_layout::bindClick(_layout, "button_get", [this](engine::Node*, ZQTouchEvent*) { onGetClicked(); });
    refresh();
    return true;
}

void MailDetailView::refresh() {
    const MailData* data = mail().findMail(_id, _type);
    // If the mail has gone, the dialog keeps showing what it last had.
    if (!data) return;
    if (engine::Label* title = _layout->getSubLabel("text_title")) title->setString(data->title);
    if (engine::Label* text = _layout->getSubLabel("text_content")) text->setString(data->content);
    // The button and its caption are shown or hidden together, depending on whether the mail has
    // attachments.
    for (const char* name : {"button_get", "text_get"}) {
        if (engine::Node* get = _layout->getSubNode(name)) get->setVisible(!data->rewards.empty());
    }
    // The rewards are filled in once. refresh() runs again when the detail arrives, and without
    // this test each attachment would then appear twice.
    if (!_rewards || !_template || _rewards->getItemCount() > 0) return;
    for (const auto& goods : data->rewards) {
        engine::Node* content = nullptr;
        ZQScrollItem* row = copyRow(_template.get(), content);
        if (!row) continue;
        if (auto* icon = dynamic_cast<ZQSprite*>(content->getChildByName("icon"))) {
            // A goods id that the item table does not know keeps the template's icon, and its row
            // with the count, such as "x5", is still added.
            if (const Item* item = ConfigDataTemplateXml<Item>::find(goods.first)) {
                icon->loadSpriteTexture(item->icon.c_str(), false, true);
            }
        }
        copyLabel(_template.get(), "num", "x" + std::to_string(goods.second), content, kLayout);
        content->setName("reward_" + goods.first);
        _rewards->addItem(row, 0, nullptr);
    }
}

void MailDetailView::onGetClicked() {
    playClick();
    // The dialog stays open here; it closes only when the claim's event arrives, so after a failed
    // or expired claim the player still sees the mail.
    mail().reqgetMailReward(_id, _type);
}

void MailDetailView::onEnter() {
    KXModalDialogEx::onEnter();
    engine::EventDispatcher* events = data_events::dispatcher();
    _listeners.push_back(events->addCustomEventListener("EVENT_MAILDETAIL", [this](engine::EventCustom* event) {
        // The event carries a pointer to a local variable of the sender, so the id is read at once
        // and the pointer is not kept. Events for other mails are ignored.
        const int* id = event->getUserDataAs<int>();
        if (id && *id == _id) refresh();
    }));
    _listeners.push_back(events->addCustomEventListener("EVENT_GETMAILREWARD", [this](engine::EventCustom* event) {
        const int* id = event->getUserDataAs<int>();
        if (id && *id == _id) close(2);
    }));
}

void MailDetailView::onExit() {
    // Both listeners capture this and have to be removed before the view goes; clearing the list
    // lets a later onEnter() start afresh.
    for (engine::EventListenerCustom* listener : _listeners) data_events::dispatcher()->removeEventListener(listener);
    _listeners.clear();
    KXModalDialogEx::onExit();
}

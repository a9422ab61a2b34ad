#pragma once
// The mail screens: the list (MailView, depth 1) and one mail (MailDetailView, depth 2).
//
// MailView ("game/json/Nailmail.json"): one row per mail of MailManager, newest first, copies
// of the list's first item (labels "text_title" and "text_time", marks "icon_new" while unread
// and "icon_gift" while an attachment waits), "text_empty" when there is none. A row's tap
// asks for the mail's text (MailManager::reqMailsDetail) and opens its detail. The list
// follows "EVENT_MAILLISTCHANGED": rows of new mails are inserted at the top, rows of mails
// gone removed. "button_close" closes it.
//
// MailDetailView ("game/json/Nailmaildetail.json"): the title, the text (filled again on
// "EVENT_MAILDETAIL"), one "reward_item" copy per attachment with its goods' Item icon and
// count, and "button_get" (shown while an attachment waits) claiming it
// (MailManager::reqgetMailReward); the view closes once "EVENT_GETMAILREWARD" names its mail.
// "button_close" closes it. Main thread only.
#include "kit/KXModalDialogEx.h"

#include "engine/base/RefPtr.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {
class EventListenerCustom;
}  // namespace engine

class ZQLayerJsonEx;
class ZQScrollItem;
class ZQScrollLayer;

class MailView : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/Nailmail.json";

    static MailView* showView();
    static MailView* create();

    using KXModalDialogEx::init;
    bool initView();
    void onEnter() override;
    void onExit() override;

    // The rows shown: (mail id, type) in list order.
    const std::vector<std::pair<int, int>>& getRows() const { return _rows; }
    ZQScrollLayer* getList() const { return _list; }
    ZQLayerJsonEx* getLayout() const { return _layout; }
    // Opens a mail as its row's tap does.
    void openMail(int id, int type);
    // Brings the rows in line with the mails: new ones inserted, gone ones removed.
    void refreshRows();

private:
    ZQScrollItem* makeRow(int id, int type);

    ZQLayerJsonEx* _layout = nullptr;
    ZQScrollLayer* _list = nullptr;
    engine::RefPtr<ZQScrollItem> _template;
    engine::RefPtr<engine::Node> _templateNode;
    std::vector<std::pair<int, int>> _rows;
    engine::EventListenerCustom* _listener = nullptr;
};

class MailDetailView : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/Nailmaildetail.json";

    static MailDetailView* showView(int id, int type);
    static MailDetailView* create(int id, int type);

    using KXModalDialogEx::init;
    bool init(int id, int type);
    void onEnter() override;
    void onExit() override;

    int getMailId() const { return _id; }
    ZQLayerJsonEx* getLayout() const { return _layout; }
    ZQScrollLayer* getRewardList() const { return _rewards; }
    void onGetClicked();
    // Fills the title, the text, the attachment row and the claim button from the mail.
    void refresh();

private:
    int _id = 0;
    int _type = 0;
    ZQLayerJsonEx* _layout = nullptr;
    ZQScrollLayer* _rewards = nullptr;
    engine::RefPtr<ZQScrollItem> _template;
    engine::RefPtr<engine::Node> _templateNode;
    std::vector<engine::EventListenerCustom*> _listeners;
};

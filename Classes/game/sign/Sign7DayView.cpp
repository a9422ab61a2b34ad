/*
 * Draws the seven-day sign-in board from SignModel's state and turns taps into requests to the
 * model. init loads the layout and fills the cells, and onEnter then registers listeners whose
 * handlers redraw cells, award box and countdown as answers arrive. A tap changes no cell itself;
 * the picture moves on only when the matching event comes. refreshItem picks each cell's state and
 * records the day that can be signed in _claimableDay, which the board tap reads later.
 * _closeOnNextTap overrides that day after a refusal, and a named one-second tick drives the
 * countdown until the deadline.
 */
#include "game/sign/Sign7DayView.h"

#include "PBase.h"
#include "config/ProgressTables.h"
#include "config/TextTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/skeleton/ZQSkeletonAnimation.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"
#include "game/common/AwardLayer.h"
#include "game/common/CommonCreateTipPop.h"
#include "game/common/DialogLayout.h"
#include "game/common/FirstEnterPopController.h"
#include "game/common/MsgBox.h"
#include "game/common/VoiceController.h"
#include "game/guide/GuideModel.h"
#include "game/sign/SignBoardKit.h"
#include "game/sign/SignModel.h"

#include "engine/data/JsonTree.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

#include <string>

namespace {

SignModel& model() { return *morvaxen::Singleton<SignModel>::getInstance(); }
int now() { return sign_board::distanceTime(); }
void clickSound() { morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound(); }

// The i-th of the ";"-separated values ("" when there are fewer).
std::string nth(const std::string& list, size_t i) {
    // Skips i separators, then cuts up to the next one. For "a;b;c" and i = 1 the first ';' is at
    // 0 + 1, so start becomes 2; the next is at 3, and substr(2, 1) gives "b". For the last value
    // find returns npos, and npos - start is still larger than the rest, so substr runs to the
    // end.
    size_t start = 0;
    for (size_t k = 0; k < i; ++k) {
        start = list.find(';', start);
        if (start == std::string::npos) return "";
        ++start;
    }
    return list.substr(start, list.find(';', start) - start);
}

}  // namespace

Sign7DayView* Sign7DayView::create() { return engine::createWith<Sign7DayView>(); }

Sign7DayView* Sign7DayView::showView() { return dialog_layout::showOnScene<Sign7DayView>(LOCAL_ZORDER_POPUP); }

bool Sign7DayView::init() {
    initJson(kLayout);
    // The layout has to be loaded first: it is handed to the base class here, and initView uses
    // _layout without testing it again.
    if (!_layout || !KXModalDialogEx::init(_layout, true)) return false;
    initView();
    return true;
}

void Sign7DayView::initJson(const char* file) {
    if (!_layout) _layout = dialog_layout::loadCentred(file);
}

void Sign7DayView::initView() {
    _caption = _layout->getSubLabel("Text_1");
    _countdown = _layout->getSubLabel("Text_2");
    _claimedTemplate = _layout->getSubSprite("claimed");
    _supplyTemplate = _layout->getSubSprite("supply");
    // The two marks in the layout serve only as templates. They stay hidden, and refreshState
    // stamps visible copies of them onto cells when a state first needs one.
    if (_claimedTemplate) _claimedTemplate->setVisible(false);
    if (_supplyTemplate) _supplyTemplate->setVisible(false);
    // Comes before the first find, since this method, refreshItem and refreshAward all look rows
    // up in this table.
    SevendaySignin::InitData();
    for (int day = 1; day <= 6; ++day) {
        ZQSprite* cell = getCell(day);
        if (!cell) continue;
        // Rows are keyed by the day number as text, "1" to "7".
        const SevendaySignin* row = ConfigDataTemplateXml<SevendaySignin>::find(std::to_string(day));
        if (!row) {
            game_log::warn("Sign7DayView::initView", "no SevendaySignin row " + std::to_string(day));
            sign_board::hideReward(cell);
        } else if (day == 2) {
            // The empty amount leaves the label visible but blank. Day 2 still needs its table row
            // to get here, although the picture does not come from it.
            sign_board::showPicture(cell, kDay2Picture, "");
        } else {
            sign_board::showReward(cell, row->itemId, row->itemNum);
        }
        // Runs even when the reward was hidden, so a cell without a table row still shows its
        // state.
        refreshItem(day);
    }
    const SevendaySignin* last = ConfigDataTemplateXml<SevendaySignin>::find("7");
    if (!last) game_log::warn("Sign7DayView::initView", "no SevendaySignin row 7");
    for (int part = 1; part <= 3; ++part) {
        ZQSprite* cell = getCell(7, part);
        if (!cell) continue;
        // Row 7 packs its rewards into two parallel ";" lists, so part 2 takes entry 1 of both
        // itemId and itemNum. Both must have an entry for the part to be shown.
        const std::string id = last ? nth(last->itemId, part - 1) : "";
        const std::string num = last ? nth(last->itemNum, part - 1) : "";
        if (id.empty() || num.empty()) {
            // Without row 7 the warning above has already been given, so the three parts do not
            // add their own.
            if (last) game_log::warn("Sign7DayView::initView", "day 7 has no reward " + std::to_string(part));
            sign_board::hideReward(cell);
            continue;
        }
        sign_board::showReward(cell, id, num);
    }
    // Called once after the loop because it updates all three day-7 cells together.
    refreshItem(7);
    refreshAward();
    restartCountdown();
}

ZQSprite* Sign7DayView::getCell(int day, int part) const {
    if (!_layout || day < 1 || day > 7) return nullptr;
    // part counts only for day 7: getCell(7, 2) looks for "reward2", while getCell(3, 2) looks for
    // "day3".
    const std::string name = day < 7 ? "day" + std::to_string(day) : "reward" + std::to_string(part);
    return _layout->getSubSprite(name.c_str());
}

ZQSprite* Sign7DayView::getClaimableCell() const { return _claimableDay >= 1 ? getCell(_claimableDay) : nullptr; }

void Sign7DayView::refreshItem(int day) {
    const int f = model().getSevenDay();
    // The comparison is strict: with a deadline of 1000 the next day is still ahead at 999 and no
    // longer at 1000.
    const bool ahead = now() < model().getSevenNextTime();
    if (day >= 1 && day <= 6) {
        ZQSprite* cell = getCell(day);
        if (!cell) return;
        // Drops the handler of an earlier refresh. Without this a cell that has since turned
        // Claimed or Locked would still send its old request.
        cell->setOnClick(nullptr);
        ItemState state = ItemState::Locked;
        if (day < f) {
            // A claimed day is settled before the make-up flag is looked at, so blocking make-up
            // never turns a signed day into Missed.
            if (model().isSevenDayClaimed(day)) {
                state = ItemState::Claimed;
            } else if (model().getSupplementFlag() != 0) {
                state = ItemState::Missed;
            } else if (const SevendaySignin* row = ConfigDataTemplateXml<SevendaySignin>::find(std::to_string(day))) {
                state = ItemState::Supply;
                // The row is captured by value, so the later tap does not depend on the table
                // pointer found here.
                cell->setOnClick([this, day, copy = *row](engine::Node*, ZQTouchEvent*) { onMakeUpClicked(day, copy); });
            } else {
                state = ItemState::Missed;  // no row, no price: nothing to make up
            }
        } else if (day == f) {
            // For today the deadline alone decides between Claimed and Today.
            if (ahead) {
                state = ItemState::Claimed;
            } else {
                state = ItemState::Today;
                // This method only ever sets _claimableDay, here and for day 7. Clearing it is
                // left to the EVENT_ON7SIGN handler, which does so before it refreshes the cells.
                _claimableDay = day;
                cell->setOnClick([day](engine::Node*, ZQTouchEvent*) {
                    clickSound();
                    model().sendSevenSignin(day);
                });
            }
        } else if (ahead && day == f + 1) {
            state = ItemState::Next;
        }
        refreshState(cell, state);
        return;
    }
    if (day != 7) return;
    // isSevenDayClaimed is asked only for days 1 to 7; an f outside that range counts as not
    // claimed. With f = 7 unsigned and the deadline passed the day is open; with the deadline
    // ahead it is not, and the f >= 7 branch below shows it as Claimed.
    const bool open = (f < 1 || f > 7 || !model().isSevenDayClaimed(f)) && !ahead;
    ItemState state = ItemState::Locked;
    if (f == 7 && open) {
        state = ItemState::Today;
        _claimableDay = 7;
    } else if (f >= 7) {
        state = ItemState::Claimed;
    } else if (f == 6 && model().isSevenDayClaimed(6)) {
        state = ItemState::Next;
    }
    // The three cells share one state, and a tap on whichever of them sends the same request for
    // day 7.
    for (int part = 1; part <= 3; ++part) {
        ZQSprite* cell = getCell(7, part);
        if (!cell) continue;
        cell->setOnClick(nullptr);
        if (state == ItemState::Today) {
            cell->setOnClick([](engine::Node*, ZQTouchEvent*) {
                clickSound();
                model().sendSevenSignin(7);
            });
        }
        refreshState(cell, state);
    }
}

void Sign7DayView::refreshState(ZQSprite* cell, ItemState state) {
    if (!cell) return;
    // Takes away the glow of the previous state. Only Today and Next start a new one, through
    // showAni below.
    cell->removeChildByName("ani");
    engine::Node* claimed = cell->getChildByName("clone_claimed");
    engine::Node* supply = cell->getChildByName("clone_supply");
    engine::Node* light = cell->getChildByName("light");
    // Both marks hang under "light", so they can be seen only while "light" itself is shown.
    engine::Node* today = light ? light->getChildByName("today") : nullptr;
    engine::Node* next = light ? light->getChildByName("next") : nullptr;
    auto setShown = [](engine::Node* node, bool shown) {
        if (node) node->setVisible(shown);
    };
    switch (state) {
        case ItemState::Claimed:
            // The copy is made on first need and found again by its name at later refreshes, so
            // stamps do not pile up on a cell. If the template is missing, stampCopy returns null
            // and setShown skips it.
            if (!claimed) claimed = sign_board::stampCopy(_claimedTemplate, cell, "clone_claimed");
            setShown(claimed, true);
            setShown(supply, false);
            setShown(light, false);
            break;
        case ItemState::Today:
        case ItemState::Next:
            setShown(claimed, false);
            setShown(supply, false);
            setShown(today, state == ItemState::Today);
            setShown(next, state == ItemState::Next);
            setShown(light, true);
            showAni(cell);
            break;
        case ItemState::Supply:
            setShown(claimed, false);
            if (!supply) supply = sign_board::stampCopy(_supplyTemplate, cell, "clone_supply");
            setShown(supply, true);
            setShown(light, false);
            break;
        case ItemState::Locked:
        case ItemState::Missed:
            setShown(claimed, false);
            setShown(supply, false);
            setShown(light, false);
            break;
    }
}

void Sign7DayView::showAni(ZQSprite* cell) { sign_board::pulse(cell, "light"); }

void Sign7DayView::refreshAward() {
    const int f = model().getSevenDay();
    if (f < 1 || !_layout) return;
    engine::Node* box = _layout->getSubNode("item_layer");
    if (!box) return;
    engine::Node* awardBg = box->getChildByName("awardBg");
    // The halo is looked up by name because this method runs again on model events; it must be
    // added once only.
    if (!box->getChildByName("Ani")) {
        if (ZQSkeletonAnimation* halo = ZQSkeletonAnimation::createWithFile(kHaloSkeleton, kHaloAtlas, 1.0f)) {
            const engine::Size size = box->getContentSize();
            halo->setPosition(engine::Vec2(size.width / 2, size.height / 2));
            // One step below "awardBg" in z order, so the halo turns up behind the reward.
            box->addChild(halo, awardBg ? awardBg->getLocalZOrder() - 1 : 0, "Ani");
            halo->playAnimation("idle", true, 0);
        } else {
            game_log::warn("Sign7DayView::refreshAward", std::string("no halo skeleton ") + kHaloSkeleton);
        }
    }
    engine::Node* today = box->getChildByName("today");
    engine::Node* next = box->getChildByName("next");
    // t is the day whose reward the box shows. With f = 3 unsigned t is 3, once signed it is 4;
    // with day 7 signed t is 8 and the box is hidden further down.
    int t = f;
    const bool signedToday = f >= 1 && f <= 7 && model().isSevenDayClaimed(f);
    if (signedToday) t = f + 1;
    if (today) today->setVisible(!signedToday);
    if (next) next->setVisible(signedToday);
    box->setVisible(true);
    if (t >= 7) {
        // A null amount hides the label, unlike the empty string for day 2, which leaves it
        // visible and blank.
        sign_board::showPicture(awardBg, kDay7Picture, nullptr);
        if (t != 7) box->setVisible(false);
    } else if (t == 2) {
        sign_board::showPicture(awardBg, kDay2AwardPicture, "");
    } else if (const SevendaySignin* row = ConfigDataTemplateXml<SevendaySignin>::find(std::to_string(t))) {
        sign_board::showReward(awardBg, row->itemId, row->itemNum);
    } else {
        game_log::warn("Sign7DayView::refreshAward", "no SevendaySignin row " + std::to_string(t));
        sign_board::hideReward(awardBg);
    }
}

void Sign7DayView::showTime(int seconds) {
    // Once day 7 is claimed there is no further day to wait for, so both labels go even if time is
    // left.
    const bool shown = !model().isSevenDayClaimed(7) && seconds > 0;
    if (_caption) _caption->setVisible(shown);
    if (_countdown) _countdown->setVisible(shown);
    if (shown && _countdown) _countdown->setString(sign_board::clockText(seconds));
}

void Sign7DayView::showCD() {
    const int left = model().getSevenNextTime() - now();
    if (left < 1) {
        // The tick is stopped before the request goes out, so waiting for the answer does not send
        // another request every second. restartCountdown starts it again when a refresh brings a
        // later deadline.
        unschedule("showCD");
        model().sendRefreshSevenSign();
    }
    showTime(left);
}

void Sign7DayView::restartCountdown() {
    const int left = model().getSevenNextTime() - now();
    showTime(left);
    // isScheduled keeps a second event from starting the tick twice. The left > 0 test matters
    // too: a tick started on a passed deadline would ask for a refresh, whose event would lead
    // back here and start it again.
    if (left > 0 && !isScheduled("showCD")) schedule([this](float) { showCD(); }, 1.0f, "showCD");
}

void Sign7DayView::onMakeUpClicked(int day, const SevendaySignin& row) {
    const GoodsCount cost = row.makeUpCost();
    // Holding exactly the price is enough: at a cost of 50, 50 held goes on to the question and 49
    // shows the tip instead.
    if (morvaxen::Singleton<GameData>::getInstance()->getGoodsNumById(cost.goodsId) < cost.count) {
        CommonCreateTipPop::showNotEnoughResorece(cost.goodsId, nullptr);
        return;
    }
    clickSound();
    MsgBox::showView(FontsTemplate::format("fid_tips_37", {row.needNum}),
                     [day](MsgBoxBtnType button) {
                         if (button == MsgBoxBtnType::Confirm) model().sendSevenSupplement(day);
                     },
                     2);
}

void Sign7DayView::onSignClicked() {
    if (!ZQUtils::canClick("SIGN_BACK", 500)) return;
    // The flag wins over a day that could still be signed; otherwise a sign-in that keeps being
    // refused would be sent again on each tap and the board could not be left this way.
    if (_claimableDay >= 0 && !_closeOnNextTap) {
        model().sendSevenSignin(_claimableDay);
        return;
    }
    morvaxen::Singleton<GuideModel>::getInstance()->removeView("Sign7DayView");
    morvaxen::Singleton<FirstEnterPopController>::getInstance()->showNextPop();
    close(2);
}

void Sign7DayView::refreshDays() {
    for (int day = 1; day <= 7; ++day) refreshItem(day);
}

void Sign7DayView::onEnter() {
    KXModalDialogEx::onEnter();
    // Empties the list before filling it, so entering a scene again cannot leave two handlers for
    // one event.
    _listeners.clear();
    _listeners.add("EVENT_ON7SIGN", [this](engine::EventCustom* event) {
        // Must precede refreshDays, which sets a new claimable day if there is one but never
        // clears the old. Left as it was, the next board tap would try to sign the same day again
        // instead of closing.
        _claimableDay = -1;
        _closeOnNextTap = false;
        AwardLayer::showView(sign_board::rewardsOf(event));
        refreshDays();
        refreshAward();
        restartCountdown();
    });
    _listeners.add("EVENT_ONSUPPLEMENTSIGN", [this](engine::EventCustom* event) {
        AwardLayer::showView(sign_board::rewardsOf(event));
        // A make-up concerns a day before today, so the award box and the countdown are left as
        // they are.
        refreshDays();
    });
    _listeners.add("EVENT_REFRESH7SIGN", [this](engine::EventCustom*) {
        refreshDays();
        refreshAward();
        restartCountdown();
    });
    _listeners.add(SignModel::kRefusedEvent, [this](engine::EventCustom* event) {
        // The refusal event carries the number of the button it belongs to; refusals of other
        // buttons are ignored here.
        if (sign_board::intOf(event) != SignModel::kSevenDayButton) return;
        // A refused or lost sign-in: the next board tap closes; the state is asked again so
        // the cells show what the server holds.
        _closeOnNextTap = true;
        model().sendRefreshSevenSign();
    });
    dialog_layout::onTapOnceShown(this, [this] { onSignClicked(); });
    morvaxen::Singleton<GuideModel>::getInstance()->insertView("Sign7DayView", this);
}

void Sign7DayView::onExit() {
    KXModalDialogEx::onExit();
    // The handlers hold a raw pointer to this view, so they must be gone before it can be
    // destroyed.
    _listeners.clear();
    morvaxen::Singleton<GuideModel>::getInstance()->removeView("Sign7DayView");
}

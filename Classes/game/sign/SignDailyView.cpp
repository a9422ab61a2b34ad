/*
 * Draws fifteen sign-in cells from the model's current day and deadline, and turns taps into sign
 * requests. The model owns the day and the deadline; the board keeps only the block on show and
 * the day it offers, with -1 for none. buildCells paints the block, and a one-second tick lights
 * the day once the deadline passes. A tap only sends the request: the cell is stamped when the
 * model's event comes back, by which time the model already holds the next day and deadline.
 */
#include "game/sign/SignDailyView.h"

#include "PBase.h"
#include "config/ProgressTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"
#include "game/common/AwardLayer.h"
#include "game/common/DialogLayout.h"
#include "game/common/FirstEnterPopController.h"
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
void clickSound() { morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound(); }
void setShown(engine::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

}  // namespace

SignDailyView* SignDailyView::create() { return engine::createWith<SignDailyView>(); }

SignDailyView* SignDailyView::showView() { return dialog_layout::showOnScene<SignDailyView>(LOCAL_ZORDER_POPUP); }

// Integer division rounds down to the block: day 15 gives 14 / 15 * 15 = 0, day 16 gives 15 / 15 *
// 15 = 15. Adding a cell number of 1 to 15 to this base gives the day shown in that cell.
int SignDailyView::blockBase(int day) { return (std::max(day, 1) - 1) / kBlock * kBlock; }

// Day 15 gives 14 % 15 + 1 = 15 and day 16 gives 15 % 15 + 1 = 1, so the result is a valid cell
// number for getCell even when the day is 0 before login.
int SignDailyView::cellNumber(int day) { return (std::max(day, 1) - 1) % kBlock + 1; }

bool SignDailyView::init() {
    // The layout has to be loaded first, because the base dialog is initialised around it.
    initJson(kLayout);
    if (!_layout || !KXModalDialogEx::init(_layout, true)) return false;
    initView();
    return true;
}

void SignDailyView::initJson(const char* file) {
    if (!_layout) _layout = dialog_layout::loadCentred(file);
}

ZQSprite* SignDailyView::getCell(int number) const {
    if (!_layout || number < 1 || number > kBlock) return nullptr;
    return _layout->getSubSprite(("day" + std::to_string(number)).c_str());
}

ZQSprite* SignDailyView::getClaimableCell() const {
    return _claimableDay >= 1 ? getCell(cellNumber(_claimableDay)) : nullptr;
}

void SignDailyView::initView() {
    _timeHead = _layout->getSubLabel("timeHeadLab");
    _timeLab = _layout->getSubLabel("timeLab");
    _login = _layout->getSubLabel("text_login");
    _stamp = _layout->getSubSprite("claimed");
    // The laid-out stamp serves only as the pattern for stampCopy, so it stays hidden itself.
    if (_stamp) _stamp->setVisible(false);
    buildCells();
    schedule([this](float) { showCD(); }, 1.0f, "showCD");
    showCD();
}

void SignDailyView::buildCells() {
    SignInTemplate::InitData();
    const int day = model().getDailyDay();
    const bool due = sign_board::distanceTime() >= model().getDailyNextTime();
    _base = blockBase(day);
    _claimableDay = -1;
    for (int number = 1; number <= kBlock; ++number) {
        ZQSprite* cell = getCell(number);
        if (!cell) continue;
        const int shown = _base + number;
        // Cells are reused when the board moves to another block, so the old tap handler, stamp
        // copy and pulse must go before the new day is drawn.
        cell->setOnClick(nullptr);
        cell->removeChildByName("clone_claimed");
        cell->removeChildByName("ani");
        if (const SignInTemplate* row = ConfigDataTemplateXml<SignInTemplate>::find(std::to_string(shown))) {
            sign_board::showReward(cell, row->itemId, std::to_string(row->itemNum));
        } else {
            game_log::warn("SignDailyView::buildCells", "no SignInTemplate row " + std::to_string(shown));
            sign_board::hideReward(cell);
        }
        engine::Node* old = cell->getChildByName("old");
        engine::Node* fresh = cell->getChildByName("new");
        if (shown < day) {
            sign_board::stampCopy(_stamp, cell, "clone_claimed");
            setShown(old, true);
            setShown(fresh, false);
        } else if (shown == day && due) {
            makeClaimable(day);
        } else {
            setShown(old, false);
            setShown(fresh, false);
        }
    }
}

// The day is recorded before the cell is looked up, so a missing cell still leaves the day open to
// the board tap and stops showCD from trying again on each tick.
void SignDailyView::makeClaimable(int day) {
    _claimableDay = day;
    ZQSprite* cell = getCell(cellNumber(day));
    if (!cell) return;
    // The handler holds the day by value, so the cell sends the day it was lit for even if the
    // model's day changes later.
    cell->setOnClick([day](engine::Node*, ZQTouchEvent*) {
        clickSound();
        model().sendDailySign(day);
    });
    setShown(cell->getChildByName("old"), false);
    setShown(cell->getChildByName("new"), true);
    sign_board::pulse(cell, "new");
}

void SignDailyView::showCD() {
    const int remaining = model().getDailyNextTime() - sign_board::distanceTime();
    const bool waiting = remaining >= 1;
    setShown(_timeHead, waiting);
    setShown(_timeLab, waiting);
    setShown(_login, !waiting);
    if (waiting) {
        if (_timeLab) _timeLab->setString(sign_board::clockText(remaining));
        return;
    }
    // A day is already on offer, so the tick must not rebuild it; onDailySigned resets the field
    // to -1 and lets the next day be lit.
    if (_claimableDay >= 0) return;
    const int day = model().getDailyDay();
    // The day to sign may have left the block on show (day 15 signed, 16 next): the cells
    // then show its block instead of lighting a cell of the old one.
    if (blockBase(day) != _base) {
        buildCells();
        // buildCells normally lights the day itself, as the deadline has passed; this covers a day
        // whose cell was not found.
        if (_claimableDay < 0) makeClaimable(day);
    } else {
        makeClaimable(day);
    }
}

void SignDailyView::onSignClicked() {
    clickSound();
    if (!ZQUtils::canClick("SIGN_BACK", 500)) return;
    // After a refusal the day stays on offer, but the flag sends this tap on to the closing steps
    // instead of repeating the request.
    if (_claimableDay >= 0 && !_closeOnNextTap) {
        model().sendDailySign(_claimableDay);
        return;
    }
    morvaxen::Singleton<GuideModel>::getInstance()->removeView("SignDailyView");
    morvaxen::Singleton<FirstEnterPopController>::getInstance()->showNextPop();
    close(2);
}

void SignDailyView::onDailySigned(engine::EventCustom* event) {
    // The cell of the day that was signed; with no day on offer (signed elsewhere) the one
    // before the model's new day.
    int number = _claimableDay >= 1 ? cellNumber(_claimableDay) : (model().getDailyDay() - 1) % kBlock;
    // A remainder of 0 means the last cell: if the model has moved to day 16, (16 - 1) % 15 = 0,
    // and the signed day 15 sits in cell 15.
    if (number <= 0) number = kBlock;
    _claimableDay = -1;
    _closeOnNextTap = false;
    if (ZQSprite* cell = getCell(number)) {
        if (!cell->getChildByName("clone_claimed")) sign_board::stampCopy(_stamp, cell, "clone_claimed");
        cell->setOnClick(nullptr);
        setShown(cell->getChildByName("old"), true);
        setShown(cell->getChildByName("new"), false);
        cell->removeChildByName("ani");
    }
    AwardLayer::showView(sign_board::rewardsOf(event));
}

void SignDailyView::onEnter() {
    KXModalDialogEx::onEnter();
    // Clearing first keeps a repeated onEnter from registering the handlers twice, which would
    // open the reward pop-up twice for one sign-in.
    _listeners.clear();
    _listeners.add("EVENT_ONDAILYSIGN", [this](engine::EventCustom* event) { onDailySigned(event); });
    _listeners.add(SignModel::kRefusedEvent, [this](engine::EventCustom* event) {
        if (sign_board::intOf(event) == SignModel::kDailyButton) _closeOnNextTap = true;
    });
    dialog_layout::onTapOnceShown(this, [this] { onSignClicked(); });
    morvaxen::Singleton<GuideModel>::getInstance()->insertView("SignDailyView", this);
}

void SignDailyView::onExit() {
    KXModalDialogEx::onExit();
    _listeners.clear();
    morvaxen::Singleton<GuideModel>::getInstance()->removeView("SignDailyView");
}

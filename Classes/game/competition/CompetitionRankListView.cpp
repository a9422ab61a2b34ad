/*
 * Fills a two-part screen once from the contest model: first a paged banner of players' designs
 * with dots, then a scrolling list of contests. init finds the layout's nodes and takes the row
 * template before anything is filled in, because pages, dots and rows are all clones of those
 * nodes. A page change runs through delayChangePage, which hands on autoFlipPage as the follow-up,
 * and that turns the banner again, so the two methods keep each other going. A click passes just a
 * contest id to CompetitionRankView.
 */
#include "game/competition/CompetitionRankListView.h"

#include "PBase.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/competition/CompetitionModel.h"
#include "game/competition/CompetitionRankView.h"
#include "utils/Utils4Me.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/nodes/Label.h"

#include <ctime>

namespace {

CompetitionModel& contests() { return *morvaxen::Singleton<CompetitionModel>::getInstance(); }

}  // namespace

CompetitionRankListView::~CompetitionRankListView() = default;

CompetitionRankListView* CompetitionRankListView::create() { return engine::createWith<CompetitionRankListView>(); }

// Gives null when there is no current scene or the view can't be created, so callers must check
// the result before using it.
CompetitionRankListView* CompetitionRankListView::showView() {
    PBase* scene = morvaxen::Singleton<GameData>::getInstance()->getPBase();
    if (!scene) return nullptr;
    CompetitionRankListView* view = create();
    if (view) scene->addView(view, LOCAL_ZORDER_POPUP);
    return view;
}

std::string CompetitionRankListView::rowDate(long long startTime, int preparationHours) {
    // Hours are widened to long long before the multiplication, so a large value can't overflow
    // int. With 48 preparation hours, 172800 seconds are added to the start.
    const std::time_t at = static_cast<std::time_t>(startTime + static_cast<long long>(preparationHours) * 3600);
    std::tm local{};
    if (!localtime_r(&at, &local)) return std::string();
    char text[100];
    // strftime returns 0 when the text doesn't fit, and the buffer is then unspecified, so an
    // empty string is returned instead.
    return std::strftime(text, sizeof text, "%Y-%m-%d", &local) ? std::string(text) : std::string();
}

bool CompetitionRankListView::init() {
    if (!ZQLayer::init()) return false;
    initSceneJson(kLayout);
    initView();
    return true;
}

void CompetitionRankListView::initSceneJson(const char* file) {
    if (_layout) return;
    _layout = contest_view::loadLayout(this, file);
    if (!_layout) return;
    _list = _layout->getSubScrollLayer("ScrollView");
    _banner = _layout->getSubScrollLayer("pic_layer");
    _dotTemplate = _layout->getSubSprite("night");
    _pageTemplate = _layout->getSubSprite("pic_item");
    // Taken before any row is added, while item 0 is still the layout's own row and not a filled
    // copy.
    _row = contest_view::takeTemplate(_list, 0);
}

void CompetitionRankListView::initView() {
    contest_view::buildFrame(this, _layout, {false, true});
    if (!_layout) return;
    if (_list) _list->resetScrollRectWithBoundingBox();
    const auto players = contests().getRandomRankPlayer();
    const int n = static_cast<int>(players.size());
    if (_banner) _banner->setPageMode(true);
    for (int i = 0; i < n && _banner && _pageTemplate; ++i) {
        const std::string id = players[static_cast<size_t>(i)].first;
        const CompetitionPlayerData player = players[static_cast<size_t>(i)].second;
        const CompetitionData* contest = contests().getCompetitionById(id);
        const Competition* row = contest ? contest->competition.get() : nullptr;
        // Tested before the dot and the page are cloned, so a player whose contest has no static
        // row gets neither.
        if (!row) continue;
        if (_dotTemplate && _dotTemplate->getParent()) {
            ZQBase* copy = _dotTemplate->clone(false, true);
            if (auto* dot = copy ? dynamic_cast<ZQSprite*>(copy->nodeInstance()) : nullptr) {
                _dotTemplate->getParent()->addChild(dot, _dotTemplate->getLocalZOrder());
                // Centres the dots on the template's x, 20 apart: three players give offsets of
                // -20, 0 and 20, two give -10 and 10.
                dot->setPosition(engine::Vec2(_dotTemplate->getPositionX() - 10.0f * (n - 1) + 20.0f * i, _dotTemplate->getPositionY()));
                dot->setVisible(true);
                contest_view::setShown(dot, "yes", false);
                _dots.push_back(dot);
            }
        }
        ZQBase* copy = contest_view::cloneRow(_pageTemplate, {"theme", "challenge_item/name"});
        auto* page = copy ? dynamic_cast<ZQSprite*>(copy->nodeInstance()) : nullptr;
        if (!page) continue;
        contest_view::setText(page, "theme", row->name);
        contest_view::setText(page, "challenge_item/name", player.nick);
        contest_view::loadPicture(contest_view::sprite(page, "nail_bg"), contest_view::voteBackground(row->VoteBg, "2"));
        engine::Label* number = nullptr;
        // Only ranks past 3 get a number label, cloned from the template into the page's own
        // holder; for the others showRankBadge receives null.
        if (player.ranking > 3) {
            if (engine::Label* from = contest_view::label(_pageTemplate, "challenge_item/text_num")) {
                if (engine::Node* holder = contest_view::child(page, "challenge_item")) number = Utils4Me::cloneLabel(from, "", holder);
            }
        }
        contest_view::showRankBadge(contest_view::sprite(page, "challenge_item/bg_challenge"), number, player.ranking);
        CompetitionModel::createNailByCollection(contest_view::fingers(contest_view::child(page, "hand_layer")), player.collection,
                                                 nullptr);
        page->setPosition(engine::Vec2(0, _banner->getContentSize().height / 2));
        page->setVisible(true);
        const engine::Size size = page->getContentSize();
        _banner->addItem(ZQScrollItem::create(page, size.width, size.height), 0, nullptr, 0);
        page->noClickMoveEffect();
        page->setOnClick([id](engine::Node*, ZQTouchEvent*) { CompetitionRankView::showView(id, RankPageTop); });
        // Recorded last, so the list holds just the contests whose page was really added, in
        // banner order.
        _pageContests.push_back(id);
    }
    // The templates are hidden only once the cloning is done; the copies were each made visible on
    // their own.
    if (_dotTemplate) _dotTemplate->setVisible(false);
    if (_pageTemplate) _pageTemplate->setVisible(false);
    runActionDelay(0.1f, [this] {
        if (_banner) _banner->initWithSubNodes(true);
    });
    // Treats page 0 as just reached, so the first page gets its dot and its follow-up turn by the
    // same path as later ones. The dots must exist by now.
    delayChangePage(nullptr, 0, 0);
    if (_banner) {
        _banner->setOnPageChange([this](engine::Node* sender, int newPage, int oldPage) { delayChangePage(sender, newPage, oldPage); });
    }

    // Without a list or a row template only this second half is dropped; the banner above is
    // already complete.
    if (!_list || !_row) return;
    for (CompetitionData* contest : contests().getRankCompetition()) {
        const Competition* row = contest->competition.get();
        if (!row) continue;
        ZQBase* copy = contest_view::cloneRow(_row.content.get(), {"bg/theme_bg/theme", "bg/time"});
        engine::Node* node = copy ? copy->nodeInstance() : nullptr;
        if (!node) continue;
        contest_view::setText(node, "bg/time",
                              contest_view::formatText("fid_comp_time", rowDate(contest->startTime, row->preparationTime)));
        contest_view::setText(node, "bg/theme_bg/theme", row->name);
        contest_view::loadPicture(contest_view::sprite(node, "bg"), row->banner);
        copy->noClickMoveEffect();
        copy->setTouchSwallowsTouches(false);
        // Copied out because the click handler outlives this loop and must not depend on the
        // model's record still being there.
        const std::string id = contest->id;
        copy->setOnClick([this, id](engine::Node*, ZQTouchEvent* event) { onRowClicked(id, event); });
        _list->addItem(contest_view::itemOf(copy), 0, nullptr, 0);
        _rowContests.push_back(id);
    }
}

void CompetitionRankListView::onRowClicked(const std::string& contestId, ZQTouchEvent* event) {
    // A row scrolled partly out of view can still be touched outside the list's area, so the touch
    // position is tested before the rank view opens.
    if (contest_view::inList(_list, event)) CompetitionRankView::showView(contestId, RankPageTop);
}

void CompetitionRankListView::delayChangePage(engine::Node*, int newPage, int oldPage) {
    contest_view::changeBannerPage(this, _dots, newPage, oldPage, [this] { autoFlipPage(); });
}

// Passes the member _flipDirection, which starts at 1, so the direction lasts from one turn to the
// next.
void CompetitionRankListView::autoFlipPage() { contest_view::turnBanner(_banner, _flipDirection); }

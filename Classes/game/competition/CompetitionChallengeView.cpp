/*
 * Fills a scrolling list with contests grouped by stage, and keeps a ticket count current while
 * the view is on screen. Building goes one way: the layout is loaded, the title and entry rows are
 * taken out of the list as templates, and copies of them are filled and added back section by
 * section. The list items and the stored contest ids grow in step, so both must be changed
 * together. Entering the scene adds the goods listener and registers the view with the guide, and
 * leaving undoes both.
 */
#include "game/competition/CompetitionChallengeView.h"

#include "config/TextTables.h"
#include "PBase.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/competition/CompetitionModel.h"
#include "game/competition/CompetitionReadView.h"
#include "game/guide/GuideModel.h"

#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

namespace {

CompetitionModel& contests() { return *morvaxen::Singleton<CompetitionModel>::getInstance(); }
GuideModel& guide() { return *morvaxen::Singleton<GuideModel>::getInstance(); }

enum class Section { Running, Soon, Voting };

}  // namespace

CompetitionChallengeView::~CompetitionChallengeView() = default;

CompetitionChallengeView* CompetitionChallengeView::create() { return engine::createWith<CompetitionChallengeView>(); }

CompetitionChallengeView* CompetitionChallengeView::showView() {
    PBase* scene = morvaxen::Singleton<GameData>::getInstance()->getPBase();
    if (!scene) return nullptr;
    CompetitionChallengeView* view = create();
    if (view) scene->addView(view, LOCAL_ZORDER_POPUP);
    return view;
}

bool CompetitionChallengeView::init() {
    if (!ZQLayer::init()) return false;
    initSceneJson(kLayout);
    initView();
    return true;
}

void CompetitionChallengeView::initSceneJson(const char* file) {
    if (_layout) return;
    _layout = contest_view::loadLayout(this, file);
    if (!_layout) return;
    _list = _layout->getSubScrollLayer("challenge_layer");
    // The entry template is item 1: take it out first so the title stays item 0.
    _entry = contest_view::takeTemplate(_list, 1);
    _title = contest_view::takeTemplate(_list, 0);
}

void CompetitionChallengeView::initView() {
    contest_view::buildFrame(this, _layout, {false, true});
    // The frame above is built even when the list or a template is missing; only the filling of
    // the list is skipped.
    if (!_list || !_title || !_entry) return;
    const long long now = CompetitionModel::now();
    std::vector<CompetitionData*> running = contests().getAliveCompetition();
    // running is a local copy, so putting the tutorial contest in front leaves the model's own
    // list alone. It has to happen before the table below, which copies running again.
    if (guide().getCurGuideId() == kTutorialGuide) {
        if (CompetitionData* tutorial = contests().getGuideCompetition()) running.insert(running.begin(), tutorial);
    }
    const struct {
        Section section;
        std::vector<CompetitionData*> list;
        const char* title;
        const char* timeText;
    } sections[] = {{Section::Running, running, "fid_comp_theme1", "fid_comp_time"},
                    {Section::Soon, contests().getComingsoonCompetition(), "fid_comp_theme2", "fid_comp_time1"},
                    {Section::Voting, contests().getVoteCompetition(), "fid_comp_theme3", "fid_comp_time"}};
    for (const auto& s : sections) {
        // A section without contests gets no title either.
        if (s.list.empty()) continue;
        ZQBase* title = contest_view::cloneRow(_title.content.get(), {"text"});
        if (!title) continue;
        // Running keeps the picture that came with the title template; the other two sections
        // replace it.
        if (s.section != Section::Running) {
            contest_view::loadPicture(dynamic_cast<ZQSprite*>(title->nodeInstance()), kSectionPicture);
        }
        contest_view::setText(title->nodeInstance(), "text", FontsTemplate::text(s.title));
        _list->addItem(contest_view::itemOf(title), 0, nullptr, 0);
        // Each addItem is matched by one element here, so an index into the list is also an index
        // into _itemContests. Two running contests a and b and one coming contest c give "", a, b,
        // "", c.
        _itemContests.emplace_back();
        for (CompetitionData* contest : s.list) {
            const Competition* row = contest->competition.get();
            if (!row) continue;
            ZQBase* copy = contest_view::cloneRow(_entry.content.get(), {"bg/theme_bg/theme", "bg/dowm_bg/text", "bg/time"});
            if (!copy) continue;
            engine::Node* node = copy->nodeInstance();
            long long seconds = 0;
            switch (s.section) {
                case Section::Running:
                    // Time until entries close: the start plus the preparation hours. With 48
                    // hours of preparation and a start 10 hours ago this is 172800 - 36000 =
                    // 136800 seconds, or 38 hours. The cast makes the multiplication run in long
                    // long.
                    seconds = static_cast<long long>(row->preparationTime) * 3600 + contest->startTime - now;
                    break;
                case Section::Soon:
                    seconds = contest->startTime - now;
                    break;
                case Section::Voting:
                    // Voting follows preparation, so both spans count from the start. With 48 and
                    // 24 hours and a start 60 hours ago, 259200 - 216000 leaves 43200 seconds, or
                    // 12 hours.
                    seconds = static_cast<long long>(row->preparationTime + row->VoteTime) * 3600 + contest->startTime - now;
                    break;
            }
            contest_view::setText(node, "bg/time",
                                  contest_view::formatText(s.timeText, CompetitionModel::getTimeString(static_cast<int>(seconds))));
            contest_view::setText(node, "bg/theme_bg/theme", row->name);
            contest_view::setText(node, "bg/dowm_bg/text", row->summary);
            contest_view::loadPicture(contest_view::sprite(node, "bg"), row->banner);
            contest_view::setShown(node, "bg/com_icon", s.section == Section::Running && row->isRecommended());
            contest_view::setShown(node, "bg/status", contest->isEnrolled);
            copy->noClickMoveEffect();
            // An entry does not keep touches to itself, so a drag that begins on it is not
            // withheld from the list.
            copy->setTouchSwallowsTouches(false);
            // The click handler holds its own copy of the id and not the contest pointer, so it
            // does not depend on the record still existing when the tap comes.
            const std::string id = contest->id;
            if (s.section != Section::Voting) {
                copy->setOnClick([this, id](engine::Node*, ZQTouchEvent* event) { onEntryClicked(id, event); });
            }
            _list->addItem(contest_view::itemOf(copy), 0, nullptr, 0);
            _itemContests.push_back(id);
            // Stays null when no running contest is the tutorial one, so callers of
            // getCompetitionBtn must expect that. The time text set above is hidden for this
            // entry.
            if (s.section == Section::Running && row->isTutorial()) {
                _competitionBtn = copy;
                contest_view::setShown(node, "bg/time", false);
            }
        }
    }
}

void CompetitionChallengeView::onEntryClicked(const std::string& contestId, ZQTouchEvent* event) {
    // The tap's place is checked against the list, so an entry scrolled beyond the list's area
    // does not open its read view.
    if (contest_view::inList(_list, event)) CompetitionReadView::showView(contestId);
}

void CompetitionChallengeView::onGoodsNumIncrease(const std::string& goodsId) {
    // The event names only the goods, not the amount, so the count is read afresh from GameData.
    // Other goods ids are ignored.
    if (goodsId != "1006" || !_layout) return;
    if (engine::Label* tickets = _layout->getSubLabel("ticket_num")) {
        tickets->setString(std::to_string(morvaxen::Singleton<GameData>::getInstance()->getGoodsNumById("1006")));
    }
}

void CompetitionChallengeView::onEnter() {
    ZQLayer::onEnter();
    _goodsListener = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        "GoodsNumIncrease", [this](engine::EventCustom* event) {
            if (const std::string* id = event->getUserDataAs<std::string>()) onGoodsNumIncrease(*id);
        });
    // The view is registered before find() runs; in the reverse order the guide would search
    // without it.
    guide().insertView(kGuideName, this);
    guide().find();
}

void CompetitionChallengeView::onExit() {
    ZQLayer::onExit();
    // The callback captures this, so it must not outlive the view's time on screen. Clearing the
    // pointer afterwards keeps a second exit from removing the same listener twice.
    if (_goodsListener) engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_goodsListener);
    _goodsListener = nullptr;
    guide().removeView(kGuideName);
}

// The tutorial's step actions: the "callFunc" names of the GuideStep table and what each
// points the overlay at. Every action looks its view up by the name the view registered
// under (its class name) and fails, so that the step waits for find(), while the view or
// the node is missing.
//
// Views whose classes offer the tutorial a getter are asked through it; the shop, studio,
// achievement and sign-in screens, still in their small form without those getters, are
// searched for the named node of their layout that the getter stands for.
#include "game/guide/GuideModel.h"

#include "config/ChapterTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/touch/ZQBase.h"
#include "game/achievement/AchievementScene.h"
#include "game/achievement/TaskModel.h"
#include "game/chapter/ChapterNodeOpen.h"
#include "game/chapter/ChapterScene.h"
#include "game/common/FilterLayer.h"
#include "game/common/ItemAddressLayer.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "game/common/TopAndBottomLayer.h"
#include "game/main/MainScene.h"
#include "game/nail/NaiChapterlDetails.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailResultView.h"
#include "game/shop/ShopBuyView.h"
#include "game/shop/ShopScene.h"
#include "game/sign/Sign7DayView.h"
#include "game/sign/SignDailyView.h"
#include "game/studio/StudioDesignReadyView.h"
#include "game/studio/StudioDesignSuccess.h"
#include "game/studio/StudioDesignView.h"
#include "game/studio/StudioScene.h"

#include <cstdlib>

namespace {

// Follows atoi: "3" gives 3, while an empty or non-numeric argument gives 0, so a row without an
// argument asks its getter for number 0 instead of failing.
int asInt(const std::string& argument) { return std::atoi(argument.c_str()); }

// Null in two cases: nothing is registered under the name, or what is registered is not a T.
// Callers treat both as a view that is not there yet, so a name paired with the wrong class shows
// up as a step that keeps waiting, not as a crash.
template <class T>
T* view(GuideModel& guide, const char* name) {
    return dynamic_cast<T*>(guide.getView(name));
}

// Builds the action for the common case of one view and one getter. T is named at the call, as it
// cannot be deduced, and Getter is deduced from the lambda, which receives the view and the row's
// argument and returns the node to point at.
template <class T, class Getter>
GuideModel::StepAction getterOf(const char* viewName, Getter getter) {
    // Both captures are by value because the action outlives this call. Only the pointer to the
    // name is copied, not its text, so the name has to last as long as the action; string literals
    // do.
    return [viewName, getter](GuideModel& guide, const std::string& argument) {
        // Looked up on every run and not kept, since a view may be registered, replaced or removed
        // between two tries of the same step.
        T* target = view<T>(guide, viewName);
        // A missing view and a getter that returns null end the same way: pointAt() clears the
        // target and returns false, and runStep() leaves the step waiting.
        return guide.pointAt(target ? getter(*target, argument) : nullptr);
    };
}

}  // namespace

// The argument goes to the dialog as text, unlike in the filter actions below, which turn theirs
// into a number.
bool GuideModel::findAddressBtn(const std::string& argument) {
    auto* layer = view<ItemAddressLayer>(*this, "ItemAddressLayer");
    return pointAt(layer ? layer->getAddressBtn(argument) : nullptr);
}

// The argument picks the button by number; an empty one picks number 0.
bool GuideModel::findFilterPropBtn(const std::string& argument) {
    auto* layer = view<FilterLayer>(*this, "FilterLayer");
    return pointAt(layer ? layer->getPropBtn(asInt(argument)) : nullptr);
}

// Works as findFilterPropBtn() does, on the tag buttons. The layer is looked up afresh, so each
// filter step stands on its own and can wait by itself if the layer has gone in between.
bool GuideModel::findFilterTagBtn(const std::string& argument) {
    auto* layer = view<FilterLayer>(*this, "FilterLayer");
    return pointAt(layer ? layer->getTagBtn(asInt(argument)) : nullptr);
}

// The row's argument is ignored, as the getter takes none.
bool GuideModel::findFilterCommitBtn(const std::string&) {
    auto* layer = view<FilterLayer>(*this, "FilterLayer");
    return pointAt(layer ? layer->getCommitBtn() : nullptr);
}

// The pop-up is looked up under its own kGuideName constant, which has to be the name it registers
// with; if the two differ, the step never finds it.
bool GuideModel::findFightStartBtn(const std::string&) {
    auto* popUp = view<ChapterNodeOpen>(*this, ChapterNodeOpen::kGuideName);
    return pointAt(popUp ? popUp->findStart() : nullptr);
}

// The null test matters because steps can be tried before the pop-up is up; the step then waits
// for the next find().
bool GuideModel::findChapterOpenDrawing(const std::string&) {
    auto* popUp = view<ChapterNodeOpen>(*this, ChapterNodeOpen::kGuideName);
    return pointAt(popUp ? popUp->findDrawing() : nullptr);
}

// Shares the pop-up with the two actions above, so a row can move between the start button, the
// drawing and the style panel by its "callFunc" alone.
bool GuideModel::findChapterOpenStyle(const std::string&) {
    auto* popUp = view<ChapterNodeOpen>(*this, ChapterNodeOpen::kGuideName);
    return pointAt(popUp ? popUp->findStyleBg() : nullptr);
}

// One table serves every GuideModel, because an action gets the guide it works on as a parameter.
// Member functions fit the same type: std::function calls them on that guide with the argument.
const std::map<std::string, GuideModel::StepAction>& GuideModel::stepActions() {
    using G = GuideModel;
    using S = const std::string&;
    // Filled on the first call and kept from then on. The keys must match the "callFunc" text
    // letter for letter, including spellings such as "findNailShap" and
    // "findBottomBtnInCompetiton": a name found neither here nor among the guide's own actions
    // makes runStep() end the guide. Getters that take a number receive the argument through
    // asInt(), the others receive the text itself.
    static const std::map<std::string, StepAction> actions = {
        {"findWholeScreen", &G::findWholeScreen},
        // common dialogs
        {"findAddressBtn", &G::findAddressBtn},
        {"findFilterPropBtn", &G::findFilterPropBtn},
        {"findFilterTagBtn", &G::findFilterTagBtn},
        {"findFilterCommitBtn", &G::findFilterCommitBtn},
        // home scene: the bar's menu entries and the chapter entry
        {"findMainBottomBtn", getterOf<MainScene>("MainScene", [](MainScene& s, S a) { return s.getBottomBtn(asInt(a)); })},
        {"findMainSettingBtn",
         getterOf<MainScene>("MainScene",
                             [](MainScene& s, S) -> ZQBase* {
                                 // The button belongs to the bar, which is fetched from the scene
                                 // first; a scene without a bar gives null, and the step waits
                                 // just as it does without the scene.
                                 TopAndBottomLayer* bar = s.getTopAndBottomLayer();
                                 return bar ? static_cast<ZQBase*>(bar->getSettingButton()) : nullptr;
                             })},
        {"findMainChapterBtn", getterOf<MainScene>("MainScene", [](MainScene& s, S) { return s.getChapterBtn(); })},
        // chapter map and stage pop-up
        {"findChapterItem",
         [](G& guide, S stageId) {
             // Only while the map shows by itself: no stage pop-up, no dialogue over it.
             if (guide.getView("ChapterNodeOpen") || guide.getView("ChapterDialogueView")) return guide.pointAt(nullptr);
             // Reached only when neither the pop-up nor the dialogue is registered. Otherwise the
             // step has failed above, although the map may be there, and needs another find() once
             // they are gone.
             auto* map = view<ChapterScene>(guide, "ChapterScene");
             // The argument holds only the stage id, while the map asks for the chapter too, so
             // the chapter comes from the stage's row. A stage without a row makes the step wait.
             const ChapterNode* stage = ConfigDataTemplateXml<ChapterNode>::find(stageId);
             return guide.pointAt(map && stage ? map->findChapterItem(stage->chapterId, stageId) : nullptr);
         }},
        {"findChapterBottomBtn", getterOf<ChapterScene>("ChapterScene", [](ChapterScene& s, S a) { return s.getBottomBtn(asInt(a)); })},
        {"findFightStartBtn", &G::findFightStartBtn},
        {"findChapterOpenDrawing", &G::findChapterOpenDrawing},
        {"findChapterOpenStyle", &G::findChapterOpenStyle},
        {"findContinueBtn", getterOf<NailResultView>("NailResultView", [](NailResultView& v, S) { return v.getContinueBtn(); })},
        {"findStyleLayer", getterOf<NaiChapterlDetails>(NaiChapterlDetails::kGuideName,
                                                         [](NaiChapterlDetails& v, S) { return v.getStyleLayer(); })},
        {"findCloseDetailsBtn",
         [](G& guide, S) {
             auto* details = view<NaiChapterlDetails>(guide, NaiChapterlDetails::kGuideName);
             // Without the dialog the button is null too, so no handler is set below and pointAt()
             // reports the miss.
             ZQBase* close = details ? details->getCloseBtn() : nullptr;
             // The close mark closes its dialog, also when the overlay hands it the tap.
             if (close) close->setOnClick([details](engine::Node*, ZQTouchEvent*) { details->closeView(); });
             // The handler is already in place here, before an overlay exists that could pass a
             // tap to it. It holds a plain pointer to the dialog and does not keep it alive.
             return guide.pointAt(close);
         }},
        // painting scene
        {"findNail", getterOf<NailMainScene>("NailMainScene", [](NailMainScene& s, S a) { return s.getNail(asInt(a)); })},
        {"findNailShap", getterOf<NailMainScene>("NailMainScene", [](NailMainScene& s, S a) { return s.getNailShap(asInt(a)); })},
        {"findSpecialNailpolishBtn", getterOf<NailMainScene>("NailMainScene", [](NailMainScene& s, S) { return s.getSpecialNailpolishBtn(); })},
        {"findMenu1Item", getterOf<NailMainScene>("NailMainScene", [](NailMainScene& s, S a) { return s.getMenu1Item(asInt(a)); })},
        {"find2ScrollerItem", getterOf<NailMainScene>("NailMainScene", [](NailMainScene& s, S a) { return s.get2ScrollerItem(a); })},
        {"findSingleMenu1Item", getterOf<NailMainScene>("NailMainScene", [](NailMainScene& s, S a) { return s.getSingleMenu1Item(asInt(a)); })},
        {"findSingle2ScrollerItem", getterOf<NailMainScene>("NailMainScene", [](NailMainScene& s, S a) { return s.getSingle2ScrollerItem(a); })},
        {"findSingle3ScrollerItem", getterOf<NailMainScene>("NailMainScene", [](NailMainScene& s, S a) { return s.getSingle3ScrollerItem(a); })},
        {"findSubmitBtn", getterOf<NailMainScene>("NailMainScene", [](NailMainScene& s, S) { return s.getSubmitBtn(); })},
        {"findNailShopBtn", getterOf<NailMainScene>("NailMainScene", [](NailMainScene& s, S) { return s.getShopBtn(); })},
        {"findNailStudioBtn", getterOf<NailMainScene>("NailMainScene", [](NailMainScene& s, S) { return s.getStudioBtn(); })},
        {"findRecommendationBtn", getterOf<NailMainScene>("NailMainScene", [](NailMainScene& s, S) { return s.getRecommendationBtn(); })},
        {"findRecommendationItemBtn", getterOf<NailMainScene>("NailMainScene", [](NailMainScene& s, S a) { return s.getRecommendationItemBtn(a); })},
        {"findZoomOutBtn", getterOf<NailMainScene>("NailMainScene", [](NailMainScene& s, S) { return s.getZoomOutBtn(); })},
        {"findSingleFilterBtn", getterOf<NailMainScene>("NailMainScene", [](NailMainScene& s, S) { return s.getSingleFilterBtn(); })},
        {"findBackToAllHandBtn", getterOf<NailMainScene>("NailMainScene", [](NailMainScene& s, S) { return s.getBackToAllHandBtn(); })},
        {"findCopyBtn", getterOf<NailMainScene>("NailMainScene", [](NailMainScene& s, S) { return s.getCopyBtn(); })},
        {"findCopySelectBtn", getterOf<NailMainScene>("NailMainScene", [](NailMainScene& s, S a) { return s.getCopySelectBtn(asInt(a)); })},
        {"findCopyApplyBtn", getterOf<NailMainScene>("NailMainScene", [](NailMainScene& s, S) { return s.getCopyApplyBtn(); })},
        {"findPropLayerBg", getterOf<NailMainScene>("NailMainScene", [](NailMainScene& s, S) { return s.getPropLayerBg(); })},
        // contests
        {"findCompetitionBtn", &G::findCompetitionBtn},
        {"findCompetitionStartBtn", &G::findCompetitionStartBtn},
        {"findChallengeBtn", &G::findChallengeBtn},
        {"findBottomBtnInCompetiton", &G::findBottomBtnInCompetiton},
        {"findClaimAwardInCompetition", &G::findClaimAwardInCompetition},
        // shop and studio
        {"findShopGoods", getterOf<ShopScene>("ShopScene", [](ShopScene& s, S a) { return s.getGoodsItem(a); })},
        {"findShopPageBtn", getterOf<ShopScene>("ShopScene", [](ShopScene& s, S a) { return s.getPageBtn(asInt(a)); })},
        {"findShopBackBtn",
         [](G& guide, S) {
             // With "AwardLayer" registered the step fails even though the shop is there, so the
             // overlay does not point at the back button until that layer is removed and find() is
             // called again.
             if (guide.getView("AwardLayer")) return guide.pointAt(nullptr);
             auto* shop = view<ShopScene>(guide, "ShopScene");
             return guide.pointAt(shop ? shop->getBackBtn() : nullptr);
         }},
        {"findShopBuyBtn", getterOf<ShopBuyView>("ShopBuyView", [](ShopBuyView& v, S) { return v.getBuyBtn(); })},
        {"findDesignFunBtn", getterOf<StudioScene>("StudioScene", [](StudioScene& s, S) { return s.getDesignBtn(); })},
        {"findStudioCloseBtn", getterOf<StudioScene>("StudioScene", [](StudioScene& s, S) { return s.getCloseBtn(); })},
        {"findDesignPageBtn",
         getterOf<StudioDesignView>("StudioDesignView", [](StudioDesignView& v, S a) { return v.getPageBtn(asInt(a)); })},
        {"findDesignItemBtn", getterOf<StudioDesignView>("StudioDesignView", [](StudioDesignView& v, S a) { return v.getItemBtn(a); })},
        {"findDesignCloseBtn", getterOf<StudioDesignView>("StudioDesignView", [](StudioDesignView& v, S) { return v.getCloseBtn(); })},
        {"findDesignBtn",
         getterOf<StudioDesignReadyView>("StudioDesignReadyView", [](StudioDesignReadyView& v, S) { return v.getDesignBtn(); })},
        {"findDesignReadyCloseBtn",
         getterOf<StudioDesignReadyView>("StudioDesignReadyView", [](StudioDesignReadyView& v, S) { return v.getCloseBtn(); })},
        {"findDesignSuccessCloseBtn",
         getterOf<StudioDesignSuccess>("StudioDesignSuccess", [](StudioDesignSuccess& v, S) { return v.getCloseBtn(); })},
        // achievements and daily tasks
        {"findAchievementClaimBtn",
         getterOf<AchievementScene>("AchievementScene", [](AchievementScene& s, S a) { return s.getScrollerItemClaimBtn(asInt(a)); })},
        {"findTaskAwardBtn",
         [](G& guide, S) {
             // Asked again on every try, so a step that first waited for its scene can still be
             // passed later if no completed task is left by then.
             if (!morvaxen::Singleton<TaskModel>::getInstance()->isExistCompleteTask()) {
                 // Nothing to claim: the claim step and the one after it are passed.
                 guide.completeStep();
                 // With steps A, B and C in a row and A running this action, the first call makes
                 // B current and may run it at once, and the second completes B, shown or waiting,
                 // and goes on to C. If the first call ended the guide, this one returns without
                 // effect.
                 guide.completeStep();
                 // runStep() sees that the step id has changed and leaves the waiting flag as the
                 // later step set it. The true passed on to the caller means that steps were
                 // passed, not that an overlay is up.
                 return true;
             }
             // From here there is something to claim, and the usual rule applies: no scene or no
             // button leaves the step waiting.
             auto* scene = view<AchievementScene>(guide, "AchievementScene");
             return guide.pointAt(scene ? scene->getTaskClaimBtn() : nullptr);
         }},
        // sign-in boards
        {"findSign7DayBtn",
         getterOf<Sign7DayView>("Sign7DayView", [](Sign7DayView& v, S) { return v.getClaimableCell(); })},
        {"findSignDailyBtn",
         getterOf<SignDailyView>("SignDailyView", [](SignDailyView& v, S) { return v.getClaimableCell(); })},
    };
    // The reference stays valid until the program ends, so runStep() can keep iterators into the
    // map. It is const: further actions go through setStepAction(), which changes a single guide
    // only.
    return actions;
}

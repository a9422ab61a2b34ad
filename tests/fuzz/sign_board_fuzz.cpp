// The sign-in boards and the reward pop-up drawn from server data: the login save's
// "seven_task_status", "sign_id" and "sign_cd", a "getsevensign" answer ("seven"), then a
// "sevensign" answer for "day" and a "dailysign" answer while both boards are open, and the
// reward pop-up on "rewards" — one JSON document. Whatever the numbers, the seven-day board
// offers a day of 1 to 7 or none, the daily board its model's day or none, in a block of
// fifteen that holds it.
#include "data/Singleton.h"
#include "game/common/FirstEnterPopController.h"
#include "game/sign/Sign7DayView.h"
#include "game/sign/SignAwardView.h"
#include "game/sign/SignDailyView.h"
#include "game/sign/SignModel.h"
#include "support/FuzzSupport.h"

#include "engine/base/RefPtr.h"
#include "engine/data/JsonTree.h"
#include "engine/scene/Node.h"

#include <cstdlib>
#include <memory>
#include <string_view>

SALON_FUZZ_SET_UP(salon_fuzz::Needs::GL)

namespace {

void check(const Sign7DayView* seven, const SignDailyView* daily, const SignModel& model) {
    const int day = seven->getClaimableDay();
    if (day != -1 && (day < 1 || day > 7)) std::abort();
    const int offered = daily->getClaimableDay();
    if (offered != -1 && offered != model.getDailyDay()) std::abort();
    const int base = daily->getShownBase();
    if (base < 0 || base % SignDailyView::kBlock != 0) std::abort();
    if (offered != -1 && SignDailyView::blockBase(offered) != base) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::resetEngine();
    salon_fuzz::QuietLog quiet;
    std::unique_ptr<engine::JsonTree> tree =
        engine::JsonTree::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!tree) return 0;
    const engine::JsonNode root = tree->root();
    morvaxen::Singleton<SignModel>::getInstance() = std::make_shared<SignModel>();
    morvaxen::Singleton<FirstEnterPopController>::getInstance()->init(3, true);
    SignModel& model = *morvaxen::Singleton<SignModel>::getInstance();
    model.init7DaySign(root.item("seven_task_status"));
    model.initDailySign(root.getInt("sign_id"), root.getInt("sign_cd"));
    model.onRefreshSevenSign(root.getInt("rt", 0), root.item("seven"));
    {
        engine::RefPtr<engine::Node> holder(engine::Node::create());
        Sign7DayView* seven = Sign7DayView::create();
        SignDailyView* daily = SignDailyView::create();
        if (!seven || !daily) std::abort();  // the pack's layouts load
        holder->addChild(seven);
        holder->addChild(daily);
        if (SignAwardView* award = SignAwardView::create(root.item("rewards"))) holder->addChild(award);
        salon_fuzz::runFrames(holder.get(), 1);
        check(seven, daily, model);
        model.onSevenSignin(0, root.item("sevensign"), root.getInt("day"));
        model.onDailySign(0, root.item("dailysign"));
        seven->showCD();
        daily->showCD();
        check(seven, daily, model);
        salon_fuzz::resetEngine();
    }
    morvaxen::Singleton<SignModel>::getInstance() = std::make_shared<SignModel>();
    return 0;
}

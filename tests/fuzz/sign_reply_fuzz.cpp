// The sign-in model's readers of server data: the save's "seven_task_status" object at login
// and the "getsevensign" reply, from one JSON document {"seven_task_status": ..., "data": ...,
// "rt": n, "day": n, "sign_id": n}, then the sign-in replies with that data. Whatever the
// numbers, the model keeps its day in range for its claimed marks.
#include "data/Singleton.h"
#include "game/common/FirstEnterPopController.h"
#include "game/sign/SignModel.h"
#include "support/FuzzSupport.h"

#include "engine/data/JsonTree.h"

#include <cstdlib>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::Engine);
    salon_fuzz::QuietLog quiet;
    std::unique_ptr<engine::JsonTree> tree =
        engine::JsonTree::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!tree) return 0;
    const engine::JsonNode root = tree->root();
    SignModel model;
    model.init7DaySign(root.item("seven_task_status"));
    morvaxen::Singleton<FirstEnterPopController>::getInstance()->init(0, true);
    model.onGetSevenSign(root.getInt("rt", 0), root.item("data"), root.getInt("queue", 0) != 0);
    // The sign-in replies, with a day that may lie outside 1..7.
    const int day = root.getInt("day", 1);
    model.onSevenSignin(root.getInt("rt", 0), root.item("data"), day);
    model.onSevenSupplement(root.getInt("rt", 0), root.item("data"), day);
    model.initDailySign(root.getInt("sign_id", 1), root.getInt("sign_cd", 0));
    model.onDailySign(root.getInt("rt", 0), root.item("data"));
    if (model.getDailyDay() < 1) std::abort();
    for (int day = -1; day <= 8; ++day) {
        if (model.isSevenDayClaimed(day) && (day < 1 || day > 7)) std::abort();
    }
    (void)model.isSevenOpenToday();
    return 0;
}

// The story-stage result's reader of a server reply: the "rewards" of a "stageplayclear" or
// "stagesweep" answer, whatever their kinds, into the reward row and the experience, with the
// view built over the pack's layout once its two skeleton loads have called back, and drawn.
#include "engine/base/RefPtr.h"
#include "engine/data/JsonTree.h"
#include "engine/scene/Director.h"
#include "game/nail/NailPlotResultView.h"
#include "support/FuzzSupport.h"

#include <cstdlib>
#include <memory>
#include <string_view>

SALON_FUZZ_SET_UP(salon_fuzz::Needs::GL)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::GL);
    salon_fuzz::resetEngine();
    {
        salon_fuzz::QuietLog quiet;
        std::unique_ptr<engine::JsonTree> tree =
            engine::JsonTree::parse(std::string_view(reinterpret_cast<const char*>(data), size));
        if (!tree) return 0;
        engine::RefPtr<NailPlotResultView> view(NailPlotResultView::create(tree->root()));
        if (view) {
            // Experience never joins the reward row.
            if (view->getRewards().count("1003")) std::abort();
            // The loads always call back (failed ones too), and the view builds after the second.
            NailPlotResultView* shown = view.get();
            if (!salon_fuzz::runFramesUntil(shown, [shown] { return shown->getLoadedCount() == 2; }, 1.5)) std::abort();
            if (!view->getLayout()) std::abort();
            engine::Director::getInstance()->step(1.0 / 60.0, true);
        }
        view = nullptr;
        salon_fuzz::resetEngine();
    }
    return 0;
}

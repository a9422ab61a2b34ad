// The story-stage result's reader of a server reply: the "rewards" of a "stageplayclear" or
// "stagesweep" answer, whatever their kinds, into the reward row and the experience, with the
// view built over the pack's layout and drawn once.
#include "engine/base/RefPtr.h"
#include "engine/data/JsonTree.h"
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
            salon_fuzz::runFrames(view.get(), 1);
        }
        view = nullptr;
        salon_fuzz::resetEngine();
    }
    return 0;
}

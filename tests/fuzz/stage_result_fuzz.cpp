// The stage result's reader of a server answer: the "data" of a "stagepicclear" or
// "stageproclear" answer ("rewards", "kind_score", "star", "score", "total_score"), whatever
// its kinds and numbers, read as the result screen reads it. The reading is pure; what it
// hands the screen stays in the documented ranges.
#include "game/nail/ResultPieces.h"
#include "support/FuzzSupport.h"

#include "engine/data/JsonTree.h"

#include <cstdlib>
#include <memory>
#include <string_view>

SALON_FUZZ_SET_UP(salon_fuzz::Needs::Files)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::Files);
    salon_fuzz::QuietLog quiet;
    std::unique_ptr<engine::JsonTree> tree =
        engine::JsonTree::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!tree) return 0;
    const result_pieces::StageAnswer answer = result_pieces::readStageAnswer(tree->root());
    // Experience never joins the goods; the numbers stay in range; the kinds stay sorted.
    if (answer.goods.count(result_pieces::kExperienceId)) std::abort();
    if (answer.score < 0 || answer.totalScore < 0) std::abort();
    for (size_t i = 1; i < answer.kindScores.size(); ++i) {
        if (answer.kindScores[i].first < answer.kindScores[i - 1].first) std::abort();
    }
    // The same tree reads the same way.
    const result_pieces::StageAnswer again = result_pieces::readStageAnswer(tree->root());
    if (again.goods != answer.goods || again.kindScores != answer.kindScores || again.score != answer.score) std::abort();
    return 0;
}

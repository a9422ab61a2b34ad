#include "sdks/quillmere/QuillmereHelper.h"

#include <algorithm>

#include "data/Singleton.h"
#include "framework/utils/ResetRegistry.h"
#include "game/chapter/ChapterModel.h"

namespace {

std::vector<QuillmereHelper::Call>& calls() {
    static std::vector<QuillmereHelper::Call> recorded;
    static const bool joined = [] {
        ResetRegistry::join(&recorded, "QuillmereHelper calls", [] { recorded.clear(); });
        return true;
    }();
    (void)joined;
    return recorded;
}

}  // namespace

void QuillmereHelper::trackSingleEvent(const std::vector<std::string>& actionAndParameters) {
    std::vector<std::string> args(actionAndParameters.begin(),
                                  actionAndParameters.begin() + std::min<size_t>(actionAndParameters.size(), 9));
    const ChapterModel& chapters = *morvaxen::Singleton<ChapterModel>::getInstance();
    std::string level = chapters.getChapterList().empty() ? std::string("10000") : chapters.getMaxOpenNode();
    calls().push_back({"trackSingleEvent", std::move(args), std::move(level)});
}

void QuillmereHelper::sendGoodsGet(const std::string& id, int count, int way) {
    calls().push_back({"sendGoodsGet", {id, std::to_string(count), std::to_string(way)}, {}});
}

void QuillmereHelper::sendGoodsCost(const std::string& id, int count, int way, const std::string& detail) {
    calls().push_back({"sendGoodsCost", {id, std::to_string(count), std::to_string(way), detail}, {}});
}

const std::vector<QuillmereHelper::Call>& QuillmereHelper::recordedCalls() { return calls(); }

void QuillmereHelper::clearRecordedCalls() { calls().clear(); }

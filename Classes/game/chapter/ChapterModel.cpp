/*
 * Joins the chapter and stage tables with the player's save and answers what is open, passed and
 * earned. chapterShapes() prepares the table side once per table load; initChapterInfo copies its
 * order into fresh records, fills in the saved stars and scores, and then has the open flags
 * checked. The queries walk these records in list order, so that order decides which stage or
 * chapter counts as the next one. Records point into the tables for their config, and pointers to
 * records last until the next initChapterInfo or clearData.
 */
#include "game/chapter/ChapterModel.h"

#include "config/ChapterTables.h"

#include "engine/data/JsonTree.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

// The leading decimal integer of an id (optional sign); 0 when it starts with none.
long long leadingInteger(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    // Stops at the first character that is not a digit: "12b" gives 12 and "b12" gives 0. The cast
    // is needed because isdigit is undefined for negative char values.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = std::min<long long>(value * 10 + (text[i] - '0'), LLONG_MAX / 10);
    }
    return negative ? -value : value;
}

// What the tables alone decide: the chapters in list order (integer id, then text), each with
// its condition ids and its stage rows. Rebuilt when either table was reloaded.
struct ChapterShape {
    // Borrowed from the table, as are the stage rows, so a shape must not be used after its table
    // is reloaded.
    const Chapter* row;
    std::vector<std::string> conditionIds;
    std::vector<const ChapterNode*> stages;
};

const std::vector<ChapterShape>& chapterShapes() {
    static std::vector<ChapterShape> shapes;
    static unsigned chapterGeneration = 0;
    static unsigned stageGeneration = 0;
    const auto& chapters = ConfigDataTemplateXml<Chapter>::all();
    // The result is not used; the call stands before generation() is read, as the one for the
    // chapters does.
    ConfigDataTemplateXml<ChapterNode>::all();
    // Both generations have to match, since a shape holds pointers into both tables.
    if (chapterGeneration == ConfigDataTemplateXml<Chapter>::generation() &&
        stageGeneration == ConfigDataTemplateXml<ChapterNode>::generation()) {
        return shapes;
    }
    shapes.clear();
    shapes.reserve(chapters.size());
    for (const auto& entry : chapters) {
        shapes.push_back({entry.second.get(), entry.second->conditionIds(), entry.second->stages()});
    }
    std::stable_sort(shapes.begin(), shapes.end(), [](const ChapterShape& a, const ChapterShape& b) {
        const long long ia = leadingInteger(a.row->Key);
        const long long ib = leadingInteger(b.row->Key);
        // The text settles equal numbers: "01" and "1" both read as 1, and "01" comes first. By
        // number, "9" comes before "10".
        return ia != ib ? ia < ib : a.row->Key < b.row->Key;
    });
    chapterGeneration = ConfigDataTemplateXml<Chapter>::generation();
    stageGeneration = ConfigDataTemplateXml<ChapterNode>::generation();
    return shapes;
}

// A saved stage's "score" and "star" (names without regard to ASCII case, the first of each
// kept, 0 when missing).
void readSavedStage(const engine::JsonNode& saved, ChapterNodeData& node) {
    // Saved values are brought into range here: a score of -5 becomes 0 and a star count of 5
    // becomes 3. The queries below can then take any star above 0 as a pass.
    node.score = std::max(0, saved.getInt("score", 0));
    node.star = std::clamp(saved.getInt("star", 0), 0, 3);
}

}  // namespace

bool ChapterData::isFinished() const {
    // A chapter without stages counts as finished, since there is no stage to fail the test.
    return std::all_of(nodeList.begin(), nodeList.end(), [](const ChapterNodeData& node) { return node.star > 0; });
}

ChapterModel::~ChapterModel() = default;

void ChapterModel::initChapterInfo(const engine::JsonNode& save) {
    // Frees the old records, so pointers from getChapterData or getChapterNodeData must be fetched
    // again after a new login.
    clearData();
    lastOpenChapterId.clear();
    // Large objects answer item() through a table of their names, so a save of many stages is
    // not searched member by member for each of them.
    const engine::JsonNode savedChapters = save.item("chapter");
    const engine::JsonNode savedStages = save.item("stage");
    const std::vector<ChapterShape>& shapes = chapterShapes();
    _chapterList.reserve(shapes.size());
    for (const ChapterShape& shape : shapes) {
        auto chapter = std::make_unique<ChapterData>();
        chapter->id = shape.row->Key;
        chapter->config = shape.row;
        chapter->conditionIds = shape.conditionIds;
        for (const engine::JsonNode status : savedChapters.item(shape.row->Key).item("con_status")) {
            chapter->conditionStatus.emplace(status.name(), std::max(0, status.asInt()));
        }
        chapter->nodeList.reserve(shape.stages.size());
        for (const ChapterNode* stageRow : shape.stages) {
            ChapterNodeData& node = chapter->nodeList.emplace_back();
            node.id = stageRow->Key;
            node.config = stageRow;
            if (savedStages.size() > 0) readSavedStage(savedStages.item(stageRow->Key), node);
        }
        // The list holds pointers, so a chapter record keeps its address while the list grows.
        _chapterList.push_back(std::move(chapter));
    }
    // Runs after the loop, when the list, the stars and the condition counts are complete.
    checkChapterOpen(true);
}

// Leaves lastOpenChapterId alone; initChapterInfo clears that itself.
void ChapterModel::clearData() { _chapterList.clear(); }

ChapterData* ChapterModel::getChapterData(const std::string& chapterId) const {
    for (const auto& chapter : _chapterList) {
        if (chapter->id == chapterId) return chapter.get();
    }
    return nullptr;
}

ChapterNodeData* ChapterModel::getChapterNodeData(const ChapterData* chapter, const std::string& stageId) const {
    if (!chapter) return nullptr;
    for (const ChapterNodeData& node : chapter->nodeList) {
        // The lookup is const but hands out a writable record, which updateNodeData needs. It
        // points into nodeList and is not owned by the caller.
        if (node.id == stageId) return const_cast<ChapterNodeData*>(&node);
    }
    return nullptr;
}

ChapterNodeData* ChapterModel::getChapterNodeData(const std::string& chapterId, const std::string& stageId) const {
    return getChapterNodeData(getChapterData(chapterId), stageId);
}

const Chapter* ChapterModel::getChapterConf(const std::string& chapterId) const {
    return ConfigDataTemplateXml<Chapter>::find(chapterId);
}

const ChapterNode* ChapterModel::getChapterNodeConf(const std::string& stageId) const {
    return ConfigDataTemplateXml<ChapterNode>::find(stageId);
}

std::string ChapterModel::getChapterIdByNodeId(const std::string& stageId) const {
    const ChapterNode* row = getChapterNodeConf(stageId);
    // An unknown stage gives an empty id, so callers such as isPass(stageId) carry on with a
    // chapter lookup by that id.
    return row ? row->chapterId : std::string();
}

void ChapterModel::cacheFightStatisticsData(const std::string& goodsKinds, const std::string& tipPresses) {
    _fightGoodsKinds = goodsKinds;
    _fightTipPresses = tipPresses;
}

bool ChapterModel::isPass(const std::string& chapterId, const std::string& stageId) const {
    const ChapterData* chapter = getChapterData(chapterId);
    // Stars in a chapter that is not open do not count as a pass.
    if (!chapter || !chapter->isOpen) return false;
    const ChapterNodeData* node = getChapterNodeData(chapter, stageId);
    return node && node->star > 0;
}

bool ChapterModel::isPass(const std::string& stageId) const { return isPass(getChapterIdByNodeId(stageId), stageId); }

bool ChapterModel::isPassChapter(const std::string& chapterId) const {
    const ChapterData* chapter = getChapterData(chapterId);
    return chapter && chapter->isOpen && chapter->isFinished();
}

bool ChapterModel::isPassChapterFirstNode(const std::string& chapterId) const {
    const ChapterData* chapter = getChapterData(chapterId);
    // The empty check guards front(), which is undefined on an empty vector.
    return chapter && chapter->isOpen && !chapter->nodeList.empty() && chapter->nodeList.front().star > 0;
}

bool ChapterModel::checkNodeOpen(const ChapterData* chapter, const std::string& stageId) const {
    if (!chapter || !chapter->isOpen) return false;
    bool previousPassed = true;
    for (const ChapterNodeData& node : chapter->nodeList) {
        // A stage is open when it has stars of its own or the one before it was passed; the first
        // needs no predecessor. Stars 3, 0, 0 open the first two stages. Stars 0, 2, 0 open all
        // three, the second by its own stars and the third through the second.
        const bool open = node.star > 0 || previousPassed;
        if (node.id == stageId) return open;
        previousPassed = node.star != 0;
    }
    return false;
}

bool ChapterModel::checkNodeOpen(const std::string& chapterId, const std::string& stageId) const {
    return checkNodeOpen(getChapterData(chapterId), stageId);
}

ChapterData* ChapterModel::getMaxOpenChapter() const {
    ChapterData* last = nullptr;
    for (const auto& chapter : _chapterList) {
        // Stops at the first closed chapter, so an open one after a gap is not reached.
        if (!chapter->isOpen) break;
        last = chapter.get();
    }
    return last;
}

std::string ChapterModel::getMaxOpenNode() const {
    const ChapterData* chapter = getMaxOpenChapter();
    if (!chapter) return std::string();
    std::string last;
    for (const ChapterNodeData& node : chapter->nodeList) {
        last = node.id;
        // Ends on the first stage without stars, or on the last stage when all are passed. Stars
        // 3, 1, 0, 0 give the third stage; a chapter without stages gives an empty id.
        if (node.star <= 0) break;
    }
    return last;
}

int ChapterModel::getChapterProgress(const ChapterData* chapter) const {
    if (!chapter || chapter->nodeList.empty()) return 0;
    const auto passed = std::count_if(chapter->nodeList.begin(), chapter->nodeList.end(),
                                      [](const ChapterNodeData& node) { return node.star > 0; });
    // Multiplied before dividing and rounded down: 2 of 3 stages give 66, and 100 appears only
    // when each stage is passed.
    return static_cast<int>(passed * 100 / static_cast<long>(chapter->nodeList.size()));
}

int ChapterModel::getChapterProgress(const std::string& chapterId) const {
    return getChapterProgress(getChapterData(chapterId));
}

ChapterModel::AwardList ChapterModel::getNodeAwardList(const std::string& stageId, bool withFixed) const {
    AwardList awards;
    const ChapterNode* row = getChapterNodeConf(stageId);
    if (!row) return awards;
    for (const GoodsCount& reward : row->rewards(withFixed)) awards.emplace_back(reward.goodsId, reward.count);
    return awards;
}

ChapterNodeData* ChapterModel::updateNodeData(const std::string& chapterId, const std::string& stageId, int score,
                                              int star) {
    ChapterNodeData* node = getChapterNodeData(chapterId, stageId);
    if (!node) return nullptr;
    // The new result replaces the old one even when it is lower, so a caller that wants to keep
    // the best must compare first. The open flags are not checked again here.
    node->score = score;
    node->star = std::clamp(star, 0, 3);
    return node;
}

/*
 * Binds the attributes of the story tables to record fields and answers questions about chapters,
 * stages, unlocks and dialogues from the loaded rows. A lookup through ConfigDataTemplateXml calls
 * the record class's InitData, which hands its table() to the loader, so callers need no separate
 * loading step. Rows refer to one another by text keys that are looked up at the time of the call,
 * and the player's progress comes in through callbacks. Returned record pointers belong to the
 * caches and dangle once their table is released.
 */
#include "config/ChapterTables.h"

#include "config/CellValue.h"
#include "utils/StringUtils4Me.h"
#include "utils/TextFormat.h"

// Built once, on the first call. The names are compared byte for byte with the file's attributes,
// and an attribute not listed here is skipped without a warning, leaving its field at the default.
// Key is absent because the row reader sets it separately. Keeping the file's attribute order lets
// the reader match each cell at its first comparison.
const ConfigTable<Chapter>& Chapter::table() {
    static const ConfigTable<Chapter> table{"Chapter",
                                            {{"name", &Chapter::name},
                                             {"Chaptername", &Chapter::Chaptername},
                                             {"conId", &Chapter::conId},
                                             {"startNodeId", &Chapter::startNodeId},
                                             {"chapterImg", &Chapter::chapterImg},
                                             {"chapterImg2", &Chapter::chapterImg2}}};
    return table;
}

// Cheap to call repeatedly: the load returns at once while the table is loaded for the current
// language. After a language change it deletes the old records first, so pointers taken earlier
// must not be used across this call.
void Chapter::InitData() { ConfigDataTemplateXml<Chapter>::load(table()); }

std::vector<std::string> Chapter::conditionIds() const {
    // "0" stands for no condition here, so it must not reach the splitter as if it were a key.
    if (conId == "0") return {};
    return config_lists::entries(conId);
}

// Stops at the first condition that fails, so the callbacks may not be asked about the later ones.
// A chapter without conditions holds.
bool Chapter::conditionsHold(const GoodsAmount& gained, const GoodsAmount& saved) const {
    for (const std::string& id : conditionIds()) {
        const UnlockChapter* condition = ConfigDataTemplateXml<UnlockChapter>::find(id);
        if (condition && !condition->holds(gained, saved)) return false;
    }
    return true;
}

// Follows the same kind of chain as the dialogue tables, with the member pointer naming the field
// that holds the next key.
std::vector<const ChapterNode*> Chapter::stages() const {
    return followChain<ChapterNode>("ChapterNode", startNodeId, &ChapterNode::next);
}

const NailAll* Chapter::nailAll() const { return NailAll::forChapter(Key); }

const ConfigTable<ChapterNode>& ChapterNode::table() {
    static const ConfigTable<ChapterNode> table{"ChapterNode",
                                                {{"name", &ChapterNode::name},
                                                 {"stageType", &ChapterNode::stageType},
                                                 {"chapterId", &ChapterNode::chapterId},
                                                 {"eng", &ChapterNode::eng},
                                                 {"dialogueId", &ChapterNode::dialogueId},
                                                 {"dialogueId2", &ChapterNode::dialogueId2},
                                                 {"rewardId1", &ChapterNode::rewardId1},
                                                 {"rewardNum1", &ChapterNode::rewardNum1},
                                                 {"rewardId2", &ChapterNode::rewardId2},
                                                 {"rewardNum2", &ChapterNode::rewardNum2},
                                                 {"ranRewardId1", &ChapterNode::ranRewardId1},
                                                 {"ranRewardNum1", &ChapterNode::ranRewardNum1},
                                                 {"chance1", &ChapterNode::chance1},
                                                 {"ranRewardId2", &ChapterNode::ranRewardId2},
                                                 {"ranRewardNum2", &ChapterNode::ranRewardNum2},
                                                 {"chance2", &ChapterNode::chance2},
                                                 {"ranPfRewardId1", &ChapterNode::ranPfRewardId1},
                                                 {"ranPfRewardNum1", &ChapterNode::ranPfRewardNum1},
                                                 {"chancePf1", &ChapterNode::chancePf1},
                                                 {"starScore1", &ChapterNode::starScore1},
                                                 {"starScore2", &ChapterNode::starScore2},
                                                 {"starScore3", &ChapterNode::starScore3},
                                                 {"next", &ChapterNode::next},
                                                 {"fightType", &ChapterNode::fightType},
                                                 {"itemsAll", &ChapterNode::itemsAll},
                                                 {"itemsFinger", &ChapterNode::itemsFinger},
                                                 {"attrs", &ChapterNode::attrs},
                                                 {"attrsCoe", &ChapterNode::attrsCoe},
                                                 {"ProgressScore", &ChapterNode::ProgressScore},
                                                 {"tags", &ChapterNode::tags},
                                                 {"picId", &ChapterNode::picId},
                                                 {"description", &ChapterNode::description},
                                                 {"RecommendCount", &ChapterNode::RecommendCount},
                                                 {"conditionId", &ChapterNode::conditionId}}};
    return table;
}

void ChapterNode::InitData() { ConfigDataTemplateXml<ChapterNode>::load(table()); }

// The counts are not tested, so a valid id with count 0 stays in the list, and an id named in two
// columns gives two entries. The chance columns are not consulted either; the list tells what can
// be given, not what was drawn.
std::vector<GoodsCount> ChapterNode::rewards(bool withFixed) const {
    std::vector<GoodsCount> list;
    auto add = [&list](const std::string& id, int count) {
        if (!id.empty() && id != "0") list.push_back({id, count});
    };
    add(ranPfRewardId1, ranPfRewardNum1);
    add(ranRewardId1, ranRewardNum1);
    add(ranRewardId2, ranRewardNum2);
    if (withFixed) {
        add(rewardId1, rewardNum1);
        add(rewardId2, rewardNum2);
    }
    return list;
}

int ChapterNode::starThreshold(int star, int totalScore) const {
    const int scores[] = {starScore1, starScore2, starScore3};
    // Must come before the array access, since star - 1 is the index.
    if (star < 1 || star > 3) return 0;
    int percent = scores[star - 1];
    if (totalScore <= 0) return percent;
    // Multiplied in 64 bits because the product can exceed int: 60 percent of 50000000 passes
    // through 3000000000 before the division gives 30000000. The division drops the fraction, so
    // 65 percent of 250 is 162.
    return int((long long)percent * totalScore / 100);
}

std::vector<std::string> ChapterNode::styles() const { return config_lists::entries(attrs); }

std::vector<std::string> ChapterNode::conditionIds() const { return config_lists::entries(conditionId); }

const ConfigTable<UnlockChapter>& UnlockChapter::table() {
    static const ConfigTable<UnlockChapter> table{"UnlockChapter",
                                                  {{"name", &UnlockChapter::name},
                                                   {"type", &UnlockChapter::type},
                                                   {"conId", &UnlockChapter::conId},
                                                   {"num", &UnlockChapter::num}}};
    return table;
}

void UnlockChapter::InitData() { ConfigDataTemplateXml<UnlockChapter>::load(table()); }

// The two callbacks take different keys: gained is asked for the goods id, saved for this
// condition's own key. The sum is made in 64 bits so that two large ints cannot overflow. With num
// 50, gained 30 and saved 20 just hold.
bool UnlockChapter::holds(const GoodsAmount& gained, const GoodsAmount& saved) const {
    return (long long)gained(conId) + saved(Key) >= num;
}

const ConfigTable<UnlockFuction>& UnlockFuction::table() {
    static const ConfigTable<UnlockFuction> table{"UnlockFuction",
                                                  {{"name", &UnlockFuction::name},
                                                   {"trigger_type", &UnlockFuction::trigger_type},
                                                   {"description", &UnlockFuction::description}}};
    return table;
}

void UnlockFuction::InitData() { ConfigDataTemplateXml<UnlockFuction>::load(table()); }

// Keys are text, so feature 10000 is looked up as "10000". The callback is not called when the row
// is missing.
bool UnlockFuction::isOpen(int featureId, const StagePassed& passed) {
    const UnlockFuction* row = ConfigDataTemplateXml<UnlockFuction>::find(std::to_string(featureId));
    return !row || passed(row->trigger_type);
}

// Scans the whole table, comparing the stage key as text, so "12" does not match "012". The
// features come in byte order of their keys, where "10000" stands before "9". They are copies and
// outlive a reload of the table.
std::vector<std::string> UnlockFuction::openedBy(const std::string& stageKey) {
    std::vector<std::string> features;
    for (const auto& entry : ConfigDataTemplateXml<UnlockFuction>::all()) {
        if (entry.second->trigger_type == stageKey) features.push_back(entry.first);
    }
    return features;
}

// The trigger stage is looked up in the ChapterNode table, which this call may load. Its name is
// used at once, while the borrowed record is valid.
std::string UnlockFuction::closedMessage() const {
    const ChapterNode* stage = ConfigDataTemplateXml<ChapterNode>::find(trigger_type);
    return stage ? TextFormat::format(description, {stage->name}) : description;
}

const ConfigTable<Dialogue>& Dialogue::table() {
    static const ConfigTable<Dialogue> table{"Dialogue",
                                             {{"name", &Dialogue::name},
                                              {"npcId", &Dialogue::npcId},
                                              {"npcEmoji", &Dialogue::npcEmoji},
                                              {"npcEmoji2", &Dialogue::npcEmoji2},
                                              {"npcEmoji3", &Dialogue::npcEmoji3},
                                              {"nailPictrue", &Dialogue::nailPictrue},
                                              {"content", &Dialogue::content},
                                              {"nextId", &Dialogue::nextId},
                                              {"location", &Dialogue::location},
                                              {"bg", &Dialogue::bg}}};
    return table;
}

void Dialogue::InitData() { ConfigDataTemplateXml<Dialogue>::load(table()); }

// The pointers stay valid until the Dialogue table is next released, so a caller that shows the
// lines over time must not hold them across a language change.
std::vector<const Dialogue*> Dialogue::lines(const std::string& first) {
    return followChain<Dialogue>("Dialogue", first, &Dialogue::nextId);
}

const ConfigTable<FindDialogue>& FindDialogue::table() {
    static const ConfigTable<FindDialogue> table{
        "FindDialogue", {{"content", &FindDialogue::content}, {"nextId", &FindDialogue::nextId}}};
    return table;
}

void FindDialogue::InitData() { ConfigDataTemplateXml<FindDialogue>::load(table()); }

std::vector<const FindDialogue*> FindDialogue::paragraphs(const std::string& first) {
    return followChain<FindDialogue>("FindDialogue", first, &FindDialogue::nextId);
}

// Converts on every call and returns a new string; the stored content stays as loaded.
std::string FindDialogue::markup() const { return StringUtils4Me::csv2html(content); }

const ConfigTable<NailAll>& NailAll::table() {
    static const ConfigTable<NailAll> table{"NailAll", {{"id", &NailAll::id}, {"need", &NailAll::need}}};
    return table;
}

void NailAll::InitData() { ConfigDataTemplateXml<NailAll>::load(table()); }

// The id goes through a number, so "7" and "07" both give the key "6". An id without digits reads
// as 0 and looks for "-1", without a warning because no problem pointer is passed. The subtraction
// is made in 64 bits so that the smallest int cannot overflow.
const NailAll* NailAll::forChapter(const std::string& chapterId) {
    return ConfigDataTemplateXml<NailAll>::find(std::to_string((long long)cell_value::toInt(chapterId) - 1));
}

std::vector<std::string> NailAll::needIds() const { return config_lists::entries(need); }

// Stops at the first goods the player lacks, so owns may not be called for the rest.
bool NailAll::isListed(const std::function<bool(const std::string& goodsId)>& owns) const {
    for (const std::string& id : needIds()) {
        if (!owns(id)) return false;
    }
    return true;
}

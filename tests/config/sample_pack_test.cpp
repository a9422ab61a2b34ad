// The sample pack's tables (Resources/configXml) stay consistent: every file loads, every field
// is written at least once, every id one table refers to exists in the table it names, and
// every sound file the sound table names is in the pack, every store product a table names is
// in the store's product list.
#include "config/ConfigTables.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/data/PropertyList.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/Image.h"
#include "support/ConfigTestScope.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks the sample pack's data as a whole: tables against their declared fields, files against
// tables, ids against the rows they point to, and file names against the pack. The reference test
// passes one References object through a series of check functions, which walk the tables with
// eachRow and add a line for each broken link. Nothing stops at the first broken link, so a single
// run reports them together. The remaining tests query the tables or raw XML directly. The
// fixture's scope member also switches the language for the caption test.
class SamplePackTest : public ::testing::Test {
protected:
    salon_test::ConfigTestScope scope_;
};

// The text ids and sound keys the game's code names.
const char* const kCodeTextIds[] = {"fid_Update_theme",
                                    "fid_chapter_tips2",
                                    "fid_check_update_error",
                                    "fid_comp_theme1",
                                    "fid_comp_theme2",
                                    "fid_comp_theme3",
                                    "fid_comp_time",
                                    "fid_comp_time1",
                                    "fid_mail_timeover",
                                    "fid_note_text",
                                    "fid_note_text2",
                                    "fid_reconnect_theme",
                                    "fid_text_random",
                                    "fid_text_random2",
                                    "fid_tips_37",
                                    "fid_tips_38",
                                    "fid_tips_39",
                                    "fid_tips_40",
                                    "fid_tips_41",
                                    "fid_tips_42",
                                    "fid_tips_43",
                                    "fid_tips_44",
                                    "fid_tips_45",
                                    "fid_tips_46",
                                    "fid_tips_48",
                                    "fid_tips_49",
                                    "fid_tips_50",
                                    "fid_tips_text11",
                                    "fid_tips_text16",
                                    "fid_tips_text31",
                                    "fid_tips_text33",
                                    "fid_tips_text34",
                                    "fid_tips_text35",
                                    "fid_tips_text4",
                                    "fid_tips_text5",
                                    "fid_tips_text6",
                                    "fid_tips_text9",
                                    "fid_update_check",
                                    "fid_update_error",
                                    "fid_update_failed",
                                    "fid_update_force",
                                    "fid_update_load_local_error",
                                    "fid_update_load_remote_error",
                                    "fid_update_online"};
// Keys are compared as text, so "Common:01" and "Common:1" are separate rows and both must exist.
const char* const kCodeSoundKeys[] = {
    "Common:01", "Common:02", "Common:03", "Common:04",     "Common:05",    "Common:06",   "Common:08",
    "Common:09", "Common:1",  "Common:10", "Common:11",     "Common:13",    "Common:14",   "Common:15",
    "Common:16", "Common:20", "Common:22", "Common:24",     "Common:25",    "Common:26",   "Common:27",
    "Common:28", "Common:29", "Common:30", "Common:button", "Common:close", "Common:popup"};
// These are looked up in MessageTemplate, which has a file per language, so they are checked once
// for each language of the pack.
const char* const kCaptionIds[] = {"info:contact_us", "info:like_us",   "info:rate_us",
                                   "snapshot:share",  "snapshot:email", "snapshot:photos"};

TEST_F(SamplePackTest, EveryTableLoadsWithoutAWarningAndHasRows) {
    // The capture has to exist before the first table is touched, because the warnings arise while
    // a table loads.
    engine::LogCapture log;
    // The lambda receives a tag object for each table and takes the record type from it, so a
    // table added to forEachTable is covered without a change here.
    ConfigTables::forEachTable([](auto tag) {
        using T = typename decltype(tag)::Record;
        EXPECT_GT(ConfigDataTemplateXml<T>::size(), 0u) << T::table().name;
    });
    // No entry is filtered by level: whatever was logged during loading fails the test with its
    // own text.
    for (const engine::LogEntry& entry : log.entries()) ADD_FAILURE() << entry.text;
}

TEST_F(SamplePackTest, EveryFileIsATableAndEveryFieldIsWritten) {
    std::set<std::string> tableFiles;
    ConfigTables::forEachTable([&](auto tag) {
        using T = typename decltype(tag)::Record;
        const ConfigTable<T>& table = T::table();
        tableFiles.insert(std::string(table.name) + ".xml");
        // The raw XML is parsed again because a loaded record cannot show whether a field was
        // written or simply kept its default.
        XmlTable xml;
        // ASSERT leaves only this lambda, so the remaining tables are still checked. The file name
        // is inserted before it, which keeps the final count right even when a parse fails.
        ASSERT_EQ(xml.parse(std::string("configXml/") + table.name + ".xml"), XmlTable::Result::Ok) << table.name;
        std::set<std::string> written;
        // Cell names are gathered over all rows, so a field passes when a single row writes it.
        for (const auto& row : xml.queryAttributes()) {
            for (const auto& cell : row.second->values) written.insert(cell.first);
        }
        // Key identifies the row and is not looked for among the declared fields, so it is added
        // by hand. Otherwise the check for unknown names would report it.
        std::set<std::string> known = {"Key"};
        for (const ConfigField<T>& field : table.fields) {
            known.insert(field.name);
            EXPECT_TRUE(written.count(field.name)) << table.name << " never writes " << field.name;
        }
        // The reverse direction catches a misspelt attribute, which matches no declared field and
        // would otherwise leave that field at its default.
        for (const std::string& name : written)
            EXPECT_TRUE(known.count(name)) << table.name << " writes unknown " << name;
    });
    // The readme and the three translated message files belong in the folder although no table
    // carries their names. The untranslated message file is already in the set under its table's
    // name.
    tableFiles.insert("README.md");
    for (const char* language : {"Chinese", "French", "Korean"}) {
        tableFiles.insert(std::string("MessageTemplate_") + language + ".xml");
    }
    std::string folder = salon_test::samplePackRoot() + "/configXml";
    for (const std::string& path : engine::FileUtils::getInstance()->listFiles(folder)) {
        // Keeps what follows the last slash. Without a slash, rfind gives npos, and npos + 1 wraps
        // to 0, so the whole string is kept.
        std::string file = path.substr(path.rfind('/') + 1);
        if (file == "." || file == "..") continue;
        EXPECT_TRUE(tableFiles.count(file)) << file << " is no table of the game";
    }
    // The number counts expected names, not files found: 41 less the readme and three language
    // files leaves 37 tables. Adding or removing a table means changing it.
    EXPECT_EQ(tableFiles.size(), 41u);
}

TEST_F(SamplePackTest, TextsSoundsAndCaptionsTheCodeNamesExist) {
    for (const char* id : kCodeTextIds) EXPECT_TRUE(ConfigDataTemplateXml<FontsTemplate>::contains(id)) << id;
    for (const char* key : kCodeSoundKeys) EXPECT_TRUE(ConfigDataTemplateXml<SoundTemplate>::contains(key)) << key;
    // English, Chinese, French and Korean: the plain message table plus the three translated
    // files. Each switch makes the lookups below use that language's captions.
    for (int language : {0, 1, 2, 8}) {
        scope_.setLanguage(language);
        for (const char* id : kCaptionIds) {
            EXPECT_TRUE(ConfigDataTemplateXml<MessageTemplate>::contains(id)) << id << " in language " << language;
        }
    }
}

// Collects every reference that does not resolve, as "Table key.field -> value".
class References {
public:
    // Target names the table to search and must be written out at the call, since no argument
    // reveals it. An empty id gets no exemption here, so callers test for their own "none" marker
    // first.
    template <class Target>
    void expect(const std::string& from, const std::string& id) {
        if (!ConfigDataTemplateXml<Target>::contains(id)) _missing.push_back(from + " -> " + id);
    }
    template <class Target>
    void expectAll(const std::string& from, const std::vector<std::string>& ids) {
        for (const std::string& id : ids) expect<Target>(from, id);
    }
    // A goods id, unless it is the empty marker "0" (or empty).
    void goods(const std::string& from, const std::string& id) {
        if (!id.empty() && id != "0") expect<Item>(from, id);
    }
    // Numeric ids use 0 for "none". Others are turned into text, because table keys are strings:
    // 1001 is looked up as "1001".
    void goods(const std::string& from, int id) {
        if (id != 0) expect<Item>(from, std::to_string(id));
    }
    // Only the ids are checked, not the counts. Empty slots pass through the same exemption as
    // single goods ids.
    void goodsList(const std::string& from, const std::vector<GoodsCount>& list) {
        for (const GoodsCount& entry : list) goods(from, entry.goodsId);
    }
    // For rules that are not a plain lookup, such as lists of unequal length. The text lands in
    // the same list as the unresolved references.
    void fail(const std::string& what) { _missing.push_back(what); }
    const std::vector<std::string>& missing() const { return _missing; }

private:
    std::vector<std::string> _missing;
};

// T is given by the caller and F deduced. The map holds pointers to records, so they are
// dereferenced here and the callbacks receive the key and a reference.
template <class T, class F>
void eachRow(F f) {
    for (const auto& entry : ConfigDataTemplateXml<T>::all()) f(entry.first, *entry.second);
}

// Builds the left side of a message: table "Chapter", key "3" and field "conId" give "Chapter
// 3.conId".
std::string at(const char* table, const std::string& key, const char* field) {
    return std::string(table) + " " + key + "." + field;
}

// Keys "1" to the row count, without gaps.
template <class T>
void expectNumberedRows(References& refs, const char* table) {
    // Keys are unique, so finding "1" up to the row count proves there is no gap. With keys 1, 2
    // and 4 there are three rows, "3" is looked up, and it is reported.
    size_t rows = ConfigDataTemplateXml<T>::size();
    for (size_t n = 1; n <= rows; ++n) refs.expect<T>(std::string(table) + " row", std::to_string(n));
}

// Covers chapters, their stages, unlock rules, dialogues and the nail needs. Links that end a
// chain hold "0", so that value is skipped before the lookup.
void checkStory(References& refs) {
    eachRow<Chapter>([&](const std::string& key, const Chapter& c) {
        refs.expectAll<UnlockChapter>(at("Chapter", key, "conId"), c.conditionIds());
        refs.expect<ChapterNode>(at("Chapter", key, "startNodeId"), c.startNodeId);
        if (!c.nailAll()) refs.fail("Chapter " + key + " has no NailAll row");
    });
    eachRow<ChapterNode>([&](const std::string& key, const ChapterNode& s) {
        refs.expect<Chapter>(at("ChapterNode", key, "chapterId"), s.chapterId);
        if (s.next != "0") refs.expect<ChapterNode>(at("ChapterNode", key, "next"), s.next);
        if (s.dialogueId != "0") refs.expect<Dialogue>(at("ChapterNode", key, "dialogueId"), s.dialogueId);
        // A theme stage uses one dialogue id in two tables: the row must exist in Dialogue,
        // checked above, and in FindDialogue as well.
        if (s.dialogueId != "0" && s.fightType == ChapterNode::kTheme) {
            refs.expect<FindDialogue>(at("ChapterNode", key, "dialogueId"), s.dialogueId);
        }
        if (!s.dialogueId2.empty()) refs.expect<Dialogue>(at("ChapterNode", key, "dialogueId2"), s.dialogueId2);
        // picId is looked up only for picture stages; for other fight types its value is not
        // examined.
        if (s.fightType == ChapterNode::kPicture) {
            refs.expect<PictureAll>(at("ChapterNode", key, "picId"), std::to_string(s.picId));
        }
        refs.expectAll<Condition>(at("ChapterNode", key, "conditionId"), s.conditionIds());
        refs.expectAll<AttributeColor>(at("ChapterNode", key, "attrs"), s.styles());
        refs.goodsList(at("ChapterNode", key, "rewards"), s.rewards(true));
    });
    // Every stage belongs to the chain of its own chapter.
    std::set<std::string> chained;
    // First pass: collect the stages reached from each chapter. A stage listed by chapter "1"
    // whose chapterId says "2" is reported, since the two directions must agree.
    eachRow<Chapter>([&](const std::string& key, const Chapter& c) {
        for (const ChapterNode* s : c.stages()) {
            chained.insert(s->Key);
            if (s->chapterId != key) refs.fail("ChapterNode " + s->Key + " is chained in chapter " + key);
        }
    });
    // Second pass: a stage row no chapter reached is an orphan. It needs the complete set, so it
    // cannot be merged into the loop above.
    eachRow<ChapterNode>([&](const std::string& key, const ChapterNode&) {
        if (!chained.count(key)) refs.fail("ChapterNode " + key + " is in no chapter's chain");
    });
    eachRow<UnlockChapter>([&](const std::string& key, const UnlockChapter& u) {
        refs.goods(at("UnlockChapter", key, "conId"), u.conId);
    });
    // Despite its name, trigger_type holds the key of a stage.
    eachRow<UnlockFuction>([&](const std::string& key, const UnlockFuction& u) {
        refs.expect<ChapterNode>(at("UnlockFuction", key, "trigger_type"), u.trigger_type);
    });
    eachRow<Dialogue>([&](const std::string& key, const Dialogue& d) {
        if (d.nextId != "0") refs.expect<Dialogue>(at("Dialogue", key, "nextId"), d.nextId);
    });
    eachRow<FindDialogue>([&](const std::string& key, const FindDialogue& d) {
        if (d.nextId != "0") refs.expect<FindDialogue>(at("FindDialogue", key, "nextId"), d.nextId);
    });
    // The id must name both a complete design and a goods row, because the two tables share keys.
    eachRow<NailAll>([&](const std::string& key, const NailAll& n) {
        refs.expect<PictureAll>(at("NailAll", key, "id"), n.id);
        refs.goods(at("NailAll", key, "id"), n.id);
        for (const std::string& id : n.needIds()) refs.goods(at("NailAll", key, "need"), id);
    });
}

void checkDesigns(References& refs) {
    eachRow<PictureAll>([&](const std::string& key, const PictureAll& p) {
        // The five keys are copied into a vector because expectAll takes one. Each finger must
        // resolve; an empty key is not exempt.
        std::array<std::string, 5> fingers = p.fingerKeys();
        refs.expectAll<PictureSingle>(at("PictureAll", key, "finger"),
                                      std::vector<std::string>(fingers.begin(), fingers.end()));
        refs.goods(at("PictureAll", key, "Key"), key);
    });
    eachRow<PictureSingle>([&](const std::string& key, const PictureSingle& p) {
        if (!p.textureId.empty()) refs.expect<PatternTemplate>(at("PictureSingle", key, "textureId"), p.textureId);
        for (const std::string& id : p.goods()) refs.goods(at("PictureSingle", key, "goods"), id);
        // The parsed lists must be as long as the raw id lists they come from. If stickers has 3
        // entries but only 2 are parsed, the row is reported.
        if (p.stickerList().size() != config_lists::entries(p.stickers).size() ||
            p.jewelList().size() != config_lists::entries(p.jewelrys).size()) {
            refs.fail("PictureSingle " + key + " has lists of different lengths");
        }
    });
    eachRow<PatternTemplate>(
        [&](const std::string& key, const PatternTemplate&) { refs.goods(at("PatternTemplate", key, "Key"), key); });
    // style, styleName and styleNum are matched by position. A property with two styles therefore
    // needs two levels and two numbers, or an entry would have no partner.
    eachRow<Property>([&](const std::string& key, const Property& p) {
        refs.goods(at("Property", key, "Key"), key);
        refs.expectAll<AttributeColor>(at("Property", key, "style"), p.styles());
        if (p.styleLevels().size() != p.styles().size()) refs.fail("Property " + key + " styleName is not parallel");
        if (config_lists::entries(p.styleNum).size() != p.styles().size()) {
            refs.fail("Property " + key + " styleNum is not parallel");
        }
    });
}

void checkGoods(References& refs) {
    eachRow<Item>([&](const std::string& key, const Item& item) {
        // "-1" stands for no unlock condition. Any other value is looked up among the stages, not
        // the chapters, whatever the field is called.
        if (item.unlockChapter != "-1") refs.expect<ChapterNode>(at("Item", key, "unlockChapter"), item.unlockChapter);
        // The item's own key doubles as the key in a second table chosen by its type: a whole hand
        // needs a design, a drawing needs a recipe.
        if (item.type == Item::kWholeHand) refs.expect<PictureAll>(at("Item", key, "type 14"), key);
        if (item.type == Item::kDrawing) refs.expect<ItemMake>(at("Item", key, "type 80"), key);
        // Nail components need a Property row under the same key; the one id named here is exempt.
        if (Item::isNailComponent(item.type) && key != "204010000") {
            refs.expect<Property>(at("Item", key, "kind"), key);
        }
        refs.goods(at("Item", key, "moneyType"), item.moneyType);
    });
    eachRow<ItemAddress>([&](const std::string& key, const ItemAddress& a) {
        refs.goods(at("ItemAddress", key, "Key"), key);
        // The meaning of the argument depends on the kind of source: a stage key for a stage, a
        // goods id for the studio. A studio source also requires a recipe that makes this item.
        for (const ItemSource& source : a.sources()) {
            if (source.kind == ItemAddress::kStage)
                refs.expect<ChapterNode>(at("ItemAddress", key, "stage"), source.argument);
            if (source.kind == ItemAddress::kStudio) refs.goods(at("ItemAddress", key, "studio"), source.argument);
            if (source.kind == ItemAddress::kStudio && !ItemMake::recipeFor(key)) {
                refs.fail("ItemAddress " + key + " names the studio but no recipe makes it");
            }
        }
    });
    eachRow<ItemBuy>([&](const std::string& key, const ItemBuy& b) {
        refs.goods(at("ItemBuy", key, "Key"), key);
        refs.goods(at("ItemBuy", key, "moneyType"), b.moneyType);
    });
    eachRow<ItemMake>([&](const std::string& key, const ItemMake& m) {
        refs.goods(at("ItemMake", key, "Key"), key);
        refs.goods(at("ItemMake", key, "itemId"), m.itemId);
        // The crafted item must have style data as well as a goods row, so its id is checked in
        // both tables.
        refs.expect<Property>(at("ItemMake", key, "itemId"), m.itemId);
        refs.goods(at("ItemMake", key, "moneyId"), m.moneyId);
        refs.goodsList(at("ItemMake", key, "materials"), m.materials());
    });
    eachRow<Energy>([&](const std::string& key, const Energy& e) { refs.goods(at("Energy", key, "type"), e.type); });
    expectNumberedRows<Energy>(refs, "Energy");
    // This row is required by name. The loop below only visits rows that exist and could not
    // notice its absence.
    refs.expect<Gift>("Gift", "1");
    eachRow<Gift>([&](const std::string& key, const Gift& g) {
        for (const GoodsCount& slot : g.slots()) refs.goods(at("Gift", key, "itemId"), slot.goodsId);
    });
}

// The product ids of the store's product list.
std::set<std::string> storeProducts() {
    std::set<std::string> ids;
    // List entries that are not maps, or have no productID, are passed over. An empty result makes
    // every non-empty product id in the tables count as unknown.
    for (const engine::Value& product : engine::PropertyList::readArray("store/productInfo.plist")) {
        if (product.getType() != engine::Value::Type::MAP) continue;
        const engine::ValueMap& entry = product.asValueMap();
        const auto id = entry.find("productID");
        if (id != entry.end()) ids.insert(id->second.asString());
    }
    return ids;
}

// Offers and packages share one store, so both are compared with the same product set, read once
// at the start. An empty product id is accepted.
void checkStoreAndContests(References& refs) {
    const std::set<std::string> products = storeProducts();
    auto product = [&](const std::string& from, const std::string& id) {
        if (!id.empty() && !products.count(id)) refs.fail(from + " -> store product " + id);
    };
    eachRow<IAP>([&](const std::string& key, const IAP& offer) {
        refs.goods(at("IAP", key, "ItemId"), offer.ItemId);
        product(at("IAP", key, "IapId"), offer.IapId);
        // Offers with a product use keys up to and including 100000, real-money packages use keys
        // above it, so the ranges cannot overlap. The key is converted only after hasProduct(), so
        // rows without a product need no numeric key.
        if (offer.hasProduct() && std::stoll(key) > 100000) refs.fail("IAP " + key + " is in the package id space");
    });
    eachRow<PackageTemplate>([&](const std::string& key, const PackageTemplate& p) {
        for (const GoodsCount& slot : p.slots()) refs.goods(at("PackageTemplate", key, "ItemId"), slot.goodsId);
        product(at("PackageTemplate", key, "IapId1"), p.IapId1);
        product(at("PackageTemplate", key, "IapId2"), p.IapId2);
        // A stage package is tied to a stage instead of a date, and a bad key is reported under
        // StartTime.
        if (p.isStagePackage()) refs.expect<ChapterNode>(at("PackageTemplate", key, "StartTime"), p.stageKey());
        if (p.isRealMoney() && std::stoll(key) <= 100000)
            refs.fail("PackageTemplate " + key + " is in the offer id space");
    });
    eachRow<Competition>([&](const std::string& key, const Competition& c) {
        refs.expectAll<Condition>(at("Competition", key, "limitId"), c.limitConditions());
        if (!c.styleBonus.empty()) refs.expect<AttributeColor>(at("Competition", key, "styleBonus"), c.styleBonus);
        // The entry rewards and the three result bands follow the same rule. The braced list lives
        // for the whole loop, so taking its elements by reference is valid.
        for (const auto& band : {c.enterRewards(), c.rewardsL(), c.rewardsM(), c.rewardsH()}) {
            refs.goodsList(at("Competition", key, "rewards"), band);
        }
    });
    // Rows 1 to 4 must be present, but unlike expectNumberedRows this allows further rows with
    // other keys.
    for (const char* key : {"1", "2", "3", "4"}) refs.expect<VoteReward>("VoteReward row", key);
    eachRow<VoteReward>([&](const std::string& key, const VoteReward& v) {
        refs.goods(at("VoteReward", key, "rewardId"), v.rewardId);
    });
}

// The first four tables are checked for keys running from 1 without gaps; the loops after them
// check rewards, task steps, guides and help pages.
void checkProgressAndTutorial(References& refs) {
    expectNumberedRows<Experience>(refs, "Experience");
    expectNumberedRows<Errcode>(refs, "Errcode");
    expectNumberedRows<SevendaySignin>(refs, "SevendaySignin");
    expectNumberedRows<SignInTemplate>(refs, "SignInTemplate");
    eachRow<Achievement>([&](const std::string& key, const Achievement& a) {
        refs.expectAll<AchievementCondition>(at("Achievement", key, "subTaskList"), a.conditionKeys());
        // num changes meaning with the task type: a chapter key for passed chapters, a stage key
        // for passed stages. For other types it is not treated as a reference.
        for (const AchievementCondition* step : a.conditions()) {
            if (a.taskType == Achievement::kChapterPassed)
                refs.expect<Chapter>(at("Achievement", key, "num"), step->num);
            if (a.taskType == Achievement::kStagePassed)
                refs.expect<ChapterNode>(at("Achievement", key, "num"), step->num);
        }
    });
    eachRow<AchievementCondition>([&](const std::string& key, const AchievementCondition& c) {
        refs.goods(at("AchievementCondition", key, "rewardId"), c.rewardId);
    });
    eachRow<Task>([&](const std::string& key, const Task& t) { refs.goods(at("Task", key, "rewardId"), t.rewardId); });
    eachRow<SevendaySignin>([&](const std::string& key, const SevendaySignin& s) {
        refs.goodsList(at("SevendaySignin", key, "itemId"), s.rewards());
        refs.goods(at("SevendaySignin", key, "needId"), s.needId);
    });
    eachRow<SignInTemplate>([&](const std::string& key, const SignInTemplate& s) {
        refs.goods(at("SignInTemplate", key, "itemId"), s.itemId);
    });
    eachRow<Guide>([&](const std::string& key, const Guide& g) {
        refs.expectAll<GuideStep>(at("Guide", key, "beginStep"), config_lists::entries(g.beginStep));
        if (!g.preTask.empty()) refs.expect<Guide>(at("Guide", key, "preTask"), g.preTask);
        // The nth trigger type goes with the nth first step, so two triggers need exactly two
        // entries in beginStep.
        if (g.triggerTypes().size() != config_lists::entries(g.beginStep).size()) {
            refs.fail("Guide " + key + " beginStep is not parallel to trigger_type");
        }
    });
    eachRow<GuideStep>([&](const std::string& key, const GuideStep& s) {
        // Steps point back to their guide. This shows that the guide exists, not that the guide's
        // chain reaches the step.
        refs.expect<Guide>(at("GuideStep", key, "guideId"), s.guideId);
        if (s.nextStep != "0") refs.expect<GuideStep>(at("GuideStep", key, "nextStep"), s.nextStep);
    });
    eachRow<Help>([&](const std::string& key, const Help& h) {
        if (h.nextId != "0") refs.expect<Help>(at("Help", key, "nextId"), h.nextId);
    });
}

void checkTextsAndSounds(References& refs) {
    eachRow<FontsTemplate>([&](const std::string& key, const FontsTemplate& f) {
        // A value starting with "fid" is a comma-separated list of other text ids:
        // "fid_tips_37,fid_tips_38" gives two lookups. Shorter or empty values compare unequal and
        // count as plain text.
        if (f.value.compare(0, 3, "fid") == 0) {
            refs.expectAll<FontsTemplate>(at("FontsTemplate", key, "value"), config_lists::entries(f.value, ","));
        }
    });
    eachRow<SoundTemplate>([&](const std::string& key, const SoundTemplate& s) {
        refs.expectAll<SoundTemplate>(at("SoundTemplate", key, "Mutex"), s.mutexKeys());
        // An empty list needs its own failure, because the loop below would run zero times and say
        // nothing.
        if (s.fileVariants().empty()) refs.fail("SoundTemplate " + key + " names no file");
        for (const std::string& file : s.fileVariants()) {
            if (!engine::FileUtils::getInstance()->isFileExist(file)) refs.fail("SoundTemplate " + key + " -> " + file);
        }
    });
}

TEST_F(SamplePackTest, EveryReferenceResolves) {
    // The checks only add to this object and do not depend on one another, so their order affects
    // just the order of the messages.
    References refs;
    checkStory(refs);
    checkDesigns(refs);
    checkGoods(refs);
    checkStoreAndContests(refs);
    checkProgressAndTutorial(refs);
    checkTextsAndSounds(refs);
    for (const std::string& missing : refs.missing()) ADD_FAILURE() << missing;
}

// Loading a design makes sprites of the goods' pictures, and every goods cell shows an icon:
// each goods row's icon and each nail goods' picture is a picture of the pack. The plain
// polish "666" that an uncoloured pattern gets is one of them.
TEST_F(SamplePackTest, EveryGoodsIconAndNailPictureLoads) {
    // adopt takes over the reference that new creates, so each image is released when the lambda
    // returns. An empty name is refused before any loading is tried.
    auto loads = [](const std::string& file) {
        auto image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
        return !file.empty() && image->initWithImageFile(file) && image->getWidth() > 0;
    };
    // ASSERT ends the test when the row is absent, which keeps the next line from dereferencing
    // null.
    ASSERT_NE(ConfigDataTemplateXml<Item>::find("666"), nullptr);
    EXPECT_EQ(ConfigDataTemplateXml<Item>::find("666")->type, Item::kPlainPolish);
    int pictures = 0;
    eachRow<Item>([&](const std::string& key, const Item& item) {
        // A row without an icon name is passed over, whereas a nail component with an empty
        // picture fails below, because loads() rejects empty names.
        if (!item.icon.empty()) {
            EXPECT_TRUE(loads(item.icon)) << "Item " << key << " icon " << item.icon;
        }
        if (!Item::isNailComponent(item.type)) return;
        ++pictures;
        EXPECT_TRUE(loads(item.picture)) << "Item " << key << " picture \"" << item.picture << "\"";
    });
    // Guards against an empty pass: if no item counted as a nail component, no picture would be
    // tried. At least 31 are required.
    EXPECT_GT(pictures, 30);
}

}  // namespace

// The whole-hand submit button: its checks in their order (energy, a theme stage's
// conditions, the tutorial contest, tickets of a first entry, a contest's conditions), the
// 500 ms debounce, the records it sends as JSON, the stage statistics, and the contest goods
// marked worn only once the server accepted the entry.
#include "NailModelFixture.h"

#include "config/ChapterTables.h"
#include "config/ConfigDataTemplateXml.h"
#include "config/ContestTables.h"
#include "config/NailDesignTables.h"
#include "game/chapter/ChapterModel.h"
#include "game/competition/CompetitionModel.h"
#include "game/nail/AllHandTopMenu.h"
#include "game/nail/DesignRecord.h"
#include "game/nail/NailCompetitionSubmitFailView.h"
#include "game/nail/NailEnterData.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"
#include "network/NetworkHelper.h"

#include "engine/data/JsonTree.h"
#include "engine/network/FakeHttpTransport.h"

#include <gtest/gtest.h>

namespace {

using salon_test::NailModelTest;

// Presses the whole-hand submit button on a real scene and judges the result by what reaches a
// fake HTTP transport. A test enters through stage() or contest(), sets the player's energy or
// tickets to an exact figure, calls press(), and compares commands() and failViews() with what it
// expects. The record tests skip the button and compare the JSON built from the model text for
// text. The transport's list grows throughout a test, so counts are taken against an earlier size
// or add up from press to press, and the order of the steps matters.
class WholeHandSubmitTest : public NailModelTest {
protected:
    void SetUp() override {
        NailModelTest::SetUp();
        // The rows separate the checks: 10101 costs energy and has no conditions, 10102 has both,
        // and its list also holds an empty and an unknown id between "free" and "need". 10103 and
        // 10104 cost nothing, so energy cannot be what stops them.
        _scope->writeTable("configXml/ChapterNode.xml",
                           R"(<Row Key="10101" chapterId="1" eng="5" fightType="1"/>
            <Row Key="10102" chapterId="1" eng="5" fightType="2" conditionId="free;;unknown;need"/>
            <Row Key="10103" chapterId="1" eng="0" fightType="2" conditionId="free"/>
            <Row Key="10104" chapterId="1" eng="0" fightType="3"/>)");
        _scope->writeTable("configXml/Condition.xml",
                           R"(<Row Key="free" num="0" itemType="99"/><Row Key="need" num="1" itemType="99"/>)");
        // Released after both writes, so that the next lookup reads the rows just written and not
        // ones loaded earlier.
        ConfigDataTemplateXml<ChapterNode>::Release();
        ConfigDataTemplateXml<Condition>::Release();
        // Both models are singletons and outlive the fixture, so contests and statistics left by
        // an earlier test in the same process are emptied here.
        contests().clearData();
        morvaxen::Singleton<ChapterModel>::getInstance()->cacheFightStatisticsData("", "");
    }
    static CompetitionModel& contests() { return *morvaxen::Singleton<CompetitionModel>::getInstance(); }
    static ChapterModel& chapters() { return *morvaxen::Singleton<ChapterModel>::getInstance(); }

    // The kind is passed apart from the stage id, so a test can pair a row with either kind: 10102
    // runs once as a theme stage and once as a picture stage. It is set after makeScene(), on the
    // model of the scene just entered.
    NailMainScene& stage(const std::string& stageId, morvaxen_Nail::GameKind kind) {
        NailEnterData entry;
        entry.kind = NailEnterData::kChapterStage;
        entry.ids = {{NailEnterData::kStageKey, stageId}, {NailEnterData::kChapterKey, "1"}};
        NailMainScene& scene = makeScene(&entry);
        model().setGameKind(kind);
        return scene;
    }
    NailMainScene& contest(const std::string& contestId) {
        NailEnterData entry;
        entry.kind = NailEnterData::kContest;
        entry.ids = {{NailEnterData::kContestKey, contestId}};
        NailMainScene& scene = makeScene(&entry);
        model().setGameKind(morvaxen_Nail::kGameContest);
        return scene;
    }
    // changeOwnGoods() takes a difference, so the wanted amount is turned into one: going from 5
    // to 4 passes -1. The result is exact whatever an earlier case left behind.
    void energy(int n) { gameData().changeOwnGoods("1004", n - gameData().getEnergy()); }
    void tickets(int n) { gameData().changeOwnGoods("1006", n - gameData().getTicket()); }
    // Presses the submit button, past the debounce of an earlier press.
    void press() {
        runFor(0.6);
        // The handler is called directly and not through a touch, so the test depends on the
        // handler's checks and not on where the button lies.
        _scene->getAllHandTopMenu()->completeBtnClicked(nullptr, nullptr);
    }
    // The commands sent so far, by their name at the end of the address.
    std::vector<std::string> commands() const {
        std::vector<std::string> names;
        // Keeps what follows the last slash, so an address ending in "/comenroll" gives
        // "comenroll". Without a slash, rfind() returns npos, adding 1 wraps to 0, and the whole
        // address is kept.
        for (const auto& transfer : _http->sent()) names.push_back(transfer.url.substr(transfer.url.rfind('/') + 1));
        return names;
    }
    size_t failViews() const {
        size_t n = 0;
        // The comparison adds 1 or 0 for each direct child of the current scene. stage() and
        // contest() make a new scene, so views of an earlier case are not counted.
        for (engine::Node* child : _scene->getChildren()) n += child->getName() == NailCompetitionSubmitFailView::kName;
        return n;
    }
    // Printing the map to text lets one comparison cover keys, their order and the number format,
    // such as 0.50 with two decimals.
    static std::string json(const engine::ValueMap& map) { return NetworkHelper::printValueAsJson(engine::Value(map)); }
    // Callers pass placed(...).get() straight on. The temporary RefPtr lives until the end of that
    // statement, so the sprite is still alive while the model takes it.
    engine::RefPtr<ZQSprite> placed(const std::string& id, float x, float y, float scale = 1.0f, float rotation = 0) {
        engine::RefPtr<ZQSprite> sprite = goodsSprite(id);
        sprite->setPosition(engine::Vec2(x, y));
        sprite->setScale(scale);
        sprite->setRotation(rotation);
        return sprite;
    }
};

TEST_F(WholeHandSubmitTest, ChapterStageChecksInOrderAndSendsOncePerDebounce) {
    struct Case {
        const char* stage;
        morvaxen_Nail::GameKind kind;
        int energy;
        const char* command;  // "" when nothing is sent
        size_t failViews;
    };
    // The command follows the row's "fightType", not the game kind: 1 gives "stagepicclear" and 2
    // gives "stageproclear", even when 10102 is entered as a picture stage. Where something other
    // than energy is under test, the energy covers the row's "eng", so a single check decides each
    // row.
    const Case cases[] = {
        {"10101", morvaxen_Nail::kGamePictureChapter, 5, "stagepicclear", 0},  // energy equal to "eng" passes
        {"10101", morvaxen_Nail::kGamePictureChapter, 4, "", 0},               // one less: the energy tip
        {"10102", morvaxen_Nail::kGameThemeChapter, 9, "", 1},                 // "need" unmet, after a met one
        {"10102", morvaxen_Nail::kGamePictureChapter, 9, "stageproclear", 0},  // conditions only in a theme stage
        {"10103", morvaxen_Nail::kGameThemeChapter, 0, "stageproclear", 0},    // "num" 0 never fails
        {"10104", morvaxen_Nail::kGamePictureChapter, 0, "", 0},               // another "fightType"
        {"99999", morvaxen_Nail::kGamePictureChapter, 9, "", 0},               // no stage row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage + std::string(" energy ") + std::to_string(c.energy));
        stage(c.stage, c.kind);
        energy(c.energy);
        const size_t before = _http->sent().size();
        press();
        const std::vector<std::string> sent = commands();
        // Tests the first character: for "" that is the terminating zero, which selects the branch
        // expecting no new command.
        if (*c.command) {
            // A fatal check, because back() on an empty list would be undefined if the very first
            // case sent nothing.
            ASSERT_EQ(sent.size(), before + 1);
            EXPECT_EQ(sent.back(), c.command);
        } else {
            EXPECT_EQ(sent.size(), before);
        }
        EXPECT_EQ(failViews(), c.failViews);
    }

    // Two presses within 500 ms send once; the energy is the server's to take.
    stage("10101", morvaxen_Nail::kGamePictureChapter);
    // Exactly the price of one entry. The last press below still sends, which it could not do if
    // the client had taken the 5 itself on the first press.
    energy(5);
    const size_t before = _http->sent().size();
    press();
    // Calls the handler directly, since press() would first wait 0.6 s and let the debounce run
    // out.
    _scene->getAllHandTopMenu()->completeBtnClicked(nullptr, nullptr);
    EXPECT_EQ(_http->sent().size(), before + 1);
    press();
    EXPECT_EQ(_http->sent().size(), before + 2);
}

TEST_F(WholeHandSubmitTest, RecordsAsTheServerReadsThem) {
    stage("10101", morvaxen_Nail::kGamePictureChapter);
    model().setNailShape(3);
    model().setNailPolish(0, "20101001");
    model().setNailPattern(1, {"20401001", "20101002", 0.75f});
    model().setNailPolish(4, "20101001");
    // The coordinates have fractions and both signs, so that the two-decimal form of the picture
    // record and the whole numbers of proItems() can be told apart below.
    model().addStickers(0, placed("20301001", 1.5f, -2.25f, 0.5f, 30).get());
    model().addStickers(0, placed("20301002", -3.7f, 4.9f).get());
    model().addStickers(3, placed("20301001", 10, 20, 2, -45).get());
    model().addJewelry(2, placed("20701001", 0, 7.2f).get());

    const design_record::PictureRecord record = design_record::pictureRecord(model());
    // Keys are the finger index plus 1, and all five fingers appear even when bare. Shape 3
    // becomes 20501003, a missing id becomes 0, and a finger without a pattern keeps the size
    // 0.50.
    EXPECT_EQ(json(record.fingers),
              R"({"1":{"nailcolor":20101001,"nailshapid":20501003,"texturecolor":0,"textureid":0,"texturesize":0.50},)"
              R"("2":{"nailcolor":0,"nailshapid":20501003,"texturecolor":20101002,"textureid":20401001,"texturesize":0.75},)"
              R"("3":{"nailcolor":0,"nailshapid":20501003,"texturecolor":0,"textureid":0,"texturesize":0.50},)"
              R"("4":{"nailcolor":0,"nailshapid":20501003,"texturecolor":0,"textureid":0,"texturesize":0.50},)"
              R"("5":{"nailcolor":20101001,"nailshapid":20501003,"texturecolor":0,"textureid":0,"texturesize":0.50}})");
    // The keys number the stickers through the whole hand, while "finger_pos" holds the finger
    // index plus 1: the third sticker sits on finger index 3 and is written as 4.
    EXPECT_EQ(json(record.sticks),
              R"({"1":{"finger_pos":1,"itemid":20301001,"posx":1.50,"posy":-2.25,"rota":30.00,"size":0.50},)"
              R"("2":{"finger_pos":1,"itemid":20301002,"posx":-3.70,"posy":4.90,"rota":0.00,"size":1.00},)"
              R"("3":{"finger_pos":4,"itemid":20301001,"posx":10.00,"posy":20.00,"rota":-45.00,"size":2.00}})");
    EXPECT_EQ(json(record.jewels),
              R"({"1":{"finger_pos":3,"itemid":20701001,"posx":0.00,"posy":7.20,"rota":0.00,"size":1.00}})");
    // One running list ordered by finger, in which a finger's polish comes before its stickers.
    // Positions are cut toward zero, not rounded: -3.7 becomes -3 and 4.9 becomes 4. Polish and
    // pattern have no place of their own and get 0, and the pattern's colour 20101002 has no
    // entry.
    EXPECT_EQ(json(design_record::proItems(model())),
              R"({"1":{"item_id":20101001,"pos":1,"posx":0,"posy":0},)"
              R"("2":{"item_id":20301001,"pos":1,"posx":1,"posy":-2},)"
              R"("3":{"item_id":20301002,"pos":1,"posx":-3,"posy":4},)"
              R"("4":{"item_id":20401001,"pos":2,"posx":0,"posy":0},)"
              R"("5":{"item_id":20701001,"pos":3,"posx":0,"posy":7},)"
              R"("6":{"item_id":20301001,"pos":4,"posx":10,"posy":20},)"
              R"("7":{"item_id":20101001,"pos":5,"posx":0,"posy":0}})");

    // The statistics count each goods once: 20101001 twice, the pattern colour not at all.
    energy(5);
    // Counted once before the press, because the press is what hands the tip count to the chapter
    // statistics read below.
    model().addGoodsTipShowCount();
    press();
    // The seven entries of proItems() hold five different ids, as 20101001 and 20301001 each occur
    // twice.
    EXPECT_EQ(chapters().getFightGoodsKinds(), "5");
    EXPECT_EQ(chapters().getFightTipPresses(), "1");
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(commands().back(), "stagepicclear");
}

TEST_F(WholeHandSubmitTest, EmptyHandAndOddIds) {
    stage("10101", morvaxen_Nail::kGamePictureChapter);
    EXPECT_EQ(json(design_record::proItems(model())), "{}");
    EXPECT_EQ(json(design_record::pictureRecord(model()).sticks), "{}");
    // Text that is not wholly a plain number gives 0, and a valid beginning does not help: "12a"
    // is not read as 12. The eleven-digit id is too large for a 32-bit int and also gives 0
    // instead of a wrapped value.
    EXPECT_EQ(design_record::goodsNumber(""), 0);
    EXPECT_EQ(design_record::goodsNumber("12a"), 0);
    EXPECT_EQ(design_record::goodsNumber("-5"), 0);
    EXPECT_EQ(design_record::goodsNumber("99999999999"), 0);
    EXPECT_EQ(design_record::goodsNumber("20101001"), 20101001);
}

TEST_F(WholeHandSubmitTest, ContestChecksInOrder) {
    // Each row reaches a different check: 1 is stopped by "guide", 2 meets its condition but costs
    // two tickets, and 3 is free of tickets but has an unmet condition after a met one.
    _scope->writeTable("configXml/Competition.xml",
                       R"(<Row Key="1" guide="1" ticketNum="0"/>
        <Row Key="2" ticketNum="2" limitId="free"/>
        <Row Key="3" ticketNum="0" limitId="free;need"/>)");
    // Has to come before addCompetition(), so that the contests are built from these rows.
    ConfigDataTemplateXml<Competition>::Release();
    ASSERT_NE(contests().addCompetition("1"), nullptr);
    ASSERT_NE(contests().addCompetition("2"), nullptr);
    ASSERT_NE(contests().addCompetition("3"), nullptr);

    contest("1");  // the tutorial contest takes no entry
    press();
    EXPECT_TRUE(commands().empty());

    contest("2");
    tickets(1);
    press();
    EXPECT_TRUE(commands().empty()) << "a first entry needs the tickets";
    // The ticket count stays at 1, one short of the price, so the enrolment flag alone makes the
    // difference between this press and the last.
    contests().getCompetitionById("2")->isEnrolled = true;
    press();
    EXPECT_EQ(commands(), (std::vector<std::string>{"comreenroll"})) << "an enrolled player needs none";
    // Taken back so that the next press counts as a first entry again; otherwise it would send
    // "comreenroll" once more.
    contests().getCompetitionById("2")->isEnrolled = false;
    tickets(2);
    press();
    EXPECT_EQ(commands().back(), "comenroll");

    contest("3");
    press();
    // The two are the "comreenroll" and "comenroll" of contest 2; contest 3 must add none.
    EXPECT_EQ(commands().size(), 2u) << "an unmet condition sends nothing";
    EXPECT_EQ(failViews(), 1u);

    contest("99");  // a contest the model does not know
    press();
    EXPECT_EQ(commands().size(), 2u);
}

TEST_F(WholeHandSubmitTest, ContestGoodsAreMarkedWornOnlyWhenTheServerAcceptsTheEntry) {
    ASSERT_NE(contests().addCompetition("201"), nullptr);
    contest("201");
    model().setNailPolish(0, "20101001");
    model().addStickers(1, placed("20301001", 0, 0).get());
    // Record and worn list are taken once and handed to both the request and the reply handler, so
    // the reply marks the goods as they were at sending.
    const design_record::PictureRecord record = design_record::pictureRecord(model());
    const std::vector<std::string> worn = design_record::wornGoods(model());
    EXPECT_EQ(worn, (std::vector<std::string>{"20101001", "20301001"}));

    contests().sendComenroll(201, record.fingers, record.sticks, record.jewels, "c", worn);
    runFor(0.1);  // unanswered: the transport's -1 reaches the handler
    EXPECT_EQ(commands(), (std::vector<std::string>{"comenroll"}));
    // The handler is called directly with a refusal code and with -1. There is no reply body in
    // either case, so the root is null and must not be read.
    contests().onComenroll(3, nullptr, 201, worn);
    contests().onComenroll(-1, nullptr, 201, worn);
    EXPECT_FALSE(gameData().isUsed("20101001")) << "a refused or lost entry marks nothing";
    EXPECT_FALSE(contests().getCompetitionById("201")->isEnrolled);

    std::unique_ptr<engine::JsonTree> reply = engine::JsonTree::parse(R"({"rewards":{"1001":50},"costs":{"1006":1}})");
    ASSERT_TRUE(reply);
    const engine::JsonNode root = reply->root();
    // Gold is read before the reply, so the check measures the reward of 50 under "1001" whatever
    // the player owned.
    const int gold = gameData().getGold();
    contests().onComenroll(0, &root, 201, worn);
    EXPECT_TRUE(gameData().isUsed("20101001"));
    EXPECT_TRUE(gameData().isUsed("20301001"));
    EXPECT_TRUE(contests().getCompetitionById("201")->isEnrolled);
    EXPECT_EQ(gameData().getGold(), gold + 50);
}

}  // namespace

// The design model's design files: where they are, which kind of game writes which, the kept
// last design, ids that could leave the player's folder, and a failed save that keeps the old
// file whole.
#include "NailModelFixture.h"

#include "framework/utils/ZQUtils.h"

#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"

#include <sys/resource.h>
#include <csignal>

namespace {

using morvaxen_Nail::NailPattern;

// The saved text of an untouched design: two numbers, then six groups split by "|". In each group
// every one of the five fingers ends with ";", so five empty fingers give ";;;;;".
constexpr const char* kCleared = "1|1|;;;;;|;;;;;|;;;;;|0.5;0.5;0.5;0.5;0.5;|;;;;;|;;;;;";

// Every test saves under the user code 1234, which is the name of the player's folder below the
// writable path.
class NailModelFilesTest : public salon_test::NailModelTest {
protected:
    void SetUp() override {
        NailModelTest::SetUp();
        gameData().getSystemData().userCode = 1234;
    }
    // A model entered with stage 10101 of chapter 101 or with contest 77.
    void enter(int kind, const std::string& stageId = "10101", const std::string& contestId = "77") {
        // The entry is gone when this returns. Tests read the ids back from the model afterwards,
        // so they count on the model holding its own copy.
        NailEnterData entry;
        entry.kind = kind;
        entry.ids = {{NailEnterData::kStageKey, stageId},
                     {NailEnterData::kChapterKey, "101"},
                     {NailEnterData::kContestKey, contestId}};
        makeScene(&entry);
    }
    static std::string writable() { return ZQUtils::getWritableFolderPath(); }
    static std::string read(const std::string& path) {
        return engine::FileUtils::getInstance()->getStringFromFile(path);
    }
    static bool exists(const std::string& path) { return engine::FileUtils::getInstance()->isFileExist(path); }
};

TEST_F(NailModelFilesTest, Paths) {
    enter(NailEnterData::kChapterStage);
    // The chapter id 101 is part of the entry but not of the path; the file is named by the stage
    // id alone.
    EXPECT_EQ(model().getSaveLastDataPath(), writable() + "1234/Chapters/");
    EXPECT_EQ(model().getSaveLastDataFilePath(), writable() + "1234/Chapters/10101.data");
    EXPECT_EQ(model().getSaveCompetitionDataPath(), writable() + "1234/Competition/");
    EXPECT_EQ(model().getSaveCompetitionDataFilePath(), writable() + "1234/Competition/77.data");
}

TEST_F(NailModelFilesTest, GameKindChoosesTheFile) {
    const std::string stageFile = writable() + "1234/Chapters/10101.data";
    const std::string contestFile = writable() + "1234/Competition/77.data";
    for (int kind : {morvaxen_Nail::kGamePictureChapter, morvaxen_Nail::kGameThemeChapter, morvaxen_Nail::kGameContest,
                     morvaxen_Nail::kGameOther}) {
        SCOPED_TRACE(kind);
        // Both files are removed in each round, so that an existing file can only come from the
        // save of this round.
        engine::FileUtils::getInstance()->removeFile(stageFile);
        engine::FileUtils::getInstance()->removeFile(contestFile);
        enter(NailEnterData::kChapterStage);
        // Set after entering, because the entry has already given the model a kind of its own.
        model().setGameKind(kind);
        ASSERT_TRUE(model().saveLastData());
        const bool contest = kind == morvaxen_Nail::kGameContest;
        EXPECT_EQ(exists(contestFile), contest);
        EXPECT_EQ(exists(stageFile), !contest);
        EXPECT_EQ(read(contest ? contestFile : stageFile), kCleared) << "the design text, no line end";
    }
}

TEST_F(NailModelFilesTest, SavingTwiceKeepsTheSecondDesign) {
    enter(NailEnterData::kChapterStage);
    model().setNailPolish(0, "20101001");
    ASSERT_TRUE(model().saveLastData());
    model().setNailPolish(0, "20101002");
    // The amount is written with six digits after the point, so 0.333333343 becomes 0.333333 in
    // the file.
    model().setNailPattern(1, NailPattern{"20401001", "20101003", 0.333333343f});
    // The second save is not called directly: the model saves when this event arrives.
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("ChapterDataSendSuccess");
    EXPECT_EQ(read(model().getSaveLastDataFilePath()),
              "1|1|20101002;;;;;|;20401001;;;;|;20101003;;;;|0.5;0.333333;0.5;0.5;0.5;|;;;;;|;;;;;");
}

TEST_F(NailModelFilesTest, LastDesignIsReadUntilFoundThenKept) {
    enter(NailEnterData::kChapterStage);
    // Without a file the answer is a design with shape -1, which no saved design in these tests
    // has.
    EXPECT_EQ(model().getLastChapterSaveObj().nailShape, -1);
    model().setNailShape(3);
    ASSERT_TRUE(model().saveLastData());
    EXPECT_EQ(model().getLastChapterSaveObj().nailShape, 3) << "a missing file is read again";
    model().setNailShape(5);
    ASSERT_TRUE(model().saveLastData());
    // The file holds shape 5 by now; the model answers from the design it read before.
    EXPECT_EQ(model().getLastChapterSaveObj().nailShape, 3) << "a design once read is kept";

    // Makes a new scene and model, so nothing is kept from the chapter part.
    enter(NailEnterData::kContest);
    EXPECT_EQ(model().getGameKind(), morvaxen_Nail::kGameContest);
    model().setSkin(4);
    ASSERT_TRUE(model().saveLastData());
    EXPECT_EQ(model().getLastCompetitionSaveObj().skin, 4);
}

TEST_F(NailModelFilesTest, IdsThatAreNotDecimalDigitsReadAndWriteNothing) {
    // Covers a step to the parent folder, a separator, no id at all, a letter after digits, a
    // leading space and a sign. Each must give an empty path, and a save with an empty path must
    // answer false.
    for (const std::string id : {"../x", "1/2", "", "12a", " 12", "..", "-5"}) {
        SCOPED_TRACE(id);
        enter(NailEnterData::kChapterStage, id, id);
        EXPECT_EQ(model().getSaveLastDataFilePath(), "");
        EXPECT_EQ(model().getSaveCompetitionDataFilePath(), "");
        EXPECT_FALSE(model().saveLastData());
        model().setGameKind(morvaxen_Nail::kGameContest);
        EXPECT_FALSE(model().saveLastData());
        EXPECT_EQ(model().getLastChapterSaveObj().nailShape, -1);
    }
    // Where the id "../x" would have ended up: from the Chapters folder it leads to x.data in the
    // folder of the player, which is checked below with the level above it.
    EXPECT_TRUE(engine::FileUtils::getInstance()->listFiles(writable() + "1234/Chapters/").empty());
    EXPECT_FALSE(exists(writable() + "x.data"));
    EXPECT_FALSE(exists(writable() + "1234/x.data"));
}

TEST_F(NailModelFilesTest, FailedSaveReportsFalseAndKeepsTheOldFile) {
    enter(NailEnterData::kChapterStage);
    ASSERT_TRUE(model().saveLastData());
    model().setNailPolish(2, "20101001");
    // Writes larger than a byte fail, for root as well: the save cannot be written.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit tiny = old;
    // Only the soft limit is lowered. The hard one stays, so the old value can be put back without
    // special rights.
    tiny.rlim_cur = 1;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    // The result is kept and the limit restored before anything is checked, since the limit holds
    // for the whole process and would also hit files the test runner writes.
    const bool saved = model().saveLastData();
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(saved);
    // The polish set on the third finger is not in the file: the old text stands complete.
    EXPECT_EQ(read(model().getSaveLastDataFilePath()), kCleared);
    EXPECT_EQ(engine::FileUtils::getInstance()->listFiles(model().getSaveLastDataPath()).size(), 1u)
        << "no temporary file is left";

    // A folder that cannot be made.
    gameData().getSystemData().userCode = 99;
    // A plain file takes the name the folder of user 99 would need.
    engine::FileUtils::getInstance()->writeStringToFile("not a folder", writable() + "99");
    EXPECT_FALSE(model().saveLastData());
}

TEST_F(NailModelFilesTest, EntryDataGivesTheGameKind) {
    const struct {
        int kind;
        std::string stage;
        morvaxen_Nail::GameKind expected;
    } cases[] = {
        {NailEnterData::kChapterStage, "10102", morvaxen_Nail::kGamePictureChapter},  // fightType 1
        {NailEnterData::kChapterStage, "10103", morvaxen_Nail::kGameThemeChapter},    // fightType 2
        {NailEnterData::kChapterStage, "10101", morvaxen_Nail::kGameThemeChapter},    // fightType 0
        {NailEnterData::kContest, "10101", morvaxen_Nail::kGameContest},
        {7, "10101", morvaxen_Nail::kGameOther},
        // A stage without a ChapterNode row is no chapter stage the scene can build panels for.
        {NailEnterData::kChapterStage, "no such stage", morvaxen_Nail::kGameOther},
    };
    // Among chapter stages fightType 1 alone gives a picture chapter; both 2 and 0 give a theme
    // chapter. A contest does not look at the stage, and an unknown entry kind such as 7 falls
    // back to the other kind.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.stage);
        enter(c.kind, c.stage);
        EXPECT_EQ(model().getEnterData().ids.size(), 3u);
        EXPECT_EQ(model().getEnterData().kind, c.kind);
        EXPECT_EQ(model().getGameKind(), c.expected);
    }
    // A scene may be made without an entry. The model then has no ids and the other game kind.
    makeScene(nullptr);
    EXPECT_EQ(model().getGameKind(), morvaxen_Nail::kGameOther);
    EXPECT_TRUE(model().getEnterData().ids.empty());
}

}  // namespace

// Reading a design file: the first line only, a missing file or an empty line as no design,
// the folder made when missing.
#include "game/nail/ChapterSaveObj.h"

#include "engine/platform/FileUtils.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Files are written into a temporary folder and read back as records. Shape -1 stands for no
// design, whether the file is missing or its first line is empty.
class DesignFileTest : public salon_test::EngineTest {
protected:
    salon_test::TempDir _dir;
};

TEST_F(DesignFileTest, ReadsTheFirstLine) {
    const std::string folder = _dir.file("1234/Chapters/");
    const std::string text = "2|4|101;102;;;;|201;;;;;|301;;;;;|0.75;0.5;0.5;0.5;0.5;|;;;;;|;;;;;";
    // The second line would give shape 9 if it were read.
    const std::string file = _dir.writeFile("1234/Chapters/10101.data", text + "\n9|9|junk");
    const morvaxen_Nail::ChapterSaveObj record = morvaxen_Nail::createChapterSaveObjByFile(folder, file);
    EXPECT_EQ(record.nailShape, 4);
    EXPECT_EQ(record.nailPolish[1], "102");
    // Writing the record gives the first line back byte for byte, so nothing was lost in reading.
    EXPECT_EQ(morvaxen_Nail::getStringFromChapterSaveObj(record), text);
}

TEST_F(DesignFileTest, MissingOrEmptyFileHoldsNoDesign) {
    const std::string folder = _dir.file("1234/Competition/");
    EXPECT_EQ(morvaxen_Nail::createChapterSaveObjByFile(folder, folder + "77.data").nailShape, -1);
    EXPECT_TRUE(engine::FileUtils::getInstance()->isDirectoryExist(folder)) << "the folder is made";
    // A complete design follows the empty line; the reader must not skip ahead to it.
    const std::string empty = _dir.writeFile("1234/Competition/78.data", "\n2|4|;;;;;|;;;;;|;;;;;|1;1;1;1;1;|;;;;;|;;;;;");
    EXPECT_EQ(morvaxen_Nail::createChapterSaveObjByFile(folder, empty).nailShape, -1);
}

}  // namespace

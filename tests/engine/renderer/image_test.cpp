/*
 * Checks decoding, encoding and alpha handling of images against known pixels and bytes. Files
 * come from the test data or are saved to a temporary folder and loaded again, and pictures
 * computed from formulas allow exact comparison. Lossless results are compared with tolerance 0,
 * lossy ones with a small tolerance. Failure cases check the return value together with the logged
 * text. The premultiply switch and the file reader delegate are shared by the whole process, so a
 * test that changes one affects whatever runs after it.
 */
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/renderer/Image.h"

#include "support/GLTest.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using salon_test::colorNear;
using salon_test::pixelAt;
using salon_test::testDataPath;

namespace {

// Turns a failed load into null, so that callers can test the pointer alone; the image that failed
// is released with the RefPtr.
RefPtr<Image> load(const std::string& path, bool premultiply) {
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    if (!image->initWithImageFile(path, premultiply)) return nullptr;
    return image;
}

// A repeatable pattern in which alpha varies too: the first pixel is (0, 37, 74, 111), the second
// (149, 186, 223, 4). Swapped channels, shifted rows or lost alpha therefore show up in a
// comparison.
RefPtr<Image> gradientImage(int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>((i * 37 + i / 4) & 0xFF);
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    image->initWithRawData(pixels.data(), pixels.size(), width, height);
    return image;
}

// Reads through the current FileUtils instance, so a delegate set at that time also alters these
// bytes.
std::vector<unsigned char> fileBytes(const std::string& path) {
    Data data = FileUtils::getInstance()->getDataFromFile(path);
    return std::vector<unsigned char>(data.getBytes(), data.getBytes() + data.getSize());
}

// secondPixel is the one to the right of topLeft, in the same row.
struct DecodeCase {
    const char* file;
    Color4B topLeft;
    Color4B secondPixel;
    bool hasAlpha;
};

class PngDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

}  // namespace

// Whatever the channels in the file, the result has four bytes a pixel: 4 * 4 * 4 = 64. Loading
// without premultiplication keeps the stored colours comparable at tolerance 0.
TEST_P(PngDecodeTest, ExpandsToRgba) {
    const DecodeCase& c = GetParam();
    RefPtr<Image> image = load(testDataPath(std::string("renderer/") + c.file), false);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getWidth(), 4);
    EXPECT_EQ(image->getHeight(), 4);
    EXPECT_EQ(image->getDataLen(), 64u);
    EXPECT_EQ(image->getFileType(), Image::Format::PNG);
    EXPECT_EQ(image->hasAlpha(), c.hasAlpha);
    EXPECT_FALSE(image->hasPremultipliedAlpha());
    EXPECT_TRUE(colorNear(pixelAt(*image, 0, 0), c.topLeft, 0));
    EXPECT_TRUE(colorNear(pixelAt(*image, 1, 0), c.secondPixel, 0));
}

// Files without alpha must come out with alpha 255 and still report hasAlpha() as false. In the
// palette case the two pixels differ in colour and in alpha, so both must be looked up per pixel.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PngDecodeTest,
    ::testing::Values(DecodeCase{"rgba.png", {255, 0, 0, 255}, {255, 0, 0, 255}, true},
                      DecodeCase{"rgb.png", {10, 20, 30, 255}, {10, 20, 30, 255}, false},
                      DecodeCase{"grey.png", {77, 77, 77, 255}, {77, 77, 77, 255}, false},
                      DecodeCase{"grey_alpha.png", {200, 200, 200, 100}, {200, 200, 200, 100}, true},
                      DecodeCase{"palette.png", {255, 255, 0, 64}, {0, 0, 0, 255}, true},
                      DecodeCase{"rgb16.png", {255, 128, 0, 255}, {255, 128, 0, 255}, false}));

// The rows differ in colour, which makes their order visible. In a picture 4 high the flip moves
// row y to row 3 - y: red from 0 to 3, green from 1 to 2.
TEST(ImageTest, RowsAreTopDown) {
    RefPtr<Image> image = load(testDataPath("renderer/rgba.png"), false);
    ASSERT_TRUE(image);
    EXPECT_TRUE(colorNear(pixelAt(*image, 2, 0), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(colorNear(pixelAt(*image, 2, 1), {0, 255, 0, 128}, 0));
    EXPECT_TRUE(colorNear(pixelAt(*image, 2, 3), {0, 0, 255, 255}, 0));
    image->flipVertically();
    EXPECT_TRUE(colorNear(pixelAt(*image, 2, 3), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(colorNear(pixelAt(*image, 2, 2), {0, 255, 0, 128}, 0));
}

// The half-transparent green pixel shows the difference: 255 * 128 / 255 = 128 in the green
// channel, with alpha itself left at 128.
TEST(ImageTest, PremultipliesPngAlphaOnlyWhenAsked) {
    RefPtr<Image> plain = load(testDataPath("renderer/rgba.png"), false);
    RefPtr<Image> premultiplied = load(testDataPath("renderer/rgba.png"), true);
    ASSERT_TRUE(plain && premultiplied);
    EXPECT_TRUE(premultiplied->hasPremultipliedAlpha());
    EXPECT_TRUE(colorNear(pixelAt(*plain, 0, 1), {0, 255, 0, 128}, 0));
    EXPECT_TRUE(colorNear(pixelAt(*premultiplied, 0, 1), {0, 128, 0, 128}, 0));
    // Opaque input is premultiplied as well, without change; input without alpha is not.
    EXPECT_TRUE(colorNear(pixelAt(*premultiplied, 0, 0), {255, 0, 0, 255}, 0));
    // Premultiplication is asked for here too, but the flag stays false because the file has no
    // alpha.
    RefPtr<Image> rgb = load(testDataPath("renderer/rgb.png"), true);
    EXPECT_FALSE(rgb->hasPremultipliedAlpha());
}

// Every colour value times every alpha, rounded to the nearest: the same bytes as
// (v * a + 127) / 255, alpha kept, whatever the pixel's neighbours.
TEST(ImageTest, PremultiplyingRoundsEveryValueAndAlphaExactly) {
    // One row per alpha and one column per value, 65536 pixels in all. The three colour channels
    // are different permutations of 0..255, so each channel meets every pair of value and alpha,
    // while its neighbours hold other values.
    std::vector<unsigned char> pixels;
    for (int a = 0; a < 256; ++a) {
        for (int v = 0; v < 256; ++v) {
            pixels.insert(pixels.end(), {static_cast<unsigned char>(v), static_cast<unsigned char>(255 - v),
                                         static_cast<unsigned char>(v ^ 0x5A), static_cast<unsigned char>(a)});
        }
    }
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    // The last argument declares the data as not yet premultiplied, so that the call below has
    // work to do.
    ASSERT_TRUE(image->initWithRawData(pixels.data(), pixels.size(), 256, 256, 8, false));
    image->premultiplyAlpha();
    ASSERT_TRUE(image->hasPremultipliedAlpha());
    const unsigned char* out = image->getData();
    // Mismatches are counted and checked once, which keeps a broken rounding from printing
    // thousands of failures. For value 3 and alpha 128 the expected byte is (384 + 127) / 255 = 2,
    // where plain truncation would give 1.
    int wrong = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const int a = pixels[i + 3];
        for (size_t c = 0; c < 3; ++c) wrong += out[i + c] != (pixels[i + c] * a + 127) / 255;
        wrong += out[i + 3] != a;
    }
    EXPECT_EQ(wrong, 0);
}

// The switch is static and is consulted at load time: the first image keeps its result after the
// switch changes. The test leaves it on for whatever runs next in the process.
TEST(ImageTest, TheSwitchDecidesLoadsWithoutAFlag) {
    Image::setPNGPremultipliedAlphaEnabled(false);
    Image off;
    ASSERT_TRUE(off.initWithImageFile(testDataPath("renderer/rgba.png")));
    Image::setPNGPremultipliedAlphaEnabled(true);
    Image on;
    ASSERT_TRUE(on.initWithImageFile(testDataPath("renderer/rgba.png")));
    EXPECT_FALSE(off.hasPremultipliedAlpha());
    EXPECT_TRUE(on.hasPremultipliedAlpha());
}

// Noise that does not compress: the encoded file comes close to the encoder's upper bound.
RefPtr<Image> noiseImage(int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    // A fixed seed gives the same noise on each run.
    uint32_t state = 12345;
    for (unsigned char& value : pixels) {
        // Unsigned arithmetic wraps modulo 2^32, which is what this generator relies on. The low
        // bits of such a generator repeat after short periods, so the top byte is taken.
        state = state * 1664525u + 1013904223u;
        value = static_cast<unsigned char>(state >> 24);
    }
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    image->initWithRawData(pixels.data(), pixels.size(), width, height);
    return image;
}

// Runs both encoder speeds on a small regular picture and on a larger one that hardly compresses.
// The same two file names are written again in each pass, so saving over an existing file is
// covered as well.
TEST(ImageTest, PngRoundTripIsExact) {
    salon_test::TempDir dir;
    for (const auto speed : {Image::PngSpeed::Small, Image::PngSpeed::Fast}) {
        for (RefPtr<Image> original : {gradientImage(13, 7), noiseImage(301, 97)}) {
            SCOPED_TRACE(testing::Message() << "fast " << (speed == Image::PngSpeed::Fast) << ", width "
                                            << original->getWidth());
            ASSERT_TRUE(original->saveToFile(dir.file("round.png"), false, speed));
            RefPtr<Image> back = load(dir.file("round.png"), false);
            ASSERT_TRUE(back);
            // Equal lengths are asserted first because memcmp reads that many bytes from both
            // buffers.
            ASSERT_EQ(back->getDataLen(), original->getDataLen());
            EXPECT_EQ(std::memcmp(back->getData(), original->getData(), original->getDataLen()), 0);
            // Without alpha: the colours exactly, every pixel opaque.
            ASSERT_TRUE(original->saveToFile(dir.file("rgb.png"), true, speed));
            RefPtr<Image> rgb = load(dir.file("rgb.png"), false);
            ASSERT_TRUE(rgb);
            ASSERT_EQ(rgb->getDataLen(), original->getDataLen());
            size_t differing = 0;
            for (size_t i = 0; i < original->getDataLen(); ++i) {
                // Every fourth byte is alpha and must have become 255; the others must equal the
                // original, not a colour multiplied by its alpha.
                const unsigned char expected = i % 4 == 3 ? 255 : original->getData()[i];
                differing += rgb->getData()[i] != expected;
            }
            EXPECT_EQ(differing, 0u);
        }
    }
}

// Pixel (3, 5) of the gradient has alpha 118, so reading 255 back proves that alpha was dropped.
// The three names also cover both JPEG spellings and an extension in capitals.
TEST(ImageTest, SavingToRgbDropsAlpha) {
    salon_test::TempDir dir;
    RefPtr<Image> original = gradientImage(8, 8);
    for (const char* name : {"opaque.png", "photo.jpg", "photo.JPEG"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(original->saveToFile(dir.file(name), true));
        RefPtr<Image> back = load(dir.file(name), false);
        ASSERT_TRUE(back);
        EXPECT_FALSE(back->hasAlpha());
        EXPECT_EQ(pixelAt(*back, 3, 5).a, 255);
    }
    // A PNG keeps the colour exactly.
    RefPtr<Image> png = load(dir.file("opaque.png"), false);
    const Color4B expected = pixelAt(*original, 3, 5);
    EXPECT_TRUE(colorNear(pixelAt(*png, 3, 5), Color4B(expected.r, expected.g, expected.b, 255), 0));
}

// Decodes from memory, where no file name gives the format away, so JPG must be recognised from
// the bytes. Premultiplying is asked for but does not apply, as the picture has no alpha; the
// tolerance of 4 allows for lossy compression.
TEST(ImageTest, JpegDecodesFlatColours) {
    salon_test::TempDir dir;
    RefPtr<Image> flat = RefPtr<Image>::adopt(salon_test::newSolidImage(16, 16, {200, 60, 30, 90}));
    ASSERT_TRUE(flat->saveToFile(dir.file("flat.jpg"), true));
    const std::vector<unsigned char> bytes = fileBytes(dir.file("flat.jpg"));
    Image decoded;
    ASSERT_TRUE(decoded.initWithImageData(bytes.data(), bytes.size(), true));
    EXPECT_EQ(decoded.getFileType(), Image::Format::JPG);
    EXPECT_FALSE(decoded.hasPremultipliedAlpha());
    EXPECT_TRUE(colorNear(pixelAt(decoded, 8, 8), {200, 60, 30, 255}, 4));
}

// Covers an image without pixels, an unsupported extension, no extension, a folder that does not
// exist and /proc, where files cannot be created even by root.
TEST(ImageTest, FailedSavesReportFalse) {
    salon_test::TempDir dir;
    RefPtr<Image> image = gradientImage(4, 4);
    Image empty;
    LogCapture capture;
    EXPECT_FALSE(empty.saveToFile(dir.file("empty.png")));
    EXPECT_FALSE(image->saveToFile(dir.file("picture.bmp")));
    EXPECT_FALSE(image->saveToFile(dir.file("no-extension")));
    EXPECT_FALSE(image->saveToFile(dir.path() + "/missing/folder/picture.png"));
    EXPECT_FALSE(image->saveToFile("/proc/picture.jpg"));
    EXPECT_TRUE(capture.contains("Image:"));
    // A refused save must not leave an empty or partial file behind.
    EXPECT_TRUE(FileUtils::getInstance()->listFiles(dir.path()).empty());
}

// Each case must give false, an empty image and a log line. The width check matters for files
// whose header can still be read: a size taken from it must not remain after the pixels fail.
TEST(ImageTest, BadInputFailsCleanly) {
    const std::vector<unsigned char> png = fileBytes(testDataPath("renderer/rgba.png"));
    salon_test::TempDir dir;
    RefPtr<Image> source = gradientImage(32, 32);
    ASSERT_TRUE(source->saveToFile(dir.file("source.jpg"), true));
    const std::vector<unsigned char> jpeg = fileBytes(dir.file("source.jpg"));
    std::vector<unsigned char> brokenPng = png;
    brokenPng[40] ^= 0xFF;  // inside IDAT: checksum and data damaged
    std::vector<unsigned char> noise(200);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<unsigned char>(i * 97);
    // A PNG signature and its first chunk take 8 + 25 = 33 bytes, so the cut at 30 falls inside
    // the header and the one at 50 after it. Three bytes of JPEG hold the start marker and the
    // first byte of the next one. The noise begins with 0 and 97, which matches neither format.
    struct Bad {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"truncated png", std::vector<unsigned char>(png.begin(), png.begin() + 30)},
        {"png cut inside its pixel data", std::vector<unsigned char>(png.begin(), png.begin() + 50)},
        {"damaged png", brokenPng},
        {"truncated jpeg", std::vector<unsigned char>(jpeg.begin(), jpeg.begin() + jpeg.size() / 3)},
        {"jpeg header only", std::vector<unsigned char>(jpeg.begin(), jpeg.begin() + 3)},
        {"noise", noise},
        {"empty", {}},
    };
    for (Bad& bad : cases) {
        SCOPED_TRACE(bad.what);
        // A new capture per case, so a message from an earlier case cannot satisfy this one.
        LogCapture capture;
        Image image;
        EXPECT_FALSE(image.initWithImageData(bad.bytes.data(), bad.bytes.size(), false));
        EXPECT_TRUE(image.isEmpty());
        EXPECT_EQ(image.getWidth(), 0);
        EXPECT_TRUE(capture.contains("Image:"));
    }
}

// Both ends of the range are allowed; a picture with a side above 8192 is refused and logged.
TEST(ImageTest, RefusesPicturesAboveTheSizeLimit) {
    LogCapture capture;
    EXPECT_FALSE(load(testDataPath("renderer/oversize.png"), false));
    EXPECT_TRUE(capture.contains("outside 1..8192"));
}

// A picture that claims a size within the limit but holds far less (a few hundred bytes of
// JPEG claiming 8192 x 8192) is decoded whole, within the limit: the rows the file lacks are
// filled, and one more pixel a side is refused.
TEST(ImageTest, APictureClaimingMoreThanItHoldsDecodesWithinTheLimit) {
    Image small;
    std::vector<unsigned char> pixels(12 * 8 * 4, 200);
    ASSERT_TRUE(small.initWithRawData(pixels.data(), pixels.size(), 12, 8));
    const salon_test::TempDir dir;
    const std::string path = dir.file("small.jpg");
    ASSERT_TRUE(small.saveToFile(path));
    std::string bytes = FileUtils::getInstance()->getStringFromFile(path);
    const size_t frame = bytes.find("\xFF\xC0");  // baseline frame: length, precision, height, width
    ASSERT_NE(frame, std::string::npos);
    // Works on a copy, so both claims start from the same valid file. After the two marker bytes
    // come two of length and one of precision, which puts the height at offset 5 and the width at
    // 7. Both are stored high byte first: 8192 becomes 0x20 0x00, 8193 becomes 0x20 0x01.
    const auto claim = [&bytes, frame](int side) {
        std::string claimed = bytes;
        for (size_t at : {frame + 5, frame + 7}) {
            claimed[at] = static_cast<char>(side >> 8);
            claimed[at + 1] = static_cast<char>(side & 0xFF);
        }
        return claimed;
    };
    LogCapture capture;
    const std::string atLimit = claim(Image::kMaxDimension);
    Image image;
    ASSERT_TRUE(image.initWithImageData(reinterpret_cast<const unsigned char*>(atLimit.data()), atLimit.size(), false));
    EXPECT_EQ(image.getWidth(), Image::kMaxDimension);
    EXPECT_EQ(image.getHeight(), Image::kMaxDimension);
    // 8192 * 8192 * 4 is 268435456 bytes, so this test needs 256 MiB for the decoded pixels alone.
    EXPECT_EQ(image.getDataLen(), size_t{Image::kMaxDimension} * Image::kMaxDimension * 4);
    const std::string beyond = claim(Image::kMaxDimension + 1);
    EXPECT_FALSE(image.initWithImageData(reinterpret_cast<const unsigned char*>(beyond.data()), beyond.size(), false));
    EXPECT_TRUE(capture.contains("outside 1..8192"));
}

// A file that cannot be read is reported with its own message, distinct from those for contents
// that do not decode.
TEST(ImageTest, MissingFileFails) {
    LogCapture capture;
    EXPECT_FALSE(load("no/such/picture.png", false));
    EXPECT_TRUE(capture.contains("cannot read"));
}

// A 2 x 3 picture needs 24 bytes. One byte too few, a depth of 16, a null pointer and a width of 0
// are each refused, and the same object still accepts good data afterwards.
TEST(ImageTest, RawDataChecksItsArguments) {
    const std::vector<unsigned char> pixels(2 * 3 * 4, 9);
    Image image;
    LogCapture capture;
    EXPECT_FALSE(image.initWithRawData(pixels.data(), pixels.size() - 1, 2, 3));
    EXPECT_FALSE(image.initWithRawData(pixels.data(), pixels.size(), 2, 3, 16));
    EXPECT_FALSE(image.initWithRawData(nullptr, pixels.size(), 2, 3));
    EXPECT_FALSE(image.initWithRawData(pixels.data(), pixels.size(), 0, 3));
    // The last argument only declares the pixels premultiplied. The bytes stay as given:
    // multiplying 9 by alpha 9 would have rounded to 0, yet 9 is read back.
    ASSERT_TRUE(image.initWithRawData(pixels.data(), pixels.size(), 2, 3, 8, true));
    EXPECT_TRUE(image.hasPremultipliedAlpha());
    EXPECT_EQ(image.getFileType(), Image::Format::RAW);
    EXPECT_EQ(pixelAt(image, 1, 2).g, 9);
}

namespace {
// A file reader that stores files XOR-scrambled, as the game's resource reader does.
class ScramblingFiles : public FileUtils {
public:
    // XOR with the same value undoes itself, so this one step turns scrambled bytes into plain
    // ones and plain bytes into scrambled ones.
    Data getDataFromFile(const std::string& filename) const override {
        Data data = FileUtils::getDataFromFile(filename);
        for (size_t i = 0; i < data.getSize(); ++i) data.getBytes()[i] ^= 0x5A;
        return data;
    }
};
}  // namespace

// Writes a scrambled PNG and loads it by path. It decodes only if Image reads through the
// FileUtils instance; opening the file directly would see bytes that are no PNG.
TEST(ImageTest, DecodesThroughTheFileReader) {
    salon_test::TempDir dir;
    // Read before the delegate is set, so these are the plain bytes and the loop scrambles them
    // exactly once.
    std::vector<unsigned char> bytes = fileBytes(testDataPath("renderer/rgb.png"));
    for (unsigned char& b : bytes) b ^= 0x5A;
    ASSERT_TRUE(FileUtils::getInstance()->writeDataToFile(bytes.data(), bytes.size(), dir.file("scrambled.png")));
    FileUtils::setDelegate(new ScramblingFiles());
    RefPtr<Image> image = load(dir.file("scrambled.png"), false);
    // Reset before the assertion, because a failing ASSERT leaves the test at once and later tests
    // would then read scrambled files.
    FileUtils::setDelegate(nullptr);
    ASSERT_TRUE(image);
    EXPECT_TRUE(colorNear(pixelAt(*image, 3, 3), {10, 20, 30, 255}, 0));
}

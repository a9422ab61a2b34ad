#pragma once
// The framework's static utilities: paths, files and texts, geometry and node search, the click
// debounce and the utility timer, sound, and the bridge to the Java shell with the platform
// services built on it. Everything runs on the main thread and keeps its state in statics.
//
// Texts taken as const char* may be null; a null text reads as the empty text.
#include "engine/base/Types.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec.h"

#include <cstdint>
#include <string>
#include <vector>

class ZQUtils {
public:
    ZQUtils() = delete;

    // ---------------------------------------------------------------- clicks and clocks
    // Accepts a click when more than ms milliseconds passed since the last accepted click with
    // the same key (the first click of a key is accepted); a refused click does not extend the
    // quiet time. Measured on the monotonic clock, so setting the device time cannot block a
    // button.
    static bool canClick(const char* key, long ms);
    // Wall-clock time in milliseconds since the epoch, for dates and stamps (never durations).
    static long long millisecond();

    // ---------------------------------------------------------------- paths and files
    // The writable folder, ending in "/". With a non-empty sub (relative folders joined by
    // "/"), the sub-folder below it, created level by level when missing, also ending in "/".
    // A sub that could leave the writable folder (an absolute path, a ".." level, an empty
    // level) is refused with a logged error: the writable folder itself is returned.
    static std::string getWritableFolderPath(const char* sub = nullptr);
    static std::string getCachesFolderPath(const char* sub = nullptr);
    // True when path is relative, has no empty level and no ".." level, so that joined to a
    // folder it stays inside that folder. A trailing "/" is allowed; the empty text is not.
    static bool isSafeRelativePath(const std::string& path);
    // True when name is one file name that can be joined to a folder: not empty, no "/",
    // neither "." nor "..".
    static bool isSafeFileName(const std::string& name);

    // Whether the engine's file utilities find the file (search paths included).
    static bool fileExists(const char* file);
    // Removes the file; 0 on success, as the C library's remove.
    static int deleteFile(const char* path);
    // Copies every byte of from into to (truncated first). When from cannot be opened, to is
    // left untouched and false is returned.
    static bool copyFile(const char* from, const char* to);
    // Appends the full paths (folder "/" name) of the files of folder whose names end with
    // suffix. Folders inside the application's storage (the writable folder, or
    // "/data/data/") are read here, skipping hidden names and sub-folders; any other folder is
    // listed by the Java shell. order 1 sorts the whole list ascending, 2 descending, any other
    // order keeps it as found.
    static void getFolderFiles(const char* folder, std::vector<std::string>& out, const char* suffix, int order);

    // The text up to and including the last "/", or "".
    static std::string getFilePath(const char* path);
    // The text after the last "/", or the whole text.
    static std::string getFileName(const char* path);
    // The name between the last "/" and the last "." read as a decimal number; -1 when the
    // path has no "/" or no ".".
    static int getFileNameNo(const char* path);
    // Removes a resolution or state suffix standing before the extension: img/btn_hd.png
    // without "_hd" is img/btn.png. Unchanged when the suffix is not in the file name.
    static std::string removeFileSuffix(const char* file, const char* suffix);
    // Puts suffix and extra before the extension, replacing an existing suffix:
    // img/btn_hd.png with "_hd" and "_2" is img/btn_hd_2.png.
    static std::string addFileSuffix(const char* file, const char* suffix, const char* extra = "");
    static std::string addFileSuffix(const char* file, const char* suffix, int extra);

    // ---------------------------------------------------------------- numbered names
    // Numbers are written with digits 0 to 9 as zero-padded to that many digits, and with 10
    // or more digits padded with leading spaces to that width.
    // count names: prefix, first + i padded, ".png".
    static std::vector<std::string> createFileList(const char* prefix, int count, int first, int digits);
    // prefix, number padded, extension (".png" when null).
    static std::string createFileName(const char* prefix, int number, int digits, const char* extension = nullptr);
    // prefix, a padded, "-", b padded, ".png".
    static std::string createFileNameSuffix(const char* prefix, int a, int b, int digits);
    static void stringAddInt(std::string& text, int number, int digits);
    static std::string stringAddInt(const char* text, int number, int digits);

    // ---------------------------------------------------------------- dates (wall clock)
    static std::string getSystemYMDHMS();  // local time "%Y%m%d%H%M%S"
    static std::string getSystemYMD();     // local time "%Y%m%d"

    // ---------------------------------------------------------------- texts
    static bool equals(const std::string& a, const char* b);
    static bool equals(const char* a, const char* b);
    // An empty prefix or suffix matches.
    static bool startWith(const std::string& text, const char* prefix);
    static bool startWith(const char* text, const char* prefix);
    static bool endWith(const std::string& text, const char* suffix);
    static bool endWith(const char* text, const char* suffix);
    // Replaces the first occurrence; true when there was one. An empty from matches nothing.
    static bool replace(std::string& text, const char* from, const char* to);
    static std::string replace(const char* text, const char* from, const char* to);
    // Replaces every occurrence, searching on after each inserted text (so text made by a
    // replacement is not replaced again). Returns true. An empty from matches nothing.
    static bool replaceAll(std::string& text, const char* from, const char* to);
    static std::string replaceAll(const char* text, const char* from, const char* to);
    // Appends the pieces between runs of the separator characters. A leading separator gives
    // an empty first piece, trailing ones no empty last piece; an empty text one empty piece.
    static void split(const std::string& text, const char* separators, std::vector<std::string>& out);
    static void split(const char* text, const char* separators, std::vector<std::string>& out);

    // ---------------------------------------------------------------- small formats
    // "{x,y}": one opening character, x, ",", y, one closing character. Without a "," x and y
    // are left unchanged.
    static void parsePositionCString(const char* text, float& x, float& y);
    static void parsePositionString(const std::string& text, float& x, float& y);
    // "r|g|b" in decimal, each part modulo 256; black without two "|".
    static engine::Color3B parseColorString(const std::string& text);
    // Appends the integers of a comma-separated list; every field is taken to hold at least
    // one character, so in "1,,2" the second field is ",2" and reads 0.
    static void parseIntString(const char* text, std::vector<int>& out);

    // ---------------------------------------------------------------- angles and point lists
    static float radianToDegree(float radians);  // radians x 57.29578
    static float degreeToRadian(float degrees);  // degrees x 0.017453292
    // atan(dy / dx) of a - b; 0 when dy is 0, pi/2 when dx is 0.
    static float twoPointRadian(const engine::Vec2* a, const engine::Vec2* b);
    // The direction from b to a, counter-clockwise from the positive x axis, in [0, 2 pi);
    // pi for equal points.
    static float twoPointRadianNormal(const engine::Vec2* a, const engine::Vec2* b);
    static float twoPointDegreeNormal(const engine::Vec2& a, const engine::Vec2& b);
    // The angle between two directions given in 0..360 degrees, in 0..180.
    static float subDegree(float a, float b);
    // Scales the rect by f about its centre.
    static void zoomRect(engine::Rect& rect, float f);

    // A point list owns its points.
    static std::vector<engine::Vec2*>* cloneCcpArray(const std::vector<engine::Vec2*>* list);
    static void clearCcpArray(std::vector<engine::Vec2*>* list);
    static void releaseCcpArray(std::vector<engine::Vec2*>* list);
    // Appends points about spacing apart along the cubic bezier p0..p3, from p0 on; p3 itself
    // is not appended. samples steps (at least 2) estimate the curve's length.
    static void getPointVector(std::vector<engine::Vec2>& out, const engine::Vec2& p0, const engine::Vec2& p1,
                               const engine::Vec2& p2, const engine::Vec2& p3, int spacing, int samples);

    // ---------------------------------------------------------------- random numbers
    // Seeds the engine's random source with the wall-clock seconds.
    static void randomize();
    // A random number modulo n; 0 when n is 0.
    static int randomInt(int n);
};

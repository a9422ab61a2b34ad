#pragma once
// The saved nail design and its one-line design text. The same text is the design file of a
// stage or contest, the "collection" sent to the game server and the designs the server sends
// back to be drawn or loaded, so writer and reader below bind every part of the game:
//
//   text  = skin "|" nailShape "|" G(nailPolish) "|" G(patternId) "|" G(patternColorId) "|"
//           G(patternScale) "|" G(stickers) "|" G(jewelrys)
//   G(f)  = f[0] ";" f[1] ";" f[2] ";" f[3] ";" f[4] ";"
//   decoration list (stickers, jewelrys) = zero or more of
//           goodsId "_" scale "_" rotation "_" x "_" y "@"
//
// Integers are decimal; floats are widened to double and written as C's "%g" (precision 6)
// writes them, by a formatter that no process or C++ locale changes. Numbers are read the way
// the C library's atoi and atof read them, again independent of any locale. Splitting follows
// StringUtils4Me::split (every separator closes an entry; a trailing separator adds none).
//
// Texts from the server are outside input: the reader never reads past what a text holds, a
// text lacking any of the eight groups gives no design, a missing entry reads as an empty one,
// and a number that is not finite reads as 0. The writer never makes a text that reads back
// differently: an entry that would break the grammar is written empty, with a logged error.
#include <cstdint>
#include <string>
#include <vector>

namespace morvaxen_Nail {

constexpr int kFingerCount = 5;

// A saved design. nailShape -1 means the record holds no design; such a record has empty
// strings and its skin and scales mean nothing (every reader tests nailShape against -1).
struct ChapterSaveObj {
    int32_t skin = 0;
    int32_t nailShape = -1;
    std::string nailPolish[kFingerCount];
    std::string patternId[kFingerCount];
    std::string patternColorId[kFingerCount];
    float patternScale[kFingerCount] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    std::string stickers[kFingerCount];
    std::string jewelrys[kFingerCount];
};

// One item of a sticker or jewel list.
struct DecorationItem {
    std::string goodsId;
    float scale = 1.0f;
    float rotation = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
};

// The design text of a record (no line end). A polish, pattern or colour id holding "|", ";",
// "_" or "@", or a sticker or jewel list holding "|" or ";", is written as an empty entry.
std::string getStringFromChapterSaveObj(ChapterSaveObj&& record);
std::string getStringFromChapterSaveObj(const ChapterSaveObj& record);

// The record of a design text. An empty text, or one of fewer than eight groups, gives a
// record without a design. Groups after the eighth and entries after the fifth are ignored.
ChapterSaveObj getChapterSaveObjByStr(const std::string& text);

// The design in the first line (up to a line feed or the end) of a design file, a full path
// inside folder; the folder is made when missing. A missing or unreadable file, or an empty
// first line, gives a record without a design.
ChapterSaveObj createChapterSaveObjByFile(const std::string& folder, const std::string& file);

// The items of a decoration list in list order. An item of fewer than five parts is skipped
// with a warning; parts after the fifth are ignored.
std::vector<DecorationItem> readDecorationList(const std::string& list);

// Appends one decoration item ("id_scale_rotation_x_y@") to a list. An id holding any of the
// four separators is left out (false, logged), so the list always reads back as written.
bool appendDecorationItem(std::string& list, const std::string& goodsId, float scale, float rotation, float x,
                          float y);

// The number forms of the design text, shared by everything that writes or reads it.
// formatDesignNumber: "%g" with precision 6 in the C locale; a value that is not finite is
// written "0" (it would read back as 0). readDesignInt: atoi's reading (leading white space,
// optional sign, decimal digits; no digits gives 0), held to the int range.
// readDesignFloat: atof's reading (decimal or hexadecimal, optional exponent) narrowed to
// float; no number, or one that is not finite as a float, gives 0.
std::string formatDesignNumber(double value);
int32_t readDesignInt(const std::string& text);
float readDesignFloat(const std::string& text);

}  // namespace morvaxen_Nail

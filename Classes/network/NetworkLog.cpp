// The log copies of plain request and reply texts: masked member by member, cut in pieces.
#include "network/NetworkHelper.h"

#include "engine/platform/Log.h"

#include <cstring>

namespace {

constexpr const char* kTag = "ZQUtils";
constexpr int kMaxDepth = 64;

// The match is exact and case-sensitive, against the name's raw bytes between the quotes.
bool isMaskedName(const std::string& name) {
    return name == "pw" || name == "oldpw" || name == "newpw" || name == "token";
}

// A small JSON scanner that copies the text and replaces the values of masked members.
// It accepts exactly one JSON value with optional white space around it.
class Masker {
public:
    // Both strings are held by reference, so they must outlive the scanner and must be two
    // different objects.
    Masker(const std::string& text, std::string& out) : _text(text), _out(out) {}

    // The final position test rejects anything left after the first value, so "{} x" fails
    // although "{}" was read. On failure _out holds a partial copy, which the caller has to drop.
    bool run() {
        skipSpace(true);
        if (!value(true, 0)) return false;
        skipSpace(true);
        return _pos == _text.size();
    }

private:
    // The test is >= because a backslash as the last byte makes string() step one past the end.
    bool atEnd() const { return _pos >= _text.size(); }
    char peek() const { return atEnd() ? '\0' : _text[_pos]; }

    void skipSpace(bool copy) {
        // strchr also finds the terminating zero of its list, so a zero byte in the text has to be
        // excluded separately.
        while (!atEnd() && std::strchr(" \t\r\n", _text[_pos]) && _text[_pos] != '\0') {
            if (copy) _out += _text[_pos];
            ++_pos;
        }
    }

    // A string from the opening quote; its raw bytes (escapes kept) go to raw.
    bool string(std::string* raw, bool copy) {
        if (peek() != '"') return false;
        size_t start = _pos++;
        while (!atEnd()) {
            char c = _text[_pos];
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c == '\\') {
                _pos += 2;
                continue;
            }
            ++_pos;
            if (c == '"') {
                if (_pos > _text.size()) return false;
                // _pos is already behind the closing quote: for "pw" starting at 0 it is 4, so 4 -
                // 0 - 2 leaves the two bytes of the name.
                if (raw) raw->assign(_text, start + 1, _pos - start - 2);
                if (copy) _out.append(_text, start, _pos - start);
                return true;
            }
        }
        return false;
    }

    // Takes the longest run of characters that can occur in a number, true, false or null, then
    // judges the whole word. An empty run fails, which also rejects a missing value such as the
    // one after the comma in [1,].
    bool literal(bool copy) {
        size_t start = _pos;
        while (!atEnd() && std::strchr("+-.0123456789eEtrufalsn", _text[_pos]) && _text[_pos] != '\0') ++_pos;
        if (_pos == start) return false;
        std::string word = _text.substr(start, _pos - start);
        bool ok = word == "true" || word == "false" || word == "null" || NetworkHelper::isJsonNumberLiteral(word);
        if (ok && copy) _out += word;
        return ok;
    }

    bool value(bool copy, int depth) {
        // The outermost value has depth 0, so 65 containers may nest and a value inside the 65th
        // fails. This bounds the recursion.
        if (depth > kMaxDepth) return false;
        char c = peek();
        if (c == '"') return string(nullptr, copy);
        if (c == '{' || c == '[') {
            bool object = c == '{';
            char close = object ? '}' : ']';
            if (copy) _out += c;
            ++_pos;
            skipSpace(copy);
            // Only an empty container may close here. After a comma the loop demands another
            // member, so a trailing comma is refused.
            if (peek() == close) {
                if (copy) _out += close;
                ++_pos;
                return true;
            }
            while (true) {
                bool copyValue = copy;
                if (object) {
                    std::string name;
                    if (!string(&name, copy)) return false;
                    skipSpace(copy);
                    if (peek() != ':') return false;
                    if (copy) _out += ':';
                    ++_pos;
                    skipSpace(copy);
                    // The replacement is a quoted string whatever the value was, so the output
                    // stays JSON: {"pw":[1,2],"id":7} becomes {"pw":"***","id":7}. The real value
                    // is still scanned, with copying off, to find its end and check its form.
                    // Inside it copy is false, so no second mask is written.
                    if (copy && isMaskedName(name)) {
                        _out += "\"***\"";
                        copyValue = false;
                    }
                }
                if (!value(copyValue, depth + 1)) return false;
                skipSpace(copy);
                char next = peek();
                if (next == ',') {
                    if (copy) _out += ',';
                    ++_pos;
                    skipSpace(copy);
                    continue;
                }
                if (next != close) return false;
                if (copy) _out += close;
                ++_pos;
                return true;
            }
        }
        return literal(copy);
    }

    const std::string& _text;
    std::string& _out;
    size_t _pos = 0;
};

}  // namespace

// On failure out is emptied, so the part copied before the error cannot reach a log.
bool NetworkHelper::maskForLog(const std::string& text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    Masker masker(text, out);
    if (masker.run()) return true;
    out.clear();
    return false;
}

void NetworkHelper::logPlainData(const std::string& text, bool request) {
    // Tested first, so no text is scanned or copied when debug output is off.
    if (!engine::log::isLoggable(engine::LogPriority::Debug)) return;
    const char* what = request ? "Request" : "Response";
    std::string masked;
    // A text that cannot be masked is reported by its size only, never by its content.
    if (!maskForLog(text, masked)) {
        engine::log::print(engine::LogPriority::Debug, kTag, " === Plain %s Data: (not JSON, %zu bytes). ===", what,
                           text.size());
        return;
    }
    // A text of exactly kLogPiece bytes goes to the loop below and is logged as Part 1 alone.
    if (masked.size() < kLogPiece) {
        engine::log::print(engine::LogPriority::Debug, kTag, " === Plain %s Data: %s. ===", what, masked.c_str());
        return;
    }
    int piece = 1;
    // Parts count from 1 and are cut by bytes, so a multi-byte character may be split between two
    // log lines. The last part holds the remainder.
    for (size_t at = 0; at < masked.size(); at += kLogPiece, ++piece) {
        std::string part = masked.substr(at, kLogPiece);
        engine::log::print(engine::LogPriority::Debug, kTag, " === Plain %s Data Part %d : %s. ===", what, piece,
                           part.c_str());
    }
}

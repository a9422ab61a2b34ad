/*
 * Turns the script's text into a list of timed commands, plus an error for each line that cannot
 * be read. The first word of a line picks an until, seed, start or end line or gives a time; the
 * words after a time go to readCommand, which fills one HostCommand and returns an empty text or
 * the reason it refused. The small readers take words off a shared stream, so they must be called
 * in the order of the words. A part number and two times carry over from line to line, and a
 * closing stable sort puts the commands in running order.
 */
#include "HostScript.h"

#include "engine/text/Utf8.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace {

using Kind = HostCommand::Kind;

// Takes one whole word and accepts it only if the number uses it up: "5" reaches the end of the
// inner stream, "5x" does not. The word is consumed even when this fails, but out keeps its old
// value, so a default set beforehand survives.
bool readNumber(std::istringstream& in, double& out) {
    std::string word;
    if (!(in >> word)) return false;
    std::istringstream number(word);
    double value = 0.0;
    if (!(number >> value) || !number.eof() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Goes through a double, so "2.0" and "1e3" count as whole numbers too. The bound of 1e9 keeps the
// cast inside the range of a 32-bit int.
bool readInt(std::istringstream& in, int& out) {
    double value = 0.0;
    if (!readNumber(in, value) || value != std::floor(value) || std::fabs(value) > 1e9) return false;
    out = static_cast<int>(value);
    return true;
}

// Both numbers are read before out is written, so half a point never reaches the command.
bool readPoint(std::istringstream& in, engine::Vec2& out) {
    double x = 0.0, y = 0.0;
    if (!readNumber(in, x) || !readNumber(in, y)) return false;
    out = engine::Vec2(static_cast<float>(x), static_cast<float>(y));
    return true;
}

// The rest of the line without its leading and trailing blanks (a comment may follow).
std::string rest(std::istringstream& in) {
    std::string text;
    std::getline(in, text);
    // The blank that separated the previous word is still in the stream and is dropped here; "\r"
    // covers files with Windows line ends.
    const size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string::npos) return std::string();
    return text.substr(start, text.find_last_not_of(" \t\r") - start + 1);
}

// Asking takes a word off the stream when there is one, so after a false answer that word is gone
// for later readers.
bool atEnd(std::istringstream& in) {
    std::string word;
    return !(in >> word);
}

// The name becomes a file name, so dots and path separators are refused. The spelled-out ranges do
// not depend on the locale, as isalnum would.
bool isSafeShotName(const std::string& name) {
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// Accepts names joined by single slashes. A slash at either end or a double one would make an
// empty name, and a blank would split the path into two script words.
bool isNodePath(const std::string& path) {
    if (path.empty() || path.size() > 256 || path.front() == '/' || path.back() == '/' ||
        path.find("//") != std::string::npos) {
        return false;
    }
    return std::none_of(path.begin(), path.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// Reads the words after the time; an empty text when they are fine, else what is wrong.
std::string readCommand(std::istringstream& in, HostCommand& command) {
    static const std::map<std::string, Kind> kSimple = {
        {"back", Kind::Back}, {"menu", Kind::Menu}, {"background", Kind::Background}, {"foreground", Kind::Foreground},
        {"developer", Kind::Developer}};
    static const std::map<std::string, Kind> kTouches = {
        {"down", Kind::TouchDown}, {"move", Kind::TouchMove}, {"up", Kind::TouchUp}};
    std::string verb;
    in >> verb;
    // A verb from this table is complete by itself, so a further word is an error rather than
    // being ignored.
    if (const auto simple = kSimple.find(verb); simple != kSimple.end()) {
        command.kind = simple->second;
        return atEnd(in) ? "" : verb + " takes no arguments";
    }
    if (verb == "tap") {
        // The words are kept as text because they may be read twice: first as a point, then, if
        // that fails, from the start again as a node path.
        const std::string words = rest(in);
        std::istringstream point(words);
        command.kind = Kind::Tap;
        if (readPoint(point, command.point) && atEnd(point)) return "";
        std::istringstream path(words);
        std::string first, second;
        path >> first;
        // A lone word that begins like a number is taken for a broken point: "tap 360" is refused
        // here instead of failing later as a node called "360". A node path that begins with a
        // digit or "-" therefore cannot be tapped.
        if (first.empty() || std::isdigit(static_cast<unsigned char>(first[0])) || first[0] == '-' ||
            (path >> second)) {
            return "tap needs <x> <y> or a node path";
        }
        command.kind = Kind::TapNode;
        command.text = first;
        return isNodePath(first) ? "" : "tap needs <x> <y> or a node path";
    }
    if (verb == "touch") {
        std::string phase;
        in >> phase;
        const auto touch = kTouches.find(phase);
        if (touch == kTouches.end()) return "touch needs down, move or up";
        command.kind = touch->second;
        return readInt(in, command.id) && readPoint(in, command.point) && atEnd(in) ? "" : "touch needs <id> <x> <y>";
    }
    if (verb == "shot") {
        command.kind = Kind::Shot;
        // Taking the whole rest of the line lets the name check refuse a second word, since a
        // blank is not among its characters.
        command.text = rest(in);
        return isSafeShotName(command.text) ? "" : "shot needs a name of letters, digits, '_' or '-'";
    }
    if (verb == "answer") {
        command.kind = Kind::Answer;
        if (!readInt(in, command.id)) return "answer needs <action>";
        // The text is optional and may hold blanks; with none given it is empty, which is
        // accepted.
        command.text = rest(in);
        return "";
    }
    if (verb == "callback" || verb == "native") {
        // The two verbs share one form and differ only in the kind stored.
        command.kind = verb == "callback" ? Kind::Callback : Kind::Native;
        if (!readInt(in, command.id) || !readInt(in, command.value)) return verb + " needs <action> <value>";
        command.text = rest(in);
        return "";
    }
    if (verb == "text") {
        command.kind = Kind::Text;
        command.text = rest(in);
        if (command.text.empty() || command.text.size() > 256) return "text needs 1 to 256 bytes of text";
        std::u32string chars;
        // The decoded characters are thrown away; the conversion runs only to find out whether the
        // bytes are valid UTF-8.
        return engine::utf8::toUtf32(command.text, chars) ? "" : "text needs valid UTF-8";
    }
    if (verb == "scene") {
        command.kind = Kind::Scene;
        return readInt(in, command.id) && atEnd(in) ? "" : "scene needs <number>";
    }
    if (verb == "server") {
        command.kind = Kind::Server;
        command.text = rest(in);
        // Only an empty line is refused here. The switch and its arguments pass on unread, so a
        // misspelled switch still parses.
        return command.text.empty() ? "server needs a switch" : "";
    }
    if (verb == "store") {
        command.kind = Kind::Store;
        std::string flag;
        in >> command.text >> flag;
        if (command.text != "ok" && command.text != "cancel" && command.text != "fail") {
            return "store needs ok, cancel or fail";
        }
        // The flag stays empty when the line has no second word. "store ok sandbox" gives value 1,
        // while "store cancel sandbox" is refused.
        if (!flag.empty() && (flag != "sandbox" || command.text != "ok")) return "store takes sandbox only after ok";
        command.value = flag == "sandbox" ? 1 : 0;
        return atEnd(in) ? "" : "store takes ok [sandbox], cancel or fail";
    }
    if (verb == "video") {
        command.kind = Kind::Video;
        in >> command.text;
        if (command.text != "rewarded" && command.text != "closed" && command.text != "none") {
            return "video needs rewarded, closed or none";
        }
        return atEnd(in) ? "" : "video takes rewarded, closed or none";
    }
    if (verb == "social") {
        command.kind = Kind::Social;
        std::string outcome;
        in >> outcome;
        const std::string name = rest(in);
        if (outcome == "ok") {
            // Outcome and name travel together in one text: "social ok Ann Lee" is stored as "ok
            // Ann Lee", so the name begins after the first blank.
            command.text = "ok " + name;
            return name.empty() || name.size() > 64 ? "social ok needs a name of at most 64 characters" : "";
        }
        command.text = outcome;
        if (outcome != "fail" && outcome != "cancel") return "social needs ok <name>, fail or cancel";
        return name.empty() ? "" : "social " + outcome + " takes no name";
    }
    if (verb == "expect") {
        std::string what;
        in >> what;
        if (what == "scene") {
            command.kind = Kind::ExpectScene;
            return readInt(in, command.id) && atEnd(in) ? "" : "expect scene needs <number>";
        }
        if (what == "visible") {
            command.kind = Kind::ExpectVisible;
            in >> command.text;
            return isNodePath(command.text) && atEnd(in) ? "" : "expect visible needs a node path";
        }
        if (what == "goods") {
            command.kind = Kind::ExpectGoods;
            in >> command.text;
            // The cast to unsigned char matters: isalnum is undefined for negative values, which
            // bytes above 127 can be where char is signed.
            const bool id = !command.text.empty() && command.text.size() <= 32 &&
                            std::all_of(command.text.begin(), command.text.end(),
                                        [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
            return id && readInt(in, command.value) && command.value >= 0 && atEnd(in)
                       ? ""
                       : "expect goods needs <id> <count of 0 or more>";
        }
        return "expect needs scene, visible or goods";
    }
    if (verb == "drag") {
        command.kind = Kind::Drag;
        // An end takes one word or two, so the words are collected first and walked with an index.
        // In "drag 100 200 list/row 0.5" the start takes two words, the end takes "list/row", and
        // one word is left for the length.
        std::vector<std::string> words;
        for (std::string word; in >> word;) words.push_back(word);
        size_t at = 0;
        // An end: two numbers (a point) or one node path.
        auto end = [&words, &at](engine::Vec2& point, std::string& node) {
            if (at >= words.size()) return false;
            // With a single word left there is no pair to try, and the empty text makes readPoint
            // fail, which leads on to the node path.
            std::istringstream pair(at + 1 < words.size() ? words[at] + " " + words[at + 1] : std::string());
            if (readPoint(pair, point)) {
                at += 2;
                return true;
            }
            // As with tap, a word that begins like a number is not accepted as a node, so a point
            // with one number missing is reported.
            if (!isNodePath(words[at]) || std::isdigit(static_cast<unsigned char>(words[at][0])) || words[at][0] == '-') {
                return false;
            }
            node = words[at++];
            return true;
        };
        double seconds = 0;
        // The start must be read before the end because both move the same index. Exactly one
        // word, the length, must then remain.
        if (!end(command.point, command.text) || !end(command.to, command.toText) || at + 1 != words.size()) {
            return "drag needs <from> <to> <seconds> (each end <x> <y> or a node path)";
        }
        std::istringstream length(words[at]);
        if (!readNumber(length, seconds) || seconds <= 0 || seconds > 60) return "a drag lasts above 0, up to 60 s";
        command.timeout = seconds;
        return "";
    }
    if (verb == "clock") {
        command.kind = Kind::Clock;
        std::string word;
        in >> word;
        static const std::map<char, double> kUnits = {{'s', 1}, {'m', 60}, {'h', 3600}, {'d', 86400}};
        double unit = 1;
        // The unit is the last character and is cut off before the number is read: "+2h" becomes
        // "+2" with a unit of 3600, giving 7200 seconds. Without a unit letter the number counts
        // seconds.
        if (!word.empty() && kUnits.count(word.back())) {
            unit = kUnits.at(word.back());
            word.pop_back();
        }
        // A missing "+" or a bare "+" gives an empty text here, so both fail in the number check
        // below.
        std::istringstream number(word.size() > 1 && word[0] == '+' ? word.substr(1) : std::string());
        double amount = 0;
        if (!readNumber(number, amount) || amount <= 0 || amount * unit > 365 * 86400.0) {
            return "clock needs +<duration> (<n>[s|m|h|d], at most a year)";
        }
        command.timeout = amount * unit;
        return atEnd(in) ? "" : "clock takes only +<duration>";
    }
    return verb.empty() ? "a command is missing" : "unknown command \"" + verb + "\"";
}

// A relative time "+<seconds>"; false when the word is not one.
bool readRelative(const std::string& word, double& out) {
    // Requiring a digit or a dot after the "+" keeps out a second sign, as in "+-5", which the
    // number reader would otherwise have to judge.
    if (word.size() < 2 || word[0] != '+' || !(std::isdigit(static_cast<unsigned char>(word[1])) || word[1] == '.')) {
        return false;
    }
    std::istringstream in(word.substr(1));
    return readNumber(in, out) && out >= 0.0;
}

}  // namespace

// A bad line adds its error and parsing goes on, so one pass reports the problems of the whole
// script. Callers must look at errors, since the commands that did read are returned beside them.
HostScript HostScript::parse(const std::string& text) {
    HostScript script;
    std::istringstream lines(text);
    std::string line;
    int part = 0;
    double previous = 0.0;  // the previous line's time in the part
    double latest = 0.0;    // the latest time of the part so far
    for (int number = 1; std::getline(lines, line); ++number) {
        // The cut comes before the words are looked at, so a "#" cannot be part of a typed text or
        // an answer.
        line = line.substr(0, line.find('#'));
        std::istringstream in(line);
        std::string first;
        // Skipped lines still advance the number, so errors name the line as it stands in the
        // file.
        if (!(in >> first)) continue;
        std::string error;
        double seconds = 0.0;
        if (first == "until") {
            HostCommand until;
            until.kind = Kind::Until;
            until.part = part;
            // The wait begins at the latest time, not the previous one: after "at 5" and then "at
            // 2" it begins at 5, so the part's commands come before it.
            until.at = latest;
            until.timeout = kDefaultUntilTimeout;
            std::string what;
            in >> what;
            bool read = false;
            if (what == "scene") {
                read = readInt(in, until.id);
            } else if (what == "visible") {
                until.kind = Kind::UntilVisible;
                read = static_cast<bool>(in >> until.text) && isNodePath(until.text);
            } else if (what == "idle") {
                until.kind = Kind::UntilIdle;
                read = true;
            }
            if (!read) {
                error = "until needs scene <number>, visible <node path> or idle, then [<timeout>]";
            } else if (!atEnd(in)) {
                // The atEnd test has already swallowed the timeout word, so the line is read
                // afresh. For "until scene 12 30" three words are skipped and 30 is read; "idle"
                // has no argument, so two are enough.
                std::istringstream again(line);
                std::string skip;
                again >> skip >> skip;
                if (what != "idle") again >> skip;
                if (!readNumber(again, until.timeout) || until.timeout <= 0.0 || !atEnd(again)) {
                    error = "until's timeout is a number of seconds above 0";
                }
            }
            if (error.empty()) {
                script.commands.push_back(until);
                // Only an until that was read opens a new part, whose times start from 0. After a
                // faulty one, the lines that follow stay in the old part.
                ++part;
                previous = latest = 0.0;
            }
        } else if (first == "seed" || first == "start") {
            double value = 0;
            const double most = first == "seed" ? 4294967295.0 : 4102444800.0;  // 2100-01-01
            // The upper bound for seed is the largest 32-bit unsigned value, so the cast below
            // loses nothing. These lines leave part and times alone, and a repeated one replaces
            // the earlier value.
            if (!readNumber(in, value) || value < 0 || value > most || value != std::floor(value) || !atEnd(in)) {
                error = first == "seed" ? "seed needs a whole number, 0 to 4294967295"
                                        : "start needs unix seconds, 0 to 4102444800";
            } else if (first == "seed") {
                script.hasSeed = true;
                script.seed = static_cast<uint32_t>(value);
            } else {
                script.hasStart = true;
                script.start = static_cast<int64_t>(value);
            }
        } else if (first == "end") {
            std::string word;
            double at = 0.0;
            if (!(in >> word)) {
                error = "end needs a time";
            } else if (readRelative(word, seconds)) {
                // Counts from the last timed command: after one at 3, "end +2" stops at 5. The end
                // line does not move that time itself.
                at = previous + seconds;
            } else {
                std::istringstream number(word);
                if (!readNumber(number, at) || at < 0.0) error = "a time of 0 or more seconds is missing";
                else if (part > 0) error = "after an until, end takes a time +<seconds>";
            }
            if (error.empty() && !atEnd(in)) error = "end takes only a time";
            if (error.empty()) {
                script.hasEnd = true;
                script.endPart = part;
                script.end = at;
            }
        } else {
            double at = 0.0;
            if (readRelative(first, seconds)) {
                // A relative time skips the part check further down the chain, which is what makes
                // it usable after an until.
                at = previous + seconds;
            } else if (first != "at" && first[0] != '+') {
                // A malformed "+" word passes this test and is reported by the next one as a
                // missing time, not as an unknown line.
                error = "a line begins with \"at\", \"+<seconds>\", \"until\", \"end\", \"seed\" or \"start\"";
            } else if (first != "at" || !readNumber(in, at) || at < 0.0) {
                error = "a time of 0 or more seconds is missing";
            } else if (part > 0) {
                error = "after an until, lines are timed +<seconds>";
            }
            if (error.empty()) {
                HostCommand command;
                command.part = part;
                command.at = at;
                error = readCommand(in, command);
                if (error.empty()) {
                    script.commands.push_back(command);
                    // Times move only when the command was read, so a later "+" line counts from
                    // the last good one. After "at 5", "at 2" and "+1" the time is 3, while latest
                    // stays 5.
                    previous = at;
                    latest = std::max(latest, at);
                }
            }
        }
        if (!error.empty()) script.errors.push_back("line " + std::to_string(number) + ": " + error);
    }
    // Stability keeps file order for equal times, and so keeps an until behind the commands that
    // share its time. Sorting by part first also lets parts() read the highest part from the last
    // command.
    std::stable_sort(script.commands.begin(), script.commands.end(), [](const HostCommand& a, const HostCommand& b) {
        return a.part != b.part ? a.part < b.part : a.at < b.at;
    });
    return script;
}

// Pass a fresh command: fields the verb does not use keep their old contents, and a drag from a
// point would keep an old start node in text. After an error the command may be partly filled.
// Comments are not stripped, and part and at stay as the caller set them.
std::string HostScript::parseCommand(const std::string& words, HostCommand& command) {
    std::istringstream in(words);
    return readCommand(in, command);
}

HostScript HostScript::load(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        HostScript script;
        script.errors.push_back("cannot read the script " + path);
        return script;
    }
    std::stringstream text;
    // An empty file inserts nothing and leaves the text empty, which parses to a script without
    // commands or errors.
    text << file.rdbuf();
    return parse(text.str());
}

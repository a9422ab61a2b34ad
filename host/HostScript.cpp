#include "HostScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using Kind = HostCommand::Kind;

bool readNumber(std::istringstream& in, double& out) {
    std::string word;
    if (!(in >> word)) return false;
    std::istringstream number(word);
    double value = 0.0;
    if (!(number >> value) || !number.eof() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

bool readInt(std::istringstream& in, int& out) {
    double value = 0.0;
    if (!readNumber(in, value) || value != std::floor(value) || std::fabs(value) > 1e9) return false;
    out = static_cast<int>(value);
    return true;
}

bool readPoint(std::istringstream& in, engine::Vec2& out) {
    double x = 0.0, y = 0.0;
    if (!readNumber(in, x) || !readNumber(in, y)) return false;
    out = engine::Vec2(static_cast<float>(x), static_cast<float>(y));
    return true;
}

// The rest of the line without its leading blank.
std::string rest(std::istringstream& in) {
    std::string text;
    std::getline(in, text);
    const size_t start = text.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : text.substr(start);
}

bool atEnd(std::istringstream& in) {
    std::string word;
    return !(in >> word);
}

bool isSafeShotName(const std::string& name) {
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// Reads the words after "at <seconds>"; an empty text when they are fine, else what is wrong.
std::string readCommand(std::istringstream& in, HostCommand& command) {
    static const std::map<std::string, Kind> kSimple = {
        {"back", Kind::Back}, {"menu", Kind::Menu}, {"background", Kind::Background}, {"foreground", Kind::Foreground},
        {"developer", Kind::Developer}};
    static const std::map<std::string, Kind> kTouches = {
        {"down", Kind::TouchDown}, {"move", Kind::TouchMove}, {"up", Kind::TouchUp}};
    std::string verb;
    in >> verb;
    if (const auto simple = kSimple.find(verb); simple != kSimple.end()) {
        command.kind = simple->second;
        return atEnd(in) ? "" : verb + " takes no arguments";
    }
    if (verb == "tap") {
        command.kind = Kind::Tap;
        return readPoint(in, command.point) && atEnd(in) ? "" : "tap needs <x> <y>";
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
        command.text = rest(in);
        return isSafeShotName(command.text) ? "" : "shot needs a name of letters, digits, '_' or '-'";
    }
    if (verb == "answer") {
        command.kind = Kind::Answer;
        if (!readInt(in, command.id)) return "answer needs <action>";
        command.text = rest(in);
        return "";
    }
    if (verb == "callback" || verb == "native") {
        command.kind = verb == "callback" ? Kind::Callback : Kind::Native;
        if (!readInt(in, command.id) || !readInt(in, command.value)) return verb + " needs <action> <value>";
        command.text = rest(in);
        return "";
    }
    if (verb == "scene") {
        command.kind = Kind::Scene;
        return readInt(in, command.id) && atEnd(in) ? "" : "scene needs <number>";
    }
    return verb.empty() ? "a command is missing" : "unknown command \"" + verb + "\"";
}

}  // namespace

HostScript HostScript::parse(const std::string& text) {
    HostScript script;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        line = line.substr(0, line.find('#'));
        std::istringstream in(line);
        std::string first;
        if (!(in >> first)) continue;
        std::string error;
        double seconds = 0.0;
        if (first != "at" && first != "end") {
            error = "a line begins with \"at\" or \"end\"";
        } else if (!readNumber(in, seconds) || seconds < 0.0) {
            error = "a time of 0 or more seconds is missing";
        } else if (first == "end") {
            if (atEnd(in)) {
                script.hasEnd = true;
                script.end = seconds;
            } else {
                error = "end takes only a time";
            }
        } else {
            HostCommand command;
            command.at = seconds;
            error = readCommand(in, command);
            if (error.empty()) script.commands.push_back(command);
        }
        if (!error.empty()) script.errors.push_back("line " + std::to_string(number) + ": " + error);
    }
    std::stable_sort(script.commands.begin(), script.commands.end(),
                     [](const HostCommand& a, const HostCommand& b) { return a.at < b.at; });
    return script;
}

HostScript HostScript::load(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        HostScript script;
        script.errors.push_back("cannot read the script " + path);
        return script;
    }
    std::stringstream text;
    text << file.rdbuf();
    return parse(text.str());
}

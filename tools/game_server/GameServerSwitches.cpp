// The server's switches: one line each, set by the host's script ("server <switch> ...") or
// the control path ("/_control/switch"). PROTOCOL.md lists them.
#include "GameServer.h"

#include <sstream>

namespace game_server {

namespace {

bool readInt(std::istringstream& in, int& out, int low, int high) {
    std::string word;
    if (!(in >> word)) return false;
    char* end = nullptr;
    const long value = std::strtol(word.c_str(), &end, 10);
    if (end == word.c_str() || *end != '\0' || value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}

bool atEnd(std::istringstream& in) {
    std::string word;
    return !(in >> word);
}

}  // namespace

std::string GameServer::setSwitch(const std::string& line) {
    std::lock_guard<std::mutex> guard(_lock);
    return applySwitch(line);
}

std::string GameServer::applySwitch(const std::string& line) {
    std::istringstream in(line);
    std::string name;
    in >> name;
    if (name == "rt") {
        // rt <command> <code> [<count>]: the command's next answers carry that "rt".
        Fault fault;
        fault.kind = "rt";
        if (!(in >> fault.command) || _commands.count(fault.command) == 0) return "rt needs a known command";
        if (!readInt(in, fault.rt, -1000000, 1000000)) return "rt needs a result code";
        if (!atEnd(in)) {
            std::istringstream again(line);
            std::string skip;
            again >> skip >> skip >> skip;
            if (!readInt(again, fault.remaining, 1, 1000) || !atEnd(again)) return "rt's count is 1 to 1000";
        }
        _faults.push_back(fault);
        return "";
    }
    if (name == "force_version") {
        // force_version <version>: "checkversion" names it as the lowest version allowed.
        std::string version;
        in >> version;
        if (version.empty() || version.size() > 32 || !atEnd(in)) return "force_version needs one version";
        _update.forceVersion = version;
        return "";
    }
    if (name == "package") return applyPackageSwitch(in);
    if (name == "digest_mismatch") {
        // The offer names a digest the package's bytes do not have.
        if (!_update.package || !atEnd(in)) return "digest_mismatch needs an offered package";
        _update.sha256 = std::string(64, '0');
        return "";
    }
    if (name == "cut_download") {
        int bytes = 0;
        if (!readInt(in, bytes, 0, 1 << 30) || !atEnd(in)) return "cut_download needs a number of bytes";
        _update.cutAfter = bytes;
        return "";
    }
    if (name == "hold_download") {
        if (!atEnd(in)) return "hold_download takes no arguments";
        _update.holdDownload = true;
        return "";
    }
    if (name == "ignore_ranges") {
        std::string state;
        in >> state;
        if (!(state.empty() || state == "on" || state == "off") || !atEnd(in)) return "ignore_ranges takes on or off";
        _update.ignoreRanges = state != "off";
        return "";
    }
    return name.empty() ? "a switch is missing" : "unknown switch \"" + name + "\"";
}

}  // namespace game_server

#pragma once
// The game-server settings of the resource pack, "config/network.json", shared by the client
// and the loopback game server:
//
//   {"aesKey": "...", "aesIv": "...", "tripleDesKey": "...", "tripleDesIv": "...",
//    "evenMask": 90, "oddMask": 165, "applicationId": "...", "appUserPassword": "...",
//    "liveBaseUrl": "http://127.0.0.1:8480", "accountBaseUrl": "http://127.0.0.1:8480"}
//
// Every member is optional; a missing one, or one not of its form, takes the default below
// (a form error is logged by the member's name, never by its value). Forms: AES key and IV 16
// lower-case letters or digits; triple-DES key 24 of them, its IV 8 decimal digits; mask bytes
// 0..255; application id 10 printable characters; the app-user password 8 letters; the bases
// absolute http(s) addresses (one trailing "/" dropped).
//
// The defaults are throw-away values of this project: a pack that talks to a real server
// carries its own. No value read here is ever logged.
//
// current() reads the pack file once (found through FileUtils) and keeps it until the reset
// registry runs; overrideBases() (the host's --server-url, the in-process server) replaces both
// bases of the kept settings. Main thread for current()/overrideBases(); parse() anywhere.
#include <string>

struct NetworkSettings {
    static constexpr const char* kFile = "config/network.json";
    static constexpr int kDefaultPort = 8480;

    std::string aesKey = "k7q2m9x4t1v8c3za";
    std::string aesIv = "p4n8w2r6y1u5e9ib";
    std::string tripleDesKey = "d3f7h1j5l9n2q6s0u4w8y2a6";
    std::string tripleDesIv = "31415926";
    unsigned char evenMask = 0x5A;
    unsigned char oddMask = 0xA5;
    std::string applicationId = "SALON00001";
    std::string appUserPassword = "guestpwd";
    std::string liveBaseUrl = "http://127.0.0.1:8480";
    std::string accountBaseUrl = "http://127.0.0.1:8480";

    // The settings of a JSON text; a text that does not parse gives the defaults (logged).
    static NetworkSettings parse(const std::string& text);
    // The pack's settings, read on first use.
    static const NetworkSettings& current();
    // Both bases of current() become this address (refused, logged, when it is not an absolute
    // http(s) address); survives until the reset registry runs.
    static bool overrideBases(const std::string& url);
    // An absolute http(s) address with a host and no blanks or control characters.
    static bool isHttpAddress(const std::string& url);
};

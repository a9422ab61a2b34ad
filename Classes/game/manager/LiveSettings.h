#pragma once
// The live services' settings of the resource pack, "config/live.json":
//
//   {"trackingUrl": "", "trackingSignKey": "3f9a0c7e51b2d684",
//    "mailCacheKey": "m4c1k8e2y6s0t3a9", "mailCacheIv": "v7i1x5q9c3e8n2r6",
//    "energyRefillSeconds": 360, "mailPollSeconds": 120, "adBusySeconds": 30,
//    "storeVariant": "google"}
//
// Every member is optional; a missing one, or one out of its form, takes the default below
// (logged by the member's name, never by its value).
//   trackingUrl        the tracking service's base ("http://host:port"; "/track.do" is added);
//                      empty: tracking is off (events are built and recorded, nothing is
//                      posted). The host points it at the loopback game server.
//   trackingSignKey    16 lower-case hexadecimal characters, appended to the body before the
//                      digest of the "sign" header. Never logged.
//   mailCacheKey/Iv    the AES-128-CBC key and IV of the mail cache (16 printable characters
//                      each). Never logged.
//   energyRefillSeconds one energy point every so many seconds (1..86400).
//   mailPollSeconds    the mail list is asked for every so many seconds (1..86400).
//   adBusySeconds      how long the busy layer of a started rewarded video waits for the
//                      platform's outcome (reward or early close) before it goes (1..86400).
//   storeVariant       which validation commands a store purchase is checked with: "google"
//                      ("cashbuyg" for a product, "cashgiftg" for a package) or "amazon"
//                      ("cashbuya", "cashgifta").
//
// current() reads the pack file once and keeps it until the reset registry runs;
// setTrackingUrl() replaces the kept tracking base (the host's in-process server, tests).
// Main thread only.
#include <string>

struct LiveSettings {
    static constexpr const char* kFile = "config/live.json";

    std::string trackingUrl;
    std::string trackingSignKey = "3f9a0c7e51b2d684";
    std::string mailCacheKey = "m4c1k8e2y6s0t3a9";
    std::string mailCacheIv = "v7i1x5q9c3e8n2r6";
    int energyRefillSeconds = 360;
    int mailPollSeconds = 120;
    int adBusySeconds = 30;
    std::string storeVariant = "google";

    static LiveSettings parse(const std::string& text);
    static const LiveSettings& current();
    // Replaces the kept tracking base; refused (logged) unless empty or an http(s) address.
    static bool setTrackingUrl(const std::string& url);
};

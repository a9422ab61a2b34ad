#pragma once
// The event-tracking bridge. For now it records each tracking call in order (the live
// client sends them); tests read and clear the record.
//
//   QuillmereHelper::trackSingleEvent({"claimOutfits", goodsId});
//   QuillmereHelper::sendGoodsGet("1001", 200, 9);
#include <string>
#include <vector>

class QuillmereHelper {
public:
    // One recorded call: its name ("trackSingleEvent", "sendGoodsGet", "sendGoodsCost") and
    // its arguments as texts, in order.
    struct Call {
        std::string name;
        std::vector<std::string> args;
        // trackSingleEvent: the player's frontier stage sent as the event's level
        // (ChapterModel::getMaxOpenNode; "10000" while the chapter list is empty).
        std::string level;
    };

    // One event: the first text is the action, the others its parameters (at most 8 used).
    static void trackSingleEvent(const std::vector<std::string>& actionAndParameters);
    // Goods received, by way (8 crafted, 9 bought, ...).
    static void sendGoodsGet(const std::string& id, int count, int way);
    // Goods spent, by way, with a detail text.
    static void sendGoodsCost(const std::string& id, int count, int way, const std::string& detail);

    static const std::vector<Call>& recordedCalls();
    static void clearRecordedCalls();
};

// The contest model's readers of server replies and design texts: a "comgettops",
// "comgetversus" or "getcomwork" answer read into the model's records (the first byte chooses
// which), and every design text the answer carries drawn onto five nail sprites and a hand,
// which are then drawn once. Nothing may read past a text or a reply, and a top list never
// holds more entries than the reply sent.
#include "engine/base/RefPtr.h"
#include "engine/data/JsonTree.h"
#include "framework/sprite/ZQSprite.h"
#include "game/competition/CompetitionModel.h"
#include "data/Singleton.h"
#include "support/FuzzSupport.h"

#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

SALON_FUZZ_SET_UP(salon_fuzz::Needs::GL)

namespace {

void draw(const std::string& collection) {
    engine::RefPtr<ZQSprite> hand(ZQSprite::create());
    std::vector<ZQSprite*> nails;
    for (int i = 0; i < 5; ++i) {
        ZQSprite* nail = ZQSprite::create();
        hand->addChild(nail);
        nails.push_back(nail);
    }
    CompetitionModel::createNailByCollection(nails, collection, hand.get());
    // Drawn twice: the second design replaces the first.
    CompetitionModel::createNailByCollection(nails, collection, nullptr);
    salon_fuzz::runFrames(hand.get(), 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::GL);
    salon_fuzz::resetEngine();
    if (size == 0) return 0;
    {
        salon_fuzz::QuietLog quiet;
        const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
        CompetitionModel& model = *morvaxen::Singleton<CompetitionModel>::getInstance();
        for (const char* id : {"301", "401", "501"}) model.addCompetition(id);
        std::unique_ptr<engine::JsonTree> tree = engine::JsonTree::parse(text);
        if (!tree) {
            draw(std::string(text));
        } else {
            const engine::JsonNode reply = tree->root();
            switch (data[0] % 3) {
                case 0:
                    model.onComgettops(0, &reply, data[0] & 4);
                    for (const char* id : {"301", "401", "501"}) {
                        const engine::JsonNode sent = reply.item("comtops_map").item(id);
                        if (model.getRankList(id).size() > (sent.isArray() ? sent.size() : 0)) std::abort();
                        for (const CompetitionPlayerData& player : model.getRankList(id)) draw(player.collection);
                    }
                    break;
                case 1:
                    model.onComgetversus(0, &reply);
                    draw(reply.item("playera").getString("collection"));
                    break;
                default:
                    model.onGetcomwork(0, &reply);
                    if (const CompetitionData* own = model.getCompetitionById("301")) draw(own->myCollection);
                    break;
            }
        }
        model.clearData();
        salon_fuzz::resetEngine();
    }
    return 0;
}

// The mail manager's readers of server replies: one JSON document {"list": maillist data,
// "detail": maildetail data, "reward": getmailreward data, "rt": n} handed to the list, the
// detail and the claim handlers of the first mail the list gave.
#include "data/GameData.h"
#include "data/Singleton.h"
#include "game/manager/MailManager.h"
#include "support/FuzzSupport.h"

#include "engine/data/JsonTree.h"

#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::Engine);
    salon_fuzz::QuietLog quiet;
    std::unique_ptr<engine::JsonTree> tree =
        engine::JsonTree::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!tree) return 0;
    const engine::JsonNode root = tree->root();
    MailManager& mail = *MailManager::getInstance();
    mail.clear();
    const engine::JsonNode list = root.item("list");
    mail.onMailList(root.getInt("rt", 0), &list);
    if (!mail.getMails().empty()) {
        const MailData first = mail.getMails().front();
        const engine::JsonNode detail = root.item("detail");
        mail.onMailDetail(root.getInt("rt", 0), &detail, first.id, first.type);
        const engine::JsonNode reward = root.item("reward");
        mail.onMailReward(root.getInt("rt", 0), &reward, first.id, first.type);
        mail.onMailReward(root.getInt("rt", 0), &reward, first.id, first.type);
    }
    return 0;
}

#pragma once
// The game-server client: the one way the models and scenes send a server command.
//
//   engine::ValueMap params{{"age", engine::Value(age)}};
//   morvaxen::Singleton<ChatByNet>::getInstance()->sendMessage("questionnaire", params,
//       [](int code, void* data) { ... }, true, NetworkData(), true);
//
// The callback gets the result code (0 success, -1 no answer, other values server codes) and
// an untyped pointer to the reply's parsed "data" object (an engine::JsonNode*, valid only
// during the callback; null without an answer).
//
// This client reaches no server yet: sendMessage shows the busy layer when asked ("SmallLoading"
// with a bool* true), adds "code" when asked (never overwriting), and on the next frame
// answers as a client whose request got no answer: the busy layer hidden again, then the
// callback with -1 and no data. Main thread only.
#include "framework/utils/MorvaxenSingleton.h"
#include "network/NetworkData.h"

#include "engine/base/Value.h"

#include <functional>
#include <string>

class ChatByNet {
public:
    using Callback = std::function<void(int code, void* data)>;

    void sendMessage(const std::string& command, engine::ValueMap& params, const Callback& callback,
                     bool showLoading, NetworkData options, bool addCode);
    // "updatestamin" with the user code, the busy layer and the default options.
    void sendUpdatestamin(const Callback& callback);
};

#pragma once
// The options of one server request, passed by value with it.
#include <functional>

struct NetworkData {
    // Carried with the request, never read.
    bool optionA = true;
    bool optionB = false;
    // Add a one-time transaction id "tranid" (cleared once added).
    bool addTranid = true;
    // Show the game-error tip when the server answers with an error code.
    bool showErrorTip = true;
    // Send "tm" as 0 instead of the time now.
    bool zeroTime = false;
    // Offered by the reconnect dialog when no answer came; sendMessage fills it.
    std::function<void()> retry;
    // Set by the client, not by callers: this request showed the busy layer, so its reply
    // counts the layer down (the layer goes with the last such reply).
    bool countsBusy = false;
};

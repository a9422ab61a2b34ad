#pragma once
// The stage and contest result view that the nail scene opens on "EVENT_SHOWNAILRESULT" with
// the stage answer's data. Small form: a card closed by a tap, which keeps the answer's "rt"
// and the number of its members so that callers can be checked; the stars, the score and the
// ways on come with the result screens.
#include "game/nail/NailCardDialog.h"

namespace engine {
class JsonNode;
}  // namespace engine

class NailResultView : public NailCardDialog {
public:
    // A new view for the answer, added to the current base scene at depth 2 and shown; null
    // (logged) without a current scene.
    static NailResultView* showView(const engine::JsonNode& data);

    int getResultCode() const { return _resultCode; }
    size_t getDataSize() const { return _dataSize; }

private:
    int _resultCode = -1;
    size_t _dataSize = 0;
};

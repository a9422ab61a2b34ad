// The rich-text markup of table texts: shown at once and revealed word by word, then
// skipped. Every element shown is one the markup produced.
#include "utils/MyRichText.h"
#include "support/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::Engine);
    salon_fuzz::QuietLog quiet;
    const std::string markup(reinterpret_cast<const char*>(data), size);
    MyRichText* text = MyRichText::create(markup);
    if (!text) std::abort();
    text->retain();
    const bool parsed = text->refreshContent();
    if (!parsed && text->getElementCount() != 0) std::abort();
    const size_t shown = text->getElementCount();
    int done = 0;
    text->splitContent([&done] { ++done; });
    text->skip();
    if (shown > 0 && done != 1) std::abort();
    text->release();
    salon_fuzz::resetEngine();
    return 0;
}

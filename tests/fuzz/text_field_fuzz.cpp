// The text field's keyboard input (engine::input::text on Linux, the platform keyboard on a
// device): the first byte sets the maximum length, the rest is typed in pieces split at 0xff
// bytes, with 0xfe meaning the delete key. The field's text must stay valid UTF-8 within its
// length whatever is typed.
#include "engine/base/RefPtr.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/TextField.h"
#include "engine/text/Utf8.h"
#include "support/FuzzSupport.h"

#include <cstdlib>
#include <string>

SALON_FUZZ_SET_UP(salon_fuzz::Needs::Engine)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::Engine);
    salon_fuzz::QuietLog quiet;
    if (size == 0) return 0;
    engine::Label* label = engine::Label::create();
    engine::RefPtr<engine::TextField> field(engine::TextField::create(label, "placeholder", engine::Size(200, 40)));
    if (!field) std::abort();
    const size_t limit = data[0] % 40;
    field->setMaxLength(limit);
    std::string piece;
    auto type = [&] {
        field->insertText(piece);
        piece.clear();
    };
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == 0xff) {
            type();
        } else if (data[i] == 0xfe) {
            type();
            field->deleteBackward();
        } else {
            piece += static_cast<char>(data[i]);
        }
    }
    type();
    std::u32string chars;
    if (!engine::utf8::toUtf32(field->getString(), chars)) std::abort();
    if (limit > 0 && chars.size() > limit) std::abort();
    for (char32_t c : chars) {
        if (c < 0x20 || c == 0x7f) std::abort();
    }
    return 0;
}

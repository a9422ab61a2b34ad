// The utilities' parsers of outside texts: splits, parameter strings (the Java side's user
// information), display shortening, digits, colours, text-to-number conversion and the
// data-text formatter.
#include "support/FuzzSupport.h"
#include "utils/AnyValue.h"
#include "utils/StringUtils4Me.h"
#include "utils/TextFormat.h"
#include "utils/TimeUtils.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::Files);
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The separator is the input's own first one to three bytes, so it is sure to occur in the
    // text: a first byte of 59 gives 1 + 59 % 3 = 3 bytes. substr() stops at the end of a shorter
    // input, and an empty one uses ";".
    const std::string separator = size > 0 ? text.substr(0, 1 + data[0] % 3) : ";";
    size_t joined = 0;
    const std::vector<std::string> pieces = StringUtils4Me::split(text, separator);
    for (const std::string& piece : pieces) joined += piece.size();
    // A split may only drop separators, so its pieces together can never hold more bytes than the
    // text did.
    if (joined > text.size()) std::abort();
    (void)StringUtils4Me::split(text, size > 0 ? static_cast<char>(data[size - 1]) : ';');
    (void)StringUtils4Me::splitParameterString(text);
    const std::string shortened = StringUtils4Me::subLongString(text, size > 0 ? data[0] % 16 : 0, "...");
    // The 3 is the length of "...", the most a text may grow, even when nothing is cut off.
    if (shortened.size() > text.size() + 3) std::abort();
    (void)StringUtils4Me::getNumFromString(text);
    (void)StringUtils4Me::getRGBAFromStr(text);
    (void)StringUtils4Me::getRGBFromStr(text);
    (void)StringUtils4Me::csv2html(text);
    // Two of the results are wrapped again, so that numbers parsed from the text, huge ones
    // included, also pass through the number-to-text and float-to-int conversions.
    const AnyValue value(text);
    (void)value.asInt();
    (void)value.asByte();
    (void)value.asFloat();
    (void)value.asBool();
    (void)AnyValue(value.asDouble()).asString();
    (void)AnyValue(value.asFloat()).asInt();
    (void)TimeUtils::formatTimeHMS(value.asInt(), text);
    (void)TextFormat::format(text, {text, 7, -1});
    return 0;
}

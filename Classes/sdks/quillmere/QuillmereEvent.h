#pragma once
// One event of the tracking service: an action word and its parameters in order (the n-th,
// 1-based, is sent as "v<n>"). Copied freely and held by value.
#include <string>
#include <vector>

namespace engine {
class Value;
}  // namespace engine

class QuillmereEvent {
public:
    QuillmereEvent() = default;
    explicit QuillmereEvent(std::string action) : _action(std::move(action)) {}
    virtual ~QuillmereEvent() = default;
    QuillmereEvent(const QuillmereEvent&) = default;
    QuillmereEvent& operator=(const QuillmereEvent&) = default;

    const std::string& getAction() const { return _action; }
    void setAction(const std::string& action) { _action = action; }
    const std::vector<std::string>& getParams() const { return _params; }

    void addParam(const std::string& param) { _params.push_back(param); }
    // The value's text form, as the engine's value converts it.
    void addParam(const engine::Value& value);

    // The event's JSON object: {"action":..,"level":N,"time":"..","v1":..}, no white space,
    // strings escaped as JSON. "level" is the player's frontier stage (10000 before the
    // chapter model holds chapters); "time" the device's own clock in 64-bit seconds.
    std::string printInJsonFormat() const;

private:
    std::string _action;
    std::vector<std::string> _params;
};

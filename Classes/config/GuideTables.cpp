#include "config/GuideTables.h"

#include "config/CellValue.h"
#include "config/ConfigLists.h"

void Guide::InitData() {
    static const ConfigFields<Guide> fields = {
        {"name", &Guide::name},
        {"preTask", &Guide::preTask},
        {"trigger_type", &Guide::trigger_type},
        {"trigger_value", &Guide::trigger_value},
        {"beginStep", &Guide::beginStep},
        {"isSkip", &Guide::isSkip}};
    ConfigDataTemplateXml<Guide>::load("Guide", fields);
}

std::vector<int> Guide::triggerTypes() const { return config_lists::intEntries(trigger_type); }

std::string Guide::beginStepFor(int trigger) const {
    std::vector<int> triggers = triggerTypes();
    std::vector<std::string> steps = config_lists::entries(beginStep);
    for (size_t i = 0; i < triggers.size() && i < steps.size(); ++i) {
        if (triggers[i] == trigger) return steps[i];
    }
    return std::string();
}

void GuideStep::InitData() {
    static const ConfigFields<GuideStep> fields = {
        {"name", &GuideStep::name},
        {"guideId", &GuideStep::guideId},
        {"nextStep", &GuideStep::nextStep},
        {"isCrucialStep", &GuideStep::isCrucialStep},
        {"callFunc", &GuideStep::callFunc},
        {"arg", &GuideStep::arg},
        {"delayTime", &GuideStep::delayTime},
        {"note", &GuideStep::note},
        {"note2", &GuideStep::note2},
        {"notePos", &GuideStep::notePos},
        {"clickType", &GuideStep::clickType},
        {"haveHand", &GuideStep::haveHand},
        {"fingerRotate", &GuideStep::fingerRotate},
        {"transparency", &GuideStep::transparency},
        {"portrait", &GuideStep::portrait}};
    ConfigDataTemplateXml<GuideStep>::load("GuideStep", fields);
}

std::vector<const GuideStep*> GuideStep::chain(const std::string& first) {
    return followChain<GuideStep>("GuideStep", first, &GuideStep::nextStep);
}

float GuideStep::delaySeconds() const { return cell_value::toFloat(delayTime); }

float GuideStep::bubbleOffset() const {
    std::vector<float> values = config_lists::floatEntries(notePos);
    return values.size() >= 2 ? values[1] : 0.0f;
}

float GuideStep::maskOpacity() const { return transparency / 100.0f; }

void Help::InitData() {
    static const ConfigFields<Help> fields = {
        {"content", &Help::content},
        {"nextId", &Help::nextId},
        {"bg", &Help::bg}};
    ConfigDataTemplateXml<Help>::load("Help", fields);
}

std::vector<const Help*> Help::pages(const std::string& first) {
    return followChain<Help>("Help", first, &Help::nextId);
}

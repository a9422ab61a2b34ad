/*
 * Binds the columns of the guide, guide step and help tables to class members and gives the typed
 * reads on top of them. Each InitData hands its class's table description to the shared XML
 * loader. Cells that hold lists or optional numbers stay as text in the rows and are split or
 * converted on each call. A trigger leads through a guide row to the key of a first step, and from
 * such a key the step chain is walked; help pages are walked the same way.
 */
#include "config/GuideTables.h"

#include "config/CellValue.h"
#include "config/ConfigLists.h"

const ConfigTable<Guide>& Guide::table() {
    // Built on the first call and shared by later ones; each entry pairs a column name with the
    // member it fills.
    static const ConfigTable<Guide> table{"Guide",
                                          {{"name", &Guide::name},
                                           {"preTask", &Guide::preTask},
                                           {"trigger_type", &Guide::trigger_type},
                                           {"trigger_value", &Guide::trigger_value},
                                           {"beginStep", &Guide::beginStep},
                                           {"isSkip", &Guide::isSkip}}};
    return table;
}

void Guide::InitData() { ConfigDataTemplateXml<Guide>::load(table()); }

std::vector<int> Guide::triggerTypes() const { return config_lists::intEntries(trigger_type); }

std::string Guide::beginStepFor(int trigger) const {
    std::vector<int> triggers = triggerTypes();
    std::vector<std::string> steps = config_lists::entries(beginStep);
    // The two lists are matched by position, and the shorter one bounds the loop. With triggers 1
    // and 3 and steps "101" and "205", trigger 3 gives "205"; if a trigger is listed twice, the
    // first position wins.
    for (size_t i = 0; i < triggers.size() && i < steps.size(); ++i) {
        if (triggers[i] == trigger) return steps[i];
    }
    return std::string();
}

const ConfigTable<GuideStep>& GuideStep::table() {
    static const ConfigTable<GuideStep> table{"GuideStep",
                                              {{"name", &GuideStep::name},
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
                                               {"portrait", &GuideStep::portrait}}};
    return table;
}

void GuideStep::InitData() { ConfigDataTemplateXml<GuideStep>::load(table()); }

std::vector<const GuideStep*> GuideStep::chain(const std::string& first) {
    return followChain<GuideStep>("GuideStep", first, &GuideStep::nextStep);
}

float GuideStep::delaySeconds() const { return cell_value::toFloat(delayTime); }

float GuideStep::bubbleOffset() const {
    std::vector<float> values = config_lists::floatEntries(notePos);
    // A cell with the values 0 and 35 gives 35, while a single value is not taken as the offset.
    return values.size() >= 2 ? values[1] : 0.0f;
}

// The float divisor matters because the column is an int: 60 gives 0.6, where integer division
// would give 0. Nothing is clamped, so the cell has to lie in 0 to 100.
float GuideStep::maskOpacity() const { return transparency / 100.0f; }

const ConfigTable<Help>& Help::table() {
    static const ConfigTable<Help> table{"Help",
                                         {{"content", &Help::content}, {"nextId", &Help::nextId}, {"bg", &Help::bg}}};
    return table;
}

void Help::InitData() { ConfigDataTemplateXml<Help>::load(table()); }

std::vector<const Help*> Help::pages(const std::string& first) {
    return followChain<Help>("Help", first, &Help::nextId);
}

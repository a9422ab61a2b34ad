#pragma once
// The tutorial tables: Guide (when each guide starts and with which step), GuideStep (what
// a step points at, says and shows, and which step follows) and Help (the pages of the
// picture help).
#include "config/ConfigDataTemplateXml.h"

#include <string>
#include <vector>

// "configXml/Guide.xml": one row per guide; the key is the guide id in decimal.
class Guide {
public:
    std::string Key;
    std::string name;
    std::string preTask;
    std::string trigger_type;
    std::string trigger_value;
    std::string beginStep;
    bool isSkip = false;

    static void InitData();
    static const ConfigTable<Guide>& table();

    // The trigger numbers of "trigger_type" (1 main scene, 2 chapter scene, 3 nail scene,
    // 4 stage pop-up, 5 competition scene).
    std::vector<int> triggerTypes() const;
    // The first step for a trigger: the "beginStep" entry at the trigger's position in
    // "trigger_type"; "" when the guide has no such trigger (or no step at that position).
    std::string beginStepFor(int trigger) const;
};

// "configXml/GuideStep.xml": one row per step.
class GuideStep {
public:
    std::string Key;
    std::string name;
    std::string guideId;
    std::string nextStep;
    bool isCrucialStep = false;
    std::string callFunc;
    std::string arg;
    std::string delayTime;
    std::string note;
    std::string note2;
    std::string notePos;
    int clickType = 0;
    int haveHand = 0;
    int fingerRotate = 0;
    int transparency = 0;
    std::string portrait;

    static void InitData();
    static const ConfigTable<GuideStep>& table();

    // The steps from `first` along "nextStep" until "0", a missing step or a step already
    // visited. Borrowed records.
    static std::vector<const GuideStep*> chain(const std::string& first);
    // "delayTime" in seconds; 0 when empty.
    float delaySeconds() const;
    // The bubble's vertical offset: the second ";"-separated value of "notePos"; 0 when missing.
    float bubbleOffset() const;
    // The mask's opacity, 0 to 1: "transparency" per cent.
    float maskOpacity() const;
};

// "configXml/Help.xml": one row per page of picture help.
class Help {
public:
    std::string Key;
    std::string content;
    std::string nextId;
    std::string bg;

    static void InitData();
    static const ConfigTable<Help>& table();

    // The pages from `first` along "nextId" until "0", a missing page or a page already
    // visited. Borrowed records.
    static std::vector<const Help*> pages(const std::string& first);
};

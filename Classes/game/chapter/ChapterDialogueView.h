#pragma once
// The story dialogue: a full-screen overlay that plays a chain of Dialogue lines (from the
// first id along "nextId" until "0" or a line the table lacks). Each line is spoken at one of
// three places ("location" 1, 2, 3: the layers "person1" to "person3"), with the figure's
// pictures, a name plate, a background, sometimes a nail picture, and its text typed out one
// byte every 0.02 s, never showing part of a multi-byte character.
//
//   ChapterDialogueView::showView("1010101", [](bool skipped) { return true; }, true);
//
// Taps on the background (debounced "SKIP_DIALOGUE", 200 ms) finish the line being typed, or
// go on to the next line. The skip control, shown only when skippable, ends the chain at once.
// When the speaker changes, the one before stays behind it, grey at 0.95 of its layout scale;
// each new line's speaker draws above the others (depths from 1000 up). Place 3 has no
// speaker behind it. A line whose "location" is not 1 to 3 keeps the current speaker
// ("person1" before the first line).
//
// The end: close(skipped) hides "person1" and "person2" and calls the callback with true
// when skipped, false at the end of the chain. A callback answering true (or none) removes
// the view 0.01 s later with the music "Common:1"; false keeps it, taps and skip included
// (each ends it again and calls the callback again), until "EVENT_CLOSENAILPLOTRESULT"
// removes it 0.01 s later, or its scene goes. While in a scene it plays "Common:14" and is
// registered with the tutorial as "ChapterDialogueView". Main thread only.
#include "framework/widgets/ZQLayer.h"

#include <functional>
#include <string>

namespace engine {
class EventListenerCustom;
class Label;
class Node;
class Sprite;
}  // namespace engine
class Dialogue;
class ZQLayerJsonEx;
class ZQSprite;

class ChapterDialogueView : public ZQLayer {
public:
    using Callback = std::function<bool(bool skipped)>;

    static constexpr const char* kLayout = "game/json/Nailspeak.json";
    static constexpr const char* kCloseEvent = "EVENT_CLOSENAILPLOTRESULT";
    static constexpr const char* kTapKey = "SKIP_DIALOGUE";
    static constexpr long kTapMs = 200;
    static constexpr float kTypeStep = 0.02f;
    static constexpr float kRemoveDelay = 0.01f;
    static constexpr int kFirstDepth = 1000;

    // Made (null when the layer cannot be made or its layout does not load) and added to the
    // current scene at z 1; nothing is shown or called back on failure.
    static ChapterDialogueView* showView(const std::string& dialogueId, const Callback& callback, bool skippable);
    static ChapterDialogueView* create(const std::string& dialogueId, const Callback& callback, bool skippable);

    ChapterDialogueView(const std::string& dialogueId, Callback callback, bool skippable);
    ~ChapterDialogueView() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // The tap handlers of the background and the skip control.
    void onContinueClicked();
    void onSkipClicked();

    // --- what the screen shows (tests and the tutorial)
    const std::string& getDialogueId() const { return _dialogueId; }
    bool isTyping() const { return _typing; }
    engine::Node* getSpeaker(int location) const;
    engine::Node* getCurrentSpeaker() const { return _current; }
    engine::Node* getPreviousSpeaker() const { return _previous; }
    engine::Label* getContentLabel() const { return _contentLabel; }
    engine::Node* getContinueMark() const { return _continueMark; }
    engine::Node* getSkipControl() const { return _skipPanel; }
    ZQSprite* getBackground() const { return _background; }
    ZQLayerJsonEx* getLayout() const { return _layout; }

    // Whether a stage's story dialogue may be skipped: once shown in this run
    // (ChapterModel::dialogueShown) or once the stage is passed. Marks it shown.
    static bool takeSkippable(const std::string& chapterId, const std::string& stageId);
    // The longest prefix of text not longer than bytes that ends on a whole UTF-8 character.
    static std::string wholeCharacterPrefix(const std::string& text, size_t bytes);

private:
    void initJson(const char* file);
    void showDialogue();
    void showContent(const Dialogue& row);
    void showLabel(bool animate);
    void close(bool skipped);
    void removeLater();

    ZQLayerJsonEx* _layout = nullptr;
    ZQSprite* _background = nullptr;
    ZQSprite* _nailPicture = nullptr;
    engine::Node* _speakers[3] = {nullptr, nullptr, nullptr};
    engine::Node* _current = nullptr;
    engine::Node* _previous = nullptr;
    int _nextDepth = kFirstDepth;
    engine::Node* _skipPanel = nullptr;
    std::string _dialogueId;
    Callback _callback;
    bool _skippable = false;
    bool _typing = false;
    engine::Label* _contentLabel = nullptr;
    std::string _lineText;
    engine::Node* _continueMark = nullptr;
    engine::EventListenerCustom* _closeListener = nullptr;
};

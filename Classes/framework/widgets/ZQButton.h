#pragma once
// A button: an image view with an optional title label (on its protected node), an idle
// animation while it is on screen, a click animation and a click sound. Clicks reach game
// code through the ordinary ZQBase click callback.
//
// Click animations: 1 a scale bounce on click (about 0.6 s; a click during the bounce of an
// earlier one is dropped entirely: no sound, no callback); 2 a press squash that follows the
// finger in and out of the button and a jelly bounce on release (the button then tracks
// the finger through the drag hooks, and never moves). Idle animations: 1 a bounce every 5 s,
// 2 breathing, 3 squash breathing. Every animation scales relative to the scale saved when
// the entry transition finishes, and runs under its own action tag (kTag...).
//
// The button keeps the first non-zero content size it is given.
#include "framework/sprite/ZQSpriteImageView.h"

#include "engine/base/Types.h"

#include <string>
#include <vector>

namespace engine {
class Label;
}

class ZQButton : public ZQSpriteImageView {
public:
    enum ClickAniType : int { kClickAniNone = 0, kClickAniScale = 1, kClickAniPress = 2 };
    enum NormalAniType : int { kNormalAniNone = 0, kNormalAniBounce = 1, kNormalAniBreath = 2, kNormalAniSquash = 3 };

    // Action tags of the button's animations.
    static constexpr int kTagClickScale = 6387;
    static constexpr int kTagNormal = 6388;
    static constexpr int kTagJump = 6389;
    static constexpr int kTagPress = 6390;
    static constexpr int kTagRelease = 6391;

    // Null when the file does not load.
    static ZQButton* create(const char* file);
    static ZQButton* create();

    // What new buttons start with (none, none, no sound).
    static void setDefaultClickAniType(ClickAniType type);
    static void setDefaultNormalAniType(NormalAniType type);
    static void setDefaultClickSoundName(const char* name);

    ZQButton();

    // A null or empty text hides the title.
    void setTitle(const char* text);
    // Makes a TrueType (or system-font) title, centred, when the button has none yet;
    // otherwise changes nothing.
    void setTitle(const char* text, const char* fontFile, float size, const engine::Color3B& colour);
    void setTitleSystemFont(const char* text, const char* fontName, float size, const engine::Color3B& colour);
    void setTitleFont(const char* fontFile);
    void setTitleColor(const engine::Color3B& colour);
    // The TrueType size (whole points) when the title has a font file, else the system size.
    void setTitleFontSize(float size);
    engine::Label* getTitleControl() const { return _title; }

    void setClickAniType(ClickAniType type);
    void setNormalAniType(NormalAniType type);
    virtual ClickAniType getClickAniType() const { return _clickAniType; }
    virtual NormalAniType getNormalAniType() const { return _normalAniType; }
    // A sound key of the sound utilities; empty: no sound.
    virtual const std::string& getClickSoundName() const { return _clickSoundName; }
    virtual void setClickSoundName(const std::string& name) { _clickSoundName = name; }

    void playNormalAni();
    // False (nothing done) while the bounce of an earlier click runs.
    bool playClickAniScale();
    void playJumpAni();

    void onEnterTransitionDidFinish() override;

    void doEventClick(engine::Node* node, ZQTouchEvent* event) override;
    bool doEventTouchAble(engine::Node* node, ZQTouchEvent* event) override;
    bool doEventWillMoveTo(engine::Node* node, ZQTouchEvent* event) override;
    void doEventTouchEnded(engine::Node* node, ZQTouchEvent* event) override;

private:
    void checkLabelControl();
    void placeTitle(engine::Label* label);
    // A new title label (null: none made) in the colour.
    void adoptTitle(engine::Label* label, const engine::Color3B& colour);
    void squash();
    void releaseBounce(bool quick);

    engine::Label* _title = nullptr;  // held by the protected node
    ClickAniType _clickAniType;
    NormalAniType _normalAniType;
    std::string _clickSoundName;
    bool _pressed = false;
};

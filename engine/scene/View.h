#pragma once
// The view: stands in for the device's GL surface. It knows the frame size in pixels, the
// design resolution and its policy, and from them the scale factors, the viewport in pixels
// and the visible part of the design area. Touches arrive here in frame pixels (origin
// top-left, y down), become Touch objects in design units (y up) and go to the director's
// event dispatcher at once. Main thread only.
//
// Policies (frame W x H pixels, design w x h):
//   EXACT_FIT    scale x = W / w, scale y = H / h, the whole design area is visible;
//   NO_BORDER    one scale, the larger one; the design area is cropped, the visible area is
//                centred in it;
//   SHOW_ALL     one scale, the smaller one; the design area is letterboxed in the frame;
//   FIXED_WIDTH  scale = W / w; the design height becomes H / scale (the game's policy:
//                1080 x 2160 gives 720 x 1440);
//   FIXED_HEIGHT scale = H / h; the design width becomes W / scale.
#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

class Touch;

enum class ResolutionPolicy { EXACT_FIT, NO_BORDER, SHOW_ALL, FIXED_HEIGHT, FIXED_WIDTH, UNKNOWN };

// Bits of the GL surface the application asks for.
struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
    int depthBits = 24, stencilBits = 8;
};

class View : public Ref {
public:
    static constexpr int kMaxTouches = 10;

    // A view with a 720 x 1280 frame and that design resolution (exact fit).
    static View* create(const std::string& name);
    ~View() override;

    const std::string& getViewName() const { return _name; }

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // Re-applies the design resolution policy.
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return _frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The design size after the policy (the director's window size).
    const Size& getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }

    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // The design area in frame pixels (origin bottom-left).
    const Rect& getViewPortRect() const { return _viewPort; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Rect getVisibleRect() const;

    // Conversions between frame pixels (y down) and design units (y up).
    Vec2 convertPixelsToDesign(const Vec2& pixels) const;
    Vec2 convertDesignToPixels(const Vec2& design) const;

    // Touches in frame pixels; each call dispatches one touch event with the given touches.
    void handleTouchesBegin(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesCancel(int count, const int ids[], const float xs[], const float ys[]);
    // The touches currently down, by id.
    std::vector<Touch*> getAllTouches() const;
    // Drops every touch without dispatching (tests, scene resets).
    void clearTouches();

private:
    View() = default;
    void updateDesignResolution();
    enum class Phase { BEGAN, MOVED, ENDED, CANCELLED };
    void handleTouches(Phase phase, int count, const int ids[], const float xs[], const float ys[]);

    std::string _name;
    Size _frameSize{720, 1280};
    Size _requestedDesignSize{720, 1280};
    Size _designSize{720, 1280};
    ResolutionPolicy _policy = ResolutionPolicy::EXACT_FIT;
    float _scaleX = 1.0f, _scaleY = 1.0f;
    Rect _viewPort{0, 0, 720, 1280};
    std::map<int, Touch*> _touches;
};

}  // namespace engine

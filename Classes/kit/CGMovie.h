#pragma once
// The kit's intro movie: a black scene that plays "movie/cg.mp4" full screen through the Java
// shell (bridge action 90) and, when the shell reports that the video ended or was skipped,
// goes on to the template scene 1 through the loading scene. After the first run following
// the installation the video shows the skip button "button/next.png" at the lower right.
//
//   ZQUtils::showScene(CGMovie::createScene(), 0);
//
// No scene is registered under number 1 in this game: the switch is then refused (logged)
// and the movie's black scene stays. Main thread only.
#include "engine/math/Geometry.h"
#include "engine/scene/Layer.h"

#include <string>

namespace engine {
class Scene;
}  // namespace engine

class CGMovie : public engine::Layer {
public:
    static constexpr const char* kMovieFile = "movie/cg.mp4";
    static constexpr const char* kSkipImage = "button/next.png";
    static constexpr int kNextGameNumber = 1;
    static constexpr float kSkipMargin = 20;

    // A new scene holding a new movie layer (no child when its init fails).
    static engine::Scene* createScene();

    CGMovie() = default;

    // The layer with a black colour layer behind the video.
    bool init() override;
    // Starts the video once the scene is on screen.
    void onEnterTransitionDidFinish() override;

    void playCGMovie();
    void gotoNextScene();

    // The skip button's picture (full path) and rectangle for this run: none on the first run
    // after the installation.
    static std::string skipImagePath();
    static engine::Rect skipRect(const std::string& imagePath);
};

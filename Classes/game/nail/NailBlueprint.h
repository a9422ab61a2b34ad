#pragma once
// The target-design picture of a picture stage, shown in both views ("photo_frame" and
// "photo_frame_single"). Small form: it keeps the scene and has no listeners yet; the
// drawing of the stage's design comes with the whole-hand issue.
//
// Not a node: the nail scene makes it for picture stages only, forwards onEnter and onExit
// and deletes it. Main thread only.
class NailMainScene;

class NailBlueprint {
public:
    explicit NailBlueprint(NailMainScene* scene) : _scene(scene) {}

    void onEnter() { _entered = true; }
    void onExit() { _entered = false; }

    NailMainScene* getScene() const { return _scene; }
    bool isEntered() const { return _entered; }

private:
    NailMainScene* _scene;
    bool _entered = false;
};

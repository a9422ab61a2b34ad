// Skinned 3D models: one model of 32 bones and 5,000 vertices posed by its animation and
// skinned every frame, beside the same triangles drawn as a static model in the bind pose.
#include "engine/actions/ActionComposite.h"
#include "engine/nodes/Animate3D.h"
#include "engine/nodes/ModelData.h"
#include "engine/nodes/Sprite3D.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/EngineBench.h"
#include "support/Ratio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace engine;

namespace {

// Each bone covers 640 / 32 = 20 units of height. The 50 x 100 vertices also have to stay within
// the range of the 16-bit indices used below.
constexpr int kBones = 32;
constexpr int kColumns = 50;
constexpr int kRows = 100;  // 5,000 vertices
constexpr float kHeight = 640;

// A sheet 200 wide and kHeight high along a chain of bones up the y axis, each vertex
// weighed between the two bones nearest it; one animation turns every bone with 20 keys.
std::shared_ptr<ModelData> sheet(bool skinned) {
    auto model = std::make_shared<ModelData>();
    model->source = "bench sheet";
    const float boneLength = kHeight / kBones;
    if (skinned) {
        for (int b = 0; b < kBones; ++b) {
            ModelNode node;
            node.name = "b" + std::to_string(b);
            // Bone 0 gets parent -1 and is the root. Every other node sits 20 above its parent, so
            // bone b starts at y = 20 * b.
            node.parent = b - 1;
            node.translation = Vec3(0, b == 0 ? 0 : boneLength, 0);
            model->nodes.push_back(node);
            // The offset undoes the node's place in the bind pose: bone 3 starts at y = 60 and is
            // shifted by -60. Changing the node translations without this line would deform the
            // sheet even at rest.
            model->bones.push_back({b, Mat4::createTranslation(0, -b * boneLength, 0)});
        }
        ModelAnimation animation;
        animation.name = "sway";
        animation.duration = 2;
        for (int b = 0; b < kBones; ++b) {
            ModelChannel channel;
            channel.nodeName = model->nodes[b].name;
            for (int k = 0; k < 20; ++k) {
                // The 20 keys are spread over 19 gaps, so the first lies at 0 and the last exactly
                // at the animation's duration of 2 seconds.
                const float time = k * 2.0f / 19;
                // No bone turns by more than 0.05 radians against its parent, but the turns add up
                // along the chain. The shift of 0.3 per bone makes the sheet bend in a wave.
                const float angle = 0.05f * std::sin(time * 3.1f + b * 0.3f);
                channel.rotations.push_back({time, Quaternion::fromAxisAngle(Vec3::UNIT_Z, angle)});
            }
            animation.channels.push_back(std::move(channel));
        }
        model->animations.push_back(std::move(animation));
    }
    MeshData mesh;
    mesh.name = "sheet";
    for (int r = 0; r < kRows; ++r) {
        const float y = kHeight * r / (kRows - 1);
        const float along = y / boneLength;
        // Row 50 lies at y = 323.2, which is 16.16 bones up, so it gets bones 16 and 17 with
        // weights 0.84 and 0.16. The top row comes to 32, one past the last bone; the clamps put
        // both indices at 31, and the weights still add up to 1.
        const int lower = std::min(kBones - 1, static_cast<int>(along));
        const int upper = std::min(kBones - 1, lower + 1);
        const float f = along - lower;
        for (int c = 0; c < kColumns; ++c) {
            const Vec3 p(200.0f * c / (kColumns - 1) - 100, y, 0);
            // Five floats per vertex: the position, then the texture coordinates. The second of
            // these runs from 1 at the bottom row to 0 at the top.
            mesh.vertices.insert(mesh.vertices.end(), {p.x, p.y, p.z, c / (kColumns - 1.0f), 1 - r / (kRows - 1.0f)});
            mesh.aabb.updateMinMax(&p, 1);
            if (skinned) {
                // Eight floats per vertex: four bone indices, then their four weights. Only two
                // bones are used, so the other slots carry weight 0.
                mesh.skin.insert(mesh.skin.end(), {static_cast<float>(lower), static_cast<float>(upper), 0, 0,  //
                                                   1 - f, f, 0, 0});
            }
        }
    }
    for (int r = 0; r + 1 < kRows; ++r) {
        for (int c = 0; c + 1 < kColumns; ++c) {
            // Each cell gives two triangles sharing a diagonal. For r = 1 and c = 2, a is 52 and
            // up is 102, giving 52, 53, 103 and 52, 103, 102. The largest index is 4999.
            const uint16_t a = static_cast<uint16_t>(r * kColumns + c);
            const uint16_t up = static_cast<uint16_t>(a + kColumns);
            mesh.indices.insert(mesh.indices.end(), {a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(up + 1), a,
                                                     static_cast<uint16_t>(up + 1), up});
        }
    }
    model->meshes.push_back(std::move(mesh));
    // Comes last because the nodes, the bones and the mesh have to be in the model by then.
    if (skinned) model->computeBindBoxes();
    return model;
}

void drawFrames(benchmark::State& state, bool skinned) {
    Scene* scene = salon_bench::freshEngineScene();
    std::shared_ptr<const ModelData> model = sheet(skinned);
    Sprite3D* sprite = Sprite3D::createWithModel(model);
    sprite->setPosition(360, 320);
    scene->addChild(sprite);
    if (skinned) sprite->runAction(RepeatForever::create(Animate3D::create(model, "sway", 0, 2)));
    Director* director = Director::getInstance();
    director->step(1.0 / 60.0, true);  // buffers made
    for (auto _ : state) {
        // A fixed step moves the animation on by the same amount each frame, however long the
        // frame really took.
        director->step(1.0 / 60.0, true);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
    // Both sides drew the model every frame; the skinned one in a pose away from the bind pose.
    if (salon_bench::check(state, Renderer::current()->getDrawnBatches() == 1 &&
                                      Renderer::current()->getDrawnVertices() == (kRows - 1) * (kColumns - 1) * 6,
                           "the model was not drawn")) {
        if (skinned) {
            // A fresh pose reset to the model gives the palette at rest, against which the
            // sprite's current palette is compared.
            ModelPose bind;
            bind.reset(*model);
            std::vector<float> bindPalette;
            bind.computePalette(*model, &bindPalette);
            const std::vector<float>& palette = sprite->getBonePalette();
            float moved = 0;
            for (size_t i = 0; i < palette.size() && i < bindPalette.size(); ++i)
                moved = std::max(moved, std::fabs(palette[i] - bindPalette[i]));
            // The loop above stops at the shorter palette, so the size is checked as well: 12
            // floats for each of the 32 bones, 384 in all.
            salon_bench::check(state, palette.size() == kBones * 12 && moved > 0.01f,
                               "the animation did not pose the model");
        }
    }
    // The sprite is held here only by a bare pointer, so everything read from it has to come
    // before the reset.
    director->reset();
}

void BM_SkinnedModelFrame32Bones5000Vertices(benchmark::State& state) { drawFrames(state, true); }
BENCHMARK(BM_SkinnedModelFrame32Bones5000Vertices)->Unit(benchmark::kMicrosecond);

void BM_BindPoseModelFrame5000Vertices(benchmark::State& state) { drawFrames(state, false); }
BENCHMARK(BM_BindPoseModelFrame5000Vertices)->Unit(benchmark::kMicrosecond);

}  // namespace

SALON_RATIO(skinning_frame, "BM_SkinnedModelFrame32Bones5000Vertices", "BM_BindPoseModelFrame5000Vertices");

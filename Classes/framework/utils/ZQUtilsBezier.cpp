// Smooth paths read from bezier property lists, and one-call particle effects.
#include "framework/utils/ZQUtils.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtilsDetail.h"

#include "framework/touch/ZQBase.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/data/PropertyList.h"
#include "engine/nodes/ParticleSystem.h"

using engine::Vec2;

namespace {

using Curve = std::vector<ZQUtils::BezierPoint>;

// "anchor|in|out", each a position text.
ZQUtils::BezierPoint parsePoint(const std::string& record) {
    std::vector<std::string> parts;
    ZQUtils::split(record, "|", parts);
    ZQUtils::BezierPoint point;
    // The array order must match the record order, because part i is written through fields[i].
    Vec2* fields[] = {&point.anchor, &point.inHandle, &point.outHandle};
    // Extra parts are ignored and missing ones leave their field as constructed, so "A|B" sets the
    // anchor and in handle but not the out handle.
    for (size_t i = 0; i < 3 && i < parts.size(); ++i)
        ZQUtils::parsePositionString(parts[i], fields[i]->x, fields[i]->y);
    return point;
}

// Result of one parse, shared by the point and action readers. Curves hold indices rather than
// copies because the action reader also needs a point's neighbours in the full list.
struct BezierFile {
    std::vector<ZQUtils::BezierPoint> points;
    std::vector<std::vector<int>> curves;  // indices into points, each checked
};

// Points are loaded before curves because each curve index is checked against the number of
// points. A file without "curves" yields no curves, and one without "points" has every index
// rejected.
BezierFile readBezierFile(const char* file) {
    BezierFile out;
    const engine::ValueMap root = engine::PropertyList::readDictionary(zq_detail::text(file));
    const auto points = root.find("points");
    if (points != root.end()) {
        for (const engine::Value& record : points->second.asValueVector())
            out.points.push_back(parsePoint(record.asString()));
    }
    const auto curves = root.find("curves");
    if (curves == root.end()) return out;
    for (const engine::Value& curve : curves->second.asValueVector()) {
        std::vector<int> indices;
        ZQUtils::parseIntString(curve.asString().c_str(), indices);
        std::vector<int> valid;
        for (int index : indices) {
            // A bad index is logged and dropped while the rest of the curve survives: with four
            // points, 0,7,2 becomes 0,2. Later code indexes points without checking again and
            // relies on this.
            if (index >= 0 && index < static_cast<int>(out.points.size())) {
                valid.push_back(index);
            } else {
                game_log::error("readBezierFile", std::string(zq_detail::text(file)) +
                                                          ": curve point out of range: " + std::to_string(index));
            }
        }
        // A curve left empty is still added, so output positions keep matching the entries in the
        // file.
        out.curves.push_back(std::move(valid));
    }
    return out;
}

}  // namespace

std::vector<std::vector<ZQUtils::BezierPoint>> ZQUtils::preReadBezierPlist(const char* file) {
    const BezierFile bezier = readBezierFile(file);
    std::vector<Curve> curves;
    for (const std::vector<int>& indices : bezier.curves) {
        Curve curve;
        for (int index : indices) curve.push_back(bezier.points[index]);
        curves.push_back(std::move(curve));
    }
    return curves;
}

// Samples each pair of neighbouring points as one cubic segment, from a's anchor through a's out
// handle and b's in handle to b's anchor. Three points therefore give two segments in one list.
std::vector<std::vector<Vec2>> ZQUtils::readBezierPonitsFromPlist(const char* file, int spacing, int samples) {
    std::vector<std::vector<Vec2>> lists;
    for (const Curve& curve : preReadBezierPlist(file)) {
        std::vector<Vec2> points;
        for (size_t i = 1; i < curve.size(); ++i) {
            const BezierPoint& a = curve[i - 1];
            const BezierPoint& b = curve[i];
            getPointVector(points, a.anchor, a.outHandle, b.inHandle, b.anchor, spacing, samples);
        }
        // Ends the list on the final anchor. A curve with fewer than two points has no segment and
        // yields an empty list.
        if (curve.size() >= 2) points.push_back(curve.back().anchor);
        lists.push_back(std::move(points));
    }
    return lists;
}

// Duration applies to each segment, not the whole path: four indices give one Place and three
// BezierTo actions, lasting three times duration when run in sequence.
std::vector<engine::Vector<engine::FiniteTimeAction*>> ZQUtils::readBezierActionPlist(const char* file, float duration,
                                                                                      bool closed) {
    const BezierFile bezier = readBezierFile(file);
    const std::vector<BezierPoint>& points = bezier.points;
    const int count = static_cast<int>(points.size());
    std::vector<engine::Vector<engine::FiniteTimeAction*>> lists;
    for (const std::vector<int>& indices : bezier.curves) {
        engine::Vector<engine::FiniteTimeAction*> actions;
        // Jumps to the first anchor without taking time, since BezierTo starts from wherever the
        // node stands.
        if (!indices.empty()) actions.pushBack(engine::Place::create(points[indices.front()].anchor));
        for (size_t j = 1; j < indices.size(); ++j) {
            // In a closed path the last entry is replaced by a segment into the first point of the
            // file, leaving by the last point's out handle.
            const bool closing = closed && j + 1 == indices.size();
            const BezierPoint& end = closing ? points.front() : points[indices[j]];
            // Adding count before the modulo keeps index 0 from going negative: with five points,
            // (0 - 1 + 5) % 5 is 4. Count cannot be zero here, as a valid index needs a point.
            const BezierPoint& before = closing ? points.back() : points[(indices[j] - 1 + count) % count];
            actions.pushBack(engine::BezierTo::create(duration, {end.anchor, before.outHandle, end.inHandle}));
        }
        lists.push_back(std::move(actions));
    }
    return lists;
}

engine::Node* ZQUtils::playParticle(const char* file, engine::Node* parent, int z, bool autoRemove, bool atCentre,
                                    const Vec2& position, float scale, float rotation) {
    const std::string name = zq_detail::text(file);
    // A null parent skips creation, so it shares the error path with a file that fails to load and
    // the caller gets nullptr.
    engine::ParticleSystem* particles = parent ? engine::ParticleSystem::create(name) : nullptr;
    if (!particles) {
        game_log::error(__func__, "no particle system from " + name);
        return nullptr;
    }
    particles->setAutoRemoveOnFinish(autoRemove);
    Vec2 at = position;
    // Centring overrides the position argument. A ZQBase parent supplies its own content
    // rectangle, whose middle need not be half the content size used for other nodes.
    if (atCentre) {
        if (ZQBase* base = ZQBase::convertToZQBase(parent)) {
            const engine::Rect rect = base->getContentRectInNode();
            at = Vec2(rect.getMidX(), rect.getMidY());
        } else {
            const engine::Size size = parent->getContentSize();
            at = Vec2(size.width / 2, size.height / 2);
        }
    }
    particles->setPosition(at);
    particles->setScale(scale);
    particles->setRotation(rotation);
    // The file text doubles as the node name, so the effect can be found again through the parent.
    parent->addChild(particles, z, name);
    return particles;
}

#pragma once
// What the framework's layer and sprite share: an engine node class with the ZQBase mix-in
// as second base, cascading opacity and colour, and a protected node.
//
// The protected node is a plain node, made on first use and retained, that is drawn with
// the owner but is not one of its children: children with a negative local z order draw
// first, then the owner itself, then the protected node, then the other children. Buttons
// put their title there, image views their nine-slice sprite, layouts their backgrounds. It
// enters, exits, cleans up and takes the camera mask and the displayed opacity and colour
// with its owner.
//
// onEnter and onExit run the mix-in's doOnEnter / doOnExit (touch listeners) first.
#include "framework/touch/ZQBase.h"

#include "engine/base/Types.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <functional>
#include <utility>

template <typename EngineNode>
class ZQNode : public EngineNode, public ZQBase {
public:
    engine::Node* getProtectedNode() {
        if (!_protectedNode) {
            _protectedNode = engine::Node::create();
            _protectedNode->retain();
            _protectedNode->setCascadeOpacityEnabled(true);
            _protectedNode->setCascadeColorEnabled(true);
            _protectedNode->updateDisplayedOpacity(childOpacity());
            _protectedNode->updateDisplayedColor(childColor());
            if (this->isRunning()) _protectedNode->onEnter();
        }
        return _protectedNode;
    }
    bool hasProtectedNode() const { return _protectedNode != nullptr; }

    void onEnter() override {
        doOnEnter();
        EngineNode::onEnter();
        if (_protectedNode) _protectedNode->onEnter();
    }
    void onExit() override {
        doOnExit();
        EngineNode::onExit();
        if (_protectedNode) _protectedNode->onExit();
    }
    void onEnterTransitionDidFinish() override {
        EngineNode::onEnterTransitionDidFinish();
        if (_protectedNode) _protectedNode->onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        EngineNode::onExitTransitionDidStart();
        if (_protectedNode) _protectedNode->onExitTransitionDidStart();
    }
    void cleanup() override {
        EngineNode::cleanup();
        if (_protectedNode) _protectedNode->cleanup();
    }
    void setCameraMask(unsigned short mask, bool applyChildren = true) override {
        EngineNode::setCameraMask(mask, applyChildren);
        if (_protectedNode) _protectedNode->setCameraMask(mask, applyChildren);
    }
    void updateDisplayedOpacity(uint8_t parentOpacity) override {
        EngineNode::updateDisplayedOpacity(parentOpacity);
        if (_protectedNode) _protectedNode->updateDisplayedOpacity(childOpacity());
    }
    void updateDisplayedColor(const engine::Color3B& parentColor) override {
        EngineNode::updateDisplayedColor(parentColor);
        if (_protectedNode) _protectedNode->updateDisplayedColor(childColor());
    }

    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override {
        if (!_protectedNode) {
            EngineNode::visit(renderer, parentTransform, parentFlags);
            return;
        }
        if (!this->isVisible()) return;
        const uint32_t flags = this->processParentFlags(parentTransform, parentFlags);
        this->sortAllChildren();
        const engine::Vector<engine::Node*>& children = this->getChildren();
        const engine::Mat4& transform = this->getModelViewTransform();
        size_t i = 0;
        for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i) {
            children.at(i)->visit(renderer, transform, flags);
        }
        if (this->isVisitableByVisitingCamera()) this->draw(renderer, transform, flags);
        _protectedNode->visit(renderer, transform, flags);
        for (; i < children.size(); ++i) children.at(i)->visit(renderer, transform, flags);
    }
    using engine::Node::visit;

protected:
    // The node answers ZQBase::convertToZQBase from construction until its destruction begins.
    ZQNode() {
        this->setExtension(static_cast<ZQBase*>(this));
        this->setCascadeOpacityEnabled(true);
        this->setCascadeColorEnabled(true);
    }
    ~ZQNode() override {
        this->setExtension(nullptr);
        if (_protectedNode) _protectedNode->release();
    }

    // Queues a function at this node's global z order, to run when the renderer reaches it.
    void queueCommand(engine::Renderer* renderer, std::function<void()> function) {
        if (!renderer) return;
        engine::CustomCommand command;
        command.init(this->getGlobalZOrder());
        command.setOwner(this);
        command.func = std::move(function);
        renderer->addCommand(command);
    }

    void disableCascadeOpacity() override {
        EngineNode::disableCascadeOpacity();
        if (_protectedNode) _protectedNode->updateDisplayedOpacity(255);
    }
    void disableCascadeColor() override {
        EngineNode::disableCascadeColor();
        if (_protectedNode) _protectedNode->updateDisplayedColor(engine::Color3B::WHITE);
    }

private:
    uint8_t childOpacity() const { return this->isCascadeOpacityEnabled() ? this->getDisplayedOpacity() : 255; }
    engine::Color3B childColor() const {
        return this->isCascadeColorEnabled() ? this->getDisplayedColor() : engine::Color3B::WHITE;
    }

    engine::Node* _protectedNode = nullptr;
};

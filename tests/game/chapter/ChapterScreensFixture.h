#pragma once
// Fixture of the chapter screens' tests: the bar fixture (shell, GL, fresh models) with the
// story progress built from a save (chapter_save), the chapter map entered through the scene
// registry, the pop-ups and dialogues found among the current scene's children, and the
// message box's text.
#include "support/BarFixture.h"
#include "support/ChapterSave.h"

#include "PBase.h"
#include "config/ChapterTables.h"
#include "config/TextTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "game/chapter/ChapterModel.h"
#include "game/chapter/ChapterScene.h"
#include "game/common/MsgBox.h"
#include "game/common/SceneEntry.h"

#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace salon_test {

class ChapterScreensTest : public BarTest {
protected:
    static ChapterModel& chapters() { return *morvaxen::Singleton<ChapterModel>::getInstance(); }

    // The map on the chapter (and stage); no entry with an empty chapter id.
    ChapterScene* enterMap(const std::string& chapterId = "", const std::string& stageId = "") {
        ChapterSceneEntry entry{chapterId, stageId};
        return dynamic_cast<ChapterScene*>(enterRegistered(GameNumber::Chapters, chapterId.empty() ? nullptr : &entry));
    }
    // Replaces a table of the pack by these rows and drops its cache.
    template <class T>
    void useTable(const char* file, const std::string& rows) {
        _scope->writeTable(file, rows);
        ConfigDataTemplateXml<T>::Release();
    }
    // The texts of the message boxes on the current scene, in order.
    static std::vector<std::string> messages() {
        std::vector<std::string> texts;
        for (MsgBox* box : shown<MsgBox>()) {
            engine::Label* text = box->getLayout() ? box->getLayout()->getSubLabel("text") : nullptr;
            texts.push_back(text ? text->getString() : "(no text)");
        }
        return texts;
    }
    static std::string text(const char* id) { return FontsTemplate::text(id); }
    // A child of a stage item by its path of names.
    static engine::Node* part(engine::Node* node, std::initializer_list<const char*> path) {
        for (const char* name : path) node = node ? node->getChildByName(name) : nullptr;
        return node;
    }
    static bool visible(engine::Node* node) { return node && node->isVisible(); }
};

}  // namespace salon_test

#pragma once
// A clean engine with a 1280x720 screen and captured log, plus small builders for widget trees.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

namespace uitest {

class UiTest : public zelto::test::EngineFixture {
protected:
    UiTest() : EngineFixture({.input = true}) {}
    void TearDown() override {
        EngineFixture::TearDown();
        engine::Log::StopCapture();
        engine::Log::Console(true);
    }

    static engine::GameObject* Canvas(const std::string& name, int order = 0) { return engine::UI::CreateCanvas(name, order); }
    // A widget at pixel rectangle (x, y, w, h) from the canvas's lower-left corner.
    static engine::GameObject* At(const std::string& name, engine::GameObject* parent, float x, float y, float w, float h) {
        engine::GameObject* go = engine::GameObject::Create(name, &parent->transform());
        auto& r = engine::RectOf(*go);
        r.SetAnchors({0, 0}, {0, 0});
        r.pivot({0, 0});
        r.anchoredPosition({x, y});
        r.sizeDelta({w, h});
        return go;
    }
    // A button with an image (the part pointers hit).
    static engine::Button* ButtonAt(const std::string& name, engine::GameObject* parent, float x, float y, float w, float h) {
        engine::GameObject* go = At(name, parent, x, y, w, h);
        go->AddComponent<engine::Image>();
        return go->AddComponent<engine::Button>();
    }
};

}  // namespace uitest

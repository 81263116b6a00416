// Content factories of the widget types (the fields are listed in docs/ui.md).
#include <array>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIInternal.h"

namespace engine {
namespace {

// Reads an enumeration by member name; logs the accepted names otherwise.
template <class E, size_t N>
bool GetEnum(Fields& f, const char* key, const std::array<const char*, N>& names, E& out) {
    std::string s;
    if (!f.get(key, s)) return false;
    for (size_t i = 0; i < N; ++i)
        if (s == names[i]) {
            out = static_cast<E>(i);
            return true;
        }
    std::string list;
    for (auto* n : names) list += std::string(list.empty() ? "" : ", ") + n;
    Log::Error(f.what() + ": field '" + key + "' is '" + s + "', expected one of " + list);
    return false;
}

template <class Ev>
void ReadBindings(Fields& f, const char* key, Ev& ev) {
    const Json* j = f.raw(key);
    if (!j) return;
    if (!j->is_array()) {
        Log::Error(f.what() + ": field '" + key + "' must be a list of handler names");
        return;
    }
    for (auto& b : *j) {
        if (b.is_string() && !b.get<std::string>().empty()) {
            ev.AddBinding(b.get<std::string>());
        } else if (b.is_object() && b.contains("handler") && b["handler"].is_string() &&
                   !b["handler"].get<std::string>().empty()) {
            for (auto it = b.begin(); it != b.end(); ++it)
                if (it.key() != "handler" && it.key() != "arg")
                    Log::Warning(f.what() + ": " + key + ": unknown field '" + it.key() + "' ignored");
            ev.AddBinding(b["handler"].get<std::string>(), b.value("arg", Json()));
        } else {
            Log::Error(f.what() + ": an entry of '" + key + "' is neither a handler name nor {\"handler\": name}");
        }
    }
}

void ReadGraphic(Fields& f, Graphic& g) {
    Color c;
    if (f.get("color", c)) g.color(c);
    bool b;
    if (f.get("raycastTarget", b)) g.raycastTarget(b);
}

void ReadSelectable(Fields& f, Selectable& s) {
    bool b;
    if (f.get("interactable", b)) s.interactable(b);
}

bool AnchorPreset(const std::string& p, Vector2& lo, Vector2& hi) {
    struct P {
        const char* name;
        float x0, y0, x1, y1;
    };
    static const P presets[] = {
        {"center", .5f, .5f, .5f, .5f},   {"stretch", 0, 0, 1, 1},          {"top-left", 0, 1, 0, 1},
        {"top", .5f, 1, .5f, 1},          {"top-right", 1, 1, 1, 1},        {"left", 0, .5f, 0, .5f},
        {"right", 1, .5f, 1, .5f},        {"bottom-left", 0, 0, 0, 0},      {"bottom", .5f, 0, .5f, 0},
        {"bottom-right", 1, 0, 1, 0},     {"top-stretch", 0, 1, 1, 1},      {"bottom-stretch", 0, 0, 1, 0},
        {"left-stretch", 0, 0, 0, 1},     {"right-stretch", 1, 0, 1, 1},    {"middle-stretch", 0, .5f, 1, .5f},
        {"center-stretch", .5f, 0, .5f, 1},
    };
    for (auto& e : presets)
        if (p == e.name) {
            lo = {e.x0, e.y0};
            hi = {e.x1, e.y1};
            return true;
        }
    return false;
}

Component* MakeRect(GameObject& go, Fields& f) {
    RectTransform& r = RectOf(go);
    if (const Json* a = f.raw("anchors")) {
        Vector2 lo, hi;
        bool ok = true;
        if (a->is_string() && AnchorPreset(a->get<std::string>(), lo, hi)) {
        } else if (a->is_array() && a->size() == 4 &&
                   std::all_of(a->begin(), a->end(), [](auto& v) { return v.is_number(); })) {
            lo = {(*a)[0].get<float>(), (*a)[1].get<float>()};
            hi = {(*a)[2].get<float>(), (*a)[3].get<float>()};
        } else {
            ok = false;
            Log::Error(f.what() + ": field 'anchors' must be a preset name or [minX, minY, maxX, maxY]");
        }
        if (ok) {
            r.SetAnchors(lo, hi);
            // A stretched axis fills the anchors' span until a size or position says otherwise.
            Vector2 sd = r.sizeDelta(), ap = r.anchoredPosition();
            if (lo.x != hi.x) sd.x = ap.x = 0;
            if (lo.y != hi.y) sd.y = ap.y = 0;
            r.sizeDelta(sd);
            r.anchoredPosition(ap);
        }
    }
    Vector2 v;
    if (f.get("anchorMin", v)) r.anchorMin(v);
    if (f.get("anchorMax", v)) r.anchorMax(v);
    if (f.get("pivot", v)) r.pivot(v);
    if (f.get("sizeDelta", v) || f.get("size", v)) r.sizeDelta(v);
    if (f.get("anchoredPosition", v)) r.anchoredPosition(v);
    if (f.get("offsetMin", v)) r.offsetMin(v);
    if (f.get("offsetMax", v)) r.offsetMax(v);
    return &r;
}

Component* MakeCanvas(GameObject& go, Fields& f) {
    auto* c = go.AddComponent<Canvas>();
    RectOf(go);
    Canvas::RenderMode m;
    if (GetEnum(f, "renderMode", std::array{"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"}, m)) c->renderMode(m);
    int i;
    if (f.get("sortingOrder", i)) c->sortingOrder(i);
    bool b;
    if (f.get("overrideSorting", b)) c->overrideSorting(b);
    Canvas::ScaleMode sm;
    if (GetEnum(f, "scaleMode", std::array{"ConstantPixelSize", "ScaleWithScreenSize"}, sm)) c->scaleMode(sm);
    float x;
    if (f.get("scaleFactor", x)) c->scaleFactor(x);
    Vector2 v;
    if (f.get("referenceResolution", v)) c->referenceResolution(v);
    if (f.get("matchWidthOrHeight", x)) c->matchWidthOrHeight(x);
    return c;
}

Component* MakeCanvasGroup(GameObject& go, Fields& f) {
    auto* g = go.AddComponent<CanvasGroup>();
    float a;
    if (f.get("alpha", a)) g->alpha(a);
    bool b;
    if (f.get("interactable", b)) g->interactable(b);
    if (f.get("blocksRaycasts", b)) g->blocksRaycasts(b);
    if (f.get("ignoreParentGroups", b)) g->ignoreParentGroups(b);
    return g;
}

Component* MakeText(GameObject& go, Fields& f) {
    auto* t = go.AddComponent<Text>();
    RectOf(go);
    ReadGraphic(f, *t);
    std::string s;
    if (f.get("text", s)) t->text(s);
    float x;
    if (f.get("fontSize", x)) t->fontSize(x);
    FontStyle fs;
    if (GetEnum(f, "fontStyle", std::array{"Normal", "Bold", "Italic", "BoldAndItalic"}, fs)) t->fontStyle(fs);
    if (f.get("alignment", s)) {
        TextAnchor a;
        if (ParseTextAnchor(s, a)) t->alignment(a);
        else Log::Error(f.what() + ": field 'alignment' is '" + s + "', expected e.g. UpperLeft or MiddleCenter");
    }
    bool b;
    if (f.get("richText", b)) t->richText(b);
    if (f.get("font", s)) t->font(s);
    return t;
}

Component* MakeImage(GameObject& go, Fields& f) {
    auto* i = go.AddComponent<Image>();
    RectOf(go);
    ReadGraphic(f, *i);
    std::string s;
    if (f.get("sprite", s)) i->sprite(s);
    Image::Type t;
    if (GetEnum(f, "imageType", std::array{"Simple", "Sliced", "Tiled", "Filled"}, t)) i->type(t);
    Image::FillMethod m;
    if (GetEnum(f, "fillMethod", std::array{"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"}, m))
        i->fillMethod(m);
    float x;
    if (f.get("fillAmount", x)) i->fillAmount(x);
    int o;
    if (f.get("fillOrigin", o)) i->fillOrigin(o);
    bool b;
    if (f.get("fillClockwise", b)) i->fillClockwise(b);
    if (f.get("preserveAspect", b)) i->preserveAspect(b);
    return i;
}

Component* MakeButton(GameObject& go, Fields& f) {
    auto* b = go.AddComponent<Button>();
    RectOf(go);
    ReadSelectable(f, *b);
    ReadBindings(f, "onClick", b->onClick);
    return b;
}

Component* MakeToggle(GameObject& go, Fields& f) {
    auto* t = go.AddComponent<Toggle>();
    RectOf(go);
    ReadSelectable(f, *t);
    std::string s;
    if (f.get("graphic", s)) t->graphicPath(s);
    bool on;
    if (f.get("isOn", on)) t->SetIsOnWithoutNotify(on);
    ReadBindings(f, "onValueChanged", t->onValueChanged);
    return t;
}

Component* MakeSlider(GameObject& go, Fields& f) {
    auto* sl = go.AddComponent<Slider>();
    RectOf(go);
    ReadSelectable(f, *sl);
    float x;
    if (f.get("minValue", x)) sl->minValue(x);
    if (f.get("maxValue", x)) sl->maxValue(x);
    bool b;
    if (f.get("wholeNumbers", b)) sl->wholeNumbers(b);
    Slider::Direction d;
    if (GetEnum(f, "direction", std::array{"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"}, d))
        sl->direction(d);
    std::string s;
    if (f.get("fillRect", s)) sl->fillRectPath(s);
    if (f.get("handleRect", s)) sl->handleRectPath(s);
    if (f.get("value", x)) sl->SetValueWithoutNotify(x);
    ReadBindings(f, "onValueChanged", sl->onValueChanged);
    return sl;
}

Component* MakeInputField(GameObject& go, Fields& f) {
    auto* in = go.AddComponent<InputField>();
    RectOf(go);
    ReadSelectable(f, *in);
    InputField::ContentType ct;
    if (GetEnum(f, "contentType",
                std::array{"Standard", "IntegerNumber", "DecimalNumber", "Alphanumeric", "Name", "Password", "Pin"}, ct))
        in->contentType(ct);
    InputField::LineType lt;
    if (GetEnum(f, "lineType", std::array{"SingleLine", "MultiLine"}, lt)) in->lineType(lt);
    int n;
    if (f.get("characterLimit", n)) in->characterLimit(n);
    bool b;
    if (f.get("readOnly", b)) in->readOnly(b);
    std::string s;
    if (f.get("textComponent", s)) in->textComponentPath(s);
    if (f.get("placeholder", s)) in->placeholderPath(s);
    if (f.get("text", s)) in->SetTextWithoutNotify(s);
    ReadBindings(f, "onValueChanged", in->onValueChanged);
    ReadBindings(f, "onEndEdit", in->onEndEdit);
    return in;
}

Component* MakeScrollRect(GameObject& go, Fields& f) {
    auto* sr = go.AddComponent<ScrollRect>();
    RectOf(go);
    std::string s;
    if (f.get("content", s)) sr->contentPath(s);
    if (f.get("viewport", s)) sr->viewportPath(s);
    bool b;
    if (f.get("horizontal", b)) sr->horizontal(b);
    if (f.get("vertical", b)) sr->vertical(b);
    ScrollRect::MovementType m;
    if (GetEnum(f, "movementType", std::array{"Unrestricted", "Elastic", "Clamped"}, m)) sr->movementType(m);
    float x;
    if (f.get("scrollSensitivity", x)) sr->scrollSensitivity(x);
    ReadBindings(f, "onValueChanged", sr->onValueChanged);
    return sr;
}

Component* MakeLayout(GameObject& go, Fields& f, LayoutGroup::Kind kind, bool readKind) {
    if (readKind) GetEnum(f, "kind", std::array{"Vertical", "Horizontal", "Grid"}, kind);
    auto* g = go.AddComponent<LayoutGroup>(kind);
    RectOf(go);
    if (const Json* p = f.raw("padding")) {
        RectOffset o;
        if (p->is_number()) o.left = o.right = o.top = o.bottom = p->get<float>();
        else if (p->is_array() && p->size() == 4 && std::all_of(p->begin(), p->end(), [](auto& v) { return v.is_number(); }))
            o = {(*p)[0].get<float>(), (*p)[1].get<float>(), (*p)[2].get<float>(), (*p)[3].get<float>()};
        else Log::Error(f.what() + ": field 'padding' must be a number or [left, right, top, bottom]");
        g->padding(o);
    }
    if (const Json* s = f.raw("spacing")) {
        Vector2 v;
        if (s->is_number()) g->spacing(s->get<float>());
        else if (ReadVector2(*s, v)) g->gridSpacing(v);
        else Log::Error(f.what() + ": field 'spacing' must be a number or [x, y]");
    }
    std::string s;
    if (f.get("childAlignment", s)) {
        TextAnchor a;
        if (ParseTextAnchor(s, a)) g->childAlignment(a);
        else Log::Error(f.what() + ": field 'childAlignment' is '" + s + "', expected e.g. UpperLeft");
    }
    bool b;
    if (f.get("childControlWidth", b)) g->childControlWidth(b);
    if (f.get("childControlHeight", b)) g->childControlHeight(b);
    if (f.get("childForceExpandWidth", b)) g->childForceExpandWidth(b);
    if (f.get("childForceExpandHeight", b)) g->childForceExpandHeight(b);
    if (f.get("reverseArrangement", b)) g->reverseArrangement(b);
    if (f.get("resizeToContent", b)) g->resizeToContent(b);
    Vector2 v;
    if (f.get("cellSize", v)) g->cellSize(v);
    LayoutGroup::Corner c;
    if (GetEnum(f, "startCorner", std::array{"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"}, c)) g->startCorner(c);
    RectTransform::Axis ax;
    if (GetEnum(f, "startAxis", std::array{"Horizontal", "Vertical"}, ax)) g->startAxis(ax);
    LayoutGroup::Constraint k;
    if (GetEnum(f, "constraint", std::array{"Flexible", "FixedColumnCount", "FixedRowCount"}, k)) g->constraint(k);
    int n;
    if (f.get("constraintCount", n)) g->constraintCount(n);
    return g;
}

Component* MakeDropdown(GameObject& go, Fields& f) {
    auto* d = go.AddComponent<Dropdown>();
    RectOf(go);
    ReadSelectable(f, *d);
    if (const Json* o = f.raw("options")) {
        std::vector<Dropdown::OptionData> opts;
        if (!o->is_array()) Log::Error(f.what() + ": field 'options' must be a list");
        else
            for (auto& e : *o) {
                if (e.is_string()) opts.push_back({e.get<std::string>(), {}});
                else if (e.is_object() && e.value("text", Json()).is_string())
                    opts.push_back({e["text"].get<std::string>(), e.value("sprite", std::string())});
                else Log::Error(f.what() + ": an option must be a text or {\"text\": ..., \"sprite\": ...}");
            }
        d->AddOptions(opts);
    }
    std::string s;
    if (f.get("captionText", s)) d->captionTextPath(s);
    if (f.get("captionImage", s)) d->captionImagePath(s);
    int v;
    if (f.get("value", v)) d->SetValueWithoutNotify(v);
    ReadBindings(f, "onValueChanged", d->onValueChanged);
    return d;
}

Component* MakeEventTrigger(GameObject& go, Fields& f) {
    auto* t = go.AddComponent<EventTrigger>();
    RectOf(go);
    if (const Json* tr = f.raw("triggers")) {
        if (!tr->is_object()) {
            Log::Error(f.what() + ": field 'triggers' must map event names (PointerDown, ...) to handler lists");
        } else {
            for (auto it = tr->begin(); it != tr->end(); ++it) {
                EventTriggerType type;
                if (!ParseEventTriggerType(it.key(), type)) {
                    Log::Error(f.what() + ": unknown trigger '" + it.key() + "'");
                    continue;
                }
                Json one = {{"list", it.value()}};
                Fields sub(one, f.what() + ": " + it.key());
                ReadBindings(sub, "list", t->On(type));
            }
        }
    }
    return t;
}

}  // namespace

void UI::RegisterContent() {
    uidetail::S();
    ComponentRegistry::Register("RectTransform", MakeRect);
    ComponentRegistry::Register("Canvas", MakeCanvas);
    ComponentRegistry::Register("CanvasGroup", MakeCanvasGroup);
    ComponentRegistry::Register("RectMask2D", [](GameObject& go, Fields&) -> Component* { return go.AddComponent<RectMask2D>(); });
    ComponentRegistry::Register("Text", MakeText);
    ComponentRegistry::Register("Image", MakeImage);
    ComponentRegistry::Register("Button", MakeButton);
    ComponentRegistry::Register("Toggle", MakeToggle);
    ComponentRegistry::Register("Slider", MakeSlider);
    ComponentRegistry::Register("InputField", MakeInputField);
    ComponentRegistry::Register("ScrollRect", MakeScrollRect);
    ComponentRegistry::Register("Dropdown", MakeDropdown);
    ComponentRegistry::Register("EventTrigger", MakeEventTrigger);
    ComponentRegistry::Register("LayoutGroup",
                                [](GameObject& go, Fields& f) { return MakeLayout(go, f, LayoutGroup::Kind::Vertical, true); });
    ComponentRegistry::Register("VerticalLayoutGroup",
                                [](GameObject& go, Fields& f) { return MakeLayout(go, f, LayoutGroup::Kind::Vertical, false); });
    ComponentRegistry::Register("HorizontalLayoutGroup", [](GameObject& go, Fields& f) {
        return MakeLayout(go, f, LayoutGroup::Kind::Horizontal, false);
    });
    ComponentRegistry::Register("GridLayoutGroup",
                                [](GameObject& go, Fields& f) { return MakeLayout(go, f, LayoutGroup::Kind::Grid, false); });
}

GameObject* UI::CreateCanvas(const std::string& name, int sortingOrder, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    RectOf(*go);
    go->AddComponent<Canvas>()->sortingOrder(sortingOrder);
    return go;
}

GameObject* UI::CreateAnchored(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                               bool active) {
    GameObject* go = CreateWidget(name, parent, {pos.x, pos.y, size.x, size.y});
    RectTransform& rt = RectOf(*go);
    rt.SetAnchors(anchor, anchor);
    rt.pivot(anchor);
    if (!active) go->SetActive(false);
    return go;
}

Text* UI::CreateLabel(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                      const std::string& text, float fontSize, TextAnchor align, Color color) {
    auto* t = CreateAnchored(name, parent, anchor, pos, size)->AddComponent<Text>();
    t->text(text);
    t->fontSize(fontSize);
    t->alignment(align);
    t->color(color);
    t->raycastTarget(false);
    return t;
}

GameObject* UI::CreateWidget(const std::string& name, Transform* parent, Rect r) {
    GameObject* go = GameObject::Create(name, parent);
    RectTransform& rt = RectOf(*go);
    rt.anchoredPosition({r.x, r.y});
    rt.sizeDelta({r.width, r.height});
    return go;
}

}  // namespace engine

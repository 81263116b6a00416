// Content field tables of the widget types (the fields are listed in docs/ui.md).
#include <array>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/FieldTable.h"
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

// Turns JSON content into live interface components. RegisterContent gives the ComponentRegistry a
// factory and a field list for each type name; a widget's factory adds the component, makes sure
// of its RectTransform through RectOf and lets a field table pass the JSON values to setters.
// Fields with a form of their own, such as anchors, padding, options and event bindings, go
// through the Read functions, which log malformed content. The order of entries in a table matters
// where one setter builds on another. The UI::Create functions at the end build similar objects
// straight from code, without tables.
template <class Ev>
void ReadBindings(Fields& f, const char* key, Ev& ev) {
    // A missing field is no error: the event simply gets no bindings from here.
    const Json* j = f.raw(key);
    if (!j) return;
    if (!j->is_array()) {
        Log::Error(f.what() + ": field '" + key + "' must be a list of handler names");
        return;
    }
    // Entries are judged one by one, so a bad one is logged and its neighbours still bind. Both
    // forms may be mixed: in ["OnClose", {"handler": "OnPick", "arg": 3}] the first binds OnClose
    // without an argument and the second binds OnPick with 3.
    for (auto& b : *j) {
        if (b.is_string() && !b.get<std::string>().empty()) {
            ev.AddBinding(b.get<std::string>());
        } else if (b.is_object() && b.contains("handler") && b["handler"].is_string() &&
                   !b["handler"].get<std::string>().empty()) {
            // A stray key only earns a warning, as the handler name is still usable and the
            // binding is made below.
            for (auto it = b.begin(); it != b.end(); ++it)
                if (it.key() != "handler" && it.key() != "arg")
                    Log::Warning(f.what() + ": " + key + ": unknown field '" + it.key() + "' ignored");
            // Without "arg" the binding holds null, which UIEvent::Invoke takes as a request to
            // pass the event's own value. An explicit null in the content therefore acts the same
            // as leaving the key out.
            ev.AddBinding(b["handler"].get<std::string>(), b.value("arg", Json()));
        } else {
            Log::Error(f.what() + ": an entry of '" + key + "' is neither a handler name nor {\"handler\": name}");
        }
    }
}

// Event bindings of a member event.
template <class C, class Ev, class B>
typename FieldTable<C>::Reader Bindings(Ev B::*ev) {
    // B is deduced apart from C because a pointer to an inherited member carries the base class in
    // its type; c.*ev accepts both. The pointer is captured by value, so the reader can outlive
    // this call.
    return [ev](Fields& f, const char* k, C& c) { ReadBindings(f, k, c.*ev); };
}

// A text anchor by name ("UpperLeft", "MiddleCenter", ...); `example` goes into the error.
template <class C>
typename FieldTable<C>::Reader Anchor(void (C::*set)(TextAnchor), const char* example) {
    // Only the pointer `example` is captured, not its characters, so callers must pass text that
    // lives as long as the table, such as a string literal.
    return [set, example](Fields& f, const char* k, C& c) {
        std::string s;
        if (!f.get(k, s)) return;
        TextAnchor a;
        // An unknown name leaves the setter uncalled, so the component keeps the anchor it had.
        if (ParseTextAnchor(s, a)) (c.*set)(a);
        else Log::Error(f.what() + ": field '" + k + "' is '" + s + "', expected e.g. " + example);
    };
}

const FieldTable<Graphic>& GraphicFields() {
    // Built on the first call and shared afterwards; the tables of Text and Image take these
    // entries in through include().
    static const FieldTable<Graphic> t =
        FieldTable<Graphic>().set("color", &Graphic::color).set("raycastTarget", &Graphic::raycastTarget);
    return t;
}
const FieldTable<Selectable>& SelectableFields() {
    // Included by Button, Toggle, Slider, InputField and Dropdown, so a field added here reaches
    // all five.
    static const FieldTable<Selectable> t = FieldTable<Selectable>().set("interactable", &Selectable::interactable);
    return t;
}

// Looks up a preset by its exact, case-sensitive name. On a miss it returns false and leaves lo
// and hi untouched, so the caller must not use them then.
bool AnchorPreset(const std::string& p, Vector2& lo, Vector2& hi) {
    struct P {
        const char* name;
        float x0, y0, x1, y1;
    };
    // Each row is minX, minY, maxX, maxY as fractions of the parent, with y = 1 at the top. An
    // axis whose two values are equal is pinned to a point: "top-stretch" (0, 1, 1, 1) spans the
    // full width and stays on the top edge.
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

void ReadAnchors(Fields& f, const char* k, RectTransform& r) {
    const Json* a = f.raw(k);
    if (!a) return;
    Vector2 lo, hi;
    // The branch is empty because AnchorPreset has already filled lo and hi inside the condition.
    // A string that names no preset fails the array test too and ends in the error.
    if (a->is_string() && AnchorPreset(a->get<std::string>(), lo, hi)) {
    } else if (a->is_array() && a->size() == 4 &&
               std::all_of(a->begin(), a->end(), [](auto& v) { return v.is_number(); })) {
        // The numbers have the order of a preset row, so [0, 0.5, 1, 0.5] equals "middle-stretch".
        lo = {(*a)[0].get<float>(), (*a)[1].get<float>()};
        hi = {(*a)[2].get<float>(), (*a)[3].get<float>()};
    } else {
        Log::Error(f.what() + ": field '" + k + "' must be a preset name or [minX, minY, maxX, maxY]");
        return;
    }
    r.SetAnchors(lo, hi);
    // A stretched axis fills the anchors' span until a size or position says otherwise.
    Vector2 sd = r.sizeDelta(), ap = r.anchoredPosition();
    // Only an axis whose anchors differ is cleared. With "top-stretch", x runs from 0 to 1 and
    // loses its size and position, while y is 1 at both ends and keeps them.
    if (lo.x != hi.x) sd.x = ap.x = 0;
    if (lo.y != hi.y) sd.y = ap.y = 0;
    r.sizeDelta(sd);
    r.anchoredPosition(ap);
}

const FieldTable<RectTransform>& RectFields() {
    using R = RectTransform;
    // "anchors" stands ahead of the size and position fields because ReadAnchors zeroes both on a
    // stretched axis. Read after them, it would wipe what the content gave: "stretch" with a
    // sizeDelta of [-20, -20] would end at [0, 0].
    static const FieldTable<R> t =
        FieldTable<R>()
            .add("anchors", FieldKind::Other, ReadAnchors)
            .set("anchorMin", &R::anchorMin)
            .set("anchorMax", &R::anchorMax)
            .set("pivot", &R::pivot)
            // "size" is read only when "sizeDelta" is absent (so both given warns about "size").
            .add("sizeDelta", FieldKind::Vector2,
                 [](Fields& f, const char* k, R& r) {
                     // Both names end in this one setter call; the entry for "size" has an empty
                     // reader and only makes the name known to the table. If neither yields a
                     // vector, the rect keeps its size.
                     Vector2 v;
                     if (f.get(k, v) || f.get("size", v)) r.sizeDelta(v);
                 })
            .add("size", FieldKind::Vector2, [](Fields&, const char*, R&) {})
            .set("anchoredPosition", &R::anchoredPosition)
            .set("offsetMin", &R::offsetMin)
            .set("offsetMax", &R::offsetMax);
    return t;
}

// Returned by value, like the other widget tables, because RegisterWidget moves the table into its
// factory and keeps it there.
FieldTable<Canvas> CanvasFields() {
    return FieldTable<Canvas>()
        .choice("renderMode", {"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"}, &Canvas::renderMode)
        .set("sortingOrder", &Canvas::sortingOrder)
        .set("overrideSorting", &Canvas::overrideSorting)
        .choice("scaleMode", {"ConstantPixelSize", "ScaleWithScreenSize"}, &Canvas::scaleMode)
        .set("scaleFactor", &Canvas::scaleFactor)
        .set("referenceResolution", &Canvas::referenceResolution)
        .set("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

FieldTable<CanvasGroup> CanvasGroupFields() {
    return FieldTable<CanvasGroup>()
        .set("alpha", &CanvasGroup::alpha)
        .set("interactable", &CanvasGroup::interactable)
        .set("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .set("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

FieldTable<Text> TextFields() {
    return FieldTable<Text>()
        .include(GraphicFields())
        .set("text", &Text::text)
        .set("fontSize", &Text::fontSize)
        .choice("fontStyle", {"Normal", "Bold", "Italic", "BoldAndItalic"}, &Text::fontStyle)
        .add("alignment", FieldKind::Choice, Anchor(&Text::alignment, "UpperLeft or MiddleCenter"))
        .set("richText", &Text::richText)
        .set("font", &Text::font);
}

FieldTable<Image> ImageFields() {
    return FieldTable<Image>()
        .include(GraphicFields())
        .set("sprite", &Image::sprite)
        .choice("imageType", {"Simple", "Sliced", "Tiled", "Filled"}, &Image::type)
        .choice("fillMethod", {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"}, &Image::fillMethod)
        .set("fillAmount", &Image::fillAmount)
        .set("fillOrigin", &Image::fillOrigin)
        .set("fillClockwise", &Image::fillClockwise)
        .set("preserveAspect", &Image::preserveAspect);
}

FieldTable<Button> ButtonFields() {
    return FieldTable<Button>()
        .include(SelectableFields())
        .add("onClick", FieldKind::Other, Bindings<Button>(&Button::onClick));
}

// as() changes the entry set just before it, so each set/as pair must stay together. The start
// state goes in through the setter without notification, and the bindings are listed after it, so
// that loading a toggle is not taken for a user's change.
FieldTable<Toggle> ToggleFields() {
    return FieldTable<Toggle>()
        .include(SelectableFields())
        .set("graphic", &Toggle::graphicPath)
        .as(FieldKind::Path)
        .set("isOn", &Toggle::SetIsOnWithoutNotify)
        .add("onValueChanged", FieldKind::Other, Bindings<Toggle>(&Toggle::onValueChanged));
}

// "value" is listed after minValue, maxValue and wholeNumbers so that its setter meets the range
// from the content: with limits 0 and 100, a value of 50 arrives when both are already set.
FieldTable<Slider> SliderFields() {
    return FieldTable<Slider>()
        .include(SelectableFields())
        .set("minValue", &Slider::minValue)
        .set("maxValue", &Slider::maxValue)
        .set("wholeNumbers", &Slider::wholeNumbers)
        .choice("direction", {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"}, &Slider::direction)
        .set("fillRect", &Slider::fillRectPath)
        .as(FieldKind::Path)
        .set("handleRect", &Slider::handleRectPath)
        .as(FieldKind::Path)
        .set("value", &Slider::SetValueWithoutNotify)
        .add("onValueChanged", FieldKind::Other, Bindings<Slider>(&Slider::onValueChanged));
}

// "text" follows contentType, lineType and characterLimit, so the rules for the text are in place
// before the text itself is set.
FieldTable<InputField> InputFieldFields() {
    using I = InputField;
    return FieldTable<I>()
        .include(SelectableFields())
        .choice("contentType",
                {"Standard", "IntegerNumber", "DecimalNumber", "Alphanumeric", "Name", "Password", "Pin"},
                &I::contentType)
        .choice("lineType", {"SingleLine", "MultiLine"}, &I::lineType)
        .set("characterLimit", &I::characterLimit)
        .set("readOnly", &I::readOnly)
        .set("textComponent", &I::textComponentPath)
        .as(FieldKind::Path)
        .set("placeholder", &I::placeholderPath)
        .as(FieldKind::Path)
        .set("text", &I::SetTextWithoutNotify)
        .add("onValueChanged", FieldKind::Other, Bindings<I>(&I::onValueChanged))
        .add("onEndEdit", FieldKind::Other, Bindings<I>(&I::onEndEdit));
}

// No Selectable fields are included here, so "interactable" is not a field of a ScrollRect.
FieldTable<ScrollRect> ScrollRectFields() {
    using S = ScrollRect;
    return FieldTable<S>()
        .set("content", &S::contentPath)
        .as(FieldKind::Path)
        .set("viewport", &S::viewportPath)
        .as(FieldKind::Path)
        .set("horizontal", &S::horizontal)
        .set("vertical", &S::vertical)
        .choice("movementType", {"Unrestricted", "Elastic", "Clamped"}, &S::movementType)
        .set("scrollSensitivity", &S::scrollSensitivity)
        .add("onValueChanged", FieldKind::Other, Bindings<S>(&S::onValueChanged));
}

void ReadPadding(Fields& f, const char* k, LayoutGroup& g) {
    const Json* p = f.raw(k);
    if (!p) return;
    RectOffset o;
    // One number fills all four sides. Four numbers go left, right, top, bottom, which is not the
    // CSS order: [10, 10, 4, 0] pads 10 on the left and right, 4 above and nothing below.
    if (p->is_number()) o.left = o.right = o.top = o.bottom = p->get<float>();
    else if (p->is_array() && p->size() == 4 &&
             std::all_of(p->begin(), p->end(), [](auto& v) { return v.is_number(); }))
        o = {(*p)[0].get<float>(), (*p)[1].get<float>(), (*p)[2].get<float>(), (*p)[3].get<float>()};
    else Log::Error(f.what() + ": field '" + k + "' must be a number or [left, right, top, bottom]");
    g.padding(o);
}

void ReadSpacing(Fields& f, const char* k, LayoutGroup& g) {
    const Json* s = f.raw(k);
    if (!s) return;
    Vector2 v;
    // The shape of the value picks the setter: 6 goes to spacing(), [6, 12] to gridSpacing().
    // Anything else calls neither, and the spacing stays as it was.
    if (s->is_number()) g.spacing(s->get<float>());
    else if (ReadVector2(*s, v)) g.gridSpacing(v);
    else Log::Error(f.what() + ": field '" + k + "' must be a number or [x, y]");
}

const FieldTable<LayoutGroup>& LayoutFields() {
    using L = LayoutGroup;
    // One static table serves every layout type registered below; their factories fetch it by
    // reference when they build an object, so none holds a copy.
    static const FieldTable<L> t =
        FieldTable<L>()
            .add("padding", FieldKind::Other, ReadPadding)
            .add("spacing", FieldKind::Other, ReadSpacing)
            .add("childAlignment", FieldKind::Choice, Anchor(&L::childAlignment, "UpperLeft"))
            .set("childControlWidth", &L::childControlWidth)
            .set("childControlHeight", &L::childControlHeight)
            .set("childForceExpandWidth", &L::childForceExpandWidth)
            .set("childForceExpandHeight", &L::childForceExpandHeight)
            .set("reverseArrangement", &L::reverseArrangement)
            .set("resizeToContent", &L::resizeToContent)
            .set("cellSize", &L::cellSize)
            .choice("startCorner", {"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"}, &L::startCorner)
            .choice("startAxis", {"Horizontal", "Vertical"}, &L::startAxis)
            .choice("constraint", {"Flexible", "FixedColumnCount", "FixedRowCount"}, &L::constraint)
            .set("constraintCount", &L::constraintCount);
    return t;
}

// The kind is given to the constructor: "LayoutGroup" reads it first, the named kinds fix it.
void RegisterLayout(const char* type, LayoutGroup::Kind fixed, bool readKind) {
    std::vector<FieldInfo> info;
    // "kind" is read by hand in the factory and is not in the shared table, so it has to be added
    // to the published list here. The named types leave it out, as they never read it.
    if (readKind) info.push_back({"kind", FieldKind::Choice});
    for (auto& i : LayoutFields().Info()) info.push_back(i);
    ComponentRegistry::Register(
        type,
        [fixed, readKind](GameObject& go, Fields& f) -> Component* {
            LayoutGroup::Kind kind = fixed;
            int i = 0;
            // The index in this list is cast straight to Kind, so the names must keep the order of
            // the enumerators: "Grid" is third and gives 2. When no choice is read, `fixed`
            // stands.
            if (readKind && ReadChoice(f, "kind", {"Vertical", "Horizontal", "Grid"}, i))
                kind = static_cast<LayoutGroup::Kind>(i);
            auto* g = go.AddComponent<LayoutGroup>(kind);
            // The returned reference is not needed; the call sees to it that the object has its
            // RectTransform before the fields are read.
            RectOf(go);
            LayoutFields().Read(*g, f);
            return g;
        },
        std::move(info));
}

void ReadOptions(Fields& f, const char* k, Dropdown& d) {
    const Json* o = f.raw(k);
    if (!o) return;
    std::vector<Dropdown::OptionData> opts;
    if (!o->is_array()) Log::Error(f.what() + ": field '" + k + "' must be a list");
    else
        for (auto& e : *o) {
            // A plain string is an option without a sprite. Rejected entries leave no gap: in
            // ["Low", 5, "High"] the 5 is logged and "High" lands at index 1 of opts.
            if (e.is_string()) opts.push_back({e.get<std::string>(), {}});
            else if (e.is_object() && e.value("text", Json()).is_string())
                opts.push_back({e["text"].get<std::string>(), e.value("sprite", std::string())});
            else Log::Error(f.what() + ": an option must be a text or {\"text\": ..., \"sprite\": ...}");
        }
    d.AddOptions(opts);
}

// "value" comes after "options" because it picks one of them, so the list has to be filled first.
FieldTable<Dropdown> DropdownFields() {
    using D = Dropdown;
    return FieldTable<D>()
        .include(SelectableFields())
        .add("options", FieldKind::Other, ReadOptions)
        .set("captionText", &D::captionTextPath)
        .as(FieldKind::Path)
        .set("captionImage", &D::captionImagePath)
        .as(FieldKind::Path)
        .set("value", &D::SetValueWithoutNotify)
        .add("onValueChanged", FieldKind::Other, Bindings<D>(&D::onValueChanged));
}

void ReadTriggers(Fields& f, const char* k, EventTrigger& t) {
    const Json* tr = f.raw(k);
    if (!tr) return;
    if (!tr->is_object()) {
        Log::Error(f.what() + ": field '" + k + "' must map event names (PointerDown, ...) to handler lists");
        return;
    }
    // Each key is an event name and each value a list as ReadBindings takes it, for example
    // {"PointerDown": ["OnPress"]}. An unknown name is skipped and the others are still read.
    for (auto it = tr->begin(); it != tr->end(); ++it) {
        EventTriggerType type;
        if (!ParseEventTriggerType(it.key(), type)) {
            Log::Error(f.what() + ": unknown trigger '" + it.key() + "'");
            continue;
        }
        // ReadBindings fetches its list by key from a Fields, so the bare value is wrapped as
        // {"list": value}. The trigger's name goes into the label, since an error that spoke only
        // of 'list' would not show which trigger is meant.
        Json one = {{"list", it.value()}};
        Fields sub(one, f.what() + ": " + it.key());
        ReadBindings(sub, "list", t.On(type));
    }
}

// A widget: its RectTransform is made first (so layout sees it), then its own fields are read.
template <class C>
void RegisterWidget(const char* type, FieldTable<C> table) {
    // The list must be copied before the table is moved into the lambda. Calling table.Info()
    // among the arguments below could run after the move, as C++ leaves their order open.
    std::vector<FieldInfo> info = table.Info();
    ComponentRegistry::Register(
        type,
        [table = std::move(table)](GameObject& go, Fields& f) -> Component* {
            auto* c = go.AddComponent<C>();
            // Runs after the component is added and before its fields are read, so the setters
            // work on an object that has a RectTransform.
            RectOf(go);
            table.Read(*c, f);
            return c;
        },
        std::move(info));
}

}  // namespace

void UI::RegisterContent() {
    // Called for its side effect: the first call adds the UI system to the engine, so registering
    // content also installs the interface.
    uidetail::S();
    ComponentRegistry::Register(
        "RectTransform",
        [](GameObject& go, Fields& f) -> Component* {
            // Uses RectOf, as the widget factories do, so that a RectTransform listed beside a
            // widget sets up that same rect.
            RectTransform& r = RectOf(go);
            RectFields().Read(r, f);
            return &r;
        },
        RectFields().Info());
    RegisterWidget("Canvas", CanvasFields());
    RegisterComponent("CanvasGroup", CanvasGroupFields());
    RegisterComponent("RectMask2D", FieldTable<RectMask2D>());
    RegisterWidget("Text", TextFields());
    RegisterWidget("Image", ImageFields());
    RegisterWidget("Button", ButtonFields());
    RegisterWidget("Toggle", ToggleFields());
    RegisterWidget("Slider", SliderFields());
    RegisterWidget("InputField", InputFieldFields());
    RegisterWidget("ScrollRect", ScrollRectFields());
    RegisterWidget("Dropdown", DropdownFields());
    RegisterWidget("EventTrigger", FieldTable<EventTrigger>().add("triggers", FieldKind::Other, ReadTriggers));
    // Vertical is the fallback for a "LayoutGroup" whose "kind" is missing or not a known name.
    RegisterLayout("LayoutGroup", LayoutGroup::Kind::Vertical, true);
    RegisterLayout("VerticalLayoutGroup", LayoutGroup::Kind::Vertical, false);
    RegisterLayout("HorizontalLayoutGroup", LayoutGroup::Kind::Horizontal, false);
    RegisterLayout("GridLayoutGroup", LayoutGroup::Kind::Grid, false);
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
    // Both anchors and the pivot get the same point, so pos is the offset between matching points
    // of parent and widget. With anchor {1, 1}, a pos of {-10, -10} puts the widget's top-right
    // corner 10 left of and 10 below the parent's.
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
    // A label only shows text; as a raycast target it could catch clicks meant for the button it
    // lies on.
    t->raycastTarget(false);
    return t;
}

// go must not be null. Unlike CreateLabel, this leaves raycastTarget at the component's default,
// so a caller who wants clicks to pass through must change it on the returned image.
Image* UI::AddImage(GameObject* go, Color color, const std::string& sprite) {
    auto* img = go->AddComponent<Image>();
    img->color(color);
    img->sprite(sprite);
    return img;
}

GameObject* UI::CreateWidget(const std::string& name, Transform* parent, Rect r) {
    GameObject* go = GameObject::Create(name, parent);
    RectTransform& rt = RectOf(*go);
    // r.x and r.y are the anchored position, not a corner on the screen; what they are measured
    // from depends on the anchors and pivot, which stay as RectOf gives them.
    rt.anchoredPosition({r.x, r.y});
    rt.sizeDelta({r.width, r.height});
    return go;
}

}  // namespace engine

#pragma once
// Places the active children of its object in a column (Vertical), a row (Horizontal) or a grid
// (Grid), after every frame's updates and whenever Apply() is called. Placed children are
// anchored to the top-left corner. Inactive children (templates) take no place.
//  Vertical/Horizontal: padding, spacing, alignment; children keep their own size unless the group
//  controls it: with control and force-expand a child fills the cross axis, and along the main
//  axis the children share the room equally.
//  Grid: cells of cellSize with spacing, filled from startCorner along startAxis, columns or rows
//  fixed by the constraint or as many as fit.
// resizeToContent grows or shrinks the group's own rectangle to what its children need along the
// axis they extend (the column's height, the row's width), which is what a scroll list needs.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine {

class RectTransform;

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
public:
    ZELTO_CLONEABLE(LayoutGroup)
    enum class Kind { Vertical, Horizontal, Grid };
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    explicit LayoutGroup(Kind k = Kind::Vertical) : kind_(k) {}

    Kind kind() const { return kind_; }
    void kind(Kind k) { kind_ = k; }
    RectOffset padding() const { return padding_; }
    void padding(RectOffset p) { padding_ = p; }
    float spacing() const { return spacing_.x; }  // vertical/horizontal
    void spacing(float s) { spacing_ = {s, s}; }
    Vector2 gridSpacing() const { return spacing_; }
    void gridSpacing(Vector2 s) { spacing_ = s; }
    TextAnchor childAlignment() const { return alignment_; }
    void childAlignment(TextAnchor a) { alignment_ = a; }
    bool childControlWidth() const { return controlW_; }
    void childControlWidth(bool on) { controlW_ = on; }
    bool childControlHeight() const { return controlH_; }
    void childControlHeight(bool on) { controlH_ = on; }
    bool childForceExpandWidth() const { return expandW_; }
    void childForceExpandWidth(bool on) { expandW_ = on; }
    bool childForceExpandHeight() const { return expandH_; }
    void childForceExpandHeight(bool on) { expandH_ = on; }
    bool reverseArrangement() const { return reverse_; }
    void reverseArrangement(bool on) { reverse_ = on; }

    Vector2 cellSize() const { return cellSize_; }
    void cellSize(Vector2 s) { cellSize_ = s; }
    Corner startCorner() const { return startCorner_; }
    void startCorner(Corner c) { startCorner_ = c; }
    RectTransform::Axis startAxis() const { return startAxis_; }
    void startAxis(RectTransform::Axis a) { startAxis_ = a; }
    Constraint constraint() const { return constraint_; }
    void constraint(Constraint c) { constraint_ = c; }
    int constraintCount() const { return constraintCount_; }
    void constraintCount(int n) { constraintCount_ = n > 0 ? n : 1; }

    bool resizeToContent() const { return resize_; }
    void resizeToContent(bool on) { resize_ = on; }

    // Lays the children out now.
    void Apply();
    void LateUpdate() override { Apply(); }

private:
    void ApplyLinear(bool vertical);
    void ApplyGrid();
    Kind kind_;
    RectOffset padding_;
    Vector2 spacing_{0, 0};
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool controlW_ = false, controlH_ = false, expandW_ = false, expandH_ = false, reverse_ = false;
    Vector2 cellSize_{100, 100};
    Corner startCorner_ = Corner::UpperLeft;
    RectTransform::Axis startAxis_ = RectTransform::Axis::Horizontal;
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
    bool resize_ = false;
};

}  // namespace engine

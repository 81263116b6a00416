/*
 * Turns the group's settings into anchors, sizes and positions written straight onto the child
 * rectangles. Apply picks the line or the grid routine; both gather the children afresh, measure
 * them, optionally resize the group itself, then place each child. Positions are worked out from
 * the top-left corner with y growing downwards, and only Place converts them to the y-up
 * convention of RectTransform. Resizing comes before the alignment offsets because those depend on
 * the room left over.
 */
#include "platform/ui/LayoutGroup.h"

#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"

namespace engine {
namespace {

// Children without a RectTransform are skipped, so the result can be shorter than the child list
// and its indices are not child indices. The reversal comes after the filtering.
std::vector<RectTransform*> LaidOutChildren(const GameObject& go, bool reverse) {
    std::vector<RectTransform*> out;
    for (Transform* t : go.transform().children()) {
        GameObject& c = t->gameObject();
        if (!c.activeSelf() || c.destroyed()) continue;
        if (auto* r = c.GetComponent<RectTransform>()) out.push_back(r);
    }
    if (reverse) std::reverse(out.begin(), out.end());
    return out;
}

// Puts a child's top-left corner at (x, y) below and right of the parent's top-left corner.
void Place(RectTransform& r, float x, float y, float w, float h) {
    // Both anchors sit on one point, so sizeDelta is the full size and the parent's size no longer
    // affects it.
    r.SetAnchors({0, 1}, {0, 1});
    r.sizeDelta({w, h});
    Vector2 p = r.pivot();
    // The anchored position locates the pivot, not the corner, and y points up, hence the minus
    // signs. With x 10, y 20, size 100 by 40 and a centred pivot the result is (60, -40).
    r.anchoredPosition({x + w * p.x, -y - h * (1 - p.y)});
}

// 0: start (left/upper), 0.5: middle, 1: end.
float Along(TextAnchor a, bool vertical) {
    // Relies on the TextAnchor values running row by row, three to a row. Value 5 is row 1, column
    // 2, which gives 0.5 vertically and 1 horizontally.
    int i = static_cast<int>(a);
    int k = vertical ? i / 3 : i % 3;
    return static_cast<float>(k) * 0.5f;
}

}  // namespace

void LayoutGroup::Apply() {
    if (kind_ == Kind::Grid) ApplyGrid();
    else ApplyLinear(kind_ == Kind::Vertical);
}

// Works in main and cross coordinates so that one routine serves both directions: main is y for a
// column and x for a row. Sizes are stored as (main, cross) and swapped back only in the calls to
// Place.
void LayoutGroup::ApplyLinear(bool vertical) {
    RectTransform& self = RectOf(gameObject());
    auto kids = LaidOutChildren(gameObject(), reverse_);
    size_t n = kids.size();
    Vector2 own = self.rect().size();
    float padMain0 = vertical ? padding_.top : padding_.left;
    float padMain1 = vertical ? padding_.bottom : padding_.right;
    float padCross0 = vertical ? padding_.left : padding_.top;
    float padCross1 = vertical ? padding_.right : padding_.bottom;
    bool controlMain = vertical ? controlH_ : controlW_, expandMain = vertical ? expandH_ : expandW_;
    bool controlCross = vertical ? controlW_ : controlH_, expandCross = vertical ? expandW_ : expandH_;
    float gap = spacing_.x;

    std::vector<Vector2> sizes;  // (main, cross)
    float total = 0;
    float innerMain = (vertical ? own.y : own.x) - padMain0 - padMain1;
    for (auto* k : kids) {
        Vector2 s = k->rect().size();
        sizes.push_back(vertical ? Vector2{s.y, s.x} : Vector2{s.x, s.y});
    }
    // Sharing the room needs a group size that does not depend on the children, so it is skipped
    // when the group is sized from them. With 320 inside the padding, three children and a gap of
    // 10, each gets (320 - 20) / 3 = 100.
    if (controlMain && expandMain && n > 0 && !resize_) {
        float each = std::max(0.0f, (innerMain - gap * static_cast<float>(n - 1)) / static_cast<float>(n));
        for (auto& s : sizes) s.x = each;
    }
    for (auto& s : sizes) total += s.x;
    if (n > 1) total += gap * static_cast<float>(n - 1);

    if (resize_) {
        self.SetSizeWithCurrentAnchors(vertical ? RectTransform::Axis::Vertical : RectTransform::Axis::Horizontal,
                                       total + padMain0 + padMain1);
        // The rectangle is read again because the resize changed it; the main room now equals the
        // children's total, so alignment adds no offset along that axis.
        own = self.rect().size();
        innerMain = (vertical ? own.y : own.x) - padMain0 - padMain1;
    }
    float innerCross = (vertical ? own.x : own.y) - padCross0 - padCross1;
    if (controlCross && expandCross)
        for (auto& s : sizes) s.y = std::max(0.0f, innerCross);

    // Spare room is split by the alignment: 300 of room and 200 of children start 50 past the
    // padding when centred. If the children are longer than the room the difference is negative,
    // and centred or end-aligned children begin before the padding.
    float pos = padMain0 + (innerMain - total) * Along(alignment_, vertical);
    for (size_t i = 0; i < n; ++i) {
        float cross = padCross0 + (innerCross - sizes[i].y) * Along(alignment_, !vertical);
        if (vertical) Place(*kids[i], cross, pos, sizes[i].y, sizes[i].x);
        else Place(*kids[i], pos, cross, sizes[i].x, sizes[i].y);
        pos += sizes[i].x + gap;
    }
}

void LayoutGroup::ApplyGrid() {
    RectTransform& self = RectOf(gameObject());
    auto kids = LaidOutChildren(gameObject(), reverse_);
    int n = static_cast<int>(kids.size());
    Vector2 own = self.rect().size();
    float innerW = own.x - padding_.left - padding_.right;
    float innerH = own.y - padding_.top - padding_.bottom;
    float cw = cellSize_.x, ch = cellSize_.y, sx = spacing_.x, sy = spacing_.y;
    int cols = 1, rows = 1;
    // Counts how many cells fit. A line of k cells has only k - 1 gaps, so one gap is added to the
    // room before dividing: room 320, cell 100 and gap 10 give 330 / 110 = 3. The small extra
    // keeps float rounding from losing a cell that fits exactly, and the result is at least 1.
    auto fit = [](float room, float cell, float gap) {
        return cell + gap > 0 ? std::max(1, static_cast<int>(std::floor((room + gap + 0.001f) / (cell + gap)))) : 1;
    };
    bool horizontalFirst = startAxis_ == RectTransform::Axis::Horizontal;
    switch (constraint_) {
        case Constraint::FixedColumnCount:
            cols = constraintCount_;
            // Integer division rounded up: 7 children in 3 columns give 9 / 3 = 3 rows. An empty
            // group still counts one row. The divisor cannot be zero, because the constraintCount
            // setter raises smaller values to 1.
            rows = std::max(1, (n + cols - 1) / cols);
            break;
        case Constraint::FixedRowCount:
            rows = constraintCount_;
            cols = std::max(1, (n + rows - 1) / rows);
            break;
        case Constraint::Flexible:
            if (horizontalFirst) {
                cols = fit(innerW, cw, sx);
                rows = std::max(1, (n + cols - 1) / cols);
            } else {
                rows = fit(innerH, ch, sy);
                cols = std::max(1, (n + rows - 1) / rows);
            }
            break;
    }
    // A part-filled first line is as long as its cells.
    int usedCols = horizontalFirst ? std::clamp(cols, 1, std::max(1, n)) : cols;
    int usedRows = horizontalFirst ? rows : std::clamp(rows, 1, std::max(1, n));
    float gw = static_cast<float>(usedCols) * cw + static_cast<float>(usedCols - 1) * sx;
    float gh = static_cast<float>(usedRows) * ch + static_cast<float>(usedRows - 1) * sy;
    if (resize_) {
        // A fixed row count makes the grid extend sideways, so the width follows the content; the
        // other constraints change the height. The matching inner size is updated too, which
        // leaves no spare room to align along that axis.
        if (constraint_ == Constraint::FixedRowCount) {
            self.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, gw + padding_.left + padding_.right);
            innerW = gw;
        } else {
            self.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, gh + padding_.top + padding_.bottom);
            innerH = gh;
        }
    }
    float offX = padding_.left + (innerW - gw) * Along(alignment_, false);
    float offY = padding_.top + (innerH - gh) * Along(alignment_, true);
    bool right = startCorner_ == Corner::UpperRight || startCorner_ == Corner::LowerRight;
    bool lower = startCorner_ == Corner::LowerLeft || startCorner_ == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        // The start axis decides which index runs fastest. With 3 columns filled horizontally,
        // child 4 lands in column 1 of row 1.
        int cx = horizontalFirst ? i % cols : i / rows;
        int cy = horizontalFirst ? i / cols : i % rows;
        // Mirrors within the used columns, not the possible ones, so two children in a grid with
        // room for three swap places without leaving a hole.
        if (right) cx = usedCols - 1 - cx;
        if (lower) cy = usedRows - 1 - cy;
        Place(*kids[i], offX + static_cast<float>(cx) * (cw + sx), offY + static_cast<float>(cy) * (ch + sy), cw, ch);
    }
}

}  // namespace engine

#pragma once
// A picture by sprite name (the renderer maps names to pictures; an empty name is a plain
// rectangle of the colour), tinted by its colour. Filled images show fillAmount of themselves.
#include <string>

#include "platform/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
public:
    ZELTO_CLONEABLE(Image)
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    const std::string& sprite() const { return sprite_; }
    void sprite(std::string s) { sprite_ = std::move(s); }
    Type type() const { return type_; }
    void type(Type t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void fillMethod(FillMethod m) { fillMethod_ = m; }
    float fillAmount() const { return fillAmount_; }
    void fillAmount(float f) { fillAmount_ = Mathf::Clamp01(f); }
    int fillOrigin() const { return fillOrigin_; }
    void fillOrigin(int o) { fillOrigin_ = o; }
    bool fillClockwise() const { return fillClockwise_; }
    void fillClockwise(bool on) { fillClockwise_ = on; }
    bool preserveAspect() const { return preserveAspect_; }
    void preserveAspect(bool on) { preserveAspect_ = on; }

private:
    std::string sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
};

}  // namespace engine

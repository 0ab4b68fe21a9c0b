#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/object/component.h"

namespace platform {

class World;

// The root of an interface: designed at a reference resolution (portrait 1080 x 1920) and scaled
// to fit the screen. A root canvas drives its own RectTransform and Transform (it adds the
// RectTransform when missing): its rectangle covers the screen, placed so that the world
// positions of everything below it are screen pixels with y up. A canvas below another canvas is
// laid out as a plain element; with overrideSorting it is drawn and hit as a layer of its own, at
// its sortOrder, instead of in its place among its parent's children.
class Canvas : public Component {
  public:
    // Which screen ratio sets the scale: the smaller of the two (the whole reference area stays
    // visible), the width's or the height's.
    enum class ScaleMatch : std::int32_t { Shrink = 0, Width = 1, Height = 2 };

    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    ScaleMatch match = ScaleMatch::Shrink;
    int sortOrder = 0;  // canvases with a higher order are drawn over the others
    bool overrideSorting = false;

    // The screen every canvas fits, in pixels; 1080 x 1920 until the window says otherwise.
    static glm::vec2 screenSize() { return screen_; }
    static void setScreenSize(int width, int height);

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // Applies a change of referenceResolution or match made at run time.
    void fitScreen();

    // The current world's enabled layers (root canvases and nested ones that override sorting),
    // back to front: by sortOrder, then enable order.
    static std::vector<Canvas*> drawOrder();
    // An enabled nested canvas with overrideSorting: its parent's walk leaves it to its own layer.
    static bool startsOwnLayer(const GameObject& object);

    void onAwake() override;
    void onEnable() override;
    void onDisable() override;

    static void Reflect(TypeBuilder<Canvas>& type);

  private:
    bool isRoot() const;
    bool isLayer() const { return overrideSorting || isRoot(); }

    static inline glm::vec2 screen_{1080.0f, 1920.0f};
    World* world_ = nullptr;
};

template <>
struct EnumRange<Canvas::ScaleMatch> {
    static constexpr auto first = Canvas::ScaleMatch::Shrink, last = Canvas::ScaleMatch::Height;
};

}  // namespace platform

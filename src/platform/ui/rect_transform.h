#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <optional>

#include "platform/object/component.h"
#include "platform/ui/ui_rect.h"

namespace platform {

class Canvas;

// The rectangle of an interface element inside its parent's rectangle, in canvas units with y up.
// Anchors are fractions of the parent's rectangle (0..1); the pivot is a fraction of this one;
// the anchored position is the pivot's offset from the anchors' reference point; the size is the
// anchors' span plus sizeDelta. The object's Transform carries the placement: its local position
// is the pivot relative to the parent's pivot, so moving either the anchored position or the
// local position is the same move, and its local scale and rotation apply about the pivot.
// Under a root Canvas, Transform world positions are screen pixels with y up. A RectTransform
// given any field in a scene file is placed at its anchoredPosition (0 when not given) once the
// file's objects exist, replacing the x and y of the object's "position".
class RectTransform : public Component {
  public:
    glm::vec2 anchorMin() const { return anchorMin_.value; }
    glm::vec2 anchorMax() const { return anchorMax_.value; }
    glm::vec2 pivot() const { return pivot_.value; }
    glm::vec2 sizeDelta() const { return sizeDelta_.value; }
    // Changing these keeps this element's and its descendants' anchored positions.
    void anchorMin(glm::vec2 value);
    void anchorMax(glm::vec2 value);
    void pivot(glm::vec2 value);
    void sizeDelta(glm::vec2 value);

    glm::vec2 anchoredPosition() const;
    void anchoredPosition(glm::vec2 value);

    // Own size in canvas units, before scale.
    glm::vec2 size() const;
    // The rectangle in its own space: origin at the pivot, y up, canvas units.
    UiRect localRect() const;

    // From the element's own space to screen pixels (origin top left, y down).
    glm::mat3 localToScreen() const;
    // Bounds on screen of the rectangle as drawn, after scale and rotation.
    UiRect screenRect() const;
    glm::vec2 screenCentre() const;
    // The same bounds in units of the root canvas, origin at its top left, y down.
    UiRect canvasRect() const;
    // A screen point in the element's own space; none while it is scaled to nothing.
    std::optional<glm::vec2> screenToLocal(glm::vec2 screenPoint) const;
    bool containsScreenPoint(glm::vec2 screenPoint) const;
    // The root canvas this element is drawn on, or null.
    Canvas* canvas() const;

    // Runs change (which may resize root), then puts every rectangle below root back at the
    // anchored position it had: a resized parent keeps its children where they are anchored.
    static void keepAnchoredPositions(GameObject& root, const std::function<void()>& change);

    static void Reflect(TypeBuilder<RectTransform>& type);

  private:
    friend class Canvas;

    // A field as scene files set it: reading one queues the placement, which waits for every
    // object of the file since it is relative to the parent's rectangle.
    struct FileField {
        glm::vec2 value;
        RectTransform& owner;
        static void readField(const DataNode& node, FileField& field, LoadContext& context);
    };

    struct Frame {
        glm::vec2 min{0};
        glm::vec2 size{0};
    };
    Frame parentFrame() const;
    glm::vec2 anchorReference() const;
    void reshape(const std::function<void()>& change);

    FileField anchorMin_{glm::vec2(0.5f), *this};
    FileField anchorMax_{glm::vec2(0.5f), *this};
    FileField pivot_{glm::vec2(0.5f), *this};
    FileField sizeDelta_{glm::vec2(100.0f), *this};
    FileField fileAnchoredPosition_{glm::vec2(0.0f), *this};
};

}  // namespace platform

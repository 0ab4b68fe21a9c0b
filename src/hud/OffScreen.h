#pragma once

namespace platform {
class RectTransform;
}

// Where a centre-anchored panel lies wholly outside its parent, however wide or tall the window
// makes the canvas: the x beyond the left or the right edge and the y beyond the top edge.
float offScreenLeftX(const platform::RectTransform& panel);
float offScreenRightX(const platform::RectTransform& panel);
float offScreenTopY(const platform::RectTransform& panel);

// Where the game's controls sit on its canvas: the interface is designed at 1080 x 1920 and
// scaled to fit the screen whole, each control anchored to a corner or to the centre.
export function hud(box) {
  const scale = Math.min(box.width / 1080, box.height / 1920);
  const right = box.left + box.width;
  const bottom = box.top + box.height;
  const centre = { x: box.left + box.width / 2, y: box.top + box.height / 2 };
  const control = (name, x, y, size) => ({ name, x, y, half: (size * scale) / 2 });
  return {
    scale,
    joystick: control("Joystick", box.left + 260 * scale, bottom - 330 * scale, 380),
    joystickRange: 130 * scale,
    actionButton: control("ActionButton", right - 240 * scale, bottom - 330 * scale, 320),
    pauseButton: control("PauseButton", box.left + 100 * scale, box.top + 420 * scale, 140),
    // GOT IT and OK on the tutorial's cards, once they have slid in.
    cardButton: control("tutorial card button", centre.x, centre.y + 380 * scale, 150),
  };
}

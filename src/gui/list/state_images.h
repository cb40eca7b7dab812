#pragma once
// The five state images of the list (and of the "Select domains by state" menus), the
// program icon and a few command images, drawn as vectors so they stay sharp at 16 px and
// on high-DPI screens.

#include <QIcon>

namespace korv {

enum StateImage { siNoState = 0, siFree = 1, siRegistered = 2, siExpiring = 3, siUnavailable = 4 };
constexpr int kStateImageCount = 5;

// The image of a state cell's value (read as a signed 8-bit value).
StateImage StateImageOf(int state);

QIcon StateIcon(StateImage image);
QIcon ProgramIcon();

// Command images for which the desktop's theme may have none and the style's own look
// disabled (a grey page) or hardly change when disabled. Disabled, every image here is grey.
QIcon NewListIcon();
QIcon PauseIcon();
QIcon StopIcon();

} // namespace korv

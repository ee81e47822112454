// The window's icon: the project's SVG, rasterised at build time into RGBA
// pixels (byte order R, G, B, A), kIconSize on each side.
#pragma once

namespace ruhalo::window {

extern const int kIconSize;
extern const unsigned char kIconRgba[];

}  // namespace ruhalo::window

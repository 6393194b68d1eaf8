#pragma once

namespace r214::library {

// Without a display, widgets still work on Qt's offscreen platform; a platform the user chose is
// left alone.
void chooseOffscreenWithoutDisplay();

}  // namespace r214::library

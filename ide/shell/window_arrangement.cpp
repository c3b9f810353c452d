/*
 * Works out the message window first, then derives the project and editor rectangles from its
 * edges.
 */
#include "ide/shell/window_arrangement.hpp"

namespace drom::ide {

Arrangement auto_arrange(const ArrangementInput& in) {
  const double px = in.twips_per_pixel_x;
  const double py = in.twips_per_pixel_y;
  Arrangement a;
  a.message.height = 0.2 * in.frame_height - py;
  a.message.width = 0.75 * in.frame_width;
  a.message.top = in.frame_client_height - a.message.height - py;
  a.message.left = 0;
  if (in.project_open) {
    // The height comes to the client height less one pixel, level with the message window's bottom
    // edge.
    a.project = TwipsRect{a.message.width + px, 0, in.frame_width - a.message.width - 15 * px,
                          a.message.top + a.message.height};
  }
  a.editor = TwipsRect{0, 0, a.message.width, a.message.top - py};
  return a;
}

}  // namespace drom::ide

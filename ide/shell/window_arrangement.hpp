#pragma once
// The automatic arrangement of the frame's child windows, as arithmetic on twips: the
// message window along the bottom at three quarters of the frame's width, the project
// window beside it when a project is open, and every editor window that is neither
// minimised nor maximised above the message window.
#include <optional>

namespace drom::ide {

struct TwipsRect {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  bool operator==(const TwipsRect&) const = default;
};

struct ArrangementInput {
  double frame_width = 0;  // the frame's outer width and height
  double frame_height = 0;
  double frame_client_height = 0;  // the height of its inner area
  double twips_per_pixel_x = 15;
  double twips_per_pixel_y = 15;
  bool project_open = false;
};

struct Arrangement {
  TwipsRect message;
  std::optional<TwipsRect> project;  // only when a project is open
  TwipsRect editor;                  // for each editor window in the normal state
};

Arrangement auto_arrange(const ArrangementInput& in);

// 1440 twips to the logical inch.
inline constexpr double kTwipsPerInch = 1440.0;

}  // namespace drom::ide

// The transform options of tresslin image convert. Each is a step applied
// to the loaded picture through the image library, in the order the options
// were typed; an option may be given more than once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "image/tximage.h"

inline constexpr OptionSpec RESIZE_OPTION = {0, "resize", "WxH[:METHOD]",
                                             "resample to W x H pixels with METHOD (default bicubic;\nlisted below)"};
inline constexpr OptionSpec FLIP_OPTION = {0, "flip", nullptr, "turn the picture upside down"};
inline constexpr OptionSpec MIRROR_OPTION = {0, "mirror", nullptr, "reverse the picture left to right"};
inline constexpr OptionSpec CROP_OPTION = {
    0, "crop", "X,Y,W,H", "keep W x H pixels from column X and row Y, counted\nfrom the top left corner"};
inline constexpr OptionSpec THUMBNAIL_OPTION = {
    0, "thumbnail", "WxH", "shrink to fit W x H, keeping the proportions, centred\non a white W x H canvas"};

struct PictureStep {
  std::string typed;  // the option as typed, "--crop 0,0,8,8", for messages
  // Changes the picture; returns why it could not, or empty.
  std::function<std::string(TxImage&)> apply;
};

// True for the long name of a transform option (and --rotate).
bool is_picture_step(const std::string& long_name);

// The steps among the typed options, in their order. A usage error names
// the option as typed.
UsageError read_picture_steps(const ParsedOptions& options, std::vector<PictureStep>& steps);

// The names --resize takes for its METHOD, separated by ", ".
std::string interpolation_names();

// Reading the transform options into steps, and each step as a call of the
// image library.
#include "cli/picture_steps.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "cli/shared_options.h"

namespace {

// Pairs a --resize METHOD name with the library's interpolation constant.
struct MethodName {
  const char* name;
  TxImage::InterpolationMethod method;
};
// Also the order interpolation_names lists them in; read_method compares names exactly, so
// "Bicubic" is refused.
constexpr MethodName METHODS[] = {
    {"nearest", TxImage::INTERP_NEAREST},
    {"bilinear", TxImage::INTERP_BILINEAR},
    {"bspline", TxImage::INTERP_BSPLINE},
    {"bicubic", TxImage::INTERP_BICUBIC},
    {"bicubic-general", TxImage::INTERP_BICUBIC_GENERAL},
    {"lanczos", TxImage::INTERP_LANCZOS},
    {"box", TxImage::INTERP_BOX},
    {"hermite", TxImage::INTERP_HERMITE},
    {"hamming", TxImage::INTERP_HAMMING},
    {"sinc", TxImage::INTERP_SINC},
    {"blackman", TxImage::INTERP_BLACKMAN},
    {"bessel", TxImage::INTERP_BESSEL},
    {"gaussian", TxImage::INTERP_GAUSSIAN},
    {"quadratic", TxImage::INTERP_QUADRATIC},
    {"mitchell", TxImage::INTERP_MITCHELL},
    {"catrom", TxImage::INTERP_CATROM},
};
// Used when --resize has no ":METHOD" part.
constexpr TxImage::InterpolationMethod DEFAULT_METHOD = TxImage::INTERP_BICUBIC;

// The largest picture a size may ask for: the image library's memory limit
// at 32 bits per pixel, the deepest picture it makes.
constexpr long long MAX_PIXELS = TXIMAGE_MAX_MEMORY * 256 / 32;
// Bound on the absolute value of a --rotate angle; 360 and -360 themselves are accepted.
constexpr double MAX_DEGREES = 360;

// What lies outside a turned picture: white, transparent where there is alpha.
constexpr RGBQUAD CANVAS_WHITE = {255, 255, 255, 0};

struct Size {
  long width;
  long height;
};

std::string quoted(std::string_view value) { return "'" + std::string(value) + "'"; }

// A whole number of at least `least`; nullopt when text is not one.
std::optional<long> whole_number(std::string_view text, long least) {
  long value = 0;
  // from_chars takes no leading '+' or space, and the stop test refuses trailing text: "12px"
  // stops at 'p' and gives nullopt, as do "" and any number above INT32_MAX.
  auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || stop != text.data() + text.size() || value < least || value > INT32_MAX)
    return std::nullopt;
  return value;
}

// "WxH" with both sides at least 1 and no more than MAX_PIXELS in all.
UsageError read_size(std::string_view text, Size& size) {
  // The first 'x' or 'X' splits the sides: "640x480" gives 640 and 480, while "640x" leaves an
  // empty height, which is refused.
  std::size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return quoted(text) + " is not a size WxH, such as 640x480";
  std::optional<long> width = whole_number(text.substr(0, x), 1);
  std::optional<long> height = whole_number(text.substr(x + 1), 1);
  if (!width || !height) return quoted(text) + ": the width and height are whole numbers of 1 or more";
  // The limit is on the product, so one side may be large when the other is small enough.
  if (*width * *height > MAX_PIXELS)
    return quoted(text) + " is too large: a picture has at most " + std::to_string(MAX_PIXELS) + " pixels";
  size = {*width, *height};
  return {};
}

UsageError read_method(std::string_view name, TxImage::InterpolationMethod& method) {
  for (const MethodName& known : METHODS) {
    if (name == known.name) {
      method = known.method;
      return {};
    }
  }
  return quoted(name) + " is not a method: " + interpolation_names();
}

// The picture's size as a person reads it.
std::string size_text(const TxImage& image) {
  return std::to_string(image.GetWidth()) + "x" + std::to_string(image.GetHeight());
}

// The reason a library call failed, or empty when it succeeded.
std::string outcome(bool done, const TxImage& image) { return done ? "" : image.GetLastError(); }

UsageError resize_step(std::string_view value, PictureStep& step) {
  // Without a colon, substr(0, npos) is the whole value and the method stays bicubic;
  // "320x200:lanczos" splits at the colon.
  std::size_t colon = value.find(':');
  Size size{};
  TxImage::InterpolationMethod method = DEFAULT_METHOD;
  if (UsageError error = read_size(value.substr(0, colon), size); !error.empty()) return error;
  if (colon != std::string_view::npos)
    if (UsageError error = read_method(value.substr(colon + 1), method); !error.empty()) return error;
  // The lambda holds copies of size and method, so the step outlives the option text it was read
  // from.
  step.apply = [size, method](TxImage& image) {
    return outcome(image.Resample2(size.width, size.height, method, TxImage::OVERFLOW_CLAMP), image);
  };
  return {};
}

UsageError thumbnail_step(std::string_view value, PictureStep& step) {
  Size size{};
  if (UsageError error = read_size(value, size); !error.empty()) return error;
  step.apply = [size](TxImage& image) {
    return outcome(image.Thumbnail(size.width, size.height, CANVAS_WHITE), image);
  };
  return {};
}

// Right angles turn exactly; other angles sample bilinearly onto a canvas
// that holds the whole turned picture.
bool turn(TxImage& image, double degrees) {
  // fmod keeps the sign, so negative angles are moved into 0 to 360: -90 becomes 270 and turns
  // with RotateRight, as 270 does. -360 gives -0.0, which equals 0 and leaves the picture as it
  // is.
  double within_circle = std::fmod(degrees, 360.0);
  if (within_circle < 0) within_circle += 360;
  if (within_circle == 0) return true;
  if (within_circle == 90) return image.RotateLeft();
  if (within_circle == 180) return image.Rotate180();
  if (within_circle == 270) return image.RotateRight();
  // Rotate2 takes the canvas colour by pointer, hence the copy; the angle passed is the one typed,
  // not the one moved into 0 to 360.
  RGBQUAD canvas = CANVAS_WHITE;
  // The library turns clockwise for positive angles.
  return image.Rotate2(static_cast<float>(-degrees), nullptr, TxImage::INTERP_BILINEAR, TxImage::OVERFLOW_COLOR,
                       &canvas);
}

UsageError rotate_step(std::string_view value, PictureStep& step) {
  double degrees = 0;
  // A value with no number gives invalid_argument, and "inf" or "nan" fail the finiteness test; a
  // number too large for a double gives result_out_of_range, which passes here and is reported as
  // out of range on the next line.
  auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), degrees);
  if (error == std::errc::invalid_argument || stop != value.data() + value.size() || !std::isfinite(degrees))
    return quoted(value) + " is not a number of degrees";
  if (error != std::errc() || std::fabs(degrees) > MAX_DEGREES) return quoted(value) + " is out of range -360 to 360";
  step.apply = [degrees](TxImage& image) { return outcome(turn(image, degrees), image); };
  return {};
}

UsageError crop_step(std::string_view value, PictureStep& step) {
  std::optional<long> numbers[4];
  std::string_view rest = value;
  // The first three fields end at a comma and the fourth takes all that is left, so "0,0,8,8,9"
  // makes the fourth "8,9", which whole_number refuses. Too few commas end the loop early and
  // leave later numbers empty: "0,0,8" is refused.
  for (int i = 0; i < 4; ++i) {
    std::size_t comma = i < 3 ? rest.find(',') : rest.size();
    if (comma == std::string_view::npos) break;
    numbers[i] = whole_number(rest.substr(0, comma), i < 2 ? 0 : 1);
    // For the fourth field comma equals rest.size(); min keeps substr from starting past the end,
    // where it would throw.
    rest = rest.substr(std::min(comma + 1, rest.size()));
  }
  for (const std::optional<long>& number : numbers)
    if (!number) return quoted(value) + " is not X,Y,W,H: four whole numbers, X and Y 0 or more, W and H 1 or more";
  long x = *numbers[0], y = *numbers[1], width = *numbers[2], height = *numbers[3];
  step.apply = [x, y, width, height](TxImage& image) -> std::string {
    // Checked when the step runs, against the picture as earlier steps left it, since its size is
    // unknown while the options are read.
    if (x + width > static_cast<long>(image.GetWidth()) || y + height > static_cast<long>(image.GetHeight()))
      return "the rectangle reaches past the " + size_text(image) + " picture";
    return outcome(image.Crop(x, y, x + width, y + height), image);
  };
  return {};
}

// Takes no value; the argument is ignored.
UsageError flip_step(std::string_view, PictureStep& step) {
  step.apply = [](TxImage& image) { return outcome(image.Flip(), image); };
  return {};
}

UsageError mirror_step(std::string_view, PictureStep& step) {
  step.apply = [](TxImage& image) { return outcome(image.Mirror(), image); };
  return {};
}

struct StepOption {
  const char* long_name;
  UsageError (*read)(std::string_view value, PictureStep& step);
};
// Links each transform option's long name to the function that reads its value into a step.
constexpr StepOption STEP_OPTIONS[] = {
    {RESIZE_OPTION.long_name, resize_step}, {ROTATE_OPTION.long_name, rotate_step},
    {FLIP_OPTION.long_name, flip_step},     {MIRROR_OPTION.long_name, mirror_step},
    {CROP_OPTION.long_name, crop_step},     {THUMBNAIL_OPTION.long_name, thumbnail_step},
};

// A linear search; nullptr for any option that is not a step.
const StepOption* step_option(const std::string& long_name) {
  for (const StepOption& option : STEP_OPTIONS)
    if (long_name == option.long_name) return &option;
  return nullptr;
}

}  // namespace

bool is_picture_step(const std::string& long_name) { return step_option(long_name) != nullptr; }

// The first bad value stops reading, and steps read before it stay in steps. A step's typed text
// is the spelling and value joined by a space, or the spelling alone for a valueless option such
// as --flip.
UsageError read_picture_steps(const ParsedOptions& options, std::vector<PictureStep>& steps) {
  for (const TypedOption& typed : options.typed()) {
    const StepOption* option = step_option(typed.long_name);
    if (option == nullptr) continue;
    const OptionValue& given = typed.value;
    // apply stays null until the option's read function sets it.
    PictureStep step{given.value.empty() ? given.spelling : given.spelling + " " + given.value, nullptr};
    if (UsageError error = option->read(given.value, step); !error.empty()) return given.spelling + ": " + error;
    steps.push_back(std::move(step));
  }
  return {};
}

std::string interpolation_names() {
  std::string names;
  // Gives "nearest, bilinear, bspline, ..." in table order, with no separator before the first
  // name.
  for (const MethodName& known : METHODS) names += std::string(names.empty() ? "" : ", ") + known.name;
  return names;
}

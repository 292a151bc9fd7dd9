// The component's own checks of a label, beside the encoders': what the
// strict faces refuse before anything is encoded, and the settings a
// symbology overrides or does not use, which every face warns about.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "com/settings.h"
#include "com/workspace.h"

// Refusals of the strict faces (the C interface and the command line unless
// lenient), checked on the Workspace as it was filled, before encoding:
// empty data (unless allowed), a number the dispatcher would draw as another
// symbology, data given in full with a wrong check digit, a border or text
// that leaves the bars too low to scan. Data given in full with its right
// check digit loses the digit, which the encoder adds again.
std::optional<SettingProblem> strict_refusal(Workspace& workspace, bool allow_empty);

// The layout settings as the caller gave them, before the dispatcher forces
// its own on some symbologies.
struct AskedLayout {
  int white_space_width;
  int border_width;
  int output_options;
};
AskedLayout asked_layout(const BarcodeSymbol& symbol);

// After encoding: the settings the symbology overrode (forced layout) or
// does not use, each named on the face. "warning: ..." lines.
std::vector<std::string> ignored_setting_warnings(const BarcodeSymbol& encoded, const AskedLayout& asked, Face face);

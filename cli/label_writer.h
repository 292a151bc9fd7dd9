// Writing the picture of a request: the component makes it in memory
// through its C interface, and it is written to its target whole (a regular
// file is replaced only once every byte is written).
#pragma once

#include <string>

#include "cli/component_api.h"
#include "cli/encode_request.h"
#include "cli/output_target.h"

struct LabelResult {
  bool written = false;
  bool usage = false;   // refused for a setting of the request (exit status 2)
  std::string message;  // the reason when not written; warnings, or empty, when written
};

// The picture's bytes in the target's format, or the refusal.
struct LabelPicture {
  int result = TRESSLIN_ERROR_PICTURE;
  std::string bytes;
  std::string message;          // the component's, in the user's words
  std::string refused_setting;  // the C field of a refused setting
};

LabelPicture make_label(const ComponentApi& api, const EncodeRequest& request, LabelFormat format);

// Writes a made picture to its target.
LabelResult deliver_label(const LabelPicture& picture, const OutputTarget& target);

inline LabelResult write_label(const ComponentApi& api, const EncodeRequest& request, const OutputTarget& target) {
  return deliver_label(make_label(api, request, target.format), target);
}

// What one barcode picture is to look like, read from the options of
// tresslin encode (or from a line of a batch file), checked the way the user
// thinks of it: every problem names the option as typed and the rule it
// broke, before the component is asked for anything.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "platform/win_types.h"

struct EncodeRequest {
  int symbology = 0;
  std::string data;  // UTF-8; a full-length EAN/UPC text without its check digit
  std::optional<int> whitespace, border, rotate, char_size, text_place, text_alignment;
  std::optional<std::string> font, prefix, suffix;
  std::optional<COLORREF> fore_color, back_color;
  bool bind = false;
  bool box = false;
  // Print settings: bar height in modules, pixels per module, dots per inch.
  std::optional<int> bar_height, scale, dpi;
  bool transparent = false;
  // EAN, UPC and ISBN text in the retail layout.
  bool retail = false;
  // What --module-mm chose, to be told to the user; empty without it.
  std::string scale_note;
};

// A problem with a request: a usage error (exit status 2) or data the
// symbology refuses (exit status 1).
struct RequestProblem {
  std::string message;
  bool usage = true;
  bool empty() const { return message.empty(); }
};

// Reads and checks the request; warnings about options the symbology
// ignores are added to warnings.
RequestProblem read_encode_request(const ParsedOptions& options, EncodeRequest& request,
                                   std::vector<std::string>& warnings);

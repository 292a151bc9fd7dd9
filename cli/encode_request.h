// What one barcode picture is to look like, read from the options of
// tresslin encode (or from a line of a batch file) into the component's
// settings. The command line reads and converts what the user typed; the
// component judges the values, and its answer is worded back here in the
// options as the user typed them.
#pragma once

#include <tresslin/tresslin.h>

#include <map>
#include <string>
#include <vector>

#include "cli/options.h"

struct EncodeRequest {
  tresslin_options options{};  // its texts are set by with_texts
  std::string data, font, prefix, suffix, primary;
  // Each setting's option as the user typed it, by the setting's C field
  // name: "--border 3", "-d 'ABC'".
  std::map<std::string, std::string> typed;
  // What --module-mm chose, to be told to the user; empty without it.
  std::string scale_note;

  // The options with their texts pointing into this request.
  tresslin_options with_texts() const;
};

// A problem with a request: a usage error (exit status 2) or data the
// symbology refuses (exit status 1).
struct RequestProblem {
  std::string message;
  bool usage = true;
  bool empty() const { return message.empty(); }
};

// Reads the options into the request; problems of syntax (a number that is
// no number, an unknown keyword, options that exclude each other) are usage
// errors.
RequestProblem read_encode_request(const ParsedOptions& options, EncodeRequest& request);

// The component's answer in the user's words: the settings it names are
// replaced by the options as typed ("error: quiet_zone is ..." becomes
// "--whitespace -5 is ..."), and a refusal of the data (refused_setting
// "data") says what the symbology takes. An empty message stays empty.
std::string in_users_words(const EncodeRequest& request, const std::string& component_message,
                           const std::string& refused_setting);

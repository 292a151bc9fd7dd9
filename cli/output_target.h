// Where a picture goes and in which format, by the rules people expect of a
// Linux program: the extension of the last path component chooses the
// format, a name without one gets ".png", --format overrides the extension,
// "-" is standard output, and an existing file that is not a regular file
// (a device, a pipe) is written in place under its own name.
#pragma once

#include <string>

#include "cli/options.h"
#include "com/label_formats.h"

struct OutputTarget {
  std::string path;  // the file written ("-" for standard output)
  LabelFormat format = LabelFormat::PNG;
};

// format is the --format option, or null.
UsageError plan_output(const std::string& name, const OptionValue* format, OutputTarget& target);

// Whether the target is standard output or an existing device or pipe,
// written in place rather than replaced.
bool written_in_place(const OutputTarget& target);

// Why path cannot be written ("No such file or directory"), or empty when
// it can, as far as can be told before writing.
std::string unwritable_reason(const OutputTarget& target);

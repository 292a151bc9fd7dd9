// One label of a Workspace filled by a face: the checks of the face's mode,
// the encoding, and the picture in a format (or the module rows), with the
// outcome worded for the face. The C interface runs it on a Workspace of
// its own for each call.
#pragma once

#include <string>

#include "com/label_formats.h"
#include "com/settings.h"
#include "com/workspace.h"

enum class LabelResult { OK, ARGUMENT, ENCODE, PICTURE };

struct LabelOutcome {
  LabelResult result = LabelResult::OK;
  SettingProblem problem;  // the setting at fault, when one is
  std::string message;     // "error: ..." on failure; "warning: ..." lines, or empty, on success
};

// How a label is checked: strictly (the C interface and the command line)
// or as EncodeService does.
struct LabelMode {
  bool strict = true;
  bool allow_empty = false;
  Face face = Face::C;
};

// Checks and encodes the Workspace's record; the outcome of a refusal, or
// OK with the warnings.
LabelOutcome encode_label(Workspace& workspace, const LabelMode& mode);

// Whether a raster picture is painted into a bitmap the Workspace keeps (the
// EncodeService road), or may be made without one.
enum class BitmapKept { YES, NO };

// Writes the encoded record's picture in the format into a new buffer from
// malloc; false with the message in the record's error_text.
bool write_label_picture(Workspace& workspace, LabelFormat format, BitmapKept kept, unsigned char*& bytes,
                         std::size_t& size);

// Encodes as encode_label does, then writes the picture in the format into
// a new buffer from malloc; no bitmap is kept.
LabelOutcome encode_label_picture(Workspace& workspace, const LabelMode& mode, LabelFormat format,
                                  unsigned char*& bytes, std::size_t& size);

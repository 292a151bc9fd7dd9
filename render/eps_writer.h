// Writing a drawing as Encapsulated PostScript (level 2): one filled
// rectangle per bar, text shown in the drawing's font family (Helvetica
// where the interpreter has no font of that name), rotation as a matrix.
#pragma once

#include <string>

#include "render/drawing.h"

// The bounding box is the picture's (turned, when it rotates) in points at
// the drawing's resolution.
std::string eps_document(const Drawing& drawing);

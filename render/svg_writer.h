// Writing a drawing as an SVG 1.1 document: one rectangle per bar, text as
// text elements in the drawing's font family, rotation as a transform.
#pragma once

#include <string>

#include "render/drawing.h"

// The document's size is the picture's (turned, when it rotates) in points
// at the drawing's resolution, so that 96 dots per inch gives one CSS pixel
// per picture pixel.
std::string svg_document(const Drawing& drawing);

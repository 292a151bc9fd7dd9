// PDF among the vector formats of a drawing. The PDF writer draws through
// libharu, which only dynamically linked programs can hold: it installs
// itself here when the program holds it, and a program without it refuses
// PDF with a message.
#pragma once

#include <string>

#include "render/drawing.h"

struct PdfDocument {
  std::string bytes;
  std::string error;  // why there are no bytes
};

using PdfWriterFunction = PdfDocument (*)(const Drawing& drawing);

// The installed writer; null in a program without it.
PdfWriterFunction& installed_pdf_writer();

// The drawing as a PDF page, or the refusal of a program without the writer.
PdfDocument pdf_document_of(const Drawing& drawing);

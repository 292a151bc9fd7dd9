/*
 * Keeps the one installed PDF writer and passes each drawing to it, or returns an error message
 * when no writer is installed.
 */
#include "render/pdf_format.h"

PdfWriterFunction& installed_pdf_writer() {
  static PdfWriterFunction writer = nullptr;
  return writer;
}

PdfDocument pdf_document_of(const Drawing& drawing) {
  if (installed_pdf_writer() == nullptr)
    return {"", "PDF is written by the dynamically linked program (tresslin-dynamic) and the module, not by this one"};
  return installed_pdf_writer()(drawing);
}

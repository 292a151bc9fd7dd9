/*
 * Tests the PDF writer by checking its output with external tools. A symbol is laid out into a
 * Drawing, turned into a PdfDocument, written to a scratch folder and checked with qpdf. Its page
 * size is then read with pdfinfo, and its pages are rasterised at 96 pixels per inch and read back
 * with zbar and pdftotext. The helpers fill the symbol record inherited from RenderTest, so a test
 * can paint that same record as a bitmap for comparison. Refusals are checked through
 * pdf_document's error strings and through the order PdfWriter needs: add_page, then draw, then
 * finish.
 */
#include "render/pdf_writer.h"

#include <gtest/gtest.h>

#include "engine/dispatch.h"
#include "render/layout.h"
#include "render/rotation.h"
#include "render/vector_number.h"
#include "tests/render/pdf_raster.h"
#include "tests/render/picture.h"
#include "tests/support/scratch_folder.h"

namespace {

class PdfWriterTest : public RenderTest {
 protected:
  ScratchFolder folder{"tresslin-pdf"};

  // Resets the shared record, encodes data as Code 128 with size-14 text centred at the bottom,
  // and lays it out. The record stays filled afterwards, so paint_symbol can draw the same symbol
  // as a bitmap.
  Drawing code128(const char* data) {
    reset_symbol(symbol);
    symbol.symbology = SYMBOLOGY_CODE128;
    symbol.char_size = 14;
    symbol.text_align = DT_CENTER | DT_BOTTOM;
    symbol.height = 30;  // a bar height gives the text a band below the bars
    std::strcpy(symbol.data_text, data);
    encode_symbol(symbol, symbol.data_text);
    Drawing drawing;
    EXPECT_TRUE(lay_out_symbol(symbol, drawing));
    return drawing;
  }

  // The document written out, checked by qpdf.
  std::string checked_file(const PdfDocument& document) {
    // An empty error string means success; the bytes are still written and checked after a failed
    // expectation, so qpdf's output helps explain the failure.
    EXPECT_EQ(document.error, "");
    std::string path = folder.file("label.pdf");
    write_file(path, document.bytes);
    ToolRun check = run_tool({"qpdf", "--check", path}, folder.file("qpdf.txt"));
    EXPECT_EQ(check.status, 0) << check.out;
    return path;
  }

  // Returns the text between pdfinfo's "Page size:" label and " pts". If the label is missing, it
  // returns the whole tool output, so a failing comparison shows what pdfinfo printed.
  std::string page_size(const std::string& pdf) {
    ToolRun info = run_tool({"pdfinfo", pdf}, folder.file("pdfinfo.txt"));
    std::size_t at = info.out.find("Page size:");
    if (at == std::string::npos) return info.out;
    // at + 10 skips the 10 characters of "Page size:" before the spaces are skipped.
    std::size_t start = info.out.find_first_not_of(' ', at + 10);
    return info.out.substr(start, info.out.find(" pts", start) - start);
  }
};

TEST_F(PdfWriterTest, ALabelPageIsTheSymbolDrawnAsThePicturePaintsIt) {
  Drawing drawing = code128("PDF 12345");
  Picture painted = read_picture(paint_symbol(symbol));
  std::string pdf = checked_file(pdf_document(drawing));
  // 96 pixels per inch: a pixel is 0.75 point.
  EXPECT_EQ(page_size(pdf), vector_number(drawing.width * 0.75) + " x " + vector_number(drawing.height * 0.75));
  // Rasterising at 96 dpi undoes the 0.75 point-per-pixel scale, so the page should match the
  // painted bitmap's size in pixels.
  std::vector<Raster> pages = rasterise(pdf, 96, folder.path());
  ASSERT_EQ(pages.size(), 1u);
  const Raster& page = pages[0];
  ASSERT_EQ(page.width, painted.width);
  ASSERT_EQ(page.height, painted.height);
  // The bars land on the bitmap's pixels exactly; the text is in another font.
  int text_top = static_cast<int>(drawing.texts.at(0).box.top);
  for (int y = 0; y < text_top; ++y)
    for (int x = 0; x < page.width; ++x)
      ASSERT_EQ(page.dark(x, y), painted.at(x, y) == BLACK) << x << "," << y;
  EXPECT_EQ(zbar_read(page, folder.path()), "PDF 12345");
  ToolRun text = run_tool({"pdftotext", pdf, "-"}, folder.file("text.txt"));
  EXPECT_NE(text.out.find("PDF 12345"), std::string::npos) << text.out;
}

TEST_F(PdfWriterTest, ColorsRotationAndTransparency) {
  struct Case {
    int rotate;
    bool transparent;
  };
  // Only the 270-degree case leaves the background unpainted, so its corner must be the white of
  // the page.
  const Case cases[] = {{0, false}, {90, false}, {270, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotate);
    reset_symbol(symbol);
    symbol.symbology = SYMBOLOGY_CODE128;
    std::strcpy(symbol.data_text, "TURN");
    encode_symbol(symbol, symbol.data_text);
    symbol.rotate_angle = c.rotate;
    symbol.fore_color = RGB(0, 0, 128);
    symbol.back_color = RGB(255, 255, 200);
    symbol.transparent_back = c.transparent;
    Drawing drawing;
    ASSERT_TRUE(lay_out_symbol(symbol, drawing));
    std::string pdf = checked_file(pdf_document(drawing));
    // Turned, the page is the turned bitmap's frame.
    TurnedFrame frame = c.rotate == 0 ? TurnedFrame{drawing.width, drawing.height, 1, 0, 0, 0, 1, 0}
                                      : turned_frame(drawing.width, drawing.height, c.rotate);
    EXPECT_EQ(page_size(pdf), vector_number(frame.width * 0.75) + " x " + vector_number(frame.height * 0.75));
    std::vector<Raster> pages = rasterise(pdf, 96, folder.path());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(zbar_read(pages[0], folder.path()), "TURN");
    // The quiet zone's corner shows the background (white paper when transparent).
    const unsigned char* corner = pages[0].at(1, 1);
    std::vector<int> expected = c.transparent ? std::vector<int>{255, 255, 255} : std::vector<int>{255, 255, 200};
    EXPECT_EQ((std::vector<int>{corner[0], corner[1], corner[2]}), expected);
  }
}

TEST_F(PdfWriterTest, PicturesOutsidePdfLimitsAreRefused) {
  // A 2 x 2 pixel drawing at 96 pixels per inch is 1.5 points a side, below the 3-point minimum,
  // so no bytes are produced.
  Drawing tiny{2, 2, WHITE, false, 0, 96, {}, {}, {}};
  PdfDocument refused = pdf_document(tiny);
  EXPECT_EQ(refused.error,
            "the PDF page would be 1.5 x 1.5 points; PDF pages are 3 to 14400 points (200 inches) a side");
  EXPECT_TRUE(refused.bytes.empty());

  // At 600 pixels per inch, 40000 pixels is 4800 points, which is within the page limit, so it is
  // the 32767-pixel image limit that refuses this drawing.
  Drawing wide{40000, 40, WHITE, false, 0, 600, {{0, 0, 40000, 40, BLACK}}, {}, {}};
  EXPECT_EQ(pdf_document(wide).error,
            "the picture is 40000 x 40 pixels; a PDF picture is at most 32767 pixels a side (use fewer "
            "pixels per module)");

  // A resolution of zero must be refused; only a non-empty error is checked, not its wording.
  Drawing no_resolution{100, 100, WHITE, false, 0, 0, {}, {}, {}};
  EXPECT_NE(pdf_document(no_resolution).error, "");

  // The writer keeps an order: add_page before any draw, at least one page before finish, and no
  // pages after finish.
  PdfWriter writer;
  EXPECT_FALSE(writer.draw(tiny, {0, 0, 1}));
  EXPECT_EQ(writer.error(), "a drawing was placed before the first PDF page");
  std::string bytes;
  EXPECT_FALSE(writer.finish(bytes));
  EXPECT_EQ(writer.error(), "a PDF document needs at least one page");
  ASSERT_TRUE(writer.add_page(100, 100));
  ASSERT_TRUE(writer.finish(bytes));
  EXPECT_FALSE(writer.add_page(100, 100)) << "a finished document takes no more pages";
}

}  // namespace

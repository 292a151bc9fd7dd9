/*
 * Builds PDF sheets of labels with SheetDocument and checks the result from outside, with qpdf,
 * pdfinfo, rasterised pages and a barcode reader. The fixture looks up a sheet geometry by name,
 * encodes and lays out Code 128 drawings at 300 dpi, and finishes a document into a file that qpdf
 * must pass. Each test finds a label's rectangle on the rasterised page from the geometry's
 * margins and pitches. The tests show that a document starts at a given position, fills each sheet
 * in row-major order, refuses a symbol larger than the labels without using up a position, and
 * refuses to finish with no labels.
 */
#include "render/sheet_document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/dispatch.h"
#include "render/layout.h"
#include "render/rotation.h"
#include "tests/render/pdf_raster.h"
#include "tests/render/picture.h"
#include "tests/support/scratch_folder.h"

namespace {

class SheetDocumentTest : public RenderTest {
 protected:
  ScratchFolder folder{"tresslin-sheet"};

  SheetGeometry sheet(const char* name) {
    SheetChoice choice = choose_sheet(name);
    // A missing sheet fails the test but still returns default geometry, so the test can go on to
    // its other checks.
    EXPECT_TRUE(choice.geometry) << choice.error;
    return choice.geometry.value_or(SheetGeometry{});
  }

  Drawing code128_at_300_dpi(const std::string& data) {
    reset_symbol(symbol);
    symbol.symbology = SYMBOLOGY_CODE128;
    symbol.resolution = 300;
    std::strcpy(symbol.data_text, data.c_str());
    encode_symbol(symbol, symbol.data_text);
    Drawing drawing;
    EXPECT_TRUE(lay_out_symbol(symbol, drawing));
    return drawing;
  }

  std::string checked_file(SheetDocument& document) {
    std::string bytes;
    EXPECT_TRUE(document.finish(bytes)) << document.error();
    std::string path = folder.file("sheet.pdf");
    write_file(path, bytes);
    // qpdf --check must exit with status 0; its output is kept in the message for a failure.
    ToolRun check = run_tool({"qpdf", "--check", path}, folder.file("qpdf.txt"));
    EXPECT_EQ(check.status, 0) << check.out;
    return path;
  }

  std::string pdf_info(const std::string& pdf) { return run_tool({"pdfinfo", pdf}, folder.file("info.txt")).out; }
};

std::string label_data(int index) {
  char data[16];
  // The index is zero-padded to two digits, so 7 gives "SHEET-07"; 16 bytes leave room for any
  // int.
  std::snprintf(data, sizeof data, "SHEET-%02d", index);
  return data;
}

// A label's rectangle on a page rasterised at dpi: whole pixels inside it.
Raster label_area(const Raster& page, const SheetGeometry& g, int position, int dpi) {
  double per_mm = dpi / 25.4;
  // Positions count row by row from 0: position % columns is the column.
  int column = position % g.columns, row = position / g.columns;
  // Left and top are rounded up and the size is truncated less one pixel, so the crop lies wholly
  // inside the label and no neighbour's pixels enter it.
  int left = static_cast<int>(std::ceil((g.left + column * g.horizontal_pitch) * per_mm));
  int top = static_cast<int>(std::ceil((g.top + row * g.vertical_pitch) * per_mm));
  return crop(page, left, top, static_cast<int>(g.label_width * per_mm) - 1,
              static_cast<int>(g.label_height * per_mm) - 1);
}

TEST_F(SheetDocumentTest, LabelsDecodeAtTheirPlacesFromTheStartPosition) {
  SheetGeometry letter = sheet("5160");
  // Starting at position 5 of 30 labels a sheet, the first page holds 26 labels and the second the
  // last 14.
  SheetDocument document(letter, 5, 300);
  ASSERT_EQ(document.error(), "");
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(document.add_label(code128_at_300_dpi(label_data(i)))) << document.error();
  EXPECT_EQ(document.labels_added(), 40);
  std::string pdf = checked_file(document);
  std::string info = pdf_info(pdf);
  EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Page size:       612 x 792 pts (letter)"), std::string::npos) << info;

  std::vector<Raster> pages = rasterise(pdf, 300, folder.path());
  ASSERT_EQ(pages.size(), 2u);
  for (int page = 0; page < 2; ++page) {
    // Letter paper at 300 dpi: 8.5 x 11 inches make 2550 x 3300 pixels.
    ASSERT_EQ(pages[page].width, 2550);
    ASSERT_EQ(pages[page].height, 3300);
    for (int position = 0; position < 30; ++position) {
      SCOPED_TRACE("page " + std::to_string(page + 1) + ", position " + std::to_string(position + 1));
      Raster area = label_area(pages[page], letter, position, 300);
      int index = page * 30 + position - 4;  // positions 1 to 4 of the first sheet are used
      if (index < 0 || index >= 40) {
        // Positions before the start, and after the 40th label, must have no dark pixels at all.
        EXPECT_EQ(dark_box(area), DarkBox{}) << "an empty label";
      } else {
        EXPECT_EQ(zbar_read(area, folder.path()), label_data(index));
      }
    }
  }
}

TEST_F(SheetDocumentTest, SymbolsLandOnWholeDotsCentredInTheirLabels) {
  // 150 x 60 pixels at 150 dpi: 2 dots a pixel at 300 dpi, 300 x 120 dots.
  Drawing box{150, 60, WHITE, false, 0, 150, {{0, 0, 150, 60, BLACK}}, {}, {}};
  // The same drawing, a quarter turn round, goes in the next position.
  Drawing turned = box;
  turned.rotate_angle = 90;
  SheetGeometry a4 = sheet("L7160");
  SheetDocument document(a4, 5, 300);
  ASSERT_TRUE(document.add_label(box));
  ASSERT_TRUE(document.add_label(turned));
  std::string pdf = checked_file(document);
  EXPECT_NE(pdf_info(pdf).find("Page size:       595.276 x 841.89 pts (A4)"), std::string::npos);
  std::vector<Raster> pages = rasterise(pdf, 300, folder.path());
  ASSERT_EQ(pages.size(), 1u);
  // Position 5 is column 2, row 2: its label starts 73.25 mm (865.16 dots)
  // from the left and 53.25 mm (628.94 dots) from the top, and is 750 x 450
  // dots; centred, the symbol starts at 865.16 + 225 and 628.94 + 165,
  // rounded to 1090 and 794.
  const Raster& page = pages[0];
  // The crop starts at the label's corner rounded down, so the expected box is given relative to
  // 865 and 628.
  Raster fifth = crop(page, 865, 628, 750, 450);
  EXPECT_EQ(dark_box(fifth), (DarkBox{1090 - 865, 794 - 628, 1390 - 865, 914 - 628}));
  // Position 6 is 66.04 mm (780 dots) further right. Turned, the picture is
  // the turned bitmap's frame, 62 x 152 pixels (124 x 304 dots), with the
  // box 1 pixel in from its left edge: 1645.16 + 313 and 628.94 + 73 round
  // to 1958 and 702.
  TurnedFrame frame = turned_frame(150, 60, 90);
  ASSERT_EQ(frame.width, 62);
  ASSERT_EQ(frame.height, 152);
  Raster sixth = crop(page, 1645, 628, 750, 450);
  // The turned box is 60 x 150 pixels, 120 x 300 dots. It starts 2 dots, one pixel, right of the
  // frame's left edge at 1958, and at the frame's top, 702.
  EXPECT_EQ(dark_box(sixth), (DarkBox{1958 + 2 - 1645, 702 - 628, 1958 + 2 + 120 - 1645, 702 + 300 - 628}));
}

TEST_F(SheetDocumentTest, RefusalsNameTheLimit) {
  SheetGeometry letter = sheet("5160");
  EXPECT_EQ(SheetDocument(letter, 0, 300).error(), "the start position 0 must be 1 to 30, the labels of one sheet");
  EXPECT_EQ(SheetDocument(letter, 31, 300).error(), "the start position 31 must be 1 to 30, the labels of one sheet");
  // Resolution 0 is refused by the same constructor check that refuses the start positions.
  EXPECT_EQ(SheetDocument(letter, 1, 0).error(), "the printer's resolution 0 dpi must be 1 to 9600 dots per inch");

  SheetDocument document(letter, 30, 300);
  Drawing wide{800, 100, WHITE, false, 0, 300, {{0, 0, 800, 100, BLACK}}, {}, {}};
  EXPECT_FALSE(document.add_label(wide));
  // 800 / 300 inches is 67.7 mm, wider than the 66.7 mm label, so the symbol is refused before it
  // takes a position.
  EXPECT_EQ(document.error(),
            "label 1: the symbol is 67.7 x 8.5 mm (800 x 100 dots at 300 dpi), larger than the sheet's labels of "
            "66.7 x 25.4 mm");
  std::string bytes;
  // Finishing with no labels fails, and its message replaces the earlier refusal.
  EXPECT_FALSE(document.finish(bytes));
  EXPECT_EQ(document.error(), "no labels were given to print on the sheets");
  // The refused label takes no place: the next one goes at position 30.
  ASSERT_TRUE(document.add_label(code128_at_300_dpi("LAST")));
  std::string pdf = checked_file(document);
  std::vector<Raster> pages = rasterise(pdf, 300, folder.path());
  ASSERT_EQ(pages.size(), 1u);
  // label_area counts from 0, so 29 is the sheet's 30th position, the start position the document
  // was given.
  EXPECT_EQ(zbar_read(label_area(pages[0], letter, 29, 300), folder.path()), "LAST");
}

}  // namespace

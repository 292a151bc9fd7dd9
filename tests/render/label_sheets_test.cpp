/*
 * Tests the lookup of label sheets by name and the reading of custom sheet text. choose_sheet
 * returns a SheetChoice that holds either a geometry or an error text. label_sheet_line writes a
 * built-in sheet as its name, a space and the same eight-field text that the custom: form reads.
 * So every built-in sheet can be read back and compared field by field. For custom text that is
 * refused, the error message names the field that failed and the rule it broke.
 */
#include "render/label_sheets.h"

#include <gtest/gtest.h>

namespace {

// The page width, grid and label size of each named sheet are compared with EXPECT_EQ on doubles.
// So the built-in values must be exactly these decimals.
TEST(LabelSheets, CommonSheetsAreThereWithTheirGrids) {
  struct Case {
    const char* name;
    double page_width;
    int columns;
    int rows;
    double label_width;
    double label_height;
  };
  const Case cases[] = {
      {"L7160", 210, 3, 7, 63.5, 38.1},       {"L7159", 210, 3, 8, 63.5, 33.9},
      {"L7163", 210, 2, 7, 99.1, 38.1},       {"L7651", 210, 5, 13, 38.1, 21.2},
      {"5160", 215.9, 3, 10, 66.675, 25.4},   {"5161", 215.9, 2, 10, 101.6, 25.4},
      {"5163", 215.9, 2, 5, 101.6, 50.8},     {"5167", 215.9, 4, 20, 44.45, 12.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SheetChoice choice = choose_sheet(c.name);
    ASSERT_TRUE(choice.geometry) << choice.error;
    EXPECT_EQ(choice.geometry->page_width, c.page_width);
    EXPECT_EQ(choice.geometry->columns, c.columns);
    EXPECT_EQ(choice.geometry->rows, c.rows);
    EXPECT_EQ(choice.geometry->label_width, c.label_width);
    EXPECT_EQ(choice.geometry->label_height, c.label_height);
  }
  // The lowercase name must find the same sheet as the uppercase one.
  ASSERT_TRUE(choose_sheet("l7160").geometry) << "names are matched in any case";
}

TEST(LabelSheets, EveryLineReadsBackAsItsSheet) {
  for (const LabelSheet& sheet : label_sheets()) {
    std::string line = label_sheet_line(sheet);
    SCOPED_TRACE(line);
    // The line must begin with the sheet's name and one space. The rest, with custom: in front,
    // must read back to a geometry equal to the built-in one.
    ASSERT_EQ(line.substr(0, sheet.name.size() + 1), std::string(sheet.name) + " ");
    SheetChoice again = choose_sheet("custom:" + line.substr(sheet.name.size() + 1));
    ASSERT_TRUE(again.geometry) << again.error;
    EXPECT_EQ(*again.geometry, sheet.geometry);
  }
  // These checks depend on the order of label_sheets(). As a worked check for the 5160 line:
  // 4.7625 + 2 × 69.85 + 66.675 = 211.1375 mm, which is within the 215.9 mm page.
  EXPECT_EQ(label_sheet_line(label_sheets()[6]), "5160 letter,3x10,4.7625,12.7,69.85,25.4,66.675,25.4");
  EXPECT_EQ(label_sheet_line(label_sheets()[0]), "L7160 a4,3x7,7.21,15.15,66.04,38.1,63.5,38.1");
}

TEST(LabelSheets, CustomPagesAndGridsAreRead) {
  // The CUSTOM: prefix is accepted in upper case. The page may be given as width x height in
  // millimetres, and sheet_geometry_text writes the same text back.
  SheetChoice choice = choose_sheet("CUSTOM:100x150,1x1,0,0,100,150,100,150");
  ASSERT_TRUE(choice.geometry) << choice.error;
  EXPECT_EQ(*choice.geometry, (SheetGeometry{100, 150, 1, 1, 0, 0, 100, 150, 100, 150}));
  EXPECT_EQ(sheet_geometry_text(*choice.geometry), "100x150,1x1,0,0,100,150,100,150");
  // The page name Letter is read in mixed case, and its height comes out as 279.4 mm.
  choice = choose_sheet("custom:Letter,2x2,10,10,100,100,90,90.5");
  ASSERT_TRUE(choice.geometry) << choice.error;
  EXPECT_EQ(choice.geometry->page_height, 279.4);
}

TEST(LabelSheets, RefusalsNameTheFieldAndTheRule) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"L9999", "no label sheet is named 'L9999'"},
      {"custom:a4,3x7,7,15,66,38", "6 fields given, 8 needed"},
      {"custom:a5,3x7,7,15,66,38,63,38", "PAGE (field 1 of custom:PAGE,COLSxROWS,"},
      {"custom:0x297,3x7,7,15,66,38,63,38", "each side of PAGE must be above 0 and at most 5080 mm"},
      {"custom:6000x297,1x1,0,0,1,1,1,1", "each side of PAGE must be above 0"},
      {"custom:a4,3by7,7,15,66,38,63,38", "COLSxROWS (field 2"},
      {"custom:a4,0x7,7,15,66,38,63,38", "COLSxROWS 0x7: COLS and ROWS must each be 1 to 1000"},
      {"custom:a4,3x-1,7,15,66,38,63,38", "COLSxROWS 3x-1"},
      {"custom:a4,3x7,seven,15,66,38,63,38", "LEFT (field 3 of custom:PAGE,COLSxROWS,LEFT,TOP,HPITCH,VPITCH,W,H) "
                                             "must be a number of millimetres, not 'seven'"},
      {"custom:a4,3x7,7,15,66,38,63,nan", "H (field 8"},
      {"custom:a4,3x7,7,15,66,38,63,38mm", "H (field 8"},
      {"custom:a4,3x7,-1,15,66,38,63,38", "LEFT -1 mm and TOP 15 mm: margins must be at least 0"},
      {"custom:a4,3x7,7,15,66,38,0,38", "W x H 0 x 38 mm: both must be above 0"},
      {"custom:a4,3x7,7,15,60,38,63,38", "HPITCH 60 mm is smaller than the label width W 63 mm"},
      {"custom:a4,3x7,7,15,66,30,63,38", "VPITCH 30 mm is smaller than the label height H 38 mm"},
      {"custom:a4,3x7,10,15,70,38,63,38", "labels pass the page's right edge: LEFT + (COLS - 1) x HPITCH + W = 213 mm, "
                                          "the page is 210 mm wide"},
      {"custom:a4,3x8,7,15,66,38,63,38", "labels pass the page's bottom edge: TOP + (ROWS - 1) x VPITCH + H = 319 mm"},
  };
  // Only part of each message needs to match, because find looks for the expected text anywhere in
  // the error.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SheetChoice choice = choose_sheet(c.text);
    EXPECT_FALSE(choice.geometry);
    EXPECT_NE(choice.error.find(c.expected), std::string::npos) << choice.error;
  }
}

// Three labels at a 70 mm pitch with W 70 end at 0 + 2 × 70 + 70 = 210 mm. That equals the page
// width, so the edge check must allow equality. The refusal case with LEFT 10 reached 213 mm and
// failed.
TEST(LabelSheets, LabelsMayEndExactlyAtThePageEdge) {
  // 3 x 70 = 210 mm: the labels fill the page's width.
  SheetChoice choice = choose_sheet("custom:a4,3x1,0,0,70,297,70,297");
  EXPECT_TRUE(choice.geometry) << choice.error;
}

}  // namespace

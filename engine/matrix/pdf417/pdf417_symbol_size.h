// The rows and data columns of a PDF417 symbol: those asked for, checked
// against the codewords they must hold, or chosen.
#pragma once

#include <string>

struct Pdf417Size {
  int columns = 0;
  int rows = 0;
};

struct Pdf417SizeRequest {
  int codewords;   // length descriptor, data and error correction
  int columns;     // 0 chooses
  int rows;        // 0 chooses
  int row_height;  // modules
  bool truncated;
};

// "3 columns x 1 row": counts with their nouns, for messages.
std::string counted(int count, const char* noun);
std::string shape_text(int columns, int rows);

// Empty on success, else an "error: ..." message naming what would fit.
// Columns and rows must be in range already.
std::string choose_pdf417_size(const Pdf417SizeRequest& request, Pdf417Size& size);

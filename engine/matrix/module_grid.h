// What a 2D or stacked encoder produces: rows of modules of one width, '1'
// dark and '0' light, top row first, each with its height in modules.
#pragma once

#include <string>
#include <vector>

struct ModuleGrid {
  int width = 0;
  std::vector<std::string> rows;
  std::vector<int> row_heights;

  void add_row(std::string modules, int height = 1) {
    if (static_cast<int>(modules.size()) > width) width = static_cast<int>(modules.size());
    rows.push_back(std::move(modules));
    row_heights.push_back(height);
  }
};

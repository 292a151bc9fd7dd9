// Test support for the 2D and stacked encoders: a module grid drawn as a
// binary PGM picture, and what ZXingReader and zbarimg read from a picture.
#pragma once

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/matrix/module_grid.h"

// Draws the grid at scale pixels per module, with quiet modules of light
// around it, each row as high as its height in modules.
inline void write_grid_pgm(const ModuleGrid& grid, int scale, int quiet, const std::string& path) {
  int rows_in_modules = 0;
  for (int h : grid.row_heights) rows_in_modules += h;
  const int width = (grid.width + 2 * quiet) * scale;
  const int height = (rows_in_modules + 2 * quiet) * scale;
  std::string pixels(static_cast<std::size_t>(width) * height, '\xFF');
  int y = quiet * scale;
  for (std::size_t r = 0; r < grid.rows.size(); ++r) {
    const int row_pixels = grid.row_heights[r] * scale;
    for (int c = 0; c < static_cast<int>(grid.rows[r].size()); ++c) {
      if (grid.rows[r][c] != '1') continue;
      for (int dy = 0; dy < row_pixels; ++dy)
        for (int dx = 0; dx < scale; ++dx) pixels[static_cast<std::size_t>(y + dy) * width + (quiet + c) * scale + dx] = 0;
    }
    y += row_pixels;
  }
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << width << ' ' << height << "\n255\n" << pixels;
}

struct ZxingRead {
  std::string bytes;       // the symbol's content, from the "Bytes:" line
  std::string identifier;  // the symbology identifier, e.g. "]Q1"
  std::string decoded;     // the "Text:" line: the content as text, GS1 data as ZXingReader shows it
  std::string text;        // the whole output, for messages
};

// Runs ZXingReader (with extra arguments such as "-format QRCode -ispure")
// on the picture and parses its output.
inline ZxingRead zxing_read(const std::string& path, const std::string& arguments) {
  ZxingRead read;
  std::string command = "ZXingReader " + arguments + " '" + path + "' 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return read;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) read.text.append(buffer, n);
  std::istringstream lines(read.text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string label;
    words >> label;
    if (label == "Identifier:") words >> read.identifier;
    if (label == "Text:" && line.size() > line.find('"') + 1)
      read.decoded = line.substr(line.find('"') + 1, line.rfind('"') - line.find('"') - 1);
    if (label != "Bytes:") continue;
    for (std::string pair; words >> pair;) read.bytes += static_cast<char>(std::stoi(pair, nullptr, 16));
  }
  return read;
}

// Runs zbarimg on the picture with only the symbology of zbar's name (e.g.
// "databar-exp") enabled, and returns the data of what it read, without the
// trailing newline: FNC1 separators of GS1 data come as GS (0x1D).
inline std::string zbar_read(const std::string& path, const std::string& symbology) {
  std::string text;
  std::string command = "zbarimg --raw -q --nodbus -Sdisable -S" + symbology + ".enable '" + path + "' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return text;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) text.append(buffer, n);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// Reading PDF files back with outside tools: qpdf checks them, pdfinfo
// reports their pages, pdftoppm rasterises them and zbarimg decodes the
// pixels.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

struct ToolRun {
  int status = -1;  // -1 unless it exited normally
  std::string out;  // standard output and error
};

inline ToolRun run_tool(const std::vector<std::string>& args, const std::string& output_file) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ToolRun run;
  pid_t pid;
  int status = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 && waitpid(pid, &status, 0) == pid &&
      WIFEXITED(status))
    run.status = WEXITSTATUS(status);
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream in(output_file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  run.out = text.str();
  return run;
}

// An RGB raster as pdftoppm writes it (PPM, P6, 8 bits).
struct Raster {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;

  const unsigned char* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
  bool dark(int x, int y) const {
    const unsigned char* p = at(x, y);
    return 299 * p[0] + 587 * p[1] + 114 * p[2] < 127'500;
  }
};

inline Raster read_ppm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maximum = 0;
  Raster raster;
  in >> magic >> raster.width >> raster.height >> maximum;
  in.get();
  if (magic != "P6" || maximum != 255) return {};
  raster.rgb.resize(static_cast<std::size_t>(raster.width) * raster.height * 3);
  in.read(reinterpret_cast<char*>(raster.rgb.data()), static_cast<std::streamsize>(raster.rgb.size()));
  return raster;
}

inline void write_ppm(const std::string& path, const Raster& raster) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << raster.width << " " << raster.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(raster.rgb.data()), static_cast<std::streamsize>(raster.rgb.size()));
}

inline Raster crop(const Raster& page, int left, int top, int width, int height) {
  Raster part{width, height, {}};
  for (int y = top; y < top + height; ++y)
    part.rgb.insert(part.rgb.end(), page.at(left, y), page.at(left + width, y));
  return part;
}

// The box around the dark pixels: right and bottom outside; all 0 when none.
struct DarkBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const DarkBox&) const = default;
};
inline DarkBox dark_box(const Raster& r) {
  DarkBox box{r.width, r.height, 0, 0};
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x)
      if (r.dark(x, y)) box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                               std::max(box.bottom, y + 1)};
  return box.right == 0 ? DarkBox{} : box;
}

// The pages of a PDF at dpi as rasters (pdftoppm names them page-N.ppm).
inline std::vector<Raster> rasterise(const std::string& pdf, int dpi, const std::string& folder) {
  run_tool({"pdftoppm", "-r", std::to_string(dpi), pdf, folder + "/page"}, folder + "/pdftoppm.txt");
  std::vector<Raster> pages;
  for (int n = 1;; ++n) {
    Raster page = read_ppm(folder + "/page-" + std::to_string(n) + ".ppm");
    if (page.width == 0) return pages;
    pages.push_back(std::move(page));
  }
}

// What zbarimg reads in the raster: each symbol's data on a line.
inline std::string zbar_read(const Raster& raster, const std::string& folder) {
  write_ppm(folder + "/zbar.ppm", raster);
  ToolRun run = run_tool({"zbarimg", "--raw", "-q", "--nodbus", folder + "/zbar.ppm"}, folder + "/zbar.txt");
  if (!run.out.empty() && run.out.back() == '\n') run.out.pop_back();
  return run.out;
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

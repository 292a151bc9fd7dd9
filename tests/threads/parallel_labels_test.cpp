// Labels made on many threads at once, through the C interface and through
// tresslin encode --batch --jobs, are the labels made alone. Built also with
// ThreadSanitizer, which must find nothing.

#include <tresslin/tresslin.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace {

// One thread's label: its symbology, data and the settings it differs in.
struct Label {
  const char* symbology;
  const char* data;
  tresslin_format format;
  // Applied after the defaults and the data are set, so an entry can override any option; the
  // empty lambda keeps every default.
  void (*settings)(tresslin_options&);
};

// One entry per thread in the first test, so eight threads run at once.
const Label LABELS[] = {
    {"code128", "Parallel-128", TRESSLIN_PNG, [](tresslin_options&) {}},
    {"qr", "https://example.com/parallel?labels=8", TRESSLIN_GIF, [](tresslin_options& o) { o.ecc = 3; }},
    {"datamatrix", "PARALLEL 0123456789", TRESSLIN_BMP, [](tresslin_options& o) { o.shape = 1; }},
    {"pdf417", "Parallel PDF417 rows", TRESSLIN_SVG, [](tresslin_options& o) { o.columns = 3; }},
    {"ean13", "400638133393", TRESSLIN_PNG,
     [](tresslin_options& o) {
       o.char_size = 14;
       o.text_align = TRESSLIN_TEXT_BOTTOM;
       o.retail_layout = 1;
     }},
    {"code16k", "Stacked rows on a thread", TRESSLIN_EPS, [](tresslin_options& o) { o.rotate_angle = 90; }},
    {"aztec", "Aztec on thread seven", TRESSLIN_PNG, [](tresslin_options& o) { o.module_width = 3; }},
    {"maxicode", "MaxiCode in parallel", TRESSLIN_PNG, [](tresslin_options& o) { o.fore_color = 0x00402010; }},
};

// Gives the encoded picture's bytes, or a string beginning "refused: " with the library's message
// when the name is unknown or encoding fails.
std::string picture_of(const Label& label) {
  tresslin_options options;
  tresslin_options_init(&options);
  if (tresslin_symbology_by_name(label.symbology, &options.symbology, &options.gs1) != TRESSLIN_OK)
    return "refused: no such name";
  options.data = label.data;
  label.settings(options);
  unsigned char* bytes = nullptr;
  size_t size = 0;
  char message[256];
  if (tresslin_encode(&options, label.format, &bytes, &size, message, sizeof message) != TRESSLIN_OK)
    return std::string("refused: ") + message;
  // The bytes are copied into the string before tresslin_free releases the library's buffer.
  std::string picture(reinterpret_cast<const char*>(bytes), size);
  tresslin_free(bytes);
  return picture;
}

// Eight threads at 500 encodes each make 4000 encodes in all.
constexpr int LABELS_PER_THREAD = 500;

TEST(ParallelLabels, EightThreadsMakeThePicturesMadeAlone) {
  // The reference pictures are made on this thread before any worker starts, so the workers only
  // read them.
  std::vector<std::string> alone;
  for (const Label& label : LABELS) {
    alone.push_back(picture_of(label));
    ASSERT_FALSE(alone.back().starts_with("refused: ")) << label.symbology << ": " << alone.back();
  }
  // Each thread writes only its own element, so the counts need no lock, and they are read only
  // after every join.
  std::vector<int> differing(std::size(LABELS), 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < std::size(LABELS); ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < LABELS_PER_THREAD; ++i) differing[t] += picture_of(LABELS[t]) != alone[t];
    });
  for (std::thread& thread : threads) thread.join();
  for (std::size_t t = 0; t < std::size(LABELS); ++t) EXPECT_EQ(differing[t], 0) << LABELS[t].symbology;
}

// Binary mode keeps the PNG bytes exact; a missing file gives an empty string.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The batch command writes the same files on four threads as on one.
TEST(ParallelLabels, BatchJobsWriteTheFilesOfOneJob) {
  ScratchFolder folder("tresslin-jobs");
  std::ofstream batch(folder.file("labels.csv"));
  batch << "symbology,data,output\n";
  const char* symbologies[] = {"code128", "qr", "datamatrix", "ean13", "code39", "aztec"};
  // The 120 rows cycle through the six names, so each symbology appears 20 times.
  for (int i = 0; i < 120; ++i) {
    const char* symbology = symbologies[i % std::size(symbologies)];
    // EAN-13 rows get 12 digits: the 11-digit prefix plus i % 10. For example, i = 3 gives
    // "400638133393".
    std::string data = std::string(symbology) == "ean13" ? "40063813339" + std::to_string(i % 10)
                                                        : "LABEL-" + std::to_string(i);
    batch << symbology << "," << data << ",label-" << i << ".png\n";
  }
  // Closing flushes the CSV before the command reads it.
  batch.close();
  for (const char* jobs : {"1", "4"}) {
    std::filesystem::create_directory(folder.file(jobs));
    // Each job count runs in its own subfolder, so the relative output names land apart and
    // ../labels.csv reaches the shared batch file.
    std::string command = std::string("cd '") + folder.file(jobs) + "' && '" + TRESSLIN_CLI +
                          "' encode --batch ../labels.csv --jobs " + jobs + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  for (int i = 0; i < 120; ++i) {
    std::string name = "/label-" + std::to_string(i) + ".png";
    std::string one = file_bytes(folder.file("1") + name);
    // Asserting that the file is not empty stops a missing file from passing as two equal empty
    // strings.
    ASSERT_FALSE(one.empty()) << name;
    EXPECT_EQ(file_bytes(folder.file("4") + name), one) << name;
  }
}

}  // namespace

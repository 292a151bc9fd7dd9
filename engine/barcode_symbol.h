// The symbol record shared by every stage of the encoding road: the
// settings, the data, the rows of modules the encoder writes and the
// renderer paints, and the last message.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/win_types.h"

// Rows of modules: enough for a QR Code of 177 x 177, PDF417 of 90 rows of
// 583 modules and the bars of every linear symbology.
constexpr int MAX_ROWS = 200;
constexpr int MAX_MODULES = 1000;
// The Windows-1252 text the linear and postal encoders read and rewrite.
constexpr int DATA_TEXT_SIZE = 100;
constexpr int MAX_DATA_TEXT = DATA_TEXT_SIZE - 1;
// The caller's data as given, for the symbologies that carry more.
constexpr int MAX_DATA_BYTES = 8000;
// Room for messages that name a rule and its limit.
constexpr int ERROR_TEXT_SIZE = 256;
constexpr int FONT_NAME_SIZE = 32;
constexpr int AFFIX_SIZE = 16;

// MAX_ROWS rows of MAX_MODULES module bytes, '1' dark and anything else
// light. A row is made, all zero bytes, the first time it is written; a row
// never written reads as zero bytes. Rows keep their place in memory until
// the record goes.
class ModuleRows {
 public:
  ModuleRows() = default;
  ModuleRows(const ModuleRows& other) { *this = other; }
  ModuleRows& operator=(const ModuleRows& other);
  ModuleRows(ModuleRows&&) = default;
  ModuleRows& operator=(ModuleRows&&) = default;

  char* operator[](int row);
  const char* operator[](int row) const;
  // Every row made so far back to zero bytes; the memory is kept.
  void clear();
  // Rows equal byte for byte, a row never made reading as zero bytes.
  bool operator==(const ModuleRows& other) const;

 private:
  std::array<std::unique_ptr<char[]>, MAX_ROWS> rows_;
  int made_ = 0;  // rows 0 .. made_ - 1 may have been made
};

// Whether the data has a Windows-1252 form the linear and postal encoders
// can read, and why not.
enum class DataTextFit { WHOLE, TOO_LONG, NOT_WINDOWS_1252, HOLDS_ZERO };

// Settings of the 2D and stacked symbologies. A value of -1 (or 0 where
// noted) leaves the choice to the symbology.
struct MatrixSettings {
  int ecc = -1;          // QR Code level 0-3 (L, M, Q, H); PDF417 level 0-8; Aztec percent 5-95
  int version = 0;       // QR Code 1-40, Micro QR 1-4 (M1-M4); 0 the smallest
  int mask = -1;         // QR Code 0-7, Micro QR 0-3
  int eci = -1;          // the ECI designator to write
  bool no_boost = false;  // keep the QR Code level asked for
  int rows = 0;          // Data Matrix size, PDF417 rows; 0 chooses
  int columns = 0;       // Data Matrix size, PDF417 and MicroPDF417 data columns; 0 chooses
  int shape = 0;         // Data Matrix: 0 square, 1 rectangle, 2 either
  bool dmre = false;     // Data Matrix: the rectangular extension sizes allowed
  int row_height = 0;    // PDF417 modules per row; 0 the symbology's
  int mode = 0;          // MaxiCode mode 2-6; 0 chooses
  std::string primary;   // MaxiCode primary message POSTCODE,COUNTRY,SERVICE
  int layers = 0;        // Aztec layers; 0 chooses
  int form = 0;          // Aztec: 0 either, 1 compact, 2 full range
  int segments = 0;      // DataBar Expanded Stacked segments per row; 0 the default
  bool gs1 = false;      // the data is a GS1 element string

  bool operator==(const MatrixSettings&) const = default;
};

// A fact a 2D encoder reports about the symbol it made (its version, level,
// size, codewords), for tools that look inside.
struct SymbolFact {
  enum class Kind { NUMBER, WORD, LIST };

  SymbolFact(std::string fact_name, int number) : name(std::move(fact_name)), numbers{number} {}
  SymbolFact(std::string fact_name, std::string word)
      : name(std::move(fact_name)), kind(Kind::WORD), text(std::move(word)) {}
  SymbolFact(std::string fact_name, const char* word) : SymbolFact(std::move(fact_name), std::string(word)) {}
  SymbolFact(std::string fact_name, std::vector<int> list)
      : name(std::move(fact_name)), kind(Kind::LIST), numbers(std::move(list)) {}

  std::string name;
  Kind kind = Kind::NUMBER;
  std::vector<int> numbers;  // the number, or the list
  std::string text;          // the word

  bool operator==(const SymbolFact&) const = default;
};

struct BarcodeSymbol {
  int symbology = 0;
  int height = 0;
  int white_space_width = 0;
  int border_width = 0;
  int output_options = 0;
  int rotate_angle = 0;
  int row_count = 0;
  int width = 0;
  int char_size = 0;
  int text_align = 0;
  char font_name[FONT_NAME_SIZE] = {};
  char prefix[AFFIX_SIZE] = {};
  char suffix[AFFIX_SIZE] = {};
  COLORREF fore_color = 0;
  COLORREF back_color = 0;
  char data_text[DATA_TEXT_SIZE] = {};
  ModuleRows module_rows;
  char error_text[ERROR_TEXT_SIZE] = {};
  // Picture settings: pixels per module, dots per inch of the saved file,
  // a transparent background, and the retail layout of EAN and UPC text.
  int module_width = 0;
  int resolution = 0;
  bool transparent_back = false;
  bool retail_layout = false;
  // The height of each row in modules; 0 lets the renderer share the
  // symbology's bar height among the rows, as linear symbols are drawn.
  std::array<int, MAX_ROWS> row_heights{};
  // Whether white_space_width was set by the caller; otherwise 2D symbols
  // take the quiet zone their standard asks for.
  bool quiet_zone_given = false;
  // The data as the caller gave it, whole: UTF-8 text, or bytes when
  // data_is_bytes. data_text holds its Windows-1252 form when it has one of
  // at most 99 characters, and is empty when data_text_fit says why not.
  std::string data;
  bool data_is_bytes = false;
  DataTextFit data_text_fit = DataTextFit::WHOLE;
  MatrixSettings matrix;
  std::vector<SymbolFact> facts;

  // Every field equal, texts byte for byte to their capacity.
  bool operator==(const BarcodeSymbol&) const = default;
};

constexpr int DEFAULT_MODULE_WIDTH = 2;
constexpr int MAX_MODULE_WIDTH = 100;
constexpr int DEFAULT_RESOLUTION = 96;
constexpr int DEFAULT_QUIET_ZONE = 20;

// output_options values the renderer understands.
constexpr int OUTPUT_BIND = 2;
constexpr int OUTPUT_BOX = 4;

// Clears the record, then sets symbology 1, a quiet zone of 20 modules, a
// white background, 2 pixels per module and 96 dots per inch.
void reset_symbol(BarcodeSymbol& symbol);

// Sets the data whole, and data_text to its Windows-1252 form where it has
// one of at most 99 characters (bytes are taken as Windows-1252 as they
// are).
void set_symbol_data(BarcodeSymbol& symbol, std::string_view data, bool is_bytes);

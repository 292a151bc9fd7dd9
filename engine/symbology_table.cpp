// The symbology table, one row per encoded number.
#include "engine/symbology_table.h"

#include <algorithm>
#include <iterator>

#include "engine/linear/codabar.h"
#include "engine/linear/code11.h"
#include "engine/linear/code128.h"
#include "engine/linear/code16k.h"
#include "engine/linear/code39.h"
#include "engine/linear/code93.h"
#include "engine/linear/ean_upc.h"
#include "engine/linear/pharmacode.h"
#include "engine/linear/plessey.h"
#include "engine/linear/telepen.h"
#include "engine/linear/two_of_five.h"
#include "engine/linear/databar_symbol.h"
#include "engine/linear/ean128.h"
#include "engine/matrix/aztec/aztec_symbol.h"
#include "engine/matrix/datamatrix/dm_symbol.h"
#include "engine/matrix/maxicode/maxicode_symbol.h"
#include "engine/matrix/pdf417/pdf417_symbol.h"
#include "engine/matrix/qr/qr_symbol.h"
#include "engine/postal/auspost.h"
#include "engine/postal/onecode.h"
#include "engine/postal/postnet.h"
#include "engine/postal/rm4scc.h"
#include "engine/symbology.h"

namespace {

// An array of N fixed names. A constexpr array of this type converts to the std::span<const char*
// const> of a row's aliases or gs1_names, so each span holds exactly N names and needs no
// terminator.
template <std::size_t N>
using Aliases = const char* const[N];

// Aliases are compared through same_name, which ignores case and drops '-', '_' and ' '. So
// "code-11" reads like the canonical name "code11", and "Code 11" or "CODE_11" also match; every
// one of these returns this same row.
constexpr Aliases<1> CODE11 = {"code-11"};
constexpr Aliases<2> MATRIX = {"matrix-2of5", "2of5-matrix"};
// "itf" here stays apart from ITF14's "itf-14". With the hyphen dropped that one reads "itf14",
// and same_name matches only names that end together.
constexpr Aliases<4> INTERLEAVED = {"i2of5", "itf", "interleaved-2of5", "2of5-interleaved"};
constexpr Aliases<2> IATA = {"iata-2of5", "2of5-iata"};
constexpr Aliases<2> DATALOGIC = {"datalogic-2of5", "2of5-datalogic"};
// The bare "2of5" picks Industrial 2 of 5; no other 2 of 5 row lists it.
constexpr Aliases<3> INDUSTRIAL = {"industrial-2of5", "2of5", "standard-2of5"};
constexpr Aliases<3> CODE39 = {"code-39", "code3of9", "3of9"};
constexpr Aliases<3> CODE39_EXTENDED = {"code39-extended", "code39-full-ascii", "code39full"};
// "ean8" and "ean-8" choose the same row as "ean13"; EAN-8 data is told apart by its length, as
// the row's data line and its full lengths of 13 and 8 show.
constexpr Aliases<4> EAN = {"ean-13", "ean8", "ean-8", "ean"};
constexpr Aliases<3> EAN128 = {"ean-128", "ucc128", "ucc-128"};
// Listed in the EAN-128 row's gs1_names rather than its aliases. Matching it is what makes
// find_symbology_name set its gs1 flag.
constexpr Aliases<1> GS1_128 = {"gs1-128"};
constexpr Aliases<1> CODE128 = {"code-128"};
constexpr Aliases<1> CODE16K = {"code-16k"};
constexpr Aliases<1> CODE93 = {"code-93"};
constexpr Aliases<2> UPCA = {"upc-a", "upc"};
constexpr Aliases<1> UPCE = {"upc-e"};
constexpr Aliases<1> MSI = {"msi-plessey"};
constexpr Aliases<1> CODE39_WIDE = {"code39-check-wide"};
constexpr Aliases<1> PHARMACODE = {"pharmacode-one-track"};
constexpr Aliases<1> PHARMACODE2 = {"pharmacode-two-track"};
constexpr Aliases<1> CODE128B = {"code-128b"};
constexpr Aliases<2> AUSPOST = {"australia-post", "auspost-customer"};
constexpr Aliases<2> ISBN = {"isbn-13", "isbn-10"};
constexpr Aliases<2> RM4SCC = {"royal-mail", "royalmail"};
constexpr Aliases<1> ITF14 = {"itf-14"};
constexpr Aliases<2> NVE18 = {"nve-18", "sscc18"};
constexpr Aliases<4> ONECODE = {"usps-onecode", "imb", "intelligent-mail", "usps-imb"};
constexpr Aliases<1> TELEPEN_NUMERIC = {"telepen-num"};
constexpr Aliases<1> CODE39_CHECK = {"code39-mod43"};
constexpr Aliases<1> CODE39_EXTENDED_CHECK = {"code39-extended-check"};
constexpr Aliases<1> PDF417_TRUNCATED = {"pdf417-truncated"};
// All seven DataBar rows share one encoder, encode_databar_symbol. In this table they differ only
// by number, names and data line.
constexpr Aliases<2> DATABAR = {"databar-omni", "rss14"};
constexpr Aliases<1> DATABAR_LIMITED = {"rss-limited"};
constexpr Aliases<1> DATABAR_EXPANDED = {"rss-expanded"};
constexpr Aliases<1> DATABAR_TRUNCATED = {"rss14-truncated"};
constexpr Aliases<1> DATABAR_STACKED = {"rss14-stacked"};
constexpr Aliases<1> DATABAR_STACKED_OMNI = {"rss14-stacked-omni"};
constexpr Aliases<1> DATABAR_EXPANDED_STACKED = {"rss-expanded-stacked"};
constexpr Aliases<3> DATAMATRIX = {"data-matrix", "dm", "datamatrix-ecc200"};

// Data line shared by the DataBar Omnidirectional, Truncated, Stacked and Stacked Omnidirectional
// rows.
constexpr char DATABAR_GTIN[] = "a GTIN of 13 digits (the check digit is added) or 14, or (01) and its 14 digits";
// Data line of DataBar Expanded; the Expanded Stacked row has its own line, which adds the
// segments per row.
constexpr char DATABAR_ELEMENT_STRING[] =
    "a GS1 element string in brackets, (01)98898765432106(3202)012345(15)991231";
constexpr Aliases<2> QR = {"qrcode", "qr-code"};
constexpr Aliases<1> MICRO_PDF417 = {"micro-pdf417"};
constexpr Aliases<1> MICRO_QR = {"micro-qr"};
constexpr Aliases<1> AZTEC = {"aztec-code"};
constexpr Aliases<1> AZTEC_RUNE = {"aztec-rune"};

// Read through the EAN row's full_lengths: 13 for EAN-13 and 8 for EAN-8 given with their check
// digit. The ISBN row is retail too but sets no full_lengths, so its span stays empty.
constexpr int EAN_FULL[] = {13, 8};
constexpr int UPCA_FULL[] = {12};
constexpr int UPCE_FULL[] = {8};

// Short name so that positional rows can give POSTAL as their seventh member, right after the
// encoder.
constexpr SymbolKind POSTAL = SymbolKind::POSTAL;

// Quiet zones the standards ask for, in modules on every side.
constexpr int QR_QUIET_ZONE = 4;
// These zones only count for STACKED and MATRIX rows, and only while the caller has set none (see
// effective_quiet_zone). Aztec's 0 draws those symbols with no margin unless the caller gives one.
constexpr int MICRO_QR_QUIET_ZONE = 2;
constexpr int PDF417_QUIET_ZONE = 2;
constexpr int MICRO_PDF417_QUIET_ZONE = 1;
constexpr int MAXICODE_QUIET_ZONE = 1;
constexpr int AZTEC_QUIET_ZONE = 0;
constexpr int DATAMATRIX_QUIET_ZONE = 1;

// Data line shared by the PDF417 and truncated PDF417 rows.
constexpr char PDF417_DATA[] =
    "text or bytes (UTF-8 outside ISO 8859-1 after ECI 26), up to 1850 characters of text, 2710 digits or 1108 "
    "bytes";

// Rows of the postal marks drawn four-state or height-modulated.
constexpr int FOUR_STATE_ROW = 2;
// Module-row height of the POSTNET and PLANET rows, as FOUR_STATE_ROW is for the Australia Post,
// RM4SCC and OneCode rows. A row_modules of 0 would share the bar height among the rows instead.
constexpr int POSTNET_ROW = 5;
// Row height of Code 16K. With row_separators set, a line is drawn at the top of each of its
// stacked rows.
constexpr int CODE16K_ROW = 8;

// Must stay sorted by ascending number, because find_symbology binary-searches it. Positional rows
// fill members in declaration order (number, name, aliases, title, data, encoder, kind, shape,
// row_modules). Designated rows must also name members in that order, and omitted members keep
// their defaults. Forced layouts overwrite the caller's white space, border and output options:
// 16, 2 and bind for Code 16K, 20, 8 and box for ITF-14. Some rows share an encoder, such as
// encode_code39 for 8, 50 and 105. The encoder gets only the record and the data, so any
// difference between those symbols comes from the record.
const Symbology TABLE[] = {
    {SYMBOLOGY_CODE11, "code11", CODE11, "Code 11", "digits and '-'; two check characters are added", encode_code11},
    {SYMBOLOGY_MATRIX_2OF5, "matrix2of5", MATRIX, "Matrix 2 of 5", "digits", encode_matrix_2of5},
    {SYMBOLOGY_INTERLEAVED_2OF5, "interleaved2of5", INTERLEAVED, "Interleaved 2 of 5",
     "at most 90 digits; a leading 0 is added to an odd count", encode_interleaved_2of5},
    {SYMBOLOGY_IATA_2OF5, "iata2of5", IATA, "IATA 2 of 5", "digits", encode_iata_2of5},
    {SYMBOLOGY_DATALOGIC_2OF5, "datalogic2of5", DATALOGIC, "Data Logic 2 of 5", "digits", encode_datalogic_2of5},
    {SYMBOLOGY_INDUSTRIAL_2OF5, "industrial2of5", INDUSTRIAL, "Industrial 2 of 5", "digits", encode_industrial_2of5},
    {SYMBOLOGY_CODE39, "code39", CODE39, "Code 39", "digits, A-Z, space and - . $ / + %; no check character",
     encode_code39},
    {SYMBOLOGY_CODE39_EXTENDED, "code39ext", CODE39_EXTENDED, "Extended Code 39", "ASCII text; no check character",
     encode_code39_extended},
    {.number = SYMBOLOGY_EAN,
     .name = "ean13",
     .aliases = EAN,
     .title = "EAN-13 and EAN-8",
     .data = "12 digits (EAN-13) or 7 (EAN-8), or 13 or 8 with their check digit; an add-on of 2 or 5 digits "
             "after '+'",
     .encoder = encode_ean_upc,
     .retail = true,
     .full_lengths = EAN_FULL},
    {.number = SYMBOLOGY_EAN128,
     .name = "ean128",
     .aliases = EAN128,
     .title = "EAN-128 (GS1-128 with the GS1 setting)",
     .data = "ASCII text, as Code 128 after FNC1; with --gs1 (or as gs1-128) a GS1 element string, "
             "(01)09501101530003(10)AB-123",
     .encoder = encode_ean128,
     .gs1_names = GS1_128},
    {SYMBOLOGY_CODABAR, "codabar", {}, "Codabar", "digits and - $ : / . +, between start and stop A-D",
     encode_codabar},
    {SYMBOLOGY_CODE128, "code128", CODE128, "Code 128", "ASCII text; sets A, B and C chosen for the shortest symbol",
     encode_code128},
    {SYMBOLOGY_LEITCODE, "leitcode", {}, "Leitcode (Deutsche Post)", "13 digits; a check digit is added",
     encode_leitcode},
    {SYMBOLOGY_IDENTCODE, "identcode", {}, "Identcode (Deutsche Post)", "11 digits; a check digit is added",
     encode_identcode},
    {.number = SYMBOLOGY_CODE16K,
     .name = "code16k",
     .aliases = CODE16K,
     .title = "Code 16K",
     .data = "ASCII text, at most 157 characters, in stacked rows",
     .encoder = encode_code16k,
     .row_modules = CODE16K_ROW,
     .row_separators = true,
     .forced = ForcedLayout{16, 2, OUTPUT_BIND}},
    {SYMBOLOGY_CODE93, "code93", CODE93, "Code 93", "ASCII text; two check characters are added", encode_code93},
    {SYMBOLOGY_FLATTERMARKEN, "flattermarken", {}, "Flattermarken", "at most 90 digits; no text is drawn",
     encode_flattermarken},
    {.number = SYMBOLOGY_DATABAR,
     .name = "databar",
     .aliases = DATABAR,
     .title = "GS1 DataBar Omnidirectional",
     .data = DATABAR_GTIN,
     .encoder = encode_databar_symbol},
    {.number = SYMBOLOGY_DATABAR_LIMITED,
     .name = "databar-limited",
     .aliases = DATABAR_LIMITED,
     .title = "GS1 DataBar Limited",
     .data = "a GTIN of 13 or 14 digits beginning 0 or 1, or (01) and its 14 digits",
     .encoder = encode_databar_symbol},
    {.number = SYMBOLOGY_DATABAR_EXPANDED,
     .name = "databar-expanded",
     .aliases = DATABAR_EXPANDED,
     .title = "GS1 DataBar Expanded",
     .data = DATABAR_ELEMENT_STRING,
     .encoder = encode_databar_symbol},
    {SYMBOLOGY_TELEPEN, "telepen", {}, "Telepen", "ASCII text; a modulo 127 check character is added",
     encode_telepen},
    {.number = SYMBOLOGY_UPCA,
     .name = "upca",
     .aliases = UPCA,
     .title = "UPC-A",
     .data = "11 digits, or 12 with the check digit; an add-on of 2 or 5 digits after '+'",
     .encoder = encode_ean_upc,
     .retail = true,
     .full_lengths = UPCA_FULL},
    {.number = SYMBOLOGY_UPCE,
     .name = "upce",
     .aliases = UPCE,
     .title = "UPC-E",
     .data = "6 digits, or 7 with the number system 0 or 1 first, or 8 with the check digit",
     .encoder = encode_ean_upc,
     .retail = true,
     .full_lengths = UPCE_FULL},
    {SYMBOLOGY_POSTNET, "postnet", {}, "POSTNET", "digits; no text is drawn", encode_postnet, POSTAL,
     ModuleShape::BARS, POSTNET_ROW},
    {SYMBOLOGY_MSI_PLESSEY, "msi", MSI, "MSI Plessey", "at most 55 digits; no check digit", encode_msi},
    {SYMBOLOGY_FIM, "fim", {}, "FIM (facing identification mark)", "one letter A, B, C or D", encode_fim, POSTAL},
    {SYMBOLOGY_CODE39_CHECK_WIDE, "code39wide", CODE39_WIDE, "Code 39, wide elements of three modules",
     "as Code 39; a modulo 43 check character is added", encode_code39},
    {SYMBOLOGY_PHARMACODE, "pharmacode", PHARMACODE, "Pharmacode one-track", "a number from 3 to 131070",
     encode_pharmacode},
    {SYMBOLOGY_PZN, "pzn", {}, "PZN (Pharmazentralnummer)", "6 digits; a check digit is added", encode_pzn},
    {SYMBOLOGY_PHARMACODE_TWO_TRACK, "pharmacode2", PHARMACODE2, "Pharmacode two-track",
     "a number from 4 to 64570080", encode_pharmacode_two_track},
    {.number = SYMBOLOGY_PDF417,
     .name = "pdf417",
     .title = "PDF417",
     .data = PDF417_DATA,
     .encoder = encode_pdf417_symbol,
     .kind = SymbolKind::STACKED,
     .quiet_zone = PDF417_QUIET_ZONE},
    {.number = SYMBOLOGY_PDF417_TRUNCATED,
     .name = "pdf417trunc",
     .aliases = PDF417_TRUNCATED,
     .title = "Truncated PDF417",
     .data = PDF417_DATA,
     .encoder = encode_pdf417_symbol,
     .kind = SymbolKind::STACKED,
     .quiet_zone = PDF417_QUIET_ZONE},
    {.number = SYMBOLOGY_MAXICODE,
     .name = "maxicode",
     .title = "MaxiCode",
     .data = "text or bytes, up to 93 characters (138 digits); modes 2 and 3 with a postcode, country and service "
             "class (--primary, or a message beginning [)> RS 01 GS 96)",
     .encoder = encode_maxicode_symbol,
     .kind = SymbolKind::MATRIX,
     .shape = ModuleShape::HEXAGONS,
     .quiet_zone = MAXICODE_QUIET_ZONE},
    {.number = SYMBOLOGY_QR,
     .name = "qr",
     .aliases = QR,
     .title = "QR Code",
     .data = "text or bytes: up to 7089 digits, 4296 upper-case characters, 2953 bytes or 1817 kanji (level L)",
     .encoder = encode_qr_code,
     .kind = SymbolKind::MATRIX,
     .shape = ModuleShape::SQUARES,
     .quiet_zone = QR_QUIET_ZONE},
    {SYMBOLOGY_CODE128B, "code128b", CODE128B, "Code 128, set B only", "ASCII text", encode_code128},
    {SYMBOLOGY_AUSPOST, "auspost", AUSPOST, "Australia Post customer barcode",
     "8, 13, 16, 18 or 23 characters: the sorting code, then customer information", encode_auspost, POSTAL,
     ModuleShape::BARS, FOUR_STATE_ROW},
    {SYMBOLOGY_AUSPOST_REPLY, "auspostreply", {}, "Australia Post reply paid", "8 digits", encode_auspost, POSTAL,
     ModuleShape::BARS, FOUR_STATE_ROW},
    {SYMBOLOGY_AUSPOST_ROUTING, "auspostrouting", {}, "Australia Post routing", "8 digits", encode_auspost, POSTAL,
     ModuleShape::BARS, FOUR_STATE_ROW},
    {SYMBOLOGY_AUSPOST_REDIRECT, "auspostredirect", {}, "Australia Post redirection", "8 digits", encode_auspost,
     POSTAL, ModuleShape::BARS, FOUR_STATE_ROW},
    {.number = SYMBOLOGY_ISBN,
     .name = "isbn",
     .aliases = ISBN,
     .title = "ISBN (drawn as EAN-13)",
     .data = "9, 10 or 13 characters; a given check digit is verified",
     .encoder = encode_ean_upc,
     .retail = true},
    {SYMBOLOGY_RM4SCC, "rm4scc", RM4SCC, "RM4SCC (Royal Mail)", "digits and A-Z; a check character is added",
     encode_rm4scc, POSTAL, ModuleShape::BARS, FOUR_STATE_ROW},
    {.number = SYMBOLOGY_DATAMATRIX,
     .name = "datamatrix",
     .aliases = DATAMATRIX,
     .title = "Data Matrix (ECC 200)",
     .data = "text or bytes: up to 3116 digits, 2335 characters of text or 1556 bytes (144x144)",
     .encoder = encode_datamatrix_symbol,
     .kind = SymbolKind::MATRIX,
     .shape = ModuleShape::SQUARES,
     .quiet_zone = DATAMATRIX_QUIET_ZONE},
    {.number = SYMBOLOGY_ITF14,
     .name = "itf14",
     .aliases = ITF14,
     .title = "ITF-14",
     .data = "13 digits; the check digit is added; drawn in a box",
     .encoder = encode_itf14,
     .forced = ForcedLayout{20, 8, OUTPUT_BOX}},
    {SYMBOLOGY_NVE18, "nve18", NVE18, "NVE-18", "17 digits; the check digit is added; drawn as EAN-128",
     encode_code128},
    {.number = SYMBOLOGY_DATABAR_TRUNCATED,
     .name = "databar-truncated",
     .aliases = DATABAR_TRUNCATED,
     .title = "GS1 DataBar Truncated",
     .data = DATABAR_GTIN,
     .encoder = encode_databar_symbol},
    {.number = SYMBOLOGY_DATABAR_STACKED,
     .name = "databar-stacked",
     .aliases = DATABAR_STACKED,
     .title = "GS1 DataBar Stacked",
     .data = DATABAR_GTIN,
     .encoder = encode_databar_symbol},
    {.number = SYMBOLOGY_DATABAR_STACKED_OMNI,
     .name = "databar-stacked-omni",
     .aliases = DATABAR_STACKED_OMNI,
     .title = "GS1 DataBar Stacked Omnidirectional",
     .data = DATABAR_GTIN,
     .encoder = encode_databar_symbol},
    {.number = SYMBOLOGY_DATABAR_EXPANDED_STACKED,
     .name = "databar-expanded-stacked",
     .aliases = DATABAR_EXPANDED_STACKED,
     .title = "GS1 DataBar Expanded Stacked",
     .data = "a GS1 element string in brackets; --segments 2-22 (even) per row, 4 by default",
     .encoder = encode_databar_symbol},
    {SYMBOLOGY_PLANET, "planet", {}, "PLANET", "digits; no text is drawn", encode_planet, POSTAL, ModuleShape::BARS,
     POSTNET_ROW},
    {.number = SYMBOLOGY_MICRO_PDF417,
     .name = "micropdf417",
     .aliases = MICRO_PDF417,
     .title = "MicroPDF417",
     .data = "text or bytes, up to 250 characters of text, 366 digits or 150 bytes",
     .encoder = encode_pdf417_symbol,
     .kind = SymbolKind::STACKED,
     .quiet_zone = MICRO_PDF417_QUIET_ZONE},
    {SYMBOLOGY_ONECODE, "onecode", ONECODE, "USPS OneCode (Intelligent Mail)",
     "a 20-digit tracking code, then '-' and a routing code of at most 11 digits", encode_onecode, POSTAL,
     ModuleShape::BARS, FOUR_STATE_ROW},
    {SYMBOLOGY_PLESSEY, "plessey", {}, "Plessey", "hex digits 0-9 and A-F; two check characters are added",
     encode_plessey},
    {SYMBOLOGY_TELEPEN_NUMERIC, "telepennumeric", TELEPEN_NUMERIC, "Telepen numeric",
     "at most 60 digits; a leading 0 is added to an odd count", encode_telepen_numeric},
    {SYMBOLOGY_MSI_PLESSEY_MOD10, "msimod10", {}, "MSI Plessey, modulo 10", "at most 55 digits", encode_msi_mod10},
    {SYMBOLOGY_MSI_PLESSEY_MOD10_MOD10, "msimod10mod10", {}, "MSI Plessey, modulo 10 twice", "at most 55 digits",
     encode_msi_mod10_mod10},
    {SYMBOLOGY_MSI_PLESSEY_MOD11, "msimod11", {}, "MSI Plessey, modulo 11", "at most 55 digits", encode_msi_mod11},
    {SYMBOLOGY_MSI_PLESSEY_MOD11_MOD10, "msimod11mod10", {}, "MSI Plessey, modulo 11 then 10", "at most 55 digits",
     encode_msi_mod11_mod10},
    {SYMBOLOGY_CODE39_CHECK, "code39check", CODE39_CHECK, "Code 39 with check character",
     "as Code 39; a modulo 43 check character is added", encode_code39},
    {SYMBOLOGY_CODE39_EXTENDED_CHECK, "code39extcheck", CODE39_EXTENDED_CHECK,
     "Extended Code 39 with check character", "ASCII text; a modulo 43 check character is added",
     encode_code39_extended},
    {.number = SYMBOLOGY_MICRO_QR,
     .name = "microqr",
     .aliases = MICRO_QR,
     .title = "Micro QR (Tresslin's number)",
     .data = "digits, upper-case text, bytes or kanji: up to 35 digits or 15 bytes (M4)",
     .encoder = encode_micro_qr,
     .kind = SymbolKind::MATRIX,
     .shape = ModuleShape::SQUARES,
     .quiet_zone = MICRO_QR_QUIET_ZONE},
    {.number = SYMBOLOGY_AZTEC,
     .name = "aztec",
     .aliases = AZTEC,
     .title = "Aztec Code (Tresslin's number)",
     .data = "text or bytes, up to about 3000 characters at 23% error correction",
     .encoder = encode_aztec_code,
     .kind = SymbolKind::MATRIX,
     .shape = ModuleShape::SQUARES,
     .quiet_zone = AZTEC_QUIET_ZONE},
    {.number = SYMBOLOGY_AZTEC_RUNE,
     .name = "aztecrune",
     .aliases = AZTEC_RUNE,
     .title = "Aztec rune (Tresslin's number)",
     .data = "a number from 0 to 255",
     .encoder = encode_aztec_rune,
     .kind = SymbolKind::MATRIX,
     .shape = ModuleShape::SQUARES,
     .quiet_zone = AZTEC_QUIET_ZONE},
};

// The separators people put in names, which names are compared without.
bool is_separator(char c) { return c == '-' || c == '_' || c == ' '; }

// Only 'A' to 'Z' are lowered, so every other byte, including those above 127, is compared as it
// is.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the two names read alike in lower case without separators.
bool same_name(std::string_view a, std::string_view b) {
  // i walks a and j walks b separately, because each name skips its own separators.
  std::size_t i = 0, j = 0;
  // The loop has no condition and leaves only through the returns below. Each pass steps both
  // names past one compared character.
  for (;; ++i, ++j) {
    while (i < a.size() && is_separator(a[i])) ++i;
    while (j < b.size() && is_separator(b[j])) ++j;
    // The names match only when both run out together. Trailing separators are skipped first, so
    // "code128-" matches "code128". Against "code-128b", "code128" runs out while 'b' is left, so
    // the result is false.
    if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    // Characters compare in lower case: 'B' and 'b' match here.
    if (lower(a[i]) != lower(b[j])) return false;
  }
}

}  // namespace

// A span over the static table, valid for the whole program and in the table's ascending order.
std::span<const Symbology> symbology_table() { return TABLE; }

// Only numbers with a row are found. A number such as 77 (SYMBOLOGY_KOREA_POST) has none, so it
// yields nullptr.
const Symbology* find_symbology(int number) {
  // lower_bound returns the first row whose number is not below the one asked for. For 77 that is
  // the row of 78.
  auto found = std::lower_bound(std::begin(TABLE), std::end(TABLE), number,
                                [](const Symbology& row, int n) { return row.number < n; });
  // This equality test turns a near miss into nullptr: 78 is not 77. Numbers above 122 run past
  // the end and also give nullptr.
  return found != std::end(TABLE) && found->number == number ? found : nullptr;
}

const Symbology* find_symbology_name(std::string_view name, bool* gs1) {
  // Cleared first, so the flag is false on every return except a GS1-name match.
  if (gs1 != nullptr) *gs1 = false;
  // An empty name, or one made only of separators, is refused at once, before any row is compared.
  if (std::all_of(name.begin(), name.end(), is_separator)) return nullptr;
  // Rows are tried in table order and the first match wins, so a name listed in two rows would
  // pick the lower number. Within a row, the canonical name is tried first, then the aliases, then
  // the GS1 names.
  for (const Symbology& row : TABLE) {
    if (same_name(row.name, name)) return &row;
    for (const char* alias : row.aliases)
      if (same_name(alias, name)) return &row;
    // In this table only the EAN-128 row has GS1 names, so only "gs1-128" and its spellings set
    // the flag.
    for (const char* gs1_name : row.gs1_names) {
      if (!same_name(gs1_name, name)) continue;
      if (gs1 != nullptr) *gs1 = true;
      return &row;
    }
  }
  // No row matches, and gs1, if given, is left false.
  return nullptr;
}

int effective_quiet_zone(const BarcodeSymbol& symbol) {
  // A number with no row gives nullptr. It then counts as neither stacked nor matrix, so the
  // caller's width is used.
  const Symbology* row = find_symbology(symbol.symbology);
  bool two_dimensional = row != nullptr && (row->kind == SymbolKind::STACKED || row->kind == SymbolKind::MATRIX);
  // A QR record with quiet_zone_given false gets its row's 4. With it true, the record's
  // white_space_width is used. A Code 128 or postal record always gets white_space_width, whatever
  // its row's quiet_zone holds.
  return two_dimensional && !symbol.quiet_zone_given ? row->quiet_zone : symbol.white_space_width;
}

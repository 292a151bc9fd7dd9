#include "engine/gs1/gs1_ai_table.h"

#include <iterator>

namespace {

// Components in the notation of the GS1 format column: n(14) is N14,
// n_upto(8) is N..8, x_upto(20) is X..20 (character set 82), y_upto is set
// 39 and z_upto set 64.
constexpr Gs1Component n(int length, Gs1Rule rule = Gs1Rule::none) {
  return {Gs1Charset::digits, length, length, rule};
}
constexpr Gs1Component n_upto(int max_length) { return {Gs1Charset::digits, 1, max_length}; }
constexpr Gs1Component x(int length, Gs1Rule rule = Gs1Rule::none) { return {Gs1Charset::set82, length, length, rule}; }
constexpr Gs1Component x_upto(int max_length) { return {Gs1Charset::set82, 1, max_length}; }
constexpr Gs1Component y_upto(int max_length) { return {Gs1Charset::set39, 1, max_length}; }
constexpr Gs1Component z_upto(int max_length) { return {Gs1Charset::set64, 1, max_length}; }
constexpr Gs1Component optional(Gs1Component component) {
  component.optional = true;
  return component;
}

constexpr Gs1Component CHECKED_GTIN = n(14, Gs1Rule::check_digit);
constexpr Gs1Component CHECKED_GLN = n(13, Gs1Rule::check_digit);
constexpr Gs1Component MEASURE = n(6);

// Sorted by AI.
constexpr Gs1Ai gs1_ais[] = {
    {"00", "00", {n(18, Gs1Rule::check_digit)}},          // SSCC
    {"01", "03", {CHECKED_GTIN}},                         // GTIN, CONTENT, MTO GTIN
    {"10", "10", {x_upto(20)}},                           // BATCH/LOT
    {"11", "13", {n(6, Gs1Rule::date_yymmd0)}},           // PROD DATE, DUE DATE, PACK DATE
    {"15", "17", {n(6, Gs1Rule::date_yymmd0)}},           // BEST BEFORE, SELL BY, USE BY
    {"20", "20", {n(2)}},                                 // VARIANT
    {"21", "22", {x_upto(20)}},                           // SERIAL, CPV
    {"235", "235", {x_upto(28)}},                         // TPX
    {"240", "241", {x_upto(30)}},                         // ADDITIONAL ID, CUST. PART No.
    {"242", "242", {n_upto(6)}},                          // MTO VARIANT
    {"243", "243", {x_upto(20)}},                         // PCN
    {"250", "251", {x_upto(30)}},                         // SECONDARY SERIAL, REF. TO SOURCE
    {"253", "253", {CHECKED_GLN, optional(x_upto(17))}},  // GDTI
    {"254", "254", {x_upto(20)}},                         // GLN EXTENSION COMPONENT
    {"255", "255", {CHECKED_GLN, optional(n_upto(12))}},  // GCN
    {"30", "30", {n_upto(8)}},                            // VAR. COUNT
    // Trade and logistic measures; the last digit places the decimal point.
    // clang-format off
    {"3100", "3105", {MEASURE}}, {"3110", "3115", {MEASURE}}, {"3120", "3125", {MEASURE}}, {"3130", "3135", {MEASURE}},
    {"3140", "3145", {MEASURE}}, {"3150", "3155", {MEASURE}}, {"3160", "3165", {MEASURE}}, {"3200", "3205", {MEASURE}},
    {"3210", "3215", {MEASURE}}, {"3220", "3225", {MEASURE}}, {"3230", "3235", {MEASURE}}, {"3240", "3245", {MEASURE}},
    {"3250", "3255", {MEASURE}}, {"3260", "3265", {MEASURE}}, {"3270", "3275", {MEASURE}}, {"3280", "3285", {MEASURE}},
    {"3290", "3295", {MEASURE}}, {"3300", "3305", {MEASURE}}, {"3310", "3315", {MEASURE}}, {"3320", "3325", {MEASURE}},
    {"3330", "3335", {MEASURE}}, {"3340", "3345", {MEASURE}}, {"3350", "3355", {MEASURE}}, {"3360", "3365", {MEASURE}},
    {"3370", "3375", {MEASURE}}, {"3400", "3405", {MEASURE}}, {"3410", "3415", {MEASURE}}, {"3420", "3425", {MEASURE}},
    {"3430", "3435", {MEASURE}}, {"3440", "3445", {MEASURE}}, {"3450", "3455", {MEASURE}}, {"3460", "3465", {MEASURE}},
    {"3470", "3475", {MEASURE}}, {"3480", "3485", {MEASURE}}, {"3490", "3495", {MEASURE}}, {"3500", "3505", {MEASURE}},
    {"3510", "3515", {MEASURE}}, {"3520", "3525", {MEASURE}}, {"3530", "3535", {MEASURE}}, {"3540", "3545", {MEASURE}},
    {"3550", "3555", {MEASURE}}, {"3560", "3565", {MEASURE}}, {"3570", "3575", {MEASURE}}, {"3600", "3605", {MEASURE}},
    {"3610", "3615", {MEASURE}}, {"3620", "3625", {MEASURE}}, {"3630", "3635", {MEASURE}}, {"3640", "3645", {MEASURE}},
    {"3650", "3655", {MEASURE}}, {"3660", "3665", {MEASURE}}, {"3670", "3675", {MEASURE}}, {"3680", "3685", {MEASURE}},
    {"3690", "3695", {MEASURE}},
    // clang-format on
    {"37", "37", {n_upto(8)}},                                      // COUNT
    {"3900", "3909", {n_upto(15)}},                                 // AMOUNT
    {"3910", "3919", {n(3), n_upto(15)}},                           // AMOUNT with ISO 4217 currency
    {"3920", "3929", {n_upto(15)}},                                 // PRICE
    {"3930", "3939", {n(3), n_upto(15)}},                           // PRICE with ISO 4217 currency
    {"3940", "3943", {n(4)}},                                       // PRCNT OFF
    {"3950", "3955", {n(6)}},                                       // PRICE/UoM
    {"400", "401", {x_upto(30)}},                                   // ORDER NUMBER, GINC
    {"402", "402", {n(17, Gs1Rule::check_digit)}},                  // GSIN
    {"403", "403", {x_upto(30)}},                                   // ROUTE
    {"410", "417", {CHECKED_GLN}},                                  // SHIP TO LOC ... PARTY
    {"420", "420", {x_upto(20)}},                                   // SHIP TO POST
    {"421", "421", {n(3), x_upto(9)}},                              // SHIP TO POST with ISO 3166 country
    {"422", "422", {n(3)}},                                         // ORIGIN
    {"423", "423", {n(3), optional(n_upto(12))}},                   // COUNTRY - INITIAL PROCESS.
    {"424", "424", {n(3)}},                                         // COUNTRY - PROCESS.
    {"425", "425", {n(3), optional(n_upto(12))}},                   // COUNTRY - DISASSEMBLY
    {"426", "426", {n(3)}},                                         // COUNTRY - FULL PROCESS
    {"427", "427", {x_upto(3)}},                                    // ORIGIN SUBDIVISION
    {"4300", "4301", {x_upto(35)}},                                 // SHIP TO COMP, SHIP TO NAME
    {"4302", "4306", {x_upto(70)}},                                 // SHIP TO ADD1 ... SHIP TO REG
    {"4307", "4307", {x(2)}},                                       // SHIP TO COUNTRY
    {"4308", "4308", {x_upto(30)}},                                 // SHIP TO PHONE
    {"4309", "4309", {n(20)}},                                      // SHIP TO GEO
    {"4310", "4311", {x_upto(35)}},                                 // RTN TO COMP, RTN TO NAME
    {"4312", "4316", {x_upto(70)}},                                 // RTN TO ADD1 ... RTN TO REG
    {"4317", "4317", {x(2)}},                                       // RTN TO COUNTRY
    {"4318", "4318", {x_upto(20)}},                                 // RTN TO POST
    {"4319", "4319", {x_upto(30)}},                                 // RTN TO PHONE
    {"4320", "4320", {x_upto(35)}},                                 // SRV DESCRIPTION
    {"4321", "4323", {n(1, Gs1Rule::flag)}},                        // DANGEROUS GOODS, AUTH LEAVE, SIG REQUIRED
    {"4324", "4325", {n(10, Gs1Rule::date_yymmddhhmm)}},            // NBEF DEL DT, NAFT DEL DT
    {"4326", "4326", {n(6, Gs1Rule::date_yymmdd)}},                 // REL DATE
    {"4330", "4333", {n(6), optional(x(1, Gs1Rule::minus_sign))}},  // MAX/MIN TEMP F/C
    {"7001", "7001", {n(13)}},                                      // NSN
    {"7002", "7002", {x_upto(30)}},                                 // MEAT CUT
    {"7003", "7003", {n(10, Gs1Rule::date_yymmddhhmm)}},            // EXPIRY TIME
    {"7004", "7004", {n_upto(4)}},                                  // ACTIVE POTENCY
    {"7005", "7005", {x_upto(12)}},                                 // CATCH AREA
    {"7006", "7006", {n(6, Gs1Rule::date_yymmdd)}},                 // FIRST FREEZE DATE
    {"7007", "7007", {n(6, Gs1Rule::date_yymmdd), optional(n(6, Gs1Rule::date_yymmdd))}},  // HARVEST DATE
    {"7008", "7008", {x_upto(3)}},                                                         // AQUATIC SPECIES
    {"7009", "7009", {x_upto(10)}},                                                        // FISHING GEAR TYPE
    {"7010", "7010", {x_upto(2)}},                                                         // PROD METHOD
    {"7011", "7011", {n(6, Gs1Rule::date_yymmdd), optional(n(4, Gs1Rule::time_hhmm))}},    // TEST BY DATE
    {"7020", "7022", {x_upto(20)}},                          // REFURB LOT, FUNC STAT, REV STAT
    {"7023", "7023", {x_upto(30)}},                          // GIAI - ASSEMBLY
    {"7030", "7039", {n(3), x_upto(27)}},                    // PROCESSOR # s, with ISO 3166 country
    {"7040", "7040", {n(1), x(3)}},                          // UIC+EXT
    {"7041", "7041", {x_upto(4)}},                           // UFRGT UNIT TYPE
    {"710", "716", {x_upto(20)}},                            // NHRN PZN, CIP, CN, DRN, AIM, NDC, AIC
    {"7230", "7239", {x(2), x_upto(28)}},                    // CERT # s
    {"7240", "7240", {x_upto(20)}},                          // PROTOCOL
    {"7241", "7241", {n(2)}},                                // AIDC MEDIA TYPE
    {"7242", "7242", {x_upto(25)}},                          // VCN
    {"7250", "7250", {n(8, Gs1Rule::date_yyyymmdd)}},        // DOB
    {"7251", "7251", {n(12, Gs1Rule::date_yyyymmddhhmm)}},   // DOB TIME
    {"7252", "7252", {n(1)}},                                // BIO SEX
    {"7253", "7254", {x_upto(40)}},                          // FAMILY NAME, GIVEN NAME
    {"7255", "7255", {x_upto(10)}},                          // SUFFIX
    {"7256", "7256", {x_upto(90)}},                          // FULL NAME
    {"7257", "7257", {x_upto(70)}},                          // PERSON ADDR
    {"7258", "7258", {n(1), x(1, Gs1Rule::slash), n(1)}},    // BIRTH SEQUENCE
    {"7259", "7259", {x_upto(40)}},                          // BABY
    {"8001", "8001", {n(14)}},                               // DIMENSIONS
    {"8002", "8002", {x_upto(20)}},                          // CMT No.
    {"8003", "8003", {CHECKED_GTIN, optional(x_upto(16))}},  // GRAI: 0, the GRAI and its check digit, serial
    {"8004", "8004", {x_upto(30)}},                          // GIAI
    {"8005", "8005", {n(6)}},                                // PRICE PER UNIT
    {"8006", "8006", {CHECKED_GTIN, n(2), n(2)}},            // ITIP
    {"8007", "8007", {x_upto(34)}},                          // IBAN
    {"8008",
     "8008",
     {n(8, Gs1Rule::date_yymmddhh), optional(n(2, Gs1Rule::minutes)), optional(n(2, Gs1Rule::seconds))}},  // PROD TIME
    {"8009", "8009", {x_upto(50)}},                                                                        // OPTSEN
    {"8010", "8010", {y_upto(30)}},                                                                        // CPID
    {"8011", "8011", {n_upto(12)}},                   // CPID SERIAL
    {"8012", "8012", {x_upto(20)}},                   // VERSION
    {"8013", "8014", {x_upto(25)}},                   // GMN, MUDI
    {"8017", "8018", {n(18, Gs1Rule::check_digit)}},  // GSRN - PROVIDER, GSRN - RECIPIENT
    {"8019", "8019", {n_upto(10)}},                   // SRIN
    {"8020", "8020", {x_upto(25)}},                   // REF No.
    {"8026", "8026", {CHECKED_GTIN, n(2), n(2)}},     // ITIP CONTENT
    {"8030", "8030", {z_upto(90)}},                   // DIGSIG
    {"8110", "8110", {x_upto(70)}},                   // coupon code
    {"8111", "8111", {n(4)}},                         // POINTS
    {"8112", "8112", {x_upto(70)}},                   // paperless coupon code
    {"8200", "8200", {x_upto(70)}},                   // PRODUCT URL
    {"90", "90", {x_upto(30)}},                       // INTERNAL
    {"91", "99", {x_upto(90)}},                       // INTERNAL
};

// GS1's table of predefined lengths: the first two digits of an AI and the
// length of the AI with its data.
struct PredefinedLength {
  std::string_view prefix;
  int total_length;
};

constexpr PredefinedLength predefined_lengths[] = {
    {"00", 20}, {"01", 16}, {"02", 16}, {"03", 16}, {"04", 18}, {"11", 8},  {"12", 8}, {"13", 8},
    {"14", 8},  {"15", 8},  {"16", 8},  {"17", 8},  {"18", 8},  {"19", 8},  {"20", 4}, {"31", 10},
    {"32", 10}, {"33", 10}, {"34", 10}, {"35", 10}, {"36", 10}, {"41", 16},
};

constexpr bool is_digits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return !text.empty();
}

constexpr bool in_range(const Gs1Ai& entry, std::string_view ai) {
  return ai.size() == entry.first.size() && ai >= entry.first && ai <= entry.last;
}

constexpr int component_count(const Gs1Ai& entry) {
  int count = 0;
  while (count < GS1_MAX_COMPONENTS && entry.components[count].min_length > 0) ++count;
  return count;
}

constexpr const PredefinedLength* predefined_length_of(std::string_view ai) {
  for (const PredefinedLength& row : predefined_lengths)
    if (ai.substr(0, 2) == row.prefix) return &row;
  return nullptr;
}

constexpr int min_data_length(const Gs1Ai& entry) {
  int length = 0;
  for (int i = 0; i < component_count(entry); ++i)
    if (!entry.components[i].optional) length += entry.components[i].min_length;
  return length;
}

constexpr int max_data_length(const Gs1Ai& entry) {
  int length = 0;
  for (int i = 0; i < component_count(entry); ++i) length += entry.components[i].max_length;
  return length;
}

// Each entry names 2 to 4 digit AIs differing in the last digit only, the
// entries are sorted and no AI is the beginning of another.
constexpr bool ais_are_sorted_and_prefix_free() {
  for (std::size_t i = 0; i < std::size(gs1_ais); ++i) {
    const Gs1Ai& entry = gs1_ais[i];
    std::size_t length = entry.first.size();
    if (length < 2 || length > 4 || entry.last.size() != length || !is_digits(entry.first) || !is_digits(entry.last) ||
        entry.first.substr(0, length - 1) != entry.last.substr(0, length - 1) || entry.first > entry.last)
      return false;
    if (i > 0 && gs1_ais[i - 1].last >= entry.first.substr(0, gs1_ais[i - 1].last.size())) return false;
    for (const Gs1Ai& other : gs1_ais)
      if (other.first.size() < length && in_range(other, entry.first.substr(0, other.first.size()))) return false;
  }
  return true;
}

// At least one component; only the last varies in length; optional ones
// come last.
constexpr bool components_are_well_formed() {
  for (const Gs1Ai& entry : gs1_ais) {
    int count = component_count(entry);
    if (count == 0 || entry.components[0].optional) return false;
    for (int i = 0; i < count; ++i) {
      const Gs1Component& component = entry.components[i];
      if (component.max_length < component.min_length) return false;
      if (i + 1 < count &&
          (component.min_length != component.max_length || (component.optional && !entry.components[i + 1].optional)))
        return false;
    }
  }
  return true;
}

// The AIs of GS1's table of predefined lengths are of fixed length, that
// length.
constexpr bool predefined_lengths_agree() {
  for (const Gs1Ai& entry : gs1_ais) {
    const PredefinedLength* row = predefined_length_of(entry.first);
    if (row == nullptr) continue;
    int data_length = min_data_length(entry);
    if (data_length != max_data_length(entry) ||
        static_cast<int>(entry.first.size()) + data_length != row->total_length)
      return false;
  }
  return true;
}

static_assert(ais_are_sorted_and_prefix_free());
static_assert(components_are_well_formed());
static_assert(predefined_lengths_agree());

}  // namespace

const Gs1Ai* find_gs1_ai(std::string_view ai) {
  for (const Gs1Ai& entry : gs1_ais)
    if (in_range(entry, ai)) return &entry;
  return nullptr;
}

bool gs1_ai_has_predefined_length(std::string_view ai) { return predefined_length_of(ai) != nullptr; }

int gs1_min_data_length(const Gs1Ai& entry) { return min_data_length(entry); }

int gs1_max_data_length(const Gs1Ai& entry) { return max_data_length(entry); }

// The GS1 Application Identifiers (GS1 General Specifications, section 3,
// Release 24): each AI's data as a list of components, each of one
// character set and a fixed or variable length, some with a further rule
// (check digit, date, time, flag).
#pragma once

#include <array>
#include <string_view>

enum class Gs1Charset {
  digits,
  set82,  // GS1 AI encodable character set 82
  set39,  // GS1 AI encodable character set 39
  set64,  // GS1 AI encodable character set 64 (file-safe base64)
};

enum class Gs1Rule {
  none,
  check_digit,  // the last digit is the GS1 mod-10 check digit of the others
  date_yymmd0,  // YYMMDD; DD 00 gives the month only
  date_yymmdd,
  date_yymmddhh,
  date_yymmddhhmm,
  date_yyyymmdd,
  date_yyyymmddhhmm,
  time_hhmm,
  minutes,     // mm, 00 to 59
  seconds,     // ss, 00 to 59
  flag,        // 0 or 1
  minus_sign,  // '-'
  slash,       // '/'
};

struct Gs1Component {
  Gs1Charset charset = Gs1Charset::digits;
  int min_length = 0;  // 0 ends the component list
  int max_length = 0;
  Gs1Rule rule = Gs1Rule::none;
  bool optional = false;  // absent, or min_length to max_length long
};

constexpr int GS1_MAX_COMPONENTS = 3;

// One AI, or a run of AIs of one length that differ in their last digit
// only (3100 to 3105), with the components of its data in order. Only the
// last component may vary in length; optional ones come last.
struct Gs1Ai {
  std::string_view first;
  std::string_view last;
  std::array<Gs1Component, GS1_MAX_COMPONENTS> components;
};

// The table entry of an AI of 2 to 4 digits; nullptr when GS1 defines none.
const Gs1Ai* find_gs1_ai(std::string_view ai);

// Whether the AI begins with one of the two digits of GS1's table of
// predefined lengths (00 to 04, 11 to 20, 31 to 36, 41): such a field needs
// no FNC1 separator after it.
bool gs1_ai_has_predefined_length(std::string_view ai);

// The shortest and longest data the entry takes.
int gs1_min_data_length(const Gs1Ai& entry);
int gs1_max_data_length(const Gs1Ai& entry);

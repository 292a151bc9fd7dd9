// The rows of DataBar symbols (ISO/IEC 24724): element widths as modules,
// and the separator rows between the rows of the stacked forms.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The columns of a row that a finder pattern takes.
struct ColumnSpan {
  int first;
  int count;
};

// Appends the widths to the elements, last first when reversed.
void append_elements(std::vector<int>& elements, const std::vector<int>& widths, bool reversed = false);

// The widths of a pattern written as digits ("38211"), last first when
// reversed.
std::vector<int> pattern_widths(std::string_view pattern, bool reversed = false);

// The modules ('1' dark, '0' light) of element widths, alternately light
// and dark, the first one dark when first_dark.
std::string databar_modules(const std::vector<int>& widths, bool first_dark);

// The separator row next to a data row of the Stacked Omnidirectional and
// Expanded Stacked forms: light at the four modules of each end, elsewhere
// the complement of the row, except that over a finder a dark module after
// a dark one (from the left) turns light.
std::string databar_finder_separator(const std::string& row, const std::vector<ColumnSpan>& finders);

// The middle one of three separator rows: light at the four modules of each
// end, alternately light and dark between them, light first.
std::string databar_alternating_separator(int width);

// The one separator row of DataBar Stacked between its two rows: from a
// light first module (where the rows always differ), the complement of the
// modules above and below where they agree, else the complement of the
// separator module to its left; then light at the four modules of each end.
std::string databar_stacked_separator(const std::string& upper, const std::string& lower);

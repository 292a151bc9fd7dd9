// The element widths of GS1 DataBar characters by the (n,k) width method of
// ISO/IEC 24724: the sets of k element widths summing to n modules, no
// element wider than the widest and, where the set needs it, one element of
// a single module, are numbered from 0 in the order of their widths.
#pragma once

#include <vector>

#include "engine/linear/databar_tables.h"

// The widths of the set numbered value among the sets of `elements` widths
// summing to `modules`, each at most widest, with an element of one module
// when needs_narrow.
std::vector<int> databar_set_widths(int value, int modules, int elements, int widest, bool needs_narrow);

// The widths of the character of the kind with the given value (0 up to the
// kind's value count), in natural order: odd1, even1, odd2, even2, ...
std::vector<int> databar_character_widths(int value, const DataBarCharacterKind& kind);

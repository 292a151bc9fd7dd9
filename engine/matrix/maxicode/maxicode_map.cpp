/*
 * Holds a table that places each bit of the 144 codewords in the 33 × 30 hexagon grid and marks
 * the modules that carry no data. Compile-time checks confirm that every data bit appears exactly
 * once and that only the last column of odd rows is absent. They also confirm that the bullseye
 * area is a disc and that the orientation modules form six triangles of three. The table is then
 * expanded into one MaxiModule per position, giving the module's kind and, for data modules, its
 * codeword and bit.
 */
#include "engine/matrix/maxicode/maxicode_map.h"

#include <array>
#include <cstdint>

namespace {

// A data module is 6 x codeword + bit; the other kinds take the values past
// the last codeword.
constexpr std::uint16_t OD = MAXI_CODEWORD_BITS * MAXI_CODEWORDS;  // orientation, dark
constexpr std::uint16_t OL = OD + 1;                               // orientation, light
constexpr std::uint16_t FD = OD + 2;                               // fixed, dark
constexpr std::uint16_t BE = OD + 3;                               // bullseye area
// The five non-data values run from OD in the same order as the kinds array in module_at, which
// indexes it by place − OD. Reordering them would change which kind each module gets.
constexpr std::uint16_t AB = OD + 4;                               // absent

// Each row of 30 modules, top row first, left to right, in two lines.
constexpr std::uint16_t maxi_map[MAXI_ROWS][MAXI_COLUMNS] = {
    /*  0 */ 124, 125, 130, 131, 136, 137, 142, 143, 148, 149, 154, 155, 160, 161, 166,
              167, 172, 173, 178, 179, 184, 185, 190, 191, 196, 197, 202, 203,  FD,  FD,
    /*  1 */ 122, 123, 128, 129, 134, 135, 140, 141, 146, 147, 152, 153, 158, 159, 164,
              165, 170, 171, 176, 177, 182, 183, 188, 189, 194, 195, 200, 201, 821,  AB,
    /*  2 */ 120, 121, 126, 127, 132, 133, 138, 139, 144, 145, 150, 151, 156, 157, 162,
              163, 168, 169, 174, 175, 180, 181, 186, 187, 192, 193, 198, 199, 819, 820,
    /*  3 */ 286, 287, 280, 281, 274, 275, 268, 269, 262, 263, 256, 257, 250, 251, 244,
              245, 238, 239, 232, 233, 226, 227, 220, 221, 214, 215, 208, 209, 818,  AB,
    /*  4 */ 284, 285, 278, 279, 272, 273, 266, 267, 260, 261, 254, 255, 248, 249, 242,
              243, 236, 237, 230, 231, 224, 225, 218, 219, 212, 213, 206, 207, 816, 817,
    /*  5 */ 282, 283, 276, 277, 270, 271, 264, 265, 258, 259, 252, 253, 246, 247, 240,
              241, 234, 235, 228, 229, 222, 223, 216, 217, 210, 211, 204, 205, 827,  AB,
    /*  6 */ 292, 293, 298, 299, 304, 305, 310, 311, 316, 317, 322, 323, 328, 329, 334,
              335, 340, 341, 346, 347, 352, 353, 358, 359, 364, 365, 370, 371, 825, 826,
    /*  7 */ 290, 291, 296, 297, 302, 303, 308, 309, 314, 315, 320, 321, 326, 327, 332,
              333, 338, 339, 344, 345, 350, 351, 356, 357, 362, 363, 368, 369, 824,  AB,
    /*  8 */ 288, 289, 294, 295, 300, 301, 306, 307, 312, 313, 318, 319, 324, 325, 330,
              331, 336, 337, 342, 343, 348, 349, 354, 355, 360, 361, 366, 367, 822, 823,
    /*  9 */ 412, 413, 406, 407, 400, 401, 394, 395,  82,  83,  OD,  OD,  16,  17,  40,
               41,   3,  OL,  45,  46, 112, 113, 388, 389, 382, 383, 376, 377, 833,  AB,
    /* 10 */ 410, 411, 404, 405, 398, 399, 392, 393,  80,  81,  37,  OD,  14,  15,  38,
               39,   2,  OL,  OL,  44, 110, 111, 386, 387, 380, 381, 374, 375, 831, 832,
    /* 11 */ 408, 409, 402, 403, 396, 397, 390, 391,  78,  79,  36,  BE,  BE,  BE,  BE,
               BE,   0,   1,  42,  43, 108, 109, 384, 385, 378, 379, 372, 373, 830,  AB,
    /* 12 */ 418, 419, 424, 425, 430, 431, 106, 107,  58,  59,  13,  BE,  BE,  BE,  BE,
               BE,  BE,  BE,  21,  22,  88,  89, 436, 437, 442, 443, 448, 449, 828, 829,
    /* 13 */ 416, 417, 422, 423, 428, 429, 104, 105,  56,  57,  BE,  BE,  BE,  BE,  BE,
               BE,  BE,  BE,  19,  20,  86,  87, 434, 435, 440, 441, 446, 447, 839,  AB,
    /* 14 */ 414, 415, 420, 421, 426, 427, 102, 103,  54,  55,  BE,  BE,  BE,  BE,  BE,
               BE,  BE,  BE,  BE,  18,  84,  85, 432, 433, 438, 439, 444, 445, 837, 838,
    /* 15 */ 484, 485, 478, 479, 472, 473,  53,  OD,  35,  BE,  BE,  BE,  BE,  BE,  BE,
               BE,  BE,  BE,  BE,   5,  48,  49, 466, 467, 460, 461, 454, 455, 836,  AB,
    /* 16 */ 482, 483, 476, 477, 470, 471,  52,  OL,  OD,  BE,  BE,  BE,  BE,  BE,  BE,
               BE,  BE,  BE,  BE,  BE,  OD,  OL, 464, 465, 458, 459, 452, 453, 834, 835,
    /* 17 */ 480, 481, 474, 475, 468, 469,  50,  51,  34,  BE,  BE,  BE,  BE,  BE,  BE,
               BE,  BE,  BE,  BE,   4,  OD,  47, 462, 463, 456, 457, 450, 451, 845,  AB,
    /* 18 */ 490, 491, 496, 497, 502, 503, 100, 101,  64,  65,  BE,  BE,  BE,  BE,  BE,
               BE,  BE,  BE,  BE,  27,  94,  95, 508, 509, 514, 515, 520, 521, 843, 844,
    /* 19 */ 488, 489, 494, 495, 500, 501,  98,  99,  62,  63,  BE,  BE,  BE,  BE,  BE,
               BE,  BE,  BE,  25,  26,  92,  93, 506, 507, 512, 513, 518, 519, 842,  AB,
    /* 20 */ 486, 487, 492, 493, 498, 499,  96,  97,  60,  61,  12,  BE,  BE,  BE,  BE,
               BE,  BE,  BE,  23,  24,  90,  91, 504, 505, 510, 511, 516, 517, 840, 841,
    /* 21 */ 562, 563, 556, 557, 550, 551, 544, 545,  76,  77,  33,  BE,  BE,  BE,  BE,
               BE,  BE,   7,  70,  71, 118, 119, 538, 539, 532, 533, 526, 527, 851,  AB,
    /* 22 */ 560, 561, 554, 555, 548, 549, 542, 543,  74,  75,  OD,  OL,  10,  11,  30,
               31,   6,  OD,  68,  69, 116, 117, 536, 537, 530, 531, 524, 525, 849, 850,
    /* 23 */ 558, 559, 552, 553, 546, 547, 540, 541,  72,  73,  OD,  32,   8,   9,  28,
               29,  OL,  OD,  66,  67, 114, 115, 534, 535, 528, 529, 522, 523, 848,  AB,
    /* 24 */ 568, 569, 574, 575, 580, 581, 586, 587, 592, 593, 598, 599, 604, 605, 610,
              611, 616, 617, 622, 623, 628, 629, 634, 635, 640, 641, 646, 647, 846, 847,
    /* 25 */ 566, 567, 572, 573, 578, 579, 584, 585, 590, 591, 596, 597, 602, 603, 608,
              609, 614, 615, 620, 621, 626, 627, 632, 633, 638, 639, 644, 645, 857,  AB,
    /* 26 */ 564, 565, 570, 571, 576, 577, 582, 583, 588, 589, 594, 595, 600, 601, 606,
              607, 612, 613, 618, 619, 624, 625, 630, 631, 636, 637, 642, 643, 855, 856,
    /* 27 */ 730, 731, 724, 725, 718, 719, 712, 713, 706, 707, 700, 701, 694, 695, 688,
              689, 682, 683, 676, 677, 670, 671, 664, 665, 658, 659, 652, 653, 854,  AB,
    /* 28 */ 728, 729, 722, 723, 716, 717, 710, 711, 704, 705, 698, 699, 692, 693, 686,
              687, 680, 681, 674, 675, 668, 669, 662, 663, 656, 657, 650, 651, 852, 853,
    /* 29 */ 726, 727, 720, 721, 714, 715, 708, 709, 702, 703, 696, 697, 690, 691, 684,
              685, 678, 679, 672, 673, 666, 667, 660, 661, 654, 655, 648, 649, 863,  AB,
    /* 30 */ 736, 737, 742, 743, 748, 749, 754, 755, 760, 761, 766, 767, 772, 773, 778,
              779, 784, 785, 790, 791, 796, 797, 802, 803, 808, 809, 814, 815, 861, 862,
    /* 31 */ 734, 735, 740, 741, 746, 747, 752, 753, 758, 759, 764, 765, 770, 771, 776,
              777, 782, 783, 788, 789, 794, 795, 800, 801, 806, 807, 812, 813, 860,  AB,
    /* 32 */ 732, 733, 738, 739, 744, 745, 750, 751, 756, 757, 762, 763, 768, 769, 774,
              775, 780, 781, 786, 787, 792, 793, 798, 799, 804, 805, 810, 811, 858, 859,
};

// Data places run from 0 to 6 × MAXI_CODEWORDS − 1. For example, 821 is bit 5 of codeword 136,
// since 6 × 136 + 5 = 821.
constexpr bool is_data(std::uint16_t place) { return place < OD; }

constexpr int count_of(std::uint16_t kind) {
  int count = 0;
  for (const auto& row : maxi_map)
    for (std::uint16_t place : row) count += place == kind;
  return count;
}

// Every bit of every codeword stands in exactly one module.
constexpr bool map_holds_every_bit_once() {
  // Counts how often each data place appears. A missing place stays at 0 and a repeated one goes
  // above 1, and either case fails the check.
  std::array<int, MAXI_CODEWORD_BITS * MAXI_CODEWORDS> uses{};
  for (const auto& row : maxi_map)
    for (std::uint16_t place : row)
      if (is_data(place)) ++uses[place];
  for (int count : uses)
    if (count != 1) return false;
  return true;
}
static_assert(map_holds_every_bit_once());
// The 11 dark and 7 light orientation modules make 18, the six three-module clusters checked
// below. The 90 bullseye modules are the disc checked by bullseye_area_is_round.
static_assert(count_of(OD) == 11 && count_of(OL) == 7 && count_of(FD) == 2 && count_of(BE) == 90);

// Column 29 of each odd row is absent, and nothing else.
constexpr bool odd_rows_hold_29_modules() {
  for (int row = 0; row < MAXI_ROWS; ++row)
    for (int column = 0; column < MAXI_COLUMNS; ++column)
      if ((maxi_map[row][column] == AB) != (row % 2 == 1 && column == MAXI_COLUMNS - 1)) return false;
  return true;
}
static_assert(odd_rows_hold_29_modules());

// The squared distance between the centres of a module and of the
// bullseye, in quarters of a module width squared: rows are sqrt(3) / 2
// module widths apart, and odd rows start half a module further right.
constexpr int squared_distance_to_bullseye(int row, int column) {
  // Distances are measured in half module widths, which turns the odd rows' half-module offset
  // into a whole number. For example, two columns to the right in the same even row gives
  // half_widths 4 and a distance of 16, which is 2² widths in quarter units. One row away adds 3,
  // which is 4 × (√3 / 2)².
  const int half_widths = 2 * (column - MAXI_BULLSEYE_COLUMN) + row % 2;
  const int rows = row - MAXI_BULLSEYE_ROW;
  return half_widths * half_widths + 3 * rows * rows;
}

// The bullseye area holds every module centred less than 5 module widths
// from the bullseye's centre, five of the six exactly 5 away, and no other.
constexpr bool bullseye_area_is_round() {
  // Five module widths squared in quarter units: 4 × 5 × 5 = 100.
  constexpr int five_widths = 4 * 5 * 5;
  int on_the_circle = 0;
  for (int row = 0; row < MAXI_ROWS; ++row)
    for (int column = 0; column < MAXI_COLUMNS; ++column) {
      // Absent modules are not drawn, so they are skipped.
      if (maxi_map[row][column] == AB) continue;
      const int distance = squared_distance_to_bullseye(row, column);
      const bool under_bullseye = maxi_map[row][column] == BE;
      // Any module strictly inside the circle must belong to the bullseye area, and any module
      // strictly outside it must not.
      if (distance < five_widths && !under_bullseye) return false;
      if (distance > five_widths && under_bullseye) return false;
      // Modules exactly on the circle may go either way; the count of those in the bullseye area
      // must come to 5.
      on_the_circle += distance == five_widths && under_bullseye;
    }
  return on_the_circle == 5;
}
static_assert(bullseye_area_is_round());

constexpr bool is_orientation(int row, int column) {
  // Out-of-range positions count as not orientation, so the 3 × 3 scan below can safely look past
  // the grid edges.
  if (row < 0 || row >= MAXI_ROWS || column < 0 || column >= MAXI_COLUMNS) return false;
  return maxi_map[row][column] == OD || maxi_map[row][column] == OL;
}

// Hexagons touch their two neighbours in the row and two in each adjacent
// row: columns c - 1 and c above and below an even row, c and c + 1 around
// an odd one.
constexpr bool are_neighbours(int row, int column, int other_row, int other_column) {
  // Within a row, only the modules directly left and right touch.
  if (row == other_row) return column - other_column == 1 || other_column - column == 1;
  if (row - other_row != 1 && other_row - row != 1) return false;
  // Adjusts for row parity. From an even row, the touching modules in the next row are at c − 1
  // and c, which give shift 0 and 1 once 1 is added. From an odd row they are at c and c + 1,
  // which give 0 and 1 directly.
  const int shift = other_column - column + (row % 2 == 0 ? 1 : 0);
  return shift == 0 || shift == 1;
}

// The orientation modules form six clusters of three mutually touching
// modules: each touches exactly two others, and those two touch.
constexpr bool orientation_forms_triangles() {
  for (int row = 0; row < MAXI_ROWS; ++row)
    for (int column = 0; column < MAXI_COLUMNS; ++column) {
      if (!is_orientation(row, column)) continue;
      int found = 0;
      int rows[2] = {};
      int columns[2] = {};
      // Scans the 3 × 3 box around the module; are_neighbours narrows it to the six hexagons that
      // actually touch.
      for (int r = row - 1; r <= row + 1; ++r)
        for (int c = column - 1; c <= column + 1; ++c) {
          if ((r == row && c == column) || !is_orientation(r, c) || !are_neighbours(row, column, r, c)) continue;
          // A third touching orientation module would mean a cluster larger than three, so the
          // check fails.
          if (found == 2) return false;
          rows[found] = r;
          columns[found++] = c;
        }
      // The module needs exactly two orientation neighbours that also touch each other. A straight
      // run of three would fail at its middle module, whose two neighbours do not touch.
      if (found != 2 || !are_neighbours(rows[0], columns[0], rows[1], columns[1])) return false;
    }
  return true;
}
static_assert(orientation_forms_triangles());

constexpr MaxiModule module_at(int row, int column) {
  const std::uint16_t place = maxi_map[row][column];
  // Splits a data place into codeword and bit. For example, place 124 (row 0, column 0) is
  // codeword 20, bit 4, since 124 = 6 × 20 + 4.
  if (is_data(place)) return {MaxiModuleKind::data, place / MAXI_CODEWORD_BITS, place % MAXI_CODEWORD_BITS};
  constexpr MaxiModuleKind kinds[] = {MaxiModuleKind::orientation_dark, MaxiModuleKind::orientation_light,
                                      MaxiModuleKind::fixed_dark, MaxiModuleKind::bullseye_area,
                                      MaxiModuleKind::absent};
  // Non-data modules get codeword and bit −1. Only MaxiModuleKind::data entries carry meaningful
  // values.
  return {kinds[place - OD], -1, -1};
}

constexpr std::array<std::array<MaxiModule, MAXI_COLUMNS>, MAXI_ROWS> build_maxi_modules() {
  std::array<std::array<MaxiModule, MAXI_COLUMNS>, MAXI_ROWS> modules{};
  for (int row = 0; row < MAXI_ROWS; ++row)
    for (int column = 0; column < MAXI_COLUMNS; ++column) modules[row][column] = module_at(row, column);
  return modules;
}

}  // namespace

// Built by a constexpr call, so it is constant-initialised and already filled before any dynamic
// initialisation that reads it.
constexpr std::array<std::array<MaxiModule, MAXI_COLUMNS>, MAXI_ROWS> maxi_modules = build_maxi_modules();

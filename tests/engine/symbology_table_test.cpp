// The symbology table covers every number the dispatcher encodes, in order,
// and every name and alias leads back to one number.
#include "engine/symbology_table.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/dispatch.h"
#include "engine/result.h"

namespace {

// For each number, a table entry must exist exactly when normalise_symbology keeps that number
// without an error, and every entry must have an encoder.
TEST(SymbologyTable, EveryEncodedNumberHasOneRowInOrder) {
  for (int number = 1; number <= 130; ++number) {
    BarcodeSymbol symbol{};
    symbol.symbology = number;
    int result = normalise_symbology(symbol);
    bool encoded_as_itself = !is_error(result) && symbol.symbology == number;
    const Symbology* entry = find_symbology(number);
    EXPECT_EQ(entry != nullptr, encoded_as_itself) << number;
    if (entry != nullptr) {
      EXPECT_EQ(entry->number, number);
      EXPECT_NE(entry->encoder, nullptr);
    }
  }
  std::span<const Symbology> table = symbology_table();
  // Numbers must strictly increase, which also rules out two rows with the same number.
  for (std::size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i - 1].number, table[i].number);
}

// The map gathers every name and alias across all entries, so a repeat anywhere in the table fails
// emplace. Each must also be found again as its own entry.
TEST(SymbologyTable, NamesAndAliasesAreUniqueAndFoundInAnySpelling) {
  std::map<std::string, int> seen;
  for (const Symbology& entry : symbology_table()) {
    EXPECT_EQ(find_symbology_name(entry.name), &entry) << entry.name;
    EXPECT_TRUE(seen.emplace(entry.name, entry.number).second) << entry.name;
    for (const char* alias : entry.aliases) {
      EXPECT_EQ(find_symbology_name(alias), &entry) << alias;
      EXPECT_TRUE(seen.emplace(alias, entry.number).second) << alias;
    }
  }
  struct Spelling {
    const char* name;
    int number;
  } spellings[] = {{"EAN-13", 13}, {"Code_128", 20}, {"-code 128-", 20}, {"i2of5", 3}, {"ITF 14", 72}, {"OneCode", 85}};
  for (const Spelling& s : spellings) {
    ASSERT_NE(find_symbology_name(s.name), nullptr) << s.name;
    EXPECT_EQ(find_symbology_name(s.name)->number, s.number) << s.name;
  }
  // Near misses with an extra, missing or changed character must not match. The empty string and
  // punctuation alone must not match either.
  for (const char* unknown : {"code129", "code12", "code1280", "-code-128-x"}) {
    EXPECT_EQ(find_symbology_name(unknown), nullptr) << unknown;
  }
  EXPECT_EQ(find_symbology_name(""), nullptr);
  EXPECT_EQ(find_symbology_name("--"), nullptr);
}

}  // namespace

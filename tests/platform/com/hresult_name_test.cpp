// Status codes by name, as hosts print them.
#include "platform/com/hresult_name.h"

#include <gtest/gtest.h>

#include <string>

// Each listed code must map to its own name. The check for null comes first, since a null pointer
// cannot build a std::string.
TEST(HresultName, NamesTheRuntimesCodesAndNothingElse) {
  struct Case {
    HRESULT code;
    const char* name;
  } cases[] = {
      {S_OK, "S_OK"},
      {S_FALSE, "S_FALSE"},
      {E_INVALIDARG, "E_INVALIDARG"},
      {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
      {REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG"},
      {CO_E_CLASSSTRING, "CO_E_CLASSSTRING"},
      {DISP_E_UNKNOWNNAME, "DISP_E_UNKNOWNNAME"},
      {TYPE_E_CANTLOADLIBRARY, "TYPE_E_CANTLOADLIBRARY"},
  };
  for (const Case& c : cases) {
    ASSERT_NE(hresult_name(c.code), nullptr) << c.name;
    EXPECT_EQ(std::string(hresult_name(c.code)), c.name);
  }
  // A Win32 code wrapped as an HRESULT and the bare value 2 have no name and give null.
  EXPECT_EQ(hresult_name(HRESULT_FROM_WIN32(ERROR_BADDB)), nullptr);
  EXPECT_EQ(hresult_name(2), nullptr);
}

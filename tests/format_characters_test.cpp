// The characters a path shown to a person has escaped because they turn
// or hide the text around them (IsFormatOrIgnorable), held to ICU's
// Unicode data: general category Cf, Zl or Zp, or the property
// Default_Ignorable_Code_Point, on every code point that Unicode 15.0,
// from which the table was written, knew of or kept unassigned.
#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/uversion.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/path_text.h"

namespace {

bool IcuCallsItFormatOrIgnorable(UChar32 code) {
  const std::int8_t type = u_charType(code);
  return type == U_FORMAT_CHAR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR ||
         u_hasBinaryProperty(code, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

TEST(FormatOrIgnorable, EveryCodePointAsIcuClassesIt) {
  UVersionInfo table_version;
  u_versionFromString(table_version, "15.0");
  UVersionInfo icu_version;
  u_getUnicodeVersion(icu_version);
  ASSERT_GE(std::memcmp(icu_version, table_version, sizeof table_version), 0)
      << "ICU's Unicode is older than the table's 15.0";
  int differences = 0;
  int compared = 0;
  for (UChar32 code = 0; code <= 0x10FFFF; ++code) {
    UVersionInfo age;
    u_charAge(code, age);
    // Given a character only after 15.0: the table has not been brought
    // to that version.
    if (std::memcmp(age, table_version, sizeof age) > 0) continue;
    ++compared;
    const bool icu = IcuCallsItFormatOrIgnorable(code);
    if (platform::IsFormatOrIgnorable(static_cast<std::uint32_t>(code)) != icu &&
        ++differences <= 20) {
      char name[128] = "";
      UErrorCode error = U_ZERO_ERROR;
      u_charName(code, U_UNICODE_CHAR_NAME, name, sizeof name, &error);
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
      ADD_FAILURE() << hex << " " << name << ": ICU says " << (icu ? "" : "not ")
                    << "format or ignorable";
    }
  }
  EXPECT_EQ(differences, 0);
  EXPECT_GT(compared, 0x10F000);
}

}  // namespace

// The history's moments as ISO 8601 text and back, and the civil dates of the reports.
#include <gtest/gtest.h>

#include "copycheck/calendar.h"

TEST(Calendar, MomentsAsIsoTextAndBack)
{
    EXPECT_EQ(iso_utc(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(iso_utc(951'782'400), "2000-02-29T00:00:00Z");
    EXPECT_EQ(parse_iso_utc("2000-02-29T00:00:00Z"), 951'782'400);
    EXPECT_EQ(parse_iso_utc("2100-02-29T00:00:00Z"), std::nullopt);
    EXPECT_EQ(iso_date(-1), "1969-12-31");
    EXPECT_EQ(parse_iso_utc(iso_utc(1'798'286'399)), 1'798'286'399);
}

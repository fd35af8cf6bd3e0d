// The calendar arithmetic of the history and its reports: moments as ISO 8601 text and back,
// and the civil date of a moment.
#include "copycheck/calendar.h"

#include <cstdio>

namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
std::int64_t days_from_civil(std::int64_t year, int month, int day)
{
    // Years are counted from March here, so that a leap day falls at the very end: January and
    // February belong to the year before.
    year -= month <= 2 ? 1 : 0;
    // Division truncates towards zero, so negative years are shifted first to round down: year -1
    // gives era -1 and year_of_era 399.
    std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    std::int64_t year_of_era = year - era * 400;
    // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 0 for March,
    // 31 for April, 61 for May.
    std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // 400 years have 146097 days; 719468 is the count from 0000-03-01 to 1970-01-01, which thus
    // gives 0.
    return era * 146097 + day_of_era - 719468;
}

void civil_from_days(std::int64_t days, std::int64_t& year, int& month, int& day)
{
    days += 719468;
    std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    std::int64_t day_of_era = days - era * 146097;
    // Leap days are taken out before dividing by 365, or the last day of a leap cycle would run
    // into the next year: day 1460 gives 1459 / 365 = 3, not 4.
    std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    // Inverts the month formula: day 30 gives 152 / 153 = 0, still March, and day 31 gives 1,
    // April.
    std::int64_t mp = (5 * day_of_year + 2) / 153;
    day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
}

// Rounds down for moments before 1970: second -1 belongs to day -1, where plain division would
// give day 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

}

std::string iso_date(std::int64_t seconds)
{
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    civil_from_days(floor_div(seconds, 86400), year, month, day);
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02d", static_cast<long long>(year), month, day);
    return text;
}

std::string iso_utc(std::int64_t utc_seconds)
{
    // Never negative, even before 1970: -1 becomes 86399, shown as 23:59:59.
    std::int64_t of_day = utc_seconds - floor_div(utc_seconds, 86400) * 86400;
    char text[64];
    std::snprintf(text, sizeof text, "%sT%02d:%02d:%02dZ", iso_date(utc_seconds).c_str(), static_cast<int>(of_day / 3600),
        static_cast<int>(of_day / 60 % 60), static_cast<int>(of_day % 60));
    return text;
}

std::optional<std::int64_t> parse_iso_utc(std::string_view text)
{
    // YYYY-MM-DDTHH:MM:SSZ
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    // field() converts without checking, so every digit place is checked first.
    for (std::size_t at : { 0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18 }) {
        if (text[at] < '0' || text[at] > '9')
            return std::nullopt;
    }
    auto field = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    const int year = field(0, 4);
    const int month = field(5, 2);
    const int day = field(8, 2);
    const int hour = field(11, 2);
    const int minute = field(14, 2);
    const int second = field(17, 2);
    // The month must be in range before it indexes the table below. A leap second, :60, is
    // refused.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    // 31 April, 29 February of a common year are no days.
    static constexpr int DAYS_IN_MONTH[] = { 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // The table allows 29 days in February; this takes the day back in common years: 1900 is
    // refused, 2000 accepted.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > DAYS_IN_MONTH[month - 1] || (month == 2 && day == 29 && !leap))
        return std::nullopt;
    std::int64_t days = days_from_civil(year, month, day);
    return days * 86400 + std::int64_t { hour } * 3600 + std::int64_t { minute } * 60 + second;
}

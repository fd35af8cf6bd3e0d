// Moments as the history writes them (ISO 8601, UTC) and the civil dates of the reports, counted
// in seconds since 1970-01-01 on the proleptic Gregorian calendar.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// "2026-12-26T12:00:00Z" for the moment, and back; nothing for a text of another form.
std::string iso_utc(std::int64_t utc_seconds);
std::optional<std::int64_t> parse_iso_utc(std::string_view text);
// The civil date of a moment counted in seconds (UTC, or shifted to local time), "2026-12-26".
std::string iso_date(std::int64_t seconds);

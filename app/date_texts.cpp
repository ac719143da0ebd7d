/*
 * Turns a system date or time into display text in Japanese era, western, 24-hour or 12-hour form,
 * each through one printf-style format. EraYearOf picks the first era in the latest-first table
 * whose start the date is not before, and EraDateText builds on it.
 */
#include "app/date_texts.h"

#include <array>
#include <cstdio>

namespace {

struct EraStart {
  const char* name;
  int year;
  int month;
  int day;
};

// Latest first; the last one takes every earlier date.
constexpr std::array kEras{
    EraStart{"\x97\xDF\x98\x61", 2019, 5, 1},  // 令和
    EraStart{"\x95\xBD\x90\xAC", 1989, 1, 8},  // 平成
    EraStart{"\x8F\xBA\x98\x61", 1926, 1, 1},  // 昭和, counted from its first calendar year
};

constexpr char kFirstYear[] = "\x8C\xB3";                              // 元
constexpr char kEraDateForm[] = "%s%s\x94\x4E%d\x8C\x8E%d\x93\xFA";    // %s%s年%d月%d日
constexpr char kWesternDateForm[] = "%d\x94\x4E%d\x8C\x8E%d\x93\xFA";  // %d年%d月%d日
constexpr char kTime24Form[] = "%d\x8E\x9E%d\x95\xAA%d\x95\x62";       // %d時%d分%d秒
constexpr char kAfternoonForm[] =
    "\x8C\xDF\x8C\xE3%d\x8E\x9E%d\x95\xAA%d\x95\x62";  // 午後%d時%d分%d秒
constexpr char kMorningForm[] =
    "\x8C\xDF\x91\x4F%d\x8E\x9E%d\x95\xAA%d\x95\x62";  // 午前%d時%d分%d秒
constexpr int kHoursPerHalfDay = 12;

// Compares year, then month, then day; the start day itself counts as inside the era.
bool NotBefore(const platform::SYSTEMTIME& date, const EraStart& start) {
  if (date.wYear != start.year) return date.wYear > start.year;
  if (date.wMonth != start.month) return date.wMonth > start.month;
  return date.wDay >= start.day;
}

// Output is built in a 64-byte buffer, and snprintf cuts anything longer.
template <typename... Values>
std::string Format(const char* form, Values... values) {
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), form, values...);
  return text.data();
}

}  // namespace

// For example, 2020-03-01 matches the first entry, which starts in 2019, giving 2020 - 2019 + 1 =
// 2. A date before every start falls to the last entry, giving a year of zero or less.
JapaneseEraYear EraYearOf(const platform::SYSTEMTIME& date) {
  const EraStart* era = &kEras.back();
  for (const EraStart& start : kEras) {
    if (NotBefore(date, start)) {
      era = &start;
      break;
    }
  }
  return {era->name, date.wYear - era->year + 1};
}

std::string WesternDateText(const platform::SYSTEMTIME& date) {
  return Format(kWesternDateForm, date.wYear, date.wMonth, date.wDay);
}

std::string EraDateText(const platform::SYSTEMTIME& date) {
  const JapaneseEraYear era = EraYearOf(date);
  // Year 1 is written as kFirstYear instead of the number.
  const std::string year = era.year == 1 ? kFirstYear : std::to_string(era.year);
  return Format(kEraDateForm, era.era, year.c_str(), date.wMonth, date.wDay);
}

std::string Time24Text(const platform::SYSTEMTIME& time) {
  return Format(kTime24Form, time.wHour, time.wMinute, time.wSecond);
}

std::string Time12Text(const platform::SYSTEMTIME& time) {
  // For example, 13:05:09 takes the afternoon form with hour 1; 12:00 becomes afternoon 0, and
  // 00:30 morning 0.
  const bool afternoon = time.wHour >= kHoursPerHalfDay;
  return Format(afternoon ? kAfternoonForm : kMorningForm,
                afternoon ? time.wHour - kHoursPerHalfDay : time.wHour, time.wMinute, time.wSecond);
}

// The date and time texts the program types and speaks: the western and
// the Japanese-era date, the 24-hour and the 12-hour time. The era turns
// with the calendar: 令和 from 2019-05-01, 平成 from 1989-01-08, 昭和
// before; an era's first year reads 元年.
#pragma once

#include <string>

#include "platform/date_time.h"

struct JapaneseEraYear {
  const char* era;  // the era's name, CP932
  int year;         // 1 for the era's first year
};

JapaneseEraYear EraYearOf(const platform::SYSTEMTIME& date);

// "2026年12月10日"
std::string WesternDateText(const platform::SYSTEMTIME& date);
// "令和8年12月10日"; "令和元年5月1日" in an era's first year.
std::string EraDateText(const platform::SYSTEMTIME& date);
// "14時5分9秒"
std::string Time24Text(const platform::SYSTEMTIME& time);
// "午後2時5分9秒"; noon to one o'clock reads "午後0時…", midnight "午前0時…".
std::string Time12Text(const platform::SYSTEMTIME& time);

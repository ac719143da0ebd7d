/*
 * Produces date and time text from a SYSTEMTIME by walking a picture string. A run of one picture
 * letter becomes a field, a quoted stretch is copied literally, and any other character, one or
 * two bytes as CharLengthAt measures it, passes through. Format checks the fields first,
 * substitutes the current local time or a default picture when either is null, and answers the
 * bytes needed, terminator included. GetLocalTime answers a time a test fixed through
 * ScopedLocalTime, otherwise the host's local time.
 */
#include "platform/date_time.h"

#include <time.h>

#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop.h"
#include "platform/sjis.h"

namespace platform {
namespace {

// Each name is three double-byte characters.
constexpr char kDayNames[][7] = {
    "\x93\xFA\x97\x6A\x93\xFA",  // 日曜日
    "\x8C\x8E\x97\x6A\x93\xFA",  // 月曜日
    "\x89\xCE\x97\x6A\x93\xFA",  // 火曜日
    "\x90\x85\x97\x6A\x93\xFA",  // 水曜日
    "\x96\xD8\x97\x6A\x93\xFA",  // 木曜日
    "\x8B\xE0\x97\x6A\x93\xFA",  // 金曜日
    "\x93\x79\x97\x6A\x93\xFA",  // 土曜日
};
// A "ddd" run takes only this many leading bytes of a day name; "dddd" or longer takes the whole
// name.
constexpr size_t kDayInitialBytes = 2;             // 日, 月, … alone
constexpr char kMonthSuffix[] = "\x8C\x8E";        // 月
constexpr char kMorning[] = "\x8C\xDF\x91\x4F";    // 午前
constexpr char kAfternoon[] = "\x8C\xDF\x8C\xE3";  // 午後
constexpr size_t kMarkerInitialBytes = 2;          // 午

constexpr char kDefaultDatePicture[] = "yyyy/MM/dd";
constexpr char kDefaultTimePicture[] = "H:mm:ss";

// A date whose year lies outside this range makes Format answer 0.
constexpr WORD kFirstYear = 1601;
constexpr WORD kLastYear = 30827;
constexpr WORD kHoursPerHalfDay = 12;
constexpr char kQuote = '\'';

// Gregorian rule: 1900 is divisible by 100 but not 400, so it is not a leap year; 2000 is a leap
// year.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// month must already be 1 to 12; IsRealDate checks that first, and its && stops before this call
// otherwise.
int DaysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsRealDate(const SYSTEMTIME& time) {
  return time.wYear >= kFirstYear && time.wYear <= kLastYear && time.wMonth >= 1 &&
         time.wMonth <= 12 && time.wDay >= 1 && time.wDay <= DaysInMonth(time.wYear, time.wMonth);
}

bool IsRealTime(const SYSTEMTIME& time) {
  // Only the clock fields are checked, so a time picture formats even when the date fields are
  // unset.
  return time.wHour < 24 && time.wMinute < 60 && time.wSecond < 60;
}

// The day of the week from the date itself: callers often leave the field
// unset, and a date's weekday is never in doubt.
int DayOfWeek(int year, int month, int day) {
  // January and February count into the previous year so that its leap day falls before them.
  // Example, 2024-01-01: year becomes 2023, 2023+505-20+5+0+1 = 2514, and 2514 % 7 = 1, a Monday.
  // The result 0 to 6 indexes kDayNames.
  constexpr int kMonthOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) --year;
  return (year + year / 4 - year / 100 + year / 400 + kMonthOffsets[month - 1] + day) % 7;
}

std::string Number(int value, int minimumDigits) {
  char text[16];
  // %0*d pads with zeros to minimumDigits, so (7, 2) gives "07"; a longer number is never cut, and
  // 16 bytes fit any int.
  std::snprintf(text, sizeof text, "%0*d", minimumDigits, value);
  return text;
}

enum class PictureKind { kDate, kTime };

bool IsPictureLetter(PictureKind kind, char letter) {
  std::string_view letters = kind == PictureKind::kDate ? "dMy" : "hHmst";
  return letters.find(letter) != std::string_view::npos;
}

// d and dd give the day number and ddd the short name. M and MM give the month number, MMM or
// longer the number plus kMonthSuffix. y and yy give the last two digits (2005 gives "5" and
// "05"), and three or more give the whole year.
std::string DateField(const SYSTEMTIME& time, char letter, size_t run) {
  switch (letter) {
    case 'd': {
      if (run <= 2) return Number(time.wDay, static_cast<int>(run));
      std::string_view name = kDayNames[DayOfWeek(time.wYear, time.wMonth, time.wDay)];
      return std::string(run == 3 ? name.substr(0, kDayInitialBytes) : name);
    }
    case 'M':
      if (run <= 2) return Number(time.wMonth, static_cast<int>(run));
      return Number(time.wMonth, 1) + kMonthSuffix;
    default:  // 'y'
      if (run == 1) return Number(time.wYear % 100, 1);
      if (run == 2) return Number(time.wYear % 100, 2);
      return Number(time.wYear, 1);
  }
}

std::string TimeField(const SYSTEMTIME& time, char letter, size_t run) {
  // A single letter gives unpadded digits; any longer run pads to two.
  int digits = run >= 2 ? 2 : 1;
  switch (letter) {
    case 'h': {
      // Twelve-hour clock: hour 0 shows as 12 and 13 as 1.
      int hour = time.wHour % kHoursPerHalfDay;
      return Number(hour == 0 ? kHoursPerHalfDay : hour, digits);
    }
    case 'H':
      return Number(time.wHour, digits);
    case 'm':
      return Number(time.wMinute, digits);
    case 's':
      return Number(time.wSecond, digits);
    default: {  // 't'
      // A single t takes the marker's first character; tt or longer takes the whole marker.
      std::string_view marker = time.wHour < kHoursPerHalfDay ? kMorning : kAfternoon;
      return std::string(run == 1 ? marker.substr(0, kMarkerInitialBytes) : marker);
    }
  }
}

// Copies a quoted stretch starting after its opening quote; answers the
// position after the closing quote (or the end of an unclosed one).
size_t CopyQuoted(std::string_view picture, size_t pos, std::string& out) {
  // Steps by whole characters, so only a single-byte quote ends the stretch; a doubled quote
  // yields one literal quote, as "'o''clock'" gives o'clock.
  while (pos < picture.size()) {
    size_t length = CharLengthAt(picture, pos);
    if (length == 1 && picture[pos] == kQuote) {
      if (pos + 1 < picture.size() && picture[pos + 1] == kQuote) {
        out += kQuote;
        pos += 2;
        continue;
      }
      return pos + 1;
    }
    out.append(picture.substr(pos, length));
    pos += length;
  }
  return pos;
}

std::string Expand(PictureKind kind, const SYSTEMTIME& time, std::string_view picture) {
  std::string out;
  size_t pos = 0;
  while (pos < picture.size()) {
    size_t length = CharLengthAt(picture, pos);
    char letter = picture[pos];
    if (length == 1 && letter == kQuote) {
      pos = CopyQuoted(picture, pos + 1, out);
    } else if (length == 1 && IsPictureLetter(kind, letter)) {
      size_t run = 1;
      while (pos + run < picture.size() && picture[pos + run] == letter) ++run;
      out +=
          kind == PictureKind::kDate ? DateField(time, letter, run) : TimeField(time, letter, run);
      pos += run;
    } else {
      out.append(picture.substr(pos, length));
      pos += length;
    }
  }
  return out;
}

int Format(PictureKind kind, const SYSTEMTIME* time, const char* picture, char* out, int size) {
  SYSTEMTIME now;
  if (time == nullptr) {
    GetLocalTime(&now);
    time = &now;
  }
  bool real = kind == PictureKind::kDate ? IsRealDate(*time) : IsRealTime(*time);
  // Invalid fields or a negative size answer 0 before anything is written.
  if (!real || size < 0) return 0;
  if (picture == nullptr)
    picture = kind == PictureKind::kDate ? kDefaultDatePicture : kDefaultTimePicture;
  std::string text = Expand(kind, *time, picture);
  int needed = static_cast<int>(text.size()) + 1;
  // A size of 0 is a query: "2024/01/05" answers 11, counting the terminator.
  if (size == 0) return needed;
  // A null or too-small buffer is left untouched and the call answers 0.
  if (out == nullptr || needed > size) return 0;
  text.copy(out, text.size());
  out[text.size()] = '\0';
  return needed;
}

SYSTEMTIME HostLocalTime() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  constexpr long kNanosecondsPerMillisecond = 1000000;
  constexpr int kTmYearBase = 1900;
  // tm_year counts from 1900 and tm_mon from 0, hence the additions.
  return SYSTEMTIME{static_cast<WORD>(local.tm_year + kTmYearBase),
                    static_cast<WORD>(local.tm_mon + 1), static_cast<WORD>(local.tm_wday),
                    static_cast<WORD>(local.tm_mday), static_cast<WORD>(local.tm_hour),
                    static_cast<WORD>(local.tm_min),
                    // A leap second reads as the last second of its minute.
                    static_cast<WORD>(local.tm_sec > 59 ? 59 : local.tm_sec),
                    static_cast<WORD>(now.tv_nsec / kNanosecondsPerMillisecond)};
}

}  // namespace

// The time a test fixed in place of the host's.
struct FixedLocalTime {
  static constexpr DesktopSlot kSlot = DesktopSlot::kDateTime;
  static constexpr bool kInherited = true;
  std::mutex lock;
  std::optional<SYSTEMTIME> time;
};

void GetLocalTime(SYSTEMTIME* time) {
  FixedLocalTime& fixed = Desktop::Current().Get<FixedLocalTime>();
  // The lock keeps a concurrent ScopedLocalTime from changing the optional while it is read.
  std::lock_guard lock(fixed.lock);
  *time = fixed.time ? *fixed.time : HostLocalTime();
}

int GetDateFormat(LCID, uint32_t, const SYSTEMTIME* time, const char* picture, char* out,
                  int size) {
  return Format(PictureKind::kDate, time, picture, out, size);
}

int GetTimeFormat(LCID, uint32_t, const SYSTEMTIME* time, const char* picture, char* out,
                  int size) {
  return Format(PictureKind::kTime, time, picture, out, size);
}

// Remembers the time visible through Get, then sets its own in the slot the desktop owns; the
// destructor restores that remembered value into the same slot.
ScopedLocalTime::ScopedLocalTime(const SYSTEMTIME& time) {
  Desktop& desktop = Desktop::Current();
  {
    FixedLocalTime& inherited = desktop.Get<FixedLocalTime>();
    std::lock_guard lock(inherited.lock);
    hadPrevious_ = inherited.time.has_value();
    if (hadPrevious_) previous_ = *inherited.time;
  }
  FixedLocalTime& own = desktop.Own<FixedLocalTime>();
  place_ = &own;
  std::lock_guard lock(own.lock);
  own.time = time;
}

ScopedLocalTime::~ScopedLocalTime() {
  FixedLocalTime& own = *place_;
  std::lock_guard lock(own.lock);
  if (hadPrevious_) {
    own.time = previous_;
  } else {
    own.time.reset();
  }
}

}  // namespace platform

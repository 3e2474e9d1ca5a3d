// The display text of a value's payload under its format: the "%" codes users write into
// fields and table cells ("%lu2%pr3" for a distance, "%bl2" for yes or no, "%fn2" for a file
// name, "%tc1" for upper case...), printf-style formats, and for dates C-library or Windows
// date and time pictures. Everything is written the same way whatever the process locale:
// English names, "." unless a code asks for another separator.
#pragma once

#include <cstdint>

#include "kit/ge/point3d.h"
#include "kit/rx/date_time.h"
#include "kit/rx/wide_string.h"

// The number following the first occurrence of code in format, read as "%d" reads (leading
// blanks and a sign allowed): false when the code is absent or no number follows.
bool qvFormatCodeValue(const QvString& format, const char16_t* code, int& number);
// The character a code's number stands for: its low 8 bits widened with sign.
char16_t qvFormatCodeChar(int number);

// "%by": the integer as a size in bytes, kilobytes or megabytes under the format less its code.
void qvFormatBytes(const QvString& format, std::int32_t value, QvString& out);
// "%bl": the integer as a flag word (True/False, Yes/No, On/Off, Enabled/Disabled, 1/0).
void qvFormatBoolean(const QvString& format, std::int32_t value, QvString& out);
// "%fn": the folder, the file name with or without its extension, or the whole path.
void qvFormatFileName(QvString& out, const QvString& format);
// "%tc": upper case, lower case or the first character upper case.
void qvApplyTextCase(QvString& out, const QvString& format);
// "%ps[prefix,suffix]": false when the format has no such code.
bool qvFormatPrefixSuffix(const QvString& format, QvString& prefix, QvString& suffix);
// "%ct": the factor a real is multiplied by before it is written.
double qvFormatConversionFactor(const QvString& format);
// A real under "%lu", "%pr", "%zs", "%ds", "%ct" and "%ps", appended to out.
bool qvFormatDistanceValue(const QvString& format, QvString& out, double value);
// The coordinates "%pt" shows, each under "%lu", "%pr", "%zs", "%ds", separated by "%ls".
bool qvFormatPointValue(QvString& out, const QvString& format, const QvGePoint3d& point);
// The distance formatter of values: value in units (1 scientific, 2 decimal, 3 engineering,
// 4 architectural, 5 fractional) with fractions written flat ("1/2").
QvString qvDistanceToText(double value, int units, int precision, int zeroSuppression, char16_t separator);

// Splits a Windows date and time picture into its date and its time part.
void qvSplitDateTimePicture(const QvString& picture, QvString& datePicture, QvString& timePicture);
// The date (local time) under format: a C-library picture when it holds "%", else a Windows
// date and time picture. An empty result leaves out as it was.
void qvFormatDateTime(const QvDateTime& date, const QvString& format, QvString& out);

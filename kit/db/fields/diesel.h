// DIESEL: texts with embedded calls $(name,argument,...) whose results replace them. Calls
// nest (in arguments and names); quotation marks protect commas and parentheses. Every text it
// builds is bounded: 236 characters of work, the rest of a 256-character result for its marks.
// Errors never throw; they show in the result:
//   "$?"            a call that cannot be evaluated (no closing parenthesis, a tenth argument,
//                   more than 236 characters between its parentheses), evaluation stops;
//   " $(NAME)?? "   an unknown function;
//   " $(NAME,??) "  a function that failed (wrong arguments, a number that is none...);
//   " $(++)"        a text that would grow past 236 characters.
// Fields of "AcDiesel" and reactive texts with an expression evaluate through it, with the
// drawing's database as the context object (GETVAR reads its system variables; GETENV the
// variables its host services offer).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

// The working length of every text and the size of a result.
inline constexpr int kQvDieselLimit = 236;
inline constexpr int kQvDieselResultSize = 256;

// Status of a text's evaluation: 0 complete (also when cut by " $(++)"), -1 the text ended
// inside a quoted stretch, n > 0 an error stopped it after n characters of the source.
std::int32_t qvDieselEvaluate(const QvString& input, QvString& output, QvRxObject* context);

// What a function sees: the context object and its arguments unevaluated.
struct QvDieselCall {
  QvRxObject* context = nullptr;
  const std::vector<std::u16string>& arguments;
};
// A function's answer: 0 failed (its mark replaces the result), 1 done, 2 its result stands
// and the evaluation around it stops.
enum : int { kQvDieselFailed = 0, kQvDieselDone = 1, kQvDieselStops = 2 };
using QvDieselHandler = int (*)(const QvDieselCall& call, std::u16string& result);

// The status of a text evaluated as an argument's value (Algorithm of the whole text).
std::int32_t qvDieselEvaluateText(QvRxObject* context, const std::u16string& text, std::u16string& out);
// The value of an argument: false unless its evaluation completed.
bool qvDieselArgument(const QvDieselCall& call, std::size_t index, std::u16string& value);
// The value of an argument read as a number ("%lf") or an integer ("%i").
bool qvDieselNumber(const QvDieselCall& call, std::size_t index, double& number);
bool qvDieselInteger(const QvDieselCall& call, std::size_t index, std::int32_t& number);
// The mark of a text that outgrew its limit.
extern const char16_t kQvDieselOverflowMark[];

// A system variable's value as GETVAR shows it: references as their records' names, reals
// and points in the drawing's units, flags as On or Off.
class QvDbDatabase;
class QvResBuf;
QvString qvSystemVariableText(QvDbDatabase& database, const QvResBuf& value);

// The functions that read outside the text: the time, the host's variables, the drawing's
// system variables.
int qvDieselEdTime(const QvDieselCall& call, std::u16string& result);
int qvDieselTime(const QvDieselCall& call, std::u16string& result);
int qvDieselGetEnv(const QvDieselCall& call, std::u16string& result);
int qvDieselGetVar(const QvDieselCall& call, std::u16string& result);

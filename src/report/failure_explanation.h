#pragma once
// What an error means and what to do about it: one table of explanations,
// keyed by the error's class, code and message. The window's exception
// report shows them, in Russian, under the error's message; the message
// tables of the README and of both Windows guides are made of the same
// entries (tests/cli/failure_explanation_test.cpp holds them to it).

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "report/failure_text.h"

namespace tarvel {

// The error classes the table knows, and the memory running out.
enum class ErrorClass { InOut, Convert, Database, Engine, Memory, Other };

// An error as the table looks it up.
struct ErrorKey {
    ErrorClass errorClass = ErrorClass::Other;
    int code = 0;         // the I/O code, or the engine's first code; 0 for the others
    std::string message;  // as raised, before the report's full stop
};
ErrorKey KeyOf(const std::exception& error);

inline constexpr int kAnyCode = -1;

struct Explanation {
    ErrorClass errorClass;
    int code;                // kAnyCode: any
    std::string_view message;  // a pattern, "*" standing for any text; empty: any message
    // The message as the tables show it.
    std::string_view shown;
    std::string_view meaningEn;
    std::string_view remedyEn;
    // What happened, in a few words, before the file it concerns.
    std::string_view headlineRu;
    std::string_view meaningRu;
    // "{поле}" stands where « в поле «…»» names the field of the file concerned.
    std::string_view remedyRu;
    // In the tables of the README and the guides; the errors that only a
    // fault of the program itself could raise are not.
    bool listed = true;
    // An empty name causes it: when it concerns no file, the report names
    // the group's empty field.
    bool fromEmptyField = false;
};

// Every entry, in the order of the tables, the general one last.
const std::vector<Explanation>& Explanations();
// The entry for an error: the first that matches, or the general one.
const Explanation& ExplanationOf(const ErrorKey& key);
bool IsExplained(const ErrorKey& key);
// Whether a message matches a pattern of the table.
bool MatchesPattern(std::string_view message, std::string_view pattern);

// A file of the window's group, with the caption of its field (none for the
// result). Names in UTF-8, as the window shows them.
struct GroupFile {
    FilePart part;
    std::string name;
    std::string field;
};

struct FailureContext {
    std::string fileConcerned;    // UTF-8; empty when the error concerns no file
    std::vector<GroupFile> files;  // the failed group's files
    bool startStaysGreyed = false;  // the group's "Пуск!" stays disabled after the failure
};

// The Russian lines under the message in the exception report: what it
// means, with the file it concerns and its part, and what to do; and, when
// the group's "Пуск!" stays greyed, how to go on.
std::string FailureExplanation(const ErrorKey& key, const FailureContext& context);

}  // namespace tarvel

#pragma once
// The entry points of the fuzz harnesses. Each one takes the bytes of one
// input, runs them through one reader of outside text as the program does,
// and gives the number of the first run-time error that refused them (0 when
// none). A refusal is the expected outcome of a bad input; anything else (a
// crash, another exception, a sanitizer report, a hang) is a fault.
//
// The libFuzzer harnesses (harness.cpp, built by scripts/fuzz.sh) and the
// replay test of the corpora (tests/fuzz) call the same functions.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz {

// A Jet statement translated and run on a small database in memory.
int sqlStatement(const uint8_t* data, size_t size);
// A find criterion, searched forward and backward in a recordset.
int findCriterion(const uint8_t* data, size_t size);
// A text through the lenient conversions (numbers, dates, CDate, CLng...).
int conversions(const uint8_t* data, size_t size);
// Format: the first line is the picture, the rest the value.
int formatPicture(const uint8_t* data, size_t size);
// The content of a settings file.
int settingsFile(const uint8_t* data, size_t size);
// A word-processing package opened as a letter model (its bookmarks and
// cells repaired), every story walked, its bookmarks read and typed into as
// the letters do, saved to memory and opened again. Bytes that do not begin
// with "PK" are the package's parts, each a name and its content ended by a
// NUL byte, which the harness zips: mutations then reach the XML without
// breaking the zip's checksums.
int wordPackage(const uint8_t* data, size_t size);
// A report file: read, checked (tables, formulas, their cycles) and
// evaluated on a small fixed database, every table pointed at it, the pages
// laid out.
int reportFile(const uint8_t* data, size_t size);

struct Entry {
    const char* name; // the folder of its corpus under fuzz/corpus
    int (*run)(const uint8_t* data, size_t size);
};
const std::vector<Entry>& entries();

} // namespace fuzz

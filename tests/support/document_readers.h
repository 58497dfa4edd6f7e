#pragma once
// Readers of the word-processing documents the program writes: python-docx
// (the system's Python) and the office suite without its interface (one
// profile folder per test program, each call within a time limit: the
// suite is killed with its processes when it is reached, and the test
// fails); PDF texts read with pdftotext. The tests that call the office
// suite hold the ctest resource "office" (tolvark_office_tests).
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace testsupport {

// python-docx's reading of a document: {"body": [paragraph texts],
// "tables": [[[cell texts]]], "headers": [texts of each section's primary
// header], "firstHeaders": [...]}; an "error" member when it could not read it.
QJsonObject readBack(const QString& file);

// Converts files to PDF with the office suite in one call and returns the
// text of each PDF, in the order of `files`; an empty text for a file that
// gave no PDF.
QStringList pdfTexts(const QStringList& files, const QString& outFolder);

// Converts a file with the office suite to `filter` ("dotx:MS Word 2007
// XML Template"...) into `outFolder`; returns the output path, "" when none.
QString convert(const QString& file, const QString& filter, const QString& extension, const QString& outFolder);

} // namespace testsupport

#pragma once
// The structural checker of word-processing documents: what a word processor
// needs to open a file without repairing it, which readers that accept
// anything (python-docx, the office suite's import) do not prove.
//
// - the zip opens and names each part once; [Content_Types].xml gives every
//   part a type and names only parts that exist; the main part has the type
//   expected (a document, or a template);
// - every relationship file parses, its ids are unique and its internal
//   targets exist;
// - every XML part is well-formed;
// - bookmarks: ids and names unique in the document, each start with exactly
//   one end after it, no end without its start;
// - the children of the elements the schema orders come in that order;
// - every table cell ends with a paragraph; text with leading or trailing
//   blanks keeps them (xml:space="preserve"); paragraph ids are unique.
//
// The second copy of alternate content (mc:Fallback) is left out of the
// bookmark and id counts: a reader takes one copy or the other.
#include <QString>
#include <QStringList>

namespace docxcheck {

enum class MainType { Document, Template };

// The faults found; empty when the file is sound.
QStringList faults(const QString& file, MainType expected = MainType::Document);

} // namespace docxcheck

// In a test: EXPECT_SOUND(file) reports every fault of the file.
#define EXPECT_SOUND(file) EXPECT_EQ(docxcheck::faults(file).join(QLatin1Char('\n')).toStdString(), std::string()) << (file).toStdString()

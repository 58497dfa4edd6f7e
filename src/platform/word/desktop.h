#pragma once
// How the engine reaches the desktop: the word processor that shows finished
// documents, the desktop's handler of a document type, the start of a
// program, telling the user, and the lock files that a word processor keeps
// beside the documents it holds open.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace word {

// The desktop's services: starting a program (one argument per file, no
// shell, not waited for), the installed office suite, the handler of a file
// type, the word-processor processes, telling the user. The program gives
// the services of its form run time; tests give doubles. A member left empty
// takes the default.
struct Desktop {
    std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
    // The office suite's program when its Writer is installed ("" when not),
    // whether or not it can open a window.
    std::function<QString()> writer;
    // The desktop's handler of a file type: its command line, where "%F",
    // "%U", "%f" or "%u" stand for the files ("" when there is none).
    std::function<QString(const QString& mimeType)> handlerOf;
    // Whether a word-processor process of this user runs on this machine.
    std::function<bool()> wordProcessorRunning;
    std::function<void(const QString& text)> message;
};

// The desktop the program uses (QtCore's process start by default, which
// the program replaces with its form run time's service).
Desktop& desktop();
void setDesktop(const Desktop& d);

// Whether `program` can open a window to show documents. A program of the
// office suite can when the suite was built with a window-system plugin; a
// build without one (made for conversions) starts, shows nothing and keeps
// the documents locked. Any other program is taken to show.
bool opensWindows(const QString& program);

// Shows files, all in one start, choosing in this order: the office suite's
// Writer when it can open a window; the desktop's handler of the Open XML
// document type when it can (never one chosen by the file's own name: a
// letter named ".RVE" would be taken for a zip archive); otherwise the user
// is told the folder of the files. Returns whether a program was started.
bool showFiles(const QStringList& files);

// The word-processor processes of this user on this machine.
QList<qint64> wordProcessorProcesses();

// Whether the desktop's word processor holds `file` open, by the lock file it
// keeps beside it: one that names another user or machine, or that cannot
// be read, holds it; one of this user on this machine holds it while a
// word-processor process of this user runs. Otherwise the lock file was
// left by a word processor that has ended: it is removed.
bool heldOpen(const QString& file);

} // namespace word

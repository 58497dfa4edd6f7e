#pragma once
// The word-processing application: documents, windows and their views,
// tasks, and the documents to show in the desktop's word processor. It runs
// in the program's own process; nothing here draws.
#include "platform/word/desktop.h"
#include "platform/word/document.h"
#include "platform/word/selection.h"

#include <QString>
#include <QStringList>

class QTemporaryDir;

#include <map>
#include <memory>
#include <vector>

namespace word {

enum ViewType : int { wdNormalView = 1, wdOutlineView = 2, wdPrintView = 3, wdPrintPreview = 4, wdWebView = 6 };
enum WindowState : int { wdWindowStateNormal = 0, wdWindowStateMaximize = 1, wdWindowStateMinimize = 2 };
enum SaveOptions : int { wdDoNotSaveChanges = 0, wdSaveChanges = -1, wdPromptToSaveChanges = -2 };

class Window;

// The view of a window, which its single pane shares.
class View {
public:
    explicit View(Window* w) : w_(w) {}
    int Type() const;
    // Another type than the one shown leaves the headers for the main text;
    // the type shown changes nothing.
    void setType(int type);
    int SplitSpecial() const;
    void setSplitSpecial(int pane);
    bool ShowAll() const;
    void setShowAll(bool on);
    // What the pane shows: the main text (0), a header or footer of the
    // current section (1 to 6), the notes (7, 8). Setting 9 or 10 (the
    // current page's header or footer) gives the first page's when the
    // section has one and the selection is on its first page, else the
    // primary one, which is what reads back.
    int SeekView() const;
    void setSeekView(int view);
    void NextHeaderFooter();
    void PreviousHeaderFooter();

private:
    Window* w_;
};

class Pane {
public:
    explicit Pane(Window* w) : view_(w) {}
    class View& View() { return view_; }

private:
    class View view_;
};

class Window {
public:
    explicit Window(Document* doc);
    bool DisplayRulers() const { return rulers_; }
    void setDisplayRulers(bool on) { rulers_ = on; }
    class View& View() { return view_; }
    Pane& ActivePane() { return pane_; }
    class Selection& Selection() { return selection_; }
    Document* document() const { return doc_; }

private:
    friend class word::View;
    Document* doc_;
    bool rulers_ = true;
    int type_ = wdPrintView;
    int split_ = 0;
    bool showAll_ = false;
    class View view_;
    Pane pane_;
    class Selection selection_;
};

// A window of the desktop, by its title: the move and the size asked for.
struct Task {
    QString title;
    int left = 0, top = 0, width = 0, height = 0;
    bool moved = false, resized = false;
    void Move(int x, int y);
    void Resize(int w, int h);
};

class Application;

class Documents {
public:
    explicit Documents(Application* app) : app_(app) {}
    // A new document from a template, or blank without one. The template
    // is a .dot, .dotm or .dotx file holding Open XML; the new document is
    // a document (not a template), without the template's macros.
    Document& Add(const QString& Template = QString(), bool NewTemplate = false, int DocumentType = 0);
    Document& Open(const QString& FileName, bool ReadOnly = false);
    int Count() const;
    Document& Item(int index); // from 1

private:
    Application* app_;
};

class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    bool Visible() const;
    void setVisible(bool on);
    int WindowState() const;
    void setWindowState(int state);
    // Tasks by title; a title first used makes a task.
    Task& Tasks(const QString& title);
    const std::map<QString, Task>& tasks() const { return tasks_; }
    void Activate();
    int activations() const { return activations_; }
    // Ends the application: its documents are closed without saving; every
    // later call raises ErrServerGone.
    void Quit(int SaveChanges = wdDoNotSaveChanges);
    bool hasQuit() const { return quit_; }

    class Documents Documents();
    // Raise ErrNoDocument when no document is open.
    Document& ActiveDocument();
    Window& ActiveWindow();
    class Selection& Selection();
    // Closes the active document, saving it first with wdSaveChanges.
    void closeDocument(Document& doc, int SaveChanges);

    // The documents to show: those of the application while it is visible,
    // each as a file (an unsaved one as a copy in a folder of the temporary
    // folder named after this host and process; a copy that cannot be
    // written is left out).
    QStringList filesToShow();

    // --- the engine's own side ---------------------------------------------
    void check() const; // raises ErrServerGone after Quit
    std::vector<std::unique_ptr<Document>>& documents() { return docs_; }
    QString nextName();
    void setActive(Document* doc) { active_ = doc; }

private:
    bool visible_ = false;
    int state_ = wdWindowStateNormal;
    bool quit_ = false;
    int activations_ = 0;
    int created_ = 0;
    std::map<QString, Task> tasks_;
    std::vector<std::unique_ptr<Document>> docs_;
    Document* active_ = nullptr;
    std::unique_ptr<QTemporaryDir> temp_;
};

// The copies that programs of this host that have ended left in the
// temporary folder; the program removes them at its start.
void removeEndedCopies();

} // namespace word

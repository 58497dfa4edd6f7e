#pragma once
// The report viewer as a control of a form: kind "ReportViewer" in a
// control table. It takes a report as its source, zooms (1: page width,
// 2: whole page, else a percentage) and shows it; its close button and
// Escape raise CloseButtonClicked, which the form handles.
#include "platform/forms/control.h"
#include "platform/report/report.h"

namespace report {

class Viewer;

class ViewerControl : public forms::Control {
public:
    ViewerControl();

    ReportPtr ReportSource() const;
    void setReportSource(ReportPtr report);
    void Zoom(int zoom);
    // Reads and lays the report out, then shows its first page; errors
    // (a report that cannot be prepared) reach the caller.
    void ViewReport();

    Viewer* viewer() const { return viewer_; }

    forms::Handler CloseButtonClicked;

    bool canFocus() const override { return true; }

private:
    Viewer* viewer_ = nullptr;
};

// Makes the kind known to the form tables (done once the layer is linked in).
void registerViewerKind();

} // namespace report

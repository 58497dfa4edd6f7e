/*
 * Wraps a Viewer as the form control kind "ReportViewer", forwards the report, zoom and view calls
 * to it, and turns its closeRequested into the CloseButtonClicked handler.
 */
#include "platform/report/viewer_control.h"

#include "platform/report/viewer.h"

namespace report {

ViewerControl::ViewerControl() : Control(QStringLiteral("ReportViewer"))
{
    viewer_ = new Viewer;
    setWidget(viewer_);
    // The viewer is the connection's context, so the connection ends when the viewer does.
    QObject::connect(viewer_, &Viewer::closeRequested, viewer_, [this] { raiseUser(CloseButtonClicked, "CloseButtonClicked"); });
}

ReportPtr ViewerControl::ReportSource() const { return viewer_->ReportSource(); }

void ViewerControl::setReportSource(ReportPtr report) { viewer_->setReportSource(std::move(report)); }

void ViewerControl::Zoom(int zoom) { viewer_->Zoom(zoom); }

void ViewerControl::ViewReport() { viewer_->ViewReport(); }

void registerViewerKind()
{
    // The static local makes repeated calls register nothing more.
    static const bool done = [] {
        forms::registerControlKind(QStringLiteral("ReportViewer"), [] { return std::make_unique<ViewerControl>(); });
        return true;
    }();
    Q_UNUSED(done);
}

namespace {
// Runs registration during static initialisation when this file is linked in.
const bool viewerKindRegistered = (registerViewerKind(), true);
}

} // namespace report

#pragma once
// Drawing laid-out pages on a printer, a PDF writer or a preview.
#include "platform/report/report_layout.h"

class QPagedPaintDevice;

namespace report::detail {

// Draws pages first..last (from 0) on the device, the paper's top left
// corner at the device's origin. Raises 482 with `failure` as the
// description when the device cannot be painted on.
void paintPages(QPagedPaintDevice& device, const std::vector<Page>& pages, int first, int last, const QString& failure);

} // namespace report::detail

// The look of the preview's marks: a colour per device class, a line style per kind of element.
#pragma once

#include <QColor>
#include <QPen>

#include "dcs_corvane/preview/preview_marks.h"

namespace corvane::window {

// The outline colour of a device of `mark_class`.
QColor device_class_colour(preview::MarkClass mark_class);

// The outline of `mark`: devices solid in their class colour, telemetry fields dashed, bars dash-dotted.
QPen mark_pen(const preview::Mark& mark, bool selected);

// The hover text of `mark`: id, point tag, device type, stage and script.
QString mark_description(const preview::Mark& mark);

}  // namespace corvane::window

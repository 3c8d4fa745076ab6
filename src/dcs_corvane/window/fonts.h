// The two font families of the workbench, each with an installed fallback.
#pragma once

#include <QFont>

namespace corvane::window {

// Interface text: "Microsoft YaHei", else a CJK sans-serif available on Linux.
QFont ui_font(int point_size, bool bold = false);

// Entry fields, run logs, KPI values: "Consolas", else a monospace family.
QFont mono_font(int point_size, bool bold = false);

}  // namespace corvane::window

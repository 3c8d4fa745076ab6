// The two steps of the workbench, as the views, the run logs and the reports name them.
#pragma once

namespace corvane {

enum class Step { kStep1, kStep2 };

}  // namespace corvane

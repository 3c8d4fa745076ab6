// The workbench colours: the named palette and the fixed colours of tabs, buttons and the run log.
#pragma once

namespace corvane::window {

inline constexpr const char* COLOR_BG_MAIN = "#f1f5f9";        // window, KPI bar, content, step views
inline constexpr const char* COLOR_CARD_BG = "#ffffff";        // header, cards, tab bar, groups, status bar
inline constexpr const char* COLOR_CARD_BORDER = "#cbd5e1";    // one-pixel borders
inline constexpr const char* COLOR_INPUT_BG = "#f8fafc";       // entry fields
inline constexpr const char* COLOR_PRIMARY = "#0284c7";        // step 1
inline constexpr const char* COLOR_PRIMARY_HOVER = "#0369a1";  // pressed step-1 buttons
inline constexpr const char* COLOR_SUCCESS = "#059669";        // step 2
inline constexpr const char* COLOR_SUCCESS_HOVER = "#047857";  // pressed step-2 buttons
inline constexpr const char* COLOR_ACCENT_RED = "#dc2626";     // full-pipeline button
inline constexpr const char* COLOR_ACCENT_GOLD = "#d97706";    // unit prefix, third KPI value
inline constexpr const char* COLOR_TEXT_MAIN = "#0f172a";      // main text, entry text
inline constexpr const char* COLOR_TEXT_REGULAR = "#334155";   // inactive tab text, status text
inline constexpr const char* COLOR_TEXT_MUTED = "#64748b";     // subtitle, KPI titles, secondary text
inline constexpr const char* COLOR_CONSOLE_BG = "#0f172a";     // run-log background

// Fixed colours outside the named palette.
inline constexpr const char* COLOR_WHITE = "#ffffff";         // text on coloured buttons, console cursor
inline constexpr const char* COLOR_INACTIVE_TAB = "#e2e8f0";  // inactive tab, open-folder, clear-log buttons
inline constexpr const char* COLOR_GOTO_BUTTON = "#cbd5e1";   // go-to buttons, pressed open-folder buttons
inline constexpr const char* COLOR_GOTO_PRESSED = "#94a3b8";  // tab-bar arrow, pressed go-to buttons
inline constexpr const char* COLOR_ACCENT_RED_PRESSED = "#b91c1c";  // pressed full-pipeline button
inline constexpr const char* COLOR_KPI_VIOLET = "#7c3aed";          // fourth KPI value
inline constexpr const char* COLOR_CONSOLE_TEXT = "#d4d4d4";        // run-log text

}  // namespace corvane::window

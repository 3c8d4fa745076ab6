// The annotation vocabulary that step 1 writes into intermediate SVGs and step 2 reads back.
#pragma once

#include <string>
#include <string_view>

namespace corvane::annot {

// Attributes that exist only between the two steps.
inline constexpr std::string_view kIsTrashIcon = "is_trash_icon";
inline constexpr std::string_view kRawTag = "raw_tag";
inline constexpr std::string_view kRawScpt = "raw_scpt";
inline constexpr std::string_view kPopup = "popup";
inline constexpr std::string_view kDevName = "dev_name";
inline constexpr std::string_view kGbpUdef = "gbp_udef";
inline constexpr std::string_view kRawDomain = "raw_domain";
inline constexpr std::string_view kRawAnim = "raw_anim";
inline constexpr std::string_view kRawTxt = "raw_txt";

// Attributes the viewer reads as well.
inline constexpr std::string_view kType = "type";
inline constexpr std::string_view kTag = "tag";
inline constexpr std::string_view kMax = "max";
inline constexpr std::string_view kMin = "min";
inline constexpr std::string_view kIni = "ini";
inline constexpr std::string_view kRts = "rts";
inline constexpr std::string_view kFill = "fill";
inline constexpr std::string_view kDecimal = "decimal";
inline constexpr std::string_view kOnclick = "onclick";
inline constexpr std::string_view kShow = "show";

// Fixed values.
inline constexpr std::string_view kTrue = "1";
inline constexpr std::string_view kTypeBar = "bar";
inline constexpr std::string_view kTypeButton = "button";
inline constexpr std::string_view kTypeString = "string";
inline constexpr std::string_view kTypeAlarmText = "alarm_text";
inline constexpr std::string_view kTypeGroup = "group";
inline constexpr std::string_view kTelemetryFill = "rgb(0,96,0)";
inline constexpr std::string_view kDefaultDecimal = "2";
inline constexpr std::string_view kLablePlaceholder = "lable";  // spelled so by the viewer
inline constexpr std::string_view kAnimModulating = "modulating";
inline constexpr std::string_view kAnimSwitch = "switch";
inline constexpr std::string_view kDefaultBarMax = "100";
inline constexpr std::string_view kDefaultBarMin = "0";

// The bar script of step 1; {tag} may be empty, {max} stands twice.
std::string step1_bar_script(std::string_view tag, std::string_view max, std::string_view min);

// The jump call of both steps: To('{prefix}{name}.svg'), with the literal's quote and "\" escaped.
std::string jump_call(std::string_view prefix, std::string_view name);

}  // namespace corvane::annot

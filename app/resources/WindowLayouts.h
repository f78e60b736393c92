#pragma once

// The program's stored window layouts, by the names OpenWindow takes.

#include <string_view>

inline constexpr std::string_view kMainWindowLayout = "MainWindow";
inline constexpr std::string_view kContactQqWindowLayout = "ContactQqWindow";
inline constexpr std::string_view kContactWeChatWindowLayout = "ContactWeChatWindow";

// Makes the three layouts and their pictures known to the window system. Call it once the
// WindowSystem exists; calling it again changes nothing.
void RegisterWindowLayouts();

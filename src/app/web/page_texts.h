#pragma once
// The page's own words, where a browser differs from the window, and the window's definition
// as the page's builder reads it.

#include <string>
#include <string_view>

namespace veyla::web {

// After a hide that could not change the file in place: the picture with the message was
// saved as a download under the same name.
inline constexpr std::string_view kHiddenInDownload =
    "Veyla已藏进下载的同名图片，将它发给心上人吧！";
// The footer's one line.
inline constexpr std::string_view kPhotoStaysHere = "照片只在本机处理，不会上传到任何地方。";

// The window's definition (shell/control_table.h) with the status texts the page's script
// shows itself, as one JSON object.
std::string WindowDefinitionJson();

}  // namespace veyla::web

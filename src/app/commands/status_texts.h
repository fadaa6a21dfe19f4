#pragma once
// What the status line (标签6) says, in the window's own words (UTF-8).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app/commands/window.h"
#include "common/byte_string.h"
#include "common/error.h"

namespace veyla::app::status {

inline constexpr std::string_view kCarrierChosen = "您选择了有Veyla的图片";
inline constexpr std::string_view kOrdinaryPicture = "普通图片";
inline constexpr std::string_view kChoosePictureFirst = "您需要先选择图片文件哦~~";
inline constexpr std::string_view kNoMessage = "您没有要说的Veyla吗？";
inline constexpr std::string_view kHidden = "您的Veyla已经隐藏在图片中了，将它发给心上人吧！";
inline constexpr std::string_view kNothingHidden = "这是一张普通图片，没有隐藏的Veyla哦~";
inline constexpr std::string_view kPasswordNeeded = "Veyla藏在密码中哦，如果知道密码请输入-->";
// Every text below fits the status line on one line in its font (14-pixel Song, or the face
// that stands in for it): about 25 Chinese characters.
//
// A picture whose end is the torn tail of a hide that was interrupted (when chosen or read):
// no message can be read from it, and the next hide cuts the tail off first.
inline constexpr std::string_view kTornTail = "图片末尾有中断隐藏的残缺数据，再隐藏时会先切掉它";
// A hide refused because the picture is a motion photo: a block behind it would keep its video
// from playing.
inline constexpr std::string_view kMotionPhotoRefused =
    "Veyla没藏进去：动态照片的视频会放不了，图片未改动";
// A block that decrypts to nothing: the typed password is not its password, or the block was
// damaged. The format cannot tell the two apart.
inline constexpr std::string_view kWrongPasswordOrDamaged = "密码不对，或者隐藏的Veyla已损坏";

// Whether a refused permission concerned reading the file (choose, read) or writing it (hide).
enum class Access { Read, Write };

// The cause of a failure in a few words, by the error's kind; kinds with no words of their own
// share a general wording with the system's description.
std::string Cause(const Error& error, Access access);

// The cause when a box holds characters that the stored text cannot carry unchanged.
std::string UnstorableText(EditBox box);

// Choosing or reading while another program writes the file for longer than a click waits.
inline constexpr std::string_view kBusy = "另一个程序正在写入这个文件，请稍后再试";

// The text shown instead of kHidden when nothing could be hidden: the cause, and that the
// picture was left as it was.
std::string NotHidden(std::string_view cause);
// The same for a failed step; when a partly written block could not be cut off again, how many
// bytes of incomplete data were left at the picture's end instead (no room for the cause too).
std::string HideFailed(const Error& error);

// What a hide says when it will not encrypt, in the order every edge checks: no message, then a
// message, then a password that the stored text cannot carry (`messageSize` and `password` as
// the boxes' texts came out stored); nothing when the hide may go on.
std::optional<std::string> HideRefusal(const Result<std::size_t>& messageSize,
                                       const Result<Text>& password);

// The text shown instead of the carrier texts when the picture file could not be opened or
// read: the cause, in the words a failed hide uses.
std::string PictureUnreadable(std::string_view cause);
std::string PictureUnreadable(const Error& error);

}  // namespace veyla::app::status

#pragma once
// Every text the handlers can put in the status line (标签6), for the windows' tests that
// measure each in the status line's real font: the fixed texts, and each composed text with
// every cause at its longest (a three-digit error number, the most bytes a hide can leave).

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "app/commands/status_texts.h"

namespace veyla::app::testing {

inline std::vector<std::string> EveryStatusLineText() {
  using namespace status;
  std::vector<std::string> texts;
  for (std::string_view fixed :
       {kCarrierChosen, kOrdinaryPicture, kChoosePictureFirst, kNoMessage, kHidden, kNothingHidden,
        kPasswordNeeded, kTornTail, kMotionPhotoRefused, kWrongPasswordOrDamaged, kBusy}) {
    texts.emplace_back(fixed);
  }
  for (EditBox box : {EditBox::Message, EditBox::HidePassword, EditBox::FileName,
                      EditBox::RevealedMessage, EditBox::ReadPassword}) {
    texts.push_back(UnstorableText(box));
    texts.push_back(NotHidden(UnstorableText(box)));
    texts.push_back(PictureUnreadable(UnstorableText(box)));
  }
  for (int kind = 0; kind <= static_cast<int>(ErrorKind::Internal); ++kind) {
    for (int sysErrno : {0, 999}) {
      Error error{static_cast<ErrorKind>(kind), sysErrno, "truncate"};
      texts.push_back(HideFailed(error));
      texts.push_back(PictureUnreadable(error));
      error.undoErrno = sysErrno == 0 ? 5 : sysErrno;
      error.undoLeft = std::uint64_t{std::numeric_limits<std::int32_t>::max()} + 12;
      texts.push_back(HideFailed(error));
    }
  }
  return texts;
}

}  // namespace veyla::app::testing

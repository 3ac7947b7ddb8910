// The download of the announced picture into the picture folder, where the view shows it and the
// next start finds it again.
#pragma once

#include <string>

#include "platform/base/Types.h"

class mypicscrollview;

// What one download needs; the thread deletes it when it ends.
struct AdPictureJob {
  mypicscrollview* view = nullptr;
  std::string pictureFolder;  // program text, no trailing separator
  std::string pictureId;
};

// "<server>/user/": the catalogue server's address (that of the data base) with the users' folder.
std::string PictureBaseUrl();
// Worker procedure (parameter: a new AdPictureJob); returns 0. A picture that arrives and
// decodes is shown and recorded under "图片ID"; an HTML page or a picture that does not decode
// leaves nothing behind.
UINT AdPictureThread(LPVOID job);

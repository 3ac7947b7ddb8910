#include "pictureview/AdPictureThread.h"

#include <cstdlib>
#include <memory>

#include "online/DictDownloadThread.h"
#include "online/HttpClient.h"
#include "online/KeyDataFiles.h"
#include "pictureview/mypicscrollview.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Trace.h"
#include "program/Settings.h"
#include "util/IniFile.h"
#include "webdata/WebNames.h"

std::string PictureBaseUrl() { return WebOrigin(DataBaseUrl()) + "/user/"; }

UINT AdPictureThread(LPVOID parameter) {
  const std::unique_ptr<AdPictureJob> job(static_cast<AdPictureJob*>(parameter));
  if (!job || !job->view || !IsPictureId(job->pictureId)) return 0;
  const std::string path = job->pictureFolder + "/" + job->pictureId + ".jpg";
  const std::string url = PictureBaseUrl() + "adpic/" + EscapeUrlPart(job->pictureId) + ".jpg?pid=3";

  CHttpClient client;
  BYTE* data = nullptr;
  int size = 0;
  client.GetBinary(url.c_str(), data, size);
  const bool usable = data && !ContainsDoctype(data, size);
  const bool written = usable && WriteWholeFile(path, data, static_cast<std::size_t>(size));
  std::free(data);
  if (!written) {
    ORV_TRACE_WARN("picture", "%s: no picture came", url.c_str());
    return 0;
  }
  if (!job->view->ShowPictureFile(job->pictureId.c_str(), path.c_str())) {
    // Kept, it would be taken for the picture on show and never fetched again.
    DeleteFileA(path.c_str());
    return 0;
  }
  CIniFile().WriteString(kSettingsSection, "图片ID", kSettingsFile, job->pictureId.c_str());
  return 0;
}

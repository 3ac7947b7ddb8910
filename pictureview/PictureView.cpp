// The picture view as the main window's picture: created hidden over the placeholder, its
// downloads run as the program's workers, so that the close path waits for them before the view
// goes.
#include "pictureview/AdPictureThread.h"
#include "pictureview/mypicscrollview.h"
#include "platform/base/Path.h"
#include "platform/base/Trace.h"
#include "platform/inet/Inet.h"
#include "program/PictureViewPort.h"
#include "program/WorkerThreads.h"
#include "resources/Orvane/OrvaneIds.h"

namespace {

class PictureView : public IPictureView {
 public:
  explicit PictureView(mypicscrollview* view) : m_view(view) {}
  // The view deletes itself with its window.
  ~PictureView() override { m_view->DestroyWindow(); }

  void ShowPicture(const std::string& path) override {
    const int slash = LastSeparator(path.c_str());
    std::string id = path.substr(static_cast<std::size_t>(slash + 1));
    id = id.substr(0, id.rfind('.'));
    m_view->ShowPictureFile(id.c_str(), path.c_str());
  }
  std::string ShownPictureId() const override { return m_view->PictureId(); }
  void FetchPicture(const std::string& pictureId) override {
    auto* job = new AdPictureJob{m_view, ProgramFolderGb() + "/pic", pictureId};
    ProgramWorkers().Start(AdPictureThread, job, THREAD_PRIORITY_NORMAL,
                           WorkerStop{[] { InternetAbortTransfers(true); }, [] { InternetAbortTransfers(false); }});
  }

 private:
  mypicscrollview* m_view;
};

}  // namespace

std::unique_ptr<IPictureView> CreatePictureView(CWnd& owner, const RECT& place) {
  auto* view = static_cast<mypicscrollview*>(RUNTIME_CLASS(mypicscrollview)->CreateObject());
  if (!view || !view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, place, &owner, IDC_MAIN_PICTURE_VIEW)) {
    delete view;
    ORV_TRACE_ERROR("picture", "the picture view was not created");
    return nullptr;
  }
  view->OnInitialUpdate();
  view->SetScrollSizes(MM_TEXT, CSize(100, 10));
  view->m_hOwner = owner.m_hWnd;
  view->ShowWindow(SW_HIDE);
  return std::make_unique<PictureView>(view);
}

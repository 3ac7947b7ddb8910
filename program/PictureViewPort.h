// The picture the main window shows over its placeholder (the picture view, pictureview/).
#pragma once

#include <memory>
#include <string>

#include "platform/Platform.h"

class IPictureView {
 public:
  virtual ~IPictureView() = default;  // destroys the view
  virtual void ShowPicture(const std::string& path) = 0;
  // Id of the picture shown, empty when none.
  virtual std::string ShownPictureId() const = 0;
  // Fetches the picture of the id from the catalogue server and shows it.
  virtual void FetchPicture(const std::string& pictureId) = 0;
};

// A hidden view owned by `owner` over the rectangle (in owner coordinates); null when it cannot be
// created.
std::unique_ptr<IPictureView> CreatePictureView(CWnd& owner, const RECT& place);

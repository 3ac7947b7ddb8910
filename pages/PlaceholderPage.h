// The page a tab shows until its own page class exists: the empty skinned template.
#pragma once

#include "pagebase/PageBase.h"

class CPlaceholderPage : public CPageBase {
 public:
  using CPageBase::CPageBase;
};
